// The advanced note filter dialog ("Find Notes"): a from date and a till
// date, each with a clear button, and the filter key. The dates and the key
// go to the note filter of notefilter.h, which also checks them.
#pragma once

#include <optional>

#include "stdapp/notitie/notefilter.h"

class wxWindow;

namespace stdapp::notitie {

// Shows the dialog modally; its answer on Ok, none on Cancel (and without
// showing anything when the program is not interactive). Reversed dates are
// refused with a message and the dialog stays open.
std::optional<NoteFilterAnswer> showFindNoteDialog(wxWindow* parent);

}  // namespace stdapp::notitie
