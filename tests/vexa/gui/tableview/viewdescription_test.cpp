// The table's view description: its four parts and what makes it faulty.
#include <gtest/gtest.h>

#include <memory>

#include "vexa/core/errors.h"
#include "vexa/gui/tableview/viewdescription.h"

namespace {

// A parse failure is recorded as a non-fatal failure showing the XML, and the document is returned
// all the same, so the calling test goes on with whatever pugixml could build. Shared ownership
// lets the view description keep nodes such as card and templates after this helper returns.
std::shared_ptr<pugi::xml_document> document(const char* xml) {
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(xml)) << xml;
    return doc;
}

// The first three children carry one-letter tags and only their order tells them apart: exports,
// actions, templates, then the card. A reader that looked for descriptive tag names would find
// nothing here.
TEST(ViewDescription, ReadsItsFourPartsByPosition) {
    auto view = vexa::gui::readViewDescription(document(R"x(<view formviewclass="stdapp.formviews.persoon.Persoon"
          emailenabled="True" emailfield="email">
        <e><export name="_default"><c name="achternaam"/><c name="plaats"/><c name="achternaam"/></export>
           <export name="Adressen"><c name="adres"/></export></e>
        <a><action name="Go to organisation" action="card.gotoLink('id_instantie')"/></a>
        <t><find/><collection/></t>
        <card size="(600, 400)"/>
      </view>)x"),
                                               "table-persoon.xml");
    EXPECT_EQ(view.formViewClass, "stdapp.formviews.persoon.Persoon");
    EXPECT_TRUE(view.emailEnabled);
    EXPECT_EQ(view.emailField, "email");
    ASSERT_EQ(view.exports.size(), 2u);
    ASSERT_NE(view.defaultExport(), nullptr);
    // The export lists achternaam twice, before and after plaats. The columns keep the first
    // occurrence and drop the repeat, so three c elements give two columns.
    EXPECT_EQ(view.defaultExport()->columns, (std::vector<std::string>{"achternaam", "plaats"}));
    ASSERT_EQ(view.actions.size(), 1u);
    // The action text card.gotoLink('id_instantie') is taken apart at the dot: card becomes the
    // target and gotoLink the operation.
    EXPECT_EQ(view.actions[0].call.operation, "gotoLink");
    EXPECT_EQ(view.actions[0].call.target, "card");
    EXPECT_STREQ(view.card.name(), "card");
    EXPECT_STREQ(view.templates.first_child().name(), "find");
}

// Each case is well-formed XML with one fault in the description, so it passes the parse check in
// document() and must be stopped by the reader itself.
TEST(ViewDescription, FaultsNameTheFileAndTheElement) {
    struct Case {
        const char* xml;
        // A fragment that must occur somewhere in the message, not the whole message, so most
        // wording can change without touching the table.
        const char* expected;
    } cases[] = {
        {R"(<v emailenabled="False"><e/><a/><t/><c/></v>)", "formviewclass"},
        {R"(<v formviewclass="x" emailenabled="yes"><e/><a/><t/><c/></v>)", "emailenabled"},
        {R"(<v formviewclass="x" emailenabled="True"><e/><a/><t/><c/></v>)", "emailfield"},
        {R"(<v formviewclass="x" emailenabled="False"><e/><a/><t/></v>)", "four child elements"},
        {R"(<v formviewclass="x" emailenabled="False"><e/><a><action name="A" action="rm -rf /"/></a><t/><c/></v>)",
         "action"},
        {R"(<v formviewclass="x" emailenabled="False"><e><export/></e><a/><t/><c/></v>)", "export"},
        {R"(<v formviewclass="x" emailenabled="True" emailfield=""><e/><a/><t/><c/></v>)",
         "emailenabled is True, missing 'emailfield' attribute in table-x.xml"},
        {R"(<v formviewclass="x" emailenabled="False"><e><export name="_default"/><export name="Adres"/>)"
         R"(<export name="_default"/></e><a/><t/><c/></v>)",
         "Duplicate export name: _default"},
        {R"x(<v formviewclass="x" emailenabled="False"><e/><a><action name="Print" action="print()"/>)x"
         R"x(<action name="Print" action="printData()"/></a><t/><c/></v>)x",
         "Duplicate action name: Print"},
    };
    for (const Case& c : cases) {
        try {
            vexa::gui::readViewDescription(document(c.xml), "table-x.xml");
            // Reached only when the reader accepts the faulty description. An exception of another
            // type is not caught below and fails the test as well.
            ADD_FAILURE() << c.xml;
        } catch (const vexa::DescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("table-x.xml"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
