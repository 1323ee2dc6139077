/*
 * Prepares a note for storing and runs two commands that the constructor registers by name. A
 * store passes the base card's check, the change stamps and the note rules in that order, and a
 * refusal by the check or the rules stops it. The report command takes the chosen ids through
 * reading and layout to the printing code. The e-mail command follows an id in a card field to a
 * record of another table and takes the address there.
 */
#include "stdapp/notitie/formviewnotitie.h"

#include <ctime>

#include "stdapp/notitie/notitieregels.h"
#include "stdapp/notitie/notitierapport.h"
#include "stdapp/rapport.h"
#include "vexa/core/logger.h"
#include "vexa/core/platform.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/reporting/tableprint.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::notitie {

FormViewNotitie::FormViewNotitie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                 pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {
    addOperation("overzichtNotities", [this](const vexa::gui::CallContext& c) {
        c.expectCount(0);
        overzichtNotities();
    });
    addOperation("sendEmail", [this](const vexa::gui::CallContext& c) {
        c.expectCount(2);
        sendEmail(c.text(0), c.text(1));
    });
}

bool FormViewNotitie::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    // Stamping comes after the base check, so a card refused there is not stamped, and before the
    // field values are read for the rules.
    setChangeDate();
    vexa::persistence::ValuesMap values = getFieldValues();
    const auto refusal = noteStoreRules(values, settingHasValue("Notitie_onderwerp", "True"));
    // The rules work on the values map and can change the subject in it, so the subject is put
    // back into the field before the refusal is looked at. The user then sees the resulting text
    // in both cases.
    if (vexa::gui::FieldCtrl* subject = getField("onderwerp")) subject->setValue(values["onderwerp"]);
    if (refusal) {
        vexa::gui::errormessage(this, _I(refusal->message), _I(refusal->title));
        if (vexa::gui::FieldCtrl* subject = getField("onderwerp")) subject->SetFocus();
        return false;
    }
    return true;
}

void FormViewNotitie::overzichtNotities() {
    const PrintArguments arguments = getPrintArguments(this, getCollection(), _I("Overview"));
    if (!arguments.ok) return;
    // A confirmed choice can still contain no notes; that gets a message, while an answer that is
    // not ok ends silently above.
    if (arguments.ids.empty()) {
        vexa::gui::errormessage(this, _I("Unable to state a report of 0 cards"), _I("Report"));
        return;
    }
    vexa::gui::printData(notesReport(readNoteLines(getTable().getDatabase(), arguments.ids), _I("Notes"),
                                     arguments.subtitle, reportDate(std::time(nullptr))),
                         this);
}

std::string FormViewNotitie::mailtoFor(const std::string& address) {
    return address.empty() ? "mailto: " : "mailto:" + address;
}

void FormViewNotitie::sendEmail(const std::string& table, const std::string& field) {
    vexa::gui::FieldCtrl* control = getField(field);
    if (!control) return;
    const vexa::Value id = control->getValue();
    // Anything but an integer in the field, such as no value, ends the command without a message.
    if (!id.isInt()) return;
    std::string address;
    try {
        // A record whose email is no text leaves the address empty, and the mail program is still
        // opened without a recipient. A record that cannot be read is only logged.
        const vexa::Value email = getTableByName(table).getObjectById(id.asInt())->get("email");
        if (email.isText()) address = email.asText();
    } catch (const std::exception& e) {
        vexa::debug("The record to e-mail from a note cannot be read:", e.what());
        return;
    }
    if (!vexa::openWithDesktop(mailtoFor(address))) {
        vexa::debug("The e-mail client could not be opened for", address);
        vexa::gui::errormessage(this, _I("Can't find email client"), _I("Error"));
    }
}

}  // namespace stdapp::notitie
