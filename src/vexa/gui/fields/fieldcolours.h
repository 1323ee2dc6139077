// Background colours of field controls by state: disabled, valid, invalid,
// and a value that duplicates another record's.
#pragma once

#include <wx/colour.h>

namespace vexa::gui {

inline const wxColour COLOR_DISABLED{212, 208, 200};
inline const wxColour COLOR_VALID{255, 255, 255};
inline const wxColour COLOR_INVALID{255, 110, 110};
inline const wxColour COLOR_DUPLICATE{255, 128, 0};

}  // namespace vexa::gui
