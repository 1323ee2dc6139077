// The relation-management application built on the framework. It plugs
// into the framework in one place, registerApplication (registration.h):
// its card classes, menu entries, start-up gates and test data generator.
// One folder per area, named like the area's description file
// (persoon/ beside xml/table-persoon.xml), each with its own registerArea.
#pragma once

namespace stdapp {

// Name of the application layer's package, the first part of the dotted
// names under which its classes register.
inline constexpr const char* kPackage = "stdapp";

}  // namespace stdapp
