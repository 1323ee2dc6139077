/*
 * Runs the CSV import as a wizard: open edits are ended, the file options asked, the file and the
 * XML dialog description read, and both handed to an ImportConnector. The second dialog builds its
 * controls from the XML and turns a button's onclick text into a method call. The connector holds
 * the links between fields and columns, and refresh() redraws the lists from it. OnOk() checks the
 * job, runs it through FrameImportCards and closes the dialog. The dialog keeps plain pointers to
 * the frame and the connector, so both must outlive it.
 */
#include "vexa/gui/exchange/importdialog_ui.h"

#include <chrono>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/desktopopen.h"
#include "vexa/gui/cards/cardattributes.h"
#include "vexa/gui/dialogs/helpfile.h"
#include "vexa/gui/dialogs/icons.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/exchange/importcards.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"

namespace vexa::gui {

// The class attribute of the XML description is looked up among these names by loadClass(), so a
// description may use the short or the long one.
VEXA_REGISTER_CLASS(ImportDialogBase, "ImportViewDialog", ImportViewDialog);
VEXA_REGISTER_CLASS(ImportDialogBase, "vexa.gui.importview.ImportViewDialog", ImportViewDialog);

namespace {

using exchange::ImportConnector;

// Without a size attribute the toolkit picks the size itself; positionOf() does the same for the
// position.
wxSize sizeOf(pugi::xml_node element) {
    pugi::xml_attribute size = element.attribute("size");
    return size ? parseSize(size.value()) : wxDefaultSize;
}
wxPoint positionOf(pugi::xml_node element) {
    pugi::xml_attribute position = element.attribute("position");
    return position ? parsePosition(position.value()) : wxDefaultPosition;
}
// pugixml gives an empty string and not null for a missing attribute, so an element without a
// label needs no test.
wxString labelOf(pugi::xml_node element) { return toWx(_I(element.attribute("label").value())); }

// "OnConnect(Persoon)" -> ("OnConnect", "Persoon"); "OnOk" -> ("OnOk", "").
std::pair<std::string, std::string> splitCall(const std::string& call) {
    // Without a parenthesis the whole text is the name and the argument is empty.
    const std::size_t open = call.find('(');
    if (open == std::string::npos) return {trim(call), ""};
    const std::size_t close = call.rfind(')');
    // For "OnConnect(Persoon)" open is 9 and close is 17, so 7 characters from position 10 are
    // taken: "Persoon". If the closing parenthesis is missing, the rest of the text is the
    // argument.
    std::string argument = call.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    // Trims spaces first and quotes second, so OnConnect( 'Persoon' ) also gives Persoon.
    argument = trim(trim(argument), "'\"");
    return {trim(call.substr(0, open)), argument};
}

// A file field: a text field and a "..." button that opens `dialogTitle`.
wxTextCtrl* addFileField(wxWindow* parent, wxSizer* sizer, const std::string& dialogTitle, const std::string& wildcard,
                         bool save) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxTextCtrl(parent, wxID_ANY);
    auto* browse = new wxButton(parent, wxID_ANY, "...", wxDefaultPosition, wxSize(32, -1));
    // The values are captured by copy because the handler runs long after this function has
    // returned. The text field belongs to the same parent as the button, so its pointer stays good
    // as long as the button can be pressed.
    browse->Bind(wxEVT_BUTTON, [parent, text, dialogTitle, wildcard, save](wxCommandEvent&) {
        wxFileDialog chooser(parent, toWx(dialogTitle), toWx(importFolder().string()), wxString(), toWx(wildcard),
                             save ? wxFD_SAVE : wxFD_OPEN);
        // ChangeValue() sets the text without sending a text event, unlike SetValue(). A cancelled
        // chooser leaves the field as it was.
        if (chooser.ShowModal() == wxID_OK) text->ChangeValue(chooser.GetPath());
    });
    row->Add(text, 1, wxRIGHT, 4);
    row->Add(browse, 0);
    sizer->Add(row, 0, wxEXPAND | wxALL, 6);
    return text;
}

}  // namespace

