// Pictures of windows for a person to look at: with TESSIVO_SHOTS_DIR set,
// savePicture writes what `window` shows on the screen to <dir>/<name>.png
// (its client area, cut to `most` where that is given); without it nothing
// is written. The window must be shown.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

namespace tessivo::test {

// Answers false only when a picture was asked for and could not be saved.
inline bool savePicture(wxWindow* window, const std::string& name, const wxSize& most = wxDefaultSize) {
    const char* dir = std::getenv("TESSIVO_SHOTS_DIR");
    if (!dir) return true;
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    wxInitAllImageHandlers();
    wxClientDC screen(window);
    wxSize size = window->GetClientSize();
    if (most.GetWidth() > 0) size.SetWidth(std::min(size.GetWidth(), most.GetWidth()));
    if (most.GetHeight() > 0) size.SetHeight(most.GetHeight());
    wxBitmap picture(size.GetWidth(), size.GetHeight());
    wxMemoryDC memory(picture);
    memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return picture.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

}  // namespace tessivo::test
