#include "store/output_folder.h"

#include "platform/files/folders.h"
#include "platform/files/paths.h"
#include "store/files.h"
#include "store/held_folder.h"

namespace store {
namespace {

// Settled once for the run and kept: the lock taken at the start, the check of the names, every
// file of the output set and the closing line must all name the same folder, and the documents
// folder is looked up only once.
std::string output;
// Whether output is the program's own folder in the documents folder, which may be missing too,
// and how many folders below the documents folder it is.
bool in_documents = false;
int levels_in_documents = 1;

}  // namespace

void ChooseOutputFolder(std::string folder) {
  // Made absolute, so that the error lines and the closing line name it wherever one stands.
  in_documents = false;
  levels_in_documents = 1;
  output = folder.empty() ? folder : platform::AbsolutePath(std::move(folder));
}

const std::string& OutputFolder() {
  if (output.empty()) {
    output = platform::DocumentsFolder() + "/Экономик";
    in_documents = true;
  }
  return output;
}

void UseDefaultSubfolder(std::string_view name) {
  if (!output.empty()) return;
  OutputFolder();
  output.append("/").append(name);
  levels_in_documents = 2;
}

std::string OutputPath(std::string_view name) { return In(OutputFolder(), name); }

void MakeOutputFolder() {
  // The documents folder, all of the path before the program's own folder, may be missing on a
  // fresh account. Made as the path is walked, and opened for the run.
  const std::string& folder = OutputFolder();  // settles in_documents
  OpenFolder(folder, in_documents ? 1 + levels_in_documents : 1);
}

}  // namespace store
