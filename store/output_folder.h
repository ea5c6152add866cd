// Where the run's files go: the output folder, settled once for the run.
#pragma once

#include <string>
#include <string_view>

namespace store {

// The output folder of the page and its pictures: the one given with -o, or "Экономик" in the
// documents folder. Settled at the first call of OutputFolder.
void ChooseOutputFolder(std::string folder);
const std::string& OutputFolder();
// Where no folder was given with -o: the folder name in the documents folder's "Экономик"
// instead, made with it (a batch's, so that its sets and summary stand apart from a run's files).
void UseDefaultSubfolder(std::string_view name);
// The path of a file of that name in the output folder.
std::string OutputPath(std::string_view name);

// Makes the output folder when it is missing (and the documents folder above it, for the one of
// the documents folder) and opens it for the run (OpenFolder); a failure stops the run with its
// cause, naming the folder.
void MakeOutputFolder();

}  // namespace store
