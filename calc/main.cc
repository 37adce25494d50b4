#include <iostream>

#include "calc/session.h"

int main() {
  // The streams then buffer on their own: reads come in blocks, each console line is one
  // write, and a read error shows as a bad stream rather than as end of input.
  std::ios::sync_with_stdio(false);
  return calc::exit_status(calc::run_session(std::cin, std::cout));
}
