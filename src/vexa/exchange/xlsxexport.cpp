/*
 * Writes records into an .xlsx workbook, either a new one built with libxlsxwriter or a copy of a
 * template whose data sheet is refilled by editing the XML parts of its zip package. exportXls
 * collects the record ids, wraps them in a row source and passes it to one of the two writers,
 * which pull one row at a time until it answers false. A row source can be read once only, and the
 * heading row is written before the first pull. Template edits are made on parsed copies of the
 * parts, which must be written back to the package before commit.
 */
#include "vexa/exchange/xlsxexport.h"

#include <xlsxwriter.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/exchange/textexport.h"
#include "vexa/exchange/zippackage.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/dbobject.h"

namespace vexa::exchange {

namespace {

// These names are compared with and written into the package as literal text, so they must match
// the format's spelling to the character.
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWorksheetRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kCalcChainRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
constexpr const char* kWorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kTemplateMainType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr const char* kSheetMainType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

// Text as XML character data; characters XML cannot hold are left out.
void appendXmlText(std::string& out, const std::string& text) {
    for (const char c : text) {
        // The control character test needs the unsigned value: where char is signed, the bytes of
        // a multi-byte UTF-8 character are negative and would be dropped as below 0x20.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
            out += c;
        }
    }
}

// The <row> elements of the data sheet, as inline strings.
std::string sheetRows(const std::vector<std::string>& header, const RowSource& rows, std::size_t& rowCount,
                      std::size_t& columnCount) {
    std::string out;
    std::vector<std::string> row = header;
    std::size_t r = 0;
    columnCount = header.size();
    auto writeRow = [&](const std::vector<std::string>& values) {
        ++r;
        out += "<row r=\"" + std::to_string(r) + "\">";
        for (std::size_t c = 0; c < values.size(); ++c) {
            // An empty value gets no cell, but the column still counts: {"a", "", "c"} in row 2
            // gives cells A2 and C2.
            if (values[c].empty()) continue;
            out += "<c r=\"" + columnLetters(c) + std::to_string(r) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
            appendXmlText(out, values[c]);
            out += "</t></is></c>";
        }
        out += "</row>";
        // Rows may be longer than the heading; the widest one sets the sheet's dimension.
        columnCount = std::max(columnCount, values.size());
    };
    writeRow(header);
    while (rows(row)) writeRow(row);
    // The count includes the heading row, so it is also the number of the last row.
    rowCount = r;
    return out;
}

pugi::xml_document parseXml(const std::string& text, const std::string& part) {
    pugi::xml_document doc;
    // load_buffer copies the text, so a temporary string may be passed. parse_declaration keeps
    // the XML declaration as a node, and toXml writes the part's own one back.
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration))
        throw IOError(_I("This is no workbook") + ": " + part);
    return doc;
}

std::string toXml(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// The part name of a relationship target given relative to "xl/".
std::string partOfTarget(const std::string& target) {
    // A leading slash means a path from the package root: "/xl/worksheets/sheet1.xml" only loses
    // the slash. Otherwise "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
    // "../custom/a.xml" takes "xl" off the base and gives "custom/a.xml".
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::string t = target;
    std::string base = "xl";
    while (t.rfind("../", 0) == 0) {
        t = t.substr(3);
        base = base.substr(0, base.rfind('/') == std::string::npos ? 0 : base.rfind('/'));
    }
    return base.empty() ? t : base + "/" + t;
}

// Stands in the cleared sheet for its rows until they are written in.
constexpr const char* kRowsMarker = "TVO-ROWS-8d1f6c2e";

// The sheet used when the template has no data sheet. It carries the two elements the filling
// works on: sheetData, without which it throws, and dimension, whose ref it overwrites.
const char* kEmptySheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetData/></worksheet>";

}  // namespace

// Letters for a column counted from 0: 0 is A, 25 is Z, 26 is AA. There is no zero digit in this
// numbering, hence the 1 taken off before each division: 26 becomes 27, giving remainder 0 (A) and
// quotient 1, which gives A again and quotient 0.
std::string columnLetters(std::size_t column) {
    std::string s;
    ++column;
    while (column > 0) {
        const std::size_t rem = (column - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + rem));
        column = (column - 1) / 26;
    }
    return s;
}

