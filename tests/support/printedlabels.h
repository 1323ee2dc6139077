// The PDF printer of the label tests: the CUPS queue and output folder that
// scripts/cups-server.sh sets up (TESSIVO_TEST_LABEL_PRINTER,
// TESSIVO_TEST_LABEL_DIR), and the labels printed to it, read back with
// pdftotext. Other programs may print to the same queue at the same time,
// so a label is recognised by its text and only that file is removed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "support/pdftext.h"

namespace tessivo::test {

class PrintedLabels {
public:
    PrintedLabels() {
        const char* printer = std::getenv("TESSIVO_TEST_LABEL_PRINTER");
        const char* dir = std::getenv("TESSIVO_TEST_LABEL_DIR");
        printer_ = printer ? printer : "";
        dir_ = dir ? dir : "";
        for (const auto& pdf : pdfs()) seen_.insert(pdf);
    }

    // Whether the environment names the printer; tests assert it with the
    // hint of set-up().
    bool ready() const { return !printer_.empty() && !dir_.empty(); }
    static const char* setUpHint() { return "the label printer is not set up: eval \"$(scripts/cups-server.sh start)\""; }
    const std::string& printer() const { return printer_; }

    // The text (runs of spaces made one) of the first label printed since
    // construction that contains `expected`, waiting for it up to a minute;
    // that PDF is removed. Fails the test and answers "" when none came.
    std::string waitFor(const std::string& expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& pdf : pdfs()) {
                if (seen_.count(pdf)) continue;
                // The printer writes the file and then hands it over: read it once it is whole.
                const std::string text = collapseSpaces(pdfText(pdf));
                if (text.empty()) continue;
                if (text.find(expected) == std::string::npos) continue;
                seen_.insert(pdf);
                std::filesystem::remove(pdf);
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ADD_FAILURE() << "no label with\n" << expected << "\nappeared in " << dir_;
        return {};
    }

private:
    std::set<std::filesystem::path> pdfs() const {
        std::set<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir_, ec))
            if (e.path().extension() == ".pdf") found.insert(e.path());
        return found;
    }
    static std::string collapseSpaces(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == ' ' && !out.empty() && out.back() == ' ') continue;
            out += c;
        }
        return out;
    }

    std::string printer_;
    std::filesystem::path dir_;
    std::set<std::filesystem::path> seen_;
};

}  // namespace tessivo::test
