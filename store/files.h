// The store: the one room every file the program makes passes, above platform's file system.
// Each operation here is checked as soon as it returns; a failure is an error stop with the code
// of its cause (2, 3, 4, 5, 100, 101) and the file's name as the place. Names are paths in the
// operating system's own bytes; a name in a folder the run has opened is reached through that
// opening, not through its path. held_folder.h, output_set.h and commit_record.h hold the steps,
// each giving back its result, so that a failure or a kill at any call can be tested on the twin.
//
// What holds, on every platform (the store's contract):
//
// 1. Folders. A folder the run writes in is opened once, its path walked a name at a time, and
//    held (a lock on ".ekonomik.lock" in it, made when missing, never through a link); a second
//    run there stops with 75. In a folder anyone may write in (such as /tmp) another user's link
//    or folder on the way is refused with 5, naming it. A folder of the program's own in the
//    output folder (the batch's workers') is never a link nor another user's, and is the user's
//    alone (0700, its files 0600). Each held folder is proved writable before the first question.
// 2. Reading. Only a regular file is read; a FIFO, a device or a folder at a name is error 5.
// 3. Writing. No file is ever written in place. An output is made fresh under a temporary name
//    beside its final one (".NAME.PID.N.tmp", exclusively, never through a link), and a link at
//    the final name is replaced, never followed; another user's file in a sticky folder is refused
//    before the first question. The report's scratch file is made the same way and renamed at once.
// 4. The record. Before a temporary is made, a line naming it, its final name and the name its old
//    file is kept at meanwhile (".NAME.PID.N.old") is added to the commit record ".ekonomik-commit"
//    of its folder. Once every output is complete, an end line gives each one's size and sum and
//    goes to the disk with them; the record is whole only when that line is there and every new
//    file, at its temporary's name or already at its own, holds what it says, so a power cut that
//    kept the line but not the data leaves it torn. (An end line without sums, as earlier versions
//    wrote it after their syncs, is whole by itself.)
// 5. The commit. Only when the outputs, the record and the folder are on the disk are the new files
//    put in place: each exchanged with its old one in one step where the system can (Linux), so
//    that its name never goes missing, the old file then at the temporary's name; elsewhere the
//    old file is first moved aside to its backup's name. Then the old files and the record are
//    removed. A failed rename puts back the ones before it; a stop meanwhile waits for the commit
//    to end, and says so when the new set stands (the closing line). A stop before it removes the
//    run's temporaries and leaves the old set.
// 6. Recovery. Every start, before its first question, finishes a whole record (sending its new
//    files and their names to the disk first; a new file already at its name, found by its sum,
//    stays) and undoes a torn one, touching only the names it
//    lists, and again after a kill during the repair itself; so a kill or a power cut at any
//    instant leaves one whole set, old or new, once the next start has run. It acts only on a
//    record of the program's own: a regular file of the user's, naming only the program's outputs
//    (SetOwnNames) and their temporaries in the program's pattern; a temporary is never followed
//    through a link nor read past the size its record gives. Anything else is refused with 5 and
//    nothing is touched. A run that meets a record in the way stops, and never removes it.
// 7. Group commit (a batch on a disk). A set's run may leave its commit to its batch: it makes its
//    record whole and closes its files without waiting for them. The batch makes a group of such
//    sets durable with one sync of the whole file system (which flushes other programs' data on
//    it too), puts each set's new files at their names, syncs once more and only then removes the
//    records and tells the sets done. Until then each set is a whole record that rule 6 finishes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/process/handle.h"
#include "store/commit_record.h"
#include "store/held_folder.h"

