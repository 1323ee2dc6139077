// What becomes of an error that no code handles. Until the start-up has
// finished such an error goes to the standard error stream; from then on
// (bindExceptionDialog) it shows the exception dialog, or, for a lost
// database connection, a plain message; while the main window closes
// (bindExceptionLogger of exceptionlogger.h) it is only written to the
// exception log. In every case the program goes on: the application object
// calls handleUnhandledError from its handlers for errors that escape an
// event handler, and the main loop keeps running.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "vexa/gui/reporting/errorreport.h"

namespace vexa::gui {

class ExceptionDialog;

// From now on an unhandled error shows the exception dialog; `sender` names
// who the reports come from (asked each time).
void bindExceptionDialog(std::function<ReportSender()> sender = {});
bool exceptionDialogBound();
// Who reports come from, as bindExceptionDialog was told; empty when unbound.
ReportSender boundReportSender();
// Back to the standard error stream (tests).
void unbindExceptionDialog();

// Whether `error` is the database client's report that the connection to
// the server is lost (SQL code -902 or one of its network codes).
bool isLostConnection(const std::exception_ptr& error);

// Deals with the error being handled (call inside a catch block) as the
// bound handler says; never throws.
void handleUnhandledError();

// Shows an exception dialog for `errorText`: modally, unless a presenter is
// installed, which then answers for the user (scripted runs).
using ExceptionDialogPresenter = std::function<void(ExceptionDialog& dialog)>;
class ScopedExceptionDialogPresenter {
public:
    explicit ScopedExceptionDialogPresenter(ExceptionDialogPresenter presenter);
    ~ScopedExceptionDialogPresenter();
    ScopedExceptionDialogPresenter(const ScopedExceptionDialogPresenter&) = delete;
    ScopedExceptionDialogPresenter& operator=(const ScopedExceptionDialogPresenter&) = delete;

private:
    ExceptionDialogPresenter previous_;
};

}  // namespace vexa::gui
