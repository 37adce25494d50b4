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

using Read = RawTerminal::Read;

EditLoop::~EditLoop() {
  terminal_->end_editing();
  if (terminal_->brackets_pastes() && !without_editor_ && editor_.in_paste()) {
    discard_rest_of_paste();
  }
  terminal_->restore_terminal();
}

void EditLoop::ask(Question question, std::span<const std::string_view> prompt) {
  question_ = question;
  prompt_.clear();
  for (std::string_view line : prompt) {
    prompt_ += line;
    prompt_ += '\n';
  }
}

long EditLoop::read_some(char* bytes, std::size_t size) {
  if (handed_out_ < pending_line_.size()) return hand_out(bytes, size);
  if (without_editor_) return terminal_->read_as_typed(bytes, size);
  terminal_->begin_line();
  const long result = edit_line(bytes, size);
  terminal_->end_line();
  return result;
}

long EditLoop::edit_line(char* bytes, std::size_t size) {
  editor_.start_line(terminal_->width(), question_, prompt_);
  end_key_typed_ = false;
  // Keys read beyond the last line are this one's first.
  LineState state = take_typed();
  for (;;) {
    if (terminal_->raw_mode_lost()) {
      // Stopped and resumed: raw mode is entered again, and the screen may have changed.
      if (!terminal_->enter_raw_mode()) {
        without_editor_ = true;
        return hand_out(editor_.line(), bytes, size);
      }
      editor_.redraw(terminal_->width());
    }
    if (terminal_->resized()) editor_.redraw(terminal_->width());
    if (state != LineState::editing) break;

    // The screen is brought up to date once the keys that have come are taken. The rest of a
    // key is waited for however long it takes, but for an Escape's or a mouse report's, which
    // a pause decides.
    Read read = terminal_->read(typed_, 0);
    if (read == Read::timed_out) {
      terminal_->write(editor_.screen_update());
      read =
          terminal_->read(typed_, editor_.in_key() ? editor_.key_patience() : RawTerminal::forever);
    }
    if (read == Read::timed_out) {
      state = editor_.pause();
      continue;
    }
    if (read == Read::failed) return -1;
    // The terminal hung up: the text typed so far, as its own line mode would give it.
    if (read == Read::hung_up) return hand_out(editor_.line(), bytes, size);
    if (read == Read::end_of_input_key && !editor_.in_key() && editor_.line().empty()) {
      end_key_typed_ = true;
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

// Takes the bytes typed, and the keys pressed, as far as the line needs them.
LineState EditLoop::take_typed() {
  LineState state = LineState::editing;
  std::size_t taken = 0;
  while (state == LineState::editing && taken < typed_.size()) {
    state = editor_.take(typed_[taken++]);
    if (!editor_.line().empty()) end_key_typed_ = false;
  }
  typed_.erase(0, taken);
  // A Windows console's keys come as keys.
  terminal_->take_keys(pressed_);
  taken = 0;
  while (state == LineState::editing && taken < pressed_.size()) {
    state = editor_.take(pressed_[taken++]);
    if (!editor_.line().empty()) end_key_typed_ = false;
  }
  pressed_.erase(pressed_.begin(), pressed_.begin() + static_cast<std::ptrdiff_t>(taken));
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

// A paste is the program's whole: the rest of one begun in its last line is read and dropped,
// so that its end marker never reaches the shell as typed text.
void EditLoop::discard_rest_of_paste() {
  std::string rest;
  while (editor_.in_paste()) {
    const Read read = terminal_->read(rest, paste_patience_milliseconds);
    if (read == Read::taken_by_another) continue;
    if (read != Read::keys && read != Read::end_of_input_key) return;
    for (char byte : rest) editor_.discard(byte);
    rest.clear();
  }
}

}  // namespace calc
