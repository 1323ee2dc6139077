/*
 * Registers script commands that raise errors and drive the error reporting without a user. An
 * exception dialog handed to presentScripted takes its answer from g_answer, which
 * exception-answer fills beforehand, so a script gives that command before the one that throws.
 * mail-server changes the program-wide support contact, so it comes before whatever is to be sent
 * there.
 */
#include "vexa/app/testscript_errors.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "vexa/app/testscript.h"
#include "vexa/core/logger.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/gui/reporting/exceptiondialog.h"
#include "vexa/gui/reporting/exceptionhandler.h"
#include "vexa/gui/reporting/sendlogdialog.h"
#include "vexa/gui/reporting/supportcontact.h"
#include "vexa/gui/shell/frame.h"

namespace vexa::app {

namespace {

struct ExceptionAnswer {
    bool send = false;
    std::string comment;
};
ExceptionAnswer g_answer;

// The last line of an error text: "<type>: <message>".
std::string lastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // The trailing newlines had to go first, or this search would find the last of them and the
    // result would be empty. "a\nb: c\n" gives "b: c"; a text of one line is returned whole.
    const auto at = text.rfind('\n');
    return at == std::string::npos ? text : text.substr(at + 1);
}

void presentScripted(gui::ExceptionDialog& dialog) {
    dialog.Show();
    debug("script: exception dialog \"" + gui::fromWx(dialog.GetTitle()) + "\": " +
          lastLine(gui::fromWx(dialog.errorField()->GetValue())));
    // Taking the answer also resets it to "close", so it serves one dialog only. There is one slot
    // and no queue: a second exception-answer before a dialog replaces the first.
    const ExceptionAnswer answer = std::exchange(g_answer, {});
    if (answer.send) {
        dialog.commentField()->SetValue(gui::toWx(answer.comment));
        debug(std::string("script: report ") + (dialog.sendReport() ? "sent" : "not sent"));
    } else {
        debug("script: exception dialog closed");
    }
    dialog.Hide();
}

// Throws from an event handler of its own, outside the script's step.
class Thrower : public wxEvtHandler {
public:
    explicit Thrower(std::string text) : text_(std::move(text)), timer_(this) {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const std::string text = text_;
            // Must stand before the throw, after which nothing here runs. The deletion is
            // deferred, so the handler is not destroyed while its own event is still being
            // handled.
            wxTheApp->ScheduleForDestruction(this);
            throw std::runtime_error(text);
        });
        timer_.StartOnce(10);
    }

private:
    std::string text_;
    wxTimer timer_;
};

}  // namespace

void addErrorReportCommands() {
    // Static, so the presenter stays installed after this function returns.
    static gui::ScopedExceptionDialogPresenter presenter(presentScripted);
    addScriptCommand("throw", [](ScriptRunner& runner, const std::string& text) {
        runner.log("throwing " + text);
        // Nothing keeps the pointer: the object schedules its own deletion when its timer fires.
        new Thrower(text);
        return true;
    });
    addScriptCommand("exception-answer", [](ScriptRunner&, const std::string& arguments) {
        const auto space = arguments.find(' ');
        // "send It broke" gives "send" and the comment "It broke". Without a blank, `space` is
        // npos, the whole line is the word and the comment stays empty.
        const std::string what = arguments.substr(0, space);
        if (what != "send" && what != "close") throw std::runtime_error("unknown answer " + what);
        g_answer = {what == "send", space == std::string::npos ? std::string() : arguments.substr(space + 1)};
        return true;
    });
    addScriptCommand("mail-server", [](ScriptRunner&, const std::string& arguments) {
        const auto space = arguments.find(' ');
        if (space == std::string::npos) throw std::runtime_error("mail-server needs a host and an address");
        gui::SupportContact contact = gui::supportContact();
        contact.mailHost = arguments.substr(0, space);
        contact.fallbackMailHost.clear();
        contact.email = contact.errorReportEmail = arguments.substr(space + 1);
        gui::replaceSupportContact(contact);
        return true;
    });
    addScriptCommand("send-logfiles", [](ScriptRunner& runner, const std::string& reason) {
        gui::SendLogDialog dialog(&runner.frame(), gui::boundReportSender());
        dialog.reasonField()->SetValue(gui::toWx(reason));
        runner.log(std::string("logfiles ") + (dialog.send() ? "sent" : "not sent"));
        return true;
    });
}

}  // namespace vexa::app
