/*
 * Stores the server's codes and classifies an error by searching them, so callers can react
 * without parsing message text; an error built from a message alone fails every such test.
 */
#include "vexa/persistence/firebird/error.h"

#include <algorithm>

#include <ibase.h>

namespace vexa::fb {

Error::Error(const std::string& message) : VexaError(message) {}

Error::Error(const std::string& message, std::vector<std::intptr_t> codes, int sqlCode,
             std::string sqlState)
    : VexaError(message), codes_(std::move(codes)), sqlCode_(sqlCode), sqlState_(std::move(sqlState)) {}

// Searches all codes, not just the first, because the specific cause may follow a general one: an
// update conflict is commonly reported as isc_deadlock followed by isc_update_conflict.
bool Error::hasCode(std::intptr_t code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool Error::isLockConflict() const {
    return hasCode(isc_lock_conflict) || hasCode(isc_update_conflict) || hasCode(isc_deadlock);
}

bool Error::isUniqueViolation() const {
    // The first code reports a constraint, the second a unique index.
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool Error::isMetadataUpdateFailure() const { return hasCode(isc_no_meta_update); }

bool Error::isForeignKeyViolation() const { return hasCode(isc_foreign_key); }

bool Error::isLoginFailure() const { return hasCode(isc_login); }

bool Error::isConnectionLost() const {
    for (std::intptr_t c : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                            isc_lost_db_connection, isc_att_shutdown, isc_shutdown, isc_bad_db_handle})
        if (hasCode(c)) return true;
    return false;
}

}  // namespace vexa::fb
