// The answers a dialog gives: the identifier of the button that closed it.
#pragma once

namespace vexa::gui {

// Button identifiers; their values equal the toolkit's wxID_OK, wxID_CANCEL,
// wxID_YES and wxID_NO so they pass through windows unchanged.
enum class Button : int { Ok = 5100, Cancel = 5101, Yes = 5103, No = 5104 };

}  // namespace vexa::gui
