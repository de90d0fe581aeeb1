// wpc-dialog: the rules of dialog 303 "Create WPC File".
#include "wpc-dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "UNITS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "list-fills.h"
#include "pld-list.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-pack.h"
#include "show-message.h"
#include "string-util.h"
#include "time-convert.h"
#include "wpc-convert.h"
#include "wpc-read.h"
#include "wutils.h"

// Runs the "Create WPC File" dialog on a RunControl handed to WpcDialogOpen, which must come first
// because the other handlers reach the record through WpcDlg.rc. Place, dates, shift and the EWC
// name go into that record as they are entered, while the WPC name, converter path and two content
// choices wait in WpcDlg. Generating checks the inputs, builds the path list and writes the PLD
// file; for a WPC file it then runs the converter and reads the result back. Only success leaves a
// new WPC name in the record.
WpcDialogState WpcDlg;

namespace {

RunControl &rc() { return *WpcDlg.rc; }
// An empty name and the word "null" both count as no file.
bool isNull(const char *s) { return !s[0] || strcmp(s, "null") == 0; }
/* A file name as the dialog shows it: "null" (no file) shows as nothing. */
const char *shownName(const char *s) { return isNull(s) ? "" : s; }

void showReal(void *d, int id, float *v, int16_t unit, int kind) {
  RealEdit e{dlgItem(d, id), v, unit, (int16_t)kind};
  fShowRealField(&e, v);
}
bool readReal(void *d, int id, float *v, int16_t unit, int kind, float min, float max) {
  RealEdit e{dlgItem(d, id), v, unit, (int16_t)kind};
  return fReadRealField(&e, min, max, NO_LIMIT) == 0;
}

// The three coordinates share the single unit uXref, so they are redrawn together.
void showPlace(void *d) {
  showReal(d, IDC_WPC_XREF, &rc().Xref, rc().uXref, UNIT_LENGTH);
  showReal(d, IDC_WPC_YREF, &rc().Yref, rc().uXref, UNIT_LENGTH);
  showReal(d, IDC_WPC_ZREF, &rc().Zref, rc().uXref, UNIT_LENGTH);
}

void defaultName(char *out, size_t size) {
  char path[PRJ_PATHLEN * 2] = "";
  // A failed merge empties the name, so no partly built path is offered as the default.
  if (PathMerge(path, (int)sizeof path, ProjectDrive, ProjectFolder, ProjectName, ".wpc") < 0) path[0] = '\0';
  snprintf(out, size, "%s", path);
}

void showShift(void *d) {
  char text[8];
  const int32_t t = rc().tShift;
  // Splits seconds into hours, minutes and seconds: 3725 gives 1, 2 and 5. The upper limit 86400
  // shows as 24, 0 and 0.
  const int parts[3] = {t / 3600, t / 60 % 60, t % 60};
  const int ids[3] = {IDC_WPC_HOURS, IDC_WPC_MINUTES, IDC_WPC_SECONDS};
  for (int k = 0; k < 3; k++) {
    snprintf(text, sizeof text, "%d", parts[k]);
    fieldSet(dlgItem(d, ids[k]), text);
  }
}

/* Month and day of a day of the year (1..365). */
void monthDay(int day, int *month, int *dom) {
  // The month counts from 0 and the day from 1, matching combo positions and shown days. With a
  // 28-day February, day 60 loses 31 and then 28, leaving month 2, day 1: 1 March.
  int m = 0;
  while (m < 11 && day > monthDays[m]) day -= monthDays[m++];
  *month = m;
  *dom = day;
}

void showDate(void *d, int monthId, int dayId, int day) {
  static const char *months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int m = 0, dom = 1;
  // A stored day outside 1 to 365 is shown as the nearest end of the year; the record itself is
  // not changed here.
  monthDay(day < 1 ? 1 : day > 365 ? 365 : day, &m, &dom);
  FieldHandle mc = dlgItem(d, monthId), dc = dlgItem(d, dayId);
  listReset(mc);
  for (const char *name : months) listAdd(mc, name);
  listSelect(mc, m);
  // The day list is rebuilt because its length depends on the month.
  listReset(dc);
  char text[8];
  for (int k = 1; k <= monthDays[m]; k++) {
    snprintf(text, sizeof text, "%d", k);
    listAdd(dc, text);
  }
  listSelect(dc, dom - 1);
}

// The reverse of monthDay: month 2, day 1 gives 31 + 28 + 1 = 60.
int dayOf(int month, int dom) {
  int day = dom;
  for (int k = 0; k < month; k++) day += monthDays[k];
  return day;
}

/* A date's combos chose (month, day): taken when the range allows it. */
void chooseDate(void *d, bool start) {
  const int monthId = start ? IDC_WPC_START_MONTH : IDC_WPC_END_MONTH, dayId = start ? IDC_WPC_START_DAY : IDC_WPC_END_DAY;
  // A combo without a selection reports a negative index; the lines below turn that into January
  // or the first day.
  int month = listSelection(dlgItem(d, monthId)), dom = listSelection(dlgItem(d, dayId)) + 1;
  if (month < 0) month = 0;
  if (dom < 1) dom = 1;
  // After a change of month the day combo still holds the old month's choice, so 31 January
  // switched to February becomes 28 February.
  if (dom > monthDays[month]) dom = monthDays[month];
  const int day = dayOf(month, dom);
  int32_t &target = start ? rc().dStart : rc().dEnd;
  // Each date is tested against the other one as stored, so a period cannot run over the year's
  // end. To move both dates past the present end, the end has to be changed first.
  const bool fits = start ? day >= 1 && day <= rc().dEnd : day >= rc().dStart && day <= 365;
  if (fits) target = day;
  else ShowMessage(WARNING, start ? "The start day must not follow the end day." : "The end day must not precede the start day.", "");
  // Redraws from the stored day: a refused choice springs back, and an accepted one gets a day
  // list of the right length.
  showDate(d, monthId, dayId, target);
}

// Empty or non-numeric text reads as 0.
int readInt(void *d, int id) {
  char text[16] = "";
  fieldGet(dlgItem(d, id), text, sizeof text);
  return atoi(text);
}

bool anyOpenings(void) { return PthLst.count > 0 || JctLst.count > 0; }

}  // namespace

