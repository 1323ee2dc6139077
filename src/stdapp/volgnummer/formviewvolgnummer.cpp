/*
 * Guards the storing and deleting of counters from their cards. The named counters' card checks
 * the values before a store, and before a delete clears the link in the templates that use the
 * counter. It also opens the single counters, which have cards of their own that weigh the table's
 * size against the rules in counters.cpp. In the pre-store and pre-delete steps, false stops the
 * action, and the base class has its say as well.
 */
#include "stdapp/volgnummer/formviewvolgnummer.h"

#include "stdapp/volgnummer/counters.h"
#include "vexa/core/logger.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/table.h"

namespace stdapp::volgnummer {


namespace gui = vexa::gui;

FormViewVolgnummer::FormViewVolgnummer(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                       pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {
    const std::pair<const char*, const char*> commands[] = {
        {"VolgnummerAlgemeenAanpassen", "Volgnummer_Algemeen"},
        {"VolgnummerPersoonAanpassen", "Volgnummer_Persoon"},
        {"VolgnummerInstantieAanpassen", "Volgnummer_Instantie"},
        {"VolgnummerProjectAanpassen", "Volgnummer_Project"}};
    for (const auto& [name, table] : commands) {
        // The command runs after this loop has ended, so it keeps its own copy of the table name.
        const std::string counterTable = table;
        addOperation(name, [this, counterTable](const gui::CallContext& c) {
            c.expectCount(0);
            adjustSingleCounter(counterTable);
        });
    }
}

bool FormViewVolgnummer::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    // Runs only once the base class has agreed, so the user gets one refusal at a time from here.
    if (auto refusal = checkNamedCounter(getFieldValues())) {
        gui::errormessage(_I(refusal->message), _I(refusal->title));
        return false;
    }
    return true;
}

// True means that the deletion may go on: no template used the counter, or each one was unlinked.
// False means that the user declined or a template could not be changed through its view.
bool FormViewVolgnummer::unlinkTemplates(std::int64_t counterId) {
    vexa::persistence::Table& templates = getTableByName("Sjabloon");
    const std::vector<std::int64_t> ids =
        templates.getIdList({vexa::persistence::Condition::create("equals", "Sjabloon", "id_volgnummer", counterId)});
    if (ids.empty()) return true;
    if (gui::questionmessage(
            _I("This sequence number still has links with template, are you sure you want to delete it?"),
            _I("Warning")) != gui::Button::Yes)
        return false;
    gui::TableView* view = getParentFrame() ? getParentFrame()->getTableView("Sjabloon") : nullptr;
    for (std::int64_t id : ids) {
        if (!view) {
            // No templates view to store through (a card outside the main
            // window): the template is changed directly.
            auto record = templates.getObjectById(id);
            record->set("id_volgnummer", vexa::Value());
            templates.updateObject(*record);
            continue;
        }
        vexa::model::Collection& shown = view->getCollection();
        // Tested before the view is moved to another record, which would take it away from the
        // card being edited. It comes before the test on `contains`, so an open edit also stops
        // templates that the view does not show.
        if (shown.getState().isEditState()) {
            gui::errormessage(_I("The link with the sjabloon cannot change while in editmode, save card first"),
                              _I("Unsaved card"));
            return false;
        }
        // A template outside the view's current selection cannot be made current there, so it is
        // changed through the table.
        if (!shown.contains(id)) {
            auto record = templates.getObjectById(id);
            record->set("id_volgnummer", vexa::Value());
            templates.updateObject(*record);
            continue;
        }
        // The order matters: edit, clear and store work on the view's current record, so the
        // template is made current first. When the view refuses the edit or the store, the counter
        // is kept.
        shown.setCurrentNumberById(id);
        if (!view->edit()) return false;
        if (gui::FieldCtrl* field = view->getFormView().getField("id_volgnummer")) field->clear();
        if (!view->store()) return false;
    }
    return true;
}

bool FormViewVolgnummer::onPreDelete() {
    auto record = getCollection().getCurrentObject();
    // Without a current record there is nothing to unlink, and the base class decides alone.
    if (record && !unlinkTemplates(record->getId())) return false;
    return FormViewStdapp::onPreDelete();
}

void FormViewVolgnummer::adjustSingleCounter(const std::string& table) {
    // An empty table gets its record here, so there is an id to open.
    const std::int64_t id = singleCounterRecord(getTableByName(table));
    if (RecordDialog dialog = editTabel(table, id)) dialog->ShowModal();
}

FormViewSingleCounter::FormViewSingleCounter(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                             pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {}

void FormViewSingleCounter::refuse() const {
    // A table other than the four known ones has no message of its own and gets the general text.
    const auto message = singleCounterMessage(getTable().getName());
    gui::errormessage(_I(message.value_or("There must be exactly one sequence number")), _I("Error"));
}

bool FormViewSingleCounter::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    // The state is tested because changing the existing record must pass: the size is then 1, for
    // which mayAddSingleCounter says no.
    if (getState().name() == std::string("StateEditNew") && !mayAddSingleCounter(getTable().getSize())) {
        refuse();
        return false;
    }
    return true;
}

bool FormViewSingleCounter::onPreDelete() {
    // Unlike in onPreStore, the size is tested before the base class is asked, so its pre-delete
    // step does not run for the only record.
    if (!mayDeleteSingleCounter(getTable().getSize())) {
        refuse();
        return false;
    }
    return FormViewStdapp::onPreDelete();
}

}  // namespace stdapp::volgnummer
