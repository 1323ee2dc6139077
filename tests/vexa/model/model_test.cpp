// Models against the test server: search methods and templates, the saved
// collections with their names, opening one so that it follows the open
// collection, and the table's part of "collection.xml" written and read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "support/database_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/table.h"

namespace {

using namespace vexa;
using namespace vexa::model;
using namespace vexa::persistence;
using tessivo::test::DatabaseTest;
using tessivo::test::schemaXml;
using ::testing::HasSubstr;
using Ids = std::vector<std::int64_t>;

// Column order matters here. The default search method takes a table's first three columns, so
// Klant gives naam, actief and aantal, while Paar has one column too few. The first column is also
// the sort used when none is named. The column soort is an enumeration without an empty value,
// which the tests of unreadable conditions need.
const std::string kSchema = schemaXml(
    "<table name=\"Land\">"
    "  <column name=\"landnaam\" type=\"dbtypes.stringType\"/>"
    "</table>"
    "<table name=\"Klant\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"actief\" type=\"dbtypes.boolType\"/>"
    "  <column name=\"aantal\" type=\"dbtypes.intType\"/>"
    "  <column name=\"id_land\" type=\"dbtypes.RelationType('Land', ['landnaam'])\"/>"
    "  <column name=\"soort\" type=\"dbtypes.EnumType(['Klant', 'Leverancier'], 'Klant')\"/>"
    "</table>"
    "<table name=\"Paar\">"
    "  <column name=\"a\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"b\" type=\"dbtypes.intType\"/>"
    "</table>");

// Kept in the order in which a model lists them, since the names are compared as a sequence and
// not as a set.
const char* const kSystemNames[] = {"default", "find", "collection", "selection", "dialog-temp"};

// Sets the active language for its lifetime.
class LanguageScope {
public:
    // The old language is stored by the member initialiser, before the body sets the new one. The
    // destructor puts it back even when a failed ASSERT leaves the test early, so a later test
    // does not run in the wrong language.
    explicit LanguageScope(Language language) : previous_(activeLanguage()) { setActiveLanguage(language); }
    ~LanguageScope() { setActiveLanguage(previous_); }

private:
    Language previous_;
};

// The raw format adds no indentation or line breaks, so results can be compared with string
// literals character by character.
std::string xmlText(pugi::xml_node node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// A text that does not parse is reported with EXPECT, because ASSERT cannot be used in a function
// that returns a value. Nodes are handles into the document, so the caller must keep the returned
// document for as long as it uses them.
pugi::xml_document parse(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
    return doc;
}

// The card element of "collection.xml" around one collections element.
std::string card(const std::string& collections) {
    return "<card name=\"Klant\"><collections>" + collections + "</collections></card>";
}

// Each test starts with one database made from kSchema and a model on Klant for the first
// workstation. Tests that need to read something back as another program would, ask for a second
// model, which works through a database object of its own.
class ModelTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal failure in the base's SetUp only returns from that function, so without this
        // check the lines below would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        database_ = &openInitialized(kSchema);
        database_->setWorkstation("alice", "PC1");
        model = makeModel(*database_);
    }
    void TearDown() override {
        // The models refer to tables of the databases the fixture opened, so they go before the
        // base class tears down.
        model.reset();
        second.reset();
        DatabaseTest::TearDown();
    }

    // A model on the Klant table (with the system collections it makes).
    static std::unique_ptr<Model> makeModel(Database& database) {
        return std::make_unique<Model>(database.getTableByName("Klant"));
    }
    // The model of a second workstation, for reading back what this one wrote.
    Model& secondModel() {
        // Each call opens another database object and replaces the model held in second. A
        // reference answered by an earlier call is dangling after that, so a loop has to take a
        // new one in each round.
        Database& db = openInitialized(kSchema);
        db.setWorkstation("bob", "PC2");
        second = makeModel(db);
        return *second;
    }
    Table& klanten() const { return model->getTable(); }
    // Adds the record through the table and not through a collection, so the model's collections
    // learn of it as a change in their table. The relation id_land stays empty.
    std::int64_t addKlant(const std::string& naam, int aantal = 1, bool actief = false) {
        return klanten().addObject({{"naam", naam}, {"actief", actief}, {"aantal", aantal}, {"id_land", Value()},
                                     {"soort", "Klant"}})
            ->id();
    }
    // The result is tied to the first model and is not yet known to it: a test still has to pass
    // it to addInactiveCollection. For another model, make an InactiveCollection on that model
    // instead.
    std::shared_ptr<InactiveCollection> saved(ConditionList conditions = {}, Ids selection = {},
                                              std::string sort = "naam", bool ascending = true) {
        return std::make_shared<InactiveCollection>(*model, std::move(conditions), std::move(selection),
                                                    std::move(sort), ascending);
    }
    std::shared_ptr<Collection> shown() const { return model->getCollectionByName("default"); }

    Database* database_ = nullptr;
    std::unique_ptr<Model> model;
    std::unique_ptr<Model> second;
};

// ---- search methods ----------------------------------------------------------------

