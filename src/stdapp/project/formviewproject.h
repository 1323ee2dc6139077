// The project card (`Project`, table-project.xml) with its participants
// (`Project_Koppeling`), notes, correspondence and hours; the hours card
// (`Uren`) and the participant card. On store the project gets its sequence
// number and project number (projectregels.h); on delete the user chooses
// which linked records go with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "stdapp/formviewstdapp.h"
#include "stdapp/notitie/notitiecommands.h"

namespace stdapp::project {

class FormViewProject : public FormViewStdapp {
public:
    FormViewProject(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                    pugi::xml_node description);

    bool onPreStore() override;
    bool onPreDelete() override;

    vexa::gui::RefereeListView* getRefereeListForNotitie() override {
        return notitie::noteList(*this, notitie::NoteCard::Project);
    }

    // A note for the project, linked to an organisation, person or position
    // the user chooses (or to none).
    void addNotitie();

    void addUren();
    void editUren();
    void removeUren();

    void addDeelnemer();
    void editDeelnemer();
    void removeDeelnemer();
    // Opens the card of the selected participant's organisation, person or
    // position (setting Project_Doubleclick_Function).
    void openDoorgekoppeldeKaartBijProject();

    // Correspondence for a participant chosen by the user, through the
    // chosen table's card, with this project preset.
    void addCorrespondentie();
    void openCorrespondentie();
    void removeCorrespondentie();

protected:
    void onNew() override;

private:
    // Refuses (with its message) while the card or `table`'s view is edited;
    // `verb` is "add", "edit" or "remove", `what` the English name.
    bool refuseForList(const std::string& verb, const std::string& what, const std::string& table) const;
    // The current record of the linked list `key`, if any.
    std::optional<std::int64_t> listCurrent(const std::string& key) const;
    // A record of Instantie, Persoon or Functie chosen by the user after
    // `question`; none on cancel. `table` gets the chosen table.
    std::shared_ptr<vexa::persistence::DBObject> chooseRelation(const std::string& question, const std::string& title,
                                                                std::string& table);
    bool refuseCorrespondence() const;
    std::filesystem::path documentFile(std::int64_t correspondenceId) const;
};

// The hours card: change stamps, an activity and hours are required.
class FormViewUren : public FormViewStdapp {
public:
    using FormViewStdapp::FormViewStdapp;
    bool onPreStore() override;
};

// The participant card: only the shared behaviour.
class FormViewProjectKoppeling : public FormViewStdapp {
public:
    using FormViewStdapp::FormViewStdapp;
};

}  // namespace stdapp::project
