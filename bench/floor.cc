// The floor of a whole run: only the file work of the real program's output, with none of its
// computing. Reads the six files of a finished run from a folder, then writes them to the places
// the program writes them: Exit.txt in the working directory, index.html and the four pictures in
// $HOME/Documents/Экономик, and deletes Exit.txt. Usage: floor REFERENCE-FOLDER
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

void Spill(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    std::exit(1);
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

  Spill("Exit.txt", report);
  mkdir((std::string(std::getenv("HOME")) + "/Documents").c_str(), 0777);
  mkdir(out.c_str(), 0777);
  Spill(out + "/index.html", page);
  for (int i = 0; i < 4; ++i) Spill(out + "/" + pictures[i], bitmaps[i]);
  unlink("Exit.txt");
  return 0;
}
