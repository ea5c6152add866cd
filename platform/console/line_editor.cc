/*
 * Turns one key press into a change of the typed line and a description of what to show, then
 * applies that description to a screen. EditLine touches only the string and ShowEdit only the
 * screen, so each edit has to be shown before the next one for the two to agree.
 */
#include "platform/console/line_editor.h"

namespace platform {

LineEdit EditLine(std::string& line, const KeyPress& key) {
  switch (key.kind) {
    case KeyPress::kEnded:
      return {LineEdit::kEnded};
    case KeyPress::kEnter:
      return {LineEdit::kDone};
    case KeyPress::kBackspace:
      // Returning kNothing here keeps ShowEdit from blanking the prompt.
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

bool ShowEdit(Screen& screen, const LineEdit& edit) {
  switch (edit.action) {
    case LineEdit::kEcho:
      screen.Write(std::string_view(&edit.echo, 1));
      return false;
    case LineEdit::kRubOut:
      // Writing the blank moves the cursor forward again, hence the second step back.
      screen.CursorBack();
      screen.Write(" ");
      screen.CursorBack();
      return false;
    case LineEdit::kDone:
      screen.NewLine();
      return false;
    case LineEdit::kBell:
      return true;
    default:
      return false;
  }
}

}  // namespace platform
