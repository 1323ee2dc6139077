// The embedded browser dialog.
#include <gtest/gtest.h>

#include <wx/webview.h>

#include "support/guitest.h"
#include "support/testenv.h"
#include "vexa/gui/dialogs/browserdialog.h"

using namespace tessivo::test;

// Checks that the browser dialog puts its HTML in a temporary file and loads that file, and that
// each such file gets a name of its own. The tests delete the files themselves.
class Browser : public GuiTest {};

TEST_F(Browser, OrderOverviewWritesItsHtmlToATemporaryFileAndLoadsIt) {
    const std::string html = "<html><body><h1>Order 17</h1></body></html>";
    vexa::gui::BrowserDialog dialog(nullptr, html);
    const std::filesystem::path file = dialog.htmlFile();
    EXPECT_EQ(file.extension(), ".html");
    EXPECT_EQ(readFile(file), html);
    EXPECT_EQ(vexa::gui::fromWx(dialog.GetTitle()), "Order overview");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog.HasFlag(wxMAXIMIZE_BOX));
    // The panel may have no web view; the checks on the file and the window then stand alone.
    if (wxWebView* web = dialog.panel()->browser()) {
        // Loading goes on in the event loop, hence the pumping. Only the file name is compared,
        // because the URL writes the path in another form.
        EXPECT_TRUE(pumpUntil([&] { return web->GetCurrentURL().Contains(file.filename().string()); }, 10000))
            << web->GetCurrentURL().utf8_string();
    }
    std::filesystem::remove(file);
}

TEST(TemporaryHtml, EachCallMakesANewFile) {
    const auto a = vexa::gui::writeTemporaryHtml("a");
    const auto b = vexa::gui::writeTemporaryHtml("b");
    EXPECT_NE(a, b);
    EXPECT_EQ(readFile(b), "b");
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}
