// The settings dialog in a real window, built from the shipped
// "settings-view.xml": every field kind through the file and through the
// Settings record of the test server, Cancel after a change asking first,
// pages left out for a user without the module privileges with their
// settings kept, Ok refusing what cannot work, and the privileges password.
// With TESSIVO_SHOTS_DIR set, every page is saved as a picture there.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "support/database_fixture.h"
#include "support/guitest.h"
#include "support/testenv.h"
#include "vexa/core/passwordhash.h"
#include "vexa/core/settings.h"
#include "vexa/gui/admin/settingsdialog.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"
#include "vexa/users/privilegesmanagement.h"
#include "vexa/users/settingsmodel.h"

namespace {

using namespace vexa;
using vexa::gui::Button;
using vexa::gui::SettingsDialog;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

// The Settings table of the shipped schema.
std::string settingsSchema() {
    // Cuts the one table out of the full schema, so the test database has the shipped columns
    // without all the other tables.
    pugi::xml_document schema;
    schema.load_file((std::filesystem::path(TESSIVO_SOURCE_DIR) / "xml/database.xml").c_str());
    std::ostringstream out;
    schema.select_node("//table[@name='Settings']").node().print(out, "", pugi::format_raw);
    return tessivo::test::schemaXml(out.str());
}

void saveShot(wxWindow* window, const std::string& name) {
    // Without the variable this does nothing and the test carries on.
    const char* dir = std::getenv("TESSIVO_SHOTS_DIR");
    if (!dir) return;
    window->Raise();
    window->Update();
    // The condition is never true, so both waits last their full time: this one for the window to
    // come to the front, the next for it to be painted again.
    tessivo::test::pumpUntil([] { return false; }, 300);
    window->Refresh();
    window->Update();
    tessivo::test::pumpUntil([] { return false; }, 300);
    const wxRect rect = window->GetScreenRect();
    std::filesystem::create_directories(dir);
    // The X server's own picture of the screen (ImageMagick).
    const std::string command = "import -window root -crop " + std::to_string(rect.width) + "x" +
                                std::to_string(rect.height) + "+" + std::to_string(rect.x) + "+" +
                                std::to_string(rect.y) + " '" + (std::filesystem::path(dir) / (name + ".png")).string() + "'";
    // A command that is not installed or fails gives a result other than 0, and the message then
    // shows what was run.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Sets up a settings file, a database and a model, but no dialog: a test calls open() when its
// settings are ready. The questions of the dialog go to the scripted answers, which have to be
// queued before the click that asks.
class SettingsDialogTest : public tessivo::test::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // An assertion that fails in the base class does not stop this method by itself, and db
        // would still be null below.
        if (HasFatalFailure()) return;
        users::readSettingsView(view, std::filesystem::path(TESSIVO_SOURCE_DIR) / "xml/settings-view.xml");
        // The file begins with only the connection, so a test can tell a setting that was kept
        // from one that was written.
        writeFile(file(), "<settings><data name=\"databasenaam\" value=\"tessivo.fdb\"/></settings>");
        // A pointer to what the fixture returns by reference; this class does not delete it.
        db = &openInitialized(settingsSchema());
        // Needs the description and the file, so both come first.
        model = std::make_unique<users::SettingsModel>(view, file());
        seam = std::make_unique<gui::ScopedDialogSeam>(answers);
    }
    void TearDown() override {
        // Also covers a dialog that Ok or Cancel has only hidden; it still exists until this call.
        if (dialog) dialog->Destroy();
        seam.reset();
        DatabaseTest::TearDown();
    }
    // Replaces an earlier dialog by a new one on the same model, so a test can see what a next
    // opening shows. The names in hidden are pages to leave out.
    SettingsDialog& open(const std::vector<std::string>& hidden = {}) {
        if (dialog) dialog->Destroy();
        dialog = new SettingsDialog(nullptr, *model, *db, &db->getTableByName("Settings"), hidden);
        dialog->Show();
        return *dialog;
    }
    // Sends the button's event straight to it, so no mouse or focus is needed and the handler has
    // finished when this returns.
    void click(const std::string& element) {
        wxButton* button = dialog->getButton(element);
        // Ends only this helper; the test that called it goes on.
        ASSERT_TRUE(button) << element;
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        // A real click carries its button as well, so a handler that asks for the source finds it.
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // Used by SetUp, the model and the checks, so that they all mean the same file.
    std::filesystem::path file() { return dir / "settings-data.xml"; }

    // One value of every kind the shipped description uses.
    const std::map<std::string, std::string> changes = {
        {"documentname", "%naam% <brief> & co"},  // text
        {"mw_emailpassword", "g3h'e\"im"},        // password
        {"tooltips", "True"},                     // check box
        {"importeren_document", "wissen"},        // choice
        {"documentpath", "/srv/documenten"},      // folder
        {"dymo_filenaam", "/srv/adres.glabels"},  // file
        {"orders_update_organisation_method", "Overschrijven"}};

    TempDir dir;
    users::SettingsView view;
    persistence::Database* db = nullptr;
    std::unique_ptr<users::SettingsModel> model;
    gui::ScriptedDialogSeam answers;
    std::unique_ptr<gui::ScopedDialogSeam> seam;
    // Null until the first open().
    SettingsDialog* dialog = nullptr;
};

TEST_F(SettingsDialogTest, EveryFieldKindGoesThroughOkIntoTheFileAndBack) {
    open();
    // The characters of a password must not be readable in the field.
    EXPECT_NE(dynamic_cast<wxTextCtrl*>(dialog->getControl("mw_emailpassword"))->GetWindowStyle() & wxTE_PASSWORD, 0);
    // Among the values are quotes, an ampersand and angle brackets, which have to survive being
    // stored as XML.
    for (const auto& [name, value] : changes) dialog->setFieldValue(name, value);
    click("buttonok");
    // Valid settings are saved without any question or notice.
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_FALSE(dialog->IsShown());
    for (const auto& [name, value] : changes) EXPECT_EQ(getSetting(file(), name), value) << name;
    EXPECT_EQ(getSetting(file(), "databasenaam"), "tessivo.fdb");  // the connection stays
    // An empty text, not a missing setting: a field left blank is written too.
    EXPECT_EQ(getSetting(file(), "searchdelay"), "");

    users::SettingsModel reread(view, file());
    open();
    for (const auto& [name, value] : changes) EXPECT_EQ(dialog->getFieldValues().at(name), value) << name;
    // Looks at the controls themselves as well: "True" has to be a tick, and the text has to be
    // the chosen item.
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog->getControl("tooltips"))->GetValue());
    EXPECT_EQ(dynamic_cast<wxChoice*>(dialog->getControl("importeren_document"))->GetStringSelection(), "wissen");
}

