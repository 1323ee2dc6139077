// Database: the hook for the change listener, which waits on the change
// events of all tables and "kick" on a connection of its own and hands the
// decoded table names to the GUI thread. The listener itself comes with the
// change notification; until then no workstation hears of another's
// changes, and initialize() and close() call these as they will then.
#include "vexa/persistence/database.h"

namespace vexa::persistence {

void Database::startChangeListener() {}

void Database::stopChangeListener() {}

}  // namespace vexa::persistence
