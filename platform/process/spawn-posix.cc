#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"
#include "platform/process/streams.h"

extern char** environ;

namespace platform {
namespace {

int CodeOf(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOMEM:
    case EAGAIN:
      return kHeapOverflow;
    default:
      return kAccessDenied;
  }
}

// The actions that make the child's streams and folder: its input the pipe, its output nowhere.
int PrepareChild(posix_spawn_file_actions_t& actions, int input, const std::string& folder) {
  if (int e = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO)) return e;
  for (int stream : {STDOUT_FILENO, STDERR_FILENO})
    if (int e = posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0))
      return e;
  return posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
}

// The child starts with no signal blocked, whatever the signal thread of this one blocks.
int PrepareAttributes(posix_spawnattr_t& attributes) {
  sigset_t none;
  sigemptyset(&none);
  if (int e = posix_spawnattr_setsigmask(&attributes, &none)) return e;
  return posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
}

pid_t Spawn(const Worker& worker, int input, int& error) {
  std::vector<std::string> texts = worker.arguments;
  std::string program = "/proc/self/exe";
  std::vector<char*> argv = {program.data()};
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  pid_t child = -1;
  error = PrepareChild(actions, input, worker.folder);
  if (error == 0) error = PrepareAttributes(attributes);
  if (error == 0)
    error = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? child : -1;
}

// The worker's input as a file in memory, already holding all of it and read from its start: a
// regular file, so the worker knows no one can keep it waiting (see HandleSignals). -1 where the
// system has none.
int InputInMemory(const std::string& input) {
#ifdef MFD_CLOEXEC
  const int fd = memfd_create("ekonomik-input", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (WriteAllOrError(fd, input) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
#else
  (void)input;
  return -1;
#endif
}

// The worker's input through a pipe, written before the child exists, so that a child that dies
// at once cannot leave the write waiting or broken; the pipe holds far more than a worker's input.
int InputInPipe(const std::string& input, int& error) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error = errno;
    return -1;
  }
  error = WriteAllOrError(ends[1], input);
  close(ends[1]);
  if (error == 0) return ends[0];
  close(ends[0]);
  return -1;
}

}  // namespace

ProcessId StartWorker(const Worker& worker, int& code) {
  int error = 0;
  int input = InputInMemory(worker.input);
  if (input < 0) input = InputInPipe(worker.input, error);
  const pid_t child = input >= 0 ? Spawn(worker, input, error) : -1;
  if (input >= 0) close(input);
  code = error == 0 ? 0 : CodeOf(error);
  return child;
}

WorkerEnd WaitForWorker(ProcessId process) {
  int status = 0;
  pid_t child;
  do child = waitpid(static_cast<pid_t>(process), &status, 0);
  while (child < 0 && errno == EINTR);
  if (child < 0) return {};
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {child, code};
}

int ProcessorCount() {
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return 1;
  return CPU_COUNT(&usable) > 0 ? CPU_COUNT(&usable) : 1;
}

}  // namespace platform
