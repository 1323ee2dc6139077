/*
 * Runs two cards: that of a characteristic and that of the link between a characteristic and its
 * holder. The first registers its commands by name in the constructor; those that add, edit or
 * remove links refuse while the card is being edited, then work on `Kenmerk_Koppeling`. On both
 * cards onPreStore lets the base class decide first, then applies the card's own check and shows
 * any refusal. The link card also composes its descriptive text from the linked records just
 * before it is stored.
 */
#include "stdapp/kenmerk/formviewkenmerk.h"

#include <ctime>

#include <wx/toolbar.h>

#include "stdapp/kenmerk/kenmerkrapport.h"
#include "stdapp/kenmerk/kenmerkregels.h"
#include "stdapp/rapport.h"
#include "vexa/core/logger.h"
#include "vexa/gui/cards/formviewdialog.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/fields/fieldctrl.h"
#include "vexa/gui/reporting/tableprint.h"
#include "vexa/gui/shell/viewframe.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::kenmerk {

namespace gui = vexa::gui;

// ---- FormViewKenmerk -------------------------------------------------------------------

FormViewKenmerk::FormViewKenmerk(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                 pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {
    addOperation("addInstantie", [this](const gui::CallContext& c) {
        c.expectCount(0);
        addInstantie();
    });
    addOperation("editInstantie", [this](const gui::CallContext& c) {
        c.expectCount(0);
        editInstantie();
    });
    addOperation("removeInstantie", [this](const gui::CallContext& c) {
        c.expectCount(0);
        removeInstantie();
    });
    // The two overview commands share one method and differ in its flag alone.
    addOperation("overzichtNormaal", [this](const gui::CallContext& c) {
        c.expectCount(0);
        overzicht(false);
    });
    addOperation("overzichtSimpel", [this](const gui::CallContext& c) {
        c.expectCount(0);
        overzicht(true);
    });
}

void FormViewKenmerk::overzicht(bool simple) {
    const PrintArguments arguments = getPrintArguments(this, getCollection(), _I("Overview"));
    // An answer that is not ok ends the command without a message; an accepted choice of no cards
    // is explained to the user below.
    if (!arguments.ok) return;
    if (arguments.ids.empty()) {
        gui::errormessage(this, _I("Unable to state a report of 0 cards"), _I("Report"));
        return;
    }
    gui::printData(kenmerkRapport(getTable().getDatabase(), arguments.ids, simple, _I("Characteristics"),
                                  arguments.subtitle, reportDate(std::time(nullptr))),
                   this);
}

void FormViewKenmerk::onNew() {
    FormViewStdapp::onNew();
    // getField can yield null, so the focus is set only when the card has this field.
    if (gui::FieldCtrl* naam = getField("naam")) naam->SetFocus();
}

bool FormViewKenmerk::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    // The check returns untranslated texts; they are translated here, when shown.
    if (auto refusal = checkKenmerk(getFieldValueAsString("naam"))) {
        gui::errormessage(_I(refusal->message), _I(refusal->title));
        return false;
    }
    // Set after the checks, so a refused store does not alter the change date.
    setChangeDate();
    return true;
}

void FormViewKenmerk::onPostDelete(std::int64_t id) {
    // The links refer to the characteristic by id and would otherwise point to a record that is
    // gone. They go whatever kind of holder they belong to.
    deleteAllRecordsWithValueFromTable("Kenmerk_Koppeling", "id_kenmerk", vexa::Value(id));
}

// Answers true when the command must stop, after telling the user why; the caller then has to
// return. `message` is passed untranslated.
bool FormViewKenmerk::refuseWhileEditing(const char* message) const {
    if (!getState().isEditState()) return false;
    gui::errormessage(_I(message), _I("Unsaved card"));
    return true;
}

void FormViewKenmerk::addInstantie() {
    if (refuseWhileEditing("You cannot add an attribute while in editmode, save card first")) return;
    if (!getCollection().getCurrentObject()) return;
    std::vector<std::string> choices;
    // Built in the order of `kHouders`, so the index of the answer can be used directly to find
    // the holder. Filtering or sorting the choices would break that.
    for (const Houder& houder : kHouders) choices.push_back(_I(houder.name));
    const gui::ListAnswer answer =
        gui::listmessage(this, _I("Link the characteristic to"), _I("Characteristic"), choices, kDefaultHouder);
    // The range check keeps an answer without a selection, or with an index past the end, from
    // reaching the array.
    if (answer.button != gui::Button::Ok || answer.index < 0 ||
        answer.index >= static_cast<int>(std::size(kHouders)))
        return;
    const Houder& houder = kHouders[answer.index];
    // The chosen holder supplies the other table and its key column, so one command serves all
    // kinds of holder in `kHouders`.
    addTussenTabelKaart("Kenmerk_Koppeling", houder.table, "id_kenmerk", houder.column, "opmerking");
}

void FormViewKenmerk::editInstantie() {
    if (refuseWhileEditing("You cannot edit an attribute while in editmode, save card first")) return;
    // The link to edit is the current row of the card's link list. If the card has no such list,
    // or the list no current row, the command ends silently.
    auto found = getRefereeLists().find(kLinkList);
    if (found == getRefereeLists().end()) return;
    const std::optional<std::int64_t> id = found->second->getCollection().getCurrentId();
    if (!id) return;
    // The dialog is tested within the condition, so nothing is shown when editTabel gives none,
    // and it is released when the statement ends.
    if (RecordDialog dialog = editTabel("Kenmerk_Koppeling", *id, {"id_instantie", "id_kenmerk"})) dialog->ShowModal();
}

void FormViewKenmerk::removeInstantie() {
    if (refuseWhileEditing("You cannot remove an attribute while in editmode, save card first")) return;
    removeRefereeCard(kLinkList, "Characteristic");
}

// ---- FormViewKenmerk_Koppeling ---------------------------------------------------------

FormViewKenmerk_Koppeling::FormViewKenmerk_Koppeling(wxWindow* parent,
                                                     std::shared_ptr<vexa::model::Collection> collection,
                                                     pugi::xml_node description)
    : FormViewStdapp(parent, std::move(collection), description) {}

bool FormViewKenmerk_Koppeling::onPreStore() {
    if (!FormViewStdapp::onPreStore()) return false;
    // Taken once, after the base class has run, so the check and the composed text work on the
    // same values.
    const vexa::persistence::ValuesMap values = getFieldValues();
    if (auto refusal = checkKenmerkKoppeling(values)) {
        gui::errormessage(_I(refusal->message), _I(refusal->title));
        return false;
    }
    // Lets kenmerkKoppelingTekst look up texts without knowing the database. A record that cannot
    // be read, or a value that is not text, gives empty text, so it does not block the store; a
    // failed read is logged.
    const ReadText read = [this](const std::string& table, std::int64_t id, const std::string& column) {
        try {
            const vexa::Value value = getTableByName(table).getObjectById(id)->get(column);
            return value.isText() ? value.asText() : std::string();
        } catch (const std::exception& e) {
            vexa::debug("A characteristic link's holder cannot be read:", e.what());
            return std::string();
        }
    };
    // Set anew on each accepted store, so the text follows the current links and anything typed in
    // this field is replaced.
    setFieldValueFromString("kenmerk_koppeling", kenmerkKoppelingTekst(values, read));
    return true;
}

void FormViewKenmerk_Koppeling::onAfterOpenApp() { hideViewToolBar(false); }

}  // namespace stdapp::kenmerk
