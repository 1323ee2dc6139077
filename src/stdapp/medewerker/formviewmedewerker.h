// The card of the employees, the program's users (medewerkerregels.h has the
// rules): login names unique and in upper case, a logged-in employee keeps
// its login name and cannot be deleted, a password typed on the card is
// stored as its hash, and "changePass" changes the password after checking
// the current one. With the setting `toonmedewerkertaken` the card opens on
// the logged-in employee once the main window is built, on its tasks page
// with the unfinished notes due up to today.
//
// The tasks page lists the employee's notes, correspondence, hours and
// projects with their commands (formviewmedewerker_lists.cpp); the notes
// commands are the shared ones (notitie/notitiecommands.h) on the list
// "Notitie.id_medewerker".
#pragma once

#include <string>

#include "stdapp/formviewstdapp.h"
#include "stdapp/notitie/notitiecommands.h"

namespace stdapp::medewerker {

class FormViewMedewerker : public FormViewStdapp {
public:
    FormViewMedewerker(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                       pugi::xml_node description);

    bool onPreStore() override;
    bool onPreDelete() override;
    // Removes the privileges user of the deleted employee.
    void onPostDelete(std::int64_t id) override;
    bool offersAfterOpenApp() const override { return true; }
    void onAfterOpenApp() override;

    // Changes the current employee's password through the change-password
    // dialog, until the entries are right or the user cancels.
    void changePass();

    // Entering an empty letter name or initials field fills it from the
    // linked person.
    void onEnterBriefnaam();
    void onEnterBriefnaamInformeel();
    void onEnterInitialen();

    vexa::gui::RefereeListView* getRefereeListForNotitie() override {
        return notitie::noteList(*this, notitie::NoteCard::Medewerker);
    }
    vexa::gui::RefereeListView* getRefereeListForCorrespondentie() override;

    // The employee's hours: a new one for a project the user finds, the
    // list's current one edited or removed.
    void addUren();
    void editUren();
    void removeUren();
    // The projects the employee is responsible for: a new one, the list's
    // current one edited, or the employee taken off it (the project stays).
    void addProject();
    void editProject();
    void removeProject();
    // Opens the document of the list's current letter in the word processor.
    void openCorrespondentieDocument();
    // The notes report over the employees the user chooses.
    void overzichtNotities();
    // The notes the card's list shows, as a report.
    void overzichtNotitiesPrint();
    // The unfinished notes due today or earlier.
    void unfinishedByDate();

protected:
    void onNew() override;
    void onEdit() override;

private:
    void offerListCommands();
    // Refuses (with its message) while the card or the hours view is
    // edited; `verb` is "add", "edit" or "remove".
    bool refuseForHours(const std::string& verb);
    std::optional<std::int64_t> listCurrent(const std::string& key) const;
    // Shows the notebook page `index` of the card, when it has a notebook.
    void showPage(std::size_t index);
    void fillFromPerson(const std::string& column, const std::string& personColumn);
    std::string fieldText(const std::string& column) const;
    void focusField(const std::string& column);

    // The login name the record had when its edit began; empty for a new one.
    std::string previousLoginName_;
};

}  // namespace stdapp::medewerker
