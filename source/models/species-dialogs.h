// species-dialogs: the rules of dialogs 142 "Project Species" and 144 "Species Properties"
// over plain controls (field-io), the launchers NewSpecies and EditSpecies, and the Data
// menu's Contaminants command. The contaminant array itself is contaminants'.
#ifndef NORVEL_SPECIES_DIALOGS_H
#define NORVEL_SPECIES_DIALOGS_H

#include "prj-types.h"

/* Control ids of dialog 142. */
enum {
  IDC_SPC_LIST = 1869, IDC_SPC_CTM_LIST = 1272, IDC_SPC_ADD_CTM = 1002, IDC_SPC_REMOVE_CTM = 1001,
  IDC_SPC_NEW = 1262, IDC_SPC_EDIT = 1265, IDC_SPC_DELETE = 1264, IDC_SPC_LIBRARY = 1263,
  IDC_SPC_MOLWT = 1273, IDC_SPC_DIAM = 1286, IDC_SPC_DIAM_UNIT = 1282, IDC_SPC_DENS = 1288,
  IDC_SPC_DENS_UNIT = 1287, IDC_SPC_DECAY = 1275, IDC_SPC_CCDEF = 1274, IDC_SPC_CONC_UNIT = 1267,
  IDC_SPC_DM = 1290, IDC_SPC_DM_UNIT = 1289, IDC_SPC_CP = 1276, IDC_SPC_CP_UNIT = 1268, IDC_SPC_KUV = 1291,
  IDC_SPC_TRACE = 1280, IDC_SPC_USE = 1281, IDC_SPC_DESC = 1279, IDC_SPC_GUIDE = 1277, IDC_SPC_GUIDE_DESC = 1278,
  IDC_SPC_UNITS_LABEL = 1269, IDC_SPC_SUM = 1283, IDC_SPC_COUNT = 1284, IDC_SPC_NONTRACE = 1285
};
/* Control ids of dialog 144. */
enum {
  IDC_SP_NAME = 1196, IDC_SP_MOLWT = 1195, IDC_SP_DECAY = 1198, IDC_SP_KUV = 1200, IDC_SP_CONC_UNITS = 1441,
  IDC_SP_CONC = 1022, IDC_SP_DIAM_UNITS = 1444, IDC_SP_DIAM = 1023, IDC_SP_DENS_UNITS = 1445, IDC_SP_DENS = 1024,
  IDC_SP_DM_UNITS = 1446, IDC_SP_DM = 1025, IDC_SP_CP_UNITS = 1442, IDC_SP_CP = 1197, IDC_SP_NONTRACE = 1864,
  IDC_SP_USE = 1865, IDC_SP_DESC = 1159, IDC_SP_GUIDE = 1199, IDC_SP_GUIDE_DESC = 1260
};
enum { HELP_TOPIC_PROJECT_SPECIES = 1407, HELP_TOPIC_SPECIES = 1408 };

/* Dialog 142's life: open, a selection in either list, a button, and close (OK, Cancel and
 * the close box alike: 1 when the dialog may end, 0 while the contaminants are refused). */
void SpeciesDlgOpen(void *d);
void SpeciesDlgSelection(void *d, int listId);
void SpeciesDlgCommand(void *d, int id);
int SpeciesDlgClose(void *d);
void ShowContaminantSummary(void *d);
void ShowSpeciesProperties(void *d, Species *sp);

/* What dialog 144 edits: a species copy and the list it belongs to (for the name check). */
struct SpeciesEdit {
  Species copy;
  NamedList *list;
};
void SpeciesPropsOpen(void *d, SpeciesEdit *edit);
void SpeciesPropsFieldLeft(void *d, int id);     // a value field or the description
void SpeciesPropsToggle(void *d, int id);        // IDC_SP_NONTRACE or IDC_SP_USE
void SpeciesPropsUnits(void *d, int comboId);
/* 1 when the dialog may end with OK; 0 with the field to fill in *focus (0: the name). */
int SpeciesPropsOk(void *d, int *focus);
/* The check box state of IDC_SP_NONTRACE or IDC_SP_USE. */
int SpeciesPropsChecked(int id);

/* A new species with the defaults (trace, in use, Dm 2.0e-5 m2/s, Cp 1000 J/(kg K)). */
Species DefaultSpecies(void);
/* The launchers of the Data and Library Manager (library lists while UseLibraryLists). */
Species *NewSpecies(void *owner);
int EditSpecies(void *owner, Species *sp);

/* Dialog 142 run for the Data menu's Contaminants command: 1 when the contaminant array came
 * out different from what it was (the caller then closes the Results Display in results
 * mode). A species deleted and another made in its record counts as a change. An open SIM
 * file whose columns no longer hold the project's contaminants is closed with a WARNING and
 * the results are no longer available (the caller leaves results mode). */
int RunContaminantsCommand(void *owner);

#endif
