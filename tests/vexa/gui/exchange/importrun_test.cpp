// The import run on the program's own tables, written through the main
// window's table views: the shipped example file and definition give the
// persons, organisations and positions with the fields their card rules
// derive, a duplicate person is reused, a short line is reported, and the
// report has its lines.
#include "support/mainwindow_fixture.h"

#include <set>

#include "vexa/core/paths.h"
#include "vexa/exchange/importdefinition.h"
#include "vexa/exchange/importrun.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/exchange/importcards.h"
#include "vexa/persistence/conditions.h"

namespace tessivo::test {
namespace {

using namespace vexa::exchange;
using vexa::persistence::Condition;

// Runs whole imports without the dialog and checks the records, links and report they leave
// behind. SetUp empties the tables, builds the main window and reads the shipped description;
// import() fills job_ and runs it through the window's cards, and ids(), idsWith(), link() and
// text() then look up what was stored. The later tests disturb a run by an empty surname, a
// refusing card or a table view already in edit, and check that the other records still get
// written.
class ImportRunTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The two counter tables are emptied as well, so that the numbers handed out in a test
        // start at 1.
        for (const char* t : {"Medewerker", "Functie", "Persoon", "Instantie", "Land", "Bedrijfsgegevens",
                              "Volgnummer_Persoon", "Volgnummer_Instantie"}) {
            vexa::persistence::Table& table = database_->getTableByName(t);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
        add(database_->getTableByName("Land"), {{"landnaam", std::string("Nederland")},
                                                {"postcodeformat", std::string("9999 AA")},
                                                {"tel_landnummer", std::string("+31")}});
        add(database_->getTableByName("Bedrijfsgegevens"), {{"land", std::string("nederland")}});
        buildFrame();
        description_ = readImportDescription(TESSIVO_SOURCE_DIR "/xml/import-view.xml");
    }

    ImportResult import(const ImportSource& source, const std::map<std::string, Connections>& connections,
                        bool fieldsAtFirstLine = true) {
        // The job keeps plain pointers to the source and the description. The source belongs to
        // the calling test, so after this call the pointer is only good for as long as that test
        // runs.
        job_.source = &source;
        job_.options.fieldsAtFirstLine = fieldsAtFirstLine;
        job_.description = &description_;
        job_.connections = connections;
        vexa::gui::FrameImportCards cards(*frame_);
        // Must be in force during the run: the cards belong to the main window, and a list choice
        // put to the user would otherwise hold up the import.
        vexa::gui::ScopedNonInteractive batch;
        // std::ref hands over this very object instead of a copy of it.
        return runImport(job_, *database_, std::ref(cards));
    }

    std::vector<std::int64_t> ids(const std::string& table, const std::string& column = {}, const char* value = "") {
        return idsWith(table, column, vexa::Value(std::string(value)));
    }
    std::vector<std::int64_t> idsWith(const std::string& table, const std::string& column, const vexa::Value& value) {
        vexa::persistence::ConditionList conditions;
        // Without a column the list of conditions stays empty and all ids of the table come back;
        // the value is then ignored.
        if (!column.empty()) conditions.push_back(Condition::equals(table, column, value));
        return database_->getTableByName(table).getIdList(conditions);
    }
    std::optional<std::int64_t> link(const std::string& table, std::int64_t id, const std::string& column) {
        auto& t = database_->getTableByName(table);
        // The record is dropped from the cache first, so that it is fetched anew and not answered
        // from an object that was loaded earlier.
        t.removeFromCache(id);
        const vexa::Value v = t.getObjectById(id)->get(column);
        // A value that is not an integer, such as an unset link, becomes nullopt, so it cannot be
        // taken for an id.
        return v.isInt() ? std::optional<std::int64_t>(v.asInt()) : std::nullopt;
    }
    std::string text(const std::string& table, std::int64_t id, const std::string& column) {
        auto& t = database_->getTableByName(table);
        t.removeFromCache(id);
        return t.getObjectById(id)->getStringValues().at(column);
    }