void WpcDialogOpen(void *d, RunControl *copy) {
  WpcDlg.rc = copy;
  WpcDlg.pressures = copy->wp != 0;
  WpcDlg.species = copy->mf != 0;
  snprintf(WpcDlg.converter, sizeof WpcDlg.converter, "%s", progConfig.converterPath);
  // Without a file the default name is only proposed: it goes into WpcDlg and the box, while the
  // record's wpcFile stays as it is until GenerateWpcFile succeeds.
  if (isNull(copy->wpcFile)) {
    defaultName(WpcDlg.wpcName, sizeof WpcDlg.wpcName);
    fieldSet(dlgItem(d, IDC_WPC_DESC), "");
  } else {
    snprintf(WpcDlg.wpcName, sizeof WpcDlg.wpcName, "%s", copy->wpcFile);
    fieldSet(dlgItem(d, IDC_WPC_DESC), copy->wpcDesc);
  }
  fieldSet(dlgItem(d, IDC_WPC_NAME), WpcDlg.wpcName);
  fieldSet(dlgItem(d, IDC_WPC_EWC), shownName(copy->ewcFile));
  fieldSet(dlgItem(d, IDC_WPC_CONVERTER), shownName(WpcDlg.converter));
  showPlace(d);
  fFillUnitsCombo(dlgItem(d, IDC_WPC_REF_UNIT), UNIT_LENGTH, UnitNameList(UNIT_LENGTH),
                  UnitName(UNIT_LENGTH, ShownUnitIndex(UNIT_LENGTH, copy->uXref)));
  showReal(d, IDC_WPC_ANGLE, &copy->angle, 0, UNIT_DIMENSIONLESS);
  showReal(d, IDC_WPC_EPS_S, &copy->epsS, 0, UNIT_DIMENSIONLESS);
  showReal(d, IDC_WPC_EPS_P, &copy->epsP, 0, UNIT_DIMENSIONLESS);
  showDate(d, IDC_WPC_START_MONTH, IDC_WPC_START_DAY, copy->dStart);
  showDate(d, IDC_WPC_END_MONTH, IDC_WPC_END_DAY, copy->dEnd);
  showShift(d);
  fieldCheck(dlgItem(d, IDC_WPC_PRESSURES), WpcDlg.pressures);
  fieldCheck(dlgItem(d, IDC_WPC_SPECIES), WpcDlg.species);
}

