// The numeric argument: the count typed before a key, read from Alt with its digits.
#pragma once

#include "calc/line_editor/key_reader.h"

namespace calc {

/// What a key did to the numeric argument being typed.
enum class ArgumentStep {
  none,      ///< no part of a count, and none was being typed
  ended,     ///< it ends the count's typing, and acts with the count: the row shows the line
             ///< without the count again
  typed,     ///< a digit or a minus of the count
  shown,     ///< part of the count, and the row shows another text: the count begun, or Alt
             ///< and a digit again after the count ended
  escape,    ///< the Escape of an Alt key to come: the count's typing ends, and the count is
             ///< kept for that key
  given_up,  ///< a digit beyond the largest count: the count is gone, as readline gives it
             ///< up, a command that did nothing
};

/// Whether the count's digits are still being typed after a key that did `step`.
constexpr bool goes_on_reading(ArgumentStep step) {
  return step == ArgumentStep::typed || step == ArgumentStep::shown;
}

/// Readline's numeric argument, typed before a key: how many times the key acts, or, for some
/// keys, a number they take. Alt and a digit or a minus begins it, digits and a minus alone
/// go on with it, and `(arg: N) ` shows before the line while its digits are typed. It knows
/// nothing of the line, nor whether its digits are being typed: the editor, which holds that
/// as its mode, gives it the keys that may begin a count, or go on with one, and asks it for
/// the count.
class NumericArgument {
 public:
  /// The largest count it may reach: readline gives up one beyond a million.
  static constexpr int max_count = 1000000;

  /// Takes a key that may begin a count, Alt and a digit or a minus, or go on with the count
  /// kept for an Alt key to come.
  ArgumentStep begin(Key& key);

  /// Takes a key while the count's digits are typed. A key that ends the count may come back
  /// changed: Alt-- after digits is a minus typed with the count, as readline reads it.
  ArgumentStep take(Key& key);

  /// The count the key acts on: 1 when none was typed, negative to turn the key round.
  int count() const { return sign_ * value_; }

  /// Whether a count was typed for the key being acted on.
  bool typed() const { return typed_; }
  /// Whether a digit was typed, or a minus stood alone: readline's explicit argument, which
  /// some keys act on otherwise than on a count of 1.
  bool given() const { return given_; }

  /// Whether more than one of a negative count's quotes are still to come (see
  /// `count_one_off`).
  bool more_than_one() const { return value_ > 1; }
  /// Takes one off the count: quoted-insert with a negative count quotes that many keys, one a
  /// key.
  void count_one_off() { --value_; }

  /// The key has acted with the count: the next key has none.
  void spend() { *this = NumericArgument{}; }

 private:
  ArgumentStep take_character(Key& key);
  ArgumentStep end(Key& key);

  bool typed_ = false;
  bool given_ = false;
  bool minus_alone_ = false;  // a minus, and no digit yet
  int value_ = 1;
  int sign_ = 1;
};

}  // namespace calc
