// The company data: the single record made on first use, the dialog's Ok
// and Cancel, the start-up test on the company name, and the merge fields
// that the main window hands to merging.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/textctrl.h>

#include "stdapp/bedrijfsgegevens/companydata.h"
#include "stdapp/bedrijfsgegevens/companydatadialog_ui.h"
#include "stdapp/bedrijfsgegevens/companydatagate.h"
#include "support/guitest.h"
#include "support/stdapp_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/exchange/textexport.h"
#include "vexa/gui/shell/commandids.h"

namespace tessivo::test {
namespace {

namespace bg = stdapp::bedrijfsgegevens;
using vexa::gui::Button;

class CompanyData : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        if (HasFatalFailure()) return;
        here_->empty({"Bedrijfsgegevens"});
    }
    vexa::persistence::Table& company() { return table("Bedrijfsgegevens"); }
    bg::CompanyDataDialogPtr dialog() {
        bg::CompanyDataDialogPtr made = bg::makeCompanyDataDialog(window_, database());
        if (!made) ADD_FAILURE() << "no company data dialog";
        return made;
    }
    static void type(bg::CompanyDataDialog& d, const std::string& column, const std::string& text) {
        d.getFieldControl(column)->SetValue(vexa::gui::toWx(text));
    }
};

TEST_F(CompanyData, OnANewDatabaseTheDialogMakesTheRecordWithItsDefaults) {
    ASSERT_TRUE(company().isEmpty());
    auto d = dialog();
    ASSERT_TRUE(d);
    ASSERT_EQ(company().getSize(), 1);
    const std::int64_t id = company().getIdList().front();
    EXPECT_EQ(text("Bedrijfsgegevens", id, "naam"), "Uw bedrijfsnaam");
    EXPECT_EQ(get("Bedrijfsgegevens", id, "land"), vexa::Value());
    EXPECT_EQ(vexa::gui::fromWx(d->getFieldControl("naam")->GetValue()), "Uw bedrijfsnaam");
    EXPECT_EQ(d->getData().at("land"), "") << "a missing value shows empty";
    EXPECT_EQ(d->getData().size(), company().getColumnNames().size());
    EXPECT_TRUE(d->needsCompanyName());
    EXPECT_EQ(vexa::gui::fromWx(d->GetTitle()), "Bedrijfs gegevens");

    bg::CompanyDataDialogPtr second = dialog();  // reads the record, makes no other
    EXPECT_EQ(company().getSize(), 1);
}

TEST_F(CompanyData, OkStoresTheFieldsInTheOneRecord) {
    auto d = dialog();
    ASSERT_TRUE(d);
    type(*d, "naam", "Jansen Installatietechniek");
    type(*d, "land", "Nederland");
    type(*d, "post_postcode", "1234 AB");
    EXPECT_TRUE(d->onOk());
    EXPECT_TRUE(answers_.asked().empty());
    ASSERT_EQ(company().getSize(), 1);
    const std::int64_t id = company().getIdList().front();
    EXPECT_EQ(text("Bedrijfsgegevens", id, "naam"), "Jansen Installatietechniek");
    EXPECT_EQ(text("Bedrijfsgegevens", id, "land"), "Nederland");
    EXPECT_EQ(text("Bedrijfsgegevens", id, "post_postcode"), "1234 AB");
    EXPECT_EQ(d->getData().at("land"), "Nederland");
    EXPECT_FALSE(d->needsCompanyName());
}

TEST_F(CompanyData, AValueThatDoesNotFitIsRefusedAndNothingIsWritten) {
    auto d = dialog();
    ASSERT_TRUE(d);
    type(*d, "land", "Nederland");
    type(*d, "kvknummer", std::string(21, '7'));  // the column holds 20
    EXPECT_FALSE(d->onOk());
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked().back().title, "Invalid data");
    EXPECT_NE(answers_.asked().back().message.find("KvK-nummer"), std::string::npos);
    EXPECT_EQ(get("Bedrijfsgegevens", company().getIdList().front(), "land"), vexa::Value());
    EXPECT_EQ(vexa::gui::fromWx(d->getFieldControl("land")->GetValue()), "Nederland") << "the typing stays";
}

TEST_F(CompanyData, CancelAsksOnlyWhenAFieldChangedAndYesRestoresTheFields) {
    auto d = dialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->onCancel());
    EXPECT_TRUE(answers_.asked().empty()) << "nothing changed: no question";

    type(*d, "naam", "Pietersen");
    answers_.answerNext(Button::No);
    EXPECT_FALSE(d->onCancel());
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Discard changes?");
    EXPECT_EQ(answers_.asked()[0].title, "Closing Bedrijfs gegevens");
    EXPECT_EQ(vexa::gui::fromWx(d->getFieldControl("naam")->GetValue()), "Pietersen");

    answers_.answerNext(Button::Yes);
    EXPECT_TRUE(d->onCancel());
    EXPECT_EQ(vexa::gui::fromWx(d->getFieldControl("naam")->GetValue()), "Uw bedrijfsnaam");
    EXPECT_EQ(text("Bedrijfsgegevens", company().getIdList().front(), "naam"), "Uw bedrijfsnaam");
}

