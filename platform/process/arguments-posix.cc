/*
 * Copies the arguments after argv[0] unchanged; argc must be at least 1.
 */
#include "platform/process/arguments.h"

namespace platform {

std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace platform
