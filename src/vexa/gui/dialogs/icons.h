// Icons of the program, loaded by name from the icon directory "data/icons"
// under the base directory. A name maps to an icon file through a fixed
// table; names not in the table get the default icon. The icon files are PNG
// images of a freely licensed icon theme that the build copies in (32 pixels
// as "<file>.png", 16 pixels as "<file>-16.png"); only the program logo is
// our own "tvo.ico". A missing icon file is fatal: every box of the program
// needs its icons, so the program tells the user with the toolkit's own box
// and ends.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>

namespace vexa::gui {

std::string iconDirectory();

// The file name of an icon name: "<name>.png" for most names of the table,
// the table's own file for the others, "vexa-light.png" for "default" and
// every name not in the table.
std::string iconFileName(std::string_view name);
// Whether the table holds `name`.
bool isKnownIconName(std::string_view name);
// The icon directory joined with the name's file.
std::filesystem::path iconPath(std::string_view name);

// The named icon at the requested size (an image of that size among the
// icon's images, else the largest scaled to it), or at its natural size (the
// 32-pixel image when there is one, else the file's first) when no size is
// given or loading at the size fails. When the file is missing: logs "Icon not found: <path>",
// shows the toolkit's error box "One or more icons are missing. <application>
// will be closed." and ends the program with status 0 through the exit hook;
// should the hook return, the answer is an empty icon.
wxIcon getIcon(const std::string& name, int width = -1, int height = -1);
// A bitmap: the file itself when `name` is the path of an existing ".bmp"
// file, else the named icon copied into a bitmap of the icon's size.
wxBitmap getIconBitmap(const std::string& name, int width = -1, int height = -1);

// The image directory "data/images" under the base directory.
std::filesystem::path imageDirectory();
// The named image of the image directory (PNG), or an empty bitmap when it is
// missing or unreadable; images are decoration, so their absence is logged only.
wxBitmap loadImage(const std::string& fileName);

// The program icon at 16x16 and 32x32, for top-level windows. Empty when the
// icon file is missing (the window then shows the toolkit's default).
wxIconBundle getProgramIcons();

// What ends the program when an icon file is missing; called with status 0.
using ExitHook = std::function<void(int status)>;

// Replaces the exit hook for the lifetime of this object (tests) and
// restores the previous one afterwards.
class ScopedExitHook {
public:
    explicit ScopedExitHook(ExitHook hook);
    ~ScopedExitHook();
    ScopedExitHook(const ScopedExitHook&) = delete;
    ScopedExitHook& operator=(const ScopedExitHook&) = delete;

private:
    ExitHook previous_;
};

}  // namespace vexa::gui
