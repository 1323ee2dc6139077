// The company data that the application gives every merge data file.
#include <gtest/gtest.h>

#include "stdapp/bedrijfsgegevens/registration.h"
#include "support/stdapp_fixture.h"
#include "vexa/app/appregistry.h"

namespace tessivo::test {
namespace {

// Reads the company values that registerArea hands to an AppRegistry, first with an emptied
// Bedrijfsgegevens table and then with one record in it.
class CompanyMergeData : public StdappTest {
protected:
    void SetUp() override {
        StdappTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // here_ could be used before it is ready.
        if (HasFatalFailure()) return;
        here_->empty({"Bedrijfsgegevens"});
    }
};

TEST_F(CompanyMergeData, EveryCompanyColumnIsAFieldEmptyUntilTheRecordExists) {
    vexa::app::AppRegistry registry;
    stdapp::bedrijfsgegevens::registerArea(registry);
    ASSERT_TRUE(registry.companyDataProvider());

    auto fields = registry.companyDataProvider()(database());
    EXPECT_EQ(fields.size(), table("Bedrijfsgegevens").getColumnNames().size());
    // Counted first, because operator[] on the next line would itself insert an empty string for
    // an absent key and the comparison would pass.
    ASSERT_TRUE(fields.count("Bedrijfs gegevens_land"));
    EXPECT_EQ(fields["Bedrijfs gegevens_land"], "");

    add("Bedrijfsgegevens", {{"naam", std::string("Samenvoegers BV")}, {"land", std::string("Nederland")}});
    fields = registry.companyDataProvider()(database());
    EXPECT_EQ(fields["Bedrijfs gegevens_naam"], "Samenvoegers BV");
    EXPECT_EQ(fields["Bedrijfs gegevens_land"], "Nederland");
    EXPECT_EQ(fields["Bedrijfs gegevens_fax"], "");
}

}  // namespace
}  // namespace tessivo::test
