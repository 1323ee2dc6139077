// The application's cards printing address labels for real: the label
// settings name the shipped gLabels template and the test PDF printer, the
// company data the home country, and the labels printed are read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/printedlabels.h"
#include "support/stdapp_fixture.h"

namespace tessivo::test {

class LabelCardTest : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(labels_.ready()) << PrintedLabels::setUpHint();
    }

    // Empties the settings and company data, then points the label settings
    // at the shipped template and the test printer, with `companyCountry` as
    // the company's country.
    void useLabelPrinter(const std::string& companyCountry) {
        for (const char* t : {"Settings", "Bedrijfsgegevens"})
            for (std::int64_t id : table(t).getIdList()) table(t).removeObjectById(id);
        add("Settings", {{"dymo_filenaam", std::string(TESSIVO_SOURCE_DIR "/data/labels/address-89x36.glabels")},
                         {"dymo_printernaam", labels_.printer()}});
        add("Bedrijfsgegevens", {{"land", companyCountry}});
    }

    PrintedLabels labels_;
};

}  // namespace tessivo::test
