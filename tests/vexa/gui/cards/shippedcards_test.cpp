// Every view description we ship builds its card on the shipped schema, and
// its search templates read.
#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>
#include <wx/frame.h>

#include "support/testdatabase.h"
#include "vexa/core/paths.h"
#include "vexa/gui/cards/cardfactory.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/tableview/viewdescription.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {
namespace {

// Builds a card for each table of the shipped schema against a test database. The schema file
// yields the tables, each table gets a model, and each model is joined with the view description
// that carries its table's name. The models own what the cards show, so the cards and their window
// have to be gone before the models are cleared.
class ShippedCards : public DatabaseSuite<ShippedCards> {};

TEST_F(ShippedCards, EveryTableHasADescriptionWhoseCardBuilds) {
    pugi::xml_document schema;
    ASSERT_TRUE(schema.load_file(vexa::getXmlfilePath("database.xml").c_str()));
    vexa::persistence::Database database(schema.document_element().first_child(), db().server().host, db().path(),
                                         db().password());
    database.initialize();
    std::vector<std::unique_ptr<vexa::model::Model>> models;
    // The models are kept by unique_ptr, so their addresses stay put while the vector grows.
    for (vexa::persistence::Table* table : database.getTables()) {
        models.push_back(std::make_unique<vexa::model::Model>(*table));
    }
    auto* window = new wxFrame(nullptr, wxID_ANY, "cards");
    for (auto& model : models) {
        const std::string name = model->getTable().getName();
        SCOPED_TRACE(name);
        // Caught per table, so that one description that fails to read or build is reported under
        // its table name and the remaining tables are still tried.
        try {
            const vexa::gui::ViewDescription view = vexa::gui::readViewDescriptionFile(name);
            // The templates have to be created before the find and collection methods are counted:
            // two of the three expected come from the description.
            model->createTemplates(view.templates);
            if (name == "Persoon") {
                // Default, then "Name and town" and "Postcode".
                EXPECT_EQ(model->getFindMethods().size(), 3u);
                EXPECT_EQ(model->getCollectionMethods().size(), 3u);
            }
            vexa::gui::FormView* card = vexa::gui::createCard(window, model->getCollectionByName("default"), view);
            // The menu pages hold buttons only; every other card shows fields.
            if (view.formViewClass.find(".menu.") != std::string::npos)
                EXPECT_TRUE(card->offers("gotoMenu"));
            else
                EXPECT_FALSE(card->getFields().empty());
            card->Destroy();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    window->Destroy();
    // Destroy() on a frame only schedules its deletion. The idle pass carries it out, so that no
    // window is left when the models go.
    wxTheApp->ProcessIdle();
    models.clear();
}

}  // namespace
}  // namespace tessivo::test
