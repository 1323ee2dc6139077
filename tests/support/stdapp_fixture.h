// The application's cards on a real database: each test gets a workstation
// on the suite's database with the shipped schema, a model per table with
// the "default", "find" and "dialog-temp" collections and the search
// methods and exports of its view description, and a frame to put cards in. The tables
// the application tests write start empty in every test.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "stdapp/formviewstdapp.h"
#include "support/guitest.h"
#include "support/testdatabase.h"
#include "support/testenv.h"
#include "support/testworkstation.h"
#include "vexa/core/paths.h"
#include "vexa/gui/cards/cardfactory.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/tableview/viewdescription.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

inline const std::string& shippedSchema() {
    static const std::string schema = readFile(vexa::getXmlfilePath("database.xml"));
    return schema;
}

class StdappTest : public DatabaseSuite<StdappTest> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        if (HasFatalFailure()) return;
        vexa::setActiveLanguage(vexa::Language::English);
        here_ = std::make_unique<TestWorkstation>(db(), shippedSchema().c_str());
        for (vexa::persistence::Table* table : here_->database().getTables()) {
            try {
                // What each table view does with its description in the program.
                const vexa::gui::ViewDescription view = vexa::gui::readViewDescriptionFile(table->getName());
                here_->model(table->getName()).createTemplates(view.templates);
                vexa::persistence::ExportMap exports;
                for (const vexa::gui::ViewExport& e : view.exports) exports[e.name] = e.columns;
                here_->model(table->getName()).setExports(std::move(exports));
            } catch (const std::exception&) {
                // tables without a view description have no search methods
            }
        }
        here_->empty({"Kenmerk_Koppeling", "Project_Koppeling", "Notitie", "Correspondentie", "Functie", "Medewerker",
                      "Persoon", "Instantie", "Kenmerk", "Sjabloon", "Volgnummer", "Volgnummer_Algemeen",
                      "Volgnummer_Persoon", "Volgnummer_Instantie", "Volgnummer_Project", "Land"});
        window_ = new wxFrame(nullptr, wxID_ANY, "cards", wxDefaultPosition, wxSize(1000, 800));
        window_->Show();
        seam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(answers_);
    }
    void TearDown() override {
        if (window_) window_->Destroy();
        wxTheApp->ProcessIdle();
        seam_.reset();
        here_.reset();
    }

    vexa::persistence::Database& database() { return here_->database(); }
    vexa::persistence::Table& table(const std::string& name) { return here_->table(name); }
    vexa::model::Model& model(const std::string& name) { return here_->model(name); }
    std::shared_ptr<vexa::model::Collection> collection(const std::string& name, const char* which = "default") {
        return model(name).getCollectionByName(which);
    }

    // A record of `name` with `values` over every column's default.
    std::int64_t add(const std::string& name, const vexa::persistence::ValuesMap& values) {
        return addRecord(table(name), values);
    }
    vexa::Value get(const std::string& name, std::int64_t id, const std::string& column) {
        table(name).removeFromCache(id);
        return table(name).getObjectById(id)->get(column);
    }
    std::string text(const std::string& name, std::int64_t id, const std::string& column) {
        const vexa::Value v = get(name, id, column);
        return v.isText() ? v.asText() : std::string();
    }

    // The card that the shipped description of `name` names, on its default
    // collection.
    template <class Card = stdapp::FormViewStdapp>
    Card& card(const std::string& name) {
        // The card keeps its description element: the document stays with the test.
        const vexa::gui::ViewDescription& view = views_.emplace_back(vexa::gui::readViewDescriptionFile(name));
        vexa::gui::FormView* made = vexa::gui::createCard(window_, collection(name), view);
        window_->Layout();
        auto* typed = dynamic_cast<Card*>(made);
        if (!typed) throw std::runtime_error("the card of " + name + " is not of the expected class");
        return *typed;
    }

    static void writeSettings(const std::string& entries) {
        const auto path = vexa::getXmlfilePath("settings-data.xml");
        std::filesystem::create_directories(path.parent_path());
        writeFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>" + entries + "</settings>\n");
    }

    std::unique_ptr<TestWorkstation> here_;
    std::list<vexa::gui::ViewDescription> views_;
    wxFrame* window_ = nullptr;
    vexa::gui::ScriptedDialogSeam answers_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> seam_;
};

}  // namespace tessivo::test