TEST_F(ModelTest, TheDefaultMethodOfATwoColumnTableRepeatsItsLastColumn) {
    // Three triples are needed but Paar has just a and b, so the third place takes b once more.
    Model paar(database_->getTableByName("Paar"));
    const SearchMethod method = paar.getFindMethods().at(0);
    EXPECT_EQ(method.getName(), "Default");
    EXPECT_EQ(method.getTriples(),
              (std::vector<ConditionTriple>{{"a", 0, Value()}, {"b", 0, Value()}, {"b", 0, Value()}}));
    EXPECT_EQ(method.getSortColumnName(), "a");
    EXPECT_TRUE(method.getSortAscending());
    // The lists for finding and for collections begin with the same default method.
    EXPECT_EQ(paar.getCollectionMethods(), std::vector<SearchMethod>{method});

    // Each column's first allowed kind and its type's default value.
    const auto triples = model->getFindMethods().at(0).getTriples();
    EXPECT_EQ(triples, (std::vector<ConditionTriple>{{"naam", 0, Value()}, {"actief", 0, false}, {"aantal", 0, Value()}}));
    // The number in a triple is an index into the kinds that the column's type allows, not a
    // ConditionKind. Index 0 therefore means like for the text column naam, but equals for actief
    // and aantal. That is why the table is needed to turn triples into conditions.
    const ConditionList conditions = model->getFindMethods().at(0).toConditions(klanten());
    EXPECT_EQ(conditions.at(0)->kind(), ConditionKind::like);
    EXPECT_EQ(conditions.at(1)->kind(), ConditionKind::equals);
    EXPECT_EQ(conditions.at(2)->kind(), ConditionKind::equals);
}

TEST_F(ModelTest, TheDefaultMethodIsNamedInTheActiveLanguage) {
    // The scope opens before the model is made and is still open when the name is asked for, so
    // the test holds whether the name is settled at the making or later. The model from SetUp was
    // made before the switch and would not do.
    LanguageScope dutch(Language::Dutch);
    Model paar(database_->getTableByName("Paar"));
    EXPECT_EQ(paar.getFindMethods().at(0).getName(), "Standaard");
}

TEST_F(ModelTest, ASearchMethodHasExactlyThreeTriples) {
    // Two and four are the counts right beside the allowed one. The same triple is repeated on
    // purpose: one column may fill all three places, as it does in the default method of a small
    // table.
    const ConditionTriple t{"naam", 0, Value()};
    EXPECT_THROW(SearchMethod("twee", {t, t}, "naam", true), ValueError);
    EXPECT_THROW(SearchMethod("vier", {t, t, t, t}, "naam", true), ValueError);
    EXPECT_NO_THROW(SearchMethod("drie", {t, t, t}, "naam", true));
}

// Operators are written by name here and become indexes in the triples. The value is text too, and
// the column's type decides how it is read: "Ja" for a truth value, "10" for a number. A sort on
// id_land.landnaam follows the relation to a column of the other table.
const char* const kTemplates =
    "<templates>"
    "  <find>"
    "    <template name=\"Actieve klanten\">"
    "      <sort columnname=\"aantal\" ascending=\"False\"/>"
    "      <condition columnname=\"actief\" operator=\"equals\" value=\"Ja\"/>"
    "      <condition columnname=\"naam\" operator=\"isNotEmpty\" value=\"\"/>"
    "      <condition columnname=\"aantal\" operator=\"greaterThan\" value=\"10\"/>"
    "    </template>"
    "    <!-- a comment between templates -->"
    "    <template name=\"Op naam\">"
    "      <sort columnname=\"id_land.landnaam\" ascending=\"True\"/>"
    "      <condition columnname=\"naam\" operator=\"wildcardEquals\" value=\"j*n\"/>"
    "      <condition columnname=\"naam\" operator=\"notEquals\" value=\"\"/>"
    "      <condition columnname=\"id_land\" operator=\"isEmpty\" value=\"\"/>"
    "    </template>"
    "  </find>"
    "  <collections>"
    "    <template name=\"Lege namen\">"
    "      <sort columnname=\"naam\" ascending=\"True\"/>"
    "      <condition columnname=\"naam\" operator=\"isEmpty\" value=\"\"/>"
    "      <condition columnname=\"naam\" operator=\"isEmpty\" value=\"\"/>"
    "      <condition columnname=\"naam\" operator=\"isEmpty\" value=\"\"/>"
    "    </template>"
    "  </collections>"
    "</templates>";

TEST_F(ModelTest, TemplatesFollowTheDefaultMethodInDocumentOrder) {
    const pugi::xml_document doc = parse(kTemplates);
    model->createTemplates(doc.first_child());

    const std::vector<SearchMethod> find = model->getFindMethods();
    // The default method and two templates make three; the XML comment between the templates is
    // passed over.
    ASSERT_EQ(find.size(), 3u);
    EXPECT_EQ(find[0].getName(), "Default");
    // For naam, isNotEmpty has index 6 and its empty value text becomes an empty Value; for
    // aantal, greaterThan has index 2 and "10" becomes the number 10.
    EXPECT_EQ(find[1], SearchMethod("Actieve klanten",
                                    {{"actief", 0, true}, {"naam", 6, Value()}, {"aantal", 2, 10}}, "aantal", false));
    // An empty text with notEquals also becomes an empty Value. Note that isEmpty has index 2 for
    // the relation id_land but index 5 for naam, as the next template shows, so an index means
    // nothing without its column.
    EXPECT_EQ(find[2], SearchMethod("Op naam", {{"naam", 2, "j*n"}, {"naam", 4, Value()}, {"id_land", 2, Value()}},
                                    "id_land.landnaam", true));

    const std::vector<SearchMethod> collections = model->getCollectionMethods();
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[0].getName(), "Default");
    EXPECT_EQ(collections[1].getName(), "Lege namen");
    EXPECT_EQ(collections[1].getTriples().at(0), (ConditionTriple{"naam", 5, Value()}));
}

