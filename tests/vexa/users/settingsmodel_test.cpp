// The settings without their window: every field kind through the file and
// through the one Settings record (with the column whose name is cut short),
// defaults for missing or unknown values, other names in the file kept,
// malformed descriptions refused with a message naming file and element,
// the checks of Ok, and the shipped description files.
#include <gtest/gtest.h>

#include <fstream>

#include "support/database_fixture.h"
#include "support/testenv.h"
#include "vexa/core/errors.h"
#include "vexa/core/settings.h"
#include "vexa/persistence/schemadescription.h"
#include "vexa/persistence/table.h"
#include "vexa/users/privilegesmanagement.h"
#include "vexa/users/security.h"
#include "vexa/users/settingsmodel.h"

namespace {

using namespace vexa;
using namespace vexa::users;
using tessivo::test::TempDir;
using tessivo::test::writeFile;

// One field of every kind.
const char* const kView = R"(<settingsdialog class="SettingsDialog" title="Settings">
  <panel><notebook>
    <page label="One"><panel>
      <textfield name="documentname"/>
      <passfield name="mw_emailpassword"/>
      <boolfield name="tooltips"/>
      <choicefield name="importeren_document" choices="['vraag mij', 'wissen']" default="vraag mij"/>
      <directoryfield name="documentpath"/>
      <filefield name="dymo_filenaam"/>
      <filefieldsnelstart name="snelstartadministratie"/>
      <snelstartsjabloonfield name="orders_id_sjabloon"/>
    </panel></page>
    <page label="MijnWinkel"><panel>
      <choicefield name="orders_update_organisation_method" choices="Aanvullen, Overschrijven" default="Aanvullen"/>
      <button label="Change" onclick="changePriviPW"/>
    </panel></page>
  </notebook><buttonok/><buttoncancel/><buttonfromdb/><buttontodb/></panel>
</settingsdialog>)";

// A value for each field of kView. The choices and the tick box differ from their defaults, so a
// value lost on the way shows up as a default. The name and the password contain percent signs,
// angle brackets, an ampersand and quotes, which the XML file must escape and give back unchanged.
const std::map<std::string, std::string> kValues = {
    {"documentname", "%naam% <brief> & co"}, {"mw_emailpassword", "g3h'e\"im"}, {"tooltips", "True"},
    {"importeren_document", "wissen"},        {"documentpath", "/srv/documenten"}, {"dymo_filenaam", "/srv/label.glabels"},
    {"snelstartadministratie", "/srv/adm.mdb"}, {"orders_id_sjabloon", "12  -  Standaard"},
    {"orders_update_organisation_method", "Overschrijven"}};

// Gives each test the view read from kView and a path in its own temporary folder. No file exists
// at that path until a test or a model writes one.
class SettingsModelTest : public ::testing::Test {
protected:
    // The explicit std::string selects the overload that parses text; the one used for the shipped
    // files takes a path. The last argument is only the name that error messages show.
    void SetUp() override { readSettingsView(view, std::string(kView), "settings-view.xml"); }
    std::filesystem::path file() { return dir / "settings-data.xml"; }
    TempDir dir;
    SettingsView view;
};

TEST_F(SettingsModelTest, EveryFieldKindRoundTripsThroughTheFile) {
    // Eight fields on the first page and one on the second. The button on the second page is no
    // field and does not count.
    ASSERT_EQ(view.fields.size(), 9u);
    SettingsModel model(view, file());
    model.setData(kValues);
    // A second model has nothing but the file to read from, so equal data proves that setData
    // wrote it out.
    SettingsModel again(view, file());
    EXPECT_EQ(again.getData(), kValues);
}

// Three ways to end up with a default: a choice that is not in the list gives the declared
// default, a tick box with another spelling gives False, and a text field missing from the file
// gives an empty text.
TEST_F(SettingsModelTest, MissingAndUnknownValuesGetTheirDefaults) {
    writeFile(file(), "<settings><data name=\"importeren_document\" value=\" weggooien \"/>"
                      "<data name=\"tooltips\" value=\"true\"/></settings>");
    SettingsModel model(view, file());
    EXPECT_EQ(model.get("importeren_document"), "vraag mij");
    EXPECT_EQ(model.get("tooltips"), "False");  // only exactly "True"
    EXPECT_EQ(model.get("documentpath"), "");
    // Writing stores the corrected values, so the lower-case true in the file is replaced by
    // False.
    model.writeFile();
    EXPECT_EQ(getSetting(file(), "tooltips"), "False");
}

