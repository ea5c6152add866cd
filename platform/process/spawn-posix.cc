#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/process/error_stop.h"
#include "platform/process/spawn.h"
#include "platform/process/streams.h"
#include "platform/process/system_error.h"
#include "platform/process/worker_request.h"

extern char** environ;

namespace platform {
namespace {

// Where the server finds its worker's folder, opened by the batch: every set starts there.
constexpr int kWorkerFolderFd = 3;
// Where it finds the batch's output folder, when the batch gives it: each set's run opens its own
// folder in it, never walking the path again.
constexpr int kBatchOutputFd = 4;

// Both sides talk through one socket, sent to without SIGPIPE: a side that has gone away is told
// by the failure itself.
bool SendAll(int socket, const void* data, std::size_t size) {
  const char* from = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = send(socket, from, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    from += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads exactly size bytes; false at the end of the stream or on an error.
bool ReceiveAll(int socket, void* data, std::size_t size) {
  char* into = static_cast<char*>(data);
  while (size > 0) {
    int error = 0;
    const long n = ReadOrError(socket, into, size, error);
    if (n <= 0) return false;
    into += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int EndingOf(pid_t process) {
  int status = 0;
  pid_t ended;
  do ended = waitpid(process, &status, 0);
  while (ended < 0 && errno == EINTR);
  if (ended < 0) return kAccessDenied;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The server starts with no signal blocked, whatever the signal thread of the batch blocks, its
// standard input the socket, its output and error nowhere, and the worker's folder open: it is
// never reached again by its path, which another process could have changed meanwhile.
int SpawnServer(int socket, int folder, int output, pid_t& server) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  int error = posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
  if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, folder, kWorkerFolderFd);
  if (error == 0 && output >= 0)
    error = posix_spawn_file_actions_adddup2(&actions, output, kBatchOutputFd);
  for (int stream : {STDOUT_FILENO, STDERR_FILENO})
    if (error == 0)
      error = posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_WRONLY, 0);
  sigset_t none;
  sigemptyset(&none);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  // This very program, whatever has become of the name it was started by.
  std::string program = "/proc/self/exe", argument(kServeWorkerArgument);
  char* argv[] = {program.data(), argument.data(), nullptr};
  if (error == 0)
    error = posix_spawn(&server, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// The server's descriptors are put in place one after another, so a source that is one of the
// places (the output folder open as 3, say) would be overwritten by an earlier move, or be left
// to close on exec where it is its own place: each such source goes above the places first.
int StartServer(int socket, int folder, int output, pid_t& server) {
  int sources[] = {socket, folder, output};
  int copies[] = {-1, -1, -1};
  int error = 0;
  for (std::size_t i = 0; i < std::size(sources) && error == 0; ++i) {
    if (sources[i] < 0 || sources[i] > kBatchOutputFd) continue;
    copies[i] = fcntl(sources[i], F_DUPFD_CLOEXEC, kBatchOutputFd + 1);
    if (copies[i] < 0) error = errno;
    sources[i] = copies[i];
  }
  if (error == 0) error = SpawnServer(sources[0], sources[1], sources[2], server);
  for (int copy : copies)
    if (copy >= 0) close(copy);
  return error;
}

// The set's input as a file in memory, already holding all of it and read from its start: a
// regular file, so the run knows no one can keep it waiting (see HandleSignals). -1 where the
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

// The set's input through a pipe, written before the run exists, so that a run that dies at once
// cannot leave the write waiting or broken; the pipe holds far more than a set's input.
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

// The signals a terminal or a kill of the whole group sends: the server outlives them, so that
// the runs take them as single runs do and finish their stops; it ends at the batch's end.
constexpr int kGroupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Those of them the batch was started with ignored (nohup, a script's background job), which
// every run keeps ignored as a single run started so would.
bool ignored_at_start[std::size(kGroupSignals)] = {};

// The run's signals as a started program's, and the run killed with a server killed from
// outside, whose batch then tells the set as failed: no run is left behind it, holding its
// worker's folder while the next set comes.
bool forked_for_batch = false;

void BecomeRun(pid_t server) {
  forked_for_batch = true;
  for (std::size_t i = 0; i < std::size(kGroupSignals); ++i)
    if (!ignored_at_start[i]) signal(kGroupSignals[i], SIG_DFL);
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (getppid() != server) _exit(kAccessDenied);
}

// One set in the server: its folder and input made ready here, where a failure can be told as
// the cause's code, and the run in a copy of this process that becomes it.
int RunSet(ProgramMain program, const SetRun& set) {
  if (fchdir(kWorkerFolderFd) != 0) return SystemErrorCode(errno, Failed::kNaming);
  int error = 0;
  int input = InputInMemory(set.input);
  if (input < 0) input = InputInPipe(set.input, error);
  if (input < 0) return SystemErrorCode(error, Failed::kNaming);
  const pid_t server = getpid();
  const pid_t run = fork();
  if (run == 0) {
    BecomeRun(server);
    if (dup2(input, STDIN_FILENO) < 0) _exit(kAccessDenied);
    close(input);
    close(kWorkerFolderFd);
    _exit(program(set.arguments));
  }
  error = errno;
  close(input);
  return run < 0 ? SystemErrorCode(error, Failed::kNaming) : EndingOf(run);
}

}  // namespace

WorkerProcess::~WorkerProcess() {
  if (requests_ != kNoHandle) close(static_cast<int>(requests_));
  if (server_ != kNoProcess) EndingOf(static_cast<pid_t>(server_));
}

int WorkerProcess::Run(const SetRun& run) {
  if (run.opened_folder == kNoHandle) return kPathNotFound;
  if (server_ == kNoProcess) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      return SystemErrorCode(errno, Failed::kNaming);
    pid_t server = -1;
    const int error = StartServer(ends[1], static_cast<int>(run.opened_folder),
                                  static_cast<int>(run.opened_output), server);
    close(ends[1]);
    if (error != 0) {
      close(ends[0]);
      return SystemErrorCode(error, Failed::kUsing);  // the program to start
    }
    server_ = server;
    requests_ = ends[0];
  }
  const std::string request = EncodeRequest(run);
  std::int32_t ending = 0;
  const int socket = static_cast<int>(requests_);
  if (SendAll(socket, request.data(), request.size()) && ReceiveAll(socket, &ending, sizeof ending))
    return ending;
  // The server has gone (killed from outside): the set's ending is unknown, and the next set
  // starts a new one.
  close(socket);
  EndingOf(static_cast<pid_t>(server_));
  server_ = kNoProcess;
  requests_ = kNoHandle;
  return kAccessDenied;
}

void ServeWorker(ProgramMain program) {
  for (std::size_t i = 0; i < std::size(kGroupSignals); ++i)
    ignored_at_start[i] = signal(kGroupSignals[i], SIG_IGN) == SIG_IGN;
#ifdef __linux__
  // Started as /proc/self/exe, it would be "exe" in ps and top, and so would each run it makes.
  prctl(PR_SET_NAME, "ekonomik");
#endif
  const ReadExactly from_batch = [](void* data, std::size_t size) {
    return ReceiveAll(STDIN_FILENO, data, size);
  };
  for (SetRun set; ReadRequest(from_batch, set);) {
    const std::int32_t ending = RunSet(program, set);
    if (!SendAll(STDIN_FILENO, &ending, sizeof ending)) break;
  }
  _exit(0);
}

bool ForkedForBatch() { return forked_for_batch; }

Handle BatchOutputFolder() {
  return forked_for_batch && fcntl(kBatchOutputFd, F_GETFD) != -1 ? kBatchOutputFd : kNoHandle;
}

int ProcessorCount() {
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return 1;
  return CPU_COUNT(&usable) > 0 ? CPU_COUNT(&usable) : 1;
}

}  // namespace platform