void writeNewWorkbook(const std::filesystem::path& out, const std::vector<std::string>& header, const RowSource& rows) {
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory and puts finished ones in a
    // temporary file, so rows must be written in ascending order.
    options.constant_memory = LXW_TRUE;
    const std::string tmp = std::filesystem::temp_directory_path().string();
    options.tmpdir = const_cast<char*>(tmp.c_str());
    lxw_workbook* wb = workbook_new_opt(out.c_str(), &options);
    if (!wb) throw IOError(_I("Unable to write to file") + ": " + out.string());
    lxw_worksheet* ws = workbook_add_worksheet(wb, kDataSheetName);
    // The first error sticks: it ends the row being written and stops further rows from being
    // pulled.
    lxw_error failed = LXW_NO_ERROR;
    auto writeRow = [&](lxw_row_t r, const std::vector<std::string>& values) {
        for (std::size_t c = 0; c < values.size() && failed == LXW_NO_ERROR; ++c) {
            if (values[c].empty()) continue;
            lxw_error e = worksheet_write_string(ws, r, static_cast<lxw_col_t>(c), values[c].c_str(), nullptr);
            if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
                // A cell holds at most 32767 characters: keep what fits.
                e = worksheet_write_string(ws, r, static_cast<lxw_col_t>(c), values[c].substr(0, 32767).c_str(), nullptr);
            }
            if (e != LXW_NO_ERROR && e != LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) failed = e;
        }
    };
    writeRow(0, header);
    std::vector<std::string> row;
    lxw_row_t r = 1;
    while (failed == LXW_NO_ERROR && rows(row)) writeRow(r++, row);
    // The workbook is closed after a failed write too, because workbook_close also frees it. The
    // earlier error is then the one reported.
    const lxw_error closed = workbook_close(wb);
    if (failed != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        throw IOError(_I("Unable to write to file") + ": " + out.string() + " (" +
                      lxw_strerror(failed != LXW_NO_ERROR ? failed : closed) + ")");
}

