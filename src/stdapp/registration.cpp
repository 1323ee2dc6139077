/*
 * Fills the application's registry from a single call. registerApplication first binds the two
 * card classes that belong to no area, then adds the Window menu from two constant tables, and
 * then passes the same registry to the registerArea function of one area after another. The
 * registry is the only thing these steps share; nothing is stored here.
 */
#include "stdapp/registration.h"

#include "stdapp/adres/registration.h"
#include "stdapp/bedrijfsgegevens/registration.h"
#include "stdapp/correspondentie/registration.h"
#include "stdapp/document/registration.h"
#include "stdapp/formviewdummy.h"
#include "stdapp/formviewstdapp.h"
#include "stdapp/functie/registration.h"
#include "stdapp/instantie/registration.h"
#include "stdapp/kenmerk/registration.h"
#include "stdapp/land/registration.h"
#include "stdapp/medewerker/registration.h"
#include "stdapp/menu/registration.h"
#include "stdapp/notitie/registration.h"
#include "stdapp/project/registration.h"
#include "stdapp/persoon/registration.h"
#include "stdapp/sjabloon/registration.h"
#include "stdapp/stdapp.h"
#include "stdapp/testdata/registration.h"
#include "stdapp/volgnummer/registration.h"
#include "vexa/app/appregistry.h"
#include "vexa/languages/languages.h"

namespace stdapp {

namespace {

// The Window menu: submenu, entry, table. The entries open the table's view.
struct WindowTable {
    // A slash leads into a submenu: "Window/Help Tables" is Help Tables under Window.
    const char* menu;
    const char* text;
    // The table's own name, which can differ from the text shown: the entry "Company" opens
    // Instantie.
    const char* table;
};
const WindowTable kMainTables[] = {
    {"Window", _N("Company"), "Instantie"},
    {"Window", _N("Position"), "Functie"},
    {"Window", _N("Person"), "Persoon"},
};
// Rows are added in the order written here, so the rows of one submenu are kept together.
const WindowTable kOtherTables[] = {
    {"Window/Help Tables", _N("Characteristic"), "Kenmerk"},
    {"Window/Help Tables", _N("Template"), "Sjabloon"},
    {"Window/Help Tables", _N("Sequence Number"), "Volgnummer"},
    {"Window/Help Tables", _N("Country"), "Land"},
    {"Window/Help Tables", _N("Employee"), "Medewerker"},
    {"Window/Other Tables", _N("Correspondence"), "Correspondentie"},
    {"Window/Other Tables", _N("Note"), "Notitie"},
    {"Window/Other Tables", _N("Characteristic - Connection"), "Kenmerk_Koppeling"},
};

// Two tables are used instead of one because the separator goes between them, after the main
// tables and before the submenus.
void registerWindowMenu(vexa::app::AppRegistry& registry) {
    for (const WindowTable& t : kMainTables) registry.addWindowTable(t.menu, t.text, t.table);
    registry.addSeparator("Window");
    for (const WindowTable& t : kOtherTables) registry.addWindowTable(t.menu, t.text, t.table);
}

}  // namespace

void registerApplication(vexa::app::AppRegistry& registry) {
    // These names have no area part, unlike those of an area, which put for example ".project."
    // after kPackage.
    registry.addCardClass<FormViewStdapp>(std::string(kPackage) + ".FormViewStdapp");
    registry.addCardClass<FormViewDummy>(std::string(kPackage) + ".FormViewDummy");
    registerWindowMenu(registry);
    // A new area needs its registration header included above and its call added to this list.
    adres::registerArea(registry);
    bedrijfsgegevens::registerArea(registry);
    correspondentie::registerArea(registry);
    document::registerArea(registry);
    functie::registerArea(registry);
    instantie::registerArea(registry);
    kenmerk::registerArea(registry);
    land::registerArea(registry);
    medewerker::registerArea(registry);
    menu::registerArea(registry);
    notitie::registerArea(registry);
    project::registerArea(registry);
    persoon::registerArea(registry);
    sjabloon::registerArea(registry);
    testdata::registerArea(registry);
    volgnummer::registerArea(registry);
}

}  // namespace stdapp
