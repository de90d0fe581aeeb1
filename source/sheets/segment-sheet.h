// segment-sheet: the "Duct Segment Properties" sheet as rules over plain controls: "Flow
// Element" (165: the duct element with its model summary), "Segment" (166: length, sum of
// loss coefficients, positive flow direction, colour and the segment summary), and the
// frame's "Schedule" (267) and "Filter" (112) pages; the parameters of the junction
// sheet's Schedule (283) and Filter (281) pages live here too. Every page works on the
// sheet's one segment copy.
#ifndef NORVEL_SEGMENT_SHEET_H
#define NORVEL_SEGMENT_SHEET_H

#include <string>

#include "prj-types.h"
#include "sheet-pages.h"

enum {
  DLG_SEG_ELEMENT = 165, DLG_SEG_DATA = 166, DLG_SEG_SCHEDULE = 267, DLG_SEG_FILTER = 112,
  IDC_SEG_ELEMENT = 1049, IDC_SEG_EDIT = 1398, IDC_SEG_NEW = 1399, IDC_SEG_LIBRARY = 1400, IDC_SEG_NUMBER = 1129,
  IDC_SEG_DESC = 1128, IDC_SEG_TYPE = 1121, IDC_SEG_FORMULA = 1122, IDC_SEG_NAMES = 1131, IDC_SEG_VALUES = 1126,
  IDC_SEG_UNITS = 1127,
  IDC_SEG_LENGTH = 1207, IDC_SEG_LENGTH_UNIT = 1481, IDC_SEG_LOSS = 1401, IDC_SEG_FORWARD = 1152,
  IDC_SEG_REVERSE = 1153, IDC_SEG_UP = 2345, IDC_SEG_DOWN = 2346, IDC_SEG_LEFT = 2347, IDC_SEG_RIGHT = 2348,
  IDC_SEG_COLOR = 2180, IDC_SEG_SWATCH = 2205, IDC_SEG_SUM_NAMES = 1781, IDC_SEG_SUM_VALUES = 1782,
  IDC_SEG_SUM_UNITS = 1783,
  HELP_SEG_ELEMENT = 1308, HELP_SEG_DATA = 1309
};

/* The segment the sheet edits (set before its pages open). */
extern DuctSegment *SheetSegment;
extern const SchedulePageParams SegmentSchedulePage, JunctionSchedulePage;
extern const FilterPageParams SegmentFilterPage, JunctionFilterPage;

/* The five texts of the model summary of page 165 (all empty without an element). */
struct DuctModelText {
  std::string type, formula, names, values, units;
};
DuctModelText DuctModelSummary(const FlowElement *e);
void ShowDuctModelSummary(void *page, const DuctSegment *d);
/* The three columns of page 166's segment summary ("n/a" without an element; the leakage
 * class "n/a" when its pressure difference is 0 or less). */
struct SegmentSummaryText {
  std::string names, values, units;
};
SegmentSummaryText SegmentSummary(const DuctSegment *d);
void ShowSegmentSummary(void *page, const DuctSegment *d);

/* Page 165. */
void SegmentElementOpen(void *page);
/* The element combo's choice, or a button (Edit, New, Library...). */
void SegmentElementCommand(void *page, int id);
/* Leaving: 1 after the WARNING "A Name must be selected. ..." without an element. */
int SegmentElementLeave(void *page);
/* OK: 1 (the sheet stays, switched to "Segment") for a dct_dwc segment with neither length
 * nor loss coefficients, after its WARNING; else 0. */
int SegmentElementApply(void *page);

/* Page 166. */
void SegmentDataOpen(void *page);
void SegmentDataField(void *page, int id);
void SegmentDataUnits(void *page, int comboId);
/* A direction radio (1152: codes 1-3, 1153: 4-6). */
void SegmentDataCommand(void *page, int id);

#endif
