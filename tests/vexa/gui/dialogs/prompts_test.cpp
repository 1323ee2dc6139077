// Text prompts, list choices and the non-interactive mode, answered through
// the scripted dialog seam.
#include <gtest/gtest.h>

#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/languages/languages.h"

using namespace vexa::gui;

// Runs the prompt, list and message box functions against a ScriptedDialogSeam instead of real
// windows. A test first queues answers on the seam, then calls the function, and at the end checks
// both the returned value and the prompt the seam recorded. Queued answers are used up in the
// order they were given; a prompt with none left comes back as Ok on its preset. The
// non-interactive mode is shared program state, so the tests that change it do so under a
// ScopedNonInteractive guard or set it back themselves.
class Prompts : public testing::Test {
protected:
    // The expected labels and titles are English literals, such as "Which cards?", so the language
    // has to be fixed before each test.
    void SetUp() override { vexa::setActiveLanguage(vexa::Language::English); }
    ScriptedDialogSeam seam;
    // Declared after seam because members are destroyed in reverse order: the guard goes first,
    // while the seam it refers to still exists.
    ScopedDialogSeam scoped{seam};
    const std::vector<std::string> choices{"a", "b", "c"};
};

TEST(InteractiveMode, SetInteractiveAnswersThePreviousValue) {
    EXPECT_TRUE(isInteractive());
    // Each call returns the mode from before it: true here, then false twice, while the mode
    // itself goes from true to false, false and true. The last call also leaves the shared mode
    // interactive for the tests that follow.
    EXPECT_TRUE(setInteractive(false));
    EXPECT_FALSE(setInteractive(false));
    EXPECT_FALSE(setInteractive(true));
    EXPECT_TRUE(isInteractive());
}

TEST(InteractiveMode, TheScopedGuardRestoresEveryValue) {
    {
        ScopedNonInteractive batch;
        EXPECT_FALSE(isInteractive());
        interactiveMode().defaultIndex = 2;
        interactiveMode().defaultString = "x";
        interactiveMode().defaultConditions.push_back(vexa::persistence::Condition::like("Persoon", "achternaam", "x"));
        {
            ScopedNonInteractive nested;
            // Both guards work on the one shared mode, so this overwrites the outer 2 until the
            // inner block ends. The inner guard must bring back 2, the value it found, and not the
            // initial -1.
            interactiveMode().defaultIndex = 5;
        }
        EXPECT_FALSE(isInteractive());
        EXPECT_EQ(interactiveMode().defaultIndex, 2);
    }
    const InteractiveMode& mode = interactiveMode();
    // After the outer guard every changed value is back at its start: no default index (-1), no
    // default string and no conditions.
    EXPECT_TRUE(mode.interactive);
    EXPECT_EQ(mode.defaultResult, Button::Ok);
    EXPECT_EQ(mode.defaultIndex, -1);
    EXPECT_FALSE(mode.defaultString);
    EXPECT_TRUE(mode.defaultConditions.empty());
    EXPECT_EQ(mode.defaultObjectId, -1);
}

TEST_F(Prompts, ListmessageAnswersTheChosenEntryAndNoneOnCancel) {
    seam.answerChoice({Button::Ok, 1});
    // The cancelled answer carries index 2 on purpose, to show that an index which comes with
    // Cancel is thrown away and becomes -1.
    seam.answerChoice({Button::Cancel, 2});
    ListAnswer chosen = listmessage(nullptr, "Pick", "T", choices, 2);
    EXPECT_EQ(chosen.button, Button::Ok);
    EXPECT_EQ(chosen.text, "b");
    EXPECT_EQ(chosen.index, 1);
    // The caller's preselection (2) and the user's answer (1) are separate: the first only reaches
    // the prompt, the second decides text and index.
    EXPECT_EQ(seam.choicePrompts()[0].defaultIndex, 2);
    ListAnswer cancelled = listmessage(nullptr, "Pick", "T", choices);
    EXPECT_EQ(cancelled.button, Button::Cancel);
    EXPECT_FALSE(cancelled.text);
    EXPECT_EQ(cancelled.index, -1);
}

