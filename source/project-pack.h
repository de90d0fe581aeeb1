// project-pack: renumbering of the project's lists, control sequencing and the check of every
// level icon against the list it stands for.
#ifndef NORVEL_PROJECT_PACK_H
#define NORVEL_PROJECT_PACK_H

/* Checks every level icon against the list it refers to and corrects what it can;
 * 1 when an icon cannot be corrected, else 0. */
int CheckIconList(void);

#endif
