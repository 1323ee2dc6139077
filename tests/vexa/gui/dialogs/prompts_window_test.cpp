// The real prompts: text fields, list choices, the password change and the
// folder question.
#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "support/guitest.h"
#include "vexa/gui/dialogs/browsefolderdialog.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/prompts.h"

using namespace tessivo::test;
using vexa::gui::Button;

// Opens the real wx dialogs and operates them from inside their modal loop. The prompt call blocks
// until its dialog closes, so each test that expects a window sets up a ModalDriver beforehand;
// its step receives the open dialog, reads the presets, fills the controls and ends with a button
// or Enter. What a step sees is kept in locals captured by reference and is checked after the call
// returns, together with the answer.
class PromptWindow : public GuiTest {};

TEST_F(PromptWindow, AskForStringAnswersTheTypedTextOnEnter) {
    std::string label;
    ModalDriver driver({[&](wxDialog* d) {
        for (wxStaticText* s : descendants<wxStaticText>(d)) label += vexa::gui::fromWx(s->GetLabelText());
        // Simulated keys go to whatever window has the focus, so the step first makes sure that
        // this is the text field.
        auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
        ASSERT_NE(field, nullptr) << "the text field has no focus";
        wxUIActionSimulator sim;
        sim.Text("Klanten Zuid");
        // The typed characters arrive as events. Return is only sent once the field holds the
        // whole text, or the dialog could close on a part of it.
        pumpUntil([&] { return field->GetValue() == "Klanten Zuid"; }, 15000);
        sim.Char(WXK_RETURN);
    }});
    EXPECT_EQ(vexa::gui::askForString("New collection"), "Klanten Zuid");
    EXPECT_EQ(label, "Please state a name");
}

TEST_F(PromptWindow, AskstringCancelledAnswersNoText) {
    std::string preset;
    ModalDriver driver({[&](wxDialog* d) {
        // Read before the button is pressed, as the answer to a cancelled prompt no longer carries
        // the text.
        preset = vexa::gui::fromWx(descendants<wxTextCtrl>(d).at(0)->GetValue());
        press(d, wxID_CANCEL);
    }});
    auto [button, text] = vexa::gui::askstring("Name of the export", "Export", "export.csv");
    EXPECT_EQ(button, Button::Cancel);
    EXPECT_FALSE(text);
    EXPECT_EQ(preset, "export.csv");
}

TEST_F(PromptWindow, PasswordChangeAnswersTheThreeFields) {
    // Starts as true and is combined with each field in turn, so a single field without the
    // password style turns it false.
    bool hidden = true;
    std::string title;
    ModalDriver driver({[&](wxDialog* d) {
        title = vexa::gui::fromWx(d->GetTitle());
        std::vector<wxTextCtrl*> fields = descendants<wxTextCtrl>(d);
        ASSERT_EQ(fields.size(), 3u);
        for (wxTextCtrl* f : fields) hidden = hidden && f->HasFlag(wxTE_PASSWORD);
        // The fields are taken in the order of the dialog's children: current password, new
        // password, repetition. The last two differ, and Ok still returns all three as they are.
        fields[0]->SetValue("oud");
        fields[1]->SetValue("nieuw");
        fields[2]->SetValue("nieuw!");
        press(d, wxID_OK);
    }});
    vexa::gui::PasswordChangeAnswer a = vexa::gui::changepassworddialog(nullptr);
    EXPECT_EQ(a.button, Button::Ok);
    EXPECT_EQ(a.current, "oud");
    EXPECT_EQ(a.newPassword, "nieuw");
    EXPECT_EQ(a.retyped, "nieuw!");
    EXPECT_TRUE(hidden);
    EXPECT_EQ(title, "Change Password");
}

TEST_F(PromptWindow, ListmessagePreselectsTheDefaultAndAnswersTheChoice) {
    int preselected = -1;
    ModalDriver driver({[&](wxDialog* d) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(d);
        ASSERT_NE(choice, nullptr);
        // Has to be read before the next line replaces it: the default 1 is what the dialog opened
        // with, 2 is what the user picks.
        preselected = choice->GetSelection();
        choice->SetSelection(2);
        press(d, wxID_OK);
    }});
    vexa::gui::ListAnswer a = vexa::gui::listmessage(nullptr, "Which one?", "Pick", {"a", "b", "c"}, 1);
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(a.button, Button::Ok);
    EXPECT_EQ(a.text, "c");
    EXPECT_EQ(a.index, 2);
}

TEST_F(PromptWindow, NonInteractiveListmessageShowsNoWindow) {
    // Would close any dialog with Cancel and note its title. An answer of Ok and an empty title
    // list therefore both show that no window came up.
    ModalAnswerer answerer(wxID_CANCEL);
    vexa::gui::ScopedNonInteractive batch;
    vexa::gui::ListAnswer a = vexa::gui::listmessage(nullptr, "Which one?", "Pick", {"a", "b"});
    EXPECT_EQ(a.button, Button::Ok);
    EXPECT_FALSE(a.text);
    EXPECT_TRUE(answerer.titles().empty());
}

TEST_F(PromptWindow, MultilistmessageAnswersTheCheckedEntries) {
    std::vector<int> preselected;
    ModalDriver driver({[&](wxDialog* d) {
        auto* choice = dynamic_cast<wxMultiChoiceDialog*>(d);
        ASSERT_NE(choice, nullptr);
        wxCheckListBox* list = descendants<wxCheckListBox>(d).at(0);
        // Collects the entries that are checked at opening, before SetSelections replaces them.
        for (unsigned i = 0; i < list->GetCount(); ++i)
            if (list->IsChecked(i)) preselected.push_back(static_cast<int>(i));
        wxArrayInt checked;
        checked.Add(0);
        checked.Add(2);
        choice->SetSelections(checked);
        press(d, wxID_OK);
    }});
    // Of the preselection {1, 7} only 1 exists among three entries; 7 is dropped and does not
    // disturb the rest.
    auto [button, picked] = vexa::gui::multilistmessage(nullptr, "Columns", "Pick", {"a", "b", "c"}, {1, 7});
    EXPECT_EQ(button, Button::Ok);
    EXPECT_EQ(picked, (std::vector<int>{0, 2}));
    EXPECT_EQ(preselected, (std::vector<int>{1}));
}

TEST_F(PromptWindow, BrowseFolderAnswersTheFolderAsTyped) {
    wxSize size;
    std::string preset;
    ModalDriver driver({[&](wxDialog* d) {
        auto* folder = dynamic_cast<vexa::gui::BrowseFolderDialog*>(d);
        ASSERT_NE(folder, nullptr);
        size = d->GetSize();
        preset = folder->getFolder();
        // Neither the blanks around the text nor the fact that it names no real folder matters:
        // the answer is the field's exact content, so trimming and checking are up to the caller.
        folder->folderField()->SetValue("  not/checked ");
        press(d, wxID_OK);
    }});
    vexa::gui::FolderAnswer a =
        vexa::gui::browseFolder(nullptr, "Where is the database?", "Database", "Folder:", "/srv/tvo");
    EXPECT_EQ(a.button, Button::Ok);
    EXPECT_EQ(a.folder, "  not/checked ");
    EXPECT_EQ(preset, "/srv/tvo");
    EXPECT_EQ(size, wxSize(400, 205));
}
