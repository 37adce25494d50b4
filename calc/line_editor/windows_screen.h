// The line editor's terminal output carried out with Windows console calls.
#pragma once

#include <cstddef>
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
/// `ESC [ K`, `ESC [ J`, `ESC [ n C`, `ESC [ n D` and `ESC [ H`, `ESC [ 2 J`, `ESC [ 3 J`, so
/// that a console that takes no escape sequences shows what a terminal shows.
class ConsoleScreen {
 public:
  explicit ConsoleScreen(Console& console) : console_(console) {}

  /// Carries out `bytes`; a sequence cut short waits for the rest in the next call.
  void write(std::string_view bytes);

 private:
  std::size_t take(std::string_view bytes);
  std::size_t take_escape(std::string_view bytes);
  std::size_t take_text(std::string_view bytes);
  void carry_out(std::string_view parameters, char final_byte);
  void write_text(std::string_view text);
  void start_next_row();
  void note_row_full(int width);
  ConsolePlace terminal_cursor();
  void settle_cursor();
  void carriage_return();
  void line_feed();
  void move_in_row(int columns);
  void erase_row();
  void erase_below();
  void home();
  void erase_window();
  void erase_scrollback();

  Console& console_;
  std::string pending_;
  // Text that fills a row to the window's right edge leaves a terminal's cursor on the row's
  // last column until the next character, where the console's may have gone on to the next row.
  bool row_full_ = false;
  bool console_wrapped_ = false;  // the console's cursor has gone on to the next row
  ConsolePlace row_end_;          // the last column of the row filled
};

}  // namespace calc
