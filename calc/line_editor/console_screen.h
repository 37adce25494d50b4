#pragma once

#include <string>
#include <string_view>

namespace calc {

/// A cell of a console's screen buffer, counted from 0 at its top left.
struct ConsolePlace {
  int column = 0;
  int row = 0;
};

/// The part of a console's screen buffer that its window shows, and the buffer's width.
struct ConsoleWindow {
  int left = 0;
  int top = 0;
  int width = 80;  ///< what the line editor draws in: the window's, never the buffer's
  int height = 25;
  int buffer_width = 80;
};

/// What drawing the line editor's row needs of a console: the Windows console's own calls in
/// terminal_windows.cc, a grid of cells in the tests.
class Console {
 public:
  virtual ~Console() = default;
  /// Where the cursor stands.
  virtual ConsolePlace cursor() = 0;
  /// Puts the cursor at `place`.
  virtual void move_cursor(ConsolePlace place) = 0;
  /// Writes text at the cursor, which moves past it; CR and LF act as the console's own output
  /// processing makes them act, so that a line feed on the last row scrolls the buffer.
  virtual void write_text(std::u16string_view text) = 0;
  /// Blanks `cells` cells from `from` on, in the colours of the text, leaving the cursor be.
  virtual void blank(ConsolePlace from, int cells) = 0;
  /// The window and the buffer's width as they are now.
  virtual ConsoleWindow window() = 0;
};

/// Carries out on a console the bytes the line editor writes for a terminal: text, CR, LF,
/// `ESC [ K`, `ESC [ J`, `ESC [ n C`, `ESC [ n D` and `ESC [ H`, `ESC [ 2 J`, so that a console
/// that takes no escape sequences shows what a terminal shows.
class ConsoleScreen {
 public:
  explicit ConsoleScreen(Console& console) : console_(console) {}

  /// Carries out `bytes`; a sequence cut short waits for the rest in the next call.
  void write(std::string_view bytes);

 private:
  Console& console_;
  std::string pending_;
};

}  // namespace calc
