// The selection and e-mail operations every card offers; what they work out
// is in selecties.h, the questions go through the dialog seam.
#include <cctype>
#include <optional>

#include "stdapp/formviewstdapp.h"
#include "stdapp/selecties.h"
#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/settings.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/exchange/desktopopen.h"
#include "vexa/gui/cards/refereelistview.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/gui/shell/frame.h"
#include "vexa/gui/shell/viewurl.h"
#include "vexa/gui/tableview/selectioncombine.h"
#include "vexa/gui/tableview/tableview.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"
#include "vexa/model/inactivecollection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp {

namespace gui = vexa::gui;
using gui::Button;
using vexa::format;

namespace {

// Kept untranslated here: mayReadRecordByRecord passes it through _I first and only then fills in
// %s, so the lookup sees the text with its placeholder and not with a number in it.
constexpr const char* kManyRecords =
    _N("You are about to execute an selection on more than %s linked cards.\nThis can take very long at this "
       "moment.\n\nDo you really want to continue?");

// Asks before reading more than the usual number of records one by one.
bool mayReadRecordByRecord(wxWindow* parent, std::int64_t records) {
    // The limit itself still passes: 500 records start at once, 501 bring up the question. Every
    // answer other than Yes counts as a refusal.
    if (records <= selectie::kAskAbove) return true;
    return gui::questionmessage(parent, format(_I(kManyRecords), std::to_string(selectie::kAskAbove)),
                                _I("Select")) == Button::Yes;
}

// The collection's ids (choice 0) or its selection's (1); none on cancel.
std::optional<std::vector<std::int64_t>> collectionOrSelection(wxWindow* parent,
                                                               const vexa::model::Collection& collection) {
    // An empty optional means the user backed out, while an empty list means the chosen source
    // holds no ids. Callers have to keep the two apart, since only the second deserves a message.
    // An index below 0 is treated as a cancel even when the button was Ok.
    const gui::ChoiceAnswer answer = gui::selectionOrCollectionDialog(parent);
    if (answer.button != Button::Ok || answer.index < 0) return std::nullopt;
    return answer.index == 0 ? collection.getIdList() : collection.getSelection();
}

// "mailto:?bcc=" with the addresses of a list ("a@b; c@d; "), each encoded
// for the link and separated by commas.
std::string blindCopyLink(const std::string& list) {
    // Cuts the list at each ';', trims the pieces and encodes them byte by byte. "a@b; c d@e; "
    // gives the pieces "a@b", "c d@e" and a blank rest, and so "mailto:?bcc=a@b,c%20d@e".
    std::string link = "mailto:?bcc=";
    bool first = true;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(';', start);
        // The last piece may lack a ';' and then runs to the end of the text. Start becomes size +
        // 1 in that case, which ends the loop.
        if (end == std::string::npos) end = list.size();
        const std::string address = vexa::trim(list.substr(start, end - start));
        start = end + 1;
        // The "; " after the last address leaves a blank piece. Skipping it before the comma is
        // written keeps empty entries out of the link.
        if (address.empty()) continue;
        if (!first) link += ',';
        first = false;
        // The unsigned type matters: std::isalnum is undefined for negative values other than EOF,
        // and a negative char would also give a wrong index into the hex digits below.
        for (unsigned char c : address) {
            // Characters with a meaning of their own in a link must not pass as they are: a '&' in
            // an address would begin a new field, so it becomes "%26" (0x26: digits 2 and 6). A
            // '+' may stay, because mailto links take it literally.
            const bool plain = std::isalnum(c) || c == '@' || c == '.' || c == '-' || c == '_' || c == '~' || c == '+';
            if (plain) {
                link += static_cast<char>(c);
            } else {
                static const char* hex = "0123456789ABCDEF";
                link += '%';
                link += hex[c >> 4];
                link += hex[c & 15];
            }
        }
    }
    return link;
}

}  // namespace

