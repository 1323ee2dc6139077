// The list views on a real database: each test gets a workstation (a
// Database) on the suite's database with a small schema, a model per table
// with a "default" collection, and a frame to put lists in. The person,
// country and position tables start empty in every test; the large table
// "Groot" is filled once for the suite, on first use.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <wx/app.h>
#include <wx/frame.h>

#include "support/guitest.h"
#include "support/testdatabase.h"
#include "support/testworkstation.h"
#include "vexa/core/value.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

inline constexpr const char* kListSchema = R"xml(<vexa><database>
  <table name="Land"><column name="landnaam" type="dbtypes.StringType(60)" externalname="Land"/></table>
  <table name="Persoon">
    <column name="achternaam" type="dbtypes.StringType(60)" externalname="Achternaam"/>
    <column name="aantal" type="dbtypes.intType"/>
    <column name="geboren" type="dbtypes.dateType" externalname="Geboren"/>
    <column name="id_land" type="dbtypes.RelationType('Land', ['landnaam'])" externalname="Woonland"/>
  </table>
  <table name="Functie">
    <column name="omschrijving" type="dbtypes.StringType(60)"/>
    <column name="id_persoon" type="dbtypes.RelationType('Persoon', ['achternaam'])"/>
  </table>
  <table name="Groot">
    <column name="naam" type="dbtypes.StringType(60)"/>
    <column name="nummer" type="dbtypes.intType"/>
  </table>
</database></vexa>)xml";

inline constexpr std::int64_t kGrootRecords = 10000;

class ListTest : public DatabaseSuite<ListTest> {
public:
    static void SetUpTestSuite() {
        DatabaseSuite::SetUpTestSuite();
        grootFilled_ = false;
    }

protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        if (HasFatalFailure()) return;
        vexa::setActiveLanguage(vexa::Language::English);
        here_ = std::make_unique<TestWorkstation>(db(), kListSchema,
                                                  std::make_pair(std::string("alice"), std::string("PC1")));
        here_->empty({"Functie", "Persoon", "Land"});
        seam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(answers_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "lists", wxDefaultPosition, wxSize(800, 600));
        frame_->Show();
    }
    void TearDown() override {
        // Lists go before the models they follow.
        if (frame_) {
            frame_->DestroyChildren();
            frame_->Destroy();
            pumpUntil([] { return !wxTheApp->HasPendingEvents(); }, 500);
            wxTheApp->ProcessIdle();
        }
        seam_.reset();
        here_.reset();
    }

    vexa::persistence::Table& table(const std::string& name) { return here_->table(name); }
    vexa::model::Model& model(const std::string& name) { return here_->model(name); }

    // A collection of `tableName` held by its model under a fresh name.
    std::shared_ptr<vexa::model::Collection> collection(const std::string& tableName,
                                                        vexa::persistence::ConditionList conditions = {},
                                                        std::string sort = {}, bool ascending = true) {
        auto c = std::make_shared<vexa::model::Collection>(model(tableName), std::move(conditions), std::move(sort),
                                                           ascending);
        model(tableName).addCollection("c" + std::to_string(++collections_), c);
        return c;
    }

    std::int64_t addLand(const std::string& name) { return table("Land").addObject({{"landnaam", name}})->id(); }
    std::int64_t addPerson(const std::string& name, int aantal = 1, vexa::Value land = {},
                           vexa::Value geboren = {}) {
        return table("Persoon")
            .addObject({{"achternaam", name}, {"aantal", aantal}, {"geboren", geboren}, {"id_land", land}})
            ->id();
    }
    std::int64_t addFunctie(const std::string& omschrijving, std::int64_t person) {
        return table("Functie").addObject({{"omschrijving", omschrijving}, {"id_persoon", person}})->id();
    }

    // Places a list in the frame at a size that shows a dozen rows or so.
    template <class List>
    List* place(List* list, int width = 600, int height = 300) {
        list->SetSize(0, 0, width, height);
        list->Show();
        settle();
        return list;
    }
    // Lets the toolkit lay the lists out, as it does between user actions
    // (a list whose layout is pending ignores clicks).
    void settle() {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }

    // Fills "Groot" with kGrootRecords records on the server, once per suite.
    void fillGroot() {
        if (grootFilled_) return;
        vexa::fb::Attachment att = db().connect();
        vexa::fb::Transaction tr(att);
        tr.execute(
            "EXECUTE BLOCK (n INTEGER = ?) AS DECLARE i INTEGER = 1; BEGIN "
            "  WHILE (i <= n) DO BEGIN "
            "    INSERT INTO Groot (id, version, deleted, mutex, lockedby, naam, nummer) "
            "    VALUES (:i, :i, 0, 0, '', 'Naam ' || :i, :i); "
            "    i = i + 1; "
            "  END "
            "END",
            {kGrootRecords});
        tr.execute("UPDATE vexa_tables SET id = ? WHERE name = ?", {kGrootRecords, vexa::Bytes{"Groot"}});
        tr.commit();
        grootFilled_ = true;
    }

    std::unique_ptr<TestWorkstation> here_;
    vexa::gui::ScriptedDialogSeam answers_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> seam_;
    wxFrame* frame_ = nullptr;
    int collections_ = 0;
    // Whether the suite's database holds the large table's records.
    static inline bool grootFilled_ = false;
};

}  // namespace tessivo::test