// The file also holds names that the view does not describe, and these must survive a write. A
// name of the view that occurs twice is reduced to one element.
TEST_F(SettingsModelTest, OtherNamesInTheFileAreKeptAndOursWrittenOnce) {
    writeFile(file(), "<settings><data name=\"databasenaam\" value=\"tessivo.fdb\"/>"
                      "<data name=\"oud_ding\" value=\"x\"/><data name=\"tooltips\" value=\"True\"/>"
                      "<data name=\"tooltips\" value=\"False\"/></settings>");
    SettingsModel model(view, file());
    EXPECT_EQ(model.get("tooltips"), "False");  // the last one wins, as everywhere
    // Setting one value writes the file at once; the checks below read it without any further
    // call.
    model.setSetting("tooltips", "True");
    EXPECT_EQ(getSetting(file(), "databasenaam"), "tessivo.fdb");
    EXPECT_EQ(getSetting(file(), "oud_ding"), "x");
    // Read as plain XML, because getSetting gives a single value and could not reveal a leftover
    // second element.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file().c_str()));
    EXPECT_EQ(doc.select_nodes("//data[@name='tooltips']").size(), 1u);
    EXPECT_EQ(getSetting(file(), "tooltips"), "True");
}

TEST_F(SettingsModelTest, OnlyExistingSettingsCanBeSet) {
    SettingsModel model(view, file());
    try {
        // This name does occur in settings files, as the test above shows, but the view has no
        // field for it, and the view decides what can be set.
        model.setSetting("databasenaam", "x");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "Only existing settings can be set.");
    }
    // Neither building the model on a missing file nor the refused call may create the file.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// The element is cut off before its closing bracket, so the file is not well-formed XML. The
// constructor throws, which leaves no model full of defaults that could later be written over the
// user's file.
TEST_F(SettingsModelTest, AnUnreadableFileIsNeitherReadNorOverwritten) {
    writeFile(file(), "<settings><data name=\"tooltips\" value=\"True\"");
    EXPECT_THROW(SettingsModel(view, file()), IOError);
    std::ifstream in(file());
    // Stream buffer iterators copy the characters as they are, white space included, so the
    // comparison covers the whole content.
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "<settings><data name=\"tooltips\" value=\"True\"");
}

// The parent folder does not exist. That is fine for reading, where a missing file means defaults,
// but writing fails. The new value must then not stay in memory either, or the model would
// disagree with what is stored.
TEST_F(SettingsModelTest, AFailedWriteKeepsTheValuesAndTheFile) {
    SettingsModel model(view, dir / "missing-folder" / "settings-data.xml");
    EXPECT_THROW(model.setSetting("tooltips", "True"), IOError);
    EXPECT_EQ(model.get("tooltips"), "False");
}

// Each case has one fault, and the message must begin with the name of the description file. The
// last case fails in the XML parser, the others in the reading of the elements.
TEST(SettingsView, MalformedDescriptionsNameTheFileAndTheElement) {
    struct Case {
        const char* label;
        std::string xml;
        std::string message;
    };
    // Puts the element into the smallest frame the reader accepts, a panel whose first element is
    // the notebook, so that only the inner part can be at fault. The cases about the frame itself
    // spell out their own XML.
    auto wrap = [](const std::string& inner) {
        return "<s><panel><notebook><page label='P'>" + inner + "</page></notebook></panel></s>";
    };
    const Case cases[] = {
        {"unknown element", wrap("<slider name='x'/>"), "settings-view.xml: Error creating gui element: slider"},
        {"choice without default", wrap("<choicefield name='c' choices='a, b'/>"),
         "settings-view.xml: no 'default' attribute for choicefield"},
        {"default not a choice", wrap("<choicefield name='c' choices='a, b' default='z'/>"),
         "settings-view.xml: the default 'z' of choicefield 'c' is not one of its choices"},
        {"field without name", wrap("<textfield/>"), "settings-view.xml: no 'name' attribute for textfield"},
        {"name twice", wrap("<textfield name='a'/><boolfield name='a'/>"),
         "settings-view.xml: the setting 'a' is described twice"},
        {"page without label", "<s><panel><notebook><page/></notebook></panel></s>",
         "settings-view.xml: no 'label' attribute for page"},
        {"button without command", wrap("<button label='x'/>"), "settings-view.xml: a button needs 'label' and 'onclick'"},
        {"no notebook first", "<s><notebook/></s>",
         "settings-view.xml: the first element must be a panel whose first element is the notebook"},
        {"not xml", "<s><panel>", "settings-view.xml: Start-end tags mismatch"},
    };
    for (const Case& c : cases) {
        // A fresh view for each case, so that fields read before an earlier failure cannot count
        // as described twice.
        SettingsView view;
        try {
            readSettingsView(view, c.xml, "settings-view.xml");
            // Not fatal, so the remaining cases still run when one description is wrongly
            // accepted.
            ADD_FAILURE() << c.label;
        } catch (const DescriptionError& e) {
            // Compares only as much of the text as the case gives, so a message may go on after
            // that, for instance with details of a parse error.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.label;
        }
    }
}

