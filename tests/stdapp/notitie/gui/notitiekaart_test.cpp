// Notes on the cards, with the shipped descriptions on a real database: a
// note finished from a person's card gets its status, stays in the
// "finished" filter and leaves "notes of today"; the notes card makes a
// subject from the text or refuses; the person's filtered note list on the
// screen (with TESSIVO_SHOTS_DIR set, a picture for a person to look at).
#include <set>

#include <wx/notebook.h>

#include "stdapp/notitie/formviewnotitie.h"
#include "stdapp/notitie/notefilter.h"
#include "stdapp/notitie/notitieregels.h"
#include "stdapp/persoon/formviewpersoon.h"
#include "support/stdapp_fixture.h"
#include "support/windowpicture.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/tableview/calltext.h"

namespace tessivo::test {
namespace {

using vexa::Value;

// The tests hang notes on persons, with days counted from today so that they hold on any date,
// change the filter of the person's note list, and compare the subjects left in it. Calls are
// given to the card as text and parsed, the way a description names them. The card must stand on a
// person before its list is read, because the list shows that person's notes. The days are local
// dates written as year/month/day.
std::string dayText(int offset) {
    std::time_t when = std::time(nullptr) + offset * 24 * 3600;
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    // The C library counts years from 1900 and months from 0, so 126 and 0 become "2026/01". The
    // zeros in front keep the order of the texts equal to that of the days.
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return buffer;
}

class NotesOnCards : public StdappTest {
protected:
    // An empty `due` is stored as no value at all, not as an empty text. The note's own date is
    // three days back in every case, so it cannot explain a difference between two notes.
    std::int64_t note(std::int64_t person, const char* subject, const char* status, const std::string& due) {
        return add("Notitie", {{"id_persoon", person},
                               {"onderwerp", std::string(subject)},
                               {"status", std::string(status)},
                               {"datum", dayText(-3)},
                               {"datum_af", due.empty() ? Value() : Value(due)}});
    }
    // A set leaves the list's order out of the comparison. It also folds equal subjects into one,
    // so the notes of a test need different subjects for a count to mean anything.
    std::set<std::string> listed(vexa::gui::RefereeListView& list) {
        std::set<std::string> subjects;
        for (std::int64_t id : list.getCollection().getIdList()) subjects.insert(text("Notitie", id, "onderwerp"));
        return subjects;
    }
    void run(vexa::gui::FormView& card, const std::string& call) { card.runCall(vexa::gui::parseCallText(call)); }
};

TEST_F(NotesOnCards, ANoteFinishedFromAPersonsCardLeavesTheNotesOfToday) {
    const std::int64_t jan = add("Persoon", {{"voornaam", std::string("Jan")}, {"achternaam", std::string("Jansen")},
                                             {"naam_volledig_informeel", std::string("Jan Jansen")}});
    // Of the five notes two are for today: the one due now and the one two days late. The others
    // fall out one by one: due tomorrow, already finished, and without a due day.
    const std::int64_t call = note(jan, "Terugbellen", "Onafgerond", dayText(0));
    note(jan, "Offerte sturen", "Onafgerond", dayText(-2));
    note(jan, "Volgende week", "Onafgerond", dayText(1));
    note(jan, "Al klaar", "Afgerond", dayText(-1));
    note(jan, "Ooit", "Onafgerond", "");
    // The calls run in Dutch and the check of the status in English, so the stored word must not
    // depend on the language.
    vexa::setActiveLanguage(vexa::Language::Dutch);
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jan);
    vexa::gui::RefereeListView* list = card.getRefereeListForNotitie();
    ASSERT_NE(list, nullptr) << "the persons card has a note list";

    run(card, "showNotesOfToday()");
    EXPECT_EQ(listed(*list), (std::set<std::string>{"Terugbellen", "Offerte sturen"}));

    // The call names no note: it finishes the list's current one, which therefore has to be chosen
    // first, and after the filter, which may change what the list holds.
    list->getCollection().setCurrentNumberById(call);
    run(card, "finishNotitie()");
    vexa::setActiveLanguage(vexa::Language::English);
    EXPECT_EQ(text("Notitie", call, "status"), "Afgerond");
    EXPECT_EQ(listed(*list), (std::set<std::string>{"Offerte sturen"})) << "the finished note left the list";