TEST_F(ModelTest, AFaultyTemplateIsADescriptionErrorAndAddsNothing) {
    // A condition without a fault. The bodies below combine it with one wrong part, so the error
    // can come from that part alone.
    const std::string ok = "<condition columnname=\"naam\" operator=\"like\" value=\"x\"/>";
    const std::string sort = "<sort columnname=\"naam\" ascending=\"True\"/>";
    const struct {
        std::string body;
        std::string fault;
    } cases[] = {
        {sort + ok + ok, "not 2"},
        {sort + ok + ok + ok + ok, "not 4"},
        {sort + ok + ok + "<condition columnname=\"plaats\" operator=\"like\" value=\"x\"/>", "plaats"},
        {sort + ok + ok + "<condition columnname=\"actief\" operator=\"like\" value=\"Ja\"/>", "like"},
        {sort + ok + ok + "<condition columnname=\"naam\" operator=\"contains\" value=\"x\"/>", "contains"},
        {sort + ok + ok + "<condition columnname=\"aantal\" operator=\"equals\" value=\"veel\"/>", "veel"},
        {sort + ok + ok + "<condition columnname=\"actief\" operator=\"equals\" value=\"Yes\"/>", "Yes"},
        {"<sort columnname=\"naam\" ascending=\"yes\"/>" + ok + ok + ok, "ascending"},
        {"<sort columnname=\"plaats\" ascending=\"True\"/>" + ok + ok + ok, "plaats"},
    };
    // A good template precedes the faulty one in each document. The size check at the end of the
    // round then shows that the good one was not added either: the document is taken in as a whole
    // or not at all. One model serves all rounds, so anything left behind would also show in the
    // later ones.
    for (const auto& c : cases) {
        const std::string xml = "<templates><find><template name=\"Goed\">" + sort + ok + ok + ok +
                                "</template><template name=\"Fout\">" + c.body + "</template></find></templates>";
        const pugi::xml_document doc = parse(xml);
        try {
            model->createTemplates(doc.first_child());
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const DescriptionError& e) {
            // The message has to name the template as well as the fault, since a document can hold
            // many templates.
            EXPECT_THAT(e.what(), HasSubstr("Fout")) << c.body;
            EXPECT_THAT(e.what(), HasSubstr(c.fault)) << c.body;
        }
        EXPECT_EQ(model->getFindMethods().size(), 1u) << c.body;
    }
    const pugi::xml_document unnamed =
        parse("<t><f><template>" + sort + ok + ok + ok + "</template></f></t>");
    // Just the kind of error is checked, as there is no template name for the message to give.
    EXPECT_THROW(model->createTemplates(unnamed.first_child()), DescriptionError);
}

// ---- collections and saved collections ----------------------------------------------

TEST_F(ModelTest, EveryModelMakesItsSystemCollections) {
    const std::vector<std::string> names(std::begin(kSystemNames), std::end(kSystemNames));
    EXPECT_EQ(Model::systemCollectionNames(), names);
    EXPECT_EQ(model->getCollectionNames(), names);
    // The collections exist before this record does, so finding it in them shows that they take in
    // changes and do not merely load once.
    addKlant("Anna");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(model->isSystemCollection(name));
        EXPECT_EQ(model->getCollectionByName(name)->getSize(), 1);  // each follows the table
    }
    // No saved collection is open, so there is nothing to close, and the system collections must
    // survive the call.
    model->closeSavedCollections();
    EXPECT_EQ(model->getCollectionNames(), names);
}

TEST_F(ModelTest, RenamingKeepsThePlace) {
    model->renameCollectionByName("find", "zoeken");
    EXPECT_EQ(model->getCollectionNames(),
              (std::vector<std::string>{"default", "zoeken", "collection", "selection", "dialog-temp"}));

    // B stands in the middle on purpose: a rename done by removing and adding again would give A,
    // C, Klanten. The order counts because saved collections are written to the file in it.
    model->addInactiveCollection("A", saved());
    model->addInactiveCollection("B", saved());
    model->addInactiveCollection("C", saved());
    const auto b = model->getInactiveCollectionByName("B");
    model->renameInactiveCollectionByName("B", "Klanten");
    EXPECT_EQ(model->getInactiveCollectionNames(), (std::vector<std::string>{"A", "Klanten", "C"}));
    // The object itself stays the same, so a pointer obtained before the rename remains good, and
    // looking up the name by object gives the new one.
    EXPECT_EQ(model->getInactiveCollectionByName("Klanten"), b);
    EXPECT_EQ(model->getInactiveCollectionName(*b), "Klanten");
    EXPECT_EQ(model->getInactiveCollectionByName("B"), nullptr);
}

