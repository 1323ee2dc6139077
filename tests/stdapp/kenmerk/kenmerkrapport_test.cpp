// The characteristics report: which cards the user chooses, a header row per
// characteristic with its number of links, and one row per link with a
// holder that can be read, in the simple and the normal form.
#include <gtest/gtest.h>

#include "stdapp/kenmerk/kenmerkrapport.h"
#include "stdapp/rapport.h"
#include "support/stdapp_fixture.h"
#include "vexa/model/collection.h"

namespace tessivo::test {
namespace {

using Row = std::vector<std::string>;

// Gives each test two characteristics: kenmerk_ with five links and leeg_ with none. Of the five
// links, three have a holder that can be read, one has no holder, and one has lost its holder. The
// tests compare whole printed rows, so a change to any text stored here also changes the rows they
// expect.
class CharacteristicsReport : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this check
        // the records below would be added to a fixture that was not set up.
        if (HasFatalFailure()) return;
        kenmerk_ = add("Kenmerk", {{"naam", std::string("Kerstkaart")}});
        leeg_ = add("Kenmerk", {{"naam", std::string("Nieuwsbrief")}});
        const std::int64_t persoon = add("Persoon", {{"naam_volledig_formeel", std::string("De heer J. Jansen")},
                                                     {"adresblok", std::string("De heer J. Jansen\nDorpsstraat 1")},
                                                     {"telefoon", std::string("026-1234567")},
                                                     {"email", std::string("jan@example.nl")}});
        const std::int64_t instantie = add("Instantie", {{"naam_officieel", std::string("Bakkerij Broodnodig B.V.")},
                                                         {"bezoek_adresblok", std::string("Markt 2\n6811 AA  ARNHEM")},
                                                         {"website", std::string("broodnodig.nl")}});
        // The position has a mobile number but no address or website of its own. It points to the
        // organisation through id_instantie, which is where the normal form gets the missing
        // parts.
        const std::int64_t functie = add("Functie", {{"instantie_Persoon", std::string("Broodnodig - Piet")},
                                                     {"id_instantie", instantie},
                                                     {"mobiel", std::string("06-12345678")}});
        const std::int64_t weg = add("Persoon", {{"naam_volledig_formeel", std::string("Weg")}});
        // Ordered by the link's first column: c, a, b, d, e.
        add("Kenmerk_Koppeling", {{"kenmerk_koppeling", std::string("c")}, {"id_kenmerk", kenmerk_}, {"id_persoon", persoon}});
        add("Kenmerk_Koppeling", {{"kenmerk_koppeling", std::string("a")}, {"id_kenmerk", kenmerk_}, {"id_instantie", instantie}});
        add("Kenmerk_Koppeling", {{"kenmerk_koppeling", std::string("b")}, {"id_kenmerk", kenmerk_}, {"id_functie", functie}});
        // A link without any holder: it counts in the header row but gives no row of its own.
        add("Kenmerk_Koppeling", {{"kenmerk_koppeling", std::string("d")}, {"id_kenmerk", kenmerk_}});
        add("Kenmerk_Koppeling", {{"kenmerk_koppeling", std::string("e")}, {"id_kenmerk", kenmerk_}, {"id_persoon", weg}});
        // The person goes only after link e was stored with its id, so that link is left with a
        // holder that can no longer be read. Like link d, it is counted but not printed.
        table("Persoon").removeObjectById(weg);
    }
    std::int64_t kenmerk_ = 0;
    std::int64_t leeg_ = 0;
};