// Looks for "import" under the working directory, then for data/import under the base directory,
// and falls back to the working directory itself. The error_code overloads keep an unreadable
// folder from throwing; it counts as absent.
std::filesystem::path importFolder() {
    std::error_code error;
    const std::filesystem::path own = std::filesystem::current_path(error) / "import";
    // If the working directory couldn't be read, own is just the relative path "import", so the
    // error is tested before the folder is.
    if (!error && std::filesystem::is_directory(own, error)) return own;
    const std::filesystem::path examples = baseDirectory() / "data" / "import";
    if (std::filesystem::is_directory(examples, error)) return examples;
    return std::filesystem::current_path(error);
}

// ---- the first page -------------------------------------------------------------

InitialImportDialog::InitialImportDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, toWx(_I("Import - CSV options")), wxDefaultPosition, wxSize(350, 200)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, toWx(_I("Import - CSV options")));
    fieldNames_ = new wxCheckBox(box->GetStaticBox(), wxID_ANY, toWx(_I("First line contains fieldnames")));
    fieldNames_->SetValue(true);
    box->Add(fieldNames_, 0, wxALL, 4);
    auto* separatorRow = new wxBoxSizer(wxHORIZONTAL);
    separatorRow->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, toWx(_I("Seperator"))), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    separator_ = new wxChoice(box->GetStaticBox(), wxID_ANY);
    // getOptions() takes the first character of the chosen entry as the separator, so the sign
    // must stay in front; the spaces after it merely set the name apart. Names are translated,
    // signs are not.
    const std::pair<const char*, const char*> separators[] = {{",     ", "comma"},     {":     ", "colon"},
                                                              {";     ", "semi-colon"}, {".     ", "period"},
                                                              {"      ", "space"},     {"\t     ", "tab"}};
    for (const auto& [sign, name] : separators) separator_->Append(toWx(std::string(sign) + _I(name)));
    // Position 2 is the semi-colon, the same sign getOptions() falls back to.
    separator_->SetSelection(2);
    separatorRow->Add(separator_, 1);
    box->Add(separatorRow, 0, wxEXPAND | wxALL, 4);
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, toWx(_I("Import file"))), 0, wxLEFT | wxTOP, 4);
    file_ = addFileField(box->GetStaticBox(), box, _I("Choose file"),
                         _I("CSV files") + " (*.csv)|*.csv|" + _I("Text files") + " (*.txt)|*.txt|" + _I("All files") +
                             " (*.*)|*.*",
                         false);
    correct_ = new wxCheckBox(box->GetStaticBox(), wxID_ANY, toWx(_I("Import only correct lines")));
    box->Add(correct_, 0, wxALL, 4);
    top->Add(box, 1, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* help = new wxButton(this, wxID_HELP, toWx(_I("Help")));
    auto* cancel = new wxButton(this, wxID_CANCEL, toWx(_I("Cancel")));
    auto* next = new wxButton(this, wxID_OK, toWx(_I("Next >")));
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { vexaHelp("export"); });
    // No Skip() is called, so OnNext() alone decides whether wxID_OK closes the dialog.
    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); });
    buttons->AddStretchSpacer();
    buttons->Add(help, 0, wxRIGHT, 4);
    buttons->Add(cancel, 0, wxRIGHT, 4);
    buttons->Add(next, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);
    next->SetDefault();
    CentreOnParent();
}

// Reads the controls directly, so it must be called while the dialog object still exists; after
// ShowModal() has returned is fine.
exchange::ImportOptions InitialImportDialog::getOptions() const {
    exchange::ImportOptions options;
    options.file = std::filesystem::path(fromWx(file_->GetValue()));
    const std::string entry = fromWx(separator_->GetStringSelection());
    // The entry for the semi-colon begins with ';', so front() gives ';'. The test for an empty
    // entry covers a choice without a selection, where front() would be undefined.
    options.separator = entry.empty() ? ';' : entry.front();
    options.fieldsAtFirstLine = fieldNames_->GetValue();
    options.correct = correct_->GetValue();
    return options;
}

// Keeps the dialog open, without a message, until the field names an existing regular file. The
// caller can then read the options knowing that a file was there.
void InitialImportDialog::OnNext() {
    std::error_code error;
    const std::filesystem::path file(fromWx(file_->GetValue()));
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return;
    EndModal(wxID_OK);
}

// ---- the import dialog ------------------------------------------------------------

