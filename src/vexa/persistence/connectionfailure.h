// Why a connection to the database server failed, in words for the user of
// the connection dialog: the server's error codes sorted into the failures
// the user can mend (server address, password, database path) and a
// sentence for each.
#pragma once

#include <exception>
#include <string>

namespace vexa::persistence {

enum class ConnectionFailure {
    Unreachable,   // no server answers at the address
    LoginRefused,  // the server refused the account or password
    NoSuchFile,    // the server has no database file at the path
    Other,         // anything else; the server's own text tells
};

// The kind of a connection error (an fb::Error from connecting; any other
// error is Other).
ConnectionFailure classifyConnectionFailure(const std::exception& error);

// One translated sentence for the user: the kind's reason, or for Other the
// server's text after "The database server answered: ".
std::string connectionFailureReason(const std::exception& error);

}  // namespace vexa::persistence
