// opt-parse: the engine's command-line option parser and its usage text.
// Every refusal prints one "error: option ..." line and the usage, then ends with status 1,
// so the editor that started the engine sees a command-line error as a stop, not a crash.
#include "opt-parse.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

static void optDefaultExit(int status) { exit(status); }
void (*optExitHook)(int status) = optDefaultExit;

static FILE *usageStream(const OptParser *p) { return p->usageOut ? p->usageOut : stdout; }
static FILE *errStream(const OptParser *p) { return p->errOut ? p->errOut : stderr; }

static void optExit(int status) {
  fflush(stdout);
  fflush(stderr);
  optExitHook(status);
  exit(status);  // a hook that returns must not let parsing go on
}

void opt_init(OptParser *p, const OptOption *options, const char *const *usages, int flags) {
  memset(p, 0, sizeof *p);
  p->options = options;
  p->usages = usages;
  p->flags = flags;
}

void opt_describe(OptParser *p, const char *description, const char *epilogue) {
  p->description = description;
  p->epilogue = epilogue;
}

/* How the option was named in the argument, for the error line. */
enum { USED_SHORT = 0, USED_LONG = 1 };

static void optError(OptParser *p, const OptOption *opt, int used, const char *reason) {
  if (used == USED_SHORT)
    fprintf(errStream(p), "error: option `-%c` %s\n", opt->shortName, reason);
  else
    fprintf(errStream(p), "error: option `--%s` %s\n", opt->longName, reason);
  opt_usage(p);
  optExit(1);
}

static void unknownOption(OptParser *p, const char *arg) {
  fprintf(errStream(p), "error: unknown option `%s`\n", arg);
  opt_usage(p);
  optExit(1);
}

/* The value text of a value-taking option: rest of a short group or "=" part, else the
 * next argument. Null when there is none. */
static const char *takeValue(OptParser *p) {
  if (p->optvalue) {
    const char *v = p->optvalue;
    p->optvalue = nullptr;
    return v;
  }
  if (p->argc > 1) {
    p->argc--;
    return *++p->argv;
  }
  return nullptr;
}

/* Stores one option's value; negated is the "--no-" form. */
static void getValue(OptParser *p, const OptOption *opt, int used, int negated) {
  switch (opt->kind) {
    case OPT_BOOLEAN: {
      int *v = static_cast<int *>(opt->value);
      if (negated) {
        if (*v > 0) (*v)--;
      } else {
        (*v)++;
      }
      break;
    }
    case OPT_BIT: {
      int *v = static_cast<int *>(opt->value);
      if (negated)
        *v &= ~(int)opt->data;
      else
        *v |= (int)opt->data;
      break;
    }
    case OPT_STRING: {
      const char *s = takeValue(p);
      if (!s) optError(p, opt, used, "requires a value");
      *static_cast<const char **>(opt->value) = s;
      break;
    }
    case OPT_INTEGER: {
      const char *s = takeValue(p);
      if (!s) optError(p, opt, used, "requires a value");
      char *end = nullptr;
      errno = 0;
      long n = strtol(s, &end, 0);
      if (errno == 0 && (n > INT32_MAX || n < INT32_MIN)) errno = ERANGE;
      if (errno) optError(p, opt, used, strerror(errno));
      if (end == s || *end) optError(p, opt, used, "expects an integer value");
      *static_cast<int *>(opt->value) = (int)n;
      break;
    }
    case OPT_FLOAT: {
      const char *s = takeValue(p);
      if (!s) optError(p, opt, used, "requires a value");
      char *end = nullptr;
      errno = 0;
      float f = strtof(s, &end);
      if (errno) optError(p, opt, used, strerror(errno));
      if (end == s || *end) optError(p, opt, used, "expects a numerical value");
      *static_cast<float *>(opt->value) = f;
      break;
    }
    default:
      return;
  }
  if (opt->callback) opt->callback(p, opt);
}

static bool takesValue(int kind) { return kind == OPT_INTEGER || kind == OPT_FLOAT || kind == OPT_STRING; }

/* One letter of a short group; returns 0 when the letter names no option. */
static int shortOption(OptParser *p, char letter) {
  for (const OptOption *o = p->options; o->kind != OPT_END; o++) {
    if (o->kind == OPT_GROUP || o->shortName != letter) continue;
    p->optvalue = p->optvalue[1] ? p->optvalue + 1 : nullptr;
    getValue(p, o, USED_SHORT, 0);
    if (takesValue(o->kind)) p->optvalue = nullptr;  // the value used the rest of the group
    return 1;
  }
  return 0;
}

