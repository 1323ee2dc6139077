// The import wizard's windows: the first page with the file and its
// options ("Import - CSV options"), the connection dialog built from the
// dialog description of "import-view.xml", the formula editor
// ("Programmer") and the dialogs that save and open import definitions.
// The state and every rule live in ImportConnector and the import run
// (src/vexa/exchange); these windows show them and pass choices in.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <wx/dialog.h>

#include "vexa/core/classregistry.h"
#include "vexa/exchange/desktopopen.h"
#include "vexa/exchange/importconnector.h"

class wxCheckBox;
class wxChoice;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxTextCtrl;

namespace vexa::gui {

class Frame;

// File > Import of the main window: asks about open edits, shows the first
// page, reads "import-view.xml" and shows the import dialog it names.
void runImportWizard(Frame& frame);

// The folder the file dialogs start in: "import" below the working
// directory, else the example files installed with the program's data.
std::filesystem::path importFolder();

class InitialImportDialog : public wxDialog {
public:
    explicit InitialImportDialog(wxWindow* parent);
    exchange::ImportOptions getOptions() const;

private:
    void OnBrowse();
    void OnNext();

    wxCheckBox* fieldNames_ = nullptr;
    wxChoice* separator_ = nullptr;
    wxTextCtrl* file_ = nullptr;
    wxCheckBox* correct_ = nullptr;
};

// The base of import dialog classes named in the dialog description.
class ImportDialogBase : public wxDialog {
public:
    using Construction = ConstructedWith<wxWindow*, Frame*, exchange::ImportConnector*, pugi::xml_node>;
    using wxDialog::wxDialog;
};

class ImportViewDialog : public ImportDialogBase {
public:
    ImportViewDialog(wxWindow* parent, Frame* frame, exchange::ImportConnector* connector, pugi::xml_node description);

    // The commands of the dialog's buttons.
    void OnConnect(const std::string& table);
    void OnDisconnect(const std::string& table);
    void OnFormuleVeld(const std::string& table);
    void OnNextExample();
    void OnPreviousExample();
    void OnSave();
    void OnOpen();
    void OnOk();
    std::vector<std::string> getColumnNames() const { return connector_->getColumnNames(); }
    // What shows the report "importlog.doc" after an import; the desktop's
    // handler unless set.
    void setReportOpener(exchange::DocumentOpener open) { openReport_ = std::move(open); }

    // Runs the command an `onclick` text names ("OnConnect(Persoon)").
    void runCommand(const std::string& call);
    // The list of a table, the source column list and the conversion choice.
    wxListCtrl* fieldList(const std::string& table) const;
    wxListBox* columnList() const { return rightList_; }
    wxChoice* conversionChoice() const { return condition_; }

private:
    void build(pugi::xml_node node, wxWindow* parent);
    void refresh(const std::string& table);
    void refreshAll();
    std::optional<std::string> selectedField(const std::string& table) const;
    void onSelectionChanged(const std::string& table, long selected);
    void importNow();

    Frame* frame_;
    exchange::ImportConnector* connector_;
    std::map<std::string, wxListCtrl*> lists_;
    std::map<std::string, std::string> lastSelected_;
    wxListBox* rightList_ = nullptr;
    wxChoice* condition_ = nullptr;
    wxTextCtrl* formula_ = nullptr;
    exchange::DocumentOpener openReport_;
};

// The formula editor: the formula's text, or none on Cancel.
std::optional<std::string> editFormula(wxWindow* parent, const std::string& start);

}  // namespace vexa::gui
