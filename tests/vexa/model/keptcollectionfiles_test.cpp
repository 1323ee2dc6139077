// The collection files kept under tests/fixtures/fuzz/savedcollection/ (inputs
// that once made reading "collection.xml" fail) read against the shipped
// schema as the main window reads them at start: every card by its table's
// model, each saved collection opened, the model's part written and read
// back the same. A faulty entry is answered as a problem and kept; nothing
// throws and no record changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "support/testdatabase.h"
#include "vexa/core/errors.h"
#include "vexa/gui/shell/mainwindowfiles.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/schemasync.h"
#include "vexa/persistence/table.h"

namespace {

namespace fs = std::filesystem;
using namespace vexa;

const fs::path kKept = fs::path(TESSIVO_FIXTURES_DIR) / "fuzz" / "savedcollection";

std::string xmlText(pugi::xml_node node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// The card as `model` writes it.
std::string written(const model::Model& model) {
    pugi::xml_document document;
    model.createCollection(document.append_child("card"));
    return xmlText(document);
}

class KeptCollectionFilesTest : public tessivo::test::DatabaseSuite<KeptCollectionFilesTest> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(schema_.load_file(TESSIVO_SOURCE_DIR "/xml/database.xml"));
        database_ = std::make_unique<persistence::Database>(schema_.document_element().child("database"),
                                                            db().server().host, db().path(), db().password());
        database_->schema().synchronise();
    }
    void TearDown() override { database_.reset(); }

    pugi::xml_document schema_;
    std::unique_ptr<persistence::Database> database_;
};

TEST_F(KeptCollectionFilesTest, EveryKeptFileReadsWithItsProblemsAnswered) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kKept))
        if (entry.path().extension() == ".xml") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        pugi::xml_document document;
        pugi::xml_node cards;
        try {
            cards = gui::loadCollectionFile(file, document);
        } catch (const DescriptionError&) {
            continue;  // a file that does not parse is answered with its message
        }
        for (pugi::xml_node card : cards.children("card")) {
            const std::string name = card.attribute("name").value();
            const auto tables = database_->getTablenameToTableMap();
            if (!tables.contains(name)) continue;
            persistence::Table& table = *tables.at(name);
            const std::int64_t version = database_->getLastVersion(name);
            std::string first;
            {
                model::Model model(table);
                std::vector<std::string> problems;
                ASSERT_NO_THROW(problems = model.setCollection(card));
                for (const std::string& saved : model.getInactiveCollectionNames()) {
                    try {
                        (void)model.openSavedCollection(saved);
                    } catch (const ValueError&) {
                    }
                }
                first = written(model);
            }
            pugi::xml_document again;
            ASSERT_TRUE(again.load_string(first.c_str()));
            model::Model model(table);
            ASSERT_NO_THROW((void)model.setCollection(again.first_child()));
            EXPECT_EQ(written(model), first);
            EXPECT_EQ(database_->getLastVersion(name), version);
        }
    }
}

// The entry whose condition on an enumeration has no value is skipped with
// a message naming the column, and kept as it was.
TEST_F(KeptCollectionFilesTest, AConditionWithoutAValueTheColumnCanHaveIsSkippedAndKept) {
    pugi::xml_document document;
    const pugi::xml_node cards = gui::loadCollectionFile(kKept / "enum-condition-without-value.xml", document);
    model::Model model(database_->getTableByName("Persoon"));
    const std::vector<std::string> problems = model.setCollection(cards.child("card"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("geslacht"), std::string::npos) << problems[0];
    EXPECT_TRUE(model.getInactiveCollectionNames().empty());
    EXPECT_NE(written(model).find("valuesort=\"Vrouw\""), std::string::npos);
}

}  // namespace