// Binds operation names to the methods below. Each handler checks the argument count before it
// reads an argument by position, so a call with the wrong number of arguments doesn't reach the
// method.
void FormViewStdapp::offerSelectionOperations() {
    addOperation("selecterenOpTussenTabel", [this](const gui::CallContext& c) {
        c.expectCount(4);
        selecterenOpTussenTabel(c.text(0), c.text(1), c.text(2), c.text(3));
    });
    addOperation("selecteerGekoppeldeKaarten", [this](const gui::CallContext& c) {
        c.expectCount(2);
        selecteerGekoppeldeKaarten(c.text(0), c.text(1));
    });
    addOperation("selecteerByIdList", [this](const gui::CallContext& c) {
        c.expectCount(1);
        std::vector<std::int64_t> ids;
        // The whole list is converted before anything is selected, so a single entry that isn't an
        // integer ends the call with an error naming its source and leaves the collections
        // unchanged.
        for (const auto& id : c.list(0)) {
            if (!id.isInteger())
                throw vexa::DescriptionError(format(_I("%s: the list holds something else than ids"), c.call().source));
            ids.push_back(std::get<std::int64_t>(id.value));
        }
        selecteerByIdList(ids);
    });
    addOperation("selecteerEmptyList", [this](const gui::CallContext& c) {
        c.expectCount(3);
        selecteerEmptyList(c.text(0), c.text(1), c.text(2));
    });
    addOperation("sendEmail", [this](const gui::CallContext& c) {
        c.expectCount(1);
        sendEmail(c.text(0));
    });
    addOperation("sendMailToMultipleCards", [this](const gui::CallContext& c) {
        c.expectCount(1);
        sendMailToMultipleCards(c.text(0));
    });
}

// The dialog works on a copy of the current selection and combines it with the ids found. The
// collection receives the result only after Ok; with any other answer its selection stays as it
// was and the user is told so.
void FormViewStdapp::combineWithSelection(const std::vector<std::int64_t>& ids) {
    vexa::model::Collection& collection = getCollection();
    std::vector<std::int64_t> selection = collection.getSelection();
    if (gui::selectionCombineDialog(this, selection, ids) != Button::Ok) {
        gui::infomessage(this, _I("The selection is canceled"), _I("Selection"));
        return;
    }
    collection.setSelection(selection);
}

// The question about size comes first, so that nobody picks a record for a selection they then
// refuse to run. It counts the whole junction table, not just the links of the record picked.
// Without a picked record the selection is left alone.
void FormViewStdapp::selecterenOpTussenTabel(const std::string& junctionTable, const std::string& ownColumn,
                                             const std::string& otherTable, const std::string& otherColumn) {
    if (!mayReadRecordByRecord(this, getTableByName(junctionTable).getSize())) return;
    const std::shared_ptr<vexa::persistence::DBObject> found = findRecord(otherTable);
    if (!found) return;
    combineWithSelection(selectie::idsThroughJunction(getTable().getDatabase(), ownTableName(), junctionTable,
                                                      ownColumn, otherColumn, found->getId()));
}

void FormViewStdapp::selecteerGekoppeldeKaarten(const std::string& linkedTable, const std::string& column) {
    // Cancelling ends silently; an empty source gets a message. That message also appears when the
    // whole collection was chosen and it has no records.
    const auto chosen = collectionOrSelection(this, getCollection());
    if (!chosen) return;
    if (chosen->empty()) {
        gui::errormessage(this, _I("No selection found!"), _I("Error"));
        return;
    }
    vexa::persistence::Table& linked = getTableByName(linkedTable);
    vexa::model::Model& model = getModelByName(linkedTable);
    // Numbered against the inactive collections of the linked table, because the result is added
    // there: with "Selection 1" taken, the new one becomes "Selection 2".
    const std::optional<std::string> name =
        selectie::firstFreeSelectionName(_I("Selection"), model.getInactiveCollectionNames());
    if (!name) return;
    const std::string first = linked.getColumnNames().empty() ? std::string() : linked.getColumnNames().front();
    // The collection has no conditions and rests on the fixed list of ids. The first column and
    // true are the same pair linkedIds passes to getIdList for each group.
    model.addInactiveCollection(*name, std::make_shared<vexa::model::InactiveCollection>(
                                           model, vexa::persistence::ConditionList{},
                                           selectie::linkedIds(linked, column, *chosen), first, true));
    // Runs after the model has the collection, since the refreshed view and the link both refer to
    // it by name. Without a frame the collection is still added, but nothing is shown.
    if (gui::Frame* frame = getParentFrame()) {
        if (gui::TableView* view = frame->getTableView(linkedTable)) view->updateCollections();
        frame->select(gui::collectionUrl(linkedTable, *name));
    }
}

