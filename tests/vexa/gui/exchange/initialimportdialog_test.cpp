// The first dialog of the import: its defaults, the options read from its
// controls for every separator entry, and "Next >", which closes the dialog
// only on an existing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "support/guitest.h"
#include "vexa/gui/exchange/importdialog_ui.h"

namespace tessivo::test {
namespace {

// Builds the real dialog without a parent window, finds its controls by type among its descendants
// and works them directly, so the dialog needs no test hooks. Tests of the options set the
// controls and read getOptions() without showing the dialog. The test of the Next button goes
// through nextWith(), which runs the modal loop and turns its end into an answer. SetUp must have
// found the controls before a test body can use them.
class InitialImportDialogTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failure in the base SetUp
        // has to be asked for before a dialog is built on it.
        if (HasFatalFailure()) return;
        dialog_ = new vexa::gui::InitialImportDialog(nullptr);
        checks_ = descendants<wxCheckBox>(dialog_);
        // fieldNames() and correctOnly() tell the boxes apart by position alone, so a third box or
        // another order would change what they mean.
        ASSERT_EQ(checks_.size(), 2u);
        ASSERT_EQ(descendants<wxChoice>(dialog_).size(), 1u);
        separator_ = descendants<wxChoice>(dialog_).front();
        ASSERT_FALSE(descendants<wxTextCtrl>(dialog_).empty());
        file_ = descendants<wxTextCtrl>(dialog_).front();
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("initialimport-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    // Runs even when SetUp stopped at an assertion, so dialog_ can still be null here.
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    wxCheckBox* fieldNames() { return checks_.at(0); }
    wxCheckBox* correctOnly() { return checks_.at(1); }

    // Shows the dialog modally, types `path` and presses "Next >"; answers
    // what the dialog ended with, wxID_NONE when it stayed open (then closed
    // with Cancel).
    int nextWith(const std::string& path) {
        // ShowModal blocks until the dialog ends, so the steps are handed over beforehand and run
        // inside its loop.
        ModalDriver driver({[&](wxDialog* d) {
            file_->ChangeValue(wxString::FromUTF8(path));
            press(d, wxID_OK);
            // Events left by the press are handled first; IsModal then tells whether the dialog
            // accepted the path.
            wxTheApp->Yield(true);
            if (d->IsModal()) d->EndModal(wxID_CANCEL);
        }});
        const int answer = dialog_->ShowModal();
        // Cancel stands for "stayed open" because the driver ends a refused dialog with it.
        return answer == wxID_CANCEL ? wxID_NONE : answer;
    }

    vexa::gui::InitialImportDialog* dialog_ = nullptr;
    std::vector<wxCheckBox*> checks_;
    wxChoice* separator_ = nullptr;
    wxTextCtrl* file_ = nullptr;
    std::filesystem::path folder_;
};

TEST_F(InitialImportDialogTest, StartsWithFieldNamesOnSemicolonAndAllLines) {
    EXPECT_EQ(vexa::gui::fromWx(dialog_->GetTitle()), "Import - CSV options");
    EXPECT_EQ(labelOf(fieldNames()), "First line contains fieldnames");
    EXPECT_EQ(labelOf(correctOnly()), "Import only correct lines");
    EXPECT_TRUE(fieldNames()->GetValue());
    EXPECT_FALSE(correctOnly()->GetValue());
    EXPECT_EQ(separator_->GetCount(), 6u);
    const vexa::exchange::ImportOptions options = dialog_->getOptions();
    EXPECT_EQ(options.separator, ';');
    EXPECT_TRUE(options.fieldsAtFirstLine);
    EXPECT_FALSE(options.correct);
    EXPECT_TRUE(options.file.empty());
}

TEST_F(InitialImportDialogTest, TheSeparatorIsTheFirstCharacterOfTheChosenEntry) {
    const struct {
        int entry;
        char separator;
    } cases[] = {{0, ','}, {1, ':'}, {2, ';'}, {3, '.'}, {4, ' '}, {5, '\t'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        separator_->SetSelection(c.entry);
        EXPECT_EQ(dialog_->getOptions().separator, c.separator);
    }
}

TEST_F(InitialImportDialogTest, TheOptionsFollowTheControls) {
    fieldNames()->SetValue(false);
    correctOnly()->SetValue(true);
    file_->ChangeValue("/data/relaties, 2024.csv");
    const vexa::exchange::ImportOptions options = dialog_->getOptions();
    EXPECT_FALSE(options.fieldsAtFirstLine);
    EXPECT_TRUE(options.correct);
    EXPECT_EQ(options.file, std::filesystem::path("/data/relaties, 2024.csv"));
}

TEST_F(InitialImportDialogTest, NextClosesTheDialogOnlyOnAnExistingFile) {
    const std::filesystem::path file = folder_ / "relaties.csv";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the dialog looks at it.
    std::ofstream(file) << "Naam;Plaats\nJansen;Delft\n";
    // The same dialog is shown again for each path, so a refusal must leave it usable for the next
    // round.
    EXPECT_EQ(nextWith(""), wxID_NONE) << "no file chosen";
    EXPECT_EQ(nextWith((folder_ / "missing.csv").string()), wxID_NONE) << "a missing file";
    EXPECT_EQ(nextWith(folder_.string()), wxID_NONE) << "a folder";
    EXPECT_EQ(nextWith(file.string()), wxID_OK);
    EXPECT_EQ(dialog_->getOptions().file, file);
}

}  // namespace
}  // namespace tessivo::test
