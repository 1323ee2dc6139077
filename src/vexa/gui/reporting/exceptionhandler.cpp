/*
 * Sends the error in flight to one of four ends: the exception log, the standard error stream, a
 * plain message box or the exception dialog. The choice rests on state shared by the whole module,
 * and handleUnhandledError tests it in a fixed order, so a bound log wins over a bound dialog. The
 * dialog's final step can be taken over by a presenter.
 */
#include "vexa/gui/reporting/exceptionhandler.h"

#include <cstdio>
#include <utility>

#include <wx/app.h>

#include "vexa/core/exceptionlogger.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/reporting/exceptiondialog.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/firebird/error.h"

namespace vexa::gui {

namespace {

// Only the GUI thread binds, shows and presents.
bool g_bound = false;
// May be empty while g_bound is true, because binding accepts an empty function.
std::function<ReportSender()> g_sender;
ExceptionDialogPresenter g_presenter;

void showExceptionDialog(const std::string& errorText) {
    const ReportSender sender = boundReportSender();
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // The dialog lives on the stack, so a presenter must not keep the reference it is given.
    ExceptionDialog dialog(parent, errorText, sender);
    if (g_presenter) g_presenter(dialog);
    else dialog.ShowModal();
}

}  // namespace

void bindExceptionDialog(std::function<ReportSender()> sender) {
    g_bound = true;
    g_sender = std::move(sender);
}

bool exceptionDialogBound() { return g_bound; }

ReportSender boundReportSender() { return g_sender ? g_sender() : ReportSender{}; }

void unbindExceptionDialog() {
    g_bound = false;
    g_sender = nullptr;
}

bool isLostConnection(const std::exception_ptr& error) {
    if (!error) return false;
    // An exception_ptr does not reveal its type, so the error is thrown again and caught by type;
    // other types end in the catch-all and give false.
    try {
        std::rethrow_exception(error);
    } catch (const fb::Error& e) {
        return e.sqlCode() == -902 || e.isConnectionLost();
    } catch (...) {
    }
    return false;
}

void handleUnhandledError() {
    // Fetching the sender or building the dialog can throw as well; the outer handlers keep that
    // second error from escaping to the caller.
    try {
        // While the main window closes, and before the dialog is bound,
        // errors are only written down.
        if (exceptionLoggerBound()) {
            logCurrentException();
            return;
        }
        if (!g_bound) {
            std::fprintf(stderr, "Unhandled error:\n%s\n", getFormattedException().c_str());
            std::fflush(stderr);
            return;
        }
        if (isLostConnection(std::current_exception())) {
            // The message box translates the text.
            errormessage("The connection to the database was lost\nTVO cannot function without a database "
                         "connection\n\nPlease restart TVO to restore the database connection",
                         _I("Database error"));
            return;
        }
        showExceptionDialog(getFormattedException());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Showing the error failed: %s\n", e.what());
        std::fflush(stderr);
    } catch (...) {
        std::fprintf(stderr, "Showing the error failed\n");
        std::fflush(stderr);
    }
}

// Presenters nest: each object keeps the one it displaced, so they must be destroyed in reverse
// order of construction.
ScopedExceptionDialogPresenter::ScopedExceptionDialogPresenter(ExceptionDialogPresenter presenter)
    : previous_(std::exchange(g_presenter, std::move(presenter))) {}

ScopedExceptionDialogPresenter::~ScopedExceptionDialogPresenter() { g_presenter = std::move(previous_); }

}  // namespace vexa::gui
