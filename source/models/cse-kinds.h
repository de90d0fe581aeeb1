// cse-kinds: the editor's source/sink element kinds: the named places of each kind's
// values in the core's CseParams, the kind table (data size, new and edit handlers), the
// defaults of a new element, the model chooser's rules (dialog 136), and the New and Edit
// operations with their element copies. Dialogs run through RunModelDialog (item-dialogs),
// which the Win32 side fills and the tests script, so every rule here runs without windows.
#ifndef NORVEL_CSE_KINDS_H
#define NORVEL_CSE_KINDS_H

#include <cstdint>

#include "named-record.h"
#include "prj-read.h"
#include "prj-types.h"

/* The kinds the editor offers (index in CseKindKeywords). The reader also takes 12 "sxd"
 * and 13 "dxd", which have no handler, radio or dialog here. */
enum CseKind {
  CSE_KIND_CCF = 0, CSE_KIND_PRS, CSE_KIND_CUT, CSE_KIND_EDS, CSE_KIND_BLS, CSE_KIND_BRS, CSE_KIND_DVS,
  CSE_KIND_DRS, CSE_KIND_DVR, CSE_KIND_SUP, CSE_KIND_PLM, CSE_KIND_PKM, CSE_EDITOR_KINDS
};
static_assert((int)CSE_KIND_SUP == (int)CSE_SUP, "the super kind is the reader's");

/* Where each kind keeps its values in CseParams (floats f[], unit indices s[]), in the
 * order the project file holds them (CseKindTable). Values in SI. */
enum {
  CCF_G = 0, CCF_D = 1, CCF_UG = 0, CCF_UD = 1,                  // generation, removal rate (kg/s)
  PRS_G = 0, PRS_N = 1, PRS_UG = 0,                              // generation (kg/s), pressure exponent
  CUT_G = 0, CUT_CCUT = 1, CUT_UG = 0, CUT_UCCUT = 1,            // generation (kg/s), cutoff (kg/kg)
  EDS_G0 = 0, EDS_K = 1, EDS_UG0 = 0, EDS_UK = 1,                // initial generation (kg/s), decay (1/s)
  BLS_H = 0, BLS_D = 1, BLS_K = 2, BLS_M = 3,                    // film coefficient (m/s), film density
  BLS_UH = 0, BLS_UD = 1, BLS_UM = 2,                            // (kg/m3), partition, surface mass (kg)
  BRS_M = 0, BRS_UM = 0,                                         // mass added to the zone (kg)
  DVS_V = 0, DVS_A = 1, DVS_UV = 0, DVS_UA = 1,                  // deposition velocity (m/s), area (m2)
  DRS_K = 0, DRS_UK = 0,                                         // deposition rate (1/s)
  DVR_V = 0, DVR_R = 1, DVR_AD = 2, DVR_AR = 3,                  // velocity (m/s), resuspension (1/s),
  DVR_UV = 0, DVR_UR = 1, DVR_UAD = 2, DVR_UAR = 3,              // deposition and resuspension area (m2)
  PLM_A = 0, PLM_B = 1, PLM_TP = 2, PLM_UE = 0, PLM_UTP = 1,     // E = a t^-b (kg/s at 1 h), b, tp (s)
  PKM_A = 0, PKM_B = 1, PKM_TP = 2, PKM_UTP = 0, PKM_UA = 1      // peak rate (kg/s), b, time of peak (s)
};

/* "mg/h" of the source strength kind, "h" of the time kind. */
enum { CSE_UNIT_MG_PER_H = 29, CSE_UNIT_HOURS = 2 };

/* What a model dialog works on: the element copy (its data is the block being edited), the
 * list that holds, or will hold, the element, and the species it may act on (project or
 * library, by UseLibraryLists). */
struct CseDialogContext {
  SourceSinkElement *elem;
  NamedList *list;
  NamedList *species;
};

/* A kind's new and edit handler (copy, list, owner): New puts the kind's defaults into a
 * block, runs the model dialog and on OK points the copy at a block of the side's pool;
 * Edit runs the dialog on the copy's scratch block. 1 on OK, 0 otherwise. */
typedef int (*CseHandler)(SourceSinkElement *copy, NamedList *list, void *owner);
struct CseKindHandler {
  int32_t size;              // bytes of the kind's data block (0 for the super kind)
  CseHandler newHandler;
  CseHandler editHandler;
};
extern const CseKindHandler CseKindHandlers[CSE_EDITOR_KINDS];

/* The default block of a new element of kind 0..11 but the super kind. */
void CseDefaults(int kind, CseParams *d);
/* The species list of the side in use (the library's while UseLibraryLists). */
NamedList *CseSideSpecies(void);
/* The element list of the side in use. */
NamedList *CseSideList(void);

/* ---- the chooser (dialog 136) ---- */
enum { DLG_CSE_CHOOSER = 136, CSE_CHOOSER_FIRST = 2000, CSE_CHOOSER_SUPER = 2009, CSE_CHOOSER_LAST = 2011,
       HELP_TOPIC_CSE_CHOOSER = 1419 };
/* 1 while the super source/sink dialog creates a sub-element: "Super Source/Sink" is then
 * disabled. */
extern int CseMakingSubElement;
/* The radio chosen last (2000 at first); kept while the editor runs. */
extern int CseChooserRemembered;
/* Opening: the radios enabled and the preselected one checked (preselect's kind, or the
 * remembered choice; a kind without a radio, or the super kind while a sub-element is
 * made, gives 2000). */
void CseChooserOpen(void *dialog, const SourceSinkElement *preselect);
/* OK: the checked radio remembered, ModelChanged set; the radio id (0 when none is checked). */
int CseChooserOk(void *dialog);

/* ---- New and Edit ---- */
/* A new element through the chooser and the kind's dialog, stored in the side's list; null
 * when cancelled or refused. */
SourceSinkElement *NewSourceSinkElement(void *owner);
/* The element's dialog on a copy, stored back on OK. ReplaceElement's result (0 when the
 * name stayed, nonzero when the element moved), 0 on Cancel; *ok (may be null) tells
 * whether the dialog ended with OK. A kind without a dialog (12 "sxd", 13 "dxd") is the
 * WARNING "Invalid element type " with the kind and changes nothing. */
int EditSourceSinkElement(void *owner, SourceSinkElement *stored, int *ok = nullptr);
/* The library manager's New and Edit of source/sink elements (data type 6). */
NamedRecord *CseNewItem(void *dialog);
int CseEditItem(void *dialog, NamedRecord *item);
/* Makes them the manager's callbacks of data type 6. */
void InstallCseCallbacks(void);

#endif
