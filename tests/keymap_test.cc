// Keymap test: the keys that the README's key tables and the manual's key lists name, as a
// terminal's bytes and a Windows console's key records, are bound through the key decoder and
// the keymap to what they say they do, and every key the keymap binds is named in them.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/line_editor/key_reader.h"
#include "calc/line_editor/keymap.h"
#include "calc/line_editor/windows_keys.h"

namespace {

using calc::KeyAction;

std::string read_source(const std::string& path) {
  std::ifstream file(std::string(CALC_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The bytes a terminal sends for a key the docs name, in each form the keymap is to bind; none
// for a name this test does not know.
std::vector<std::string> bytes_of(const std::string& name) {
  static const std::map<std::string, std::vector<std::string>> keys = {
      {"Left", {"\x1b[D", "\x1bOD"}},
      {"Right", {"\x1b[C", "\x1bOC"}},
      {"Up", {"\x1b[A", "\x1bOA"}},
      {"Down", {"\x1b[B", "\x1bOB"}},
      {"Home", {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
      {"End", {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
      {"Delete", {"\x1b[3~", "\x1b[P"}},
      {"Ctrl-Left", {"\x1b[1;5D", "\x1b[5D", "\x1bOd"}},
      {"Ctrl-Right", {"\x1b[1;5C", "\x1b[5C", "\x1bOc"}},
      {"Alt-Left", {"\x1b\x1b[D", "\x1b[1;3D"}},
      {"Alt-Right", {"\x1b\x1b[C", "\x1b[1;3C"}},
      {"Ctrl-Delete", {"\x1b[3;5~"}},
      {"Backspace", {"\x7f", "\x08"}},  // DEL, or Ctrl-H on terminals whose erase key that is
      {"Alt-Backspace", {"\x1b\x7f", "\x1b\x08"}},
      {"Enter", {"\r", "\n"}},  // CR, which the terminal turns into LF, as the editor leaves it
      {"Escape", {"\x1b"}},
      {"Alt-\\", {"\x1b\\"}},
      {"Insert", {"\x1b[2~", "\x1b[4h"}},  // st's is ESC [ 4 h
      {"Ctrl-Space", {std::string(1, '\0')}},
      {"Alt-Space", {"\x1b "}},
      {"Page Up", {"\x1b[5~"}},
      {"Page Down", {"\x1b[6~"}},
      {"Alt-<", {"\x1b<"}},
      {"Alt->", {"\x1b>"}},
      {"Alt-.", {"\x1b."}},
      {"Alt-_", {"\x1b_"}},
      {"Alt-Ctrl-Y", {"\x1b\x19"}},
      // ESC written \033, since a digit after \x1b would be read as a hex digit of it.
      {"Alt-0 to Alt-9",
       {"\0330", "\0331", "\0332", "\0333", "\0334", "\0335", "\0336", "\0337", "\0338", "\0339"}},
      {"Alt--", {"\x1b-"}},
      {"Alt-#", {"\x1b#"}},
  };
  if (const auto key = keys.find(name); key != keys.end()) return key->second;
  // Ctrl with a letter or with @ [ \ ] ^ _: the character's code less 64.
  if (name.size() == 6 && name.starts_with("Ctrl-")) {
    const auto c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[5])));
    if (c >= '@' && c <= '_') return {std::string(1, static_cast<char>(c - '@'))};
  }
  // Alt with a letter: ESC and the small letter.
  if (name.size() == 5 && name.starts_with("Alt-") &&
      std::isupper(static_cast<unsigned char>(name[4]))) {
    return {"\x1b" + std::string(1, static_cast<char>(std::tolower(name[4])))};
  }
  // Alt with a control key: ESC and the key, as in "Alt-Ctrl-R".
  if (name.starts_with("Alt-Ctrl-")) {
    const auto control = bytes_of(name.substr(4));
    if (control.size() == 1) return {"\x1b" + control[0]};
  }
  // Keys one after another, as in "Ctrl-X Ctrl-U".
  if (const auto space = name.find(' '); space != std::string::npos) {
    const auto first = bytes_of(name.substr(0, space));
    std::vector<std::string> forms = bytes_of(name.substr(space + 1));
    if (first.size() != 1) return {};
    for (std::string& form : forms) form.insert(0, first[0]);
    return forms;
  }
  return {};
}

// The keys of a Windows console that the docs name, as its key records: the console's own keys,
// which the docs name among the Windows console's keys, and those it sends as an xterm does,
// which the docs name among every terminal's.
struct WindowsKey {
  std::string name;
  calc::ConsoleKeyRecord record;
  bool own;
};

const std::vector<WindowsKey>& windows_keys() {
  using calc::console_control::enhanced_key;
  using calc::console_control::left_ctrl;
  static const std::vector<WindowsKey> keys = {
      {"Escape", {true, 0x1B, 0x1B, 0}, true},
      {"Ctrl-Backspace", {true, 0x08, 0x7F, left_ctrl}, true},
      {"F8", {true, 0x77, 0, 0}, true},
      {"Ctrl-Home", {true, 0x24, 0, left_ctrl | enhanced_key}, true},
      {"Ctrl-End", {true, 0x23, 0, left_ctrl | enhanced_key}, true},
      {"Ctrl-Delete", {true, 0x2E, 0, left_ctrl | enhanced_key}, false},
      {"Insert", {true, 0x2D, 0, enhanced_key}, false},
  };
  return keys;
}

const WindowsKey* windows_key(const std::string& name) {
  for (const WindowsKey& key : windows_keys()) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// A form of a key: a terminal's bytes, or a Windows console's key.
struct Form {
  std::string bytes;
  std::optional<calc::KeyPress> console_key;
};

Form translated(const calc::ConsoleKeyRecord& record) {
  calc::ConsoleKeyTranslator translator;
  std::vector<calc::KeyPress> keys;
  translator.translate(record, keys);
  if (keys.size() != 1) return {};
  return {{}, keys[0]};
}

std::vector<Form> terminal_forms(const std::vector<std::string>& forms) {
  std::vector<Form> terminal;
  terminal.reserve(forms.size());
  for (const std::string& bytes : forms) terminal.push_back({bytes, std::nullopt});
  return terminal;
}

// "Backspace (or Ctrl-H), Delete": the names in a list of keys, each with its place in the
// list; a name in brackets is another for the key before it, and shares its place.
struct KeyName {
  std::string name;
  std::size_t place;
};

std::vector<KeyName> names_in(const std::string& list) {
  std::vector<KeyName> names;
  std::size_t place = 0;
  bool in_brackets = false;
  std::string item;
  const auto end_item = [&] {
    std::string name = trimmed(item);
    item.clear();
    if (name.starts_with("or ")) name = trimmed(name.substr(3));
    if (name.empty()) return;
    if (!in_brackets && !names.empty()) ++place;
    names.push_back({name, place});
  };
  for (const char c : list) {
    if (c == ',' || c == '(' || c == ')') {
      end_item();
      in_brackets = c == '(';
    } else {
      item += c;
    }
  }
  end_item();
  return names;
}

// A row of a key table in the docs: the keys it names and what it says they do.
struct DocumentedKeys {
  std::string where;
  std::vector<KeyName> names;
  std::string description;
  bool at_a_windows_console = false;  // the console's own keys, there alone
};

// The bytes the keymap is to bind for a key a row names: at a Windows console, its record's
// translation; elsewhere each form terminals send, and the console's too where it sends a
// terminal's key.
std::vector<Form> forms_of(const DocumentedKeys& row, const std::string& name) {
  const WindowsKey* key = windows_key(name);
  if (row.at_a_windows_console) {
    if (key == nullptr || !key->own) return {};
    return {translated(key->record)};
  }
  std::vector<Form> forms = terminal_forms(bytes_of(name));
  if (key != nullptr && !key->own) forms.push_back(translated(key->record));
  return forms;
}

std::vector<std::string> cells_of(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream stream(row.substr(1));
  for (std::string cell; std::getline(stream, cell, '|');) cells.push_back(trimmed(cell));
  return cells;
}

// The README's key table: the Markdown table whose rows name Ctrl keys, wherever it is.
std::vector<DocumentedKeys> readme_keys(const std::string& text) {
  std::vector<DocumentedKeys> found;
  const std::vector<std::string> lines = lines_of(text);
  for (std::size_t at = 0; at < lines.size();) {
    if (!lines[at].starts_with('|')) {
      ++at;
      continue;
    }
    std::vector<DocumentedKeys> table;
    // A table whose heading names a Windows console holds the console's own keys.
    const bool windows = lines[at].find("Windows console") != std::string::npos;
    for (bool header = true; at < lines.size() && lines[at].starts_with('|'); ++at) {
      const std::vector<std::string> cells = cells_of(lines[at]);
      const bool separator = cells.empty() || cells[0].starts_with("--");
      if (!header && !separator && cells.size() >= 2) {
        table.push_back(
            {"README.md:" + std::to_string(at + 1), names_in(cells[0]), cells[1], windows});
      }
      header = false;
    }
    for (const DocumentedKeys& row : table) {
      if (row.description.empty() || row.names.empty()) continue;
      if (row.names[0].name.find("Ctrl-") != std::string::npos) {
        found.insert(found.end(), table.begin(), table.end());
        break;
      }
    }
  }
  return found;
}

// A roff line's text: its macro dropped, its quotes, `\-` a hyphen and `\e` a backslash.
std::string roff_text(const std::string& line) {
  std::string text =
      line.starts_with('.') ? line.substr(std::min(line.find(' '), line.size())) : line;
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '"') continue;
    if (text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == '-' || text[at + 1] == 'e')) {
      plain += text[++at] == '-' ? '-' : '\\';
      continue;
    }
    plain += text[at];
  }
  return trimmed(plain);
}

bool names_keys(const std::vector<KeyName>& names) {
  for (const auto& [name, place] : names) {
    if (!bytes_of(name).empty() || windows_key(name) != nullptr || name.starts_with("Ctrl-") ||
        name.starts_with("Alt-"))
      return true;
  }
  return false;
}

// The manual's key lists: each tagged paragraph whose tag names keys, with the first sentence of
// its text; those in the section on the Windows console are the console's own keys.
std::vector<DocumentedKeys> manual_keys(const std::string& text) {
  std::vector<DocumentedKeys> found;
  const std::vector<std::string> lines = lines_of(text);
  bool windows = false;
  for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
    if (lines[at].starts_with(".SS") || lines[at].starts_with(".SH")) {
      windows = lines[at] == ".SS The Windows console";
    }
    if (lines[at] != ".TP") continue;
    std::vector<KeyName> names = names_in(roff_text(lines[at + 1]));
    if (!names_keys(names)) continue;
    std::string paragraph;
    for (std::size_t next = at + 2; next < lines.size(); ++next) {
      const std::string& line = lines[next];
      if (line.starts_with(".TP") || line.starts_with(".PP") || line.starts_with(".SH") ||
          line.starts_with(".SS")) {
        break;
      }
      paragraph += roff_text(line) + " ";
    }
    const std::string sentence = paragraph.substr(0, paragraph.find(". "));
    found.push_back({"man/tarvo-calc.1.in:" + std::to_string(at + 2), names, sentence, windows});
  }
  return found;
}

// What a description says its keys do, told by the words it uses: the first rule whose words it
// holds gives the editing functions its keys may be bound to.
struct Meaning {
  std::string_view word;
  std::string_view and_word;
  std::vector<KeyAction> actions;  // none: the terminal's keys, which no row may bind; two:
                                   // backward, then forward
  bool checked = true;             // false: the Windows console's own keys
};

const std::vector<Meaning> meanings = {
    {"on windows", "", {}, false},
    {"a count", "", {KeyAction::digit_argument}},
    {"whole line", "", {KeyAction::kill_whole_line}},
    {"interrupt", "", {}},
    {"replace", "", {KeyAction::yank_pop}},
    {"spaces", "around", {KeyAction::delete_horizontal_space}},
    {"back to the start", "", {KeyAction::backward_kill_line}},
    {"capitaliz", "", {KeyAction::capitalize_word}},
    {"into capitals", "", {KeyAction::upcase_word}},
    {"into small", "", {KeyAction::downcase_word}},
    {"swap", "word", {KeyAction::transpose_words}},
    {"mark where the cursor stands", "", {KeyAction::set_mark}},
    {"to the mark", "", {KeyAction::exchange_point_and_mark}},
    {"character typed next",
     "",
     {KeyAction::character_search_backward, KeyAction::character_search}},
    {"before its changes", "", {KeyAction::revert_line}},
    {"overwriting", "", {KeyAction::overwrite_mode}},
    {"key typed next into the line", "", {KeyAction::quoted_insert}},
    {"cancel", "search", {KeyAction::abort}},
    {"end", "input", {KeyAction::delete_char_or_eof}},
    {"undo", "", {KeyAction::undo}},
    {"swap", "", {KeyAction::transpose_chars}},
    {"oldest", "", {KeyAction::beginning_of_history, KeyAction::end_of_history}},
    {"goes back", "line being typed", {KeyAction::end_of_history}},
    {"begins with", "", {KeyAction::history_search_backward, KeyAction::history_search_forward}},
    {"last word", "", {KeyAction::yank_last_arg}},
    {"second word", "", {KeyAction::yank_nth_arg}},
    {"put", "back", {KeyAction::yank}},
    {"seek",
     "",
     {KeyAction::non_incremental_reverse_search_history,
      KeyAction::non_incremental_forward_search_history}},
    {"search", "forward", {KeyAction::forward_search_history}},
    {"search", "", {KeyAction::reverse_search_history}},
    {"scrollback", "", {KeyAction::clear_display}},
    {"clear", "", {KeyAction::clear_screen}},
    {"delete", "space", {KeyAction::unix_word_rubout}},
    {"delete", "word", {KeyAction::backward_kill_word, KeyAction::kill_word}},
    {"delete", "line", {KeyAction::unix_line_discard, KeyAction::kill_line}},
    {"delete", "character", {KeyAction::backward_delete_char, KeyAction::delete_char}},
    {"move", "word", {KeyAction::backward_word, KeyAction::forward_word}},
    {"move", "line", {KeyAction::beginning_of_line, KeyAction::end_of_line}},
    {"move", "character", {KeyAction::backward_char, KeyAction::forward_char}},
    {"answer", "", {KeyAction::previous_history, KeyAction::next_history}},
    {"line", "", {KeyAction::accept_line}},
};

const Meaning* meaning_of(const std::string& description) {
  const std::string text = lowercase(description);
  for (const Meaning& meaning : meanings) {
    if (text.find(meaning.word) != std::string::npos &&
        text.find(meaning.and_word) != std::string::npos) {
      return &meaning;
    }
  }
  return nullptr;
}

// For a meaning with a backward and a forward function, which one a key has: the one its
// description's first word of direction gives, or where the description gives both ("before
// or after") or neither, the key's place in its list, as in "Left, Right, Ctrl-B, Ctrl-F".
bool goes_forward(const std::string& description, std::size_t place) {
  const std::string text = lowercase(description);
  static const std::vector<std::pair<std::string_view, bool>> directions = {
      {" left", false}, {"before", false}, {"start", false}, {" right", true},
      {"after", true},  {"under", true},   {" end", true}};
  std::size_t first = std::string::npos;
  bool forward = false;
  for (const auto& [word, is_forward] : directions) {
    const std::size_t at = text.find(word);
    if (at < first) {
      first = at;
      forward = is_forward;
    }
  }
  if (first == std::string::npos) return place % 2 == 1;
  const std::string_view after_first = std::string_view(text).substr(first, 30);
  const std::size_t either = after_first.find(" or ");
  if (either == std::string_view::npos) return forward;
  for (const auto& [word, is_forward] : directions) {
    if (is_forward != forward && after_first.find(word, either) != std::string_view::npos) {
      return place % 2 == 1;
    }
  }
  return forward;
}

// What a key's form runs, read as the editor reads it, with a pause after its bytes: its one
// function, or none when it makes no key or more than one.
std::optional<KeyAction> bound(const Form& form) {
  calc::KeyReader reader;
  if (form.console_key) {
    reader.take(*form.console_key);
  } else {
    for (char byte : form.bytes) reader.take(byte);
    reader.pause();
  }
  const std::optional<calc::Key> key = reader.next_key();
  if (!key || reader.next_key()) return std::nullopt;
  // A character typed is no binding, nor is a key bound to nothing.
  if (key->action == KeyAction::self_insert || key->action == KeyAction::unbound) {
    return std::nullopt;
  }
  return key->action;
}

std::vector<DocumentedKeys> documented_keys() {
  std::vector<DocumentedKeys> keys = readme_keys(read_source("README.md"));
  const std::vector<DocumentedKeys> manual = manual_keys(read_source("man/tarvo-calc.1.in"));
  keys.insert(keys.end(), manual.begin(), manual.end());
  return keys;
}

TEST(Keymap, FindsTheKeyTablesOfTheReadmeAndTheManual) {
  EXPECT_FALSE(readme_keys(read_source("README.md")).empty());
  EXPECT_FALSE(manual_keys(read_source("man/tarvo-calc.1.in")).empty());
}

TEST(Keymap, BindsEachKeyTheDocsNameToWhatTheySay) {
  for (const DocumentedKeys& row : documented_keys()) {
    const Meaning* meaning = meaning_of(row.description);
    ASSERT_NE(meaning, nullptr) << row.where
                                << ": a description this test does not know: " << row.description;
    for (const auto& [name, place] : row.names) {
      const std::vector<Form> forms = forms_of(row, name);
      EXPECT_FALSE(forms.empty()) << row.where << ": a key this test does not know: " << name;
      if (!meaning->checked) continue;
      std::vector<KeyAction> allowed = meaning->actions;
      if (allowed.size() == 2) allowed = {allowed[goes_forward(row.description, place) ? 1 : 0]};
      for (const Form& keys : forms) {
        const std::optional<KeyAction> action = bound(keys);
        if (allowed.empty()) {
          EXPECT_FALSE(action) << row.where << ": " << name << " is bound";
          continue;
        }
        EXPECT_EQ(action, allowed[0]) << row.where << ": " << name << " is not bound to what \""
                                      << row.description << "\" says";
      }
    }
  }
}

// Whether the docs name a key in their text: its name with no letter, digit or hyphen next to
// it.
bool names_in_text(const std::string& text, const std::string& name) {
  const auto joins = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
  };
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const auto end = at + name.size();
    if ((at == 0 || !joins(text[at - 1])) && (end == text.size() || !joins(text[end]))) return true;
  }
  return false;
}

