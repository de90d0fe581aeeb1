// ctrl-node-dialogs: the data dialogs of the control nodes (every kind but sensors and super
// nodes) as one set of rules over plain controls (field-io), driven by the kind: the shared
// frame (name, description, placement, OK), the real and time fields of each dialog as table
// rows, and the dialogs with behaviour of their own (report, values-file input, schedule,
// scheduled delay, polynomial, phantom). EditControlNodeData is what the node operations call
// for a node's kind; the Win32 procedure (ctrl-node-dialogs-win32) only forwards messages.
#ifndef NORVEL_CTRL_NODE_DIALOGS_H
#define NORVEL_CTRL_NODE_DIALOGS_H

#include <cstdint>

#include "field-io.h"
#include "prj-types.h"

enum {
  DLG_CTRL_GENERIC = 226, DLG_CTRL_SCHEDULE = 227, DLG_CTRL_SET = 228, DLG_CTRL_MODIFY = 229,
  DLG_CTRL_HYSTERESIS = 230, DLG_CTRL_REPORT = 231, DLG_CTRL_BAND = 232, DLG_CTRL_PROP = 233, DLG_CTRL_PI = 234,
  DLG_CTRL_PHANTOM = 235, DLG_CTRL_MULTI = 238, DLG_CTRL_CDVF = 244, DLG_CTRL_SCHED_DELAY = 245,
  DLG_CTRL_EXP_DELAY = 247, DLG_CTRL_RUN_AVG = 248, DLG_CTRL_POLY = 315
};
/* Control ids (the same id means the same thing in every dialog that has it). */
enum {
  IDC_CN_NAME = 1161, IDC_CN_DESC = 1159, IDC_CN_VALUE = 1197, IDC_CN_GAIN = 1874, IDC_CN_OFFSET = 1198,
  IDC_CN_REPORT_GAIN = 1879, IDC_CN_HEADER = 1162, IDC_CN_UNITS = 1163, IDC_CN_RESET = 1222,
  IDC_CN_DEFAULT_UNITS = 1885, IDC_CN_BAND = 1875, IDC_CN_KP = 1877, IDC_CN_KI = 1876, IDC_CN_PHANTOM = 1878,
  IDC_CN_PHANTOM_DESC = 1279, IDC_CN_PHANTOM_KIND = 1843, IDC_CN_INPUTS = 1889, IDC_CN_VALUE_NAME = 1939,
  IDC_CN_FILE = 2226, IDC_CN_FILE_DESC = 2274,
  IDC_CN_UNITS_NONE = 2071, IDC_CN_UNITS_TEMP = 2072, IDC_CN_WEEK = 1375, IDC_CN_WEEK_DESC = 1124,
  IDC_CN_WEEK_EDIT = 1087, IDC_CN_WEEK_NEW = 1088, IDC_CN_WEEK_LIBRARY = 1788,
  IDC_CN_RISE = 1943, IDC_CN_RISE_EDIT = 1940, IDC_CN_RISE_NEW = 1941, IDC_CN_RISE_LIBRARY = 1942,
  IDC_CN_RISE_DESC = 1944, IDC_CN_FALL = 1376, IDC_CN_FALL_EDIT = 1089, IDC_CN_FALL_NEW = 1090,
  IDC_CN_FALL_LIBRARY = 1947, IDC_CN_FALL_DESC = 1125,
  IDC_CN_RISE_HOUR = 2290, IDC_CN_FALL_HOUR = 2293, IDC_CN_SPAN_HOUR = 2248,
  IDC_CN_ORDER = 2344, IDC_CN_COEFS = 1271, IDC_CN_COEF = 2343, IDC_CN_REPLACE = 1420
};
enum { HELP_TOPIC_CTRL_NODE = 1702 };

/* The data dialog of node's kind run on node (whose data pointer refers to the kind data to
 * edit: the caller's copy when the node exists), owned by parent. True on OK; Cancel leaves
 * what was typed in node for the caller to drop. Kinds without a dialog here (sensors,
 * super nodes) answer false. */
bool EditControlNodeData(ControlNode *node, bool isNew, void *parent = nullptr);
/* The same with the parent first, as the node operations' dialog hook takes it. */
bool RunControlNodeDialog(void *parent, ControlNode *node, bool isNew);
/* The Phantom Control dialog for a phantom icon of the building network: the number of the
 * node chosen, 0 when cancelled or none qualifies. */
int32_t ChoosePhantomNode(void *parent);
/* The dialog that edits kind (0: none here). */
int CtrlNodeDialogOf(int kind);

/* The name of a kind (dialog caption and default description); "" outside 0..49. */
const char *CtrlKindName(int kind);

/* What one run of a node dialog works on: the node (null for a building phantom) and, for
 * a building phantom, the number chosen. */
struct CtrlNodeEdit {
  ControlNode *node;
  int dialog;
  int32_t phantomNr;
};
/* The dialog's life: open (0 when it must end at once with 0: a values-file node without
 * its file), a field left (value, time part, description, header, units), a selection in
 * a combo or list, a button, OK (1 when it may end with 1). */
int CtrlDlgOpen(void *d, CtrlNodeEdit *edit);
void CtrlDlgFieldLeft(void *d, int id);
void CtrlDlgSelection(void *d, int id);
void CtrlDlgCommand(void *d, int id);
int CtrlDlgOk(void *d);
/* The caption the open dialog takes: the kind's name for 226, 232, 238, 244 and 315, else
 * null (the template's). */
const char *CtrlDlgCaption(void);
/* The check box state of a radio button of dialog 227. */
int CtrlDlgChecked(int id);

/* Scheduled delay: a day schedule usable for a rising (1) or falling (0) signal is
 * dimensionless, trapezoidal and goes from 0 to 1 (rising) or 1 to 0 (falling). */
bool IsDelaySchedule(const DaySchedule *s, int rising);
/* The usable day schedules of the project into combo, " <required>" first when selected
 * begins with a blank, the named one selected; the number of schedules listed. */
int FillDelayScheduleCombo(FieldHandle combo, const char *selected, int rising);

#endif
