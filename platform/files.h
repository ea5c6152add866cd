// File access for every subsystem. Each operation is checked as soon as it returns; a failure is
// an error stop with the code of its cause (2, 3, 5, 100, 101) and the file's name as the place.
// Names are paths in the operating system's own bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct File {
  int fd = -1;
  std::string name;
  std::string buffer;  // text written and not yet sent, or read and not yet taken
  std::size_t read_pos = 0;
  bool at_end = false;
  bool writing = false;
};

void OpenForReading(File& file, std::string_view name);
// Reads exactly count bytes; a shorter file is error 100.
void ReadExact(File& file, void* destination, std::size_t count);
// Reads the next line without its line end; a longer line is cut to max_length bytes and the rest
// of it skipped. Lines end with CR LF or LF alone.
void ReadTextLine(File& file, std::string& line, std::size_t max_length);
bool AtEnd(File& file);

// Creates the file, or empties it when it exists.
void CreateForWriting(File& file, std::string_view name);
void WriteBytes(File& file, std::string_view bytes);
// The text followed by CR LF.
void WriteTextLine(File& file, std::string_view text);
void CloseFile(File& file);

void DeleteFile(std::string_view name);
// Creates one directory level; the outcome is returned and the caller decides what it means.
bool MakeDirectory(std::string_view name);

// The user's home folder: HOME from the environment, else the password database; empty when
// neither names one.
std::string HomeDirectory();

}  // namespace platform
