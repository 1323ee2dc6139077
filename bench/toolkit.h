// The toolkit for the benchmarks that need windows: a GUI application
// object and a shown frame to put windows in, made on first use. Needs a
// display (./bench.sh starts the benchmarks under xvfb-run when there is
// none); `started` is false without one.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace tessivo::bench {

struct Toolkit {
    bool started = false;
    wxFrame* frame = nullptr;

    Toolkit() {
        int argc = 1;
        char name[] = "tessivo_bench";
        char* argv[] = {name, nullptr};
        // A plain GUI application object: without one the toolkit starts
        // as a console program that cannot make windows.
        wxApp::SetInstance(new wxApp);
        started = wxEntryStart(argc, argv);
        if (!started) return;
        frame = new wxFrame(nullptr, wxID_ANY, "lists", wxDefaultPosition, wxSize(1000, 700));
        frame->Show();
        wxTheApp->Yield(true);
    }
    ~Toolkit() {
        if (started) delete frame;
    }

    static Toolkit& get() {
        static Toolkit toolkit;
        return toolkit;
    }
};

}  // namespace tessivo::bench
