/*
 * Breaks a table into pages and draws them through a wxGraphicsContext, either for the print
 * preview and printer or into a PDF file. layoutTablePrint runs first and fixes the wrapped text,
 * row heights and rows of each page; drawTablePrintPage then only places what the layout holds, so
 * both need the same table and page geometry. All positions are in points, and each output scales
 * them to its own device.
 */
#include "vexa/gui/reporting/tableprint.h"

#include <algorithm>
#include <memory>

#include <cairo-pdf.h>
#include <cairo.h>

#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// Used both for measuring and for drawing cells. If the two differed, lines wrapped to fit would
// no longer match their columns.
wxFont cellFont() { return wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS)); }
wxFont headerFont() { return wxFont(wxFontInfo(20).FaceName("Arial").Bold().Underlined()); }
wxFont footerFont() { return wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)); }

// `text` broken into lines no wider than `width`: at line feeds, and at
// blanks where a line would grow too wide; a word wider than the column
// stays whole on its own line.
std::vector<std::string> wrap(const std::string& text, double width, const TextMeasure& measure) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        // Each round takes one paragraph. A closing line feed counts: "a\n" gives the lines "a"
        // and "".
        const std::size_t end = text.find('\n', start);
        const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        std::size_t i = 0;
        // The bound includes size(), so a blank at the end yields one more, empty word and is kept
        // if it fits.
        while (i <= paragraph.size()) {
            std::size_t blank = paragraph.find(' ', i);
            if (blank == std::string::npos) blank = paragraph.size();
            const std::string word = paragraph.substr(i, blank - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            // Words are added greedily. With 10 units per character and a width of 50, "aa bb cc"
            // first grows to "aa bb" (50, which fits), then "aa bb cc" (80) is too wide, so "aa
            // bb" is stored and "cc" starts the next line. The test for an empty line lets an
            // overlong word through.
            if (!line.empty() && measure(candidate) > width) {
                out.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = blank + 1;
        }
        out.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// wrap leaves no line feed inside a line, so drawing can split the joined text at line feeds and
// get the same lines back.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace

std::string tablePrintHeader(const TablePrint& print) {
    return print.subtitle.empty() ? print.title : print.title + " - " + print.subtitle;
}

TableLayout layoutTablePrint(const TablePrint& print, const PageGeometry& page, const TextMeasure& measure) {
    TableLayout layout;
    double total = 0;
    for (double inches : print.columnWidths) {
        // Widths come in inches, and 72 points make an inch: 1.5 becomes 108.
        layout.columnWidths.push_back(inches * 72.0);
        total += inches * 72.0;
    }
    // Centres the table, but never starts left of the margin. A 400 point table on a 600 point
    // page starts at 100; one wider than the page starts at page.left and runs on to the right.
    layout.left = std::max(page.left, (page.width - total) / 2);
    const double usable = page.height - page.top - page.bottom;
    double used = 0;
    // There is a page from the start, so a table without rows still yields one with header and
    // footer.
    layout.pages.emplace_back();
    for (std::size_t r = 0; r < print.rows.size(); ++r) {
        std::vector<std::string> cells;
        std::size_t lines = 1;
        for (std::size_t c = 0; c < layout.columnWidths.size(); ++c) {
            // A row shorter than the column list is filled up with empty cells; surplus cells are
            // dropped.
            const std::string text = c < print.rows[r].size() ? print.rows[r][c] : std::string();
            const auto wrapped = wrap(text, layout.columnWidths[c] - 2 * page.padding, measure);
            lines = std::max(lines, wrapped.size());
            cells.push_back(join(wrapped));
        }
        layout.lines.push_back(std::move(cells));
        // The tallest cell sets the height of the row: 3 lines of 12 points with a padding of 2
        // make 3 * 12 + 2 * 2 = 40.
        const double height = static_cast<double>(lines) * page.lineHeight + 2 * page.padding;
        layout.rowHeights.push_back(height);
        // Rows are never split. With 700 usable points and 680 used, a row of 40 moves to the next
        // page. The test for used > 0 keeps a row taller than a page from leaving an empty page
        // before it.
        if (used > 0 && used + height > usable) {
            layout.pages.emplace_back();
            used = 0;
        }
        layout.pages.back().push_back(r);
        used += height;
    }
    return layout;
}

void drawTablePrintPage(wxGraphicsContext& gc, const TablePrint& print, const TableLayout& layout,
                        const PageGeometry& page, std::size_t index) {
    gc.SetFont(headerFont(), *wxBLACK);
    gc.DrawText(toWx(tablePrintHeader(print)), layout.left, page.headerTop);

    double total = 0;
    for (double w : layout.columnWidths) total += w;
    double y = page.top;
    const wxPen thin(*wxBLACK, 1), thick(*wxBLACK, 2);
    gc.SetFont(cellFont(), *wxBLACK);
    // Pages hold row numbers of the whole table, so the same number finds heights, lines, colours
    // and bold rows. at() throws for a page that does not exist.
    for (std::size_t r : layout.pages.at(index)) {
        const double h = layout.rowHeights[r];
        double x = layout.left;
        for (std::size_t c = 0; c < layout.columnWidths.size(); ++c) {
            const double w = layout.columnWidths[c];
            wxColour fill = *wxWHITE;
            // The search does not stop at a match, so the last colour given for a cell wins;
            // without one the cell is white.
            for (const CellColour& colour : print.colours)
                if (colour.row == r && colour.column == c) fill = wxColour(colour.red, colour.green, colour.blue);
            gc.SetBrush(wxBrush(fill));
            gc.SetPen(thin);
            gc.DrawRectangle(x, y, w, h);
            double lineY = y + page.padding;
            const std::string& cell = layout.lines[r][c];
            std::size_t start = 0;
            while (true) {
                const std::size_t end = cell.find('\n', start);
                gc.DrawText(toWx(cell.substr(start, end == std::string::npos ? std::string::npos : end - start)),
                            x + page.padding, lineY);
                lineY += page.lineHeight;
                if (end == std::string::npos) break;
                start = end + 1;
            }
            x += w;
        }
        // The thick outer edges are drawn after the row's cells so that their fill and thin
        // borders do not cover them.
        gc.SetPen(thick);
        gc.StrokeLine(layout.left, y, layout.left, y + h);
        gc.StrokeLine(layout.left + total, y, layout.left + total, y + h);
        // A bold row gets a thick line along its lower edge; its text keeps the normal weight.
        if (std::find(print.boldRows.begin(), print.boldRows.end(), r) != print.boldRows.end())
            gc.StrokeLine(layout.left, y + h, layout.left + total, y + h);
        y += h;
    }

    gc.SetFont(footerFont(), *wxBLACK);
    const wxString footer = toWx(_I("Page") + " " + std::to_string(index + 1) + " / " +
                                 std::to_string(layout.pages.size()));
    gc.DrawText(footer, layout.left, page.height - page.bottom / 2);
    const wxString date = toWx("Datum: " + print.date);
    double w = 0, h = 0;
    gc.GetTextExtent(date, &w, &h);
    // Subtracting the measured width aligns the date with the table's right edge.
    gc.DrawText(date, layout.left + total - w, page.height - page.bottom / 2);
}

namespace {

// The returned function refers to `gc` and must not outlive it. It sets the font at each call
// because measuring depends on the context's current font.
TextMeasure measureWith(wxGraphicsContext& gc) {
    return [&gc](const std::string& text) {
        gc.SetFont(cellFont(), *wxBLACK);
        double w = 0, h = 0;
        gc.GetTextExtent(toWx(text), &w, &h);
        return w;
    };
}

// The print preview's and printers' pages: each drawn into the device's
// page, scaled from points.
class TablePrintout : public wxPrintout {
public:
    explicit TablePrintout(const TablePrint& print) : wxPrintout(toWx(tablePrintHeader(print))), print_(print) {}

    const TablePrint& print() const { return print_; }

    // The toolkit calls this before it asks for pages, and the page count comes from this layout.
    // Without a context the layout stays empty and HasPage refuses every page.
    void OnPreparePrinting() override {
        std::unique_ptr<wxGraphicsContext> gc(context());
        if (gc) layout_ = layoutTablePrint(print_, page_, measureWith(*gc));
    }
    bool HasPage(int page) override { return page >= 1 && static_cast<std::size_t>(page) <= layout_.pages.size(); }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *from = 1;
        *maxPage = *to = static_cast<int>(layout_.pages.size());
    }
    bool OnPrintPage(int page) override {
        std::unique_ptr<wxGraphicsContext> gc(context());
        if (!gc) return false;
        // The toolkit counts pages from 1, the layout from 0.
        drawTablePrintPage(*gc, print_, layout_, page_, static_cast<std::size_t>(page - 1));
        return true;
    }

private:
    // The caller owns the returned context; it is null when there is no device or it cannot be
    // wrapped.
    wxGraphicsContext* context() {
        wxDC* dc = GetDC();
        if (!dc) return nullptr;
        wxGraphicsContext* gc = wxGraphicsContext::CreateFromUnknownDC(*dc);
        if (!gc) return nullptr;
        int w = 0, h = 0;
        dc->GetSize(&w, &h);
        // Makes one drawing unit a point on any device: a 600 point page on a 2400 pixel wide
        // device is scaled by 4.
        gc->Scale(w / page_.width, h / page_.height);
        return gc;
    }

    TablePrint print_;
    PageGeometry page_;
    TableLayout layout_;
};

}  // namespace

std::string saveTablePrintPdf(const TablePrint& print, const std::filesystem::path& file) {
    const PageGeometry page;
    // cairo returns an error surface rather than null when the file cannot be opened, and drawing
    // on it does nothing. One status check at the end is therefore enough.
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), page.width, page.height);
    cairo_t* cr = cairo_create(surface);
    std::string failure;
    {
        std::unique_ptr<wxGraphicsContext> measuring(
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        const TableLayout layout = layoutTablePrint(print, page, measureWith(*measuring));
        // The measuring context works on the same `cr` as the page contexts, so it is released
        // before the first of them is made.
        measuring.reset();
        for (std::size_t i = 0; i < layout.pages.size(); ++i) {
            std::unique_ptr<wxGraphicsContext> gc(
                wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
            drawTablePrintPage(*gc, print, layout, page, i);
            // The context must let go of `cr` before the page is closed.
            gc.reset();
            cairo_show_page(cr);
        }
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the file, so the status is read afterwards to catch late write
    // errors, and before the surface is destroyed.
    cairo_surface_finish(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        failure = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return failure;
}

bool printData(const TablePrint& print, wxWindow* parent) {
    if (print.rows.empty()) {
        errormessage(_I("There is no data to print"), _I("Print Error"), parent);
        return false;
    }
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    wxPrintDialogData dialogData(data);
    // The first printout draws the preview, the second serves printing from it. The preview owns
    // and deletes both.
    auto* preview = new wxPrintPreview(new TablePrintout(print), new TablePrintout(print), &dialogData);
    if (!preview->IsOk()) {
        // No frame has taken over the preview yet, so it is deleted here, along with its
        // printouts.
        delete preview;
        errormessage(_I("You have to install a default printer to use this function"), _I("Print Preview Error"), parent);
        return false;
    }
    // The frame takes over the preview and destroys itself when closed. Show returns at once, so
    // true means that the preview opened, not that anything was printed.
    auto* frame = new wxPreviewFrame(preview, parent, toWx(tablePrintHeader(print)), wxDefaultPosition, wxSize(800, 900));
    frame->Initialize();
    frame->Show();
    return true;
}

const TablePrint* shownTablePrint(wxWindow* window) {
    if (!dynamic_cast<wxPreviewFrame*>(window)) return nullptr;
    // The frame gives no public access to its preview, so it is reached through the control bar
    // among its children. The pointer returned belongs to the printout and is valid only while the
    // preview exists.
    for (wxWindow* child : window->GetChildren()) {
        auto* bar = dynamic_cast<wxPreviewControlBar*>(child);
        if (!bar || !bar->GetPrintPreview()) continue;
        if (auto* printout = dynamic_cast<TablePrintout*>(bar->GetPrintPreview()->GetPrintout())) return &printout->print();
    }
    return nullptr;
}

}  // namespace vexa::gui