TEST_F(Prompts, NonInteractiveListmessageShowsNothingAndAnswersOkAndNone) {
    ScopedNonInteractive batch;
    ListAnswer a = listmessage(nullptr, "Pick", "T", choices);
    EXPECT_EQ(a.button, Button::Ok);
    EXPECT_FALSE(a.text);
    EXPECT_TRUE(seam.kindsAsked().empty());

    // Only the string is set and defaultIndex stays -1, so the index 2 below must come from
    // looking up "c" in the choices.
    interactiveMode().defaultString = "c";
    interactiveMode().defaultResult = Button::Cancel;
    a = listmessage(nullptr, "Pick", "T", choices);
    EXPECT_EQ(a.button, Button::Cancel);
    EXPECT_EQ(a.text, "c");
    EXPECT_EQ(a.index, 2);
}

TEST_F(Prompts, WhichCardsPreselectsTheSelectionOnlyWhenThereIsOne) {
    // Nothing is queued here, so each prompt answers its own preselected entry and the returned
    // index shows which one that was: 1 is "Current Selection", 0 is "Current Collection".
    EXPECT_EQ(selectionOrCollectionOrCurrentCardDialog(nullptr, true).index, 1);
    EXPECT_EQ(selectionOrCollectionOrCurrentCardDialog(nullptr, false).index, 0);
    EXPECT_EQ(selectionOrCollectionDialog(nullptr).index, 0);
    // Stops the test when a prompt was not recorded, since the lines below index into the list.
    ASSERT_EQ(seam.choicePrompts().size(), 3u);
    EXPECT_EQ(seam.choicePrompts()[0].choices,
              (std::vector<std::string>{"Current Collection", "Current Selection", "Current Card"}));
    EXPECT_EQ(seam.choicePrompts()[2].choices.size(), 2u);
    EXPECT_EQ(seam.choicePrompts()[2].message, "Which cards?");
    EXPECT_EQ(seam.choicePrompts()[2].title, "Make your choice");
}

TEST_F(Prompts, WhichCardsNonInteractiveAnswersTheDefaults) {
    ScopedNonInteractive batch;
    // The set index is answered as it stands by both dialogs, the one with three choices and the
    // one with two.
    interactiveMode().defaultIndex = 2;
    ChoiceAnswer a = selectionOrCollectionOrCurrentCardDialog(nullptr, false);
    EXPECT_EQ(a.button, Button::Ok);
    EXPECT_EQ(a.index, 2);
    EXPECT_EQ(selectionOrCollectionDialog(nullptr).index, 2);
    EXPECT_TRUE(seam.kindsAsked().empty());
}

TEST_F(Prompts, WhichCardsCancelledHasNoIndex) {
    seam.answerChoice({Button::Cancel, 1});
    EXPECT_EQ(selectionOrCollectionDialog(nullptr).index, -1);
}

TEST_F(Prompts, MultilistmessageAddsTheHintAndDropsTheChoiceOnCancel) {
    seam.answerChoices({Button::Ok, {0, 2}});
    seam.answerChoices({Button::Cancel, {1}});
    // Called without a selection, so the prompt must start with the first entry chosen, seen below
    // as {0}.
    auto [button, picked] = multilistmessage(nullptr, "Columns", "T", choices);
    EXPECT_EQ(button, Button::Ok);
    EXPECT_EQ(picked, (std::vector<int>{0, 2}));
    EXPECT_EQ(seam.multiChoicePrompts()[0].message,
              "Columns\n\nYou can select multiple entries by pressing CTRL while selecting");
    EXPECT_EQ(seam.multiChoicePrompts()[0].selection, (std::vector<int>{0}));
    // Neither the preselection {1, 2} nor the scripted {1} may come through a Cancel.
    auto [cancel, none] = multilistmessage(nullptr, "Columns", "T", choices, {1, 2});
    EXPECT_EQ(cancel, Button::Cancel);
    EXPECT_TRUE(none.empty());
}

TEST_F(Prompts, MultilistmessageIsAskedAlsoInBatchWork) {
    ScopedNonInteractive batch;
    // Unlike listmessage, this function does not look at the non-interactive mode: the seam is
    // asked although the guard is active. Callers in batch work have to expect the question.
    multilistmessage(nullptr, "Columns", "T", choices);
    EXPECT_EQ(seam.kindsAsked(), (std::vector<std::string>{"multilistmessage"}));
}

