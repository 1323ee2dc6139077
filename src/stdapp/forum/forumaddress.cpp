// The forum's address is a setting of the build (TESSIVO_FORUM_URL); only
// this file is rebuilt when it changes.
#include "stdapp/forum/panelviewforum.h"

#ifndef TESSIVO_FORUM_URL
#define TESSIVO_FORUM_URL ""
#endif

namespace stdapp::forum {

std::string forumAddress() { return TESSIVO_FORUM_URL; }

}  // namespace stdapp::forum
