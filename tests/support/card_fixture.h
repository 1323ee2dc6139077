// Cards on a real database: each test gets a workstation on the suite's
// database with a small schema, a model per table with the "default" and
// "dialog-temp" collections, and a frame to put cards in. The tables start
// empty in every test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <pugixml.hpp>
#include <wx/app.h>
#include <wx/frame.h>

#include "support/guitest.h"
#include "support/testdatabase.h"
#include "support/testenv.h"
#include "support/testworkstation.h"
#include "vexa/core/paths.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/cards/formviewxml.h"
#include "vexa/gui/tableview/viewdescription.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

// Gives each test a window, a workstation on emptied tables and scripted dialog answers, and takes
// them down in an order that lets cards go before the data they show. A test adds records with
// addPerson and addPosition, builds a card from XML with card and then works on it directly. The
// schema has two tables, and Functie points to Persoon, so both plain fields and a relation can be
// tried.
inline constexpr const char* kCardSchema = R"xml(<vexa><database>
  <table name="Persoon">
    <column name="achternaam" type="dbtypes.StringType(60)" externalname="Achternaam"/>
    <column name="plaats" type="dbtypes.StringType(40)"/>
    <column name="status" type="dbtypes.EnumType(['actief', 'oud'], 'actief')"/>
    <column name="geboren" type="dbtypes.dateType"/>
    <column name="aantal" type="dbtypes.intType"/>
  </table>
  <table name="Functie">
    <column name="omschrijving" type="dbtypes.StringType(60)"/>
    <column name="id_persoon" type="dbtypes.RelationType('Persoon', ['achternaam'])"/>
  </table>
</database></vexa>)xml";

class CardTest : public DatabaseSuite<CardTest> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        // The base class may have stopped on a failed ASSERT, and then db() must not be used
        // below.
        if (HasFatalFailure()) return;
        // Texts are compared in English, so the language may not depend on the machine or an
        // earlier test.
        vexa::setActiveLanguage(vexa::Language::English);
        here_ = std::make_unique<TestWorkstation>(db(), kCardSchema);
        // Functie comes first because its records refer to Persoon.
        here_->empty({"Functie", "Persoon"});
        window_ = new wxFrame(nullptr, wxID_ANY, "cards", wxDefaultPosition, wxSize(900, 700));
        window_->Show();
        seam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(answers_);
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that stopped early, and then there is no window yet.
        if (window_) window_->Destroy();
        // Destroy only marks a frame for deletion, and idle processing carries it out. This has to
        // happen before here_ is reset, since the cards in the frame still use its collections.
        wxTheApp->ProcessIdle();
        seam_.reset();
        here_.reset();
    }

    vexa::persistence::Table& table(const std::string& name) { return here_->table(name); }
    vexa::model::Model& model(const std::string& name) { return here_->model(name); }
    std::shared_ptr<vexa::model::Collection> collection(const std::string& name, const char* which = "default") {
        return model(name).getCollectionByName(which);
    }
    // The empty date and number are given explicitly, so a test knows that both start without a
    // value.
    std::int64_t addPerson(const std::string& name, const std::string& plaats = "Ede", const std::string& status = "actief") {
        return table("Persoon")
            .addObject({{"achternaam", name}, {"plaats", plaats}, {"status", status}, {"geboren", vexa::Value()},
                        {"aantal", vexa::Value()}})
            ->getId();
    }
    std::int64_t addPosition(const std::string& what, std::int64_t person) {
        return table("Functie").addObject({{"omschrijving", what}, {"id_persoon", person}})->getId();
    }

    // A card of Persoon on its default collection from the card element `xml`.
    vexa::gui::FormViewXml& card(const std::string& xml, const char* which = "default") {
        // The card receives an element of this document, so the document must stay alive. Holding
        // it by pointer keeps its address the same when the vector grows.
        documents_.emplace_back(std::make_unique<pugi::xml_document>());
        EXPECT_TRUE(documents_.back()->load_string(xml.c_str())) << xml;
        // Made with new and not deleted here, because the parent window owns its children and
        // deletes them with itself.
        auto* c = new vexa::gui::FormViewXml(window_, collection("Persoon", which),
                                             documents_.back()->document_element());
        c->checkCallTexts();
        // Layout gives the controls their sizes and Yield handles the waiting events, so the test
        // gets a card that has settled.
        window_->Layout();
        wxTheApp->Yield(true);
        return *c;
    }

    // The entries are put into the file as they are, so they must already be well-formed XML. The
    // file is written whole, and settings from an earlier call are gone.
    static void writeSettings(const std::string& entries) {
        const auto path = vexa::getXmlfilePath("settings-data.xml");
        std::filesystem::create_directories(path.parent_path());
        tessivo::test::writeFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings>" + entries + "</settings>\n");
    }

    std::unique_ptr<TestWorkstation> here_;
    // Destroyed with the fixture, which is after TearDown has deleted the cards that read from
    // them.
    std::vector<std::unique_ptr<pugi::xml_document>> documents_;
    wxFrame* window_ = nullptr;
    // Must outlive seam_, which is given this object and is reset in TearDown.
    vexa::gui::ScriptedDialogSeam answers_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> seam_;
};

}  // namespace tessivo::test