ImportViewDialog::ImportViewDialog(wxWindow* parent, Frame* frame, ImportConnector* connector, pugi::xml_node description)
    : ImportDialogBase(parent, wxID_ANY, toWx(_I(description.attribute("title").as_string("Import"))),
                       wxDefaultPosition, sizeOf(description),
                       wxDEFAULT_DIALOG_STYLE |
                           (*description.attribute("style").value() ? parseWindowStyle(description.attribute("style").value()) : 0)),
      frame_(frame),
      connector_(connector) {
    // As it creates the controls, build() also stores the ones it recognises in rightList_,
    // condition_, formula_ and lists_. The checks below therefore have to come after it.
    build(description, this);
    // The handlers use rightList_ and condition_ without testing for null, so a description that
    // lacks a needed control is refused here. The exception reaches runImportWizard(), which shows
    // it.
    if (!rightList_) throw DescriptionError(format(_I("import-view.xml: the dialog needs the control %s"), "rightList"));
    if (!condition_) throw DescriptionError(format(_I("import-view.xml: the dialog needs the control %s"), "condition"));
    if (!formula_) throw DescriptionError(format(_I("import-view.xml: the dialog needs the control %s"), "formuleveld"));
    // Each table of the description needs a list labelled "leftList" plus the table's name, for
    // example leftListPersoon.
    for (const auto& table : connector_->description().tables)
        if (!lists_.count(table.table))
            throw DescriptionError(format(_I("import-view.xml: the dialog needs the control %s"), "leftList" + table.table));
    // OnConnect() passes the position in this list as the column index, so the names must stay in
    // the connector's order and must not be sorted.
    for (const std::string& name : connector_->getColumnNames()) rightList_->Append(toWx(name));
    condition_->SetSelection(0);
    refreshAll();
    CentreOnParent();
}

