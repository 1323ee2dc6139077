/*
 * Builds one menu command from two callbacks and hands it to the registry; nothing is downloaded
 * until the command runs.
 */
#include "stdapp/adres/registration.h"

#include <filesystem>

#include "stdapp/adres/postcodedownload.h"
#include "stdapp/adres/postcodedownload_ui.h"
#include "vexa/app/appregistry.h"
#include "vexa/gui/shell/menutable.h"
#include "vexa/languages/languages.h"

namespace stdapp::adres {

void registerArea(vexa::app::AppRegistry& registry) {
    vexa::gui::MenuCommand download;
    download.menu = "Help";
    download.text = _N("Download postalcode database");
    download.run = [](vexa::gui::Frame& frame) { downloadPostalCodeDatabaseCommand(frame); };
    // Looks at the disk on each call, so after an install the next call answers false.
    download.shown = [] { return isPostalCodeDownloadOffered(std::filesystem::current_path()); };
    registry.addCommand(std::move(download));
}

}  // namespace stdapp::adres
