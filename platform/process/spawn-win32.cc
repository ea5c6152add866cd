#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process/command_line.h"
#include "platform/process/error_stop.h"
#include "platform/process/handle-win32.h"
#include "platform/process/spawn.h"
#include "platform/process/streams.h"
#include "platform/process/system_error.h"
#include "platform/text/utf16-win32.h"

namespace platform {
namespace {

std::wstring ProgramPath() {
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path;
}

HANDLE NullDevice() {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  return CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                     OPEN_EXISTING, 0, nullptr);
}

// The pipe of the set's input, already holding all of it: the end to hand over.
HANDLE InputPipe(const std::string& input, DWORD& error) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  // Nothing reads the pipe yet, so input beyond its room would block the write for good.
  constexpr DWORD kRoom = 65536;
  if (!CreatePipe(&read_end, &write_end, &inherited, kRoom)) {
    error = GetLastError();
    return nullptr;
  }
  // Until the close below, a process started by another thread could otherwise inherit the write
  // end and keep the input from ending.
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  const int written = WriteAllOrError(FromWin(write_end), input);
  CloseHandle(write_end);
  if (written != 0) {
    CloseHandle(read_end);
    error = static_cast<DWORD>(written);
    return nullptr;
  }
  return read_end;
}

// Starts the set's process; on a failure kNoProcess, with the cause's error code in code.
ProcessId StartRun(const SetRun& run, int& code) {
  DWORD error = 0;
  HANDLE input = InputPipe(run.input, error);
  HANDLE discard = input ? NullDevice() : INVALID_HANDLE_VALUE;
  if (!input || discard == INVALID_HANDLE_VALUE) {
    if (input) CloseHandle(input);
    code = SystemErrorCode(error ? error : GetLastError(), Failed::kNaming);
    return kNoProcess;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = discard;
  startup.hStdError = discard;
  const std::wstring program = ProgramPath();
  std::wstring line = Utf8ToUtf16(CommandLine(Utf16ToUtf8(program.c_str()), run.arguments));
  const std::wstring folder = Utf8ToUtf16(run.folder);
  PROCESS_INFORMATION started = {};
  const BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                 CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                 folder.c_str(), &startup, &started);
  error = ok ? 0 : GetLastError();
  CloseHandle(input);
  CloseHandle(discard);
  if (!ok) {
    // The program missing is the file itself; the set's folder missing is a folder.
    code = SystemErrorCode(error, Failed::kUsing);
    return kNoProcess;
  }
  CloseHandle(started.hThread);
  code = 0;
  return FromWin(started.hProcess);
}

// The set's exit status, once it has ended.
int EndingOf(ProcessId process) {
  HANDLE handle = Win(process);
  DWORD status = 0;
  const bool known =
      WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(handle, &status);
  CloseHandle(handle);
  return known ? static_cast<int>(status) : kAccessDenied;
}

}  // namespace

// Windows has no fork: each set is a process started anew, and no server is kept.
WorkerProcess::~WorkerProcess() = default;

int WorkerProcess::Run(const SetRun& run) {
  int code = 0;
  const ProcessId process = StartRun(run, code);
  return process == kNoProcess ? code : EndingOf(process);
}

// Never started here: there is nothing to serve, and it ends at once.
void ServeWorker(ProgramMain) { std::_Exit(0); }

bool ForkedForBatch() { return false; }

Handle BatchOutputFolder() { return kNoHandle; }

int ProcessorCount() {
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace platform
