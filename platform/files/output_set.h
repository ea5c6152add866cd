// The output set: files written aside under temporary names beside their final ones, each sent to
// the disk when it is complete, and put in place together. Every step gives back its result
// rather than stopping the run, so that what a failure at any call leaves can be tested in the
// same process; files.cc turns a failure into the error stop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process/handle.h"

namespace platform {

// What a step gives back: code 0, or the run's code of its failure and the place of the failure
// as the error line shows it (cp866).
struct Result {
  int code = 0;
  std::string place;
};
inline bool Failed(const Result& result) { return result.code != 0; }

// The failure of what was done to name (the system's UTF-8), with a note when one helps.
Result FailureOf(int code, std::string_view what, std::string_view name, std::string_view why = {});

std::string FolderOf(const std::string& name);
std::string BaseOf(const std::string& name);

// A failure unless name is missing, a regular file or a symbolic link: what the run may replace.
Result CheckReplaceableName(const std::string& name);

// A new file beside name (".NAME.PID.N.tmp"), made exclusively so that nothing at the temporary
// name is ever followed or reused.
Result MakeTemporary(const std::string& name, bool readable, Handle& handle,
                     std::string& temp_name);

struct Output {
  std::string name;       // final
  std::string temp_name;  // where it is written until it is put in place
  bool closed = false;    // complete and on the disk
  bool placed = false;    // at its final name
};

// The outputs of one folder, in the order they were begun.
struct OutputSet {
  std::string folder;
  std::vector<Output> outputs;
};

// Begins the output of final name name in the set: its temporary file, open for writing.
Result BeginOutput(OutputSet& set, const std::string& name, Handle& handle, std::string& temp_name);
// Sends the output written through handle to the disk and closes it: it may now replace the
// last good one.
Result EndOutput(OutputSet& set, const std::string& temp_name, Handle handle);
// Puts every complete output of the set in place and makes that durable. Names are checked
// before the first is replaced, so a bad one changes nothing.
Result CommitOutputSet(OutputSet& set);
// What a stop does with the set: the files it made and did not put in place removed, best
// effort (the stop is already under way, and a failure here has nowhere to go).
void AbandonOutputSet(OutputSet& set);

}  // namespace platform