TEST_F(CompanyData, MoreThanOneRecordIsReportedAndNothingIsWritten) {
    add("Bedrijfsgegevens", {{"naam", "Eerste"}});
    add("Bedrijfsgegevens", {{"naam", "Tweede"}});
    auto d = dialog();
    ASSERT_TRUE(d);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "More then one record found in the settings table!");
    EXPECT_EQ(answers_.asked()[0].title, "Error");
    type(*d, "naam", "Derde");
    EXPECT_FALSE(d->onOk());
    EXPECT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(company().getSize(), 2);
    for (std::int64_t id : company().getIdList()) EXPECT_NE(text("Bedrijfsgegevens", id, "naam"), "Derde");
}

TEST_F(CompanyData, TheStartUpShowsTheDialogOnlyWhileTheNameIsUnset) {
    const struct {
        const char* name;  // none: a new database without the record
        bool shown;
    } cases[] = {
        {nullptr, true}, {"Uw bedrijfsnaam", true}, {"  Uw bedrijfsnaam  ", true}, {"   ", true},
        {"", true},      {"Jansen BV", false},      {"Uw bedrijfsnaam BV", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? std::string("'") + c.name + "'" : std::string("no record"));
        here_->empty({"Bedrijfsgegevens"});
        if (c.name) add("Bedrijfsgegevens", {{"naam", std::string(c.name).empty() ? vexa::Value() : vexa::Value(c.name)}});
        ModalAnswerer modal(wxID_CANCEL);
        EXPECT_EQ(bg::showCompanyDataWhenUnset(window_, database()), c.shown);
        EXPECT_EQ(modal.titles(), c.shown ? std::vector<std::string>{"Bedrijfs gegevens"} : std::vector<std::string>{});
        EXPECT_EQ(company().getSize(), 1);
    }
}

TEST_F(CompanyData, TheMainWindowGetsTheMergeFieldsAndTheMenuCommand) {
    add("Bedrijfsgegevens", {{"naam", "Jansen BV"}, {"land", "Nederland"}});
    vexa::gui::FrameServices services;
    bg::addCompanyDataServices(services, database());
    ASSERT_TRUE(services.getCompanyData && services.getFormattedCompanyData);
    EXPECT_EQ(services.getCompanyData().at("naam"), "Jansen BV");
    const auto fields = services.getFormattedCompanyData();
    EXPECT_EQ(fields.size(), company().getColumnNames().size());
    EXPECT_EQ(fields.at("Bedrijfs gegevens_land"), "Nederland");
    EXPECT_EQ(fields.at("Bedrijfs gegevens_fax"), "");
    ASSERT_EQ(services.menuCommands.size(), 1u);
    EXPECT_EQ(services.menuCommands[0].id, vexa::gui::ID_COMPANYDATA);
    EXPECT_EQ(services.menuCommands[0].privilege, "MENU_CHANGENCOMPANYDATA");

    // The merge data file of a table carries them as headings and values.
    add("Land", {{"landnaam", "Belgie"}});
    const auto path = std::filesystem::temp_directory_path() / ("companydata-" + std::to_string(getpid()) + ".rtf");
    {
        vexa::exchange::ExportFile file(path);
        vexa::exchange::exportRecords(file, *collection("Land"), {"landnaam"}, vexa::exchange::ExportKind::Collection,
                                      true, fields);
        file.close();
    }
    const vexa::exchange::MergeData merged = vexa::exchange::readRtfMergeData(path);
    std::filesystem::remove(path);
    EXPECT_NE(std::find(merged.headings.begin(), merged.headings.end(), "Bedrijfs gegevens_land"), merged.headings.end());
    ASSERT_EQ(merged.records.size(), 1u);
    EXPECT_EQ(merged.records[0].at("Bedrijfs gegevens_land"), "Nederland");
    EXPECT_EQ(merged.records[0].at("Bedrijfs gegevens_naam"), "Jansen BV");
}

TEST_F(CompanyData, AnUnknownElementStopsTheDialog) {
    pugi::xml_document description;
    description.load_string("<companydataview class=\"CompanyDataDialog\" title=\"Bedrijfs gegevens\">"
                            "<panel><checkbox name=\"naam\"/></panel></companydataview>");
    try {
        bg::CompanyDataDialog d(window_, description.document_element(), company());
        ADD_FAILURE() << "built";
    } catch (const vexa::DescriptionError& e) {
        EXPECT_STREQ(e.what(), "Unknown gui element: checkbox");
    }
    EXPECT_TRUE(company().isEmpty()) << "nothing read or made";
}

}  // namespace
}  // namespace tessivo::test
