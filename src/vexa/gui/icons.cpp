/*
 * Finds the icon directory and builds the program's icon bundle from the images in one icon file.
 */
#include "vexa/gui/icons.h"

#include <filesystem>

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>

#include "vexa/core/paths.h"

namespace vexa::gui {

std::string iconDirectory() { return (baseDirectory() / "data" / "icons").string(); }

wxIconBundle getProgramIcons() {
    wxIconBundle bundle;
    const std::string file = (std::filesystem::path(iconDirectory()) / "tvo.ico").string();
    if (!std::filesystem::exists(file)) return bundle;
    // Silences the toolkit's log messages until the function returns, so an unreadable image shows
    // no error box.
    wxLogNull quiet;
    wxImage image;
    for (int size : {16, 32}) {
        for (int index = 0, n = wxImage::GetImageCount(wxString::FromUTF8(file), wxBITMAP_TYPE_ICO); index < n;
             ++index) {
            // The first image of the wanted width is taken; a size the file lacks is simply left
            // out.
            if (image.LoadFile(wxString::FromUTF8(file), wxBITMAP_TYPE_ICO, index) && image.GetWidth() == size) {
                wxIcon icon;
                icon.CopyFromBitmap(wxBitmap(image));
                bundle.AddIcon(icon);
                break;
            }
        }
    }
    return bundle;
}

}  // namespace vexa::gui
