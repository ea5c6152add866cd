#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "platform/process/handle-win32.h"
#include "platform/process/streams.h"
#include "platform/text/utf16-win32.h"

namespace platform {
namespace {

Handle Ours(HANDLE h) { return h == INVALID_HANDLE_VALUE ? kNoHandle : FromWin(h); }

// Every name is UTF-16 at the API.
std::wstring Wide(const std::string& path) { return Utf8ToUtf16(path); }

int CodeOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return kPathNotFound;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kDiskWriteError;
    default:
      return kAccessDenied;  // access denied, a sharing violation and the like
  }
}

int CreateCode(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND ? kPathNotFound : CodeOf(error);
}

class Win32FileSystem final : public FileSystem {
 public:
  Handle OpenToRead(const std::string& path, int& code, bool& not_regular) override;
  Handle CreateNew(const std::string& path, bool readable, int& code, bool& exists) override;
  int Write(Handle file, std::string_view bytes) override;
  long Read(Handle file, char* into, std::size_t size, int& code) override;
  int Rewind(Handle file) override;
  int Sync(Handle file) override;
  int Close(Handle file) override;
  Kind KindOf(const std::string& path, int& code) override;
  int Replace(const std::string& from, const std::string& to) override;
  int Delete(const std::string& path) override;
  int DeleteIfStill(Handle file, const std::string& path) override;
  int SyncFolder(const std::string& folder) override;
  int MakeFolder(const std::string& path) override;
  int HoldFolder(const std::string& path) override;
  int ProcessId() override;
  int UseAsStandardInput(const std::string& path) override;
  std::string HomeFolder() override;
};

}  // namespace

Handle Win32FileSystem::OpenToRead(const std::string& path, int& code, bool& not_regular) {
  not_regular = false;
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder opens only with backup semantics: refusing it here is refusing a non-file.
    not_regular = error == ERROR_ACCESS_DENIED &&
                  (GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                  GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    code = CodeOf(error);
    return kNoHandle;
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    not_regular = true;
    code = kAccessDenied;
    return kNoHandle;
  }
  code = 0;
  return Ours(h);
}

Handle Win32FileSystem::CreateNew(const std::string& path, bool readable, int& code, bool& exists) {
  // CREATE_NEW never opens what is there, links included.
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE | (readable ? GENERIC_READ : 0),
                               FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  code = h == INVALID_HANDLE_VALUE ? CreateCode(error) : 0;
  return Ours(h);
}

int Win32FileSystem::Write(Handle file, std::string_view bytes) {
  const int error = WriteAllOrError(file, bytes);
  if (error == 0) return 0;
  return error == ERROR_ACCESS_DENIED ? kAccessDenied : kDiskWriteError;
}

long Win32FileSystem::Read(Handle file, char* into, std::size_t size, int& code) {
  int error = 0;
  const long n = ReadOrError(file, into, size, error);
  code = n < 0 ? kAccessDenied : 0;
  return n;
}

int Win32FileSystem::Rewind(Handle file) {
  return SetFilePointer(Win(file), 0, nullptr, FILE_BEGIN) == 0 ? 0 : kAccessDenied;
}

int Win32FileSystem::Sync(Handle file) { return FlushFileBuffers(Win(file)) ? 0 : kDiskWriteError; }

int Win32FileSystem::Close(Handle file) { return CloseHandle(Win(file)) ? 0 : kDiskWriteError; }

FileSystem::Kind Win32FileSystem::KindOf(const std::string& path, int& code) {
  code = 0;
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return Kind::kMissing;
    code = CodeOf(error);
    return Kind::kOther;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::kLink;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::kOther : Kind::kRegular;
}

int Win32FileSystem::Replace(const std::string& from, const std::string& to) {
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : CodeOf(GetLastError());
}

int Win32FileSystem::Delete(const std::string& path) {
  return DeleteFileW(Wide(path).c_str()) ? 0 : CodeOf(GetLastError());
}

int Win32FileSystem::DeleteIfStill(Handle file, const std::string& path) {
  const HANDLE named = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return 0;  // gone already: nothing of ours to delete
  BY_HANDLE_FILE_INFORMATION ours{}, theirs{};
  // The file index names a file within its volume; the volume is the folder's the file was made
  // in (wine does not always report the volume's serial number, so it is not compared).
  const bool same =
      GetFileInformationByHandle(Win(file), &ours) && GetFileInformationByHandle(named, &theirs) &&
      ours.nFileIndexHigh == theirs.nFileIndexHigh && ours.nFileIndexLow == theirs.nFileIndexLow;
  CloseHandle(named);
  return same ? Delete(path) : 0;
}

int Win32FileSystem::SyncFolder(const std::string&) { return 0; }  // MOVEFILE_WRITE_THROUGH did it

int Win32FileSystem::MakeFolder(const std::string& path) {
  if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
               ? 0
               : kPathNotFound;
  }
  return CreateCode(error);
}

int Win32FileSystem::HoldFolder(const std::string& path) {
  // A folder cannot be locked itself: a lock file in it, held open and locked until the end.
  static std::vector<std::wstring> held;
  wchar_t full[32768];
  const std::wstring lock_name = Wide(path + "/.ekonomik.lock");
  if (!GetFullPathNameW(lock_name.c_str(), 32768, full, nullptr)) return kPathNotFound;
  for (const std::wstring& h : held)
    if (CompareStringOrdinal(h.c_str(), -1, full, -1, TRUE) == CSTR_EQUAL) return 0;
  const HANDLE h =
      CreateFileW(full, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return CreateCode(GetLastError());
  OVERLAPPED at{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    CloseHandle(h);
    return error == ERROR_LOCK_VIOLATION ? kFolderInUse : CodeOf(error);
  }
  held.emplace_back(full);
  return 0;
}

int Win32FileSystem::ProcessId() { return static_cast<int>(GetCurrentProcessId()); }

int Win32FileSystem::UseAsStandardInput(const std::string& path) {
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return CodeOf(GetLastError());
  return SetStdHandle(STD_INPUT_HANDLE, h) ? 0 : kAccessDenied;
}

std::string Win32FileSystem::HomeFolder() {
  wchar_t profile[32768];
  const DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, 32768);
  return n == 0 || n >= 32768 ? "" : Utf16ToUtf8(profile);
}

FileSystem& SystemFileSystem() {
  static Win32FileSystem files;
  return files;
}

}  // namespace platform
