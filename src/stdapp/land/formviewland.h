// The countries card: a country's names and telephone prefix are put in
// shape on store (landregels.h); the company's own country and countries
// that persons or organisations still refer to cannot be deleted.
#pragma once

#include <string>

#include "stdapp/formviewstdapp.h"

namespace vexa::persistence {
class Database;
}

namespace stdapp::land {

class FormViewLand : public FormViewStdapp {
public:
    FormViewLand(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection, pugi::xml_node description);

    bool onPreStore() override;
    bool onPreDelete() override;

    // The number of persons and organisations whose addresses name country
    // `id`.
    std::int64_t countConnections(std::int64_t id) const;
};

// The company data's country (`land` of the single `Bedrijfsgegevens`
// record); "" without one.
std::string companyCountry(vexa::persistence::Database& database);

}  // namespace stdapp::land
