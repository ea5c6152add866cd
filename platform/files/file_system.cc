/*
 * Keeps one atomic pointer that chooses which file system later calls reach; null, its starting
 * value, selects the system's own.
 */
#include "platform/files/file_system.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<FileSystem*> current_file_system{nullptr};

}  // namespace

FileSystem& CurrentFileSystem() {
  FileSystem* files = current_file_system.load();
  return files ? *files : SystemFileSystem();
}

void SetCurrentFileSystem(FileSystem* files) { current_file_system.store(files); }

}  // namespace platform
