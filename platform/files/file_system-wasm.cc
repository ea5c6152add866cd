#include "platform/files/file_system.h"

namespace platform {

// The POSIX file calls, built under another name for this flavour (CMakeLists.txt).
FileSystem& PosixSystemFileSystem();

namespace {

// The file system of a page: emscripten's, in memory, with the POSIX calls but for two. Its
// fstat answers by the path the file was opened with, not by the file, so an open file cannot be
// told from whatever now has its name; and its flock holds nothing. Neither is needed there: one
// instance of the program, and nothing else, uses that file system for one run.
class WasmFileSystem final : public FileSystem {
 public:
  explicit WasmFileSystem(FileSystem& posix) : posix_(posix) {}

  Handle OpenToRead(const std::string& path, int& code, bool& not_regular) override {
    return posix_.OpenToRead(path, code, not_regular);
  }
  Handle CreateNew(const std::string& path, bool readable, int& code, bool& exists) override {
    return posix_.CreateNew(path, readable, code, exists);
  }
  int Write(Handle file, std::string_view bytes) override { return posix_.Write(file, bytes); }
  long Read(Handle file, char* into, std::size_t size, int& code) override {
    return posix_.Read(file, into, size, code);
  }
  int Rewind(Handle file) override { return posix_.Rewind(file); }
  int Sync(Handle file) override { return posix_.Sync(file); }
  int Close(Handle file) override { return posix_.Close(file); }
  Kind KindOf(const std::string& path, int& code) override { return posix_.KindOf(path, code); }
  int Replace(const std::string& from, const std::string& to) override {
    return posix_.Replace(from, to);
  }
  int Delete(const std::string& path) override { return posix_.Delete(path); }
  // Nobody else can have put a file at the name: it is still the one this run made.
  int DeleteIfStill(Handle, const std::string& path) override { return posix_.Delete(path); }
  int SyncFolder(const std::string& folder) override { return posix_.SyncFolder(folder); }
  int MakeFolder(const std::string& path) override { return posix_.MakeFolder(path); }
  // No other run can share the folder.
  int HoldFolder(const std::string&) override { return 0; }
  int ProcessId() override { return posix_.ProcessId(); }
  int UseAsStandardInput(const std::string& path) override {
    return posix_.UseAsStandardInput(path);
  }
  std::string HomeFolder() override { return posix_.HomeFolder(); }

 private:
  FileSystem& posix_;
};

}  // namespace

FileSystem& SystemFileSystem() {
  static WasmFileSystem files(PosixSystemFileSystem());
  return files;
}

}  // namespace platform