    // The two empty dates set no bounds, so only the status counts: the note just finished joins
    // "Al klaar".
    card.changeNotitieMask(stdapp::notitie::kAfgerond, std::nullopt, std::nullopt);
    EXPECT_EQ(listed(*list), (std::set<std::string>{"Terugbellen", "Al klaar"}));
    card.changeNotitieMask(stdapp::notitie::kFilterAlle, std::nullopt, std::nullopt);
    // All five are back, "Ooit" without a due day among them, so neither the status nor the date
    // condition was left behind.
    EXPECT_EQ(listed(*list).size(), 5u) << "a new filter removes the conditions of the one before";
}

TEST_F(NotesOnCards, TheFilterStaysWhenTheCardMovesToAnotherPerson) {
    const std::int64_t jan = add("Persoon", {{"achternaam", std::string("Jansen")}});
    const std::int64_t piet = add("Persoon", {{"achternaam", std::string("Pietersen")}});
    note(jan, "Jan klaar", "Afgerond", "");
    note(jan, "Jan open", "Onafgerond", "");
    note(piet, "Piet klaar", "Afgerond", "");
    note(piet, "Piet bezig", "Mee bezig", "");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jan);
    // The filter is set once, on Jan, and not again after the move to Piet; his finished note must
    // still be hidden.
    card.changeNotitieMask(stdapp::notitie::kFilterAlleBehalveAfgerond, std::nullopt, std::nullopt);
    EXPECT_EQ(listed(*card.getRefereeListForNotitie()), (std::set<std::string>{"Jan open"}));
    collection("Persoon")->setCurrentNumberById(piet);
    // "Mee bezig" is shown too: the filter leaves out the finished notes and does not ask for
    // "Onafgerond".
    EXPECT_EQ(listed(*card.getRefereeListForNotitie()), (std::set<std::string>{"Piet bezig"}));
}

TEST_F(NotesOnCards, FinishingIsRefusedWhileThePersonIsEdited) {
    const std::int64_t jan = add("Persoon", {{"achternaam", std::string("Jansen")}});
    const std::int64_t open = note(jan, "Open", "Onafgerond", "");
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jan);
    // The note is chosen before the edit starts, so the refusal can only come from the person's
    // open edit and not from a missing choice.
    card.getRefereeListForNotitie()->getCollection().setCurrentNumberById(open);
    collection("Persoon")->edit();
    run(card, "finishNotitie()");
    collection("Persoon")->abort();
    EXPECT_EQ(text("Notitie", open, "status"), "Onafgerond");
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().message, "You cannot edit a note while in editmode, save card first");
    EXPECT_EQ(answers_.asked().back().title, "Unsaved card");
}

TEST_F(NotesOnCards, TheNotesCardMakesASubjectOrRefuses) {
    auto& card = this->card<stdapp::notitie::FormViewNotitie>("Notitie");
    // With the setting on, the line break in the text becomes a blank and dots are added: "Bel
    // terug\nover offerte" gives "Bel terug over offerte...". With it off the subject stays empty
    // and the note is refused.
    const struct {
        const char* setting;
        bool stored;
        const char* subject;
    } cases[] = {{"True", true, "Bel terug over offerte..."}, {"False", false, ""}};
    for (const auto& c : cases) {
        // The setting is written anew for each round, before the record is started, so the check
        // that follows finds the value of this round.
        writeSettings(std::string(R"(<data name="Notitie_onderwerp" value=")") + c.setting + "\"/>");
        collection("Notitie")->newRecord();
        card.getField("notitie")->setValue(std::string("Bel terug\nover offerte"));
        EXPECT_EQ(card.onPreStore(), c.stored) << c.setting;
        EXPECT_EQ(card.getFieldValueAsString("onderwerp"), c.subject) << c.setting;
        // This holds in both rounds, so the stamp is set even when the note is refused.
        EXPECT_FALSE(card.getFieldValueAsString("datum_gewijzigd").empty()) << "the change stamp is set";
        // Only the checks ran and nothing was stored; the new record is dropped in either case so
        // that the next round can start its own.
        collection("Notitie")->abort();
    }
    // One message for two rounds: making a subject happens without a word, and only the refusal
    // speaks.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].message, "Please enter a subject");
    EXPECT_EQ(answers_.asked()[0].title, "Invalid subject");
}

TEST_F(NotesOnCards, APersonsFilteredNoteListOnTheScreen) {
    const std::int64_t jan = add("Persoon", {{"voornaam", std::string("Jan")}, {"achternaam", std::string("Jansen")},
                                             {"naam_volledig_informeel", std::string("Jan Jansen")},
                                             {"woonplaats", std::string("Ede")}});
    note(jan, "Terugbellen over offerte", "Onafgerond", dayText(0));
    note(jan, "Contract opsturen", "Mee bezig", dayText(-1));
    note(jan, "Kennismaking", "Afgerond", dayText(-5));
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jan);
    card.changeNotitieMask(stdapp::notitie::kFilterAlleBehalveAfgerond, std::nullopt, std::nullopt);
    // The list is checked before the picture is taken, so the test still proves something when
    // nobody looks at the picture.
    EXPECT_EQ(listed(*card.getRefereeListForNotitie()),
              (std::set<std::string>{"Terugbellen over offerte", "Contract opsturen"}));
    // Show the page with the lists.
    for (wxWindow* child : card.GetChildren())
        if (auto* book = dynamic_cast<wxNotebook*>(child))
            for (std::size_t page = 0; page < book->GetPageCount(); ++page)
                if (book->GetPageText(page) == "Links") book->SetSelection(page);
    // The card is given the window's inner size before the layout runs, so the picture shows it
    // filling the window.
    card.SetSize(window_->GetClientSize());
    window_->Layout();
    EXPECT_TRUE(savePicture(window_, "person-filtered-notes"));
}

}  // namespace
}  // namespace tessivo::test