// Creates the controls for the children of one XML node and calls itself for containers, with the
// new container as parent. Positions are therefore relative to the enclosing panel, box or page.
void ImportViewDialog::build(pugi::xml_node node, wxWindow* parent) {
    for (pugi::xml_node element : node.children()) {
        // Comments and text between the elements are nodes too and are passed over.
        if (element.type() != pugi::node_element) continue;
        const std::string kind = element.name();
        const std::string onclick = element.attribute("onclick").value();
        // onclick is copied into both lambdas because it belongs to one turn of the loop, while
        // the button may be pressed much later.
        auto bindCommand = [this, onclick](wxWindow* button) {
            button->Bind(wxEVT_BUTTON, [this, onclick](wxCommandEvent&) { runCommand(onclick); });
        };
        // Each branch below sets window or throws, so the colour and font steps at the end can use
        // it without a test.
        wxWindow* window = nullptr;
        if (kind == "notebook") {
            auto* notebook = new wxNotebook(parent, wxID_ANY, positionOf(element), sizeOf(element));
            for (pugi::xml_node page : element.children()) {
                if (page.type() != pugi::node_element) continue;
                // A notebook takes page elements and nothing else; other names are refused in the
                // same way as an unknown control.
                if (std::string(page.name()) != "page")
                    throw DescriptionError(format(_I("Unknown gui element: %s"), page.name()));
                auto* panel = new wxPanel(notebook);
                build(page, panel);
                notebook->AddPage(panel, labelOf(page));
            }
            window = notebook;
        } else if (kind == "panel") {
            long style = wxTAB_TRAVERSAL;
            // A given style replaces wxTAB_TRAVERSAL instead of adding to it, so a description
            // that wants Tab to move between the controls has to name that style as well.
            if (pugi::xml_attribute s = element.attribute("style"); s && *s.value()) style = parseWindowStyle(s.value());
            auto* panel = new wxPanel(parent, wxID_ANY, positionOf(element), sizeOf(element), style);
            build(element, panel);
            window = panel;
        } else if (kind == "staticbox") {
            auto* box = new wxStaticBox(parent, wxID_ANY, labelOf(element), positionOf(element), sizeOf(element));
            build(element, box);
            window = box;
        } else if (kind == "statictext") {
            window = new wxStaticText(parent, wxID_ANY, labelOf(element), positionOf(element), sizeOf(element));
        } else if (kind == "listbox") {
            auto* list = new wxListBox(parent, wxID_ANY, positionOf(element), sizeOf(element), 0, nullptr, wxLB_SINGLE);
            // The label serves as an identifier here and isn't shown. A listbox with another label
            // is created but not connected to the dialog's data.
            if (std::string(element.attribute("label").value()) == "rightList") rightList_ = list;
            window = list;
        } else if (kind == "listctrl") {
            auto* list = new wxListCtrl(parent, wxID_ANY, positionOf(element), sizeOf(element),
                                        wxLC_REPORT | wxLC_SINGLE_SEL);
            std::string names = element.attribute("columnnames").value();
            long column = 0;
            // Splits at commas; the end of the text counts as a last comma. For "a,b" the first
            // turn takes "a" and moves pos to 2, the second takes "b" and moves pos to 4, past the
            // size of 3, which ends the loop. An empty attribute gives one turn with an empty
            // title and so no column.
            for (std::size_t pos = 0; pos <= names.size();) {
                std::size_t comma = names.find(',', pos);
                if (comma == std::string::npos) comma = names.size();
                // Spaces go first, then brackets and quotes, so a list written as ['Veld',
                // 'Kolom'] gives Veld and Kolom.
                const std::string title = trim(trim(names.substr(pos, comma - pos)), "[]'\"");
                if (!title.empty()) list->InsertColumn(column++, toWx(_I(title)));
                pos = comma + 1;
            }
            const std::string label = element.attribute("label").value();
            if (label.rfind("leftList", 0) == 0) {
                // "leftList" has 8 characters, so leftListPersoon gives the table name Persoon.
                // That name is the key the commands and the connector use.
                const std::string table = label.substr(8);
                lists_[table] = list;
                list->Bind(wxEVT_LIST_ITEM_SELECTED,
                           [this, table](wxListEvent& event) { onSelectionChanged(table, event.GetIndex()); });
            }
            window = list;
        } else if (kind == "field") {
            // Read-only, because it just displays the formula of the selected field; changes go
            // through OnFormuleVeld(). It is recognised by its name attribute, where the lists and
            // the condition choice go by their label.
            auto* text = new wxTextCtrl(parent, wxID_ANY, wxString(), positionOf(element), sizeOf(element),
                                        wxTE_MULTILINE | wxTE_READONLY);
            if (std::string(element.attribute("name").value()) == "formuleveld") formula_ = text;
            window = text;
        } else if (kind == "enumfield") {
            auto* choice = new wxChoice(parent, wxID_ANY, positionOf(element), sizeOf(element));
            // The handlers pass on the chosen text and not its position, so these names must be
            // the ones the connector understands.
            for (const std::string& name : exchange::conversionNames()) choice->Append(toWx(name));
            choice->SetSelection(0);
            if (std::string(element.attribute("label").value()) == "condition") condition_ = choice;
            window = choice;
        } else if (kind == "connectbutton" || kind == "disconnectbutton" || kind == "buttonup" || kind == "buttondown") {
            const char* icon = kind == "connectbutton" ? "left-blue" : kind == "disconnectbutton" ? "right-blue"
                               : kind == "buttonup"    ? "up-blue"   : "down-blue";
            auto* button = new wxBitmapButton(parent, wxID_ANY, getIconBitmap(icon, 16, 16), positionOf(element),
                                              sizeOf(element));
            bindCommand(button);
            window = button;
        } else if (kind == "buttonok" || kind == "buttonsave" || kind == "buttonopen" || kind == "buttonall") {
            const char* text = kind == "buttonok" ? "&Import" : kind == "buttonsave" ? "&Save"
                               : kind == "buttonopen" ? "&Open" : "&FormulaField";
            auto* button = new wxButton(parent, wxID_ANY, toWx(_I(text)), positionOf(element), sizeOf(element));
            bindCommand(button);
            window = button;
        } else if (kind == "buttoncancel") {
            // Has no command bound to it: the standard handling of wxID_CANCEL closes the dialog.
            auto* button = new wxButton(parent, wxID_CANCEL, toWx(_I("&Cancel")), positionOf(element), sizeOf(element));
            window = button;
        } else {
            throw DescriptionError(format(_I("Unknown gui element: %s"), kind));
        }
        if (pugi::xml_attribute colour = element.attribute("backgroundcolor"))
            window->SetBackgroundColour(parseColour(colour.value()));
        if (pugi::xml_attribute font = element.attribute("font")) window->SetFont(parseFont(font.value()));
    }
}

