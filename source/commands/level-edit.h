// level-edit: the level commands that change the building's items: deleting the current
// level (its items released, phantoms above it converted, the check problems, Find
// results and a pending cut of it dropped), pasting a copied level's items onto the
// current level, relinking a level's items to their cells, the completion of a level
// command, and the Level Data replace with its zone volume scaling. The level list itself
// and which level is current are levels'.
#ifndef NORVEL_LEVEL_EDIT_H
#define NORVEL_LEVEL_EDIT_H

struct Level;

/* Deletes the current level after asking (prompts.ask); 1 when deleted. The level below (or
 * above) becomes current; the last level leaves a blank one. */
int DeleteLevel(void);
void PasteLevel(Level *source);
void RelinkLevelItems(void);
void ScaleZoneVolumes(Level *level, float factor);

/* The "full" completion of a level command: renumber, relink, units of a default-named
 * level, list-changed flag. */
void CompleteLevelChange(void);

/* Replace in the Level Data dialog: elevation and height (SI) and name into level,
 * renumbering when the geometry changed; asks about the zone volumes when the height
 * changed (1 when they were scaled). */
int ReplaceLevelData(Level *level, const char *name, float elevation, float height, int unit);

#endif
