// The numeric argument: digits and a minus read into a count, as readline reads them.
#include "calc/line_editor/numeric_argument.h"

#include <string>

namespace calc {

ArgumentStep NumericArgument::begin(Key& key) {
  if (key.action != KeyAction::digit_argument) return ArgumentStep::none;
  typed_ = true;
  const ArgumentStep step = take_character(key);
  return step == ArgumentStep::typed ? ArgumentStep::shown : step;
}

ArgumentStep NumericArgument::take(Key& key) {
  // The Escape of an Alt key to come, such as Alt-3 typed as Escape then 3: readline shows the
  // line without the count then, and keeps the count for that key.
  if (key.action == KeyAction::prefix_meta) {
    end(key);
    return ArgumentStep::escape;
  }
  if (key.action == KeyAction::self_insert && key.character.size() == 1) {
    return take_character(key);
  }
  return end(key);
}

// A digit or a minus of a count, typed or with Alt: a digit goes on with the count, and a minus
// before any digit makes it negative. Any other character, or a minus after digits, ends the
// count and is typed with it.
ArgumentStep NumericArgument::take_character(Key& key) {
  const char character = key.character[0];
  if (character >= '0' && character <= '9') {
    const int digit = character - '0';
    value_ = given_ ? value_ * 10 + digit : digit;
    given_ = true;
    if (value_ > max_count) {
      spend();
      return ArgumentStep::given_up;
    }
    return ArgumentStep::typed;
  }
  if (character == '-' && !given_) {
    value_ = 1;
    sign_ = -1;
    minus_alone_ = true;
    return ArgumentStep::typed;
  }
  key = Key{KeyAction::self_insert, std::string(1, character), false};
  return end(key);
}

// A key that is no digit ends the count's typing, and acts with the count, unless it is Alt and
// a digit again, which goes on with it.
ArgumentStep NumericArgument::end(Key& key) {
  // A minus alone counts as -1, and readline then takes it as typed: Alt-- Alt-5 is -15.
  if (minus_alone_ && value_ == 1 && !given_) given_ = true;
  if (key.action != KeyAction::digit_argument) return ArgumentStep::ended;
  minus_alone_ = false;
  const ArgumentStep step = take_character(key);
  return step == ArgumentStep::typed ? ArgumentStep::shown : step;
}

}  // namespace calc
