// The import dialog built from the shipped "import-view.xml" in the real
// main window: its controls, the commands its buttons name, the
// conversion that follows the field selection, the checks' messages, and
// an import that writes the cards and the report.
#include "support/mainwindow_fixture.h"

#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/choice.h>

#include "vexa/core/paths.h"
#include "vexa/exchange/importconnector.h"
#include "vexa/gui/exchange/importdialog_ui.h"
#include "vexa/gui/tableview/tableview.h"

namespace tessivo::test {
namespace {

using namespace vexa::exchange;

// Operates the import dialog as a user would and follows the effect through to the connector and
// the database. SetUp empties the tables and builds the main window; open() then parses a source
// text, makes the connector and puts the dialog on top of it, so it has to come before
// selectField(), connect() and any command. Tests read the result from the connector, the dialog's
// lists, the recorded messages in answers_ and the report paths in opened_.
class ImportDialogTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // code below would go on with a fixture that is half set up.
        if (HasFatalFailure()) return;
        // Functie is emptied before Persoon and Instantie, whose ids its records hold.
        for (const char* t : {"Medewerker", "Functie", "Persoon", "Instantie", "Land", "Bedrijfsgegevens"}) {
            vexa::persistence::Table& table = database_->getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
        add(database_->getTableByName("Land"), {{"landnaam", std::string("Nederland")}});
        add(database_->getTableByName("Bedrijfsgegevens"), {{"land", std::string("nederland")}});
        // Comes last, so that the window is built on the emptied tables and the two records just
        // added.
        buildFrame();
    }
    void TearDown() override {
        // Still null when a test never calls open(). A wx window is ended with Destroy() and not
        // with delete, and this happens before the base class takes down the rest.
        if (dialog_) dialog_->Destroy();
        MainWindowTest::TearDown();
    }

    vexa::gui::ImportViewDialog& open(const std::string& file) {
        ImportOptions options;
        ImportDescription description = readImportDescription(vexa::getXmlfilePath("import-view.xml"));
        std::map<std::string, std::vector<std::string>> fields;
        // The fields offered for a table are those of its table view, without the id_ columns:
        // links between records are not filled from a column of the file.
        for (const auto& t : description.tables)
            for (const std::string& name : tableView(t.table).getNames())
                if (name.rfind("id_", 0) != 0) fields[t.table].push_back(name);
        // The argument named file is the text itself, not a path. The description is moved into
        // the connector, so the next line has to read the dialog's layout from there and not from
        // the local variable.
        connector_ = std::make_unique<ImportConnector>(parseImportSource(file, options), options, std::move(description),
                                                       std::move(fields));
        dialog_ = new vexa::gui::ImportViewDialog(frame_, frame_, connector_.get(), connector_->description().dialog);
        // Notes the report's path instead of opening the document, and returns true as if that had
        // worked.
        dialog_->setReportOpener([this](const std::filesystem::path& p) {
            opened_.push_back(p);
            return true;
        });
        return *dialog_;
    }
    void selectField(const std::string& table, const std::string& field) {
        const auto& fields = connector_->fields(table);
        const long index = std::find(fields.begin(), fields.end(), field) - fields.begin();
        // A field that is not found gives an index equal to the size, which is caught here. The
        // assertion only leaves this helper, not the test that called it.
        ASSERT_LT(static_cast<std::size_t>(index), fields.size()) << field;
        wxListCtrl* list = dialog_->fieldList(table);
        list->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Lets pending events run, so that the dialog has dealt with the new selection before the
        // caller goes on.
        wxTheApp->Yield(true);
    }
    void connect(const std::string& table, const std::string& field, int column, const std::string& conversion = " ") {
        // The field has to be selected first: this sets the conversion choice to the one belonging
        // to that field, and would undo a conversion chosen earlier.
        selectField(table, field);
        dialog_->columnList()->SetSelection(column);
        dialog_->conversionChoice()->SetStringSelection(wxString::FromUTF8(conversion));
        dialog_->runCommand("OnConnect(" + table + ")");
    }

