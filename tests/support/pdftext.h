// Printed results read back as text: a PDF file through pdftotext, and a
// table print written as a PDF file first.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "vexa/gui/reporting/tableprint.h"

namespace tessivo::test {

// The text of `pdf` laid out as on the page (pdftotext -layout); "" when it
// cannot be read.
inline std::string pdfText(const std::filesystem::path& pdf) {
    std::string out;
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

// The text of `print` written as the PDF file `name`.pdf in the temporary
// folder, which is removed again; a failing write fails the test.
inline std::string tablePrintText(const vexa::gui::TablePrint& print, const std::string& name) {
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / (name + ".pdf");
    EXPECT_EQ(vexa::gui::saveTablePrintPdf(print, pdf), "");
    const std::string text = pdfText(pdf);
    std::filesystem::remove(pdf);
    return text;
}

}  // namespace tessivo::test
