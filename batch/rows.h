// The rows of a batch's variants file: its lines, which of them are sets, the sets' names as
// folders, and a row's text as the summary shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// The batch's own names in the output folder, beside the sets' folders.
inline constexpr std::string_view kSummaryCsv = "summary.csv";
inline constexpr std::string_view kSummaryHtml = "summary.html";
// The workers' own folders, one a worker: a single run keeps its report in its working directory
// and holds that folder, so two workers never share one.
inline constexpr std::string_view kWorkFolder = ".ekonomik-batch";

// One row of the variants' file as read: a set to run, or what is wrong with it.
struct BatchRow {
  std::size_t line = 0;              // of the file, from 1
  std::string name;                  // UTF-8: the set's folder in the output folder
  char key = 0;                      // the browser key, 'i' or 'o'
  std::vector<std::string> figures;  // in the dialogue's order and the reader's form
  int code = 0;                      // 0, or the error code of a bad row
  std::string problem;               // for a bad row: what is wrong, in Russian (UTF-8)
  bool operator==(const BatchRow&) const = default;
};

// The lines of a text as a spreadsheet may end them: CR LF, LF alone or CR alone (older Mac
// exports) each end one, and the last line needs no end.
std::vector<std::string_view> TextLines(std::string_view text);

// The fields of one line, ";" between them, as a spreadsheet writes them: a field in double
// quotes may hold ";" and a doubled quote for one.
std::vector<std::string> SplitFields(std::string_view line);

// A row's fields (the name, the key, the figures) read as a set of figure_count figures. A
// figure may have a decimal comma; blanks around a field are dropped.
BatchRow ReadRow(const std::vector<std::string>& fields, std::size_t figure_count);

// Why the name cannot be a set's folder on Linux and on Windows alike, in Russian; empty when it
// can. Only a plain name inside the output folder passes, never one of the files the program
// keeps in that folder itself.
std::string NameProblem(std::string_view name);

// The name as a file system that ignores case sees it (Unicode's simple case folding, as NTFS
// and APFS compare names), so that two rows that would share a folder there are told apart
// everywhere.
std::string FoldedName(std::string_view name);

// What a variants file holds: its rows in the order of the file (a bad row among them with its
// code), or, when code is not 0, why the file cannot be run at all.
struct VariantRows {
  std::vector<BatchRow> rows;
  int code = 0;
  std::size_t line = 0;  // where the file is refused
  std::string problem;   // in Russian (UTF-8)
};

// Reads the text of a variants file (UTF-8, a byte-order mark allowed) as sets of figure_count
// figures. The first line is the heading when it names columns rather than holding figures or a
// browser key; a first line that is neither a heading nor a set refuses the file, and so does a
// file without a single row. Empty rows are skipped, and a name taken by a row above (in any
// case) makes a bad row. Time and memory grow linearly with the file.
VariantRows ReadVariantsText(std::string_view text, std::size_t figure_count);

// The rows of the variants file at path; a file refused as a whole is an error stop with its
// line, before any set is begun.
std::vector<BatchRow> ReadVariants(const std::string& path, std::size_t figure_count);

// The text as the summary shows it: valid UTF-8 without a control character, whatever a row
// held. A control character below 32 (and DEL) becomes its visible picture from Unicode's Control
// Pictures (NUL as U+2400, ESC as U+241B), any other control character and every byte that is not
// UTF-8 the replacement character U+FFFD.
std::string ShownText(std::string_view text);

// A text cell of a CSV file read by a spreadsheet: in quotes when it holds ";", a quote or a line
// end, and, when it begins as a formula does (=, +, -, @, a tab or a CR), in quotes after an
// apostrophe, so that LibreOffice and Excel show it as text and never run it.
std::string CsvField(std::string_view text);

}  // namespace batch