// The bytes xterm sends for a row's key: a control byte for Ctrl with a character, ESC before
// a key of the Escape keymap, Ctrl-X before one of Ctrl-X's, the cursor and editing keys'
// sequences with xterm's modifier parameter.
std::string xterm_bytes(const calc::KeyBinding& row) {
  std::string bytes;
  if (row.keymap == calc::Keymap::escape) bytes = "\x1b";
  if (row.keymap == calc::Keymap::ctrl_x) bytes = "\x18";
  static const std::map<calc::KeyName, std::string> sequences = {
      {calc::KeyName::up, "A"},       {calc::KeyName::down, "B"},
      {calc::KeyName::right, "C"},    {calc::KeyName::left, "D"},
      {calc::KeyName::home, "H"},     {calc::KeyName::end, "F"},
      {calc::KeyName::insert, "2~"},  {calc::KeyName::delete_key, "3~"},
      {calc::KeyName::page_up, "5~"}, {calc::KeyName::page_down, "6~"},
  };
  static const std::map<calc::KeyName, std::string> bytes_alone = {
      {calc::KeyName::escape, "\x1b"},
      {calc::KeyName::backspace, "\x7f"},
      {calc::KeyName::enter, "\r"},
  };
  if (const auto alone = bytes_alone.find(row.key); alone != bytes_alone.end()) {
    return bytes + alone->second;
  }
  if (row.key == calc::KeyName::character) {
    const bool ctrl = (row.modifiers & calc::modifier::ctrl) != 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(row.character)));
    return bytes + std::string(1, ctrl ? static_cast<char>(letter - '@') : row.character);
  }
  const std::string& sequence = sequences.at(row.key);
  const std::string number = sequence.size() == 2 ? sequence.substr(0, 1) : "1";
  const char final_byte = sequence.back();
  if (row.modifiers == calc::modifier::none) {
    return bytes + "\x1b[" + (final_byte == '~' ? number : "") + final_byte;
  }
  return bytes + "\x1b[" + number + ";" + std::to_string(row.modifiers + 1) + final_byte;
}

