#include "vexa/core/classregistry.h"

#include <cstdio>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"

namespace vexa::detail {

void throwUnknownClass(const std::string& dottedName) {
    throw DescriptionError(vexa::format(_I("Couldn't load class %s"), dottedName));
}

void reportDuplicateClass(const std::string& dottedName) {
    // Runs during static initialisation, before logging is set up.
    std::fprintf(stderr, "class %s is registered twice; the first registration stays\n", dottedName.c_str());
}

}  // namespace vexa::detail
