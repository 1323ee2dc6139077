// The positions card: the card of `Functie`, built from table-functie.xml,
// and the card of every record dialog in which a position is edited from a
// person's or an organisation's card. On store and delete it runs the
// position rules of functieregels.h; it prints a position's address label.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "stdapp/formviewrelatie.h"
#include "stdapp/notitie/notitiecommands.h"
#include "stdapp/functie/functieregels.h"

namespace vexa::persistence {
class DBObject;
}

namespace stdapp::functie {

class FormViewFunctie : public FormViewRelatie {
public:
    FormViewFunctie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                    pugi::xml_node description);


    bool onPreStore() override;
    bool onPreDelete() override;

    // Leaving an e-mail field holding only a prefilled domain empties it.
    void onLeaveEmailField(vexa::gui::FieldCtrl& field);
    // Leaving the mobile field holding only the prefill "06" empties it.
    void onLeaveMobielField(vexa::gui::FieldCtrl& field);
    // Entering an empty e-mail field prefills `text` with the cursor at its start.
    void onEnterEmailField(vexa::gui::FieldCtrl& field, const std::string& text);

    // Values to prefill a new position with, from its organisation and person.
    std::string getPhoneInstantie() const;
    std::string getFaxInstantie() const;
    std::string getMailInstantie() const;
    std::string getMobielPersoon() const;

    // Prints the address label of a position; refused while positions are
    // being edited.
    void printLabel(vexa::persistence::DBObject& record);

    Settings getSettings() const;
    std::string getCompanyCountry() const;

private:
    // A column of the record that the card's `column` refers to; "" without one.
    std::string linkedValue(const std::string& column, const std::string& table, const std::string& wanted) const;
};

}  // namespace stdapp::functie
