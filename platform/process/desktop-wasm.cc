#include "platform/process/desktop.h"

namespace platform {

// The page itself shows what a desktop's opener would: there is no other program to start.
bool OpenWithDesktop(const std::string&) { return false; }

}  // namespace platform
