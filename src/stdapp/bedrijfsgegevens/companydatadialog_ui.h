// The company data dialog: one text field per column of the company data
// table, laid out from "companydata-view.xml", over CompanyData.
//
// The description's root names this class ("CompanyDataDialog") and gives
// the title (used untranslated: it also names the merge fields), the size
// and the style. Its elements are statictext, field (one column, by
// `name`), panel, staticbox, buttonok and buttoncancel, each with optional
// position, size, label (translated), backgroundcolor and font; any other
// element is a DescriptionError "Unknown gui element: %s".
//
// Building reads the record (made when missing). "&Ok" stores the fields
// and closes; "&Cancel" and the close box ask "Discard changes?" when a
// field was changed. Questions go through the dialog seam.
#pragma once

#include <map>
#include <string>

#include <pugixml.hpp>
#include <wx/dialog.h>

#include "stdapp/bedrijfsgegevens/companydata.h"
#include "vexa/core/classregistry.h"

class wxButton;
class wxTextCtrl;

namespace stdapp::bedrijfsgegevens {

class CompanyDataDialog : public wxDialog {
public:
    // Dialog classes named in "companydata-view.xml" are built with these.
    using Construction = vexa::ConstructedWith<wxWindow*, pugi::xml_node, vexa::persistence::Table&>;

    CompanyDataDialog(wxWindow* parent, pugi::xml_node description, vexa::persistence::Table& table);

    // A copy of the values as last read or stored.
    CompanyValues getData() const { return data_.getData(); }
    CompanyValues getFormattedData() const { return data_.getFormattedData(); }
    bool needsCompanyName() const { return data_.needsCompanyName(); }
    // Reads the record again and shows it.
    void reload();

    // The fields' texts by column.
    CompanyValues getFieldValues() const;
    void fillFields(const CompanyValues& values);
    wxTextCtrl* getFieldControl(const std::string& column) const;
    wxButton* getOkButton() const { return ok_; }
    wxButton* getCancelButton() const { return cancel_; }

    // The buttons' commands: false when the dialog stays open.
    bool onOk();
    bool onCancel();

private:
    void build(pugi::xml_node node, wxWindow* parent);
    void close(int answer);

    CompanyData data_;
    std::map<std::string, wxTextCtrl*> fields_;
    wxButton* ok_ = nullptr;
    wxButton* cancel_ = nullptr;
};

}  // namespace stdapp::bedrijfsgegevens
