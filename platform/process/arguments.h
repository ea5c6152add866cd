// The command line's arguments in UTF-8, whatever the system hands the program.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name. Windows gives main() its arguments in the ANSI code
// page, where "Экономик" does not fit; its wide command line is read instead.
std::vector<std::string> Arguments(int argc, char** argv);

}  // namespace platform