TEST(Keymap, NamesEachBoundKeyInTheDocs) {
  // The keys named in the key tables, and those named in the text around them.
  std::set<std::string> named;
  for (const DocumentedKeys& row : documented_keys()) {
    for (const auto& [name, place] : row.names) {
      for (const Form& keys : forms_of(row, name)) {
        if (!keys.console_key) named.insert(keys.bytes);
      }
    }
  }
  std::string text;
  for (const std::string& line : lines_of(read_source("man/tarvo-calc.1.in"))) {
    text += roff_text(line) + "\n";
  }
  text += read_source("README.md");
  std::vector<std::string> names = {"Left",          "Right",    "Up",        "Down",
                                    "Home",          "End",      "Delete",    "Ctrl-Left",
                                    "Ctrl-Right",    "Alt-Left", "Alt-Right", "Backspace",
                                    "Alt-Backspace", "Enter",    "Escape",    "Ctrl-Delete"};
  for (char c = '@'; c <= '_'; ++c) names.push_back(std::string("Ctrl-") + c);
  for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string("Alt-") + c);
  for (const std::string& name : names) {
    if (!names_in_text(text, name)) continue;
    for (const std::string& keys : bytes_of(name)) named.insert(keys);
  }
  for (const calc::KeyBinding& row : calc::keymap()) {
    const std::string bytes = xterm_bytes(row);
    EXPECT_EQ(bound({bytes, std::nullopt}), row.action)
        << "the row of " << testing::PrintToString(bytes) << " is not what its bytes run";
    EXPECT_TRUE(named.contains(bytes)) << "no doc names the key " << testing::PrintToString(bytes);
  }
}

