// Small windows that the reporting dialogs (feedback, exception, log files)
// share: the report preview and the busy notice around a mail being sent.
#pragma once

#include <functional>
#include <string>

class wxWindow;

namespace vexa::gui {

// A read-only text in a resizable window with an OK button, shown modally.
void showReportPreview(wxWindow* parent, const std::string& title, const std::string& text);

// Runs `work` on a helper thread while a busy notice with `message` is shown
// on `parent`; only repaints are handled meanwhile. Answers what `work`
// answered; an error of `work` is thrown here.
template <typename Result>
Result whileBusy(wxWindow* parent, const std::string& message, std::function<Result()> work);

extern template bool whileBusy<bool>(wxWindow*, const std::string&, std::function<bool()>);
extern template int whileBusy<int>(wxWindow*, const std::string&, std::function<int()>);

}  // namespace vexa::gui