TEST(SettingsChecks, OkRefusesWhatCannotWork) {
    TempDir dir;
    SettingsView view;
    // The view describes three fields, yet the cases below also pass SnelStart settings that are
    // not among them; those are checked all the same.
    readSettingsView(view, std::string("<s><panel><notebook><page label='P'><directoryfield name='cr_directory'/>"
                                       "<textfield name='smtp_port'/><textfield name='smtp_sender_address'/>"
                                       "</page></notebook></panel></s>"),
                     "settings-view.xml");
    // The content is no real administration. The check accepts it, as it looks at the extension
    // and the existence of the file.
    writeFile(dir / "adm.mdb", "x");
    writeFile(dir / "cr" / "database.xml", "<database/>");
    std::filesystem::create_directories(dir / "empty");
    // An empty message means that Ok accepts the values.
    struct Case {
        std::map<std::string, std::string> values;
        std::optional<std::string> message;
    };
    const std::string mdb = (dir / "adm.mdb").string();
    // The file adm.txt is never created, so its message also fixes the order: the extension is
    // checked before the existence. A port of blanks counts as not filled in. The numbers 0 and
    // 65536 lie just outside the range, and the one of twenty digits is too large for a 64-bit
    // integer, so it must be refused and not wrap around.
    const Case cases[] = {
        {{}, std::nullopt},
        {{{"snelstartadministratie", mdb}, {"ss_sql_server", "srv"}},
         "You must choose either a MDB or SQL administration for your connection with SnelStart"},
        {{{"snelstartadministratie", (dir / "adm.txt").string()}}, "Snelstart administration doesn't have mdb extension."},
        {{{"snelstartadministratie", (dir / "gone.mdb").string()}}, "Snelstart path does not exist."},
        {{{"snelstartadministratie", mdb}}, std::nullopt},
        {{{"cr_directory", (dir / "empty").string()}},
         "File \"database.xml\" not found in folder " + (dir / "empty").string()},
        {{{"cr_directory", (dir / "cr").string()}}, std::nullopt},
        {{{"smtp_port", "587"}, {"smtp_sender_address", "post@example.org"}}, std::nullopt},
        {{{"smtp_port", " "}}, std::nullopt},
        {{{"smtp_port", "abc"}}, "The port of the mail server must be a number from 1 to 65535."},
        {{{"smtp_port", "0"}}, "The port of the mail server must be a number from 1 to 65535."},
        {{{"smtp_port", "65536"}}, "The port of the mail server must be a number from 1 to 65535."},
        {{{"smtp_port", "99999999999999999999"}}, "The port of the mail server must be a number from 1 to 65535."},
        {{{"smtp_sender_address", "post@example.org>\r\nRCPT TO:<x@y"}},
         "The sender address post@example.org>\r\nRCPT TO:<x@y is not a valid e-mail address."},
        {{{"smtp_sender_address", "kantoor"}}, "The sender address kantoor is not a valid e-mail address."},
    };
    for (const Case& c : cases) {
        auto problem = SettingsModel::checkForOk(c.values, view);
        // Reduces the problem to its optional text, so that one comparison covers both the
        // accepted and the refused cases.
        EXPECT_EQ(problem ? std::optional(problem->message) : std::nullopt, c.message);
    }
}

// The setting name has 33 characters, more than the 31 that a column may have in the shipped
// schema test below; the short column has 24. The two functions must be each other's inverse for
// this pair, or a saved value would not be found on loading. Other names pass unchanged.
TEST(SettingsNames, TheLongOrderMethodNameHasAShortColumn) {
    EXPECT_EQ(settingsColumnOf("orders_update_organisation_method"), "orders_update_org_method");
    EXPECT_EQ(settingOfColumn("orders_update_org_method"), "orders_update_organisation_method");
    EXPECT_EQ(settingsColumnOf("tooltips"), "tooltips");
}

// ---- the Settings record ------------------------------------------------------------