TEST_F(Prompts, AskForStringAnswersTheTextOrNone) {
    seam.answerText({Button::Ok, "Klanten 2024"});
    // The text that comes with Cancel must not reach the caller, who gets nullopt and can so tell
    // a cancelled prompt from an empty name.
    seam.answerText({Button::Cancel, "ignored"});
    EXPECT_EQ(askForString("New collection", "x"), "Klanten 2024");
    EXPECT_EQ(askForString("New collection"), std::nullopt);
    EXPECT_EQ(seam.textPrompts()[0].label, "Please state a name");
    EXPECT_EQ(seam.textPrompts()[0].defaultValue, "x");
    EXPECT_EQ(seam.textPrompts()[0].title, "New collection");
}

TEST_F(Prompts, AskstringWrapsItsLabelOnlyWithoutParent) {
    const std::string longLabel(50, 'a');
    // 101 characters with a single blank, which is the only place to break. The wrapped label
    // therefore has the same length, with a line break where the blank was.
    const std::string label = longLabel + " " + longLabel;
    seam.answerText({Button::Cancel, "typed"});
    auto [button, text] = askstring(label, "T", "d");
    EXPECT_EQ(button, Button::Cancel);
    EXPECT_FALSE(text);
    EXPECT_EQ(seam.textPrompts()[0].label, longLabel + "\n" + longLabel);
    // Unanswered: as if Ok were pressed on the preset text.
    auto [ok, preset] = askstring(label, "T", "d");
    EXPECT_EQ(ok, Button::Ok);
    EXPECT_EQ(preset, "d");
}

TEST_F(Prompts, PasswordChangeAndFolderReachTheSeam) {
    // The new password and its repetition differ, and both are handed back as entered: comparing
    // them is left to the caller.
    seam.answerPasswordChange({Button::Ok, "old", "new", "neww"});
    PasswordChangeAnswer p = changepassworddialog(nullptr);
    EXPECT_EQ(p.current, "old");
    EXPECT_EQ(p.retyped, "neww");
    // No folder answer is queued, so the preset path comes back with Ok.
    FolderAnswer f = browseFolder(nullptr, "Where?", "Folder", "Folder:", "/srv/data");
    EXPECT_EQ(f.button, Button::Ok);
    EXPECT_EQ(f.folder, "/srv/data");
    EXPECT_EQ(seam.kindsAsked(), (std::vector<std::string>{"changepassworddialog", "BrowseFolderDialog"}));
}

// The look of each box function: icon, buttons in order and the default.
TEST_F(Prompts, EachBoxFunctionAsksForItsOwnBox) {
    using B = Button;
    // The calls stand in the same order as the rows of looks below, which are compared by
    // position. A new call needs its row at the same place.
    message("m", "t");
    errormessage("m", "t");
    infomessage("m", "t");
    exclamationmessage("m", "t");
    questionmessage("m", "t", false);
    questionmessageExclamation("m", "t");
    questionmessageError("m", "t", false);
    // The last argument picks the default button: false gives No in a box with Yes and No, but
    // Cancel where there is a Cancel button. Left out, it gives Yes.
    questionmessageWithCancel("m", "t", false);
    questionmessageWithCancel("m", "t");
    struct Look {
        MessageIcon icon;
        std::vector<B> buttons;
        B defaultButton;
    };
    const std::vector<Look> looks{
        {MessageIcon::Question, {B::Ok, B::Cancel}, B::Ok},
        {MessageIcon::Error, {B::Ok}, B::Ok},
        {MessageIcon::Question, {B::Ok}, B::Ok},
        {MessageIcon::Warning, {B::Ok}, B::Ok},
        {MessageIcon::Question, {B::Yes, B::No}, B::No},
        {MessageIcon::Warning, {B::Yes, B::No}, B::Yes},
        {MessageIcon::Error, {B::Yes, B::No}, B::No},
        {MessageIcon::Question, {B::Yes, B::No, B::Cancel}, B::Cancel},
        {MessageIcon::Question, {B::Yes, B::No, B::Cancel}, B::Yes},
    };
    // Both lists are walked with one index, so a difference in length has to end the test here.
    ASSERT_EQ(seam.asked().size(), looks.size());
    for (std::size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(seam.asked()[i].kind);
        EXPECT_EQ(seam.asked()[i].icon, looks[i].icon);
        EXPECT_EQ(seam.asked()[i].buttons, looks[i].buttons);
        EXPECT_EQ(seam.asked()[i].defaultButton, looks[i].defaultButton);
        // Only the first call, message(), leaves its button labels untranslated.
        EXPECT_EQ(seam.asked()[i].translateButtonLabels, i != 0);
    }
}