void fillTemplateWorkbook(const std::filesystem::path& templateFile, const std::filesystem::path& out,
                          const std::vector<std::string>& header, const RowSource& rows) {
    // The template itself is never changed: it is copied over `out` first, and the copy is edited.
    std::error_code ec;
    std::filesystem::copy_file(templateFile, out, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) throw IOError(_I("Unable to write to file") + ": " + out.string());
    try {
        ZipPackage pkg(out);
        if (!pkg.has("xl/workbook.xml") || !pkg.has("[Content_Types].xml") || !pkg.has("xl/_rels/workbook.xml.rels"))
            throw IOError(_I("This is no workbook") + ": " + templateFile.string());
        pugi::xml_document workbook = parseXml(pkg.read("xl/workbook.xml"), "workbook");
        pugi::xml_document rels = parseXml(pkg.read("xl/_rels/workbook.xml.rels"), "relationships");
        pugi::xml_document types = parseXml(pkg.read("[Content_Types].xml"), "content types");

        pugi::xml_node wbRoot = workbook.document_element();
        pugi::xml_node sheets = wbRoot.child("sheets");
        pugi::xml_node relsRoot = rels.document_element();
        pugi::xml_node typesRoot = types.document_element();
        if (!sheets || !relsRoot || !typesRoot) throw IOError(_I("This is no workbook") + ": " + templateFile.string());

        // The relationship attribute's prefix as the workbook declares it.
        std::string rPrefix = "r";
        // pugixml does not resolve namespaces, so the attribute has to be looked up by its literal
        // name. A workbook declaring xmlns:rel for this namespace gives the prefix "rel" and the
        // attribute "rel:id"; without a match "r" stays.
        for (pugi::xml_attribute a : wbRoot.attributes()) {
            const std::string n = a.name();
            if (n.rfind("xmlns:", 0) == 0 && std::string(a.value()) == kRelNs) rPrefix = n.substr(6);
        }
        const std::string rId = rPrefix + ":id";

        std::string sheetPart;
        for (pugi::xml_node s : sheets.children("sheet")) {
            // Only the template's name is put in upper case, so kDataSheetName must be in upper
            // case itself to match.
            if (asciiUpper(s.attribute("name").value()) != kDataSheetName) continue;
            const std::string id = s.attribute(rId.c_str()).value();
            for (pugi::xml_node rel : relsRoot.children("Relationship")) {
                if (id == rel.attribute("Id").value()) sheetPart = partOfTarget(rel.attribute("Target").value());
            }
            // A data sheet that is listed but has no part is an error; going on would add a second
            // sheet with the same name.
            if (sheetPart.empty() || !pkg.has(sheetPart)) throw IOError(_I("This is no workbook") + ": " + id);
            break;
        }

        const bool added = sheetPart.empty();
        if (added) {
            // Add the data sheet: a part, its relationship, its content type.
            std::set<std::string> names;
            for (const auto& n : pkg.names()) names.insert(n);
            // Takes the lowest free number: with sheet1.xml and sheet3.xml present the new part is
            // sheet2.xml. Numbers come from the part names, since a sheet's position in the
            // workbook need not agree with them.
            int n = 1;
            while (names.contains("xl/worksheets/sheet" + std::to_string(n) + ".xml")) ++n;
            sheetPart = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
            std::set<std::string> ids;
            for (pugi::xml_node rel : relsRoot.children("Relationship")) ids.insert(rel.attribute("Id").value());
            int k = 1;
            while (ids.contains("rIdTvo" + std::to_string(k))) ++k;
            const std::string newId = "rIdTvo" + std::to_string(k);
            pugi::xml_node rel = relsRoot.append_child("Relationship");
            rel.append_attribute("Id") = newId.c_str();
            rel.append_attribute("Type") = kWorksheetRel;
            rel.append_attribute("Target") = ("worksheets/sheet" + std::to_string(n) + ".xml").c_str();
            // A sheetId must be unique within the workbook, so the new one goes above the highest:
            // ids 1 and 4 give 5.
            long long maxId = 0;
            for (pugi::xml_node s : sheets.children("sheet")) maxId = std::max(maxId, s.attribute("sheetId").as_llong());
            pugi::xml_node sheet = sheets.append_child("sheet");
            sheet.append_attribute("name") = kDataSheetName;
            sheet.append_attribute("sheetId") = maxId + 1;
            sheet.append_attribute(rId.c_str()) = newId.c_str();
            pugi::xml_node over = typesRoot.append_child("Override");
            // Content types name a part with a leading slash, while the package's own names have
            // none.
            over.append_attribute("PartName") = ("/" + sheetPart).c_str();
            over.append_attribute("ContentType") = kWorksheetType;
            pkg.write("xl/_rels/workbook.xml.rels", toXml(rels));
        }

        // Clear the sheet: no cells, no merged ranges; the rows go in later.
        pugi::xml_document sheet = parseXml(added ? std::string(kEmptySheet) : pkg.read(sheetPart), sheetPart);
        pugi::xml_node ws = sheet.document_element();
        pugi::xml_node data = ws.child("sheetData");
        if (!data) throw IOError(_I("This is no workbook") + ": " + sheetPart);
        // Must be asked before the cells are removed. local-name() finds formula elements whatever
        // prefix the sheet uses.
        const bool hadFormulas = !data.select_nodes(".//*[local-name()='f']").empty();
        while (data.first_child()) data.remove_child(data.first_child());
        // The rows are ready-made XML. Set as node text they would be escaped, so a marker holds
        // their place until the sheet is text again.
        data.append_child(pugi::node_pcdata).set_value(kRowsMarker);
        ws.remove_child("mergeCells");
        std::size_t rowCount = 0, columnCount = 0;
        const std::string rowsXml = sheetRows(header, rows, rowCount, columnCount);
        // Three columns and two records with their heading give "A1:C3". The maximum keeps an
        // export without columns from wrapping below zero; its range ends in column A.
        const std::string ref = "A1:" + columnLetters(std::max<std::size_t>(columnCount, 1) - 1) + std::to_string(rowCount);
        if (pugi::xml_node dim = ws.child("dimension")) dim.attribute("ref").set_value(ref.c_str());
        std::string sheetXml = toXml(sheet);
        const std::size_t marker = sheetXml.find(kRowsMarker);
        if (marker == std::string::npos) throw IOError(_I("This is no workbook") + ": " + sheetPart);
        sheetXml.replace(marker, std::strlen(kRowsMarker), rowsXml);
        pkg.write(sheetPart, std::move(sheetXml));

        // Formulas that lived in the cleared cells leave the calculation chain
        // stale: drop it, the spreadsheet program builds it again.
        if (hadFormulas && pkg.has("xl/calcChain.xml")) {
            pkg.remove("xl/calcChain.xml");
            for (pugi::xml_node rel = relsRoot.first_child(); rel;) {
                // Fetched before the removal, which destroys the node and its link to the next
                // one.
                pugi::xml_node next = rel.next_sibling();
                if (std::string(rel.attribute("Type").value()) == kCalcChainRel) relsRoot.remove_child(rel);
                rel = next;
            }
            for (pugi::xml_node o = typesRoot.first_child(); o;) {
                pugi::xml_node next = o.next_sibling();
                if (std::string(o.attribute("PartName").value()) == "/xl/calcChain.xml") typesRoot.remove_child(o);
                o = next;
            }
            // Writes the whole relationship list again, so a data sheet added above keeps its
            // entry.
            pkg.write("xl/_rels/workbook.xml.rels", toXml(rels));
        }

        // A template becomes a workbook.
        for (pugi::xml_node o : typesRoot.children("Override")) {
            if (std::string(o.attribute("ContentType").value()) == kTemplateMainType)
                o.attribute("ContentType").set_value(kSheetMainType);
        }
        // Written in every case, after the last change to it: an added sheet, a dropped
        // calculation chain and the template type all end up here.
        pkg.write("[Content_Types].xml", toXml(types));

        // Recalculate on opening: formulas on other sheets read the new data.
        pugi::xml_node calc = wbRoot.child("calcPr");
        if (!calc) {
            // The workbook format fixes the order of these elements, and calcPr follows whichever
            // of them come last. With externalReferences and definedNames both present it goes
            // after definedNames; with none of the three, directly after sheets.
            pugi::xml_node after = sheets;
            for (const char* n : {"functionGroups", "externalReferences", "definedNames"}) {
                if (pugi::xml_node x = wbRoot.child(n)) after = x;
            }
            calc = wbRoot.insert_child_after("calcPr", after);
        }
        if (!calc.attribute("fullCalcOnLoad")) calc.append_attribute("fullCalcOnLoad");
        calc.attribute("fullCalcOnLoad").set_value("1");
        // Also carries the entry of an added sheet, which so far exists only in the parsed
        // workbook.
        pkg.write("xl/workbook.xml", toXml(workbook));
        pkg.commit();
    } catch (...) {
        // The package object is already destroyed when this runs, and the half-made copy is
        // removed. The error code form keeps a failed removal from replacing the exception being
        // passed on.
        std::filesystem::remove(out, ec);
        throw;
    }
}

