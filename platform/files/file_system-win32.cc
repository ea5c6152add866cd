#include <map>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "platform/process/handle-win32.h"
#include "platform/process/streams.h"
#include "platform/process/system_error.h"
#include "platform/text/utf16-win32.h"

namespace platform {
namespace {

Handle Ours(HANDLE h) { return h == INVALID_HANDLE_VALUE ? kNoHandle : FromWin(h); }

// Every name is UTF-16 at the API.
std::wstring Wide(const std::string& path) { return Utf8ToUtf16(path); }

// A call's failure through the system's one map, by what the call did: used what must be at a
// name, or made a name or went through one.
int CodeOf(DWORD error) { return SystemErrorCode(error, Failed::kUsing); }
int CreateCode(DWORD error) { return SystemErrorCode(error, Failed::kNaming); }

// The path a folder's handle has now, as a path the ordinary calls take ("C:\...", "\\server\...").
std::wstring FinalPathOf(HANDLE folder) {
  wchar_t path[32768];
  const DWORD n = GetFinalPathNameByHandleW(folder, path, 32768, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= 32768) return L"";
  std::wstring final(path, n);
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + final.substr(8);
  if (final.rfind(L"\\\\?\\", 0) == 0) return final.substr(4);
  return final;
}

// Windows names files within a folder by path only: a name in a held folder is joined to the
// folder's final path, taken from its handle when it was opened. The handle is open without
// FILE_SHARE_DELETE, so the folder can be neither renamed nor removed while it is held, and the
// path keeps naming it.
class Win32FileSystem final : public FileSystem {
 public:
  Handle OpenFolder(Handle folder, const std::string& name, bool follow, int& code) override;
  Handle OpenToRead(Handle folder, const std::string& name, bool follow, int& code,
                    bool& not_regular) override;
  Handle CreateNew(Handle folder, const std::string& name, bool readable, int& code,
                   bool& exists) override;
  int Write(Handle file, std::string_view bytes) override;
  long Read(Handle file, char* into, std::size_t size, int& code) override;
  int Rewind(Handle file) override;
  int StartWriteBack(Handle) override { return 0; }  // FlushFileBuffers does it all
  int Sync(Handle file) override;
  int SyncExisting(Handle folder, const std::string& name) override;
  int Close(Handle file) override;
  Entry Look(Handle folder, const std::string& name, int& code) override;
  int Replace(Handle folder, const std::string& from, const std::string& to) override;
  // MoveFileEx has no exchange: the store keeps the old file aside under a name of its own.
  bool Exchange(Handle, const std::string&, const std::string&, int& code) override {
    code = 0;
    return false;
  }
  int Delete(Handle folder, const std::string& name) override;
  int DeleteIfStill(Handle folder, Handle file, const std::string& name) override;
  int SyncFolder(Handle) override { return 0; }  // MOVEFILE_WRITE_THROUGH did it
  int MakeFolder(Handle folder, const std::string& name) override;
  // A file or folder keeps the access it inherits from the folder it is in: on Windows the
  // user's own folders are the user's.
  int MakePrivate(Handle) override { return 0; }
  int HoldFolder(Handle folder, bool& not_regular) override;
  // Each set of a batch commits itself here (no sync of a whole file system): a held folder is
  // held to the end.
  int LetGoOfFolder(Handle) override { return 0; }
  bool SyncFileSystem(Handle, int& code) override {
    code = 0;
    return false;
  }
  bool InMemory(Handle) override { return false; }
  std::string FolderPath(Handle folder) override;
  int ProcessId() override;
  int UseAsStandardInput(const std::string& path, bool& is_folder) override;
  std::string HomeFolder() override;

 private:
  std::wstring PathOf(Handle folder, const std::string& name) const;

