#include "batch/rows.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>
#include <utility>

#include "app/driver.h"
#include "batch/case_folding_table.h"
#include "calc/real.h"
#include "input/input_dialogue.h"
#include "platform/files/file_system.h"
#include "platform/process/error_stop.h"
#include "platform/text/codepage.h"
#include "report/formula_report.h"
#include "store/files.h"

namespace batch {
namespace {

constexpr std::size_t kFieldsBeforeFigures = 2;  // the name and the key
constexpr std::size_t kLongestName = 255;        // bytes of one name in a folder, on every system
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kControlPictures = 0x2400;  // U+2400 pictures NUL, U+241F the unit separator
constexpr char32_t kDeletePicture = 0x2421;
constexpr char32_t kDelete = 0x7F;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

BatchRow BadRow(std::string name, int code, std::string problem) {
  BatchRow row;
  row.name = std::move(name);
  row.code = code;
  row.problem = std::move(problem);
  return row;
}

// The figure in the reader's own form, or why it cannot be one.
std::optional<std::string> FigureText(std::string_view field, int& code) {
  std::string text(Trimmed(field));
  std::replace(text.begin(), text.end(), ',', '.');
  constexpr std::size_t kLongestNumber = 64;  // the longest run the reader takes
  if (text.size() > kLongestNumber || !input::IsNumberText(text)) {
    code = platform::kInvalidNumber;
    return std::nullopt;
  }
  if (!calc::RoundToReal(calc::ParseDecimal(text))) {
    code = platform::kRealOverflow;
    return std::nullopt;
  }
  return text;
}

// The character that starts at pos, which is moved past it; nothing for a byte that starts no
// UTF-8 sequence or a sequence cut, overlong, a surrogate or beyond U+10FFFF, and then pos is
// moved past the bytes that began it.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // of the second byte
  char32_t c = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    ++pos;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = pos + k < text.size() ? static_cast<unsigned char>(text[pos + k]) : 0;
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
      pos += k;
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3F);
  }
  pos += length;
  return c;
}

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (!NextCharacter(text, pos)) return false;
  return true;
}

// C0, DEL and C1: what a terminal or a spreadsheet may take as a command rather than text.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool HasControl(std::string_view utf8) {
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> c = NextCharacter(utf8, pos);
    if (c && IsControl(*c)) return true;
  }
  return false;
}

char32_t Folded(char32_t c) {
  const auto found = std::lower_bound(kCaseFoldings.begin(), kCaseFoldings.end(), c,
                                      [](const CaseFolding& f, char32_t x) { return f.from < x; });
  return found != kCaseFoldings.end() && found->from == c ? found->to : c;
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, with any extension after them.
bool IsWindowsDevice(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const std::string upper = AsciiUpper(stem);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

// The files the program keeps in the output folder itself, beside the sets' folders, as a file
// system that ignores case sees them: a set's folder at one of these names would take its place.
// The outputs of a set are not among them: they live in the set's folder.
const std::vector<std::string>& ProgramsOwnNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> folded;
    for (std::string_view name :
         {std::string_view(app::kFontName), std::string_view(app::kBmpHeaderName),
          std::string_view(report::kReportName), platform::kLockName, store::kRecordName,
          kWorkFolder, kSummaryCsv, kSummaryHtml})
      folded.push_back(FoldedName(name));
    return folded;
  }();
  return names;
}

bool IsKey(std::string_view field) {
  const std::string key = AsciiUpper(Trimmed(field));
  return key == "I" || key == "O";
}

bool IsFigure(std::string_view field) {
  std::string text(Trimmed(field));
  std::replace(text.begin(), text.end(), ',', '.');
  return input::IsNumberText(text);
}

// A heading names the columns: none of its fields after the name is a browser key or a figure.
bool IsHeading(const std::vector<std::string>& fields) {
  return std::none_of(fields.begin() + 1, fields.end(),
                      [](const std::string& field) { return IsKey(field) || IsFigure(field); });
}

bool IsEmptyRow(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return Trimmed(f).empty(); });
}

}  // namespace

std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"' && (quoted || Trimmed(fields.back()).empty())) {
      if (!quoted) fields.back().clear();  // blanks before the opening quote are not the field's
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

BatchRow ReadRow(const std::vector<std::string>& fields, std::size_t figure_count) {
  const std::size_t wanted = kFieldsBeforeFigures + figure_count;
  std::size_t count = fields.size();
  // A spreadsheet pads its rows with empty fields to the widest one.
  while (count > wanted && Trimmed(fields[count - 1]).empty()) --count;
  const std::string name = fields.empty() ? "" : fields[0];
  if (count != wanted)
    return BadRow(name, count < wanted ? platform::kReadPastEnd : platform::kUsageError,
                  "полей " + std::to_string(count) + ", нужно " + std::to_string(wanted));
  if (const std::string problem = NameProblem(name); !problem.empty())
    return BadRow(name, platform::kUsageError, "имя папки: " + problem);
  if (!IsKey(fields[1])) return BadRow(name, platform::kUsageError, "ключ браузера не i и не o");
  BatchRow row;
  row.name = name;
  row.key = AsciiUpper(Trimmed(fields[1])) == "I" ? 'i' : 'o';
  for (std::size_t i = 0; i < figure_count; ++i) {
    int code = 0;
    const std::string_view field = fields[kFieldsBeforeFigures + i];
    const std::optional<std::string> figure = FigureText(field, code);
    if (!figure)
      return BadRow(name, code,
                    std::string(code == platform::kRealOverflow ? "слишком большое" : "не число") +
                        " \"" + std::string(Trimmed(field)) + "\" в поле " +
                        std::to_string(kFieldsBeforeFigures + i + 1));
    row.figures.push_back(*figure);
  }
  return row;
}

