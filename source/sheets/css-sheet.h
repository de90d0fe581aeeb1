// css-sheet: the "Source/sink Properties" sheet of NewSourceSink and EditSourceSink as rules
// over plain controls: Source/sink Element (134: the element picker, the model summary),
// Multiplier and Location (325: multiplier, initial concentration of the bls and dvr
// kinds, the box inside a one-dimensional zone, the CFD id, the colour) and Schedule (106,
// the sheet frame's schedule rules). Every page works on the sheet's one source/sink copy;
// the model summary of every element kind is built here too.
#ifndef NORVEL_CSS_SHEET_H
#define NORVEL_CSS_SHEET_H

#include <string>

#include "prj-types.h"
#include "sheet-pages.h"

enum {
  DLG_CSS_ELEMENT = 134, DLG_CSS_LOCATION = 325, DLG_CSS_SCHEDULE = 106, DLG_CSS_SHEET = 4133,
  IDC_CSS_NUMBER = 1129, IDC_CSS_NAME = 1237, IDC_CSS_DESC = 1236, IDC_CSS_EDIT = 1233, IDC_CSS_NEW = 1234,
  IDC_CSS_LIBRARY = 1235, IDC_CSS_SPECIES = 1241, IDC_CSS_MODEL = 1121, IDC_CSS_FORMULA = 1122,
  IDC_CSS_NAMES = 1131, IDC_CSS_VALUES = 1126, IDC_CSS_UNITS = 1127,
  IDC_CSS_MULT = 1089, IDC_CSS_CC0 = 1022, IDC_CSS_CC0_UNIT = 1441, IDC_CSS_LENGTH_UNIT = 1440,
  IDC_CSS_XMIN = 2045, IDC_CSS_XMAX = 2044, IDC_CSS_YMIN = 1016, IDC_CSS_YMAX = 1017, IDC_CSS_HMIN = 1018,
  IDC_CSS_HMAX = 1019, IDC_CSS_CFD_ID = 2339, IDC_CSS_SWATCH = 1037, IDC_CSS_COLOR = 2180
};
enum { HELP_TOPIC_CSS_ELEMENT = 1417, HELP_TOPIC_CSS_LOCATION = 1418 };

/* The source/sink the sheet edits (set by the sheet before its pages open). */
extern SourceSink *SheetSource;
/* The Schedule page's parameters (the frame's schedule rules on template 106). */
extern const SchedulePageParams CssSchedulePage;

/* The five texts of an element's model summary: model name, formula and three lists of one
 * line per parameter (each line ended by "\n"). Values have 5 significant digits in the
 * element's units for its own species. No element: all empty; a kind outside the table:
 * "INVALID TYPE" and the rest empty. */
struct CssModelText {
  std::string model, formula, names, values, units;
};
CssModelText CssModelSummary(const SourceSinkElement *e);
/* The summary of s's element into the page's texts, then the "Contaminant:" combo with
 * " <none>" first and the element's species selected. */
void ShowSourceSinkModel(void *page, const SourceSink *s);

/* ---- page 134 ---- */
void CssElementOpen(void *page);
/* A choice in the name combo, "Edit Element", "New Element" or "Library...". Only a change
 * of element sets the initial concentration: the species' default times the partition
 * coefficient for bls, kept for dvr, 0 for every other kind. */
void CssElementCommand(void *page, int id);
/* Leaving: 1 (after the WARNING) without an element, else 0. */
int CssElementLeave(void *page);
/* OK: 1 keeps the sheet open (no element, a burst source without a schedule, a box whose
 * minimum exceeds its maximum), each after its WARNING. */
int CssElementApply(void *page);

/* ---- page 325 ---- */
/* Opening and every return to the page (it follows the element chosen on page 134). */
void CssLocationOpen(void *page);
void CssLocationField(void *page, int id);
void CssLocationUnits(void *page, int comboId);
/* Leaving: 1 for a CFD id that is not a usable name or that another source/sink has. */
int CssLocationLeave(void *page);
/* OK: the CFD id into the record. */
void CssLocationApply(void *page);

/* ---- page 106 ---- */
/* OK: 1 for a burst source without a schedule (after the WARNING); sets ProjectModified. */
int CssScheduleApply(void);

#endif
