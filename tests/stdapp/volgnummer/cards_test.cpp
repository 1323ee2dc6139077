// The counters' cards: the single counters keep their tables at one record,
// the named counters' card checks its values and unlinks templates before a
// delete, and adjusting a single counter opens its record for editing.
#include <gtest/gtest.h>

#include "stdapp/volgnummer/formviewvolgnummer.h"
#include "support/stdapp_fixture.h"
#include "vexa/gui/fields/fieldctrl.h"

namespace tessivo::test {
namespace {

using CounterCards = StdappTest;
using stdapp::volgnummer::FormViewSingleCounter;
using stdapp::volgnummer::FormViewVolgnummer;

// Drives the counters' cards through the checks that run before a store or a delete, with scripted
// answers in place of dialogs. A test brings a collection into the state it needs, fills the
// card's fields and then calls onPreStore or onPreDelete itself. The checks only answer yes or no
// and show their message; the storing is done by the test, which calls abort to leave an edit it
// does not keep.
TEST_F(CounterCards, ASingleCounterTableKeepsOneRecord) {
    const std::pair<const char*, const char*> tables[] = {
        {"Volgnummer_Algemeen", "There must be exactly one global sequence number"},
        {"Volgnummer_Persoon", "There must be exactly one person sequence number"},
        {"Volgnummer_Instantie", "There must be exactly one instance sequence number"},
        {"Volgnummer_Project", "There must be exactly one project sequence number"}};
    for (const auto& [name, message] : tables) {
        SCOPED_TRACE(name);
        auto& counter = card<FormViewSingleCounter>(name);
        auto c = collection(name);
        c->newRecord();
        counter.getField("nummer")->setValue(std::int64_t{5});
        EXPECT_TRUE(counter.onPreStore());  // the first record may be made
        c->store(counter.getFieldValues());
        // Counted first, because the list of dialogs keeps growing over the four tables, and the
        // refusal below must add exactly one.
        const std::size_t asked = answers_.asked().size();

        c->newRecord();
        counter.getField("nummer")->setValue(std::int64_t{9});
        EXPECT_FALSE(counter.onPreStore());
        // Ends the new record without storing it, so the table stays at one record and the
        // collection is free for the next step.
        c->abort();
        ASSERT_EQ(answers_.asked().size(), asked + 1);
        EXPECT_EQ(answers_.asked().back().message, message);
        EXPECT_EQ(answers_.asked().back().title, "Error");

        // Selects the stored record, so that the delete check is about the only one in the table.
        c->setCurrentNumber(0);
        EXPECT_FALSE(counter.onPreDelete());
        EXPECT_EQ(answers_.asked().back().message, message);
        // The limit concerns new records. With one record present, a new one is refused but
        // changing the existing one is allowed.
        c->edit();
        counter.getField("nummer")->setValue(std::int64_t{6});
        EXPECT_TRUE(counter.onPreStore());  // editing the record is always allowed
        c->abort();
        EXPECT_EQ(table(name).getSize(), 1);
    }
}

TEST_F(CounterCards, ANamedCounterNeedsANameAndAWholeNumber) {
    auto& counter = card<FormViewVolgnummer>("Volgnummer");
    auto c = collection("Volgnummer");
    c->newRecord();
    counter.getField("naam")->setValue("Offertes");
    counter.getField("nummer")->setValue("abc");
    EXPECT_FALSE(counter.onPreStore());
    EXPECT_EQ(answers_.asked().back().message, "Please enter valid sequence number");
    EXPECT_EQ(answers_.asked().back().title, "Invalid data");
    // An empty number is refused on the card, although takeNamedNumber accepts a stored empty
    // number and counts on from it.
    counter.getField("nummer")->clear();
    EXPECT_FALSE(counter.onPreStore());
    // The number is valid from here on, so the next refusal can only come from the empty name.
    counter.getField("nummer")->setValue("12");
    counter.getField("naam")->clear();
    EXPECT_FALSE(counter.onPreStore());
    EXPECT_EQ(answers_.asked().back().message, "Please enter name");
    counter.getField("naam")->setValue("Offertes");
    EXPECT_TRUE(counter.onPreStore());
    c->abort();
}

TEST_F(CounterCards, DeletingACounterThatTemplatesUseAsksAndUnlinksThem) {
    const std::int64_t counterId = add("Volgnummer", {{"naam", "Offertes"}, {"nummer", "3"}});
    const std::int64_t first = add("Sjabloon", {{"naam", "Offerte"}, {"id_volgnummer", counterId}});
    const std::int64_t second = add("Sjabloon", {{"naam", "Offerte kort"}, {"id_volgnummer", counterId}});
    // A template without a counter, to show that unlinking leaves other templates alone.
    const std::int64_t other = add("Sjabloon", {{"naam", "Brief"}});
    auto& counter = card<FormViewVolgnummer>("Volgnummer");
    collection("Volgnummer")->setCurrentNumberById(counterId);

    // The answer has to be set before the call, since onPreDelete asks its question while it runs.
    answers_.answerNext(vexa::gui::Button::No);
    EXPECT_FALSE(counter.onPreDelete());
    EXPECT_EQ(answers_.asked().back().title, "Warning");
    // After No the link is still in place, so a refused delete changes nothing.
    EXPECT_EQ(get("Sjabloon", first, "id_volgnummer"), vexa::Value(counterId));

    answers_.answerNext(vexa::gui::Button::Yes);
    // After Yes the links of both templates are cleared inside the check, before any delete takes
    // place.
    EXPECT_TRUE(counter.onPreDelete());
    EXPECT_TRUE(get("Sjabloon", first, "id_volgnummer").isNone());
    EXPECT_TRUE(get("Sjabloon", second, "id_volgnummer").isNone());
    EXPECT_EQ(text("Sjabloon", other, "naam"), "Brief");

    // Without templates nothing is asked.
    const std::size_t asked = answers_.asked().size();
    EXPECT_TRUE(counter.onPreDelete());
    EXPECT_EQ(answers_.asked().size(), asked);
}

TEST_F(CounterCards, AdjustingACounterInAnEmptyDatabaseMakesItsRecordWithOne) {
    auto& counter = card<FormViewVolgnummer>("Volgnummer");
    {
        // Covers just the call below and ends with the block, so the checks that follow run in the
        // normal mode.
        vexa::gui::ScopedNonInteractive batch;
        counter.adjustSingleCounter("Volgnummer_Persoon");
    }
    const auto ids = table("Volgnummer_Persoon").getIdList();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(get("Volgnummer_Persoon", ids[0], "nummer"), vexa::Value(std::int64_t{1}));
    // The record is edited through the "dialog-temp" collection, which must not be left in an edit
    // state.
    EXPECT_FALSE(collection("Volgnummer_Persoon", "dialog-temp")->getState().isEditState());
    {
        vexa::gui::ScopedNonInteractive batch;
        // The second call finds the record that the first one made and must not add another.
        counter.adjustSingleCounter("Volgnummer_Persoon");
    }
    EXPECT_EQ(table("Volgnummer_Persoon").getSize(), 1);
}

}  // namespace
}  // namespace tessivo::test
