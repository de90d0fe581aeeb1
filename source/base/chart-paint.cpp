// chart-paint: a chart's pixels.
#include "chart-paint.h"

#include <algorithm>
#include <cmath>

#include "sketch-glyphs.h"

// Draws a whole chart into a pixel buffer, back to front: background, grid and ticks, frame,
// series, legend, then titles. LayoutChart fixes the plot rectangle and axis ranges first, and
// each later step converts values with ChartToPixel against that layout. Lines and markers go
// through a clip rectangle, which is the plot, a widened plot, the legend box or the whole buffer.
// Text is placed on a fixed grid of 8-pixel cells, matching the character width the layout
// reserves room with.
static const int CHAR = 8;

void PaintChartText(PixelBuffer &buf, int x, int y, const std::string &text, uint32_t color) {
  for (unsigned char c : text) {
    // The glyphs are ASCII: the unit names' micro sign and superscripts in their nearest
    // form, the degree sign drawn here.
    if (c == 0xB5) c = 'u';
    else if (c == 0xB2 || c == 0xB3) c = (unsigned char)('2' + (c - 0xB2));
    // The two loops' worth of pixels leave the four corners open, which rounds the ring.
    if (c == 0xB0) {  // the degree sign: a ring of 4 x 4 pixels at the cell's top
      for (int i = 1; i < 3; i++) {
        putPixel(buf, x + 1 + i, y, color), putPixel(buf, x + 1 + i, y + 3, color);
        putPixel(buf, x + 1, y + i, color), putPixel(buf, x + 4, y + i, color);
      }
    } else if (c >= 32 && c < 127) {
      // Other bytes draw nothing but still take a cell, so a text's width is always 8 times its
      // byte count, as the centring and right alignment below assume.
      fDrawIconGlyph(c, color, buf, x, y, CHAR);
    }
    x += CHAR;
  }
}

namespace {
struct ClipRect {
  int left, top, right, bottom;  // inclusive
};

void plot(PixelBuffer &b, const ClipRect &r, int x, int y, uint32_t c) {
  if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) putPixel(b, x, y, c);
}

void brush(PixelBuffer &b, const ClipRect &r, int x, int y, int width, uint32_t c) {
  // The division truncates toward zero, so even widths lean right and down: width 3 covers -1 to
  // 1, width 4 covers -1 to 2.
  int from = -(width - 1) / 2;
  for (int dy = from; dy < from + width; dy++)
    for (int dx = from; dx < from + width; dx++) plot(b, r, x + dx, y + dy, c);
}

