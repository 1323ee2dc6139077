// The Help menu's "Download postalcode database" command on the main window:
// the download with the main window's busy notice. The menu shows the entry
// only while isPostalCodeDownloadOffered(current directory) holds.
#pragma once

namespace vexa::gui {
class Frame;
}

namespace stdapp::adres {

// Downloads the postal code archive from the build's address into the
// working directory, showing `frame`'s busy notice meanwhile.
void downloadPostalCodeDatabaseCommand(vexa::gui::Frame& frame);

}  // namespace stdapp::adres
