// shell-env: the switches, path pieces and run log handle, what this build is, the command
// line's parsing into the switches and the dialog mode's message boxes.
#include "shell-env.h"

#include <cstdlib>
#include <cstring>

#include "error-trap.h"
#include "msg-box.h"
#include "opt-parse.h"
#include "string-util.h"

int Dialog = 0, Console = 0, TestInput = 0, volumeFlow = 0, Wind = 0, Version = 0, Help = 0;
const char *bridgeAddress = nullptr;
int bridge_sets_wind = 1;

char _pdrive[PRJ_DRIVE];
char _pdir[PRJ_PART];
char _prjname[PRJ_PART];
char _pext[PRJ_PART];
char _file_name[PRJ_PATH];

char xlogPath[RUN_LOG_PATH];
FILE *xlog = nullptr;

const char *const NX_VERSION = "3.4.0.0";

void (*finishExitHook)(int status) = nullptr;
void (*bridgeTerminateHook)(void) = nullptr;

/* ---- what this build is --------------------------------------------------------- */

const char *nx_build_bits(void) { return sizeof(void *) == 8 ? "64 bit" : "32 bit"; }

const char *nx_compiler(void) {
  static char text[64];
#if defined(__clang__)
  snprintf(text, sizeof text, "Clang %d.%d.%d", __clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
#if defined(__MINGW64__)
  snprintf(text, sizeof text, "GCC %d.%d.%d (mingw-w64)", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#else
  snprintf(text, sizeof text, "GCC %d.%d.%d", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#endif
#elif defined(_MSC_VER)
  snprintf(text, sizeof text, "Visual C++ %d", _MSC_VER);
#else
  snprintf(text, sizeof text, "unknown compiler");
#endif
  return text;
}

const char *nx_build_kind(void) {
#if defined(NDEBUG)
  return "release";
#else
  return "debug";
#endif
}

/* ---- command line --------------------------------------------------------------- */

static const char *const usages[] = {"norvel-x [input-file] [options]", nullptr};

static const OptOption engineOptions[] = {
    {OPT_BOOLEAN, 'h', "help", &Help, "Show this help message and exit", opt_help_cb, 0, OPT_NONEG},
    {OPT_BOOLEAN, 'v', "Version", &Version, "show the version of this program and exit", nullptr, 0, 0},
    {OPT_STRING, 'b', "Bridge", &bridgeAddress, "run NorvelX in bridge mode with optional <ip_address:port>",
     nullptr, 0, 0},
    {OPT_BOOLEAN, 'w', "Wind", &Wind,
     "NorvelX calculates wind pressures based on wind speed and direction obtained via ADJ_WTH_MSGTYPE", nullptr,
     0, 0},
    {OPT_BOOLEAN, 'f', "volumeFlow", &volumeFlow, "NorvelX outputs volume airflow rates via bridge in [m3/s]",
     nullptr, 0, 0},
    {OPT_BOOLEAN, 'c', "Console", &Console, "run NorvelX with an interactive console", nullptr, 0, 0},
    {OPT_BOOLEAN, 'd', "Dialog", &Dialog, "run NorvelX with a windows dialog box", nullptr, 0, 0},
    {OPT_BOOLEAN, 't', "TestInput", &TestInput, "Test input only", nullptr, 0, 0},
    {OPT_END, 0, nullptr, nullptr, nullptr, nullptr, 0, 0},
};

static const char *const description =
    "\nNorvelX - Multizone Airflow and Contaminant Transport Analysis Software";
static const char *const epilogue =
    "\n    [input-file] is a path to a NORVEL PRJ file.\n"
    "        If omitted with no other options, you will be prompted to enter a file name.\n"
    "        The file can be specified in Windows Explorer by dragging\n"
    "        the project file icon onto the NorvelX program icon.";

void nx_reset_options(void) {
  Dialog = Console = TestInput = volumeFlow = Wind = Version = Help = 0;
  bridgeAddress = nullptr;
  bridge_sets_wind = 1;
}

int nx_parse_command_line(int argc, const char **argv) {
  OptParser parser;
  opt_init(&parser, engineOptions, usages, 0);
  opt_describe(&parser, description, epilogue);
  int n = opt_parse(&parser, argc, argv);
  if (Version) {
    fprintf(stderr, "%s %s, %s\n", NX_VERSION, nx_build_bits(), nx_compiler());
    fflush(stderr);
    optExitHook(0);
    exit(0);
  }
  bridge_sets_wind = !Wind;
  return n;
}

/* Whether the folder and the name of ARG each fit their part of the project's path: one too
 * long is refused by the caller, naming the project, not by the path routine's own report. */
static bool projectPartsFit(const char *arg) {
  const char *base = arg;
  for (const char *q = arg; *q; q++)
    if (*q == '/' || *q == '\\') base = q + 1;
  return (size_t)(base - arg) < PRJ_PART && strlen(base) < PRJ_PART;
}

int nx_set_project(const char *arg) {
  if (!arg) arg = "";
  if (!projectPartsFit(arg)) return 1;
  if (pathsplit(arg, _pdrive, PRJ_DRIVE, _pdir, PRJ_PART, _prjname, PRJ_PART, _pext, PRJ_PART) != 0)
    return 1;
  if (!_pext[0]) snprintf(_pext, PRJ_PART, ".prj");
  if (PathMerge(_file_name, PRJ_PATH, _pdrive, _pdir, _prjname, _pext) < 0) return 1;
  // The run's files beside the project are built in paths of PRJ_PATH, the longest of them a
  // work name: one project refused here, naming it, instead of each file that would not fit.
  if (strlen(_pdrive) + strlen(_pdir) + strlen(_prjname) + strlen(NX_LONGEST_WORK_SUFFIX) >= PRJ_PATH) return 2;
  return 0;
}

/* ---- message boxes of the dialog mode ------------------------------------------- */

int nxBoxErrors = 0;

void nx_shell_run_reset(void) { nxBoxErrors = 0; }

void nx_error_box_follow_up(const char *caption, int (*ask)(const char *text)) {
  if (caption && strcmp(caption, "ERROR") == 0) nxBoxErrors++;
  errorBoxFollowUp(&nxBoxErrors, ask);
}

void nx_error_box(const char *caption, const char *text, int *count) {
  msgBoxShow(caption, text, msgBoxIconFor(caption));
  nx_error_box_follow_up(caption, queryYesNo);
}
