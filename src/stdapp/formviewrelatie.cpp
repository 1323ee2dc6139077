#include "stdapp/formviewrelatie.h"

#include "stdapp/correspondentie/correspondentiecommands.h"
#include "stdapp/documentimport/importcommands.h"

namespace stdapp {

FormViewRelatie::FormViewRelatie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                                 pugi::xml_node description, notitie::NoteCard notes, correspondentie::CardKind kind)
    : FormViewStdapp(parent, std::move(collection), description), notes_(notes) {
    auto offer = [this](const std::string& name, Operation operation) { addOperation(name, std::move(operation)); };
    for (auto& [name, operation] : notitie::noteOperations(*this, notes)) offer(name, std::move(operation));
    correspondence_ = std::make_shared<correspondentie::CorrespondenceCommands>(*this, kind);
    correspondence_->offerOperations(offer);
    documentImport_ = std::make_shared<documentimport::DocumentImportCommands>(*this, kind);
    documentImport_->offerOperations(offer);
}

FormViewRelatie::~FormViewRelatie() = default;

}  // namespace stdapp
