// The correspondence card: the card of `Correspondentie`, built from
// table-correspondentie.xml, and the card of the record dialog in which a
// letter is made. On store it draws the template number and the reference
// (`kenmerk`); on delete it offers to remove the letter's document when no
// other record uses it; its button swaps formal and informal wording.
#pragma once

#include <cstdint>

#include "stdapp/formviewstdapp.h"

namespace stdapp::correspondentie {

class FormViewCorrespondentie : public FormViewStdapp {
public:
    FormViewCorrespondentie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                            pugi::xml_node description);

    bool onPreStore() override;
    void onPostStore(std::int64_t) override {}
    bool onPreDelete() override;

    // In an edit state: swaps the letter name, salutation and closing
    // between their formal and informal forms.
    void formalInformalToggle();
    // Prints the current record's address block on a label.
    void printDymoLabelCorrespondentie();
};

}  // namespace stdapp::correspondentie
