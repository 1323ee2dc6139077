/*
 * Adapts the frame's busy wait to the notice interface and runs the download with it, so the
 * download code needs no window class.
 */
#include "stdapp/adres/postcodedownload_ui.h"

#include <filesystem>

#include "stdapp/adres/postcodedownload.h"
#include "vexa/gui/shell/frame.h"

namespace stdapp::adres {

namespace {

class FrameBusyNotice : public BusyNotice {
public:
    explicit FrameBusyNotice(vexa::gui::Frame& frame) : frame_(frame) {}
    void start(const std::string& message) override { frame_.startBusyWait(message); }
    void end() override { frame_.endBusyWait(); }

private:
    vexa::gui::Frame& frame_;
};

}  // namespace

void downloadPostalCodeDatabaseCommand(vexa::gui::Frame& frame) {
    FrameBusyNotice busy(frame);
    // The overload with an error code reports a failure as an empty path, not as an exception.
    std::error_code ec;
    downloadPostalCodeDatabase(postalCodeArchiveUrl(), std::filesystem::current_path(ec), busy);
}

}  // namespace stdapp::adres
