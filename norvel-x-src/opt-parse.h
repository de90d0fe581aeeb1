// opt-parse: the engine's command-line option parser and its usage text.
// Owns the option table format and the parsing rules; the engine's own table and what its
// options mean live in engine-shell.
#ifndef NORVEL_OPT_PARSE_H
#define NORVEL_OPT_PARSE_H

#include <cstdint>
#include <cstdio>

enum OptKind {
  OPT_END = 0,      // ends the table
  OPT_GROUP = 1,    // heading in the usage, never parsed
  OPT_BOOLEAN = 2,  // int value: +1 per use, the negated form -1 (not below 0)
  OPT_BIT = 3,      // int value: data word ORed in, the negated form clears it
  OPT_INTEGER = 4,  // int value, base detected (0x hex, 0 octal)
  OPT_FLOAT = 5,    // float value, decimal
  OPT_STRING = 6    // const char * value pointing into the argument vector
};

enum { OPT_NONEG = 1 };                 // option flag: no "--no-" form
enum { OPT_STOP_AT_NON_OPTION = 1 };    // parser flag: stop at the first positional argument

struct OptParser;
struct OptOption;
typedef int (*OptCallback)(OptParser *p, const OptOption *opt);

struct OptOption {
  int kind;              // OptKind
  char shortName;        // 0 for none
  const char *longName;  // null for none
  void *value;           // int *, float * or const char ** by kind
  const char *help;
  OptCallback callback;  // runs after the value is stored; may be null
  intptr_t data;         // mask of a bit option
  int flags;             // OPT_NONEG
};

struct OptParser {
  const OptOption *options;
  const char *const *usages;  // ended by a null or empty entry
  int flags;
  const char *description;
  const char *epilogue;
  // state while parsing
  int argc;                   // arguments left
  const char **argv;          // argument cursor
  const char **out;           // where the next positional argument is kept
  int cpidx;                  // positional arguments kept
  const char *optvalue;       // rest of the current short-option group
  // where the texts go: null means stdout for the usage and stderr for errors
  FILE *usageOut;
  FILE *errOut;
};

/* Ends the process with a status; tests replace it (it must not return). */
extern void (*optExitHook)(int status);

void opt_init(OptParser *p, const OptOption *options, const char *const *usages, int flags);
void opt_describe(OptParser *p, const char *description, const char *epilogue);
/* Parses argv[1..argc-1]. Moves the positional arguments to the front of argv (from
 * argv[0]) followed by a null entry and returns their count. A refused argument prints
 * the error and the usage and ends with status 1. */
int opt_parse(OptParser *p, int argc, const char **argv);
void opt_usage(const OptParser *p);
/* Callback of a help option: the usage, then status 0. */
int opt_help_cb(OptParser *p, const OptOption *opt);

#endif