TEST_F(SettingsDialogTest, EveryFieldKindGoesThroughTheSettingsRecord) {
    open();
    for (const auto& [name, value] : changes) dialog->setFieldValue(name, value);
    // Answers the question that comes before the saving; the notice of success is the second entry
    // in the list.
    answers.answerNext(Button::Yes);
    click("buttontodb");
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[1].message, "Settings saved successfully");
    // The column has a shorter name than the setting, "org" for "organisation", so this shows that
    // the value ends up in the right column.
    EXPECT_EQ(text(scalar("SELECT orders_update_org_method FROM Settings")), "Overschrijven");

    // Another workstation with its own file loads them.
    TempDir other;
    // This file does not exist yet, so the values below can only come from the database.
    users::SettingsModel otherModel(view, other / "settings-data.xml");
    persistence::Database& second = openInitialized(settingsSchema());
    auto* otherDialog = new SettingsDialog(nullptr, otherModel, second, &second.getTableByName("Settings"), {});
    // Loading from the database asks for a yes as well.
    answers.answerNext(Button::Yes);
    wxButton* fromDb = otherDialog->getButton("buttonfromdb");
    wxCommandEvent event(wxEVT_BUTTON, fromDb->GetId());
    fromDb->ProcessWindowEvent(event);
    for (const auto& [name, value] : changes) EXPECT_EQ(otherDialog->getFieldValues().at(name), value) << name;
    EXPECT_FALSE(std::filesystem::exists(other / "settings-data.xml"));  // written on Ok only
    // Not the fixture's own dialog, so TearDown does not know of it.
    otherDialog->Destroy();
}

