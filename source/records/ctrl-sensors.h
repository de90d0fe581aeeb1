// ctrl-sensors: sensors, the control nodes of kind 0 that stand beside the item they sense:
// defining and editing one at a sensor position of the control layer (DefineSensor), the
// rules of dialogs 236 "Sensor (zone, junction, or occupant)", 237 "Sensor (path or duct)"
// and 282 "Terminal Sensor Type" over plain controls, and the default units a report node
// takes from the sensor or schedule at the head of its input chain (ReportDefaultUnits).
#ifndef NORVEL_CTRL_SENSORS_H
#define NORVEL_CTRL_SENSORS_H

#include <cstdint>

#include "prj-types.h"

enum { DLG_ZONE_SENSOR = 236, DLG_PATH_SENSOR = 237, DLG_TERMINAL_SENSOR = 282 };
enum {
  IDC_SNS_TEMPERATURE = 1223, IDC_SNS_MASS_FRACTION = 1224, IDC_SNS_GAGE = 1225, IDC_SNS_OCCUPANCY = 1226,
  IDC_SNS_SPECIES = 1880, IDC_SNS_CELL = 2069, IDC_SNS_AVERAGE = 2070, IDC_SNS_X = 1014, IDC_SNS_Y = 1015,
  IDC_SNS_HEIGHT = 1016, IDC_SNS_LOCATION_UNITS = 1439, IDC_SNS_GAIN = 1874, IDC_SNS_OFFSET = 1198,
  IDC_SNS_TAU = 2267, IDC_SNS_DESC = 1159, IDC_SNS_FLOW = 1881, IDC_SNS_DROP = 1882,
  IDC_TSNS_ZONE_KIND = 2070, IDC_TSNS_PATH_KIND = 2071
};
enum { HELP_TOPIC_SENSOR = 1702 };
/* SensorTarget and SensorMeasure. */
enum { SNS_ZONE = 1, SNS_PATH, SNS_JUNCTION, SNS_DUCT, SNS_EXPOSURE, SNS_TERMINAL };
enum { SNS_MASS_FRACTION, SNS_TEMPERATURE, SNS_FLOW, SNS_DROP, SNS_GAGE, SNS_OCCUPANCY };
/* The node flags of a sensor. */
enum { SNS_SCALED = 1, SNS_LAGGED = 2, SNS_1D_CELL = 4 };

/* Defines a new sensor or edits the one at the sensor position (row, col) of the current
 * level (codes 181..184: the sensed item above, right, below, left). 1 when a sensor was
 * stored, 0 when cancelled or refused (its message shown). */
int DefineSensor(void *parent, int row, int col);
/* Dialogs 236 and 237 for an existing node (its number, 0 for a new sensor) and the item
 * sensed: 1 when stored. */
int DefineZoneSensor(void *parent, int32_t existing, int32_t zone, int32_t junction, int32_t terminal);
int DefinePathSensor(void *parent, int32_t existing, int32_t path, int32_t duct, int32_t terminal);

/* The defaults a report takes from its input chain, into the copy report (whose data is a
 * copy of its CtrlLog): offset, gain, header, units and flags. 0 none found (also for a
 * sensor or schedule whose kind of value has no defaults, and for a chain that loops), 1
 * from a sensor, 2 from a schedule. A report without input 1 looks at the arrows into the
 * cursor cell. */
int ReportDefaultUnits(ControlNode *report);


/* What dialogs 236 and 237 edit: a copy of the node and of its data. */
struct SensorEdit {
  ControlNode node;
  CtrlSns data;
  int mode;             // the control editing mode when the dialog opened
};
void ZoneSensorOpen(void *d, SensorEdit *edit);
void PathSensorOpen(void *d, SensorEdit *edit);
/* A measure button (1223..1226, 1881, 1882), "1D Cell" or "Zone Average" clicked. */
void SensorButton(void *d, int id);
void SensorSpeciesChanged(void *d);
void SensorUnitsChanged(void *d);
void SensorFieldLeft(void *d, int id);
/* 1 when the dialog may end with 1. */
int SensorOk(void *d);
/* The check state the open dialog shows for a button. */
int SensorChecked(int id);

#endif
