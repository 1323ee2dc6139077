// Conversion between the program's UTF-8 texts and the toolkit's strings.
#pragma once

#include <string>

#include <wx/string.h>

namespace vexa::gui {

inline wxString toWx(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }
inline std::string fromWx(const wxString& text) { return text.utf8_string(); }

}  // namespace vexa::gui
