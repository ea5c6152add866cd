// Many figure sets in one go: ekonomik --batch VARIANTS.csv. Each set is run by a worker, a
// single run of this same program with the set's folder as its output folder, so that its seven
// files are the ones a single run makes and are put in place as a single run puts them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The exit status of a batch in which some sets failed.
inline constexpr int kSomeSetsFailed = 1;

// One row of the variants' file as read: a set to run, or what is wrong with it.
struct BatchRow {
  std::string name;                  // UTF-8: the set's folder in the output folder
  char key = 0;                      // the browser key, 'i' or 'o'
  std::vector<std::string> figures;  // in the dialogue's order and the reader's form
  int code = 0;                      // 0, or the error code of a bad row
  std::string problem;               // for a bad row: what is wrong, in Russian (UTF-8)
  bool operator==(const BatchRow&) const = default;
};

// The fields of one line, ";" between them, as a spreadsheet writes them: a field in double
// quotes may hold ";" and a doubled quote for one.
std::vector<std::string> SplitFields(std::string_view line);

// A row's fields (the name, the key, the figures) read as a set of figure_count figures. A
// figure may have a decimal comma; blanks around a field are dropped.
BatchRow ReadRow(const std::vector<std::string>& fields, std::size_t figure_count);

// Why the name cannot be a set's folder on Linux and on Windows alike, in Russian; empty when it
// can. Only a plain name inside the output folder passes, never one of the batch's own names.
std::string NameProblem(std::string_view name);

// The name as a file system that ignores case sees it (Latin and Russian letters), so that two
// rows that would share a folder on Windows are told apart everywhere.
std::string FoldedName(std::string_view name);

// A field of the summary's CSV: in quotes when it holds ";", a quote or a line end.
std::string CsvField(std::string_view text);
// The name as a link's path segment: every byte but the unreserved ones percent-encoded.
std::string UrlEncoded(std::string_view name);
std::string HtmlEscaped(std::string_view text);

// The files a batch itself puts in place: the summary in the output folder, the resources in its
// workers' folders.
std::vector<std::string_view> BatchFileNames();

// The heading row of the variants' file and one example row, each ending with CR LF.
std::string BatchTemplate();

// Runs every set of the file in the output folder, jobs workers at a time (0: one a processor),
// writes summary.csv and summary.html there and ends the process: 0 when every set was made,
// kSomeSetsFailed otherwise.
[[noreturn]] void RunBatch(const std::string& variants_file, int jobs);

}  // namespace app
