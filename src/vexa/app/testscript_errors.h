// Script commands for the error reporting of scripted test runs (see
// testscript.h):
//   throw <text>             a test command: an event handler throws an
//                            error with the text, as a fault in the program would
//   exception-answer close | send <comment>
//                            how the next exception dialog is answered
//                            (unanswered dialogs are closed); each dialog
//                            shown is logged ("script: exception dialog ...")
//   mail-server <host> <address>
//                            error reports and log files go to the address
//                            through that host for the rest of the run
//   send-logfiles <reason>   sends the log files as Help > Send Logfiles does
#pragma once

namespace vexa::app {

void addErrorReportCommands();

}  // namespace vexa::app
