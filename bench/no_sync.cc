// Loaded into the dynamically linked program (LD_PRELOAD) by bench/compare.sh: every sync made to
// do nothing, so that a batch runs with the disk's write-back alone, and one sync of the folder at
// the end makes it durable. Not a safe batch (a crash midway loses sets): the bound of what a
// batch could take on this disk if its sets did not have to reach the disk one by one.
#include <fcntl.h>
#include <unistd.h>

extern "C" {
int fsync(int) { return 0; }
int fdatasync(int) { return 0; }
int sync_file_range(int, off64_t, off64_t, unsigned int) { return 0; }
}
