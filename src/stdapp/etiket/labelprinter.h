// Printing one address label: the label's layout is a gLabels template whose
// text objects hold merge fields ("${ADRES}"); the field named by the
// setting dymo_field1 receives the label text (a template with a single
// field needs no name). The filled copy of the template is rendered to PDF
// by glabels-3-batch and sent to a CUPS printer through libcups.
//
// glabels-3-batch is started directly with its arguments as a vector, never
// through a shell, and the template copy is written without any merge
// source, so one call prints exactly one label whatever the text holds.
// Messages go through the dialog seam.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace stdapp::etiket {

// The label settings (dymo_filenaam, dymo_printernaam, dymo_field1).
struct LabelSettings {
    std::string filenaam;     // path of the label template
    std::string printernaam;  // CUPS queue; the default printer when empty
    std::string field1;       // the merge field that receives the text
};

// The label settings from the program's settings (the main window's
// getSettings); missing names stay empty.
LabelSettings labelSettingsFrom(const std::map<std::string, std::string>& settings);

enum class PrintResult {
    Printed,         // the job was accepted by the printer queue
    NoConnection,    // no gLabels or no CUPS server
    UnknownPrinter,  // no such printer (or no default printer)
    NoFile,          // no template set: only logged
    FileError,       // the template could not be read or rendered
    FieldMissing,    // the template lacks the named field
};

// The merge fields used by the text objects of the gLabels template in
// `xml`, in order of first use, each once.
std::vector<std::string> templateFields(const std::string& xml);

// The template with `field` replaced by `text` (its lines as the object's
// lines), every other merge field emptied and any merge source removed.
// Throws std::runtime_error when `xml` is not a template.
std::string fillTemplate(const std::string& xml, const std::string& field, const std::string& text);

// Prints one label with `text`, telling the user of any failure.
PrintResult printDymo(const std::string& text, const LabelSettings& settings);

}  // namespace stdapp::etiket