// Leaves the selection of the current collection untouched: the ids become the selection of a new
// collection on the card's own table, with no combine dialog. The name is tested against the
// active collections here, unlike in selecteerGekoppeldeKaarten.
void FormViewStdapp::selecteerByIdList(const std::vector<std::int64_t>& ids) {
    vexa::model::Model& model = getModelByName(ownTableName());
    const std::optional<std::string> name =
        selectie::firstFreeSelectionName(_I("Selection"), model.getCollectionNames());
    if (!name) return;
    auto collection = std::make_shared<vexa::model::Collection>(model);
    model.addCollection(*name, collection);
    if (gui::Frame* frame = getParentFrame()) frame->addCollection(*name, ownTableName(), false);
    collection->setSelection(ids);
}

void FormViewStdapp::selecteerEmptyList(const std::string& cardTable, const std::string& linkedTable,
                                        const std::string& column) {
    if (!mayReadRecordByRecord(this, getTableByName(cardTable).getSize())) return;
    std::vector<std::int64_t> ids;
    {
        std::optional<gui::BusyWait> busy;
        if (gui::Frame* frame = getParentFrame())
            busy.emplace(*frame, format(_I("Please wait while %s is selecting the cards..."), vexa::kAppName));
        ids = selectie::idsWithoutLinks(getTableByName(linkedTable), column, getCollection().getIdList());
    }
    // When every card has a link there is nothing to combine, and the current selection stays
    // without a dialog.
    if (!ids.empty()) combineWithSelection(ids);
}

void FormViewStdapp::openMailLink(const std::string& link) {
    if (vexa::exchange::openWithDesktop(link)) return;
    vexa::debug("the mail program could not be started for", link);
    gui::errormessage(this, _I("Can't find email client"), _I("Error"));
}

void FormViewStdapp::sendEmail(const std::string& listKey) {
    if (getCollection().getState().isEditState()) {
        gui::errormessage(this, _I("You cannot send mail while in editmode, save card first"), _I("Unsaved card"));
        return;
    }
    // The positions shown on the card have an edit state of their own, so they are checked
    // separately. A card that shows no such collection skips this check.
    if (const vexa::model::Collection* positions = shownCollection("Functie");
        positions && positions->getState().isEditState()) {
        gui::errormessage(this, format(_I("You can not send mail while %s is in editmode"), _I("Position")),
                          _I("Error"));
        return;
    }
    auto list = getRefereeLists().find(listKey);
    if (list == getRefereeLists().end()) return;
    const std::shared_ptr<vexa::persistence::DBObject> position = list->second->getCollection().getCurrentObject();
    if (!position) return;
    std::string emailPath;
    // An unreadable setting must not block the mail: the path stays empty, and
    // positionEmailAddress then tries the organisation before the person.
    try {
        emailPath = vexa::getSetting("emailpath").value_or("");
    } catch (const std::exception& e) {
        vexa::debug("The setting emailpath could not be read:", e.what());
    }
    const std::string address = selectie::positionEmailAddress(getTable().getDatabase(), *position, emailPath);
    if (address.empty()) {
        gui::errormessage(this, _I("There where no E-mail Adresses found!"), _I("No E-mail"));
        return;
    }
    openMailLink("mailto:" + address);
}

void FormViewStdapp::sendMailToMultipleCards(const std::string& table) {
    if (getCollection().getState().isEditState()) {
        gui::errormessage(this, _I("You cannot send mail while in editmode, save card first"), _I("Unsaved card"));
        return;
    }
    const gui::ChoiceAnswer answer = gui::selectionOrCollectionDialog(this);
    if (answer.button != Button::Ok || answer.index < 0) return;
    const std::vector<std::int64_t> ids =
        answer.index == 0 ? getCollection().getIdList() : getCollection().getSelection();
    // Only an empty selection is caught here. An empty collection gives an empty address list and
    // is stopped by the length check below.
    if (answer.index == 1 && ids.empty()) {
        gui::errormessage(this, _I("There must be a selection to create this mailing"), _I("Error"));
        return;
    }
    // The length is measured on the plain list with its separators, before the encoding: "a@b; "
    // counts as 5 characters.
    const std::string list = selectie::emailAddressList(getTableByName(table), ids);
    if (!selectie::emailAddressListFits(list)) {
        gui::errormessage(
            this, _I("The e-mail adresses contain more then 2009 characters or less then 1, this is not allowed"),
            _I("Mail error"));
        return;
    }
    openMailLink(blindCopyLink(list));
}

}  // namespace stdapp
