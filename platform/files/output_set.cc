#include "platform/files/output_set.h"

#include <algorithm>

#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"

namespace platform {
namespace {

constexpr std::string_view kNotRegular = "not a regular file";

Output* Find(OutputSet& set, const std::string& temp_name) {
  for (Output& output : set.outputs)
    if (output.temp_name == temp_name) return &output;
  return nullptr;
}

}  // namespace

Result FailureOf(int code, std::string_view what, std::string_view name, std::string_view why) {
  // The place is console text, held in cp866 like every text; the name is the system's UTF-8.
  std::string place(what);
  place += " \"" + Utf8ToCp866(name) + "\"";
  if (!why.empty()) place += " (" + std::string(why) + ")";
  return {code, std::move(place)};
}

std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string BaseOf(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

Result CheckReplaceableName(const std::string& name) {
  int code = 0;
  const FileSystem::Kind kind = CurrentFileSystem().KindOf(name, code);
  if (code != 0) return FailureOf(code, "create", name);
  if (kind == FileSystem::Kind::kOther)
    return FailureOf(kAccessDenied, "create", name, kNotRegular);
  return {};
}

Result MakeTemporary(const std::string& name, bool readable, Handle& handle,
                     std::string& temp_name) {
  // Callers hold the file layer's lock, which keeps the count one at a time.
  static unsigned counter = 0;
  FileSystem& files = CurrentFileSystem();
  const std::string stem =
      FolderOf(name) + "/." + BaseOf(name) + "." + std::to_string(files.ProcessId());
  for (;;) {
    temp_name = stem + "." + std::to_string(counter++) + ".tmp";
    int code = 0;
    bool exists = false;
    handle = files.CreateNew(temp_name, readable, code, exists);
    if (handle != kNoHandle) return {};
    if (!exists) return FailureOf(code, "create", name);
  }
}

Result BeginOutput(OutputSet& set, const std::string& name, Handle& handle,
                   std::string& temp_name) {
  if (const Result made = MakeTemporary(name, false, handle, temp_name); Failed(made)) return made;
  set.outputs.push_back({name, temp_name, false, false});
  return {};
}

Result EndOutput(OutputSet& set, const std::string& temp_name, Handle handle) {
  Output* output = Find(set, temp_name);
  FileSystem& files = CurrentFileSystem();
  // An output must be on the disk before it replaces the last good one.
  if (const int code = files.Sync(handle)) {
    files.Close(handle);
    return FailureOf(code, "write", output->name);
  }
  if (const int code = files.Close(handle)) return FailureOf(code, "close", output->name);
  output->closed = true;
  return {};
}

Result CommitOutputSet(OutputSet& set) {
  FileSystem& files = CurrentFileSystem();
  if (std::none_of(set.outputs.begin(), set.outputs.end(), [](auto& o) { return o.closed; }))
    return {};
  for (const Output& output : set.outputs) {
    if (!output.closed) continue;
    if (const Result checked = CheckReplaceableName(output.name); Failed(checked)) return checked;
  }
  for (Output& output : set.outputs) {
    if (!output.closed) continue;
    if (const int code = files.Replace(output.temp_name, output.name))
      return FailureOf(code, "replace", output.name);
    output.placed = true;
  }
  std::erase_if(set.outputs, [](const Output& output) { return output.placed; });
  if (const int code = files.SyncFolder(set.folder))
    return FailureOf(code, "sync folder", set.folder);
  return {};
}

void AbandonOutputSet(OutputSet& set) {
  for (const Output& output : set.outputs)
    if (!output.placed) CurrentFileSystem().Delete(output.temp_name);
  set.outputs.clear();
}

}  // namespace platform