    ImportDescription description_;
    ImportJob job_;
};

TEST_F(ImportRunTest, TheExampleFileGivesPersonsOrganisationsAndPositions) {
    ImportOptions options;
    options.file = TESSIVO_SOURCE_DIR "/data/import/relaties.csv";
    const ImportSource source = readImportSource(options);
    const DefinitionReading definition = readImportDefinition(TESSIVO_SOURCE_DIR "/data/import/relaties.imp");
    ASSERT_TRUE(definition.complete) << definition.error;
    // Connections refer to columns by number, so the definition only fits this file when both have
    // the same columns in the same order.
    ASSERT_EQ(definition.definition.columnNames, source.columnNames());

    const ImportResult result = import(source, definition.definition.tables);
    EXPECT_TRUE(result.refused.empty()) << result.refused.front();
    // Twenty persons are read and Jansen occurs twice, which leaves 19 records.
    EXPECT_EQ(ids("Persoon").size(), 19u) << "twenty rows, one of them a person already imported";
    // Nineteen rows name an organisation, as the short line has none. Eight of them repeat an
    // earlier one, listed as duplicates in the report below, and 19 - 8 = 11.
    EXPECT_EQ(ids("Instantie").size(), 11u);
    EXPECT_EQ(ids("Functie").size(), 19u) << "every row with an organisation has its position";

    // Derived by the person rules from the converted columns.
    const auto berg = ids("Persoon", "achternaam", "Berg");
    ASSERT_EQ(berg.size(), 1u);
    EXPECT_EQ(text("Persoon", berg[0], "voorletters"), "J.P.");
    EXPECT_EQ(text("Persoon", berg[0], "tussenvoegsel"), "van der");
    EXPECT_EQ(text("Persoon", berg[0], "straatnaam"), "1e Hugo de Grootstraat");
    EXPECT_EQ(text("Persoon", berg[0], "huisnummer"), "12a");
    EXPECT_EQ(text("Persoon", berg[0], "postcode"), "1052 KL");
    EXPECT_EQ(text("Persoon", berg[0], "naam_volledig_informeel"), "Pieter van der Berg");
    EXPECT_NE(text("Persoon", berg[0], "adresblok").find("1e Hugo de Grootstraat 12a"), std::string::npos)
        << text("Persoon", berg[0], "adresblok");
    EXPECT_FALSE(text("Persoon", berg[0], "kixcode").empty());
    EXPECT_FALSE(text("Persoon", berg[0], "volgnummer").empty());
    EXPECT_EQ(text("Persoon", ids("Persoon", "achternaam", "Smit")[0], "voornaam"), "José") << "read as Windows-1252";
    EXPECT_EQ(ids("Instantie", "naam", "Leeuwen; Partners").size(), 1u) << "a quoted separator";

    // The duplicate person is reused: Jansen has positions at two organisations.
    const auto jansen = ids("Persoon", "achternaam", "Jansen");
    ASSERT_EQ(jansen.size(), 1u);
    // A reused person gets a new position for each row, linked to the record that was already
    // there.
    EXPECT_EQ(idsWith("Functie", "id_persoon", vexa::Value(jansen[0])).size(), 2u);
    const auto korenaar = ids("Instantie", "naam", "Bakkerij De Korenaar");
    ASSERT_EQ(korenaar.size(), 1u);
    EXPECT_EQ(idsWith("Functie", "id_instantie", vexa::Value(korenaar[0])).size(), 2u);

    // One sequence number per record made, none lost or taken twice, and
    // each counter moved on by exactly that many.
    for (const auto& [table, counter] : {std::pair<const char*, const char*>{"Persoon", "Volgnummer_Persoon"},
                                         std::pair<const char*, const char*>{"Instantie", "Volgnummer_Instantie"}}) {
        SCOPED_TRACE(table);
        // A set drops doubles, so a number used twice makes it smaller than the number of records.
        // A record without a number counts as 0 and fails the check on the lowest value.
        std::set<std::int64_t> numbers;
        for (std::int64_t id : ids(table)) numbers.insert(link(table, id, "volgnummer").value_or(0));
        const std::size_t made = ids(table).size();
        EXPECT_EQ(numbers.size(), made);
        EXPECT_EQ(*numbers.begin(), 1);
        // The right size, lowest value 1 and highest value equal to the number of records can only
        // hold together when the numbers run from 1 without a gap.
        EXPECT_EQ(*numbers.rbegin(), static_cast<std::int64_t>(made));
        const auto counters = ids(counter);
        ASSERT_EQ(counters.size(), 1u);
        // The counter holds the next free number: 20 after 19 persons, 12 after 11 organisations.
        EXPECT_EQ(link(counter, counters[0], "nummer"), static_cast<std::int64_t>(made) + 1);
    }

    // The short line: its person is written, its organisation and position skipped.
    EXPECT_EQ(ids("Persoon", "achternaam", "Bos").size(), 1u);
    const std::string report = importReportText(result);
    // The last digit of the seconds is left open, so any run shorter than ten seconds matches.
    const std::string expectedStart =
        "Total time: 00:00:0";
    EXPECT_EQ(report.rfind(expectedStart, 0), 0u) << report;
    // The 20 counts the rows whose person was handled, the short line among them, which is why
    // that line also appears under the failed imports. A duplicate is listed each time it occurs,
    // so Gemeente Utrecht is there twice.
    const std::string expectedRest =
        "\n\nSuccesfull imports: 20\n\n"
        "Skipped 1 Functie \n\n"
        "Skipped 1 Instantie \n\n"
        "Duplicate Cards:\n"
        "Instantie: Bakkerij De Korenaar\n"
        "Instantie: Gemeente Utrecht\n"
        "Instantie: Stichting 't Anker\n"
        "Instantie: Boer Transport\n"
        "Instantie: Peters ICT\n"
        "Persoon: Jansen\n"
        "Instantie: Gemeente Utrecht\n"
        "Instantie: Gemeente Deventer\n"
        "Instantie: Visser Advies\n"
        "\n"
        "Failed imports: 1\n\n"
        "Line number 20 too few fields\n Lars;L. Bos;Dijkweg 2;1601 AA Enkhuizen;;lars@bos.example\n";
    // Cuts off the first line, with the varying time, and compares everything after it literally.
    EXPECT_EQ(report.substr(report.find('\n')), expectedRest);
}

TEST_F(ImportRunTest, AnEmptySurnameSkipsThePersonAndItsPosition) {
    ImportOptions options;
    // The first record has no surname and the second is complete. Both name the same organisation,
    // which may be made only once.
    const ImportSource source = parseImportSource("naam;voornaam;organisatie\n;Jan;Korenaar\nDijk;Piet;Korenaar\n", options);
    const ImportResult result =
        import(source, {{"Persoon", {{"achternaam", {0, " "}}, {"voornaam", {1, " "}}}},
                        {"Instantie", {{"naam", {2, " "}}}}});
    EXPECT_EQ(ids("Persoon").size(), 1u);
    EXPECT_EQ(ids("Functie").size(), 1u);
    EXPECT_EQ(ids("Instantie").size(), 1u);
    EXPECT_EQ(result.skipped.at("Persoon"), 1u);
    // A position needs its person, so the skipped person takes the position of that row along, and
    // both are counted.
    EXPECT_EQ(result.skipped.at("Functie"), 1u);
}

// The persons card of the main window, refusing the store of one surname
// as a card rule would.
class RefusingCard : public vexa::exchange::ImportCard {
public:
    // Holds a reference to the real card and does not own it, so that card has to outlive this
    // one.
    RefusingCard(vexa::exchange::ImportCard& card, std::string refused) : card_(card), refused_(std::move(refused)) {}
    bool isEditing() const override { return card_.isEditing(); }
    bool startNew() override { return card_.startNew(); }
    bool setField(const std::string& field, const std::string& value) override {
        // store() is not told what it stores, so the surname is remembered here as it passes
        // through.
        if (field == "achternaam") surname_ = value;
        return card_.setField(field, value);
    }
    bool setLink(const std::string& column, std::int64_t id) override { return card_.setLink(column, id); }
    std::optional<std::int64_t> store() override {
        // Returns before the real card is asked to store, which leaves that card in edit state
        // until the import calls abort().
        if (surname_ == refused_) return std::nullopt;
        return card_.store();
    }
    void abort() override { card_.abort(); }

private:
    vexa::exchange::ImportCard& card_;
    std::string refused_;
    std::string surname_;
};

TEST_F(ImportRunTest, ARefusedRecordIsReportedAndItsDependentsAreNotWritten) {
    ImportOptions options;
    const ImportSource source =
        parseImportSource("naam;voornaam;organisatie\nWeigeraar;Jan;Korenaar\nDijk;Piet;Korenaar\n", options);
    // Fills the job by hand, because import() always uses the window's own cards and this test has
    // to put one of its own in between.
    job_.source = &source;
    job_.description = &description_;
    job_.connections = {{"Persoon", {{"achternaam", {0, " "}}, {"voornaam", {1, " "}}}},
                        {"Instantie", {{"naam", {2, " "}}}}};
    vexa::gui::FrameImportCards cards(*frame_);
    RefusingCard persons(*cards("Persoon"), "Weigeraar");
    vexa::gui::ScopedNonInteractive batch;
    const ImportResult result = runImport(job_, *database_, [&](const std::string& table) {
        // Only the persons go through the refusing card; every other table gets its usual one.
        return table == "Persoon" ? &persons : cards(table);
    });

    ASSERT_EQ(result.refused.size(), 1u);
    EXPECT_EQ(result.refused[0], "Line 2: Persoon refused the record");
    EXPECT_EQ(ids("Persoon").size(), 1u);
    EXPECT_FALSE(tableView("Persoon").getCollection().getState().isEditState()) << "the refused record is abandoned";
    const auto functies = ids("Functie");
    ASSERT_EQ(functies.size(), 1u) << "no position for the refused person, and none linked to another row's person";
    // The refusal comes in the row before, so the one position must link to Dijk and must not keep
    // a person id from an earlier step.
    EXPECT_EQ(link("Functie", functies[0], "id_persoon"), ids("Persoon", "achternaam", "Dijk")[0]);
    EXPECT_NE(importReportText(result).find("Refused records: 1\n\nLine 2: Persoon refused the record\n"),
              std::string::npos);
}

TEST_F(ImportRunTest, ATableViewBeingEditedTakesNoRecordAndTheRestGoesOn) {
    // The view is already in edit state when the import starts. The run may not take over or store
    // that open record.
    ASSERT_TRUE(tableView("Instantie").newRecord());
    ImportOptions options;
    const ImportSource source = parseImportSource("naam;organisatie\nDijk;Korenaar\n", options);
    const ImportResult result =
        import(source, {{"Persoon", {{"achternaam", {0, " "}}, {"voornaam", {0, "veld = \"P.\""}}}},
                        {"Instantie", {{"naam", {1, " "}}}}});
    EXPECT_EQ(ids("Persoon").size(), 1u);
    // The open record was never stored and the import was refused, so the table stays empty. The
    // person does not depend on the organisation and is still written, while the position needs
    // both and is left out.
    EXPECT_TRUE(ids("Instantie").empty());
    EXPECT_TRUE(ids("Functie").empty());
    ASSERT_EQ(result.refused.size(), 1u);
    EXPECT_EQ(result.refused[0], "Line 2: Instantie refused the record");
}

}  // namespace
}  // namespace tessivo::test
