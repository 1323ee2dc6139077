// The table print of the card reports: rows of cell texts on A4 pages with
// given column widths, cell colours, thick lines under chosen rows and at
// the table's sides, a header (title and subtitle) and a footer with the
// date. The page layout is computed apart from any window or device, from a
// text-measuring function; the drawing goes through a wxGraphicsContext, so
// the same pages reach the toolkit's print preview and printers, and a PDF
// file drawn with cairo.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxGraphicsContext;
class wxWindow;

namespace vexa::gui {

struct CellColour {
    std::size_t row = 0;
    std::size_t column = 0;
    unsigned char red = 255, green = 255, blue = 255;
};

struct TablePrint {
    std::vector<std::vector<std::string>> rows;  // cell texts; line feeds break lines
    std::vector<CellColour> colours;
    std::string title;
    std::string subtitle;
    std::vector<double> columnWidths;  // inches
    std::vector<std::size_t> boldRows;  // a thick line under each of these rows
    std::string date;                   // shown in the footer after "Datum: "
};

// The header line: the title, and " - " and the subtitle when there is one.
std::string tablePrintHeader(const TablePrint& print);

// Sizes in points (1/72 inch) on A4.
struct PageGeometry {
    double width = 595.28;
    double height = 841.89;
    double top = 108.0;        // 1.5 inch: the table starts here
    double headerTop = 50.4;   // 0.7 inch: the header's line
    double bottom = 72.0;      // the table ends this far above the page's end
    double left = 36.0;        // at least this far from the left edge
    double padding = 3.0;      // inside each cell
    double lineHeight = 12.0;  // one line of cell text
};

// The width of a text in points, in the cell font.
using TextMeasure = std::function<double(const std::string&)>;

struct TableLayout {
    std::vector<double> columnWidths;           // points
    std::vector<std::vector<std::string>> lines;  // per row, per column: the wrapped lines, joined by "\n"
    std::vector<double> rowHeights;
    std::vector<std::vector<std::size_t>> pages;  // the rows of each page, in order
    double left = 0;                              // the table's left edge
};

// The cell texts wrapped into their columns, the row heights and the rows
// of each page; a row taller than a page gets a page of its own.
TableLayout layoutTablePrint(const TablePrint& print, const PageGeometry& page, const TextMeasure& measure);

// Draws page `index` (from 0) of the layout: header, cells, lines, footer.
void drawTablePrintPage(wxGraphicsContext& gc, const TablePrint& print, const TableLayout& layout,
                        const PageGeometry& page, std::size_t index);

// Writes every page to a PDF file. Answers an empty text, or what failed.
std::string saveTablePrintPdf(const TablePrint& print, const std::filesystem::path& file);

// Shows the table print in the toolkit's print preview, from which the user
// prints. No rows: "There is no data to print". Answers whether the
// preview was shown.
bool printData(const TablePrint& print, wxWindow* parent = nullptr);

// The table print that a print preview window of printData shows; none for
// any other window.
const TablePrint* shownTablePrint(wxWindow* window);

}  // namespace vexa::gui
