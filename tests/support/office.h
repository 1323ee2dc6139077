// Reading results back with a real office suite: LibreOffice headless
// converts a workbook to CSV (every sheet) or a document to plain text.
// Each call uses a private profile so that parallel runs do not collide.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tessivo::test {

inline bool officeAvailable() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// Skips the test, saying why, when there is no office suite.
#define SKIP_WITHOUT_OFFICE()                                                                          \
    if (!::tessivo::test::officeAvailable())                                                          \
    GTEST_SKIP() << "soffice is not installed (Debian libreoffice-calc-nogui, libreoffice-writer-nogui)"

// Converts `file` with `filter` into `outDir`; answers whether soffice succeeded.
inline bool officeConvert(const std::filesystem::path& file, const std::string& filter,
                          const std::filesystem::path& outDir) {
    const std::filesystem::path profile = outDir / "office-profile";
    const std::string command = "timeout 180 soffice -env:UserInstallation=file://" + profile.string() +
                                " --headless --norestore --convert-to '" + filter + "' --outdir '" + outDir.string() +
                                "' '" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // byte order mark
    return text;
}

// The lines of a text (CR LF or LF).
inline std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Every sheet of a workbook as CSV (UTF-8, comma, double quotes), by sheet name.
inline std::map<std::string, std::vector<std::string>> workbookAsCsv(const std::filesystem::path& workbook,
                                                                      const std::filesystem::path& outDir) {
    std::map<std::string, std::vector<std::string>> sheets;
    if (!officeConvert(workbook, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                       outDir))
        return sheets;
    const std::string stem = workbook.stem().string() + "-";
    for (const auto& e : std::filesystem::directory_iterator(outDir)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".csv" && name.rfind(stem, 0) == 0)
            sheets[name.substr(stem.size(), name.size() - stem.size() - 4)] = textLines(readText(e.path()));
    }
    return sheets;
}

// A document's text as the word processor reads it, one line per paragraph.
inline std::vector<std::string> documentAsText(const std::filesystem::path& document,
                                               const std::filesystem::path& outDir) {
    if (!officeConvert(document, "txt:Text (encoded):UTF8", outDir)) return {};
    return textLines(readText(outDir / (document.stem().string() + ".txt")));
}

}  // namespace tessivo::test
