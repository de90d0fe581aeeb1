// flow-arrow: direction code and sign to an arrow character.
#include "flow-arrow.h"

char FlowArrow(int code, double value) {
  // Codes 7..12 are codes 1..6 reversed: a negative value adds 6.
  static const char arrows[13] = {0, '^', '>', '^', 'v', '<', 'v', 'v', '<', 'v', '^', '>', '^'};
  if (value < 0) code += 6;
  return code >= 1 && code <= 12 ? arrows[code] : 0;
}
