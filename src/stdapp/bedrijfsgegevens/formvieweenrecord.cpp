/*
 * Keeps a table at one record by vetoing the card's store and delete hooks: each shows the reason
 * and answers false, and a permitted store goes on to FormViewStdapp's own check.
 */
#include "stdapp/bedrijfsgegevens/formvieweenrecord.h"

#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/table.h"

namespace stdapp::bedrijfsgegevens {

FormViewEenRecord::FormViewEenRecord(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                     pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {}

bool FormViewEenRecord::onPreStore() {
    // Only a new record is refused, and only when the table has one already; the first record and
    // edits of it pass.
    if (getState().name() == std::string("StateEditNew") && !getTable().isEmpty()) {
        vexa::gui::errormessage(this, "This table keeps a single record: edit that one instead of adding another.",
                                _I("Error"));
        return false;
    }
    return FormViewStdapp::onPreStore();
}

bool FormViewEenRecord::onPreDelete() {
    vexa::gui::errormessage(this, "The single record of this table cannot be deleted.", _I("Error"));
    return false;
}

}  // namespace stdapp::bedrijfsgegevens
