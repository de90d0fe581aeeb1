// chart-paint: draws a chart (chart-model) into 32-bit pixel memory: background, grid,
// frame, ticks and labels in the sketch glyphs' 8-pixel characters, then each series'
// lines and markers clipped to the plot, and a legend when a series has a label.
#ifndef NORVEL_CHART_PAINT_H
#define NORVEL_CHART_PAINT_H

#include <string>

#include "chart-model.h"
#include "pixel-buffer.h"

/* Paints the whole buffer; returns the layout used. */
ChartLayout PaintChart(const Chart &chart, PixelBuffer &buf);

/* Draws text in 8 x 8 characters from its top-left corner (clipped to the buffer); the
 * micro sign and the superscripts 2 and 3 of unit names show as "u", "2" and "3", the
 * degree sign as a small ring at the top of its cell. */
void PaintChartText(PixelBuffer &buf, int x, int y, const std::string &text, uint32_t color);

#endif
