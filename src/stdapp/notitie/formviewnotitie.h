// The notes card: the card of `Notitie`, built from table-notitie.xml. On
// store it sets the change stamps and runs the note rules of
// notitieregels.h; it prints the notes report over notes and writes e-mail
// to the note's person or organisation.
#pragma once

#include <string>

#include "stdapp/formviewstdapp.h"

namespace stdapp::notitie {

class FormViewNotitie : public FormViewStdapp {
public:
    FormViewNotitie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                    pugi::xml_node description);

    bool onPreStore() override;

    // The notes report over the notes the user chooses, in the print preview.
    void overzichtNotities();
    // Opens "mailto:" with the `email` of the record of `table` whose id the
    // card's field `field` holds; nothing when the field is empty.
    void sendEmail(const std::string& table, const std::string& field);

    // The text "mailto:" opens for `address` ("mailto: " when it is empty).
    static std::string mailtoFor(const std::string& address);
};

}  // namespace stdapp::notitie