TEST_F(ModelTest, TakenNamesRaiseAndChangeNothing) {
    const auto a = saved();
    model->addInactiveCollection("A", a);
    model->addInactiveCollection("B", saved());
    // Both lists of names are noted before the refused calls and compared after them, so a call
    // that throws halfway through a change would be caught.
    const auto names = model->getCollectionNames();
    const auto inactiveNames = model->getInactiveCollectionNames();

    EXPECT_THROW(model->addCollection("find", std::make_shared<Collection>(*model)), ValueError);
    EXPECT_THROW(model->renameCollectionByName("find", "selection"), ValueError);
    try {
        model->addInactiveCollection("A", saved());
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "trying to overwrite inactive collection: A");
    }
    EXPECT_THROW(model->renameInactiveCollectionByName("A", "B"), ValueError);
    // A rename also fails when there is nothing under the old name.
    EXPECT_THROW(model->renameInactiveCollectionByName("X", "Y"), ValueError);
    // A saved collection cannot take the name of an open one, such as the system collection find,
    // because opening it puts it among the open collections under its own name. The next call
    // fails on the question mark, which names may not contain.
    EXPECT_THROW(model->renameSavedCollection("A", "find"), ValueError);
    EXPECT_THROW(model->renameSavedCollection("A", "a?"), ValueError);

    EXPECT_EQ(model->getCollectionNames(), names);
    EXPECT_EQ(model->getInactiveCollectionNames(), inactiveNames);
    // The refused add must not have put its own object in the place of the first.
    EXPECT_EQ(model->getInactiveCollectionByName("A"), a);
}

TEST_F(ModelTest, ProposedNamesTakeTheSmallestFreeNumber) {
    EXPECT_EQ(model->proposeCollectionName(), "Collection #0");
    // With 0 and 2 taken, the gap at 1 is filled; the number is neither a count of the collections
    // nor the highest one plus one.
    model->addInactiveCollection("Collection #0", saved());
    model->addInactiveCollection("Collection #2", saved());
    EXPECT_EQ(model->proposeCollectionName(), "Collection #1");

    LanguageScope dutch(Language::Dutch);
    EXPECT_EQ(model->proposeCollectionName(), "Verzameling #0");
    // Whether a name counts as temporary depends on the active language. In Dutch "Collection #0"
    // is an ordinary name, although it was the proposed one in English a moment ago.
    EXPECT_TRUE(isTemporaryCollectionName("Verzameling #0"));
    EXPECT_FALSE(isTemporaryCollectionName("Collection #0"));
}

TEST_F(ModelTest, CollectionNames) {
    // This name makes the difference between the cases "Klanten" and "klanten": the comparison is
    // case-sensitive, so the second is free. Names of open system collections are taken as well. A
    // question mark makes a name invalid wherever it stands, while a proposed name passes as an
    // ordinary one.
    model->addInactiveCollection("Klanten", saved());
    const struct {
        const char* name;
        CollectionNameCheck check;
    } cases[] = {
        {"", CollectionNameCheck::invalid},     {"Wie?", CollectionNameCheck::invalid},
        {"?", CollectionNameCheck::invalid},    {"Klanten", CollectionNameCheck::taken},
        {"default", CollectionNameCheck::taken}, {"find", CollectionNameCheck::taken},
        {"klanten", CollectionNameCheck::ok},   {"Collection #0", CollectionNameCheck::ok},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model->checkCollectionName(c.name), c.check) << c.name;
        EXPECT_EQ(model->isValidCollectionName(c.name), c.check == CollectionNameCheck::ok) << c.name;
    }
}

TEST_F(ModelTest, AnInactiveCollectionTakesItsDataAsAWhole) {
    const auto c = saved();
    // A new saved collection starts with current id 1, whether or not such a record exists; the
    // table is empty here.
    EXPECT_EQ(c->getCurrentId(), 1);
    const ConditionList conditions{Condition::like("Klant", "naam", "jan")};
    c->setAllCollectionData({conditions, {3, 1}, "aantal", false});
    const CollectionData data = c->getAllCollectionData();
    EXPECT_TRUE(sameConditions(data.conditions, conditions));
    EXPECT_EQ(data.selection, (Ids{3, 1}));
    EXPECT_EQ(data.sortColumn, "aantal");
    EXPECT_FALSE(data.ascending);
    // No sort column stands for the first column, as with an open collection.
    c->setSortColumnName("");
    EXPECT_EQ(c->getSortColumnName(), "naam");
}

// ---- opening saved collections -----------------------------------------------------------

TEST_F(ModelTest, OpeningASavedCollectionRestoresItsSelectionAndCurrentRecord) {
    // Calls in a braced list run from left to right, so the ids follow the order of the names.
    const Ids ids{addKlant("Anna", 1), addKlant("Bert", 2), addKlant("Cor", 3), addKlant("Dirk", 20)};
    // Tracing the opening: aantal below 10 leaves Anna, Bert and Cor, and descending by name puts
    // them as Cor, Bert, Anna. Dirk has 20 and drops out of the selection, the other two keep
    // their order.
    const auto a = saved({Condition::lessThan("Klant", "aantal", 10)}, {ids[2], ids[3], ids[0]}, "naam", false);
    // Bert is neither the first of the list nor selected, so he can be current after opening only
    // if the stored id was used.
    a->setCurrentId(ids[1]);
    model->addInactiveCollection("A", a);

    const auto open = model->openSavedCollection("A");
    EXPECT_EQ(model->getCollectionByName("A"), open);
    EXPECT_EQ(open->getIdList(), (Ids{ids[2], ids[1], ids[0]}));
    EXPECT_EQ(open->getSelection(), (Ids{ids[2], ids[0]}));  // Dirk left the list
    EXPECT_EQ(open->getCurrentId(), ids[1]);
    // Opening it again answers the open one.
    EXPECT_EQ(model->openSavedCollection("A"), open);
    EXPECT_THROW(model->openSavedCollection("onbekend"), ValueError);
}

