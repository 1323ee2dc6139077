// The card of the employees, the program's users (medewerkerregels.h has the
// rules): login names unique and in upper case, a logged-in employee keeps
// its login name and cannot be deleted, a password typed on the card is
// stored as its hash, and "changePass" changes the password after checking
// the current one. With the setting `toonmedewerkertaken` the card opens on
// the logged-in employee once the main window is built.
#pragma once

#include <string>

#include "stdapp/formviewstdapp.h"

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

protected:
    void onNew() override;
    void onEdit() override;

private:
    void fillFromPerson(const std::string& column, const std::string& personColumn);
    std::string fieldText(const std::string& column) const;
    void focusField(const std::string& column);

    // The login name the record had when its edit began; empty for a new one.
    std::string previousLoginName_;
};

}  // namespace stdapp::medewerker
