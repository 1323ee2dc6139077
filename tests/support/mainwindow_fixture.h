// The main window on a real database: each test gets a workstation (a
// Database) on the suite's database with a small schema, and builds the
// main window itself once the files it reads at start are in place.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <pugixml.hpp>
#include <wx/app.h>

#include "support/guitest.h"
#include "support/testdatabase.h"
#include "support/testenv.h"
#include "support/testworkstation.h"
#include "support/windowpicture.h"
#include "vexa/core/paths.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace tessivo::test {


class MainWindowTest : public DatabaseSuite<MainWindowTest> {
protected:
    void SetUp() override {
        DatabaseSuite::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::remove(vexa::getXmlfilePath("configuration.xml"));
        std::filesystem::remove(vexa::getXmlfilePath("collection.xml"));
        // The shipped schema: the table views read the shipped view descriptions.
        ASSERT_TRUE(schema_.load_file(vexa::getXmlfilePath("database.xml").c_str()));
        database_ = openWorkstation();
        seam_ = std::make_unique<vexa::gui::ScopedDialogSeam>(answers_);
    }
    void TearDown() override {
        closeFrame();
        seam_.reset();
        other_.reset();
        database_.reset();
    }

    std::unique_ptr<vexa::persistence::Database> openWorkstation() {
        auto workstation = std::make_unique<vexa::persistence::Database>(
            schema_.document_element().first_child(), db().server().host, db().path(), db().password());
        workstation->initialize();
        return workstation;
    }

    // Builds the main window with the panel views of `panelViews` (the
    // content of "panelviews.xml").
    vexa::gui::Frame& buildFrame(const std::string& panelViews = "<panelviews/>") {
        panelViews_.load_string(panelViews.c_str());
        frame_ = new vexa::gui::Frame(*database_, panelViews_.document_element(), false);
        frame_->Show();
        wxTheApp->Yield(true);
        return *frame_;
    }
    // Closes the window as the close box does, answering questions with
    // the scripted answers; the window is gone afterwards.
    void closeFrame() {
        if (!frame_) return;
        wxWindowDestroyer gone(frame_);
        frame_->Close();
        gone.wait();
        frame_ = nullptr;
    }

    // Adds a record with every column at its default but the ones given.
    static std::int64_t add(vexa::persistence::Table& table, const vexa::persistence::ValuesMap& values) {
        return addRecord(table, values);
    }

    vexa::gui::TableView& tableView(const std::string& table) { return *frame_->getTableView(table); }
    // Saves the main window as <name>.png in $TESSIVO_SHOTS_DIR, when that is set.
    void screenshot(const std::string& name) {
        frame_->Refresh();
        frame_->Update();
        EXPECT_TRUE(savePicture(frame_, name));
    }
    vexa::model::Collection& shown(const std::string& table) { return tableView(table).getCollection(); }

    static void writeFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        tessivo::test::writeFile(path, text);
    }

    // Waits for a window to be destroyed.
    class wxWindowDestroyer {
    public:
        explicit wxWindowDestroyer(wxWindow* w) : gone_(std::make_shared<bool>(false)) {
            auto gone = gone_;
            w->Bind(wxEVT_DESTROY, [gone, w](wxWindowDestroyEvent& e) {
                if (e.GetEventObject() == w) *gone = true;
                e.Skip();
            });
        }
        void wait() {
            for (int i = 0; i < 400 && !*gone_; ++i) {
                wxTheApp->Yield(true);
                wxTheApp->ProcessIdle();
                wxMilliSleep(5);
            }
        }
        bool gone() const { return *gone_; }

    private:
        std::shared_ptr<bool> gone_;
    };

    pugi::xml_document schema_;
    pugi::xml_document panelViews_;
    std::unique_ptr<vexa::persistence::Database> database_;
    std::unique_ptr<vexa::persistence::Database> other_;
    vexa::gui::ScriptedDialogSeam answers_;
    std::unique_ptr<vexa::gui::ScopedDialogSeam> seam_;
    vexa::gui::Frame* frame_ = nullptr;
};

}  // namespace tessivo::test
