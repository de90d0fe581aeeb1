// item-rows: the operations of the item table's rows (sketch-items) for every kind of placed
// item: the define and edit dialogs, the deletion at the cursor cell, the reference counts
// and the relinking, as the kinds' editors, sheets and the sketch services provide them.
// The editor program installs them once at start-up (InstallItemRows), as do the editor's
// test and tool programs; with them the record lists' other call up: a stored path's wind
// pressure (pathsPort). The control node dialogs (ctrlPort) are the shell's to install.
#ifndef NORVEL_ITEM_ROWS_H
#define NORVEL_ITEM_ROWS_H

/* Fills every row's operations of itemOps and the record lists' calls up. */
void InstallItemRows(void);

#endif