void WpcDialogField(void *d, int id) {
  switch (id) {
    case IDC_WPC_DESC: {
      char text[DESCLEN] = "";
      fieldGet(dlgItem(d, id), text, 72);
      snprintf(rc().wpcDesc, sizeof rc().wpcDesc, "%s", text);
      break;
    }
    case IDC_WPC_NAME: fieldGet(dlgItem(d, id), WpcDlg.wpcName, 256); break;
    case IDC_WPC_XREF: readReal(d, id, &rc().Xref, rc().uXref, UNIT_LENGTH, NO_LIMIT, NO_LIMIT); break;
    case IDC_WPC_YREF: readReal(d, id, &rc().Yref, rc().uXref, UNIT_LENGTH, NO_LIMIT, NO_LIMIT); break;
    case IDC_WPC_ZREF: readReal(d, id, &rc().Zref, rc().uXref, UNIT_LENGTH, NO_LIMIT, NO_LIMIT); break;
    case IDC_WPC_ANGLE: readReal(d, id, &rc().angle, 0, UNIT_DIMENSIONLESS, -360.0f, 360.0f); break;
    case IDC_WPC_EPS_S: readReal(d, id, &rc().epsS, 0, UNIT_DIMENSIONLESS, 0.0f, NO_LIMIT); break;
    case IDC_WPC_EPS_P: readReal(d, id, &rc().epsP, 0, UNIT_DIMENSIONLESS, 0.0f, NO_LIMIT); break;
    case IDC_WPC_HOURS:
    case IDC_WPC_MINUTES:
    case IDC_WPC_SECONDS: {
      // All three boxes are read whichever one was left, and only their total is limited. Entering
      // 0, 90, 0 makes 5400 seconds, which showShift then displays as 1, 30, 0.
      const long t = 3600L * readInt(d, IDC_WPC_HOURS) + 60L * readInt(d, IDC_WPC_MINUTES) + readInt(d, IDC_WPC_SECONDS);
      if (t >= 0 && t <= 86400) rc().tShift = (int32_t)t;
      else ShowMessage(WARNING, "The time shift must lie within 00:00:00 and 24:00:00.", "");
      // Also runs after a refused entry, putting the last accepted shift back in the boxes.
      showShift(d);
      break;
    }
  }
}

void WpcDialogChoice(void *d, int id) {
  switch (id) {
    case IDC_WPC_REF_UNIT: {
      const int index = listSelection(dlgItem(d, id));
      // Only the unit changes; the stored coordinates stay as they are and are shown anew in it.
      if (index >= 0) rc().uXref = (int16_t)index;
      showPlace(d);
      break;
    }
    case IDC_WPC_START_MONTH:
    case IDC_WPC_START_DAY: chooseDate(d, true); break;
    case IDC_WPC_END_MONTH:
    case IDC_WPC_END_DAY: chooseDate(d, false); break;
  }
}

void WpcDialogChosen(void *d, int id, const char *path) {
  // Any id other than the WPC and EWC names goes to the converter path. Each target must have room
  // for the 256 characters written below.
  char *target = id == IDC_WPC_NAME ? WpcDlg.wpcName : id == IDC_WPC_EWC ? rc().ewcFile : WpcDlg.converter;
  snprintf(target, 256, "%s", path);
  fieldSet(dlgItem(d, id), id == IDC_WPC_NAME ? target : shownName(target));
}

void WpcDialogCommand(void *d, int id) {
  switch (id) {
    case IDC_WPC_DEFAULT:
      defaultName(WpcDlg.wpcName, sizeof WpcDlg.wpcName);
      fieldSet(dlgItem(d, IDC_WPC_NAME), WpcDlg.wpcName);
      break;
    // Clearing takes the same route as choosing a file: "null" is stored and the box shows
    // nothing.
    case IDC_WPC_EWC_CLEAR: WpcDialogChosen(d, IDC_WPC_EWC, "null"); break;
    case IDC_WPC_CONVERTER_CLEAR: WpcDialogChosen(d, IDC_WPC_CONVERTER, "null"); break;
    case IDC_WPC_PRESSURES: WpcDlg.pressures = fieldChecked(dlgItem(d, id)); break;
    case IDC_WPC_SPECIES: WpcDlg.species = fieldChecked(dlgItem(d, id)); break;
    case IDC_WPC_MAKE_PLD: GeneratePldFile(); break;
    case IDC_WPC_MAKE_WPC: GenerateWpcFile(); break;
  }
}