// Each of a Windows console's own keys in the keymap is one that the docs name (below): a key
// record of `windows_keys` runs its function.
TEST(Keymap, NamesEachOfTheConsolesOwnKeys) {
  for (const calc::ConsoleKeyBinding& row : calc::console_keys()) {
    bool found = false;
    for (const WindowsKey& key : windows_keys()) {
      const Form form = translated(key.record);
      found = found || (key.own && form.console_key && form.console_key->name == row.key &&
                        bound(form) == row.action);
    }
    EXPECT_TRUE(found) << "no doc names the console's own key " << static_cast<int>(row.key);
  }
}

// The keys the README and the manual name among readline's keys left out: the same in both,
// and bound to nothing.
std::set<std::string> keys_left_out(const std::string& text) {
  const std::string opening = "Of readline's keys";
  const std::size_t start = text.find(opening);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find('.', text.find(':', start));
  std::set<std::string> names;
  std::istringstream words(text.substr(start, end - start));
  for (std::string word; words >> word;) {
    if (word.starts_with("(")) word.erase(0, 1);
    if (word.starts_with("Alt-") || word.starts_with("Ctrl-")) names.insert(word);
  }
  return names;
}

TEST(Keymap, BindsNoneOfTheKeysTheDocsLeaveOut) {
  std::string manual;
  for (const std::string& line : lines_of(read_source("man/tarvo-calc.1.in"))) {
    manual += roff_text(line) + "\n";
  }
  std::string readme;
  for (const std::string& line : lines_of(read_source("README.md"))) readme += line + " ";
  for (char& c : manual) {
    if (c == '\n') c = ' ';
  }
  const std::set<std::string> left_out = keys_left_out(readme);
  EXPECT_FALSE(left_out.empty()) << "the README names no key left out";
  EXPECT_EQ(keys_left_out(manual), left_out);
  for (const std::string& name : left_out) {
    const std::vector<std::string> forms = bytes_of(name);
    EXPECT_FALSE(forms.empty()) << "this test knows no bytes for " << name;
    for (const std::string& keys : forms) {
      EXPECT_FALSE(bound({keys, std::nullopt})) << name << " is left out in the docs, but bound";
    }
  }
}

// Each of the Windows console's keys is in the docs' key tables: its own keys among the
// console's, the others among every terminal's.
TEST(Keymap, NamesEachKeyOfTheWindowsConsoleInTheDocs) {
  const std::vector<DocumentedKeys> rows = documented_keys();
  for (const WindowsKey& key : windows_keys()) {
    bool found = false;
    for (const DocumentedKeys& row : rows) {
      if (row.at_a_windows_console != key.own) continue;
      for (const auto& [name, place] : row.names) found = found || name == key.name;
    }
    EXPECT_TRUE(found) << key.name << " is not named among the keys "
                       << (key.own ? "of a Windows console" : "of every terminal");
  }
}

}  // namespace
