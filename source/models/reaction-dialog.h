// reaction-dialog: the rules of dialog 205 "Kinetic Reaction Data" over plain controls
// (field-io), its pair list operations and the launchers of kinetic reaction sets.
#ifndef NORVEL_REACTION_DIALOG_H
#define NORVEL_REACTION_DIALOG_H

#include "prj-types.h"

enum {
  IDC_KNR_NAME = 1891, IDC_KNR_DESC = 1892, IDC_KNR_LIST = 1271, IDC_KNR_REACTANT = 1893, IDC_KNR_PRODUCT = 1894,
  IDC_KNR_COEF = 1895, IDC_KNR_ADD = 1451, IDC_KNR_REPLACE = 1449, IDC_KNR_DELETE = 1890
};
enum { HELP_TOPIC_REACTIONS = 1517 };

/* What dialog 205 edits: a reaction set copy (its own pair list), its list and the species
 * offered. */
struct ReactionEdit {
  KineticReaction copy;
  NamedList *list;
  NamedList *species;
};

/* -1, 0, 1 by the key (the reactant's name followed by the product's, byte order), then by
 * the coefficient. */
int CompareReactionPairs(const KnrTerm *a, const KnrTerm *b);
/* Puts pair in order: after every pair that does not sort after it. */
void InsertReactionPair(KnrTerm **first, KnrTerm *pair);
/* Takes pair out of the list; 1 when it was not in it (nothing changed). */
int UnlinkReactionPair(KnrTerm **first, KnrTerm *pair);
/* The reactant, product and coefficient fields into pair; 1 when a species is not found
 * (after FindElement's warning). An unreadable coefficient gives 0. */
int ReadReactionPair(void *d, KnrTerm *pair);
/* List 1271, one line per pair, the first selected; the first pair. */
KnrTerm *FillReactionPairList(void *d);
/* The combos and the coefficient from the selected line; that pair. */
KnrTerm *ShowSelectedPair(void *d);

void ReactionDlgOpen(void *d, ReactionEdit *edit);
void ReactionDlgSelect(void *d);
void ReactionDlgCommand(void *d, int id);   // Add, Replace, Delete
void ReactionDlgDescLeft(void *d);
int ReactionDlgOk(void *d);

KineticReaction *NewKineticReaction(void *owner);
int EditKineticReaction(void *owner, KineticReaction *reaction);

#endif
