/*
 * Turns an icon name into a file, decodes the images that file offers and picks or scales one to
 * the requested size. getIcon does this for single icons and getIconBitmap builds on it; both end
 * the program through the exit hook when the file is missing. getProgramIcons and loadImage take
 * their own paths, which give an empty result instead. The exit hook is shared state that
 * ScopedExitHook swaps.
 */
#include "vexa/gui/dialogs/icons.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "vexa/core/globals.h"
#include "vexa/core/logger.h"
#include "vexa/core/paths.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/wxtext.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

namespace {

// Names whose file is "<name>.png".
constexpr std::string_view kPlainNames[] = {
    "vexa", "vexa-light", "error", "question", "warning", "timedate", "date", "insert_date", "new", "view",
    "edit", "abort", "store", "delete", "find", "finish", "today", "dymo", "filter", "note", "collection",
    "selection", "map-blauw", "map-rood", "map-groen", "map", "persoon", "functie", "instantie", "medewerker",
    "project", "order", "world", "snelstart", "checkbox-on", "checkbox-off", "back", "forward",
    "paste_from_clipboard", "paste_to_clipboard", "word-document", "importeren", "email", "www", "listview",
    "treeview", "actions", "help", "open", "person", "internet", "skype"};

// Names with a file of another name.
constexpr std::pair<std::string_view, std::string_view> kOtherFiles[] = {
    {"logo", "tvo.ico"},
    {"logo-light", "tvo.ico"},
    {"program", "tvo.ico"},
    {"database", "tvo.ico"},
    {"time", "timedate.png"},
    {"newcollection", "collection-new.png"},
    {"newselection", "selection-new.png"},
    {"up", "up-blue.png"},
    {"down", "down-blue.png"},
    {"left", "left-blue.png"},
    {"right", "right-blue.png"},
    {"default", "vexa-light.png"},
};

constexpr std::string_view kDefaultFile = "vexa-light.png";

void exitProgram(int status) {
    // _Exit runs no destructors or exit handlers and need not flush streams, so the pending log
    // output is written here first.
    std::fflush(nullptr);
    // Leaving at once: the toolkit may be in the middle of building a window.
    std::_Exit(status);
}

// Returns a reference so that ScopedExitHook can replace the stored hook; the static is set to
// exitProgram on first use.
ExitHook& exitHook() {
    static ExitHook hook = exitProgram;
    return hook;
}

// Looks for each handler before adding it, so repeated calls register nothing twice. wxImage takes
// ownership of the added handlers.
void ensureImageHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

// Skips images that fail to decode, so the result can be shorter than the file's image count, or
// empty.
std::vector<wxImage> loadIcoImages(const wxString& file) {
    std::vector<wxImage> images;
    const int count = wxImage::GetImageCount(file, wxBITMAP_TYPE_ICO);
    for (int i = 0; i < count; ++i) {
        wxImage image;
        if (image.LoadFile(file, wxBITMAP_TYPE_ICO, i) && image.IsOk()) images.push_back(image);
    }
    return images;
}

// The sizes of one icon: every image of an ".ico" file; for a PNG icon the
// file itself (the natural size) and, when present, its 16-pixel companion
// "<stem>-16.png".
std::vector<wxImage> loadIconImages(const std::filesystem::path& file) {
    ensureImageHandlers();
    // Silences the toolkit's own load errors while in scope; a PNG without a 16-pixel companion is
    // a normal case.
    wxLogNull quiet;
    if (file.extension() == ".ico") return loadIcoImages(toWx(file.string()));
    std::vector<wxImage> images;
    std::filesystem::path small = file;
    // "edit.png" gives "edit-16.png" in the same directory.
    small.replace_filename(file.stem().string() + "-16" + file.extension().string());
    for (const std::filesystem::path& f : {file, small}) {
        wxImage image;
        if (image.LoadFile(toWx(f.string()), wxBITMAP_TYPE_PNG) && image.IsOk()) images.push_back(image);
    }
    return images;
}

// An exact match wins; otherwise the image with the largest area is scaled. With 32 and 16 pixel
// images, a request for 24x24 scales the 32 one down. The proportions follow the request, not the
// image. The default size of -1 gives no result, which sends getIcon on to naturalSize.
std::optional<wxImage> atSize(const std::vector<wxImage>& images, int width, int height) {
    if (images.empty() || width <= 0 || height <= 0) return std::nullopt;
    for (const wxImage& image : images)
        if (image.GetWidth() == width && image.GetHeight() == height) return image;
    auto largest = std::max_element(images.begin(), images.end(), [](const wxImage& a, const wxImage& b) {
        return a.GetWidth() * a.GetHeight() < b.GetWidth() * b.GetHeight();
    });
    wxImage scaled = largest->Scale(width, height, wxIMAGE_QUALITY_HIGH);
    if (!scaled.IsOk()) return std::nullopt;
    return scaled;
}

std::optional<wxImage> naturalSize(const std::vector<wxImage>& images) {
    if (images.empty()) return std::nullopt;
    for (const wxImage& image : images)
        if (image.GetWidth() == 32 && image.GetHeight() == 32) return image;
    return images.front();
}

wxIcon toIcon(const wxImage& image) {
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

// With the default hook this doesn't return. A replaced hook may return, so callers must still
// give an answer afterwards.
void iconsMissing(const std::filesystem::path& file) {
    debug(format("Icon not found: %s", file.string()));
    // The toolkit's own box: the program's boxes need the missing icons.
    wxMessageDialog box(nullptr, toWx(format(_I("One or more icons are missing. %s will be closed."), kAppName)),
                        toWx(_I("Error")), wxOK | wxICON_ERROR | wxSTAY_ON_TOP);
    box.ShowModal();
    exitHook()(0);
}

}  // namespace

std::filesystem::path imageDirectory() { return baseDirectory() / "data" / "images"; }

wxBitmap loadImage(const std::string& fileName) {
    const std::filesystem::path file = imageDirectory() / fileName;
    // Format detection with wxBITMAP_TYPE_ANY tries only registered handlers, so the PNG one must
    // be there before loading.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(toWx(file.string()), wxBITMAP_TYPE_ANY)) {
        debug(format("Image not found: %s", file.string()));
        return wxBitmap();
    }
    return wxBitmap(image);
}

