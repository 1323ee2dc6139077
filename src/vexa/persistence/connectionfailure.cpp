/*
 * Sorts a connection error by the Firebird codes it carries and picks the sentence the user gets
 * to read. The checks run in a fixed order and the first that fits decides, so an error carrying
 * several codes gets one kind.
 */
#include "vexa/persistence/connectionfailure.h"

#include <ibase.h>

#include <cstdint>

#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/firebird/error.h"

namespace vexa::persistence {

ConnectionFailure classifyConnectionFailure(const std::exception& error) {
    // The pointer form of the cast gives null for another exception type instead of throwing.
    const auto* e = dynamic_cast<const fb::Error*>(&error);
    if (!e) return ConnectionFailure::Other;
    if (e->hasCode(isc_login)) return ConnectionFailure::LoginRefused;
    // The server could not open the file: a missing one says so in the
    // operating system's text that follows the codes.
    if (e->hasCode(isc_io_error) && e->hasCode(isc_io_open_err)) {
        const std::string text = e->what();
        if (text.find("No such file") != std::string::npos || text.find("not found") != std::string::npos)
            return ConnectionFailure::NoSuchFile;
        // The file exists but did not open, or the text words it differently; the user then sees
        // the server's own text.
        return ConnectionFailure::Other;
    }
    // One of these codes is enough.
    for (std::intptr_t code : {isc_network_error, isc_net_connect_err, isc_net_lookup_err, isc_unavailable})
        if (e->hasCode(code)) return ConnectionFailure::Unreachable;
    return ConnectionFailure::Other;
}

std::string connectionFailureReason(const std::exception& error) {
    switch (classifyConnectionFailure(error)) {
        case ConnectionFailure::Unreachable:
            return _I("No database server answers at this location. Check the server location, and that the "
                      "server runs and can be reached over the network.");
        case ConnectionFailure::LoginRefused:
            return _I("The database server refused the password. Check the database password.");
        case ConnectionFailure::NoSuchFile:
            return _I("The database server has no database file at this path. Check the database name.");
        case ConnectionFailure::Other:
            // Leaves the switch for the return below, which quotes the error's text.
            break;
    }
    return format(_I("The database server answered: %s"), std::string(error.what()));
}

}  // namespace vexa::persistence
