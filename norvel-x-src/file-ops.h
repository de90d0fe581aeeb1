// file-ops: the two file operations of the result files that plain C cannot do the same
// way everywhere: telling whether two paths name one file, and putting a finished file in
// place of an old one in one step.
#ifndef NORVEL_FILE_OPS_H
#define NORVEL_FILE_OPS_H

/* 1 when a and b both exist and are the same file (same device and file number: another
 * spelling, a link, a case-insensitive name), else 0. */
int file_same(const char *a, const char *b);

/* Renames from to to, replacing an existing to in the same step: either the new file is
 * in place or the old one is still there. 0 on success. */
int file_replace(const char *from, const char *to);

#endif
