#include "platform/console/line_editor.h"

namespace platform {

LineEdit EditLine(std::string& line, const KeyPress& key) {
  switch (key.kind) {
    case KeyPress::kEnded:
      return {LineEdit::kEnded};
    case KeyPress::kEnter:
      return {LineEdit::kDone};
    case KeyPress::kBackspace:
      if (line.empty()) return {};
      line.pop_back();
      return {LineEdit::kRubOut};
    case KeyPress::kCharacter:
    case KeyPress::kTab: {
      if (line.size() >= kLongestTypedLine) return {LineEdit::kBell};
      const char typed = static_cast<char>(key.code);
      line.push_back(typed);
      // A tab stays in the line (and so refuses the figure), shown as the blank it looks like.
      return {LineEdit::kEcho, key.kind == KeyPress::kTab ? ' ' : typed};
    }
    default:
      return {};
  }
}

}  // namespace platform