// The names compared here are those written in the XML, so renaming one means changing the
// description too. An unknown command is logged and the button does nothing. Commands without a
// table ignore an argument.
void ImportViewDialog::runCommand(const std::string& call) {
    const auto [name, table] = splitCall(call);
    if (name == "OnConnect") OnConnect(table);
    else if (name == "OnDisconnect") OnDisconnect(table);
    else if (name == "OnFormuleVeld") OnFormuleVeld(table);
    else if (name == "OnNextExample") OnNextExample();
    else if (name == "OnPreviousExample") OnPreviousExample();
    else if (name == "OnSave") OnSave();
    else if (name == "OnOpen") OnOpen();
    else if (name == "OnOk") OnOk();
    else debug("IMPORT: the dialog has no command", call);
}

wxListCtrl* ImportViewDialog::fieldList(const std::string& table) const {
    auto found = lists_.find(table);
    return found == lists_.end() ? nullptr : found->second;
}

// Translates the selected row into a field name. It relies on the rows having the same order as
// connector_->fields(table), which refresh() must keep. Without a list or a selection it answers
// nullopt, and the commands then do nothing.
std::optional<std::string> ImportViewDialog::selectedField(const std::string& table) const {
    wxListCtrl* list = fieldList(table);
    if (!list) return std::nullopt;
    // Starting from -1 makes the search include row 0; the result is -1 when no row is selected.
    const long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0) return std::nullopt;
    const auto& fields = connector_->fields(table);
    if (static_cast<std::size_t>(item) >= fields.size()) return std::nullopt;
    return fields[static_cast<std::size_t>(item)];
}

// Overwrites the rows in place instead of clearing the list, so the user's selection survives. A
// cleared list would lose it, and the next command would find no field to work on.
void ImportViewDialog::refresh(const std::string& table) {
    wxListCtrl* list = fieldList(table);
    if (!list) return;
    const std::optional<std::string> selected = selectedField(table);
    const std::vector<exchange::ImportDisplayRow> rows = connector_->displayRows(table);
    list->Freeze();
    // Counted before the loop: in an empty list each row is inserted, and on later calls rows 0 to
    // count - 1 get new texts.
    const long count = list->GetItemCount();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const long item = static_cast<long>(i);
        if (item >= count) list->InsertItem(item, toWx(rows[i].field));
        else list->SetItem(item, 0, toWx(rows[i].field));
        // The description decides how many columns the list has, so the connected column and the
        // example are written only if there is a place for them.
        if (list->GetColumnCount() > 1) list->SetItem(item, 1, toWx(rows[i].column));
        if (list->GetColumnCount() > 2) list->SetItem(item, 2, toWx(rows[i].example));
        // Required wins over firstGroup: a field that is both is blue, not red.
        list->SetItemTextColour(item, rows[i].required ? *wxBLUE : rows[i].firstGroup ? *wxRED : *wxBLACK);
    }
    // Done while the list is still frozen, so the changes appear in one go.
    for (int c = 0; c < list->GetColumnCount(); ++c) list->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
    list->Thaw();
    // Shows the conversion if it is a formula and empties the text otherwise. A table without a
    // selection leaves the text alone, so refreshAll() doesn't wipe what another table's selection
    // put there.
    if (selected && formula_) {
        const auto c = connector_->connection(table, *selected);
        formula_->ChangeValue(c && exchange::isFormula(c->conversion) ? toWx(c->conversion) : wxString());
    }
}

void ImportViewDialog::refreshAll() {
    for (const auto& [table, list] : lists_) refresh(table);
}

// One condition choice serves the fields of all tables, so moving the selection first saves the
// choice for the field being left and then loads that of the new one. In the reverse order the new
// field's conversion would be stored under the old field.
void ImportViewDialog::onSelectionChanged(const std::string& table, long selected) {
    const auto& fields = connector_->fields(table);
    if (selected < 0 || static_cast<std::size_t>(selected) >= fields.size()) return;
    const std::string& field = fields[static_cast<std::size_t>(selected)];
    auto last = lastSelected_.find(table);
    // With "naam" selected earlier and "adres" now, the choice is stored for "naam". The first
    // selection in a table has nothing to save, and selecting the same field again doesn't either.
    if (last != lastSelected_.end() && last->second != field)
        connector_->changeConversion(table, last->second, fromWx(condition_->GetStringSelection()));
    lastSelected_[table] = field;
    condition_->SetStringSelection(toWx(connector_->shownConversion(table, field)));
    refresh(table);
}

