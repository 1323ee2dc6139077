// A card: one record of a collection shown in field controls. The card
// follows its collection's notifications (new and edit enable the fields,
// store and abort disable them, navigation shows the current record unless
// an edit is going on), collects the values to store, checks them before a
// store, and offers the hooks through which application cards take part in
// storing and deleting. FormViewXml builds a card's windows from its
// description; application cards derive from that.
//
// A card lives in a table view or a record dialog; the main window is
// found by walking up the parents.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <wx/scrolwin.h>

#include "vexa/core/classregistry.h"
#include "vexa/gui/tableview/operationscope.h"
#include "vexa/core/listenerlist.h"
#include "vexa/persistence/recordtypes.h"

namespace vexa::model {
class Collection;
class Model;
class CollectionState;
}  // namespace vexa::model
namespace vexa::persistence {
class Table;
class Type;
}  // namespace vexa::persistence

namespace vexa::gui {

class FieldCtrl;
class Frame;
class ReferenceField;
class RefereeListView;

class FormView : public wxScrolledWindow, public OperationScope {
public:
    // Card classes named in a view description are built with (parent,
    // collection, card description element).
    using Construction = ConstructedWith<wxWindow*, std::shared_ptr<model::Collection>, pugi::xml_node>;

    FormView(wxWindow* parent, std::shared_ptr<model::Collection> collection);
    ~FormView() override;

    // ---- hooks ---------------------------------------------------------------
    // Before a store: true when every field is valid; otherwise names the
    // invalid fields, focuses the first and answers false.
    virtual bool onPreStore();
    virtual void onPostStore(std::int64_t id) {}
    virtual bool onPreDelete() { return true; }
    virtual void onPostDelete(std::int64_t id) {}
    // Cards that want a call once the main window is built answer true.
    virtual bool offersAfterOpenApp() const { return false; }
    virtual void onAfterOpenApp() {}

    // ---- values --------------------------------------------------------------
    // New: every column at its type's default; edit: the values of the record
    // whose edit began (even when the current record moved meanwhile); then
    // every field's value over its column.
    persistence::ValuesMap getFieldValues() const;
    void setFieldValues(const persistence::ValuesMap& values);
    // A field's value in its column type's text form, and back.
    std::string getFieldValueAsString(const std::string& column) const;
    void setFieldValueFromString(const std::string& column, const std::string& text);
    bool areFieldsValid() const;
    // The invalid fields' columns, in column order.
    std::vector<std::string> invalidFields() const;
    std::map<std::string, FieldCtrl*> getFields() const { return fields_; }
    FieldCtrl* getField(const std::string& column) const;
    const std::map<std::string, RefereeListView*>& getRefereeLists() const { return refereeLists_; }
    const std::map<std::string, ReferenceField*>& getReferenceFields() const { return referenceFields_; }

    // Outside an edit state: makes the record `relationColumn` refers to
    // current in its table's default collection and selects that table's
    // view. Failures are logged.
    void gotoLink(const std::string& relationColumn);

    // ---- the collection ---------------------------------------------------------
    void setCollection(std::shared_ptr<model::Collection> collection);
    model::Collection& getCollection() const { return *collection_; }
    const std::shared_ptr<model::Collection>& getCollectionPtr() const { return collection_; }
    persistence::Table& getTable() const;
    model::Model& getModel() const;
    const model::CollectionState& getState() const;

    // ---- configuration ------------------------------------------------------------
    // "formview" with one element per referee list.
    pugi::xml_node createConfiguration(pugi::xml_node parent) const;
    void setConfiguration(pugi::xml_node element);

    // The table view or record dialog the card lives in, and the main window.
    wxWindow* getView() const { return GetParent(); }
    Frame* getParentFrame() const;

    // Shows the current record in every field (cleared when there is none).
    void showCurrentRecord();

protected:
    // Enters a field under its column: "hi editor, your xml defined the
    // field %r more than once" for a second one.
    void addField(const std::string& column, FieldCtrl* field, bool editable = true);
    void addRefereeList(const std::string& key, RefereeListView* list);
    void addReferenceField(const std::string& key, ReferenceField* field);
    // Enables the editable fields, or disables every field.
    void enableFields(bool enabled);
    void clearFields();
    // The collection entered its edit state for a new record, or for the
    // current one: the fields are cleared, or show the record, and are
    // enabled. Derived cards first call these.
    virtual void onNew();
    virtual void onEdit();

private:
    void attach();
    void detach();
    void onAbortOrStore();
    void onDelete();
    void onNavigate(const char* what);

    std::shared_ptr<model::Collection> collection_;
    std::map<std::string, FieldCtrl*> fields_;
    std::vector<std::string> fieldOrder_;
    std::set<std::string> notEditable_;
    std::map<std::string, RefereeListView*> refereeLists_;
    std::map<std::string, ReferenceField*> referenceFields_;
    std::vector<Subscription> listeners_;
};

}  // namespace vexa::gui
