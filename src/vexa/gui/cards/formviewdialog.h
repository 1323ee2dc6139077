// The record dialog: a card of another table in a modal dialog, on that
// table's "dialog-temp" collection, with Ok and Cancel. The caller puts the
// collection into its new state (and presets fields) before showing it; Ok
// stores through the collection when the card's onPreStore allows it, and
// stays open otherwise. In non-interactive mode nothing is shown: the store
// is tried at once and the answer is Ok.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <wx/dialog.h>

#include "vexa/gui/tableview/viewdescription.h"

namespace vexa::model {
class Collection;
class Model;
}  // namespace vexa::model

namespace vexa::gui {

class FormView;

class FormViewDialog : public wxDialog {
public:
    // `model` is the table's model; the card comes from the table's view
    // description. DescriptionError when the card cannot be built.
    FormViewDialog(wxWindow* parent, model::Model& model);
    // The same with a description already read.
    FormViewDialog(wxWindow* parent, model::Model& model, const ViewDescription& view);
    ~FormViewDialog() override;

    FormView& getCard() const { return *card_; }
    model::Collection& getCollection() const;

    // wxID_OK or wxID_CANCEL.
    int ShowModal() override;
    // The button and, after Ok, the id of the collection's current record.
    std::pair<int, std::optional<std::int64_t>> ShowModalWithId();

    // What Ok does: true when the dialog may close.
    bool tryStore();

private:
    void onOk(wxCommandEvent&);
    void onCancel(wxCommandEvent&);

    std::shared_ptr<model::Collection> collection_;
    FormView* card_ = nullptr;
};

}  // namespace vexa::gui