// Returns 0 when the file was written and 1 otherwise. It needs neither a WPC name, an EWC file
// nor a converter, unlike GenerateWpcFile.
int GeneratePldFile(void) {
  if (!anyOpenings()) {
    ShowMessage(ERROR_SEV, "Cannot create PLD file.  No paths or termianls are present in the project.", "");
    return 1;
  }
  SetWpcFlags(1);
  int result = 1;
  // A positive result is treated as coordinates still at 0,0, and no file is written.
  if (PLDterm(1) > 0) {
    ShowMessage(WARNING, "PLD list creation failed.",
                "\n  X,Y coordinates of all envelope paths and terminals must not be 0,0.",
                "\n  Close this dialog to see items with 0,0 coordinates.", "");
    // Makes WpcDialogEnd call CheckPldCoords once the dialog closes.
    ShowZeroCoords = 1;
  } else {
    result = WritePldFile(WpcDlg.rc, WpcDlg.pressures, WpcDlg.species);
  }
  // Pairs with PLDterm(1) above and runs on failure too, but only after WritePldFile has finished.
  PLDterm(0);
  if (result == 0) ShowMessage(NOTE, "Created new PLD file", "");
  return result;
}

int GenerateWpcFile(void) {
  RunControl &s = rc();
  // The name is overwritten below before the outcome is known, so the old one is saved for putting
  // back.
  char remembered[sizeof s.wpcFile];
  snprintf(remembered, sizeof remembered, "%s", s.wpcFile);
  if (isNull(WpcDlg.converter) || isNull(s.ewcFile) || isNull(WpcDlg.wpcName)) {
    ShowMessage(ERROR_SEV,
                "Cannot create new WPC file.  Three inputs are needed: the WPC file, the EWC file, and the EWC to WPC "
                "program.",
                "");
    return 1;
  }
  if (!WpcDlg.pressures && !WpcDlg.species) {
    ShowMessage(ERROR_SEV,
                "Cannot create new WPC file.  At least one of wind pressures or contaminants must be selected to be "
                "included in the WPC file.",
                "");
    return 1;
  }
  if (!anyOpenings()) {
    ShowMessage(ERROR_SEV, "Cannot create new WPC file.  No paths or termianls are present in the project.", "");
    return 1;
  }
  SetWpcFlags(1);
  int result = 1;
  if (PLDterm(1) > 0) {
    ShowMessage(WARNING, "PLD list creation failed. X,Y coordinates of all envelope paths and terminals must not be 0,0.",
                "");
  } else {
    // ReadWpcFile is given the settings and no separate name, so the new name has to be in them
    // before the steps below.
    snprintf(s.wpcFile, sizeof s.wpcFile, "%s", WpcDlg.wpcName);
    // The order matters: the converter runs only once the PLD file has been written, and the
    // result is read only if the converter returned 0.
    if (WritePldFile(&s, WpcDlg.pressures, WpcDlg.species) == 0 && RunWpcConverter(WpcDlg.converter) == 0) {
      const int read = ReadWpcFile(&s, WPC_LOCATIONS);
      if (read < 0) {
        ShowMessage(ERROR_SEV, "A proper WPC file could not be created.", "");
        ReadWpcFile(&s, WPC_FREE);
      } else {
        // Anything not negative is a success. A positive result only adds a check for misses,
        // whose warning leaves the new file name in place.
        result = 0;
        if (read > 0 && ListWpcMisses() > 0)
          ShowMessage(WARNING, "There are path location discrepancies between the project and the new WPC.",
                      "\nThe NorvelW Building Check will specify those problems when trying to run a simulation.", "");
      }
    }
    // Any failure keeps the name the settings had: OK must not save a file never made.
    if (result != 0) snprintf(s.wpcFile, sizeof s.wpcFile, "%s", remembered);
  }
  PLDterm(0);
  return result;
}

void WpcDialogEnd(int ok) {
  if (ok) {
    ProjectModified = 1;
    // An empty name is stored as "null", the form isNull also recognises.
    if (!WpcDlg.rc->wpcFile[0]) snprintf(WpcDlg.rc->wpcFile, sizeof WpcDlg.rc->wpcFile, "null");
    // The converter path goes into the program's configuration, not the project's record, and only
    // with OK.
    snprintf(progConfig.converterPath, sizeof progConfig.converterPath, "%s", WpcDlg.converter[0] ? WpcDlg.converter : "null");
  }
  // Stands outside the OK branch, so the check follows a cancelled dialog as well.
  if (ShowZeroCoords) CheckPldCoords();
}
