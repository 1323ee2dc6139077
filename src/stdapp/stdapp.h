// The relation-management application built on the framework: its card
// classes, panel views, importers and data conversion register themselves
// with the framework's class registry when the program is linked.
#pragma once

namespace stdapp {

// Name of the application layer's package, the first part of the dotted
// names under which its classes register.
inline constexpr const char* kPackage = "stdapp";

}  // namespace stdapp
