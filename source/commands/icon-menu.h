// icon-menu: which items of the sketchpad's icon menu (the right-button POPMENU1 and the
// main menu's Draw Icon submenu, whose placing items stand at the same positions) and of
// the results plot popup are enabled at the cursor cell: the placing rules, Set Origin,
// Cut, Copy and Paste by the icon clipboard's content, and the plots by the results the
// open SIM file holds.
#ifndef NORVEL_ICON_MENU_H
#define NORVEL_ICON_MENU_H

/* Positions of the placing items; 20 items are set by position. */
enum IconMenuPos {
  POS_ZONE = 0, POS_AMBIENT = 1, POS_PHANTOM = 2, POS_PATH = 4, POS_AHS = 6, POS_SUPPLY = 7, POS_RETURN = 8,
  POS_SOURCE = 10, POS_EXPOSURE = 11, POS_NOTE = 13, ICON_MENU_ITEMS = 20
};

struct IconMenuState {
  int enabled[ICON_MENU_ITEMS];  // by position
  int setOrigin, cut, copy, paste;
  int pasteIcon;  // the icon kind a cut duct segment is pasted with (its walk along the line)
};
/* flag 0: the twenty positions enabled; flag 1: greyed by the placing rules at the cursor
 * cell. Set Origin, Cut, Copy and Paste follow in both cases. */
void IconMenuRules(int flag, IconMenuState *m);

/* Paste fits the cursor cell for the clipboard's content; *icon (may be null) gets the
 * icon kind a cut duct segment would be pasted with. */
int PasteAllowed(int *icon);

/* The walk along a duct line from the cut segment icon at (row, col), first left (up for a
 * vertical icon) then right (down), over duct line pieces, corners, crossings and segment
 * icons, turning the icon kind at every corner: the icon kind it has on reaching (toRow,
 * toCol), 0 when the walk does not get there. A closed ring of pieces is left after
 * rows x columns steps without reaching it. */
int DuctWalkIcon(int row, int col, int icon, int toRow, int toCol);

/* The results popup of a zone: contaminant, particle (CountParticleSpecies) and temperature
 * plots. */
struct PlotMenuState {
  int contaminants, particles, temperatures;
};
void PlotMenuRules(PlotMenuState *p);

#endif