// Needs both a field on the left and a column on the right; otherwise nothing happens.
void ImportViewDialog::OnConnect(const std::string& table) {
    const auto field = selectedField(table);
    const int column = rightList_->GetSelection();
    if (!field || column == wxNOT_FOUND) return;
    // The cast to an unsigned index is allowed because wxNOT_FOUND, which is negative, has been
    // ruled out above.
    connector_->connect(table, *field, static_cast<std::size_t>(column), fromWx(condition_->GetStringSelection()));
    refresh(table);
}

void ImportViewDialog::OnDisconnect(const std::string& table) {
    const auto field = selectedField(table);
    if (!field) return;
    connector_->disconnect(table, *field);
    // Back to the first conversion: the next selection change passes on what the choice shows for
    // this field, and would otherwise hand over the conversion of the dropped connection.
    condition_->SetSelection(0);
    refresh(table);
}

void ImportViewDialog::OnFormuleVeld(const std::string& table) {
    const auto field = selectedField(table);
    if (!field) return;
    std::string start = connector_->formulaStart(table, *field);
    // Repeats until the formula is accepted or the editor is cancelled. Blank text opens the
    // editor again without a message; a refused formula is reported first.
    while (true) {
        const std::optional<std::string> code = editFormula(this, start);
        if (!code) break;
        // Keeps what the user typed, so that after a refusal the editor opens with that text and
        // not with the original formula.
        start = *code;
        if (trim(*code).empty()) continue;
        if (connector_->setFormula(table, *field, *code)) break;
        errormessage(this, _I("The code you entered was not valid"), _I("Invalid Code"));
    }
    refresh(table);
}

void ImportViewDialog::OnNextExample() {
    // The example comes from the source as a whole, so the lists of all tables have to be redrawn
    // and not just the current one.
    connector_->nextExample();
    refreshAll();
}

void ImportViewDialog::OnPreviousExample() {
    connector_->previousExample();
    refreshAll();
}

void ImportViewDialog::OnSave() {
    wxDialog dialog(this, wxID_ANY, toWx(_I("Save import definition")));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, toWx(_I("File:"))), 0, wxLEFT | wxTOP, 6);
    wxTextCtrl* file = addFileField(&dialog, sizer, _I("Choose a file"), _I("Import bestanden (*.imp)") + "|*.imp", true);
    sizer->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    dialog.SetSizerAndFit(sizer);
    // Widens the fitted dialog to 420 for long paths; -1 leaves the height as it is.
    dialog.SetSize(wxSize(420, -1));
    if (dialog.ShowModal() != wxID_OK) return;
    const std::string name = trim(fromWx(file->GetValue()));
    if (name.empty()) return;
    std::filesystem::path path(name);
    // A bare name goes into the import folder: "klanten.imp" is saved there, while
    // "map/klanten.imp" or an absolute path is used as typed.
    if (path.is_relative() && !path.has_parent_path()) path = importFolder() / path;
    try {
        // A failed save is shown and the import dialog stays open, so the connections made so far
        // aren't lost.
        connector_->save(path);
    } catch (const std::exception& e) {
        errormessage(this, e.what(), _I("error"));
    }
}

