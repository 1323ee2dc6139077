/*
 * Keeps field controls in step with the collection they show. Notifications arrive through the
 * subscriptions made in attach and end in clearing, filling or enabling the fields, mostly by way
 * of showCurrentRecord. In the other direction getFieldValues gathers the controls' contents over
 * a base of record values or defaults, and onPreStore stops a store while fields are invalid.
 * Derived cards fill the maps of fields, reference fields and referee lists, which hold plain
 * pointers and are looked up by column or key.
 */
#include "vexa/gui/cards/formview.h"

#include <algorithm>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/fields/referencefield.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/shell/viewurl.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace vexa::gui {

FormView::FormView(wxWindow* parent, std::shared_ptr<model::Collection> collection)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL),
      collection_(std::move(collection)) {
    SetScrollRate(10, 10);
    // Subscribing happens while the field maps are still empty; fields are entered later by the
    // derived card.
    attach();
    addOperation("gotoLink", [this](const CallContext& c) {
        c.expectCount(1);
        gotoLink(c.text(0));
    });
}

// The listeners capture this, so the subscriptions are dropped before the card's members go.
FormView::~FormView() { detach(); }

void FormView::attach() {
    model::Collection& c = *collection_;
    // onNew and onEdit are virtual, so a derived card's override runs here. Navigation, refresh
    // and database changes share one handler and differ only in the name it logs.
    listeners_ = subscriptions(c.addNewListener([this] { onNew(); }), c.addEditListener([this] { onEdit(); }),
                               c.addAbortListener([this] { onAbortOrStore(); }),
                               c.addStoreListener([this] { onAbortOrStore(); }),
                               c.addDeleteListener([this] { onDelete(); }),
                               c.addNavigateListener([this] { onNavigate("onNavigate"); }),
                               c.addRefreshListener([this] { onNavigate("onRefresh"); }),
                               c.addDBChangedListener([this] { onNavigate("onDBChanged"); }));
}

void FormView::detach() { listeners_.clear(); }

// The new collection must not be null, since attach dereferences it. Passing the present one does
// nothing, not even a redisplay.
void FormView::setCollection(std::shared_ptr<model::Collection> collection) {
    if (collection == collection_) return;
    // The order matters: the old subscriptions end before the pointer changes, and attach reads
    // collection_, so it must follow the assignment. The referee lists are switched before the new
    // record is shown.
    detach();
    collection_ = std::move(collection);
    attach();
    for (auto& [key, list] : refereeLists_) list->setRefereeCollection(collection_);
    showCurrentRecord();
}

persistence::Table& FormView::getTable() const { return collection_->getTable(); }
model::Model& FormView::getModel() const { return collection_->getModel(); }
const model::CollectionState& FormView::getState() const { return collection_->getState(); }

Frame* FormView::getParentFrame() const {
    for (wxWindow* w = GetParent(); w; w = w->GetParent())
        if (auto* frame = dynamic_cast<Frame*>(w)) return frame;
    return nullptr;
}

// ---- fields -------------------------------------------------------------------------

void FormView::addField(const std::string& column, FieldCtrl* field, bool editable) {
    // The check comes before any change, so after the exception the first field is still the
    // registered one.
    if (fields_.count(column))
        throw DescriptionError(format(_I("hi editor, your xml defined the field %r more than once"), column));
    fields_[column] = field;
    fieldOrder_.push_back(column);
    if (!editable) notEditable_.insert(column);
}

void FormView::addRefereeList(const std::string& key, RefereeListView* list) { refereeLists_[key] = list; }
void FormView::addReferenceField(const std::string& key, ReferenceField* field) { referenceFields_[key] = field; }

FieldCtrl* FormView::getField(const std::string& column) const {
    auto found = fields_.find(column);
    return found == fields_.end() ? nullptr : found->second;
}

void FormView::enableFields(bool enabled) {
    // A field entered as not editable gets false in both cases, so enabling the card never opens
    // it for input.
    for (const auto& [column, field] : fields_) field->setEnabled(enabled && !notEditable_.count(column));
}

void FormView::clearFields() {
    for (const auto& [column, field] : fields_) field->clear();
    for (const auto& [key, field] : referenceFields_) field->clear();
}

void FormView::showCurrentRecord() {
    std::shared_ptr<persistence::DBObject> record;
    try {
        // A failure here is logged and then treated like having no record, which clears the card.
        record = collection_->getCurrentObject();
    } catch (const std::exception& e) {
        debug("The current record cannot be shown:", e.what());
    }
    if (!record) {
        clearFields();
        return;
    }
    for (const auto& [column, field] : fields_) {
        // Each field has its own try, so one failing column does not keep the others from being
        // shown. The failing field is cleared, or it would go on showing the previous record's
        // value.
        try {
            field->setValue(record->get(column));
        } catch (const std::exception& e) {
            debug(format("Field %s cannot show its value:", column), e.what());
            field->clear();
        }
    }
    for (const auto& [key, field] : referenceFields_) {
        // The part before the first dot names the relation: "customer.name" reads "customer".
        // Without a dot, find gives npos and the whole key is used.
        const std::string relation = key.substr(0, key.find('.'));
        try {
            field->setValue(record->get(relation));
        } catch (const std::exception& e) {
            debug(format("Reference field %s cannot show its value:", key), e.what());
            field->clear();
        }
    }
}