    std::unique_ptr<ImportConnector> connector_;
    vexa::gui::ImportViewDialog* dialog_ = nullptr;
    std::vector<std::filesystem::path> opened_;
};

const char* kFile = "Naam;Adres;Bedrijf\nJ.P. van der Berg;Markt 2;Korenaar\n";

TEST_F(ImportDialogTest, TheShippedDescriptionBuildsEveryNamedControl) {
    vexa::gui::ImportViewDialog& dialog = open(kFile);
    for (const char* table : {"Persoon", "Instantie", "Functie"}) {
        wxListCtrl* list = dialog.fieldList(table);
        ASSERT_NE(list, nullptr) << table;
        EXPECT_EQ(list->GetColumnCount(), 3);
        // One row for each field in the same order, which is why the tests can use a position in
        // fields() as a row number.
        EXPECT_EQ(static_cast<std::size_t>(list->GetItemCount()), connector_->fields(table).size());
    }
    EXPECT_EQ(dialog.columnList()->GetCount(), 3u);
    EXPECT_EQ(dialog.conversionChoice()->GetCount(), 8u);
    EXPECT_EQ(dialog.getColumnNames(), (std::vector<std::string>{"Naam", "Adres", "Bedrijf"}));
}

TEST_F(ImportDialogTest, ConnectShowsTheColumnAndTheExample) {
    open(kFile);
    // The conversion takes the surname out of a full name: "J.P. van der Berg" becomes "Berg",
    // shown in the third column as the example from the first record.
    connect("Persoon", "achternaam", 0, "naam uit titels voorletters tussenvoegsel naam");
    wxListCtrl* list = dialog_->fieldList("Persoon");
    const auto& fields = connector_->fields("Persoon");
    const long row = std::find(fields.begin(), fields.end(), "achternaam") - fields.begin();
    EXPECT_EQ(list->GetItemText(row, 1), "Naam");
    EXPECT_EQ(list->GetItemText(row, 2), "Berg");
    // Moving the selection away takes the conversion now chosen.
    connect("Persoon", "tussenvoegsel", 0);
    selectField("Persoon", "tussenvoegsel");
    // Changed while the field is selected and without a new OnConnect. The existing connection
    // must take it over as soon as another field is selected.
    dialog_->conversionChoice()->SetStringSelection("tussenvoegsel uit titels voorletters tussenvoegsel naam");
    selectField("Persoon", "achternaam");
    EXPECT_EQ(connector_->connection("Persoon", "tussenvoegsel")->conversion,
              "tussenvoegsel uit titels voorletters tussenvoegsel naam");
    EXPECT_EQ(dialog_->conversionChoice()->GetStringSelection(), "naam uit titels voorletters tussenvoegsel naam");
    // Works on the selected field of the table, which is achternaam since the last selectField()
    // call.
    dialog_->runCommand("OnDisconnect(Persoon)");
    EXPECT_FALSE(connector_->connection("Persoon", "achternaam"));
    EXPECT_EQ(list->GetItemText(row, 1), "");
}

TEST_F(ImportDialogTest, OkChecksTheConnectionsFirst) {
    open(kFile);
    dialog_->runCommand("OnOk");
    EXPECT_TRUE(answers_.asked().empty()) << "without connections OK does nothing";
    // A surname alone does not make an import: OK now gives a message and still writes nothing.
    connect("Persoon", "achternaam", 0);
    dialog_->runCommand("OnOk");
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Not enough connections");
    EXPECT_TRUE(database_->getTableByName("Persoon").getIdList().empty());
}

TEST_F(ImportDialogTest, OkImportsAndShowsTheReport) {
    const TempDir dir;
    const auto before = std::filesystem::current_path();
    // The report is written to the working directory, so the test moves into a temporary one. It
    // moves back before the first assertion, which could otherwise end the test with the wrong
    // directory set.
    std::filesystem::current_path(dir.path());
    open(kFile);
    // One column may feed several fields: both take column 0, each with its own conversion.
    connect("Persoon", "achternaam", 0, "naam uit titels voorletters tussenvoegsel naam");
    connect("Persoon", "voorletters", 0, "voorletters uit titels voorletters tussenvoegsel naam");
    connect("Instantie", "naam", 2);
    dialog_->runCommand("OnOk");
    std::filesystem::current_path(before);
    ASSERT_EQ(opened_.size(), 1u) << (answers_.asked().empty() ? "" : answers_.asked()[0].message);
    EXPECT_EQ(database_->getTableByName("Persoon").getIdList().size(), 1u) << readFile(opened_[0]);
    // Functie was never connected. Its record follows from having a person and an organisation in
    // the same row.
    EXPECT_EQ(database_->getTableByName("Functie").getIdList().size(), 1u);
    EXPECT_EQ(opened_[0], dir.path() / "importlog.doc");
    EXPECT_NE(readFile(opened_[0]).find("Succesfull imports: 1\n"), std::string::npos);
}

}  // namespace
}  // namespace tessivo::test

namespace tessivo::test {
namespace {

TEST_F(ImportDialogTest, TheWizardAsksAboutOpenEditsAndStopsOnNo) {
    // Puts the table view in edit state, which is what makes the wizard ask.
    ASSERT_TRUE(tableView("Persoon").newRecord());
    // Queued before the wizard runs, since the question comes up inside that call.
    answers_.answerNext(vexa::gui::Button::No);
    vexa::gui::runImportWizard(*frame_);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].title, "Warning");
    EXPECT_NE(answers_.asked()[0].message.find("There are still tables in editmode"), std::string::npos);
    EXPECT_TRUE(tableView("Persoon").getCollection().getState().isEditState()) << "No keeps the edit";
}

}  // namespace
}  // namespace tessivo::test
