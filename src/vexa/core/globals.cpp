/*
 * Keeps the single RunState, built on the first call.
 */
#include "vexa/core/globals.h"

namespace vexa {

RunState& runState() {
    static RunState state;
    return state;
}

}  // namespace vexa