/* "name" or "name=value" after the two dashes; returns 0 when nothing matches. */
static int longOption(OptParser *p, const char *arg) {
  for (const OptOption *o = p->options; o->kind != OPT_END; o++) {
    if (o->kind == OPT_GROUP || !o->longName) continue;
    size_t n = strlen(o->longName);
    int negated = 0;
    const char *rest = nullptr;
    if (strncmp(arg, o->longName, n) == 0 && (arg[n] == 0 || arg[n] == '=')) {
      rest = arg + n;
    } else if ((o->kind == OPT_BOOLEAN || o->kind == OPT_BIT) && !(o->flags & OPT_NONEG) &&
               strncmp(arg, "no-", 3) == 0 && strncmp(arg + 3, o->longName, n) == 0 &&
               (arg[3 + n] == 0 || arg[3 + n] == '=')) {
      rest = arg + 3 + n;
      negated = 1;
    } else {
      continue;
    }
    if (*rest == '=') {
      if (!takesValue(o->kind)) optError(p, o, USED_LONG, "takes no value");
      p->optvalue = rest + 1;
    } else {
      p->optvalue = nullptr;
    }
    getValue(p, o, USED_LONG, negated);
    p->optvalue = nullptr;
    return 1;
  }
  return 0;
}

int opt_parse(OptParser *p, int argc, const char **argv) {
  for (const OptOption *o = p->options; o->kind != OPT_END; o++)
    if (o->kind < OPT_END || o->kind > OPT_STRING) fprintf(errStream(p), "wrong option type: %d\n", o->kind);

  p->argc = argc - 1;  // the program itself is skipped
  p->argv = argv + 1;
  p->out = argv;
  p->cpidx = 0;
  p->optvalue = nullptr;

  for (; p->argc > 0; p->argc--, p->argv++) {
    const char *arg = p->argv[0];
    if (arg[0] != '-' || !arg[1]) {
      if (p->flags & OPT_STOP_AT_NON_OPTION) break;
      p->out[p->cpidx++] = arg;
      continue;
    }
    if (arg[1] != '-') {
      p->optvalue = arg + 1;
      while (p->optvalue)
        if (!shortOption(p, *p->optvalue)) unknownOption(p, arg);
      continue;
    }
    if (!arg[2]) {  // "--": everything after is positional
      p->argc--;
      p->argv++;
      break;
    }
    if (!longOption(p, arg + 2)) unknownOption(p, arg);
  }

  // Whatever is left (after "--" or a stop) is positional; the out slots never overtake
  // the cursor, so moving them down is safe.
  for (; p->argc > 0; p->argc--, p->argv++) p->out[p->cpidx++] = p->argv[0];
  p->out[p->cpidx] = nullptr;
  return p->cpidx;
}

/* Width of an option's text in the usage, without the indent. */
static size_t optionWidth(const OptOption *o) {
  size_t w = 0;
  if (o->shortName) w += 2;
  if (o->shortName && o->longName) w += 2;
  if (o->longName) w += strlen(o->longName) + 2;
  if (takesValue(o->kind)) w += 6;
  return w;
}

void opt_usage(const OptParser *p) {
  FILE *f = usageStream(p);
  if (p->description) fprintf(f, "%s\n", p->description);
  if (p->usages && p->usages[0] && p->usages[0][0]) {
    fprintf(f, "Usage: %s\n", p->usages[0]);
    for (int i = 1; p->usages[i] && p->usages[i][0]; i++) fprintf(f, "   or: %s\n", p->usages[i]);
  } else {
    fprintf(f, "Usage:\n");
  }
  fputc('\n', f);

  size_t width = 0;
  for (const OptOption *o = p->options; o->kind != OPT_END; o++) {
    if (o->kind == OPT_GROUP) continue;
    size_t w = optionWidth(o);
    if (w > width) width = w;
  }
  width = (width + 3) / 4 * 4 + 4;  // help column: a multiple of 4 past the indent

  for (const OptOption *o = p->options; o->kind != OPT_END; o++) {
    if (o->kind == OPT_GROUP) {
      fprintf(f, "\n%s\n", o->help ? o->help : "");
      continue;
    }
    int pos = fprintf(f, "    ");
    if (o->shortName) pos += fprintf(f, "-%c", o->shortName);
    if (o->shortName && o->longName) pos += fprintf(f, ", ");
    if (o->longName) pos += fprintf(f, "--%s", o->longName);
    if (o->kind == OPT_INTEGER) pos += fprintf(f, "=<int>");
    if (o->kind == OPT_FLOAT) pos += fprintf(f, "=<flt>");
    if (o->kind == OPT_STRING) pos += fprintf(f, "=<str>");
    // width covers the widest option text, so every help text fits on its line
    fprintf(f, "%*s%s\n", (int)(width - (size_t)pos) + 2, "", o->help ? o->help : "");
  }
  if (p->epilogue) fprintf(f, "%s\n", p->epilogue);
}

int opt_help_cb(OptParser *p, const OptOption *opt) {
  opt_usage(p);
  optExit(0);
  return 0;
}