std::string NameProblem(std::string_view name) {
  if (name.empty()) return "пустое";
  if (name.size() > kLongestName) return "длиннее " + std::to_string(kLongestName) + " байт";
  if (!ValidUtf8(name)) return "не UTF-8";
  if (name.front() == '.') return "начинается с точки";
  if (name.find_first_of("/\\") != std::string_view::npos) return "косая черта";
  if (HasControl(name)) return "управляющий символ";
  if (name.find_first_of("<>:\"|?*") != std::string_view::npos)
    return "символ, запрещенный в Windows (<>:\"|?*)";
  if (name.back() == '.' || name.back() == ' ') return "точка или пробел в конце";
  if (IsWindowsDevice(name)) return "имя устройства Windows";
  const std::vector<std::string>& own = ProgramsOwnNames();
  if (std::find(own.begin(), own.end(), FoldedName(name)) != own.end())
    return "так называется файл самой программы в папке";
  return "";
}

std::string FoldedName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t start = pos;
    if (const std::optional<char32_t> c = NextCharacter(name, pos))
      AppendUtf8(folded, Folded(*c));
    else
      folded.append(name.substr(start, pos - start));  // bytes that are no text stay as they are
  }
  return folded;
}

VariantRows ReadVariantsText(std::string_view text, std::size_t figure_count) {
  if (text.starts_with(platform::kUtf8ByteOrderMark))
    text.remove_prefix(platform::kUtf8ByteOrderMark.size());
  VariantRows read;
  std::unordered_set<std::string> taken;  // the folded names of the sets so far
  const std::vector<std::string_view> lines = TextLines(text);
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    const std::vector<std::string> fields = SplitFields(lines[number - 1]);
    if (IsEmptyRow(fields)) continue;  // as spreadsheets leave at the end
    BatchRow row = ReadRow(fields, figure_count);
    // The first line is a set, a heading, or a sign that the file is not what the batch reads:
    // neither is taken, lest a set be dropped as a heading or a heading be run.
    if (number == 1 && row.code != 0) {
      if (IsHeading(fields)) continue;
      read.code = row.code;
      read.line = number;
      read.problem = "первая строка - не заголовок и не набор (" + row.problem + ")";
      return read;
    }
    if (row.code == 0 && !taken.insert(FoldedName(row.name)).second)
      row = BadRow(std::move(row.name), platform::kUsageError, "имя уже было в файле выше");
    row.line = number;
    read.rows.push_back(std::move(row));
  }
  if (read.rows.empty()) {
    read.code = platform::kReadPastEnd;
    read.line = lines.size() + 1;
    read.problem = "в файле нет ни одного набора";
  }
  return read;
}

std::vector<BatchRow> ReadVariants(const std::string& path, std::size_t figure_count) {
  store::File file;
  std::string name = "\"";
  name.append(platform::Utf8ToCp866(path)).append("\"");
  // The advice of a missing file by default speaks of the resources, not of this one.
  if (!store::OpenIfPresent(file, path))
    platform::ErrorStop(platform::kFileNotFound, "open " + name, platform::MissingFileAdvice());
  // The whole file, its lines told apart afterwards: a line may end with CR alone, which the
  // file's reader leaves inside a line. The reader takes a CR before each LF away, so CR LF in
  // its place gives every line end back as it was.
  std::string text, piece;
  while (!store::AtEnd(file)) {
    store::ReadTextLine(file, piece, std::string::npos);
    text.append(piece).append(store::kLineEnd);
  }
  store::CloseFile(file);
  VariantRows read = ReadVariantsText(text, figure_count);
  if (read.code != 0)
    platform::ErrorStop(
        read.code, name + " line " + std::to_string(read.line),
        platform::Utf8ToCp866(ShownText(read.problem) + ". Ни один набор не начат."));
  return std::move(read.rows);
}

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> c = NextCharacter(text, pos);
    if (!c || (IsControl(*c) && *c > kDelete))
      AppendUtf8(shown, kReplacement);
    else if (*c == kDelete)
      AppendUtf8(shown, kDeletePicture);
    else if (IsControl(*c))
      AppendUtf8(shown, kControlPictures + *c);
    else
      AppendUtf8(shown, *c);
  }
  return shown;
}

std::string CsvField(std::string_view text) {
  const bool formula =
      !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  if (!formula && text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = formula ? "\"'" : "\"";
  for (char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

}  // namespace batch
