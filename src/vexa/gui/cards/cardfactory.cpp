/*
 * Loads the card class by name, builds the card and hands it over as a plain pointer, putting the
 * description's source before any DescriptionError.
 */
#include "vexa/gui/cards/cardfactory.h"

#include "vexa/core/errors.h"
#include "vexa/gui/cards/formview.h"
#include "vexa/gui/cards/formviewxml.h"

namespace vexa::gui {

FormView* createCard(wxWindow* parent, std::shared_ptr<model::Collection> collection, const ViewDescription& view) {
    std::unique_ptr<FormView> card;
    try {
        card = loadClass<FormView>(view.formViewClass)(parent, std::move(collection), view.card);
        if (auto* xml = dynamic_cast<FormViewXml*>(card.get())) xml->checkCallTexts();
    } catch (const DescriptionError& e) {
        // Destroy() deletes the window itself, so the unique_ptr must let go first.
        if (card) card.release()->Destroy();
        throw DescriptionError(view.source + ": " + e.what());
    }
    return card.release();
}

}  // namespace vexa::gui
