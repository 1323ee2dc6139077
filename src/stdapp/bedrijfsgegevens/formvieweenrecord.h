// The card of a table that keeps exactly one record (the company data and
// the shared copy of the settings): the record can be edited, but no second
// one added and the one record not deleted. Their dialogs are the ordinary
// way to edit them; this card guards the table view that still exists.
#pragma once

#include "stdapp/formviewstdapp.h"

namespace stdapp::bedrijfsgegevens {

class FormViewEenRecord : public FormViewStdapp {
public:
    FormViewEenRecord(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                      pugi::xml_node description);

    // Refuses a new record while the table holds one.
    bool onPreStore() override;
    // Refuses to delete the record.
    bool onPreDelete() override;
};

}  // namespace stdapp::bedrijfsgegevens
