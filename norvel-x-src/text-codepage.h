// text-codepage: conversion of file names from the program's narrow (ANSI) code page to
// UTF-8, for libraries that take UTF-8 names (SQLite). On POSIX the narrow names already
// are the file system's bytes and pass unchanged.
#ifndef NORVEL_TEXT_CODEPAGE_H
#define NORVEL_TEXT_CODEPAGE_H

/* Writes the UTF-8 form of the narrow name `in` into out[size]; 0 on success, -1 when it
 * cannot be converted or does not fit (out is then the empty string). */
int narrow_to_utf8(const char *in, char *out, int size);

#endif