const std::string kSettingsSchema = tessivo::test::schemaXml(
    "<table name=\"Settings\">"
    "<column name=\"databaseserver\" type=\"dbtypes.stringType\"/>"
    "<column name=\"documentname\" type=\"dbtypes.stringType\"/>"
    "<column name=\"mw_emailpassword\" type=\"dbtypes.passType\"/>"
    "<column name=\"tooltips\" type=\"dbtypes.boolType\"/>"
    "<column name=\"importeren_document\" type=\"dbtypes.stringType\"/>"
    "<column name=\"documentpath\" type=\"dbtypes.stringType\"/>"
    "<column name=\"dymo_filenaam\" type=\"dbtypes.stringType\"/>"
    "<column name=\"snelstartadministratie\" type=\"dbtypes.stringType\"/>"
    "<column name=\"orders_id_sjabloon\" type=\"dbtypes.stringType\"/>"
    "<column name=\"orders_update_org_method\" type=\"dbtypes.stringType\"/></table>");

// Adds a database to the view of kView. The schema also has the column databaseserver, for which
// the view has no field.
class SettingsRecordTest : public tessivo::test::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this line
        // the set-up would go on without a database.
        if (HasFatalFailure()) return;
        readSettingsView(view, std::string(kView), "settings-view.xml");
    }
    SettingsView view;
};

// Saves through one workstation's connection and loads through the other's, so the values must
// have travelled through the database and not through a shared object.
TEST_F(SettingsRecordTest, SavedOnOneWorkstationLoadedOnAnother) {
    auto [one, two] = openTwoWorkstations(kSettingsSchema);
    persistence::Table& first = one->getTableByName("Settings");
    SettingsModel::saveToRecord(first, kValues, view);
    // Looks at the column directly, because saving and loading with the same wrong name would
    // cancel out in the comparison below.
    EXPECT_EQ(text(scalar("SELECT orders_update_org_method FROM Settings")), "Overschrijven");
    // The result is equal to kValues, so it carries the long setting name again and leaves out
    // databaseserver.
    EXPECT_EQ(SettingsModel::loadFromRecord(two->getTableByName("Settings"), view), kValues);

    // A second save updates the one record.
    auto changed = kValues;
    changed["tooltips"] = "False";
    changed["orders_update_organisation_method"] = "Aanvullen";
    SettingsModel::saveToRecord(first, changed, view);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Settings").asInt(), 1);
    // The second workstation has loaded the old record before and must still see the new values.
    EXPECT_EQ(SettingsModel::loadFromRecord(two->getTableByName("Settings"), view), changed);
}

TEST_F(SettingsRecordTest, AnEmptyTableGetsARecordOfDefaultsAndTwoRecordsAreRefused) {
    persistence::Database& db = openInitialized(kSettingsSchema);
    persistence::Table& table = db.getTableByName("Settings");
    // Loading from an empty table is not a pure read: it inserts the record of defaults, which the
    // count below confirms.
    const auto loaded = SettingsModel::loadFromRecord(table, view);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Settings").asInt(), 1);
    EXPECT_EQ(loaded.at("tooltips"), "False");
    EXPECT_EQ(loaded.at("importeren_document"), "vraag mij");
    EXPECT_EQ(loaded.at("documentname"), "");
    // Adds a second record behind the model's back, since the model itself updates the existing
    // one and never gets to two here.
    table.addObject({{"databaseserver", Value()}, {"documentname", Value()}, {"mw_emailpassword", Value()},
                     {"tooltips", true}, {"importeren_document", Value()}, {"documentpath", Value()},
                     {"dymo_filenaam", Value()}, {"snelstartadministratie", Value()}, {"orders_id_sjabloon", Value()},
                     {"orders_update_org_method", Value()}});
    // With two records there is no telling which one holds the settings, so both directions refuse
    // instead of picking one.
    EXPECT_THROW(SettingsModel::loadFromRecord(table, view), GetError);
    EXPECT_THROW(SettingsModel::saveToRecord(table, kValues, view), UpdateError);
}

// ---- the shipped description files -------------------------------------------------

std::filesystem::path shipped(const char* name) { return std::filesystem::path(TESSIVO_SOURCE_DIR) / "xml" / name; }

