// The edit loop: keys read from a terminal, fed to LineEditor, and its screen written, the
// same on every platform; each platform's RawTerminal does the reads and writes.
#include "calc/line_editor/terminal.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calc {

using Event = RawTerminal::Event;

EditLoop::~EditLoop() {
  terminal_->restore_terminal(editor_);
}

void EditLoop::ask(History& history, std::span<const std::string_view> prompt) {
  std::string lines;
  for (std::string_view line : prompt) {
    lines += line;
    lines += '\n';
  }
  editor_.ask(history, lines);
}

long EditLoop::read_some(char* bytes, std::size_t size) {
  if (handed_out_ < pending_line_.size()) return hand_out(bytes, size);
  if (without_editor_) return as_typed_->read_some(bytes, size);
  return edit_line(bytes, size);
}

long EditLoop::edit_line(char* bytes, std::size_t size) {
  editor_.start_line(terminal_->width());
  end_key_typed_ = false;
  // Keys read beyond the last line are this one's first.
  LineState state = take_typed();
  while (state == LineState::editing) {
    // The screen is brought up to date once the keys that have come are taken. The rest of a
    // key is waited for however long it takes, but for an Escape's or a mouse report's, which
    // a pause decides.
    Event event = terminal_->read(typed_, 0);
    if (event == Event::timed_out) {
      terminal_->write(editor_.screen_update());
      event =
          terminal_->read(typed_, editor_.in_key() ? editor_.key_patience() : RawTerminal::forever);
    }
    switch (event) {
      case Event::keys:
        break;
      case Event::end_of_input_key:
        if (!editor_.in_key() && editor_.line().empty()) end_key_typed_ = true;
        break;
      case Event::resized:
      case Event::resumed:
        // The screen may have changed under the row.
        editor_.redraw(terminal_->width());
        break;
      case Event::resumed_without_raw_mode:
        without_editor_ = true;
        return hand_out(editor_.line(), bytes, size);
      case Event::timed_out:
        state = editor_.pause();
        continue;
      case Event::hung_up:
        // The text typed so far, as the terminal's own line mode would give it.
        return hand_out(editor_.line(), bytes, size);
      case Event::failed:
        return -1;
    }
    state = take_typed();
  }
  terminal_->write(editor_.screen_update());
  if (state == LineState::input_ended) return 0;
  // The end-of-input key on an empty line, then Enter: the end of input. The editor itself
  // does nothing for the key.
  if (end_key_typed_ && editor_.line().empty()) return 0;
  return hand_out(editor_.line() + '\n', bytes, size);
}

// Takes the bytes typed, or a console's keys, as far as the line needs them.
LineState EditLoop::take_typed() {
  LineState state = LineState::editing;
  std::size_t taken = 0;
  while (state == LineState::editing && taken < typed_.bytes.size()) {
    state = editor_.take(typed_.bytes[taken++]);
    if (!editor_.line().empty()) end_key_typed_ = false;
  }
  typed_.bytes.erase(0, taken);
  taken = 0;
  while (state == LineState::editing && taken < typed_.keys.size()) {
    state = editor_.take(typed_.keys[taken++]);
    if (!editor_.line().empty()) end_key_typed_ = false;
  }
  typed_.keys.erase(typed_.keys.begin(), typed_.keys.begin() + static_cast<std::ptrdiff_t>(taken));
  return state;
}

// Hands out an ended line from its start.
long EditLoop::hand_out(std::string line, char* bytes, std::size_t size) {
  pending_line_ = std::move(line);
  handed_out_ = 0;
  return hand_out(bytes, size);
}

long EditLoop::hand_out(char* bytes, std::size_t size) {
  const std::size_t count = std::min(size, pending_line_.size() - handed_out_);
  pending_line_.copy(bytes, count, handed_out_);
  handed_out_ += count;
  return static_cast<long>(count);
}

void drop_rest_of_paste(RawTerminal& terminal, LineEditor& editor) {
  Typed rest;
  while (editor.in_paste()) {
    const Event event = terminal.read(rest, paste_patience_milliseconds);
    if (event != Event::keys && event != Event::end_of_input_key) return;
    for (char byte : rest.bytes) editor.discard(byte);
    rest = Typed{};
  }
}

}  // namespace calc