TEST_F(ModelTest, AtMostOneSavedCollectionIsOpen) {
    addKlant("Anna");
    model->addInactiveCollection("A", saved());
    model->addInactiveCollection("B", saved());
    // A collection a field made for itself: system, so it stays.
    model->addCollection("field-1", std::make_shared<Collection>(*model));
    // The mark is what exempts the collection from closing. Without it, opening A would close
    // field-1 as though it were a saved collection that had been left open.
    model->markAsSystemCollection("field-1");

    model->openSavedCollection("A");
    const auto b = model->openSavedCollection("B");
    EXPECT_EQ(model->getCollectionByName("A"), nullptr);
    EXPECT_EQ(model->getCollectionByName("B"), b);
    // A was closed when B opened. B joins at the end, after field-1, which was added earlier.
    EXPECT_EQ(model->getCollectionNames(), (std::vector<std::string>{"default", "find", "collection", "selection",
                                                                     "dialog-temp", "field-1", "B"}));
    model->closeSavedCollections();
    EXPECT_EQ(model->getCollectionByName("B"), nullptr);
    // Closing removes the open collections but leaves the saved ones they came from, in their
    // order.
    EXPECT_EQ(model->getInactiveCollectionNames(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ModelTest, TheSavedCollectionFollowsItsOpenCollection) {
    const Ids ids{addKlant("Anna", 1), addKlant("Bert", 2), addKlant("Cor", 3)};
    model->addInactiveCollection("Klanten", saved({}, {}, "naam", true));
    model->addInactiveCollection("Anders", saved());
    // Fetched before the opening, so the checks below show that this very object is updated and
    // not replaced by another.
    const auto klanten = model->getInactiveCollectionByName("Klanten");

    const auto open = model->openSavedCollection("Klanten");
    // Each of the three changes is made on the open collection alone and must arrive in the saved
    // one without a separate save.
    open->setSelection({ids[2], ids[0]});
    open->setSort("aantal", false);
    open->setCurrentNumberById(ids[1]);
    EXPECT_EQ(klanten->getSelection(), (Ids{ids[2], ids[0]}));
    EXPECT_EQ(klanten->getSortColumnName(), "aantal");
    EXPECT_FALSE(klanten->getSortAscending());
    EXPECT_EQ(klanten->getCurrentId(), ids[1]);

    // What was followed is what the file gets.
    pugi::xml_document doc;
    const pugi::xml_node written = model->createCollection(doc);
    // The selection is written in the order it was set, Cor before Anna, and the sort is the one
    // set on the open collection, not the ascending sort on naam it was saved with.
    EXPECT_THAT(xmlText(written.find_child_by_attribute("collection", "name", "Klanten")),
                HasSubstr("<sort columnname=\"aantal\" ascending=\"False\"/><selection>[" + std::to_string(ids[2]) +
                          ", " + std::to_string(ids[0]) + "]</selection>"));

    // A renamed pair keeps following; a closed one no longer does.
    model->renameSavedCollection("Klanten", "Vaste klanten");
    EXPECT_EQ(model->getCollectionByName("Vaste klanten"), open);
    // The link does not depend on the name: after the rename a change still reaches the same saved
    // object.
    open->selectNone();
    EXPECT_EQ(klanten->getSelection(), Ids{});
    model->openSavedCollection("Anders");
    // Opening Anders closed this collection, but the test's pointer keeps it alive and usable.
    // Were it still followed, the saved selection would now hold three ids instead of staying
    // empty.
    open->selectAll();
    EXPECT_EQ(klanten->getSelection(), Ids{});
}

TEST_F(ModelTest, DeletingASavedCollectionLetsGoOfItsOpenCollection) {
    model->addInactiveCollection("A", saved());
    model->openSavedCollection("A");
    // Deleting removes the open collection together with the saved one. A second call finds
    // nothing and answers false; it does not throw, unlike opening or renaming an unknown name.
    EXPECT_TRUE(model->deleteSavedCollection("A"));
    EXPECT_EQ(model->getCollectionByName("A"), nullptr);
    EXPECT_EQ(model->getInactiveCollectionByName("A"), nullptr);
    EXPECT_FALSE(model->deleteSavedCollection("A"));
}

// ---- collection.xml -------------------------------------------------------------------------

TEST_F(ModelTest, TheCollectionsElementInItsExactForm) {
    const Ids ids{addKlant("jan", 1, true), addKlant("Jansen", 2, true), addKlant("Piet", 3)};
    shown()->setConditions({Condition::like("Klant", "naam", "jan"), Condition::equals("Klant", "actief", true)});
    shown()->setSort("aantal", false);
    // The selection keeps the order it is given. The list is sorted by aantal descending, which
    // puts Jansen (2) before jan (1), yet the expected text below has jan's id first. It is set
    // after the conditions, which decide what the list holds.
    shown()->setSelection({ids[0], ids[1]});
    model->addInactiveCollection("Klanten", saved({Condition::isEmpty("Klant", "aantal"),
                                                   Condition::greaterThan("Klant", "aantal", -5)}));
    model->addInactiveCollection("Leeg", saved({}, {}, "id_land.landnaam", true));

    pugi::xml_document doc;
    pugi::xml_node cardElement = doc.append_child("card");
    const pugi::xml_node written = model->createCollection(cardElement);
    // The answered node is the element just added under the parent that was passed in.
    EXPECT_EQ(written, cardElement.first_child());
    // Of the system collections, default alone is written; the saved ones follow in the order they
    // were added. Within an entry the order is sort, selection, conditions. Two forms of truth
    // value meet here: True and False for ascending, but Ja for the value of a condition on a
    // truth column. A condition without a value, such as isEmpty, still gets an empty value
    // attribute.
    EXPECT_EQ(xmlText(written),
              "<collections>"
              "<collection name=\"default\"><sort columnname=\"aantal\" ascending=\"False\"/>"
              "<selection>[" + std::to_string(ids[0]) + ", " + std::to_string(ids[1]) + "]</selection>"
              "<condition columnname=\"naam\" operator=\"like\" value=\"jan\"/>"
              "<condition columnname=\"actief\" operator=\"equals\" value=\"Ja\"/></collection>"
              "<collection name=\"Klanten\"><sort columnname=\"naam\" ascending=\"True\"/><selection>[]</selection>"
              "<condition columnname=\"aantal\" operator=\"isEmpty\" value=\"\"/>"
              "<condition columnname=\"aantal\" operator=\"greaterThan\" value=\"-5\"/></collection>"
              "<collection name=\"Leeg\"><sort columnname=\"id_land.landnaam\" ascending=\"True\"/>"
              "<selection>[]</selection></collection>"
              "</collections>");
}

TEST_F(ModelTest, CollectionsUnderTheProposedNameAreNotWritten) {
    for (const Language language : {Language::English, Language::Dutch}) {
        LanguageScope scope(language);
        // Made inside the scope, so that the model and the proposed name belong to the same
        // language.
        auto m = makeModel(*database_);
        const std::string proposed = m->proposeCollectionName();
        EXPECT_EQ(proposed, language == Language::Dutch ? "Verzameling #0" : "Collection #0");
        // The proposed name is what a collection has until it is given one of its own, so it is
        // left out of the file. Klanten beside it shows that other saved collections are still
        // written. The helper saved is not used, because it would tie the objects to the fixture's
        // model and not to this one.
        m->addInactiveCollection(proposed, std::make_shared<InactiveCollection>(*m));
        m->addInactiveCollection("Klanten", std::make_shared<InactiveCollection>(*m));
        pugi::xml_document doc;
        const pugi::xml_node written = m->createCollection(doc);
        EXPECT_FALSE(written.find_child_by_attribute("collection", "name", proposed.c_str())) << proposed;
        EXPECT_TRUE(written.find_child_by_attribute("collection", "name", "Klanten")) << proposed;
    }
}

TEST_F(ModelTest, WhatIsWrittenReadsBack) {
    const Ids ids{addKlant("jan", 1, true), addKlant("Jansen", 12, true), addKlant("Piet", 3, true)};
    shown()->setConditions({Condition::equals("Klant", "actief", true)});
    shown()->setSort("aantal", false);
    shown()->setSelection({ids[2], ids[0]});
    const ConditionList klantenConditions{Condition::wildcardEquals("Klant", "naam", "j*n"),
                                          Condition::isNotEmpty("Klant", "id_land")};
    model->addInactiveCollection("Klanten", saved(klantenConditions, {ids[1]}, "id_land.landnaam", false));

    pugi::xml_document doc;
    model->createCollection(doc.append_child("card"));
    // Reading back happens on another database object, so whatever the second model knows of these
    // collections must come from the document.
    Model& other = secondModel();
    other.setCollection(doc.first_child());

    const auto otherShown = other.getCollectionByName("default");
    // The second model built its own condition objects from the text, so the lists are compared by
    // content and not by pointer.
    EXPECT_TRUE(sameConditions(otherShown->getConditions(), shown()->getConditions()));
    // The text "Ja" has to come back as a truth value, not as a string.
    EXPECT_EQ(otherShown->getConditions().at(0)->getValue(), Value(true));
    EXPECT_EQ(otherShown->getSort(), (std::pair<std::string, bool>{"aantal", false}));
    EXPECT_EQ(otherShown->getSelection(), (Ids{ids[2], ids[0]}));
    // The values of aantal are 1, 12 and 3, so descending gives the second, third and first
    // record.
    EXPECT_EQ(otherShown->getIdList(), (Ids{ids[1], ids[2], ids[0]}));

    EXPECT_EQ(other.getInactiveCollectionNames(), std::vector<std::string>{"Klanten"});
    const auto klanten = other.getInactiveCollectionByName("Klanten");
    EXPECT_TRUE(sameConditions(klanten->getConditions(), klantenConditions));
    EXPECT_EQ(klanten->getSelection(), Ids{ids[1]});
    EXPECT_EQ(klanten->getSortColumnName(), "id_land.landnaam");
    EXPECT_FALSE(klanten->getSortAscending());
    // The current record is not part of the file, so a saved collection that was read starts at 1,
    // as a new one does.
    EXPECT_EQ(klanten->getCurrentId(), 1);
}

// The rows of tables this connection has read so far, from the server's
// own statistics of the attachment.
std::int64_t rowsReadByThisConnection(Database& database) {
    // The server's monitoring tables give a snapshot that stays the same within one transaction.
    // Each call therefore needs a transaction of its own; in a shared one the second count would
    // equal the first and any difference would be zero.
    fb::Transaction tr(database.getConnection(), fb::Access::ReadOnly);
    // Sequential and indexed reads are added up, so a query counts whichever way the server runs
    // it. The filter on the current connection leaves out what the first workstation reads.
    const Value reads = tr.executeScalar(
        "SELECT r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS a "
        "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = a.MON$STAT_ID "
        "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    tr.commit();
    return reads.asInt();
}

// A program starts with the shown list as its model made it; restoring the
// same conditions and sort from the saved file must not read the table
// again (on a large table that is most of the start), while a different
// sort or condition still gives a list of its own.
TEST_F(ModelTest, RestoringTheShownCollectionAsItIsReadsNoRows) {
    Ids ids;
    // aantal runs from 0 to 199 in order of adding, so a descending sort on it puts the last
    // record first. The number of records is also the measure below: reading the whole table costs
    // at least 200 row reads.
    for (int i = 0; i < 200; ++i) ids.push_back(addKlant("klant " + std::to_string(1000 - i), i, i % 2 == 0));
    // Made after the records are in, so its list already holds them before the first count is
    // taken.
    Model& fresh = secondModel();
    Database& db = fresh.getTable().getDatabase();
    const auto restore = [&](const std::string& body) {
        const pugi::xml_document doc = parse(card("<collection name=\"default\">" + body + "</collection>"));
        EXPECT_TRUE(fresh.setCollection(doc.first_child()).empty());
    };
    // Looked up anew at each use, so the checks see whatever collection stands under the name
    // after the latest restore.
    const auto shownOf = [&] { return fresh.getCollectionByName("default"); };
    // Asked from the model and not written out, because the first case must restore exactly the
    // sort the list already has.
    const std::string defaultSort = shownOf()->getSortColumnName();

    std::int64_t before = rowsReadByThisConnection(db);
    restore("<sort columnname=\"" + defaultSort + "\" ascending=\"True\"/><selection>[" +
            std::to_string(ids[3]) + "]</selection>");
    // The limit is below 200 and not zero, which leaves room for a few incidental reads but not
    // for reading the table again.
    EXPECT_LT(rowsReadByThisConnection(db) - before, 200);
    EXPECT_EQ(shownOf()->getSize(), 200);
    EXPECT_EQ(shownOf()->getCurrentNumber(), std::optional<std::int64_t>(0));
    // Skipping the query must not skip the rest of the entry: the selection in the file is still
    // taken over.
    EXPECT_EQ(shownOf()->getSelection(), Ids{ids[3]});

    before = rowsReadByThisConnection(db);
    restore("<sort columnname=\"aantal\" ascending=\"False\"/><selection>[]</selection>");
    // The counterpart of the first case: a new sort needs a new list, so at least the 200 records
    // are read. Without it, a model that ignored the file altogether would pass.
    EXPECT_GE(rowsReadByThisConnection(db) - before, 200);
    // The last record added has the highest aantal, 199.
    EXPECT_EQ(shownOf()->getIdList().front(), ids.back());
    EXPECT_EQ(shownOf()->getSort(), (std::pair<std::string, bool>{"aantal", false}));
}

TEST_F(ModelTest, ReadingDefaultWithAnEmptySelectionClearsTheSelection) {
    const Ids ids{addKlant("Anna"), addKlant("Bert")};
    // A model made on the records, as a starting program makes it.
    Model& starting = secondModel();
    // Held across the reading, so the checks also show that the model changes this collection in
    // place.
    const auto startingShown = starting.getCollectionByName("default");
    startingShown->setSelection(ids);
    // The selection element is present but has no text, which reads as no ids, the same as "[]".
    // It must clear the two selected records and not be taken as "nothing given, leave as is".
    // Conditions and sort match what the list has, so its contents stay.
    const pugi::xml_document doc = parse(
        card("<collection name=\"default\"><sort columnname=\"naam\" ascending=\"True\"/><selection></selection>"
             "</collection>"));
    starting.setCollection(doc.first_child());
    EXPECT_EQ(startingShown->getSelection(), Ids{});
    EXPECT_EQ(startingShown->getIdList(), (Ids{ids[0], ids[1]}));
}

TEST_F(ModelTest, AnEntryThatCannotBeReadIsSkippedKeptAndWrittenBack) {
    const std::string good =
        "<collection name=\"Goed\"><sort columnname=\"naam\" ascending=\"True\"/><selection>[]</selection>"
        "</collection>";
    const auto entry = [](const std::string& name, const std::string& body) {
        return "<collection name=\"" + name + "\">" + body + "</collection>";
    };
    // A sort element alone makes a readable entry: the selection and the conditions may be absent.
    // The reverse fails, as the case with just a selection shows.
    const std::string sort = "<sort columnname=\"naam\" ascending=\"True\"/>";
    const struct {
        std::string entry;
        std::string fault;
    } cases[] = {
        {entry("Fout", sort + "<selection>[1, x]</selection>"), "[1, x]"},
        {entry("Fout", sort + "<condition columnname=\"naam\" operator=\"bevat\" value=\"x\"/>"), "bevat"},
        // A column the table no longer has.
        {entry("Fout", sort + "<condition columnname=\"plaats\" operator=\"like\" value=\"x\"/>"), "plaats"},
        {entry("Fout", sort + "<condition columnname=\"aantal\" operator=\"like\" value=\"1\"/>"), "like"},
        {entry("Fout", sort + "<condition columnname=\"actief\" operator=\"equals\" value=\"True\"/>"), "True"},
        // No value, where the column's type has no empty value: the
        // collection could never be queried.
        {entry("Fout", sort + "<condition columnname=\"soort\" operator=\"equals\"/>"), "soort"},
        {entry("Fout", sort + "<condition columnname=\"soort\" operator=\"notEquals\" value=\"\"/>"), "soort"},
        {entry("Fout", "<sort columnname=\"naam\" ascending=\"ja\"/>"), "ascending"},
        {entry("Fout", "<selection>[]</selection>"), "sort"},
        {entry("Goed", sort), "Goed"},
        {entry("Wie?", sort), "Wie?"},
        {entry("", sort), "empty"},
        {entry("find", sort), "find"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new model for each case, since the entries read in one round would make the names Goed
        // and Later taken in the next.
        Model& fresh = secondModel();
        // The faulty entry stands between two good ones: the one after it
        // is read too.
        const std::string later =
            "<collection name=\"Later\"><sort columnname=\"aantal\" ascending=\"True\"/></collection>";
        const pugi::xml_document doc = parse(card(
            "<collection name=\"default\"><sort columnname=\"aantal\" ascending=\"False\"/></collection>" + good +
            c.entry + later));
        const std::vector<std::string> problems = fresh.setCollection(doc.first_child());
        // One faulty entry gives one message, which names both the fault and the table.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_THAT(problems[0], HasSubstr(c.fault));
        EXPECT_THAT(problems[0], HasSubstr("Klant"));
        EXPECT_EQ(fresh.getInactiveCollectionNames(), (std::vector<std::string>{"Goed", "Later"}));
        // The default collection is restored too, although a later entry in the same card is
        // faulty.
        EXPECT_EQ(fresh.getCollectionByName("default")->getSortColumnName(), "aantal");

        // Written back: what was read, then the skipped entry as it stood.
        pugi::xml_document written;
        fresh.createCollection(written.append_child("card"));
        std::vector<std::string> names;
        // The path runs from the document through card to collections.
        for (pugi::xml_node e : written.first_child().first_child().children("collection"))
            names.push_back(e.attribute("name").as_string());
        // The parsed document is a temporary that ends with this statement, so the name is copied
        // into a string. For the entry without a name this gives an empty string, which is then
        // expected among the written names as well.
        const std::string skippedName = parse(c.entry).first_child().attribute("name").as_string();
        if (skippedName == "Goed") {
            // The name was taken by the entry read first: that one is written.
            EXPECT_EQ(names, (std::vector<std::string>{"default", "Goed", "Later"}));
        } else {
            // The skipped entry stood between Goed and Later but is written after the readable
            // ones, so its place is not kept.
            EXPECT_EQ(names, (std::vector<std::string>{"default", "Goed", "Later", skippedName}));
            // Compared as raw text: the values that could not be read must come out unaltered, so
            // that nothing is lost by opening and saving.
            EXPECT_EQ(xmlText(written.first_child().first_child().last_child()), xmlText(parse(c.entry).first_child()));
        }
    }
}

TEST_F(ModelTest, ASkippedEntryGivesWayToACollectionSavedUnderItsNameLater) {
    // The sort names a column that Klant does not have, so the entry is skipped and kept under the
    // name Oud.
    const pugi::xml_document doc = parse(card(
        "<collection name=\"Oud\"><sort columnname=\"plaats\" ascending=\"True\"/></collection>"));
    ASSERT_EQ(model->setCollection(doc.first_child()).size(), 1u);
    // Allowed even though a skipped entry has this name: a skipped entry does not make its name
    // taken.
    model->addInactiveCollection("Oud", std::make_shared<InactiveCollection>(*model));
    pugi::xml_document written;
    model->createCollection(written.append_child("card"));
    int oud = 0;
    for (pugi::xml_node e : written.first_child().first_child().children("collection"))
        if (std::string(e.attribute("name").as_string()) == "Oud") {
            ++oud;
            // The sort column tells the two apart: plaats would be the skipped entry, while naam
            // is the first column, which a new saved collection sorts on.
            EXPECT_STREQ(e.child("sort").attribute("columnname").as_string(), "naam");
        }
    // Writing both would leave two entries of one name in the file, and the next reading would
    // refuse the second.
    EXPECT_EQ(oud, 1);
}

TEST_F(ModelTest, TheConfigurationIsAnEmptyModelElement) {
    pugi::xml_document doc;
    EXPECT_EQ(xmlText(model->createConfiguration(doc.append_child("card"))), "<model/>");
    // The path leads from card to the model element just written, which must be accepted when read
    // back.
    EXPECT_NO_THROW(model->setConfiguration(doc.first_child().first_child()));
}

}  // namespace