// Ties the shipped view to the shipped schema: a field added to the view without a column of the
// mapped name fails here and not first when settings are saved to the database.
TEST(ShippedDescriptions, EverySettingHasAColumnOfTheSettingsTable) {
    SettingsView view;
    readSettingsView(view, shipped("settings-view.xml"));
    pugi::xml_document schema;
    ASSERT_TRUE(schema.load_file(shipped("database.xml").c_str()));
    pugi::xml_node settings = schema.select_node("//table[@name='Settings']").node();
    ASSERT_TRUE(settings);
    for (const SettingField& f : view.fields) {
        const std::string column = settingsColumnOf(f.name);
        // Checks the length after the mapping, so a longer setting name is fine as long as
        // settingsColumnOf shortens it.
        EXPECT_LE(column.size(), 31u) << f.name;
        EXPECT_TRUE(settings.find_child_by_attribute("column", "name", column.c_str())) << f.name;
    }
    // These labels must stay exactly as they are in the shipped view; the comparison is by the
    // whole text.
    for (const char* page : {"MijnWinkel", "ShopFactory", "XLS Order"})
        EXPECT_NE(std::find(view.pages.begin(), view.pages.end(), page), view.pages.end()) << page;
}

// Checks both directions: a rule with a table name must point to a table of the schema, and each
// registered privilege type must occur in at least one rule.
TEST(ShippedDescriptions, EveryRuleNamesADescribedTable) {
    const PrivilegeDescription description = readPrivilegeDescription(shipped("user-privileges.xml"));
    pugi::xml_document schema;
    ASSERT_TRUE(schema.load_file(shipped("database.xml").c_str()));
    std::set<std::string> tables;
    for (auto t : schema.select_nodes("//table")) {
        std::string name = t.node().attribute("name").value();
        // The schema names are put in lower case, while the names from the rules are compared as
        // they were read, so these must already be in lower case. The cast is needed because
        // tolower is undefined for negative char values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        tables.insert(name);
    }
    std::set<int> types;
    for (const auto& [name, set] : description.ruleSets)
        for (const RuleDescription& rule : set.rules) {
            types.insert(rule.type);
            // Rules without a table, such as those for menus, have nothing to look up.
            if (auto t = rule.arguments.find("tablename"); t != rule.arguments.end()) {
                EXPECT_TRUE(tables.count(t->second)) << name << " " << t->second;
            }
        }
    for (const PrivilegeTypeInfo& t : registeredPrivilegeTypes()) EXPECT_TRUE(types.count(t.id)) << t.name;
    // Adds up the rule sets listed under the subtrees. A set that is read but listed nowhere makes
    // the sum too small, one listed twice makes it too large.
    std::size_t shown = 0;
    for (const RuleSubtree& s : description.subtrees) shown += s.ruleSets.size();
    EXPECT_EQ(shown, description.ruleSets.size());
}

// Here the whole message is compared, with file, element and reason. The type can be given as a
// number, as in 1000, and the message still uses its name TABLE_NEW_RECORD.
TEST(PrivilegeDescriptions, MalformedFilesNameTheFileAndTheElement) {
    struct Case {
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"<p><subtree guiname='a'><group/></subtree></p>", "Error in user-privileges.xml, element <group>: unknown element"},
        {"<p><subtree><ruleset guiname='x' name='x'/></subtree></p>",
         "Error in user-privileges.xml, element <subtree>: missing attribute 'guiname'"},
        {"<p><subtree guiname='a'><ruleset guiname='x'/></subtree></p>",
         "Error in user-privileges.xml, element <ruleset>: missing attribute 'name'"},
        {"<p><subtree guiname='a'><ruleset guiname='x' name='x'><rule type='9999' data='{}'/></ruleset></subtree></p>",
         "Error in user-privileges.xml, element <rule>: unknown privilege type '9999'"},
        {"<p><subtree guiname='a'><ruleset guiname='x' name='x'><rule type='MENU_IMPORT'/></ruleset></subtree></p>",
         "Error in user-privileges.xml, element <rule>: missing attribute 'data'"},
        {"<p><subtree guiname='a'><ruleset guiname='x' name='x'><rule type='1000' data='{}'/></ruleset></subtree></p>",
         "Error in user-privileges.xml, element <rule>: the rule of type TABLE_NEW_RECORD needs a 'tablename'"},
        {"<p><subtree guiname='a'><ruleset guiname='x' name='x'><rule type='1000' data=\"{'tablename': x}\"/>"
         "</ruleset></subtree></p>",
         "Error in user-privileges.xml, element <rule>: invalid privilege rule data: {'tablename': x}"},
        {"<p><subtree guiname='a'><ruleset guiname='x' name='x'/><ruleset guiname='y' name='x'/></subtree></p>",
         "Error in user-privileges.xml, element <ruleset>: the rule set name 'x' is used twice"},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        // The XML itself must parse, so that the error can only come from the reading of the
        // description.
        ASSERT_TRUE(doc.load_string(c.xml)) << c.xml;
        try {
            readPrivilegeDescription(doc.document_element(), "user-privileges.xml");
            ADD_FAILURE() << c.xml;
        } catch (const DescriptionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
