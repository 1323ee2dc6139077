// The company data as extra merge fields: every column of the company data
// table, named after the company data dialog's title, an underscore and the
// column ("Bedrijfs gegevens_land"), with the single record's text value or
// empty text. Without a record (or without the table) the fields are there,
// empty, so templates can use them from the start.
#pragma once

#include <string>

#include "vexa/exchange/textexport.h"

namespace vexa::persistence {
class Table;
}

namespace vexa::exchange {

inline constexpr const char* kCompanyDataTitle = "Bedrijfs gegevens";

// The fields of `table` (nullptr gives none).
ExtraData companyMergeFields(persistence::Table* table, const std::string& title = kCompanyDataTitle);

}  // namespace vexa::exchange
