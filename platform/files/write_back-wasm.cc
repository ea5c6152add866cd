// emscripten's C library declares sync_file_range, which the POSIX file calls use to start a
// file's write-back early, and has no body for it. Its files are in memory or behind node, with
// nothing to start: the call does nothing, as the POSIX source allows it to.
#include <fcntl.h>

extern "C" int sync_file_range(int, off_t, off_t, unsigned) { return 0; }
