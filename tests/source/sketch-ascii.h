// sketch-ascii: small ASCII pictures of the current level's cells for the wall, trace and
// deletion tests. A picture row is a grid row, a character a cell.
//   walls:  '.' none, '-' horizontal line, '|' vertical line, '+' the corner, tee or cross
//           that joins the wall characters beside it ('-' and '+' left and right, '|' and
//           '+' above and below)
//   traces: '#' a cell in the draw-line colour, 'x' a cell marked in the errors colour
//   marks:  the selection value of each cell as a digit
//   ducts:  '.' none, '-' '|' line pieces, '+' crossing, 'r' 'q' 'j' 'L' the corners
//           147..150, 'J' 158, 'U' 159, 'D' 160, 'B' 161, 'T' 162, 'A' 163, 'W' 164, '^' '>'
//           'v' '<' the segment icons 154..157
#ifndef NORVEL_TEST_SKETCH_ASCII_H
#define NORVEL_TEST_SKETCH_ASCII_H

#include <string>
#include <vector>

#include "program-config.h"
#include "sketch-grid.h"
#include "sketch-icons.h"

using Picture = std::vector<std::string>;

/* A fresh grid of rows x columns (every cell empty, Zones -1). */
inline void FreshGrid(int rows, int cols) {
  FreeSketchArrays();
  SketchView.rows = rows;
  SketchView.cols = cols;
  AllocSketchArrays();
}

/* A fresh grid of the picture's size. */
inline void GridFor(const Picture &p) { FreshGrid((int)p.size(), (int)p[0].size()); }

inline void SetWalls(const Picture &p) {
  auto at = [&](int r, int c) { return r >= 0 && r < (int)p.size() && c >= 0 && c < (int)p[r].size() ? p[r][c] : '.'; };
  for (int r = 0; r < (int)p.size(); r++)
    for (int c = 0; c < (int)p[r].size(); c++) {
      uint8_t k = 0;
      switch (p[r][c]) {
        case '-': k = IK_WALL_H; break;
        case '|': k = IK_WALL_V; break;
        case '+': {
          // Bits up 1, right 2, down 4, left 8 and the piece of each mask.
          static const uint8_t pieces[16] = {0, 0, 0, 17, 0, 12, 14, 18, 0, 16, 11, 21, 15, 20, 19, 22};
          int mask = 0;
          if (at(r - 1, c) == '|' || at(r - 1, c) == '+') mask |= 1;
          if (at(r, c + 1) == '-' || at(r, c + 1) == '+') mask |= 2;
          if (at(r + 1, c) == '|' || at(r + 1, c) == '+') mask |= 4;
          if (at(r, c - 1) == '-' || at(r, c - 1) == '+') mask |= 8;
          k = pieces[mask];
          break;
        }
      }
      SketchGrid.cur.walls(r, c) = k;
    }
}

inline void SetTrace(const Picture &p) {
  for (int r = 0; r < (int)p.size(); r++)
    for (int c = 0; c < (int)p[r].size(); c++)
      SketchGrid.scolors(r, c) = p[r][c] == '#' ? PAL_DRAW_LINE : PAL_BACKGROUND;
}

inline void SetMarks(const Picture &p) {
  for (int r = 0; r < (int)p.size(); r++)
    for (int c = 0; c < (int)p[r].size(); c++) SketchGrid.sselect(r, c) = (uint8_t)(p[r][c] - '0');
}

inline Picture WallPicture(void) {
  Picture p(SketchGrid.rows, std::string(SketchGrid.cols, '.'));
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      int k = SketchGrid.cur.walls(r, c);
      p[r][c] = k == 0 ? '.' : k == IK_WALL_H ? '-' : k == IK_WALL_V ? '|' : '+';
    }
  return p;
}

inline Picture TracePicture(void) {
  Picture p(SketchGrid.rows, std::string(SketchGrid.cols, '.'));
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      int k = SketchGrid.scolors(r, c);
      p[r][c] = k == PAL_DRAW_LINE ? '#' : k == PAL_ERRORS ? 'x' : '.';
    }
  return p;
}

inline Picture MarkPicture(void) {
  Picture p(SketchGrid.rows, std::string(SketchGrid.cols, '0'));
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) p[r][c] = (char)('0' + SketchGrid.sselect(r, c));
  return p;
}

inline const std::string DuctChars = "-|..rqjL+..^>v<JUDBTAW";  // from 143
inline int DuctCode(char ch) {
  size_t k = ch == '.' ? std::string::npos : DuctChars.find(ch);
  return k == std::string::npos ? 0 : 143 + (int)k;
}
inline char DuctChar(int code) { return code >= 143 && code <= 164 ? DuctChars[(size_t)code - 143] : code ? '?' : '.'; }

/* The duct layer of the current level: every cell's duct and number cleared, then the
 * picture standing at row and column offset. */
inline void SetDuctCells(const Picture &p, int offset) {
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) SketchGrid.cur.ducts(r, c) = 0, SketchGrid.cur.paths(r, c) = 0;
  for (int r = 0; r < (int)p.size() && r + offset < SketchGrid.rows; r++)
    for (int c = 0; c < (int)p[r].size() && c + offset < SketchGrid.cols; c++)
      SketchGrid.cur.ducts(r + offset, c + offset) = (uint8_t)DuctCode(p[r][c]);
}

/* The current level's segment icons numbered 1, 2, ... in reading order, each number
 * spread along its line (as a loaded level holds them). */
inline void NumberSegmentLines(void) {
  CellSet &s = SketchGrid.cur;
  int32_t n = 0;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      int k = s.ducts(r, c);
      if (k < IK_SEGMENT_UP || k > IK_SEGMENT_LEFT) continue;
      bool vertical = k == IK_SEGMENT_UP || k == IK_SEGMENT_DOWN;
      s.paths(r, c) = ++n;
      TraceDuct(vertical ? DIR_UP : DIR_RIGHT, s.ducts, s.paths, r, c, n);
      TraceDuct(vertical ? DIR_DOWN : DIR_LEFT, s.ducts, s.paths, r, c, n);
    }
}

/* A terminal at row 3, column 7 joined from the left, with lines that pass it by (one above
 * along row 2, one down column 8 on its right) and terminals elsewhere: the segments by
 * reading order (NumberSegmentLines) are 1 along row 2, 2 along row 3, 3 down column 8. */
inline const Picture TerminalBesidePassingLines = {
    "..............",
    "........T.....",
    "..T>----+-T...",
    "..T>---T|.....",
    "........^.....",
    "........T.....",
};

/* rows x cols cells of the duct layer from row and column offset. */
inline Picture DuctCells(int rows, int cols, int offset) {
  Picture p((size_t)rows, std::string((size_t)cols, '.'));
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) p[(size_t)r][(size_t)c] = DuctChar(SketchGrid.cur.ducts(r + offset, c + offset));
  return p;
}

inline std::string Joined(const Picture &p) {
  std::string s = "\n";
  for (auto &row : p) s += row + "\n";
  return s;
}

#endif