namespace store {

struct File {
  platform::Handle handle = -1;  // the system's, opaque
  platform::Handle folder = -1;  // the scratch file's folder, when the run has opened it
  std::string name;              // the name error lines show: for an output, its final name
  std::string temp_name;         // an output's name until CommitOutputs puts it in place
  std::string buffer;            // text read and not yet taken
  // Text written and not yet sent: room made at the first write, never filled in advance.
  std::unique_ptr<char[]> unsent;
  std::size_t unsent_size = 0;
  ContentSum sum;  // of an output's bytes sent, for its commit
  std::size_t read_pos = 0;
  bool at_end = false;
  bool writing = false;
};

// Opens a regular file; anything else at the name (a FIFO, a device, a folder) is error 5.
void OpenForReading(File& file, std::string_view name);
// The same, but false when nothing is at the name (any other failure stops).
bool OpenIfPresent(File& file, std::string_view name);
// Reads exactly count bytes; a shorter file is error 100.
void ReadExact(File& file, void* destination, std::size_t count);
// Reads the next line without its line end; a longer line is cut to max_length bytes and the rest
// of it skipped. Lines end with CR LF or LF alone.
void ReadTextLine(File& file, std::string& line, std::size_t max_length);
bool AtEnd(File& file);

// The run's scratch file (the report): made fresh and put at name at once, replacing a regular
// file or a link there without opening it. It is written, then read back through the same handle
// after RewindForReading, and on an error stop what was written is sent to it first.
void CreateScratch(File& file, std::string_view name);
void RewindForReading(File& file);
// Deletes the scratch file's name if it still names this file, and closes it.
void DeleteScratch(File& file);

// One file of the output set, written under a temporary name in the folder of name. CloseFile
// sends it to the disk; CommitOutputs then puts every output in place together, through a commit
// record in their folder. Until then the file at name stays as it was, and a stop removes the
// temporary files; a stop during the commit puts the old set back, unless its line says that the
// new one stands.
void CreateOutput(File& file, std::string_view name);
void CommitOutputs();
// A run of a batch's set that commits with a group: CommitOutputs makes its record whole and
// closes its files without waiting for the disk, and leaves them for the batch's CommitGroup.
void LeaveCommitToGroup();
// Whether a group commit pays in the held folder: its file system can be synced whole at once,
// and is no file system in memory, where a set's own syncs cost nothing.
bool CanCommitInGroups(std::string_view folder);
// Puts the sets their runs left to a group (each a folder in the held folder) in place: one sync
// of the file system for all of their files, then each set's new files put at their names, then
// one more before their records are removed. A set held by another run, or whose record is not
// whole, is a failure of its own; the others go on. One result a set.
std::vector<Result> CommitGroup(std::string_view folder, const std::vector<std::string>& sets);

// The line the run ends with once its outputs stand (where the page is, as the user is shown
// paths): set as the commit ends, so that a stop that waited for the commit says it too.
void SetPlacedLine(std::string line);

// Finishes or undoes the commit of an earlier run that was killed in the middle of it, so that
// the folder holds one whole set again; for a folder this run holds (LockFolder), before it
// writes there. A record there that this program did not write is error 5, and nothing is done.
void RecoverOutputs(std::string_view folder);

void WriteBytes(File& file, std::string_view bytes);
// The end of every line the run writes to a file: CR LF, the DOS convention of the outputs.
inline constexpr std::string_view kLineEnd = "\r\n";
// The text followed by kLineEnd. A line that already ends in it goes out with WriteBytes in one
// piece.
void WriteTextLine(File& file, std::string_view text);
void CloseFile(File& file);

// Stops with error 5 unless name is missing, a regular file or a symbolic link, and not another
// user's in a folder only its owners may replace names in (such as /tmp): what the run may
// replace. An output later made at a name looked at so is not looked at again until the commit.
void CheckReplaceable(std::string_view name);

// Opens the folder for the rest of the run, making its last make_levels folders when missing:
// from here on every file the run makes, replaces, deletes or looks at in it goes through this
// opening, whatever its path names later. A link of another user in a shared folder, or another
// user's folder in one, on the way is error 5. A folder opened already is taken as it is.
void OpenFolder(std::string_view name, int make_levels = 0);

// Opens the folder at name, in a folder the run has opened, as one of the program's own that is
// the user's alone (OpenPrivateFolder): made when missing, refused with error 5, naming it, when
// it is a link or another user's. Every file the run makes in it is the user's alone too.
void OpenPrivateFolder(std::string_view name);
// The system's handle of a folder the run has opened, for another process to start in.
platform::Handle OpenedFolderHandle(std::string_view name);
// Takes the folder at name as opened already, by the handle another process opened it by (a
// batch's output folder, for a set's run): folders in it are then reached through it.
void AdoptFolder(std::string_view name, platform::Handle folder);

// Opens the folder (as OpenFolder) and holds it for this run until the process ends, by a lock on
// the file ".ekonomik.lock" in it; a folder another run holds is error 75, a lock file that is a
// link or no file error 5. A folder already held by this run is accepted.
void LockFolder(std::string_view name);

// The real path of a folder the run has opened, where it is now (it may have been moved since);
// empty when it is not open or the system does not say.
std::string OpenedFolderPath(std::string_view name);
// The path as its user is shown it (platform::NativePath), for a file in a folder the run has
// opened: where that folder is now.
std::string ShownPath(const std::string& path);

// Makes a file in the open folder and removes it, so that a folder the run may not write in stops
// it at the start.
void ProveWritable(std::string_view name);

// Makes the file the standard input, as "< name" would; a failure stops with its cause.
void UseAsStandardInput(std::string_view name);

// Puts files in place of the system's until it is called again (nullptr: the system's again);
// the folders opened through the one before are forgotten.
void UseFileSystem(platform::FileSystem* files);

}  // namespace store
