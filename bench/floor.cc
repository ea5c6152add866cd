// The tight floor of a whole run: the durable file calls a finished run must make, one write()
// a file and nothing else, linked statically so that its start is the kernel's alone. Reads the
// eight files of a finished run from a folder first (its stand-in for computing them), then:
// Exit.txt made fresh in the working directory, renamed into place and read back through its
// handle; the seven outputs written under temporary names in the output folder and each synced;
// the seven renamed into place; the folder synced; Exit.txt deleted. Every call on a folder goes
// through one handle of it. Written with the C library alone: no C++ library to load or start.
//
// Usage: floor REFERENCE-FOLDER
//   one run into $HOME/Documents/Экономик, its report in the working directory;
// or floor REFERENCE-FOLDER SETS JOBS OUTPUT-FOLDER
//   the floor of a batch: SETS runs into OUTPUT-FOLDER/s1, s2, ..., JOBS processes at a time,
//   each with its report in a working folder of its own, as a batch's workers have.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kOutputs[] = {"index.html", "spol.bmp",    "pv.bmp",        "vr.bmp",
                                    "rp.bmp",     "figures.txt", "indicators.csv"};
constexpr int kOutputCount = sizeof kOutputs / sizeof kOutputs[0];
constexpr const char kReport[] = "Exit.txt";
constexpr const char kReportAside[] = "Exit.tmp";

struct Bytes {
  const char* data;
  size_t size;
};

// The files of a run, read once.
struct Reference {
  Bytes report;
  Bytes outputs[kOutputCount];
};

// The bytes of every file of a run, about 170 KB, and room to read the report back.
char arena[1 << 20];
size_t arena_used = 0;

[[noreturn]] void Fail(const char* what) {
  if (write(2, what, strlen(what)) < 0) _exit(1);  // nothing is left to tell it by
  _exit(1);
}

int OpenFolder(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("floor: a folder cannot be opened\n");
  return fd;
}

Bytes Slurp(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("floor: a reference file is missing\n");
  char* start = arena + arena_used;
  const size_t room = sizeof arena - arena_used;
  const ssize_t n = read(fd, start, room);
  if (n < 0 || static_cast<size_t>(n) == room) Fail("floor: a reference file is unreadable\n");
  close(fd);
  arena_used += static_cast<size_t>(n);
  return {start, static_cast<size_t>(n)};
}

Reference ReadReference(const char* path) {
  const int folder = OpenFolder(path);
  Reference reference;
  reference.report = Slurp(folder, kReport);
  for (int i = 0; i < kOutputCount; ++i) reference.outputs[i] = Slurp(folder, kOutputs[i]);
  close(folder);
  if (reference.report.size > sizeof arena - arena_used) Fail("floor: no room to read back\n");
  return reference;
}

int Spill(int folder, const char* name, Bytes bytes, int flags) {
  const int fd = openat(folder, name, flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 || write(fd, bytes.data, bytes.size) != static_cast<ssize_t>(bytes.size))
    Fail("floor: a file cannot be written\n");
  return fd;
}

// name + ".tmp" in a buffer of its own.
const char* Temporary(const char* name, char (&buffer)[64]) {
  strcpy(buffer, name);
  strcat(buffer, ".tmp");
  return buffer;
}

// One run's file calls: its report in the folder work, its outputs in the folder out.
void WriteRun(const Reference& reference, int work, int out) {
  const int scratch = Spill(work, kReportAside, reference.report, O_RDWR);
  if (renameat(work, kReportAside, work, kReport) != 0 || lseek(scratch, 0, SEEK_SET) != 0 ||
      read(scratch, arena + arena_used, reference.report.size) !=
          static_cast<ssize_t>(reference.report.size))
    Fail("floor: the report cannot be read back\n");
  char temporary[64];
  for (int i = 0; i < kOutputCount; ++i) {
    const int fd = Spill(out, Temporary(kOutputs[i], temporary), reference.outputs[i], O_WRONLY);
    if (fsync(fd) != 0) Fail("floor: fsync failed\n");
    close(fd);
  }
  for (const char* name : kOutputs)
    if (renameat(out, Temporary(name, temporary), out, name) != 0) Fail("floor: rename failed\n");
  if (fsync(out) != 0) Fail("floor: fsync of the folder failed\n");
  if (unlinkat(work, kReport, 0) != 0) Fail("floor: the report cannot be deleted\n");
  close(scratch);
}

void SingleRun(const Reference& reference) {
  const char* home = getenv("HOME");
  if (home == nullptr || strlen(home) > 3000) Fail("floor: no HOME\n");
  char path[4096];
  strcpy(path, home);
  strcat(path, "/Documents");
  mkdir(path, 0777);
  strcat(path, "/Экономик");
  mkdir(path, 0777);
  const int out = OpenFolder(path);
  WriteRun(reference, AT_FDCWD, out);
  close(out);
}

// Worker `job` of jobs: the sets job, job + jobs, ... in folders of their own in output.
void BatchWorker(const Reference& reference, int sets, int jobs, int job, int output) {
  char name[64];
  snprintf(name, sizeof name, ".floor-%d", job);
  if (mkdirat(output, name, 0777) != 0) Fail("floor: a working folder cannot be made\n");
  const int work = openat(output, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (work < 0) Fail("floor: a working folder cannot be opened\n");
  for (int set = job; set < sets; set += jobs) {
    snprintf(name, sizeof name, "s%d", set + 1);
    if (mkdirat(output, name, 0777) != 0) Fail("floor: a set's folder cannot be made\n");
    const int out = openat(output, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out < 0) Fail("floor: a set's folder cannot be opened\n");
    WriteRun(reference, work, out);
    close(out);
  }
}

void Batch(const Reference& reference, int sets, int jobs, const char* output_path) {
  mkdir(output_path, 0777);
  const int output = OpenFolder(output_path);
  for (int job = 0; job < jobs; ++job) {
    const pid_t pid = fork();
    if (pid < 0) Fail("floor: no process for a worker\n");
    if (pid == 0) {
      BatchWorker(reference, sets, jobs, job, output);
      _exit(0);
    }
  }
  for (int status; wait(&status) > 0;)
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("floor: a worker failed\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) return 2;
  const Reference reference = ReadReference(argv[1]);
  if (argc == 2) {
    SingleRun(reference);
  } else {
    const int sets = atoi(argv[2]), jobs = atoi(argv[3]);
    if (sets < 1 || jobs < 1) return 2;
    Batch(reference, sets, jobs, argv[4]);
  }
  return 0;
}
