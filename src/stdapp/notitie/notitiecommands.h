// The note commands of the cards that keep notes: persons, organisations,
// positions, projects and employees. Each works on the card's note list
// ("Notitie.id_persoon", "Notitie.id_instantie", "Notitie.id_functie",
// "Notitie.id_project", "Notitie.id_medewerker"): add a note for the card's record, edit, show, find,
// finish and remove the list's current note, and the notes report over the
// card's records. The cards offer them under the names the description
// files call (operations()); everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vexa/gui/tableview/operationscope.h"

namespace vexa::gui {
class FormView;
class RefereeListView;
}

namespace stdapp {
class FormViewStdapp;
}

namespace stdapp::notitie {

// Which card the commands serve.
// An employee's notes are the notes for that employee (`id_medewerker`).
enum class NoteCard { Persoon, Instantie, Functie, Project, Medewerker };

// The key of the card's note list, e.g. "Notitie.id_persoon".
std::string noteListKey(NoteCard kind);
// The card's note list; nullptr when its description has none.
vexa::gui::RefereeListView* noteList(FormViewStdapp& card, NoteCard kind);

class NoteCommands {
public:
    // `card` must outlive the commands.
    NoteCommands(FormViewStdapp& card, NoteCard kind) : card_(card), kind_(kind) {}

    // A new note for the card's current record (for positions: the
    // position `positionId`, else the current one), in a record dialog.
    void addNotitie(std::optional<std::int64_t> positionId = std::nullopt);
    // Persons and organisations: a new note for the current position of the
    // card's positions list.
    void addNotitieFunctie();
    void editNotitie();
    void viewNotitie();
    void searchNotitie();
    void finishNotitie();
    void removeNotitie();
    // The notes report over the records the user chooses.
    void overzichtNotities();

    // Finishes the list's current note; refused while the card is edited.
    void finishNotitieCard(const std::string& listKey);

private:
    std::string ownColumn() const;
    const char* ownTable() const;
    // The values of the note dialog's link columns that come from the
    // position `positionId`: its organisation and person.
    void fillFromPosition(vexa::gui::FormView& noteCard, std::int64_t positionId) const;
    std::optional<std::int64_t> currentNoteId() const;
    bool refuseInEditState(const std::string& message) const;

    FormViewStdapp& card_;
    NoteCard kind_;
};

// The commands as operations, under the names the descriptions call:
// addNotitie, addNotitieFunctie (persons and organisations), editNotitie,
// viewNotitie, searchNotitie, finishNotitie, removeNotitie,
// overzichtNotities. The project card adds its own addNotitie, the
// employee card its own overzichtNotities.
std::vector<std::pair<std::string, vexa::gui::OperationScope::Operation>> noteOperations(FormViewStdapp& card,
                                                                                        NoteCard kind);

// Today as a date field's text "YYYY/MM/DD".
std::string todayText();

}  // namespace stdapp::notitie
