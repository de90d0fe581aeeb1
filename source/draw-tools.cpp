// draw-tools: tool state.
#include "draw-tools.h"

// Keeps an on flag per drawing tool; ActiveTool returns the lowest one set. Tool numbers index
// both tables: tool 3 gives command 4015 and button 10.
DrawToolState DrawTool = {};

int ActiveTool(void) {
  for (int t = TOOL_WALLS; t < TOOL_COUNT; t++)
    if (DrawTool.on[t]) return t;
  return TOOL_NONE;
}

int ToolCommand(int tool) {
  static const int commands[TOOL_COUNT] = {0, 4011, 4012, 4015, 4014, 4097, 4099};
  return tool > 0 && tool < TOOL_COUNT ? commands[tool] : 0;
}

int ToolButton(int tool) {
  static const int buttons[TOOL_COUNT] = {0, 8, 9, 10, 11, 12, 13};
  return tool > 0 && tool < TOOL_COUNT ? buttons[tool] : 0;
}