  std::map<Handle, std::wstring> folders_;  // open folders and their final paths
};

}  // namespace

std::wstring Win32FileSystem::PathOf(Handle folder, const std::string& name) const {
  const auto found = folders_.find(folder);
  if (folder == kNoHandle || found == folders_.end()) return Wide(name);
  if (name == ".") return found->second;
  const std::wstring& base = found->second;
  return base + (base.empty() || base.back() == L'\\' ? L"" : L"\\") + Wide(name);
}

Handle Win32FileSystem::OpenFolder(Handle folder, const std::string& name, bool follow, int& code) {
  const HANDLE h = CreateFileW(
      PathOf(folder, name).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
      nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    code = CreateCode(GetLastError());
    return kNoHandle;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const std::wstring final = FinalPathOf(h);
  const bool known = GetFileInformationByHandle(h, &info);
  // Opened as itself, a reparse point is a link that was not to be followed; followed, the folder
  // may still carry one (a folder kept by OneDrive), which is no link.
  const bool unfollowed_link = !follow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (!known || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || unfollowed_link ||
      final.empty()) {
    CloseHandle(h);
    code = kPathNotFound;
    return kNoHandle;
  }
  code = 0;
  folders_[Ours(h)] = final;
  return Ours(h);
}

Handle Win32FileSystem::OpenToRead(Handle folder, const std::string& name, bool follow, int& code,
                                   bool& not_regular) {
  not_regular = false;
  const std::wstring path = PathOf(folder, name);
  // Not followed, a link opens as itself: refused below as no plain file.
  const HANDLE h =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                  follow ? FILE_ATTRIBUTE_NORMAL : FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder opens only with backup semantics: refusing it here is refusing a non-file.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    not_regular = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                  (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    code = CodeOf(error);
    return kNoHandle;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool link = !follow && GetFileInformationByHandle(h, &info) &&
                    (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (GetFileType(h) != FILE_TYPE_DISK || link) {
    CloseHandle(h);
    not_regular = true;
    code = kAccessDenied;
    return kNoHandle;
  }
  code = 0;
  return Ours(h);
}

Handle Win32FileSystem::CreateNew(Handle folder, const std::string& name, bool readable, int& code,
                                  bool& exists) {
  // CREATE_NEW never opens what is there, links included.
  const HANDLE h = CreateFileW(
      PathOf(folder, name).c_str(), GENERIC_WRITE | (readable ? GENERIC_READ : 0),
      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  code = h == INVALID_HANDLE_VALUE ? CreateCode(error) : 0;
  return Ours(h);
}

int Win32FileSystem::Write(Handle file, std::string_view bytes) {
  const int error = WriteAllOrError(file, bytes);
  if (error == 0) return 0;
  return SystemErrorCode(static_cast<unsigned long>(error), Failed::kWriting);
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

// FlushFileBuffers needs a handle that may write.
int Win32FileSystem::SyncExisting(Handle folder, const std::string& name) {
  const HANDLE h = CreateFileW(PathOf(folder, name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return CodeOf(error);
  }
  const int code = FlushFileBuffers(h) ? 0 : kDiskWriteError;
  CloseHandle(h);
  return code;
}

int Win32FileSystem::Close(Handle file) {
  folders_.erase(file);
  return CloseHandle(Win(file)) ? 0 : kDiskWriteError;
}

// Windows keeps owners and rights in access lists, which a shared folder's rule does not read:
// every name is the user's own here.
FileSystem::Entry Win32FileSystem::Look(Handle folder, const std::string& name, int& code) {
  code = 0;
  Entry entry;
  const DWORD attributes = GetFileAttributesW(PathOf(folder, name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return entry;
    code = CodeOf(error);
    entry.kind = Kind::kOther;
    return entry;
  }
  entry.kind = attributes & FILE_ATTRIBUTE_REPARSE_POINT ? Kind::kLink
               : attributes & FILE_ATTRIBUTE_DIRECTORY   ? Kind::kFolder
                                                         : Kind::kRegular;
  return entry;
}

int Win32FileSystem::Replace(Handle folder, const std::string& from, const std::string& to) {
  return MoveFileExW(PathOf(folder, from).c_str(), PathOf(folder, to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : CreateCode(GetLastError());
}

int Win32FileSystem::Delete(Handle folder, const std::string& name) {
  return DeleteFileW(PathOf(folder, name).c_str()) ? 0 : CodeOf(GetLastError());
}

int Win32FileSystem::DeleteIfStill(Handle folder, Handle file, const std::string& name) {
  const HANDLE named = CreateFileW(PathOf(folder, name).c_str(), FILE_READ_ATTRIBUTES,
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
  return same ? Delete(folder, name) : 0;
}

int Win32FileSystem::MakeFolder(Handle folder, const std::string& name) {
  const std::wstring path = PathOf(folder, name);
  if (CreateDirectoryW(path.c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
               ? 0
               : kPathNotFound;
  }
  return CreateCode(error);
}

int Win32FileSystem::HoldFolder(Handle folder, bool& not_regular) {
  // A folder cannot be locked itself: a lock file in it, held open and locked until the end.
  static std::vector<std::wstring> held;
  not_regular = false;
  const auto found = folders_.find(folder);
  if (found == folders_.end()) return kAccessDenied;
  for (const std::wstring& h : held)
    if (CompareStringOrdinal(h.c_str(), -1, found->second.c_str(), -1, TRUE) == CSTR_EQUAL)
      return 0;
  const std::wstring lock = PathOf(folder, std::string(kLockName));
  const HANDLE h = CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(lock.c_str());
    not_regular = attributes != INVALID_FILE_ATTRIBUTES &&
                  (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    return not_regular ? kAccessDenied : CreateCode(error);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info) || GetFileType(h) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    CloseHandle(h);
    not_regular = true;
    return kAccessDenied;
  }
  OVERLAPPED at{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    CloseHandle(h);
    return error == ERROR_LOCK_VIOLATION ? kFolderInUse : CodeOf(error);
  }
  held.push_back(found->second);
  return 0;
}

std::string Win32FileSystem::FolderPath(Handle folder) {
  const auto found = folders_.find(folder);
  return found == folders_.end() ? "" : Utf16ToUtf8(found->second.c_str());
}

int Win32FileSystem::ProcessId() {
  static const int id = static_cast<int>(GetCurrentProcessId());
  return id;
}

int Win32FileSystem::UseAsStandardInput(const std::string& path, bool& is_folder) {
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    is_folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return is_folder ? kAccessDenied : CodeOf(error);
  }
  is_folder = false;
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
