/*
 * Holds the button explanations for two cards and shows them in a help dialog. Each table pairs an
 * icon name with an English text, and the card's caller passes one of them to `openHelpDialog`.
 * Both tables list the same ten icons in the same order, so a button added to one may need its
 * counterpart in the other.
 */
#include "stdapp/knophulp.h"

#include "stdapp/formviewstdapp.h"
#include "vexa/gui/dialogs/helpdialog.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionstate.h"

namespace stdapp {

const ButtonHelp& personsButtonHelp() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The texts are only marked for the catalogue with `_N`, not translated, so the
    // table does not freeze the language in force at that first call.
    static const ButtonHelp help = {
        {"new", _N("Press this button to add a new organization")},
        {"delete", _N("Press this button to remove an organization")},
        {"edit", _N("Press this button to edit the selected organization")},
        {"word-document", _N("Press this button to create a new Word document for the selected organization")},
        {"note", _N("Press this button to create a note for the selected organization")},
        {"email", _N("Press this button to send the selected organization an e-mail message. When no e-mailadres is "
                     "found on the function card, the business/personal card will be searched. This can be "
                     "configured in the properties menu.")},
        {"importeren", _N("Press this button to import an existing document from your harddisk or scanner")},
        {"skype", _N("Press this button to initiate a skype conversation with the selected organization")},
        {"filter", _N("Press this button to choose which organizations you want to see in the list")},
        {"dymo", _N("Press this button to print the selected organization on your DYMO labelprinter")},
    };
    return help;
}

const ButtonHelp& organisationsButtonHelp() {
    // Kept for the whole run like the other table; an entry's place in the list is its place in
    // the vector.
    static const ButtonHelp help = {
        {"new", _N("Press this button to add a new contact person or employee")},
        {"delete", _N("Press this button to remove a contact person or employee")},
        {"edit", _N("Press this button to edit the selected contact person or employee")},
        {"word-document",
         _N("Press this button to create a new Word document for the selected contact person or employee")},
        {"note", _N("Press this button to create a note for the selected contact person or employee")},
        {"email", _N("Press this button to send the selected contact person or employee an e-mail message. When no "
                     "e-mailadres is found on the function card, the business/personal card will be searched. This "
                     "can be configured in the properties menu.")},
        {"importeren", _N("Press this button to import an existing document from your harddisk or scanner")},
        {"skype", _N("Press this button to initiate a skype conversation with the selected contact person or employee")},
        {"filter", _N("Press this button to choose which employees you want to see in the list")},
        {"dymo", _N("Press this button to print the selected contact person or employee on your DYMO labelprinter")},
    };
    return help;
}

void openHelpDialog(FormViewStdapp& card, const ButtonHelp& help) {
    // Tested before the dialog is built, so in an edit state the user sees only the refusal.
    if (card.getCollection().getState().isEditState()) {
        vexa::gui::errormessage(&card, _I("You cannot use this button in editmode, save card first"),
                                _I("Unsaved card"));
        return;
    }
    vexa::gui::HelpDialog dialog("Help on Buttons", help);
    // Modal, so the call returns once the user closes the help; until then the local dialog and
    // the table it was given stay alive.
    dialog.ShowModal();
}

}  // namespace stdapp
