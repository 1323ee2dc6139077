// Test entry for suites that drive real windows (run under Xvfb). The toolkit
// is started without entering its main loop; tests pump events themselves.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "stdapp/registration.h"
#include "support/testenv.h"
#include "vexa/app/appregistry.h"

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str() << " "
                                          << msg.utf8_str();
}
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tessivo::test::prepareTestProcess();
    // The application registers its cards with the framework, as the
    // program's main does before anything is built.
    static vexa::app::AppRegistry application;
    stdapp::registerApplication(application);
    wxSetAssertHandler(failOnAssert);
    if (!wxEntryStart(argc, argv)) return 2;
    wxTheApp->CallOnInit();
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