TEST_F(CharacteristicsReport, SimpleRowsNameEachHolderInTheOrderOfTheLinks) {
    // The true selects the simple form. The ids are printed in the order given, so the rows of
    // kenmerk_ come before the header of leeg_.
    const vexa::gui::TablePrint print = stdapp::kenmerk::kenmerkRapport(database(), {kenmerk_, leeg_}, true,
                                                                         "Kenmerken", "Overzicht", "15-12-2026");
    const std::vector<Row> expected = {
        {"Kerstkaart", "", "number of connections: 5"},
        {"Bakkerij Broodnodig B.V.", "Tel: ", "E-mail: "},
        {"Broodnodig - Piet", "Tel: ", "E-mail: "},
        {"De heer J. Jansen", "Tel: 026-1234567", "E-mail: jan@example.nl"},
        {"Nieuwsbrief", "", "number of connections: 0"},
    };
    // The links were stored as c, a, b, d, e and are printed as a, b, c. The header says 5
    // although three rows follow, because d and e still count. A characteristic without links
    // keeps its header, with 0.
    EXPECT_EQ(print.rows, expected);
    // Both header rows light blue and framed by thick lines.
    EXPECT_EQ(print.boldRows, (std::vector<std::size_t>{0, 3, 4}));
    // Two header rows of three cells make six colours, so index 3 is the first cell of the second
    // header, which is row 4. The assertion also keeps that index within the list.
    ASSERT_EQ(print.colours.size(), 6u);
    EXPECT_EQ(print.colours[3].row, 4u);
    EXPECT_EQ(print.columnWidths, (std::vector<double>{2.0, 2.2, 2.5}));
}

TEST_F(CharacteristicsReport, NormalRowsGiveAddressesAndAPositionTakesItsOrganisations) {
    const vexa::gui::TablePrint print =
        stdapp::kenmerk::kenmerkRapport(database(), {kenmerk_}, false, "Kenmerken", "", "15-12-2026");
    // One header and three holders. The test must stop here when there are fewer, because the rows
    // are read by index below.
    ASSERT_EQ(print.rows.size(), 4u);
    EXPECT_EQ(print.rows[1][0], "Bakkerij Broodnodig B.V.\nMarkt 2\n6811 AA  ARNHEM");
    // The address and website are the organisation's, the mobile number is the position's own. A
    // number that is not filled in keeps its label, so the cell always has three lines here.
    EXPECT_EQ(print.rows[2], (Row{"Broodnodig - Piet\nMarkt 2\n6811 AA  ARNHEM", "Tel: \nMobiel: 06-12345678\nFax: ",
                                  "E-mail: \nWebsite: broodnodig.nl"}));
    // The name stands twice because the formal name is put in front of an address block that
    // already begins with it.
    EXPECT_EQ(print.rows[3][0], "De heer J. Jansen\nDe heer J. Jansen\nDorpsstraat 1");
}

TEST_F(CharacteristicsReport, TheUserChoosesTheCardsAndTheSubtitle) {
    auto kenmerken = collection("Kenmerk");
    // The current record and the selection are different cards, so choices 1 and 2 cannot pass by
    // returning each other's ids.
    kenmerken->setCurrentNumberById(leeg_);
    kenmerken->setSelection({kenmerk_});
    // Choice 0 takes all ids of the collection, 1 the selection and 2 the current record. In the
    // last case the subtitle question is cancelled: ok becomes false and the subtitle stays empty,
    // but the ids already chosen are still returned.
    const struct {
        int choice;
        vexa::gui::Button subtitleButton;
        bool ok;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {0, vexa::gui::Button::Ok, true, kenmerken->getIdList()},
        {1, vexa::gui::Button::Ok, true, {kenmerk_}},
        {2, vexa::gui::Button::Ok, true, {leeg_}},
        {2, vexa::gui::Button::Cancel, false, {leeg_}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Both answers are queued before the call, because getPrintArguments asks its questions
        // while it runs: first the choice of cards, then the subtitle.
        answers_.answerChoice({vexa::gui::Button::Ok, c.choice});
        answers_.answerText({c.subtitleButton, c.subtitleButton == vexa::gui::Button::Ok
                                                   ? std::optional<std::string>("Kerst 2026")
                                                   : std::nullopt});
        const stdapp::PrintArguments arguments = stdapp::getPrintArguments(nullptr, *kenmerken, "Overzicht");
        EXPECT_EQ(arguments.ok, c.ok);
        EXPECT_EQ(arguments.ids, c.ids);
        EXPECT_EQ(arguments.subtitle, c.ok ? "Kerst 2026" : "");
    }
    // Cancelling the first question leaves the ids empty, unlike cancelling the subtitle. No text
    // answer is queued for this call.
    answers_.answerChoice({vexa::gui::Button::Cancel, -1});
    const stdapp::PrintArguments cancelled = stdapp::getPrintArguments(nullptr, *kenmerken, "Overzicht");
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.ids.empty());
}

}  // namespace
}  // namespace tessivo::test