std::string iconDirectory() { return (baseDirectory() / "data" / "icons").string(); }

bool isKnownIconName(std::string_view name) {
    if (std::find(std::begin(kPlainNames), std::end(kPlainNames), name) != std::end(kPlainNames)) return true;
    return std::any_of(std::begin(kOtherFiles), std::end(kOtherFiles), [&](const auto& p) { return p.first == name; });
}

// The plain names are searched first, so a name in both tables would get its "<name>.png" file.
std::string iconFileName(std::string_view name) {
    if (std::find(std::begin(kPlainNames), std::end(kPlainNames), name) != std::end(kPlainNames))
        return std::string(name) + ".png";
    for (const auto& [n, file] : kOtherFiles)
        if (n == name) return std::string(file);
    return std::string(kDefaultFile);
}

std::filesystem::path iconPath(std::string_view name) {
    return std::filesystem::path(iconDirectory()) / iconFileName(name);
}

wxIcon getIcon(const std::string& name, int width, int height) {
    const std::filesystem::path file = iconPath(name);
    std::error_code ec;
    // The error_code overload doesn't throw; a path that can't be examined counts as missing.
    if (!std::filesystem::exists(file, ec)) {
        iconsMissing(file);
        return wxIcon();
    }
    const std::vector<wxImage> images = loadIconImages(file);
    std::optional<wxImage> image = atSize(images, width, height);
    if (!image) image = naturalSize(images);
    // A file that exists but can't be decoded is only logged and gives an empty icon; it doesn't
    // end the program.
    if (!image) {
        debug(format("Icon could not be read: %s", file.string()));
        return wxIcon();
    }
    return toIcon(*image);
}

wxBitmap getIconBitmap(const std::string& name, int width, int height) {
    std::error_code ec;
    // The suffix test is case-sensitive and needs at least one character before ".bmp". A ".bmp"
    // name without a file falls through to the icon table.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0 &&
        std::filesystem::is_regular_file(name, ec)) {
        wxLogNull quiet;
        return wxBitmap(toWx(name), wxBITMAP_TYPE_BMP);
    }
    const wxIcon icon = getIcon(name, width, height);
    wxBitmap bitmap;
    if (icon.IsOk()) bitmap.CopyFromIcon(icon);
    return bitmap;
}

// Tests for the file itself instead of calling getIcon, so a missing program icon doesn't end the
// program.
wxIconBundle getProgramIcons() {
    wxIconBundle bundle;
    const std::filesystem::path file = iconPath("program");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return bundle;
    const std::vector<wxImage> images = loadIconImages(file);
    // Takes the first exact match for each size and never scales, so a size the file lacks is left
    // out of the bundle.
    for (int size : {16, 32})
        for (const wxImage& image : images)
            if (image.GetWidth() == size && image.GetHeight() == size) {
                bundle.AddIcon(toIcon(image));
                break;
            }
    return bundle;
}

// Installs the new hook and keeps the old one in a single step. Nested objects must end in reverse
// order, or an outer hook is restored too early.
ScopedExitHook::ScopedExitHook(ExitHook hook) : previous_(std::exchange(exitHook(), std::move(hook))) {}
ScopedExitHook::~ScopedExitHook() { exitHook() = std::move(previous_); }

}  // namespace vexa::gui
