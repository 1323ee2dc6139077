// The cards of the relations: persons, organisations and positions. Beside
// what every application card has, each offers the note commands, the
// correspondence commands and the filing of documents for its kind of
// relation, and lists its notes.
#pragma once

#include <memory>
#include <string>

#include "stdapp/formviewstdapp.h"
#include "stdapp/notitie/notitiecommands.h"

namespace stdapp::correspondentie {
class CorrespondenceCommands;
enum class CardKind;
}  // namespace stdapp::correspondentie
namespace stdapp::documentimport {
class DocumentImportCommands;
}

namespace stdapp {

class FormViewRelatie : public FormViewStdapp {
public:
    FormViewRelatie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection, pugi::xml_node description,
                    notitie::NoteCard notes, correspondentie::CardKind kind);
    ~FormViewRelatie() override;

    // The card's note list, "Notitie.id_<table>" (notitie/notitiecommands.h).
    vexa::gui::RefereeListView* getRefereeListForNotitie() override { return notitie::noteList(*this, notes_); }

    // The correspondence commands (correspondentie/correspondentiecommands.h).
    correspondentie::CorrespondenceCommands& correspondence() const { return *correspondence_; }
    // Filing files as documents (documentimport/importcommands.h).
    documentimport::DocumentImportCommands& documentImport() const { return *documentImport_; }

protected:
    // The context every relation card gives its store rules: this database,
    // the company country, the settings, the edited record (none for a new
    // one), a change stamp of now and whether a user is there to ask.
    template <class StoreContext>
    StoreContext storeContext() const;

    // While editing, fills the empty visiting-address `field` from the field
    // of `other` when the mail address's street (`postStreet`) is filled and
    // is no post office box.
    void fillFromPostAddress(vexa::gui::FieldCtrl& field, const std::string& other, const std::string& postStreet);
    // While editing, fills the empty visiting house number `field` from the
    // field of `other` when both addresses have the same postcode.
    void fillFromPostNumber(vexa::gui::FieldCtrl& field, const std::string& other, const std::string& postPostcode,
                            const std::string& visitingPostcode);

private:
    notitie::NoteCard notes_;
    std::shared_ptr<correspondentie::CorrespondenceCommands> correspondence_;
    std::shared_ptr<documentimport::DocumentImportCommands> documentImport_;
};

}  // namespace stdapp
