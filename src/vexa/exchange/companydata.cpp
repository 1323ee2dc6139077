/*
 * Builds merge fields from the first record of a table, one for each column, with keys such as
 * "company_city" for title "company" and column "city".
 */
#include "vexa/exchange/companydata.h"

#include "vexa/core/logger.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace vexa::exchange {

ExtraData companyMergeFields(persistence::Table* table, const std::string& title) {
    ExtraData fields;
    if (!table) return fields;
    std::shared_ptr<persistence::DBObject> record;
    try {
        const auto ids = table->getIdList();
        if (!ids.empty()) record = table->getObjectById(ids.front());
    } catch (const std::exception& e) {
        // Reading goes on without a record, so the fields still appear, but empty.
        debug("EXPORT: company data cannot be read", e.what());
    }
    for (const std::string& column : table->getColumnNames()) {
        std::string value;
        if (record) {
            try {
                value = record->getField(column).getAsString();
            } catch (const std::exception&) {
            }
        }
        // Set even when the field could not be read; only a null table gives no fields.
        fields[title + "_" + column] = value;
    }
    return fields;
}

}  // namespace vexa::exchange