// Answers the path of the new workbook, or nothing when there are no ids. The file stays on disk
// for the caller. The field paths themselves serve as column headings.
std::optional<std::filesystem::path> exportXls(const std::string& templateName, const model::Collection& collection,
                                               const std::vector<std::string>& paths, const std::string& kind,
                                               const DocumentOpener& open) {
    const ExportKind k = exportKindFromText(kind);
    // The ids first: with none there is nothing to do.
    std::vector<std::int64_t> ids;
    if (k == ExportKind::Collection) ids = collection.getIdList();
    else if (k == ExportKind::Selection) ids = collection.getSelection();
    else if (auto id = collection.getCurrentId()) ids = {*id};
    // Comes before the template check, so an empty export with a missing template answers nothing
    // instead of raising an error.
    if (ids.empty()) return std::nullopt;
    if (!templateName.empty() && !std::filesystem::is_regular_file(templateName))
        throw IOError(_I("Error: file does not exist"));

    // The row source holds `next` and `ids` by reference, so it is valid only inside this function
    // and continues where the last pull stopped.
    std::size_t next = 0;
    RowSource rows = [&](std::vector<std::string>& row) {
        while (next < ids.size()) {
            const std::int64_t id = ids[next++];
            std::shared_ptr<persistence::DBObject> record;
            try {
                record = collection.getObjectById(id);
            } catch (const VexaError& e) {
                debug("EXPORT: record cannot be read", id, e.what());
                // A skipped record leaves no blank row. When none of the records can be read, the
                // workbook holds just its headings.
                continue;
            }
            // The writer passes the same vector each time, so the previous record's values must go
            // first. One value per path, empty or not, keeps the columns under their headings.
            row.clear();
            for (const auto& p : paths) row.push_back(record->getValueByPath(p));
            return true;
        }
        return false;
    };
    const std::filesystem::path out = uniqueTemporaryFile("export", ".xlsx");
    if (templateName.empty()) writeNewWorkbook(out, paths, rows);
    else fillTemplateWorkbook(templateName, out, paths, rows);
    // Failing to show the workbook is only logged, since the file is complete by then. An empty
    // opener means it is not shown.
    if (open && !open(out)) debug("EXPORT: the workbook could not be opened", out.string());
    return out;
}

}  // namespace vexa::exchange
