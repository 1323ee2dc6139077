/*
 * Lays out icon and comment rows by computed pixel positions instead of a sizer. The constructor
 * first translates and measures every comment, because the frame needs the total height before the
 * rows are placed inside it. Both passes use helpRowLines on the translated text, so the heights
 * agree.
 */
#include "vexa/gui/dialogs/helpdialog.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "vexa/core/text.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

constexpr int kBoxWidth = 400;
constexpr int kRowWidth = 390;
constexpr int kRowLeft = 10;
constexpr int kRowsTop = 20;
constexpr int kIconSize = 32;
constexpr int kIconGap = 15;

}  // namespace

// Counts characters, not bytes, so accented text gets no extra lines. 120 characters give 120 / 50
// + 1 = 3 lines, 150 give 4.
int helpRowLines(const std::string& comment) {
    return std::max(3, static_cast<int>(utf8CharacterCount(comment) / 50) + 1);
}

HelpDialog::HelpDialog(const std::string& title, const std::vector<std::pair<std::string, std::string>>& helpList)
    : wxDialog(nullptr, wxID_ANY, toWx(_I(title))) {
    std::vector<std::pair<std::string, int>> rows;  // translated comment, height
    double total = 0;
    for (const auto& [icon, comment] : helpList) {
        const std::string text = _I(comment);
        rows.emplace_back(text, static_cast<int>(std::lround(12.5 * helpRowLines(text))));
        // The sum stays unrounded so that rounding errors don't pile up: two rows of three lines
        // take 75 pixels, though each is rounded to 38.
        total += 12.5 * helpRowLines(text);
    }
    const int rowsHeight = static_cast<int>(std::lround(total));

    new wxStaticBox(this, wxID_ANY, toWx(_I("Help on Buttons")), wxPoint(5, 2), wxSize(kBoxWidth, rowsHeight + 28));
    double y = kRowsTop;
    for (std::size_t i = 0; i < helpList.size(); ++i) {
        // Three-line rows start at 20, 58 (from 57.5) and 95.
        const int top = static_cast<int>(std::lround(y));
        new wxStaticBitmap(this, wxID_ANY, getIconBitmap(helpList[i].first, kIconSize, kIconSize),
                           wxPoint(kRowLeft, top), wxSize(kIconSize, kIconSize));
        const int textLeft = kRowLeft + kIconSize + kIconGap;
        auto* text = new wxStaticText(this, wxID_ANY, wxString(), wxPoint(textLeft, top),
                                      wxSize(kRowWidth - kIconSize - kIconGap, rows[i].second));
        text->SetLabelText(toWx(rows[i].first));
        text->Wrap(kRowWidth - kIconSize - kIconGap);
        y += 12.5 * helpRowLines(rows[i].first);
    }
    auto* ok = new wxButton(this, wxID_OK, toWx(_I("OK")));
    ok->SetDefault();
    const wxSize okSize = ok->GetBestSize();
    // The frame ends at rowsHeight + 30, so the button sits 6 pixels below it.
    ok->SetSize((420 - okSize.x) / 2, rowsHeight + 36, okSize.x, okSize.y);
    SetClientSize(420, rowsHeight + 80);
    CentreOnScreen();
}

}  // namespace vexa::gui