/* Cuts the segment to the rectangle (Liang-Barsky); false when nothing is left. */
bool clipSegment(const ClipRect &r, double &x0, double &y0, double &x1, double &y1) {
  // t0 and t1 bound the kept part as fractions of the segment. From x = -50 to 150 in a rectangle
  // from 0 to 100, the left edge gives t0 = 50/200 = 0.25 and the right edge t1 = 150/200 = 0.75,
  // so the ends become 0 and 100.
  double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
  double p[4] = {-dx, dx, -dy, dy};
  double q[4] = {x0 - r.left, r.right - x0, y0 - r.top, r.bottom - y0};
  for (int i = 0; i < 4; i++) {
    // Parallel to this edge: the segment is either wholly outside it or not limited by it. A
    // single point takes this branch for all four edges.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // The new start waits in ax and ay because the new end is still computed from the old start.
  double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

/* A line of the given width; dashed lines are 6 pixels on, 4 off, counted along it. */
void segment(PixelBuffer &b, const ClipRect &r, double fx0, double fy0, double fx1, double fy1, int width,
             bool dashed, uint32_t c, int &dashPos) {
  // Clipping before the pixel walk keeps the loop short, as ChartToPixel can return ends as far
  // off as 1e6. Parts cut away do not advance dashPos.
  if (!clipSegment(r, fx0, fy0, fx1, fy1)) return;
  int x0 = (int)std::lround(fx0), y0 = (int)std::lround(fy0), x1 = (int)std::lround(fx1), y1 = (int)std::lround(fy1);
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Bresenham's error term, with dy held negative so that one loop serves every slope and
  // direction. It ends on the exact end pixel, so a zero-length segment still draws one brush.
  int err = dx + dy;
  for (;;) {
    if (!dashed || dashPos % 10 < 6) brush(b, r, x0, y0, width, c);
    dashPos++;
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void marker(PixelBuffer &b, const ClipRect &r, int x, int y, int kind, int size, uint32_t c) {
  // Sizes are odd in effect: 4 and 5 both give h = 2 and a 5 x 5 marker. For a dot the extra h
  // rounds the outline: with h = 2 the limit is 6, so (1, 2) is drawn and (2, 2) is not.
  int h = std::max(1, std::min(size, 40)) / 2;  // as markArea's reach
  for (int dy = -h; dy <= h; dy++)
    for (int dx = -h; dx <= h; dx++) {
      bool on = kind == CHART_SQUARE ? (std::abs(dx) == h || std::abs(dy) == h)
              : kind == CHART_DOT    ? dx * dx + dy * dy <= h * h + h
              : kind == CHART_CROSS  ? (dx == dy || dx == -dy)
                                     : false;
      if (on) plot(b, r, x + dx, y + dy, c);
    }
}

void paintSeries(PixelBuffer &b, const ClipRect &plotArea, const ChartLayout &l, const Chart &chart,
                 const ChartSeries &s) {
  size_t n = std::min(s.x.size(), s.y.size());
  const AxisLayout &yAxis = s.axis == 1 && l.hasY2 ? l.y2 : l.y;
  // dashPos lives across the whole series, so the dash pattern runs on from one segment to the
  // next instead of restarting at every sample.
  int width = std::max(1, std::min(s.lineWidth, 8)), dashPos = 0;
  bool have = false;
  double px = 0, py = 0;
  // A marker on the plot's edge shows whole, over the frame.
  int reach = std::max(1, std::min(s.markerSize, 40)) / 2;
  ClipRect markArea = {plotArea.left - reach, plotArea.top - reach, plotArea.right + reach, plotArea.bottom + reach};
  for (size_t i = 0; i < n; i++) {
    if (!ChartValueUsable(s.x[i], chart.x.log) || !ChartValueUsable(s.y[i], yAxis.log)) {
      have = false;  // a hole breaks the line
      continue;
    }
    // Bottom is passed as the low end, because pixel rows grow downward while values grow upward.
    double x = ChartToPixel(l.x, s.x[i], l.left, l.right), y = ChartToPixel(yAxis, s.y[i], l.bottom, l.top);
    // Without a previous sample there is nothing to join. The dot for such a sample is drawn
    // undashed, so it cannot fall into a gap; a marker makes it unnecessary.
    if (have && s.line != CHART_NO_LINE)
      segment(b, plotArea, px, py, x, y, width, s.line == CHART_DASHED, s.color, dashPos);
    else if (s.line != CHART_NO_LINE && s.marker == CHART_NO_MARKER)
      segment(b, plotArea, x, y, x, y, width, false, s.color, dashPos);  // a lone sample still shows
    // Only a centre inside the plot gets a marker; markArea merely lets its arms reach past the
    // edge.
    int mx = (int)std::lround(x), my = (int)std::lround(y);
    if (s.marker != CHART_NO_MARKER && mx >= plotArea.left && mx <= plotArea.right && my >= plotArea.top &&
        my <= plotArea.bottom)
      marker(b, markArea, mx, my, s.marker, s.markerSize, s.color);
    px = x;
    py = y;
    have = true;
  }
}

void paintLegend(PixelBuffer &b, const ClipRect &plotArea, const Chart &chart) {
  size_t widest = 0, rows = 0, most = 0;
  for (const ChartSeries &s : chart.series)
    if (!s.label.empty()) widest = std::max(widest, s.label.size()), rows++;
  if (!rows) return;
  // LayoutChart reserved the right margin with this same function and width, so the box drawn here
  // fits that room. A result of 0 means the legend goes inside the plot.
  int outside = ChartLegendWidth(chart, b.width, &most);
  int w = 28 + CHAR * (int)widest, x = plotArea.right - 4 - w, y = plotArea.top + 4;
  ClipRect area = plotArea;
  if (outside) {
    // Right of the plot (and of a second axis' labels), as many rows as the height holds.
    w = outside;
    x = b.width - 1 - 6 - w;
    area = ClipRect{x, 0, b.width - 1, b.height - 1};
    // For a height of 200 and y = 20, (200 - 20 - 8) / 12 allows 14 rows. At least one row is kept
    // however low the buffer is.
    rows = std::min(rows, (size_t)std::max(1, (b.height - y - 8) / 12));
  }
  int h = 4 + 12 * (int)rows;
  fillPixels(b, x, y, w, h, chart.background);
  ClipRect box = {x, y, x + w - 1, y + h - 1};
  int dash = 0;
  segment(b, area, box.left, box.top, box.right, box.top, 1, false, chart.foreground, dash);
  segment(b, area, box.left, box.bottom, box.right, box.bottom, 1, false, chart.foreground, dash);
  segment(b, area, box.left, box.top, box.left, box.bottom, 1, false, chart.foreground, dash);
  segment(b, area, box.right, box.top, box.right, box.bottom, 1, false, chart.foreground, dash);
  int row = y + 4;
  size_t shown = 0;
  for (const ChartSeries &s : chart.series) {
    if (s.label.empty()) continue;
    if (shown++ >= rows) break;
    int mid = row + CHAR / 2;
    // Restarted for every row, so each dashed sample looks alike: its 17 pixels show 6 on, 4 off,
    // 6 on, 1 off.
    dash = 0;
    if (s.line != CHART_NO_LINE)
      segment(b, box, x + 3, mid, x + 19, mid, std::max(1, std::min(s.lineWidth, 3)), s.line == CHART_DASHED, s.color, dash);
    if (s.marker != CHART_NO_MARKER) marker(b, box, x + 11, mid, s.marker, std::min(s.markerSize, 7), s.color);
    PaintChartText(b, x + 24, row, outside ? s.label.substr(0, most) : s.label, chart.foreground);
    row += 12;
  }
}
}  // namespace

ChartLayout PaintChart(const Chart &chart, PixelBuffer &buf) {
  ChartLayout l = LayoutChart(chart, buf.width, buf.height);
  fillPixels(buf, 0, 0, buf.width, buf.height, chart.background);
  ClipRect all = {0, 0, buf.width - 1, buf.height - 1};
  ClipRect plotArea = {l.left, l.top, l.right, l.bottom};
  int dash = 0;
  for (size_t i = 0; i < l.x.ticks.size(); i++) {
    // Log ticks are stored as exponents but ChartToPixel takes the logarithm itself, so a tick at
    // -3 is passed as 0.001.
    double t = l.x.log ? std::pow(10.0, l.x.ticks[i]) : l.x.ticks[i];
    int x = (int)std::lround(ChartToPixel(l.x, t, l.left, l.right));
    if (chart.grid) segment(buf, plotArea, x, l.top, x, l.bottom, 1, false, chart.gridColor, dash);
    // Tick marks lie outside the plot and are therefore clipped to the buffer instead.
    segment(buf, all, x, l.bottom, x, l.bottom + 4, 1, false, chart.foreground, dash);
    PaintChartText(buf, x - CHAR * (int)l.x.labels[i].size() / 2, l.bottom + 6, l.x.labels[i], chart.foreground);
  }
  for (size_t i = 0; i < l.y.ticks.size(); i++) {
    double t = l.y.log ? std::pow(10.0, l.y.ticks[i]) : l.y.ticks[i];
    int y = (int)std::lround(ChartToPixel(l.y, t, l.bottom, l.top));
    if (chart.grid) segment(buf, plotArea, l.left, y, l.right, y, 1, false, chart.gridColor, dash);
    segment(buf, all, l.left - 4, y, l.left, y, 1, false, chart.foreground, dash);
    // Right-aligned to end 6 pixels before the axis: a label of 3 characters starts 6 + 24 = 30
    // pixels left of it.
    PaintChartText(buf, l.left - 6 - CHAR * (int)l.y.labels[i].size(), y - CHAR / 2, l.y.labels[i], chart.foreground);
  }
  // The second axis gets ticks and labels but no grid lines, which follow the first Y axis alone.
  if (l.hasY2)
    for (size_t i = 0; i < l.y2.ticks.size(); i++) {
      double t = l.y2.log ? std::pow(10.0, l.y2.ticks[i]) : l.y2.ticks[i];
      int y = (int)std::lround(ChartToPixel(l.y2, t, l.bottom, l.top));
      segment(buf, all, l.right, y, l.right + 4, y, 1, false, chart.foreground, dash);
      PaintChartText(buf, l.right + 7, y - CHAR / 2, l.y2.labels[i], chart.foreground);
    }
  segment(buf, all, l.left, l.top, l.right, l.top, 1, false, chart.foreground, dash);
  segment(buf, all, l.left, l.bottom, l.right, l.bottom, 1, false, chart.foreground, dash);
  segment(buf, all, l.left, l.top, l.left, l.bottom, 1, false, chart.foreground, dash);
  segment(buf, all, l.right, l.top, l.right, l.bottom, 1, false, chart.foreground, dash);
  // Samples at the plot's edges draw over the frame.
  for (const ChartSeries &s : chart.series) paintSeries(buf, plotArea, l, chart, s);
  // Painted after the series, so an inside legend covers the lines beneath it.
  paintLegend(buf, plotArea, chart);
  // Starts at 6 and moves 12 per line, the padding and line height LayoutChart counts with. After
  // the headers it stands at the row for the Y axis titles.
  int line = 6;
  if (!chart.header.empty()) {
    PaintChartText(buf, (buf.width - CHAR * (int)chart.header.size()) / 2, line, chart.header, chart.foreground);
    line += 12;
  }
  for (const std::string &h : chart.headerLines) {
    PaintChartText(buf, (buf.width - CHAR * (int)h.size()) / 2, line, h, chart.foreground);
    line += 12;
  }
  if (!chart.y.title.empty()) PaintChartText(buf, std::max(2, l.left - 2 * CHAR), line, chart.y.title, chart.foreground);
  // Right-aligned to end 16 pixels past the plot, or at the buffer's edge when that comes first.
  if (l.hasY2 && !chart.y2.title.empty())
    PaintChartText(buf, std::min(l.right + 2 * CHAR, buf.width) - CHAR * (int)chart.y2.title.size(), line, chart.y2.title,
                   chart.foreground);
  if (!chart.x.title.empty())
    PaintChartText(buf, (l.left + l.right - CHAR * (int)chart.x.title.size()) / 2, l.bottom + 22, chart.x.title,
                   chart.foreground);
  return l;
}
