// File access for every subsystem. Each operation is checked as soon as it returns; a failure is
// an error stop with the code of its cause (2, 3, 4, 5, 100, 101) and the file's name as the
// place. Names are paths in the operating system's own bytes; a name in a folder the run has
// opened (OpenFolder, LockFolder) is reached through that opening, not through its path.
//
// The run never opens, follows or deletes a file it did not make itself: what it reads must be
// a regular file, what it writes is made fresh under a temporary name and renamed into place, so
// a symbolic link at a name is replaced and never followed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/process/handle.h"
#include "store/commit_record.h"

namespace store {

struct File {
  platform::Handle handle = -1;  // the system's, opaque
  platform::Handle folder = -1;  // the scratch file's folder, when the run has opened it
  std::string name;              // the name error lines show: for an output, its final name
  std::string temp_name;         // an output's name until CommitOutputs puts it in place
  std::string buffer;            // text written and not yet sent, or read and not yet taken
  ContentSum sum;                // of an output's bytes sent, for its commit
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

// Makes the folder unless it is one already; a failure stops with the code of its cause.
void MakeFolder(std::string_view name);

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
