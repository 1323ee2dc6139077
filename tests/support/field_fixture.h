// The field controls in a real window: a shown frame to put fields in, with
// a plain text control to move the focus to, and scripted answers for every
// question. The database tests add a workstation (a Database) on the suite's
// database with a small schema and a model with a "default" collection per
// table; their tables start empty in every test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <pugixml.hpp>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "support/guitest.h"
#include "support/testdatabase.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {

// Notes that a window got the focus.
struct FocusWatch : wxEvtHandler {
    bool got = false;
    void onFocus(wxFocusEvent& event) {
        got = true;
        event.Skip();
    }
};

// A frame with an "elsewhere" text to move the focus to.
class FieldFrame {
public:
    FieldFrame() {
        frame_ = new wxFrame(nullptr, wxID_ANY, "fields", wxDefaultPosition, wxSize(600, 400));
        panel_ = new wxPanel(frame_);
        elsewhere_ = new wxTextCtrl(panel_, wxID_ANY, "", wxPoint(10, 350), wxSize(200, -1));
        frame_->Show();
        wxTheApp->Yield(true);
    }
    ~FieldFrame() {
        frame_->DestroyChildren();
        frame_->Destroy();
        pumpUntil([] { return !wxTheApp->HasPendingEvents(); }, 500);
        wxTheApp->ProcessIdle();
    }
    FieldFrame(const FieldFrame&) = delete;
    FieldFrame& operator=(const FieldFrame&) = delete;

    wxWindow* parent() const { return panel_; }
    wxTextCtrl* elsewhere() const { return elsewhere_; }

    // Places a field at the top of the frame and answers it.
    template <class Field>
    Field* place(Field* field, int width = 300, int height = -1) {
        field->SetSize(10, 10, width, height < 0 ? field->GetBestSize().y : height);
        field->Show();
        wxTheApp->Yield(true);
        return field;
    }

    // Moves the focus to `window` and waits until the toolkit has told the
    // window so (the window losing it has been told by then), then lets what
    // follows the focus change run. The toolkit answers FindFocus() at once,
    // before the focus events were handled, so that is not enough to wait for.
    static bool focus(wxWindow* window) {
        if (wxWindow::FindFocus() == window) return true;
        FocusWatch watch;
        window->Bind(wxEVT_SET_FOCUS, &FocusWatch::onFocus, &watch);
        window->SetFocus();
        const bool got = pumpUntil([&] { return watch.got; });
        window->Unbind(wxEVT_SET_FOCUS, &FocusWatch::onFocus, &watch);
        pumpUntil([] { return !wxTheApp->HasPendingEvents(); }, 500);
        return got;
    }
    // Moves the focus away from the fields.
    bool leave() { return focus(elsewhere_); }

private:
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxTextCtrl* elsewhere_ = nullptr;
};

// Window tests without a database.
class FieldWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        seam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(answers_);
        frame_ = std::make_unique<FieldFrame>();
    }
    void TearDown() override {
        frame_.reset();
        seam_.reset();
    }

    vexa::gui::ScriptedDialogSeam answers_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> seam_;
    std::unique_ptr<FieldFrame> frame_;
};

inline constexpr const char* kFieldSchema = R"xml(<vexa><database>
  <table name="Land">
    <column name="landnaam" type="dbtypes.StringType(60)"/>
    <column name="code" type="dbtypes.StringType(5)"/>
  </table>
  <table name="Persoon">
    <column name="achternaam" type="dbtypes.StringType(60)"/>
    <column name="plaats" type="dbtypes.StringType(40)"/>
    <column name="id_land" type="dbtypes.RelationType('Land', ['landnaam', 'code'])"/>
  </table>
</database></vexa>)xml";

// One workstation on the suite's database: its Database and a model with a
// "default" collection per table.
struct FieldWorkstation {
    std::unique_ptr<vexa::persistence::Database> database;
    std::map<std::string, std::unique_ptr<vexa::model::Model>> models;

    vexa::persistence::Table& table(const std::string& name) { return database->getTableByName(name); }
    vexa::model::Model& model(const std::string& name) { return *models.at(name); }
    vexa::model::Collection& defaultCollection(const std::string& name) {
        return *model(name).getCollectionByName("default");
    }
};

class FieldDatabaseTest : public DatabaseSuite<FieldDatabaseTest> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        if (HasFatalFailure()) return;
        vexa::setActiveLanguage(vexa::Language::English);
        ASSERT_TRUE(schema_.load_string(kFieldSchema));
        openWorkstation(here, "alice", "PC1");
        for (const char* name : {"Persoon", "Land"}) {
            vexa::persistence::Table& t = here.table(name);
            for (std::int64_t id : t.getIdList()) t.removeObjectById(id);
        }
        for (const char* key : {"towns", "other"})
            for (const std::string& word : here.database->getEnumChoices(key))
                here.database->removeEnumChoice(key, word);
        seam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(answers_);
        frame_ = std::make_unique<FieldFrame>();
    }
    void TearDown() override {
        // Fields go before the models they follow.
        frame_.reset();
        seam_.reset();
        for (FieldWorkstation* w : {&there, &here}) {
            w->models.clear();
            w->database.reset();
        }
    }

    void openWorkstation(FieldWorkstation& w, const std::string& user, const std::string& computer) {
        w.database = std::make_unique<vexa::persistence::Database>(schema_.document_element().first_child(),
                                                                   db().server().host, db().path(),
                                                                   db().password());
        w.database->setWorkstation(user, computer);
        w.database->initialize();
        for (const char* name : {"Land", "Persoon"}) {
            w.models[name] = std::make_unique<vexa::model::Model>(w.table(name));
        }
    }

    std::int64_t addLand(FieldWorkstation& w, const std::string& name, vexa::Value code = {}) {
        return w.table("Land").addObject({{"landnaam", name}, {"code", code}})->id();
    }

    pugi::xml_document schema_;
    FieldWorkstation here;
    FieldWorkstation there;
    vexa::gui::ScriptedDialogSeam answers_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> seam_;
    std::unique_ptr<FieldFrame> frame_;
};

}  // namespace tessivo::test
