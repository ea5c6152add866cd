// The floor of a whole run: only the file work of the real program's output, with none of its
// computing. Reads the six files of a finished run from a folder, then writes them the way the
// program must: Exit.txt in the working directory, made fresh and read back; index.html and the
// four pictures in $HOME/Documents/Экономик under temporary names, each synced to the disk, then
// renamed into place and the folder synced; and Exit.txt deleted. Usage: floor REFERENCE-FOLDER
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string Slurp(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) std::exit(1);
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  close(fd);
  return bytes;
}

int Spill(const std::string& path, const std::string& bytes, int flags) {
  const int fd = open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::exit(1);
  return fd;
}

// Written aside and synced, to be renamed into place with the rest of the set.
void SpillDurably(const std::string& path, const std::string& bytes) {
  const int fd = Spill(path + ".tmp", bytes, O_WRONLY);
  if (fsync(fd) != 0) std::exit(1);
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string reference = argv[1];
  const std::string out = std::string(std::getenv("HOME")) + "/Documents/Экономик";
  const char* pictures[] = {"spol.bmp", "pv.bmp", "vr.bmp", "rp.bmp"};
  const std::string report = Slurp(reference + "/Exit.txt");
  const std::string page = Slurp(reference + "/index.html");
  std::string bitmaps[4];
  for (int i = 0; i < 4; ++i) bitmaps[i] = Slurp(reference + "/" + pictures[i]);

  mkdir((std::string(std::getenv("HOME")) + "/Documents").c_str(), 0777);
  mkdir(out.c_str(), 0777);
  const int scratch = Spill("Exit.tmp", report, O_RDWR);
  if (rename("Exit.tmp", "Exit.txt") != 0 || lseek(scratch, 0, SEEK_SET) != 0) return 1;
  std::string read_back(report.size(), '\0');
  if (read(scratch, read_back.data(), read_back.size()) != static_cast<ssize_t>(report.size()))
    return 1;
  SpillDurably(out + "/index.html", page);
  for (int i = 0; i < 4; ++i) SpillDurably(out + "/" + pictures[i], bitmaps[i]);
  if (rename((out + "/index.html.tmp").c_str(), (out + "/index.html").c_str()) != 0) return 1;
  for (const char* picture : pictures)
    if (rename((out + "/" + picture + ".tmp").c_str(), (out + "/" + picture).c_str()) != 0)
      return 1;
  const int folder = open(out.c_str(), O_RDONLY | O_DIRECTORY);
  if (folder < 0 || fsync(folder) != 0) return 1;
  close(folder);
  unlink("Exit.txt");
  close(scratch);
  return 0;
}