void ImportViewDialog::OnOpen() {
    wxDialog dialog(this, wxID_ANY, toWx(_I("Options")));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, toWx(_I("File:"))), 0, wxLEFT | wxTOP, 6);
    wxTextCtrl* file = addFileField(&dialog, sizer, _I("Choose a file"), _I("Import bestanden (*.imp)") + "|*.imp", false);
    auto* identical = new wxCheckBox(&dialog, wxID_ANY, toWx(_I("Identical fieldnames")));
    identical->SetValue(true);
    sizer->Add(identical, 0, wxALL, 6);
    sizer->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    dialog.SetSizerAndFit(sizer);
    dialog.SetSize(wxSize(420, -1));
    if (dialog.ShowModal() != wxID_OK) return;
    const std::filesystem::path path(trim(fromWx(file->GetValue())));
    std::error_code error;
    // A blank or missing file ends the command without a message and leaves the connections alone.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
    bool countDiffers = false;
    // countDiffers is filled in by the call, separately from the result, so the warning and the
    // error can both appear for one file.
    const bool complete = connector_->open(path, identical->GetValue(), countDiffers);
    if (countDiffers)
        errormessage(this,
                     _I("The current csv file contains a different amount of fields then the saved file, some fields "
                        "might not be connected anymore"),
                     _I("warning"));
    if (!complete) errormessage(this, _I("Unable to open"), _I("error"));
    // Redraws after an incomplete open too, so the lists show what the connector holds now.
    refreshAll();
}

void ImportViewDialog::OnOk() {
    const exchange::ImportJob job = connector_->job();
    // With nothing connected the button does nothing and the dialog stays open.
    if (!exchange::hasAnyConnection(job)) return;
    // A value here means the job can't run: its message is shown and the user can correct the
    // connections, as nothing has been imported yet.
    if (auto failure = exchange::checkImport(job)) {
        errormessage(this, failure->message, failure->title);
        return;
    }
    importNow();
    // The toolkit allows EndModal() only on a dialog that is shown modally, so the test lets this
    // method run on one that isn't.
    if (IsModal()) EndModal(wxID_OK);
}

