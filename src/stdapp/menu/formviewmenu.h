// The cards that serve as pages of the main window: the main menu
// (`Hoofdmenu`), the reference tables (`Hulptabellen`), the other functions
// (`Overig`) and the forum page (`Forum`). Their tables hold nothing; the
// cards show buttons whose commands open views, find records and start the
// common tasks. Each command takes the table it works on as a literal of
// the description:
//
//     gotoMenu("Persoon")             selects the table's view
//     find("Persoon")                 finds a record and shows it in its view
//     newRecord("Persoon", "voornaam") starts a new record in the table's view
//
// The main menu adds the tasks that span two tables (a new position for an
// organisation, a letter, an e-mail or a note to a found relation, opening a
// found letter's document, the help file). A task whose card does not offer
// its command yet opens the table's view on the found record and says so in
// the log.
//
// A menu card hides its view's tool bar and list once the main window is
// built, so that the card fills the view, and refuses every store without a
// message. Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "stdapp/formviewstdapp.h"
#include "vexa/persistence/conditions.h"

namespace vexa::gui {
class TableView;
}

namespace stdapp::menu {

class FormViewMenu : public FormViewStdapp {
public:
    FormViewMenu(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection, pugi::xml_node description);

    // A menu stores nothing; the refusal is silent.
    bool onPreStore() override { return false; }
    bool offersAfterOpenApp() const override { return true; }
    // Hides the view's tool bar and list.
    void onAfterOpenApp() override;

    // ---- commands ------------------------------------------------------------
    void gotoMenu(const std::string& table);
    // Refused while the table's view is in an edit state; otherwise the find
    // dialog, and the found record shown in its view.
    void find(const std::string& table);
    // Selects the table's view and, outside an edit state, starts a new
    // record there; focuses `focusField`, or the first column's field when
    // `focusFirst`. Answers whether a new record was started.
    bool newRecord(const std::string& table, const std::string& focusField = {}, bool focusFirst = false);

protected:
    // The table's view in the main window; nullptr outside one (logged).
    vexa::gui::TableView* tableView(const std::string& table) const;
    // Whether the table's view is in an edit state; shows `message` (filled
    // twice with the translated table name, title "Error") when it is.
    bool refuseWhileEditing(const std::string& table, const std::string& message) const;
    // The record chosen in a find dialog on `table` (with `conditions`
    // filled in first), or none when the dialog was cancelled.
    std::shared_ptr<vexa::persistence::DBObject> chooseRecord(const std::string& table, const std::string& title = {},
                                                             vexa::persistence::ConditionList conditions = {});
    // Makes record `id` current in the table's view and selects the view.
    void showRecord(const std::string& table, std::int64_t id);
    // Runs `operation` without arguments on the card of the table's view
    // when that card offers it; answers whether it did.
    bool runCardCommand(const std::string& table, const std::string& operation);
};

class FormViewHoofdmenu : public FormViewMenu {
public:
    FormViewHoofdmenu(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                      pugi::xml_node description);

    // Asks for the right to add to `table` ("Add " and the table) first.
    bool newRecordChecked(const std::string& table, const std::string& focusField);
    // A new position: find the organisation ("Select a company"), make it
    // current and run the organisations card's addFunctie.
    void newFunctie();
    // A letter to a found person, organisation or position.
    void newCorrespondence(const std::string& table);
    // An e-mail to a found relation that has an address.
    void email(const std::string& table);
    // Opens the document of a found letter.
    void findCorrespondence();
    // A note for a found person, organisation, position or employee.
    void newNote(const std::string& table);
    void openHelp();
};

class FormViewHulptabellen : public FormViewMenu {
public:
    FormViewHulptabellen(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                         pugi::xml_node description);
};

class FormViewOverig : public FormViewMenu {
public:
    FormViewOverig(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                   pugi::xml_node description);
};

// The name of the forum's panel view in "panelviews.xml".
inline constexpr const char* kForumPanel = "Forum";

class FormViewForum : public FormViewMenu {
public:
    FormViewForum(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection, pugi::xml_node description);

    // Selects the forum's panel view.
    void openForum();
};

}  // namespace stdapp::menu
