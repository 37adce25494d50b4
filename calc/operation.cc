/*
 * Scans the constant operations table by key, so returned pointers stay valid.
 */
#include "calc/operation.h"

namespace calc {

const Operation* find_operation(std::int32_t choice) {
  for (const Operation& operation : operations) {
    if (operation.key == choice) return &operation;
  }
  return nullptr;
}

}  // namespace calc
