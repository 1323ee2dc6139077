// The application's card base, as the application registers it: a
// description that names it gets a card built from that description.
#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>
#include <wx/frame.h>

#include "stdapp/formviewstdapp.h"
#include "stdapp/registration.h"
#include "support/testdatabase.h"
#include "vexa/app/appregistry.h"
#include "vexa/core/paths.h"
#include "vexa/gui/cards/cardfactory.h"
#include "vexa/gui/tableview/viewdescription.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {
namespace {

class CardBase : public DatabaseSuite<CardBase> {};

vexa::model::Model& findModel(const std::vector<std::unique_ptr<vexa::model::Model>>& models, const std::string& name) {
    for (const auto& model : models)
        if (model->getTable().getName() == name) return *model;
    throw std::runtime_error("no model " + name);
}

TEST_F(CardBase, ADescriptionNamingTheRegisteredBaseGetsItsCard) {
    vexa::app::AppRegistry registry;
    stdapp::registerApplication(registry);
    EXPECT_EQ(registry.cardClasses().front(), "stdapp.FormViewStdapp");

    pugi::xml_document schema;
    ASSERT_TRUE(schema.load_file(vexa::getXmlfilePath("database.xml").c_str()));
    vexa::persistence::Database database(schema.document_element().first_child(), db().server().host, db().path(),
                                         db().password());
    database.initialize();
    // The card's relation fields need the models of the tables they name.
    std::vector<std::unique_ptr<vexa::model::Model>> models;
    for (vexa::persistence::Table* table : database.getTables())
        models.push_back(std::make_unique<vexa::model::Model>(*table));
    // A description that calls no operation of a card of its own.
    vexa::gui::ViewDescription view = vexa::gui::readViewDescriptionFile("Uren");
    view.formViewClass = "stdapp.FormViewStdapp";

    auto* window = new wxFrame(nullptr, wxID_ANY, "card");
    vexa::gui::FormView* card = vexa::gui::createCard(window, findModel(models, "Uren").getCollectionByName("default"), view);
    EXPECT_NE(dynamic_cast<stdapp::FormViewStdapp*>(card), nullptr);
    EXPECT_NE(card->getField("activiteit"), nullptr);
    window->Destroy();
    wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace tessivo::test
