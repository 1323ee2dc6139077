// A person's correspondence on the screen and a letter as the word
// processor shows it. With TESSIVO_SHOTS_DIR set, pictures of both are
// saved there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/notebook.h>

#include "stdapp/persoon/formviewpersoon.h"
#include "support/correspondence_fixture.h"
#include "support/office.h"
#include "support/windowpicture.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/interactive.h"

namespace tessivo::test {
namespace {

namespace fs = std::filesystem;

using CorrespondenceShot = CorrespondenceTest;

// Makes two letters for one person from templates, checks that both reach the list on the person
// card, and converts the first to PDF. The conversion needs the office program, so the test is
// skipped without it. findChild searches the window tree depth first, starting with the window
// itself, and returns null when no window has the wanted type; the test uses it to find the
// notebook and bring the page with the list forward.
template <class T>
T* findChild(wxWindow* window) {
    if (auto* found = dynamic_cast<T*>(window)) return found;
    for (wxWindow* child : window->GetChildren())
        if (T* found = findChild<T>(child)) return found;
    return nullptr;
}

TEST_F(CorrespondenceShot, APersonsCorrespondenceListAndALetterFromATemplate) {
    SKIP_WITHOUT_OFFICE();
    const std::int64_t jansen = person("Jan", "Jansen");
    const std::int64_t offerte = letterTemplate("Offerte");
    const std::int64_t bevestiging = add("Sjabloon", {{"naam", "Bevestiging"}, {"betreft", "Bevestiging van uw bestelling"},
                                                      {"filename", "brief.ott"}});
    auto& card = this->card<stdapp::persoon::FormViewPersoon>("Persoon");
    collection("Persoon")->setCurrentNumberById(jansen);
    {
        // The scope ends once the letters are made, so the non-interactive mode covers nothing but
        // those two calls.
        vexa::gui::ScopedNonInteractive quiet;
        ASSERT_TRUE(card.correspondence().addCorrespondentie(std::nullopt, std::nullopt, false, offerte));
        ASSERT_TRUE(card.correspondence().addCorrespondentie(std::nullopt, std::nullopt, false, bevestiging));
    }
    auto& list = *card.getRefereeLists().at("Correspondentie.id_persoon");
    EXPECT_EQ(list.getCollection().getSize(), 2);

    wxNotebook* pages = findChild<wxNotebook>(&card);
    ASSERT_NE(pages, nullptr);
    for (std::size_t i = 0; i < pages->GetPageCount(); ++i)
        if (pages->GetPageText(i) == "Links") pages->SetSelection(i);
    window_->Layout();
    // Twenty rounds of 20 ms give pending layout and paint events about 0.4 seconds to finish
    // before the window is pictured.
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }

    const fs::path letter = documents_ / "Jansen - Offerte 1.odt";
    ASSERT_TRUE(fs::is_regular_file(letter));
    ASSERT_TRUE(officeConvert(letter, "pdf", root_ / "picture"));
    const fs::path rendered = root_ / "picture" / "Jansen - Offerte 1.pdf";
    EXPECT_TRUE(fs::is_regular_file(rendered));

    if (const char* dir = std::getenv("TESSIVO_SHOTS_DIR")) {
        EXPECT_TRUE(savePicture(window_, "person-correspondence", wxSize(860, 440)));
        // With an error code copy_file does not throw, so a failed copy becomes an expectation
        // with its reason.
        std::error_code error;
        fs::copy_file(rendered, fs::path(dir) / "letter-from-template.pdf", fs::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << error.message();
        // The quotes keep file names with spaces together in the shell, and -singlefile leaves the
        // page number out of the picture's name.
        const std::string toPicture = "pdftoppm -png -singlefile -r 60 '" + rendered.string() + "' '" +
                                      (fs::path(dir) / "letter-from-template").string() + "'";
        EXPECT_EQ(std::system(toPicture.c_str()), 0);
    }
}

}  // namespace
}  // namespace tessivo::test