TEST_F(SettingsDialogTest, CancelAfterAChangeAsksFirst) {
    open();
    click("buttoncancel");  // nothing changed: closes without asking
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_FALSE(dialog->IsShown());

    open();
    dialog->setFieldValue("tooltips", "True");
    // No means keep editing: the dialog stays open, so Cancel can be clicked again below.
    answers.answerNext(Button::No);
    click("buttoncancel");
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].message, "Discard changes?");
    EXPECT_EQ(answers.asked()[0].title, "Closing Settings");
    EXPECT_TRUE(dialog->IsShown());

    answers.answerNext(Button::Yes);
    click("buttoncancel");
    EXPECT_FALSE(dialog->IsShown());
    // The dialog is hidden but not gone, so its fields can still be read: the tick has been taken
    // back.
    EXPECT_EQ(dialog->getFieldValues().at("tooltips"), "False");
    // The setting is absent from the file, not stored as "False".
    EXPECT_FALSE(getSetting(file(), "tooltips"));
}

TEST_F(SettingsDialogTest, PagesLeftOutKeepTheirSettings) {
    // Set before opening, so there is a value that the dialog could lose.
    model->setSetting("mw_emailserver", "pop.winkel.nl");
    // The function answers whether the user has a privilege. Everything is granted but one module,
    // so only the pages that depend on that one are left out.
    open(users::hiddenSettingsPages([](const std::string& p) { return p != "MODULE_MIJNWINKEL"; }));
    const auto pages = dialog->getPageLabels();
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "MijnWinkel"), 0);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "ShopFactory"), 1);
    // Without a control there is no value to read, and Ok must not take that for an emptied field.
    EXPECT_EQ(dialog->getControl("mw_emailserver"), nullptr);
    // A change on another page, so that Ok has something to save.
    dialog->setFieldValue("tooltips", "True");
    click("buttonok");
    EXPECT_EQ(getSetting(file(), "mw_emailserver"), "pop.winkel.nl");
}

TEST_F(SettingsDialogTest, OkRefusesAFolderWithoutSchemaAndKeepsTheDialog) {
    open();
    // The folder exists and holds the settings file, but no "database.xml".
    dialog->setFieldValue("cr_directory", dir.path().string());
    click("buttonok");
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].message, "File \"database.xml\" not found in folder " + dir.path().string());
    EXPECT_TRUE(dialog->IsShown());
    // The refusal comes before the saving, so the file has not been touched.
    EXPECT_FALSE(getSetting(file(), "cr_directory"));
}

TEST_F(SettingsDialogTest, ThePrivilegesPasswordIsChangedAndStoredAsAHash) {
    open();
    // The order is current password, new password and its repetition. One click uses all three
    // answers, because the prompt comes back after each refusal: first a wrong current password,
    // then two new ones that differ, then a good set. No password is stored at the start, so the
    // empty current one is correct.
    answers.answerPasswordChange({Button::Ok, "wrong", "a", "a"});
    answers.answerPasswordChange({Button::Ok, "", "geheim", "anders"});
    answers.answerPasswordChange({Button::Ok, "", "geheim", "geheim"});
    click("button:changePriviPW");
    ASSERT_EQ(answers.asked().size(), 3u);
    EXPECT_EQ(answers.asked()[0].message, "The current password you supplied is not correct.");
    EXPECT_EQ(answers.asked()[1].message, "The passwords you entered did not match.");
    EXPECT_EQ(answers.asked()[2].message, "The password has been changed succesfully.");
    // A value that is missing becomes an empty text, so the check below fails with a message
    // instead of an exception.
    const std::string stored = db->getDatabaseInfo("privileges_password").value_or("");
    EXPECT_TRUE(isPasswordHash(stored)) << stored;
    EXPECT_TRUE(users::privilegesPasswordMatches(*db, "geheim"));
    // The empty password that was accepted at the start no longer works.
    EXPECT_FALSE(users::privilegesPasswordMatches(*db, ""));
}

TEST_F(SettingsDialogTest, PagesShown) {
    if (!std::getenv("TESSIVO_SHOTS_DIR")) GTEST_SKIP() << "TESSIVO_SHOTS_DIR not set";
    open();
    // One fixed size, so the pictures of all pages have the same measurements.
    dialog->SetSize(680, 600);
    for (std::size_t i = 0; i < dialog->getNotebook()->GetPageCount(); ++i) {
        // Only the selected page is visible, so each has to be brought forward before its picture
        // is taken.
        dialog->getNotebook()->SetSelection(i);
        std::string label = dialog->getPageLabels()[i];
        // Keeps spaces out of the file name: a first page called "A B" is saved as
        // "settings-1-A_B.png".
        std::replace(label.begin(), label.end(), ' ', '_');
        saveShot(dialog, "settings-" + std::to_string(i + 1) + "-" + label);
    }
}

}  // namespace
