// The error of the Firebird layer: what the server (or the client library)
// answered, kept as the codes that programs test and the text that people
// read. Errors that this layer finds itself (a wrong number of parameters, a
// closed connection) have no server codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/core/errors.h"

namespace vexa::fb {

class Error : public vexa::VexaError {
public:
    // An error of this layer, without server codes.
    explicit Error(const std::string& message);
    // `codes` are the gds codes of the status vector in order (isc_...).
    Error(const std::string& message, std::vector<std::intptr_t> codes, int sqlCode,
          std::string sqlState);

    // The first gds code (the main error), 0 when the error has none.
    std::intptr_t gdsCode() const { return codes_.empty() ? 0 : codes_.front(); }
    // Every gds code of the status vector, main error first.
    const std::vector<std::intptr_t>& gdsCodes() const { return codes_; }
    bool hasCode(std::intptr_t code) const;
    // The legacy SQLCODE that the server derives from the codes (0 if none).
    int sqlCode() const { return sqlCode_; }
    // The five-character SQLSTATE, empty if none.
    const std::string& sqlState() const { return sqlState_; }

    // Another transaction holds the row: lock or update conflict, deadlock.
    bool isLockConflict() const;
    // A primary key or unique constraint or index refused a duplicate.
    bool isUniqueViolation() const;
    // A change of the database structure (CREATE, ALTER, DROP) failed, as it
    // does when another connection changes the same objects at that moment.
    bool isMetadataUpdateFailure() const;
    // A foreign key refused the row.
    bool isForeignKeyViolation() const;
    // The account or password was refused.
    bool isLoginFailure() const;
    // The connection to the server broke or the server shut it down (also
    // every later use of the broken connection).
    bool isConnectionLost() const;

private:
    std::vector<std::intptr_t> codes_;
    int sqlCode_ = 0;
    std::string sqlState_;
};

}  // namespace vexa::fb
