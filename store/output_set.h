// The output set written into a held folder (held_folder.h): files written aside under temporary
// names beside their final ones, each sent to the disk when it is complete, and put in place
// together through a commit record in their folder (commit_record.h), so that a kill at any
// instant leaves the old set or the new one whole once the next start has run RecoverOutputSet.
// Every step gives back its result rather than stopping the run; files.cc turns a failure into
// the error stop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/commit_record.h"
#include "store/held_folder.h"

namespace store {

// Paths, each in the set's folder.
struct Output {
  std::string name;           // final
  std::string temp_name;      // where it is written until it is put in place
  std::string backup_name;    // where the old file is kept while the set is put in place
  Handle handle = kNoHandle;  // the complete temporary, open until the commit syncs it
  FileSum sum = {};           // of the complete temporary, for the record's end line
  bool complete = false;      // written whole, its write-back started
  bool had_old = false;       // something was at name when the commit began
  bool aside = false;         // the old file is at backup_name
  bool placed = false;        // the new file is at name
  bool exchanged = false;     // and the old file at temp_name, the two swapped in one step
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
  Handle record = kNoHandle;   // open while the outputs are written
  bool record_made = false;    // by this run: only then is it this run's to remove
  bool private_files = false;  // each file made the user's alone
  Stage stage = Stage::kWriting;
  Handle dir = kNoHandle;        // the folder, open for the run; kNoHandle: names are paths
  bool cannot_exchange = false;  // found at the first exchange tried in the folder
};

// Begins the output of final name name (in the set's folder): its line in the record, made with
// the first output, and its temporary file, open for writing.
Result BeginOutput(OutputSet& set, const std::string& name, Handle& handle, std::string& temp_name);
// Starts sending the output written through handle (its bytes summed in sum) to the disk, and
// keeps it open for the commit: the outputs of a set are written back together rather than one
// after the other.
Result EndOutput(OutputSet& set, const std::string& temp_name, Handle handle, const FileSum& sum);
// The first call checks the final names (a bad one changes nothing) and makes the record whole
// (all outputs must be ended) and starts its write-back;
// each call then waits for one output or the record to be on the disk and closes it; done when
// none is left. CommitOutputSet does the same for all, so this is for a caller that lets go of
// its lock between the outputs.
Result SyncNextOutput(OutputSet& set, bool& done);
// Puts every output of the set in place (all must be ended). Every output and the record, whole,
// are on the disk and closed, and the folder synced, before any rename (see SyncNextOutput). A
// new file takes its old one's place in one step where the system can exchange the two, so that
// the name never goes missing; elsewhere the old file is first put aside at its backup's name. A
// failed rename undoes the ones before it, so the old set stands; a failure once the new set
// stands says so in its place.
Result CommitOutputSet(OutputSet& set);
// The set left for a group commit: the record made whole (as the commit's first step) and every
// file closed without waiting for the disk; nothing is put in place. The set then stands as a
// whole record for the next start: PlaceStagedSet, once the group is on the disk, or a recovery.
Result StageOutputSet(OutputSet& set);
// A staged set of folder, once every file of its group is on the disk: each new file put at its
// name. Its record stays, so that a crash before the renames reach the disk is finished by the
// next start; ClearStagedSet removes it once they have.
Result PlaceStagedSet(const std::string& folder, Handle dir);
Result ClearStagedSet(const std::string& folder, Handle dir);

// What a stop does with the set: the old set left whole and what the set made removed, best
// effort (the stop is already under way, and a failure here has nowhere to go).
void AbandonOutputSet(OutputSet& set);

// Finishes a commit a kill interrupted in folder (its record whole) or undoes it (torn), touching
// only the names its record lists; idempotent, so a kill during it is repaired by the next. A
// record this program did not write is refused, and nothing is done.
Result RecoverOutputSet(const std::string& folder, Handle dir = kNoHandle);

}  // namespace store
