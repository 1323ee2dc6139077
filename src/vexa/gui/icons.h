// Icons of the program, loaded from the icon directory "data/icons" under
// the base directory.
#pragma once

#include <string>

#include <wx/iconbndl.h>

namespace vexa::gui {

std::string iconDirectory();

// The program icon at 16x16 and 32x32, for top-level windows. Empty when the
// icon file is missing (the window then shows the toolkit's default).
wxIconBundle getProgramIcons();

}  // namespace vexa::gui