void ImportViewDialog::importNow() {
    const exchange::ImportJob job = connector_->job();
    // Read before the batch scope below begins, so the report follows the mode that was in force
    // when the import was started.
    const bool showReport = interactiveMode().showImportReport;
    // Declared outside the block because the report needs it. The block itself ends the batch
    // scope and removes the gauge before the report is written and opened.
    exchange::ImportResult result;
    {
        ScopedNonInteractive batch;
        const std::size_t first = job.options.fieldsAtFirstLine ? 1 : 0;
        // The header line isn't counted: 10 lines with field names give 9. The comparison comes
        // before the subtraction because the sizes are unsigned, and 0 - 1 would wrap to a huge
        // number.
        const int rows = static_cast<int>(job.source->rows.size() > first ? job.source->rows.size() - first : 0);
        // The maximum is kept at 1 or more, so a source without records still gives the gauge a
        // valid range.
        wxProgressDialog gauge(toWx(_I("Importing data")), toWx(_I("Importing data")), std::max(rows, 1), this,
                               wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        // Made anew for this run. It owns its cards through unique_ptr and so can't be copied,
        // which is why it is passed with std::ref.
        FrameImportCards cards(*frame_);
        // The gauge handles the pending events (and so redraws the views
        // that the new records change) each time it moves: a few times a
        // second is enough to show the progress.
        std::chrono::steady_clock::time_point shown;
        result = exchange::runImport(job, frame_->getDatabase(), std::ref(cards),
                                     [&gauge, &shown](std::size_t row, std::size_t total, const std::string& text) {
                                         const auto now = std::chrono::steady_clock::now();
                                         // Skips updates less than 200 ms after the last one
                                         // shown, except when row has reached total, so the final
                                         // state does appear. A start value at the clock's epoch
                                         // normally lets the first call through.
                                         if (row < total && now - shown < std::chrono::milliseconds(200)) return;
                                         shown = now;
                                         // One less than the row: row 40 with a maximum of 40
                                         // gives 39. At the maximum wxPD_AUTO_HIDE would hide the
                                         // gauge.
                                         gauge.Update(static_cast<int>(row) - 1, toWx(text));
                                     });
    }
    if (!showReport) return;
    const std::filesystem::path report = std::filesystem::current_path() / "importlog.doc";
    try {
        exchange::writeImportReport(report, result);
        // An opener set in openReport_ takes the place of the desktop's own.
        const exchange::DocumentOpener open = openReport_ ? openReport_ : exchange::desktopOpener();
        // The records are stored by now, so a report that can't be written or shown is logged and
        // doesn't turn the import into a failure.
        if (!open(report)) debug("IMPORT: the report could not be shown");
    } catch (const std::exception& e) {
        debug("IMPORT: the report could not be written:", e.what());
    }
}

// Answers nullopt on cancel and the text as typed on Ok, even if empty; OnFormuleVeld() needs that
// difference to stop or to ask again. The code isn't checked here.
std::optional<std::string> editFormula(wxWindow* parent, const std::string& start) {
    wxDialog dialog(parent, wxID_ANY, toWx(_I("Programmer")), wxDefaultPosition, wxSize(700, 550),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY,
                                toWx(_I("Write the formula that gives the field its value: assign the value to veld. "
                                        "importwaarde holds the text of the connected column. Join texts with +, "
                                        "for example: veld = \"Fam. \" + importwaarde. String functions may be used, "
                                        "for example: veld = importwaarde:upper()"))),
               0, wxEXPAND | wxALL, 8);
    auto* text = new wxTextCtrl(&dialog, wxID_ANY, toWx(start), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    sizer->Add(text, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(&dialog, wxID_OK, toWx(_I("Ok"))), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, toWx(_I("Cancel"))), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    // SetSizer() without fitting keeps the size of 700 by 550 given above, and the text field, the
    // one item with a stretch factor, takes the room that is left.
    dialog.SetSizer(sizer);
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return fromWx(text->GetValue());
}

// ---- the wizard -------------------------------------------------------------------

void runImportWizard(Frame& frame) {
    if (!frame.isAllowed("MENU_IMPORT")) return;
    // Collects the open edits before asking, so one question covers them and a refusal leaves them
    // all untouched. They have to end because the import starts new records in these same views.
    std::vector<TableView*> editing;
    for (TableView* view : frame.getTableViews())
        if (view->getCollection().getState().isEditState()) editing.push_back(view);
    if (!editing.empty()) {
        if (questionmessage(&frame,
                            _I("There are still tables in editmode, if you continue changes will be lost in ALL tables "
                               "in edit mode. Do you want to continue?"),
                            _I("Warning")) != Button::Yes)
            return;
        for (TableView* view : editing) abortEditQuietly(*view);
    }
    InitialImportDialog first(&frame);
    if (first.ShowModal() != wxID_OK) return;
    const exchange::ImportOptions options = first.getOptions();
    exchange::ImportSource source;
    // A file that can't be read ends the wizard with the reader's own message.
    try {
        source = exchange::readImportSource(options);
    } catch (const std::exception& e) {
        errormessage(&frame, e.what(), _I("Import"));
        return;
    }
    // An empty source is reported, but the wizard goes on and still opens the import dialog.
    if (source.empty)
        errormessage(&frame, _I("The file you tried to open is empty. Please close and try again with another file"),
                     _I("Empty file"));
    try {
        exchange::ImportDescription description = exchange::readImportDescription(getXmlfilePath("import-view.xml"));
        std::map<std::string, std::vector<std::string>> fields;
        for (const auto& table : description.tables) {
            TableView* view = frame.getTableView(table.table);
            // The import later writes through the view of each table, so a description that names
            // a table without one is refused before the dialog opens.
            if (!view) throw DescriptionError(format(_I("import-view.xml: table %s has no view"), table.table));
            // Leaves out names that begin with "id_": "id_adres" is skipped, while "naam" and
            // "paid_id_x" stay, because the search is tied to position 0.
            for (const std::string& name : view->getNames())
                if (name.rfind("id_", 0) != 0) fields[table.table].push_back(name);
        }
        const std::string className = description.dialog.attribute("class").value();
        auto factory = loadClass<ImportDialogBase>(className);
        // The source, the description and the fields are moved into the connector and must not be
        // used afterwards. That is why the class name is read above and the dialog node below
        // comes from connector.description().
        exchange::ImportConnector connector(std::move(source), options, std::move(description), std::move(fields));
        // Declared after the connector and so destroyed before it, which keeps the dialog's
        // pointer to the connector good for its whole life.
        std::unique_ptr<ImportDialogBase> dialog = factory(&frame, &frame, &connector, connector.description().dialog);
        // The result isn't needed, since OnOk() has already run the import by the time the dialog
        // closes.
        dialog->ShowModal();
    } catch (const std::exception& e) {
        // Catches a faulty description, an unknown dialog class and the controls found missing
        // while the dialog is built, and shows the exception's text.
        debug("IMPORT:", e.what());
        errormessage(&frame, e.what(), _I("Import"));
    }
}

}  // namespace vexa::gui
