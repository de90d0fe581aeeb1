// wpc-dialog: dialog 303 "Create WPC File" as rules over plain controls: the WPC settings
// copy, the working WPC file name and converter path, "Generate PLD File" and "Generate WPC
// File". The settings' WPC file name changes only when a new WPC file was made and read:
// every failure on the way (the path location file, the converter, Cancel, the read)
// leaves the name the settings had.
#ifndef NORVEL_WPC_DIALOG_H
#define NORVEL_WPC_DIALOG_H

struct RunControl;

enum {
  DLG_CREATE_WPC = 303, HELP_TOPIC_CREATE_WPC = 2202,
  IDC_WPC_DESC = 2282, IDC_WPC_NAME = 1321, IDC_WPC_DEFAULT = 1917, IDC_WPC_BROWSE = 1915, IDC_WPC_EWC = 1924,
  IDC_WPC_EWC_BROWSE = 1920, IDC_WPC_EWC_CLEAR = 1918, IDC_WPC_CONVERTER = 1926, IDC_WPC_CONVERTER_BROWSE = 1925,
  IDC_WPC_CONVERTER_CLEAR = 1921, IDC_WPC_XREF = 1014, IDC_WPC_YREF = 1015, IDC_WPC_ZREF = 1933,
  IDC_WPC_REF_UNIT = 1934, IDC_WPC_ANGLE = 1919, IDC_WPC_EPS_S = 1922, IDC_WPC_EPS_P = 1923,
  IDC_WPC_START_MONTH = 2308, IDC_WPC_START_DAY = 2309, IDC_WPC_END_MONTH = 2310, IDC_WPC_END_DAY = 2311,
  IDC_WPC_HOURS = 2287, IDC_WPC_MINUTES = 2288, IDC_WPC_SECONDS = 2289, IDC_WPC_PRESSURES = 2283,
  IDC_WPC_SPECIES = 2284, IDC_WPC_MAKE_PLD = 2277, IDC_WPC_MAKE_WPC = 1916
};

/* The dialog's working state. */
struct WpcDialogState {
  RunControl *rc;          // the settings copy the dialog edits
  char wpcName[260];       // working WPC file name
  char converter[260];     // working converter program, "null" for none
  int pressures, species;  // "Wind Pressures", "Contaminant Concentrations"
};
extern WpcDialogState WpcDlg;

void WpcDialogOpen(void *dlg, RunControl *copy);
/* A field that lost the focus. */
void WpcDialogField(void *dlg, int id);
/* A choice in a combo (the coordinates' unit, a month or a day). */
void WpcDialogChoice(void *dlg, int id);
/* Buttons and check boxes (the browse buttons are the window side's). */
void WpcDialogCommand(void *dlg, int id);
/* A name the window side's file dialog chose for control id (1321, 1924 or 1926). */
void WpcDialogChosen(void *dlg, int id, const char *path);

/* The two buttons' work: 0 when the file was made (and, for the WPC file, read). */
int GeneratePldFile(void);
int GenerateWpcFile(void);

/* The dialog ends: with ok the converter path goes into the configuration and an empty WPC
 * name becomes "null"; either way the zero-coordinate list is shown when one was found. */
void WpcDialogEnd(int ok);

#endif
