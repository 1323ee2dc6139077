/*
 * Pairs each menu card class and the forum panel class with a fixed text name in the registry
 * passed in; the text stands apart from the class name, so renaming a class does not change it.
 */
#include "stdapp/menu/registration.h"

#include "stdapp/forum/panelviewforum.h"
#include "stdapp/menu/formviewmenu.h"
#include "vexa/app/appregistry.h"

namespace stdapp::menu {

void registerArea(vexa::app::AppRegistry& registry) {
    registry.addCardClass<FormViewHoofdmenu>("stdapp.menu.FormViewHoofdmenu");
    registry.addCardClass<FormViewHulptabellen>("stdapp.menu.FormViewHulptabellen");
    registry.addCardClass<FormViewOverig>("stdapp.menu.FormViewOverig");
    registry.addCardClass<FormViewForum>("stdapp.menu.FormViewForum");
    registry.addPanelViewClass<forum::PanelViewForum>("stdapp.forum.PanelViewForum");
}

}  // namespace stdapp::menu
