/*
 * Holds a record id as the field's value and turns it into text on demand, reading the record from
 * the related table each time it is shown. Setting, clearing and refreshing all end in show(), so
 * the text control never holds state of its own. The follower calls refresh() when the related
 * data changes, which redraws first and then tells the listeners. The "..." button goes through
 * one chooser function shared by every relation field, and its answer comes back through
 * setValue().
 */
#include "vexa/gui/fields/relationfield.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "vexa/core/errors.h"
#include "vexa/core/exceptionlogger.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/dialogseam.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

namespace {

// A function-local static, so the default chooser is in place at the first use whatever the order
// of static initialisation. The reference lets setRecordChooser() swap the one shared function.
RelationField::RecordChooser& chooserSlot() {
    static RelationField::RecordChooser chooser = &RelationField::chooseFromDefaultCollection;
    return chooser;
}

}  // namespace

// `type` is copied to the base rather than moved, because the initialiser of columns_ still reads
// it afterwards.
RelationField::RelationField(wxWindow* parent, std::shared_ptr<const persistence::RelationType> type,
                             model::Model& relatedModel)
    : FieldCtrl(parent, type), model_(relatedModel), columns_(type->getColumnNames()) {
    text_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxTE_READONLY);
    chooseButton_ = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(16, 16), wxBU_EXACTFIT);
    clearButton_ = new wxButton(this, wxID_ANY, "X", wxDefaultPosition, wxSize(16, 16), wxBU_EXACTFIT);
    clearButton_->SetForegroundColour(*wxRED);
    clearButton_->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text_, 1, wxEXPAND);
    sizer->Add(chooseButton_, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(clearButton_, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer);
    addColouredWindow(text_);
    followFocus(text_);
    chooseButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseRecord(); });
    clearButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { clearWithQuestion(); });
    // The callback writes to text_, so the follower is made only once the controls exist.
    follower_ = std::make_unique<DefaultCollectionFollower>(model_, [this] { refresh(); });
    setEnabled(true);
}

Value RelationField::getValue() const { return id_ ? Value(*id_) : Value(); }

void RelationField::setValue(const Value& value) {
    // Validation comes first: when it throws, the old id and the old text both stay.
    getType()->validate(value);
    id_ = value.isNone() ? std::nullopt : std::optional<std::int64_t>(value.asInt());
    show();
}

void RelationField::clear() {
    id_.reset();
    show();
}

std::string RelationField::getDisplayText() const { return fromWx(text_->GetValue()); }

void RelationField::show() {
    text_->ChangeValue(id_ ? toWx(describeRecord(model_.getTable(), *id_, columns_)) : wxString());
}

void RelationField::refresh() {
    // The new text is in place before the listeners run, so they can read it. Whatever they throw
    // is logged and stops here, and does not reach the follower or another caller.
    show();
    try {
        refreshListeners_.fire(*this);
    } catch (...) {
        debug("FIELD: refresh listener failed", getFormattedException());
    }
}

// Values "Smith", "" and "Rome" give "Smith, Rome". A record whose columns are all empty gives an
// empty text, not the "does not exist" text, which is reached only through an exception.
std::string RelationField::describeRecord(persistence::Table& table, std::int64_t id,
                                          const std::vector<std::string>& columns) {
    try {
        std::shared_ptr<persistence::DBObject> record = table.getObjectById(id);
        std::string text;
        for (const std::string& column : columns) {
            const std::string value = record->getValueByPath(column);
            if (value.empty()) continue;
            if (!text.empty()) text += ", ";
            text += value;
        }
        return text;
    } catch (const GetError&) {
        // Removed (here or on another workstation), or never there.
    } catch (const DeletedError&) {
    } catch (const std::exception& e) {
        debug("FIELD: record " + std::to_string(id) + " of " + table.getName() + " could not be shown", e);
    }
    return _I("Card does not exist");
}

// Only the buttons follow the state; the text is read-only either way.
void RelationField::applyEnabled(bool enabled) {
    chooseButton_->Enable(enabled);
    clearButton_->Enable(enabled);
}

wxWindow* RelationField::focusTarget() { return text_; }

void RelationField::chooseRecord() {
    // A copy, so that the running function stays alive even if the slot is replaced meanwhile. An
    // empty function makes the button do nothing.
    const RecordChooser chooser = chooserSlot();
    if (!chooser) return;
    if (const std::optional<std::int64_t> id = chooser(*this, model_)) setValue(*id);
}

void RelationField::clearWithQuestion() {
    if (!id_) return;
    if (questionmessage(this, _I("Are you sure you want to clear the contents of this field?"),
                        _I("Clear refereefield")) == Button::Yes)
        clear();
}

RelationField::RecordChooser RelationField::setRecordChooser(RecordChooser chooser) {
    return std::exchange(chooserSlot(), std::move(chooser));
}

std::optional<std::int64_t> RelationField::chooseFromDefaultCollection(RelationField& field, model::Model& model) {
    persistence::Table& table = model.getTable();
    const std::shared_ptr<model::Collection> collection = model.getCollectionByName("default");
    const std::vector<std::int64_t> ids = collection ? collection->getIdList() : table.getIdList();
    std::vector<std::string> texts;
    texts.reserve(ids.size());
    // A record that cannot be read still gets an entry, which keeps texts and ids at the same
    // positions; the answer's index depends on that.
    for (std::int64_t id : ids) texts.push_back(describeRecord(table, id, field.columns_));

    ChoiceRequest request;
    request.kind = "chooseRecord";
    request.title = format(_I("Find a %s"), _I(table.getName()));
    request.choices = std::move(texts);
    const Value current = field.getValue();
    if (current.isInt()) {
        // With ids 4, 9, 12 and the current value 9, the list opens at index 1. A value outside
        // the list leaves the request's default index untouched.
        const auto at = std::find(ids.begin(), ids.end(), current.asInt());
        if (at != ids.end()) request.defaultIndex = static_cast<int>(at - ids.begin());
    }
    request.parent = &field;
    const ChoiceAnswer answer = dialogSeam().chooseOne(request);
    // The range check also covers an empty list, where no index is acceptable.
    if (answer.button != Button::Ok || answer.index < 0 || answer.index >= static_cast<int>(ids.size()))
        return std::nullopt;
    return ids[static_cast<std::size_t>(answer.index)];
}

}  // namespace vexa::gui