persistence::ValuesMap FormView::getFieldValues() const {
    persistence::ValuesMap values;
    persistence::Table& table = getTable();
    if (collection_->getState().name() == std::string("StateEditCurrent")) {
        // The record whose edit began, even when the current record moved.
        if (const auto edited = collection_->getEditedId()) {
            try {
                // If this throws, values stays empty and the result holds only what the fields
                // supply.
                values = table.getObjectById(*edited)->getValues();
            } catch (const std::exception& e) {
                // Removed meanwhile: the store that follows reports it.
                debug(format("%s: the edited record %i cannot be read:", table.getName(), *edited), e.what());
            }
        }
    } else {
        // Every state other than StateEditCurrent starts from defaults. Names and types are
        // parallel lists, matched by index.
        const auto& names = table.getColumnNames();
        const auto& types = table.getColumnTypes();
        for (std::size_t i = 0; i < names.size(); ++i) values[names[i]] = types[i]->defaultValue();
    }
    // This must come last so that input wins over the base values. With columns id and name but a
    // field only for name, id keeps its base value and name comes from the control.
    for (const auto& [column, field] : fields_) values[column] = field->getValue();
    return values;
}

void FormView::setFieldValues(const persistence::ValuesMap& values) {
    // Columns without a field are skipped silently, and fields without a given value keep theirs.
    // The two string accessors below instead throw KeyError for an unknown column.
    for (const auto& [column, value] : values)
        if (FieldCtrl* field = getField(column)) field->setValue(value);
}

std::string FormView::getFieldValueAsString(const std::string& column) const {
    FieldCtrl* field = getField(column);
    if (!field) throw persistence::KeyError(column);
    return field->getType()->toString(field->getValue());
}

void FormView::setFieldValueFromString(const std::string& column, const std::string& text) {
    FieldCtrl* field = getField(column);
    if (!field) throw persistence::KeyError(column);
    field->setValue(field->getType()->fromString(text));
}

std::vector<std::string> FormView::invalidFields() const {
    std::vector<std::string> invalid;
    // Walking the table's columns instead of the map gives column order, since the map is sorted
    // by name.
    for (const std::string& column : getTable().getColumnNames()) {
        FieldCtrl* field = getField(column);
        if (field && !field->isValid()) invalid.push_back(column);
    }
    return invalid;
}

bool FormView::areFieldsValid() const { return invalidFields().empty(); }

bool FormView::onPreStore() {
    const std::vector<std::string> invalid = invalidFields();
    if (invalid.empty()) return true;
    std::string names;
    for (const std::string& column : invalid) names += (names.empty() ? "" : ", ") + column;
    exclamationmessage(this, format(_I("The following fields are invalid or not complete: %s"), names), _I("Store"));
    // getField cannot give null here, because invalidFields lists only columns that have a field.
    getField(invalid.front())->SetFocus();
    return false;
}

// ---- notifications -----------------------------------------------------------------

void FormView::onNew() {
    // The lists stay cleared while the new record is being entered; onAbortOrStore undoes this
    // with unclearList.
    for (auto& [key, list] : refereeLists_) list->clearList();
    enableFields(true);
    clearFields();
}

void FormView::onEdit() {
    // The record is loaded before the fields open, so editing starts from its values.
    showCurrentRecord();
    enableFields(true);
}

void FormView::onAbortOrStore() {
    // This also runs after editing an existing record, where no clearList came before, so
    // unclearList must cope with that.
    for (auto& [key, list] : refereeLists_) list->unclearList();
    showCurrentRecord();
    enableFields(false);
}

void FormView::onDelete() { showCurrentRecord(); }

void FormView::onNavigate(const char* what) {
    // Showing the record now would overwrite what the user has typed. The argument only names the
    // notification in the log.
    if (collection_->getState().isEditState()) {
        debug(format("%s: can't refresh when in editmode", what));
        return;
    }
    showCurrentRecord();
}

// ---- links and configuration ---------------------------------------------------------

void FormView::gotoLink(const std::string& relationColumn) {
    // The errors thrown inside are caught below too, so a failed link ends as a log line and never
    // reaches the caller.
    try {
        if (collection_->getState().isEditState()) return;
        persistence::Table* related = getTable().getRelationTable(relationColumn);
        if (!related) throw ValueError(format("%s is no relation column", relationColumn));
        auto record = collection_->getCurrentObject();
        if (!record) return;
        const Value id = record->get(relationColumn);
        // An empty relation refers to no record, so there is nowhere to go.
        if (id.isNone()) return;
        Frame* frame = getParentFrame();
        if (!frame) throw StateError("no main window");
        auto target = frame->getModelByName(related->getName()).getCollectionByName("default");
        // The target record is made current before its table's view is selected.
        target->setCurrentNumberById(id.asInt());
        frame->select(tableViewUrl(related->getName()));
    } catch (const std::exception& e) {
        debug(format("gotoLink(%s) failed:", relationColumn), e.what());
    }
}

pugi::xml_node FormView::createConfiguration(pugi::xml_node parent) const {
    pugi::xml_node element = parent.append_child("formview");
    for (const auto& [key, list] : refereeLists_) list->createConfiguration(element);
    return element;
}

void FormView::setConfiguration(pugi::xml_node element) {
    for (pugi::xml_node child : element.children()) {
        // Elements whose name matches no referee list are skipped, and lists without an element
        // keep their present configuration. pugixml answers a missing attribute with an empty
        // text, so the lookup needs no extra test.
        auto found = refereeLists_.find(child.attribute("name").value());
        if (found != refereeLists_.end()) found->second->setConfiguration(child);
    }
}

}  // namespace vexa::gui
