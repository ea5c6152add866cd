// The output set: files written aside under temporary names beside their final ones, each sent to
// the disk when it is complete, and put in place together through a commit record in their
// folder (commit_record.h), so that a kill at any instant leaves the old set or the new one
// whole once the next start has run RecoverOutputSet. Every step gives back its result rather
// than stopping the run, so that what a failure at any call leaves can be tested in the same
// process; files.cc turns a failure into the error stop.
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

// Paths, each in the set's folder.
struct Output {
  std::string name;         // final
  std::string temp_name;    // where it is written until it is put in place
  std::string backup_name;  // where the old file is kept while the set is put in place
  bool closed = false;      // complete and on the disk
  bool had_old = false;     // something was at name when the commit began
  bool aside = false;       // the old file is at backup_name
  bool placed = false;      // the new file is at name
};

// The outputs of one folder, in the order they were begun, and how far their commit has come.
struct OutputSet {
  enum class Stage {
    kWriting,          // the record torn: a stop removes the temporaries
    kCommitting,       // the record may be whole: a stop undoes what was put in place
    kLeftForRecovery,  // an undo failed: the record stays for the next start to finish
    kDone,             // the new set in place; what a failure left is the next start's
  };
  std::string folder;
  std::vector<Output> outputs;
  Handle record = kNoHandle;  // open while the outputs are written
  Stage stage = Stage::kWriting;
};

// Begins the output of final name name (in the set's folder): its line in the record, made with
// the first output, and its temporary file, open for writing.
Result BeginOutput(OutputSet& set, const std::string& name, Handle& handle, std::string& temp_name);
// Sends the output written through handle to the disk and closes it: it may now replace the
// last good one.
Result EndOutput(OutputSet& set, const std::string& temp_name, Handle handle);
// Puts every output of the set in place (all must be ended). Names are checked first, so that a
// bad one changes nothing; a failed rename undoes the ones before it, so the old set stands; a
// failure once the new set stands says so in its place.
Result CommitOutputSet(OutputSet& set);
// What a stop does with the set: the old set left whole and what the set made removed, best
// effort (the stop is already under way, and a failure here has nowhere to go).
void AbandonOutputSet(OutputSet& set);

// Finishes a commit a kill interrupted in folder (its record whole) or undoes it (torn), touching
// only the names its record lists; idempotent, so a kill during it is repaired by the next. A
// record this program did not write is refused, and nothing is done.
Result RecoverOutputSet(const std::string& folder);

}  // namespace platform
