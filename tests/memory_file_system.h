// A file system in memory, in place of the system's for the tests (UseFileSystem): folders, files,
// links and devices with their owners, every call recorded in a readable log, and a fault plan
// that fails one call with a given code or ends the process at one call as a kill would, so that
// what the file layer does after any failure and at the next start can be run on every platform.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_system.h"

namespace platform {

class MemoryFileSystem final : public FileSystem {
 public:
  // The process id the twin gives, in every temporary name.
  static constexpr int kProcessId = 4242;
  // What a call gets once the process has been killed: nothing is done any more.
  static constexpr int kRefused = -1;

  // How a folder is set up: whose it is and who may write in it.
  struct FolderMode {
    Owner owner = Owner::kThisUser;
    bool world_writable = false;
    bool sticky = false;
    bool writable = true;  // by the user running the program
  };

  MemoryFileSystem();

  // Whether it says its files live in memory, as tmpfs does, where a batch's sets each commit
  // themselves; otherwise it stands for a disk, whose syncs a batch shares out among its sets.
  bool like_tmpfs = false;
  // Whether it can exchange two names in one step, as Linux can; otherwise it stands for a system
  // that cannot (Windows, NFS), where Exchange changes nothing.
  bool exchanges = true;

  // Setting up, neither counted nor recorded. Paths use "/"; a relative path is under the working
  // folder, which is always there, as is "/".
  void AddFolder(const std::string& path);
  void AddFolder(const std::string& path, FolderMode mode);
  void AddFile(const std::string& path, std::string bytes, Owner owner = Owner::kThisUser);
  // A link's target is taken from the folder the link is in, or from "/" when absolute.
  void AddLink(const std::string& path, std::string target, Owner owner = Owner::kThisUser);
  void AddDevice(const std::string& path);  // a FIFO or a device: neither a file nor a folder
  // Another process holds the folder (HoldFolder gets kFolderInUse).
  void HoldElsewhere(const std::string& folder);

  // The names directly in a folder with what each holds: a file's bytes, "-> target" for a link,
  // "<folder>" or "<device>".
  std::map<std::string, std::string> Listing(const std::string& folder) const;

  // The fault plan, by call number (1 is the first call counted since the start or the last
  // Restart): that call fails with code and changes nothing; or, from that call on, every call
  // is refused with kRefused and the state stays as the kill left it.
  void FailCall(int number, int code);
  void CrashAtCall(int number);
  // The next start after a kill: the dead process's files and folders are closed and its locks
  // let go, the plan and the count of calls begin afresh.
  void Restart();
  int calls() const { return calls_; }
  bool crashed() const { return crashed_; }
  // Files and folders open now.
  std::size_t open_count() const { return open_.size() + folders_.size(); }
  // Whether MakePrivate was called on what is at path.
  bool IsPrivate(const std::string& path) const;
  // Bytes given by Read since the start.
  std::size_t bytes_read() const { return bytes_read_; }
  // One line a call: the call's number, its name and arguments, and " -> CODE" when it failed.
  // A name in an open folder is shown as a path, from that folder's.
  const std::vector<std::string>& log() const { return log_; }
  std::string LogText() const;

  Handle OpenFolder(Handle folder, const std::string& name, bool follow, int& code) override;
  Handle OpenToRead(Handle folder, const std::string& name, bool follow, int& code,
                    bool& not_regular) override;
  Handle CreateNew(Handle folder, const std::string& name, bool readable, int& code,
                   bool& exists) override;
  int Write(Handle file, std::string_view bytes) override;
  long Read(Handle file, char* into, std::size_t size, int& code) override;
  int Rewind(Handle file) override;
  int StartWriteBack(Handle file) override;
  int Sync(Handle file) override;
  int SyncExisting(Handle folder, const std::string& name) override;
  int Close(Handle file) override;
  Entry Look(Handle folder, const std::string& name, int& code) override;
  int Replace(Handle folder, const std::string& from, const std::string& to) override;
  bool Exchange(Handle folder, const std::string& a, const std::string& b, int& code) override;
  int Delete(Handle folder, const std::string& name) override;
  int DeleteIfStill(Handle folder, Handle file, const std::string& name) override;
  int SyncFolder(Handle folder) override;
  int MakeFolder(Handle folder, const std::string& name) override;
  int MakePrivate(Handle handle) override;
  int HoldFolder(Handle folder, bool& not_regular) override;
  int LetGoOfFolder(Handle folder) override;
  bool SyncFileSystem(Handle folder, int& code) override;
  bool InMemory(Handle) override { return like_tmpfs; }
  std::string FolderPath(Handle folder) override;
  int ProcessId() override { return kProcessId; }
  int UseAsStandardInput(const std::string& path, bool& is_folder) override;
  std::string HomeFolder() override { return "/home/user"; }

 private:
  enum class Type { kFile, kLink, kFolder, kDevice };
  struct Node {
    Type type = Type::kFile;
    std::shared_ptr<std::string> bytes;  // a file's, shared with the handles open on it
    std::string target;                  // a link's
    Owner owner = Owner::kThisUser;
    FolderMode mode;  // a folder's
    bool private_to_user = false;
  };
  struct Open {
    std::shared_ptr<std::string> bytes;
    std::string name;  // as opened, for the log
    std::size_t position = 0;
    bool readable = false;
    bool writable = false;
  };

  // Counts and records a call: 0 to go on, or the code the plan gives it.
  int Enter(std::string what);
  // Records a failure on the call's line and returns its code.
  int Outcome(int code);
  // The path of a name in an open folder (or as it stands), in the one spelling of the map.
  std::string PathOf(Handle folder, const std::string& name) const;
  // The path a link leads to (one step).
  std::string TargetOf(const std::string& link_path, const Node& link) const;
  const Node* Find(const std::string& path) const;
  bool IsFolder(const std::string& path) const;
  // 0 when the user may make and remove names in the folder, else the code of its refusal.
  int WritableFolder(const std::string& path) const;
  Open* OpenFile(Handle file);

  std::map<std::string, Node> nodes_;  // by normalized path
  std::map<Handle, Open> open_;
  std::map<Handle, std::string> folders_;  // open folders, by normalized path
  std::set<std::string> held_;             // folders this process holds
  std::set<std::string> held_elsewhere_;
  Handle next_handle_ = 100;
  std::map<int, int> failures_;  // call number -> code
  int crash_at_ = 0;
  bool crashed_ = false;
  int calls_ = 0;
  std::size_t bytes_read_ = 0;
  std::vector<std::string> log_;
};

}  // namespace platform
