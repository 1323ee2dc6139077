// The card of tables that need no rules of their own: only what every
// application card does (change log, stamps, action checks, linked cards).
#pragma once

#include "stdapp/formviewstdapp.h"

namespace stdapp {

class FormViewDummy : public FormViewStdapp {
public:
    using FormViewStdapp::FormViewStdapp;
};

}  // namespace stdapp
