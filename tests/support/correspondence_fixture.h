// Correspondence on a real database with real files: a document and a
// template directory of the test's own, the settings pointing at them, the
// letter template of tests/fixtures/correspondentie in the template
// directory, a country, the company data and persons to write to. Letters
// are not shown: the document opener records what would have been opened.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "support/stdapp_fixture.h"
#include "vexa/exchange/desktopopen.h"

namespace tessivo::test {

// Builds on StdappTest: SetUp empties the document and company tables, makes a scratch directory
// tree, points the settings at it and adds the rows a letter draws on. A test then calls person()
// and letterTemplate() for record ids, runs the correspondence code and reads opened_ for the
// files handed to the opener. The helpers depend on SetUp: useSettings() reads the two directory
// paths and person() links to nederland_. TearDown takes the opener and the directories away
// before the base class cleans up.
class CorrespondenceTest : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would go on without a usable workstation.
        if (HasFatalFailure()) return;
        here_->empty({"Document", "Bedrijfsgegevens"});
        root_ = vexa::exchange::uniqueTemporaryFile("correspondentie", "");
        // While a plain file holds this name, no directories can be created below it.
        std::filesystem::remove(root_);  // the name is reserved with an empty file
        documents_ = root_ / "documenten";
        templates_ = root_ / "sjablonen";
        std::filesystem::create_directories(documents_);
        std::filesystem::create_directories(templates_);
        // Must follow the assignment of documents_ and templates_, whose values are written into
        // the settings.
        useSettings("");
        std::filesystem::copy_file(std::filesystem::path(TESSIVO_FIXTURES_DIR) / "correspondentie" / "brief.ott",
                                   templates_ / "brief.ott");
        nederland_ = add("Land", {{"landnaam", "Nederland"},
                                  {"landnaam_officieel", "Koninkrijk der Nederlanden"},
                                  {"adresaanhef_mannelijk", "De heer"},
                                  {"adresaanhef_vrouwelijk", "Mevrouw"},
                                  {"adresaanhef_onbekend", "T.a.v."},
                                  {"aanhef_formeel_onbekend", "Geachte heer/mevrouw"},
                                  {"afsluiting", "Met vriendelijke groet,"},
                                  {"afsluiting_informeel", "Groeten,"},
                                  {"positie_persoon", "Onder instantienaam"}});
        add("Bedrijfsgegevens", {{"naam", "Vexa Testbedrijf"}, {"land", "nederland"}});
        opened_.clear();
        // The callback writes to opened_ through this fixture; returning true reports each file as
        // opened.
        opener_ = std::make_unique<stdapp::correspondentie::ScopedDocumentOpener>(
            [this](const std::filesystem::path& file) {
                opened_.push_back(file);
                return true;
            });
    }
    void TearDown() override {
        opener_.reset();
        std::error_code ignored;
        // The error_code overload keeps a file that can't be removed from throwing and skipping
        // the base TearDown.
        std::filesystem::remove_all(root_, ignored);
        StdappTest::TearDown();
    }

    // The settings with the test's directories and `extra` entries.
    void useSettings(const std::string& extra) {
        // The XML reader turns &quot; into a plain quote, so documentname reads
        // /persoon_achternaam/" - "/betreft/" "/kenmerk. `extra` is pasted in as it is and must be
        // well-formed elements.
        writeSettings("<data name=\"documentpath\" value=\"" + documents_.string() + "\"/>" +
                      "<data name=\"sjabloonpath\" value=\"" + templates_.string() + "\"/>" +
                      "<data name=\"documentname\" value=\"/persoon_achternaam/&quot; - &quot;/betreft/&quot; "
                      "&quot;/kenmerk\"/>" +
                      extra);
    }

    // The name fields are derived: "Jan", "Smit" gives "Jan Smit", "J. Smit", "Geachte heer Smit,"
    // and "Beste Jan,". A gender other than "Man" gets "Geachte mevrouw". The initial is the first
    // byte, so voornaam should start with an ASCII letter.
    std::int64_t person(const std::string& voornaam, const std::string& achternaam, const std::string& gender = "Man") {
        const std::string formal = voornaam.substr(0, 1) + ". " + achternaam;
        return add("Persoon", {{"voornaam", voornaam},
                               {"achternaam", achternaam},
                               {"geslacht", gender},
                               {"naam_volledig_informeel", voornaam + " " + achternaam},
                               {"naam_volledig_formeel", formal},
                               {"adresblok", "Dorpsstraat 1\n1234 AB  EDE"},
                               {"brief_aanhef", std::string(gender == "Man" ? "Geachte heer " : "Geachte mevrouw ") +
                                                    achternaam + ","},
                               {"brief_aanhef_inf", "Beste " + voornaam + ","},
                               {"email", vexa::Value()},
                               {"id_land", nederland_}});
    }
    // Adds only the record. The file brief.ott was copied to the top of templates_, so a test that
    // passes `subdir` has to put a file there itself.
    std::int64_t letterTemplate(const std::string& betreft = "Offerte", const std::string& subdir = {}) {
        vexa::persistence::ValuesMap values{{"naam", "Offertebrief"}, {"betreft", betreft}, {"filename", "brief.ott"}};
        if (!subdir.empty()) values["subdir"] = subdir;
        return add("Sjabloon", values);
    }

    std::filesystem::path root_, documents_, templates_;
    std::int64_t nederland_ = 0;
    std::vector<std::filesystem::path> opened_;
    // Declared after opened_, so it is destroyed first, even when TearDown did not reset it.
    std::unique_ptr<stdapp::correspondentie::ScopedDocumentOpener> opener_;
};

}  // namespace tessivo::test
