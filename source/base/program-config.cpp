// program-config: defaults, reader and writer of "Norvel.cfg".
#include "program-config.h"

#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-file-util.h"
#include "prj-version.h"
#include "string-util.h"
#include "color-table.h"

// Keeps the program's settings in one global, progConfig, which starts with the built-in defaults
// and is then overwritten, setting by setting, from a text file. The reader takes the lines
// strictly by position, and the version in the header decides how many it expects, so reader and
// writer must list the settings in the same order. A bad header or cell size list ends the read
// with 1; after that a bad value is reported and replaced or left as it was. The active colours
// are a copy of the selected palette, renewed once the palettes have been read. Writing goes
// through WriteThroughTemp.
ProgramConfig progConfig = [] {
  ProgramConfig c;
  ProgramConfigDefaults(&c);
  return c;
}();

// Constant data, so this table and the next are filled before the run-time initialiser of
// progConfig above copies them. A table computed at run time at this place would still be zero
// then.
static const int16_t BuiltInPalettes[PALETTE_COUNT][PALETTE_COLORS] = {
    {0, 39, 15, 1, 5, 37, 17, 26, 4, 2, 13, 34},
    {2, 0, 12, 7, 5, 13, 17, 22, 4, 39, 23, 27},
    {13, 39, 15, 33, 30, 36, 23, 26, 29, 2, 8, 16},
    {12, 0, 28, 2, 18, 10, 39, 24, 19, 39, 32, 7},
};
static const int16_t AllCellSizes[MAX_CELL_SIZES] = {1, 2, 3, 4, 5, 8, 16};

// The memset also settles what is not named below: units, colouring switches and selectedPalette
// start at 0. The temperature is held in kelvin whatever its unit, so 293.15 with unit 2 is shown
// as 20 C.
void ProgramConfigDefaults(ProgramConfig *c) {
  memset(c, 0, sizeof *c);
  c->cellSizeCount = MAX_CELL_SIZES;
  memcpy(c->cellSizes, AllCellSizes, sizeof AllCellSizes);
  c->defaultTemp = 293.15f;
  c->defaultTempUnit = 2;
  strcpy(c->converterPath, "null");
  c->cellJump = 10;
  c->floatingStatus = 1;
  memcpy(c->palettes, BuiltInPalettes, sizeof BuiltInPalettes);
  memcpy(c->colors, BuiltInPalettes[0], sizeof c->colors);
  // Changes the active colours only. The palette row keeps its own value, which returns as soon as
  // ConfigApplyPalette copies a row.
  c->colors[PAL_PRESSURE_RESULTS] = 3;
  c->resultLines = 1;
  c->timeJump = 10;
  c->traceSizeSmall = 8;
  c->traceSizeLarge = 40;
  c->showScale = 1;
  c->scaleLength = 10.0f;
  c->traceMoveSmall = 1;
  c->traceMoveLarge = 8;
}

// A selectedPalette beyond the table falls back to row 0. As colors is a copy, this has to run
// again after palettes or selectedPalette change.
void ConfigApplyPalette(ProgramConfig *c) {
  int p = c->selectedPalette < PALETTE_COUNT ? c->selectedPalette : 0;
  memcpy(c->colors, c->palettes[p], sizeof c->colors);
}

void ConfigFilePath(char *out, int size) {
  PathMerge(out, size, UserDataDrive, UserDataFolder, "Norvel", ".cfg");
}

static const char *const SRC = "PROGCNFGDLG";

/* One reader step: the first token of the next line (mode 1; mode 0 when the stream
 * already stands at the start of that line) as a 16-bit value, with its message when
 * outside lo..hi (compared as unsigned when lo is 0, so negatives are out of range). */
static bool dataEnded;  // the file ended early: the remaining settings keep their values

// Text that is no number and a number out of range are both reported and give the fallback, or
// current when the fallback is KEEP. For the cell jump (1 to 32767, fallback 10) the token 0 gives
// 10, while a file that has already ended gives the present value without a message.
static int16_t readChecked(int16_t current, int lo, int hi, const char *msg, int line, int fallback, int mode = 1) {
  if (dataEnded) return current;
  char tok[64] = "";
  // Both tests are needed: a false result with text in tok still delivers a token, so only an
  // empty one marks the end of the data.
  if (!nxtItem(tok, mode, (int)sizeof tok) && !tok[0]) {
    dataEnded = true;
    return current;
  }
  int16_t v;
  if (strToShort(tok, &v)) {
    errorReport(ERROR_SEV, SRC, line, "Bad short integer: ", tok, "");
    return fallback < -32768 ? current : (int16_t)fallback;
  }
  bool bad = lo == 0 ? (uint16_t)v > (uint16_t)hi : (v < lo || v > hi);
  if (!bad) return v;
  errorReport(ERROR_SEV, SRC, line, msg, fmtInt(v), "");
  return fallback < -32768 ? current : (int16_t)fallback;
}
// KEEP lies below the 16-bit range, so it cannot clash with a real fallback. NO_MAX is the largest
// 16-bit value, which leaves only the lower bound in force.
enum { KEEP = -100000, NO_MAX = 32767 };

int ReadConfigFileAt(const char *path) {
  ProgramConfig &c = progConfig;
  // Reset before the file is even looked for, so the path becomes "null" also when the read fails.
  // A missing file then returns 1 from the probe without a report from here.
  strcpy(c.converterPath, "null");
  FILE *probe = fopen(path, "rb");
  if (!probe) return 1;
  fclose(probe);
  if (nxtOpen(path, SRC, 170)) return 1;
  dataEnded = false;

  char tok[3][64] = {{0}};
  for (auto &t : tok)
    if (!nxtItem(t, 0, (int)sizeof t)) break;
  int v = prjVersionIndex(tok[2]);
  if (strcmp(tok[0], "ConfigFile") != 0 || strcmp(tok[1], "NorvelW") != 0 || v < 1) {
    char line[256] = "";
    nxtRewind();
    nxtLine(line, (int)sizeof line);
    errorReport(WARNING, SRC, 180, "Bad configuration file: ", path, "");
    errorReport(ERROR_SEV, SRC, 181, "Invalid header data: ", line, "");
    nxtClose();
    return 1;
  }

  // Cell sizes: each must be a configured size, found past the previous one, and 8 required.
  int16_t n = readShort(1);
  if (n < 1 || n > MAX_CELL_SIZES) {
    errorReport(ERROR_SEV, SRC, 187, "Invalid number of fonts: ", fmtInt(n), "");
    nxtClose();
    return 1;
  }
  int16_t sizes[MAX_CELL_SIZES];
  int at = 0, have8 = 0;
  for (int i = 0; i < n; i++) {
    sizes[i] = readShort(0);
    while (at < c.cellSizeCount && c.cellSizes[at] != sizes[i]) at++;
    // The search never goes back, so the sizes must come in the order of the configured ones,
    // without repeats. With 1 2 3 4 5 8 16, the list "1 2 8" passes; in "8 4" the 8 moves at to 6,
    // the 4 is not found behind it, and the read fails.
    if (at >= c.cellSizeCount) {
      errorReport(ERROR_SEV, SRC, 190, "Invalid font sizes", "");
      nxtClose();
      return 1;
    }
    at++;
    if (sizes[i] == DEFAULT_CELL_SIZE) have8 = 1;
  }
  if (!have8) {
    errorReport(ERROR_SEV, SRC, 193, "8x8 font required", "");
    nxtClose();
    return 1;
  }
  // Copied only now, so a refused list leaves the old sizes in place. From here on the function
  // returns 0, whatever the later settings hold.
  c.cellSizeCount = n;
  memcpy(c.cellSizes, sizes, sizeof(int16_t) * n);

  c.defaultUnits = readChecked(c.defaultUnits, 0, 1, "Invalid units #: ", 199, KEEP);
  c.defaultFlowUnits = readChecked(c.defaultFlowUnits, 0, 8, "Invalid flow units #: ", 205, KEEP);
  char tt[64] = "", tu[64] = "";
  float t = 0;
  int16_t unit = 0;
  if (!dataEnded && !nxtItem(tt, 1, (int)sizeof tt) && !tt[0]) dataEnded = true;
  if (!dataEnded) {
    nxtItem(tu, 0, (int)sizeof tu);
    if (strToFloat(tt, &t) || strToShort(tu, &unit)) {
      errorReport(ERROR_SEV, SRC, 210, "Bad zone temperature line: ", tt, " ", tu, "");
    } else if ((uint16_t)unit > 3) {
      errorReport(ERROR_SEV, SRC, 212, "Invalid temperature units #: ", fmtInt(unit), "");
    } else {
      double kelvin = ConvertUnits(t, 0, UNIT_TEMPERATURE, unit);
      // Checked in kelvin, so one range serves all units, about 12.9 to 33.1 C. "20 2" becomes
      // 293.15 and is taken; "20 0" stays 20 K and is refused, which keeps the old temperature and
      // unit together.
      if (kelvin < 286.05 || kelvin > 306.25) {
        char shown[32];
        snprintf(shown, sizeof shown, "%5g", t);
        errorReport(ERROR_SEV, SRC, 217, "Unusual zone temperature ", shown, " [K] not used", "");
      } else {
        c.defaultTemp = (float)kelvin;
        c.defaultTempUnit = unit;
      }
    }
  }
  // Older files stop at fixed places, here and at the tests of v below. Reading on would take
  // lines that such a file does not have, and the settings behind them keep their present values.
  if (v < 2 || dataEnded) {
    nxtClose();
    return 0;
  }

  // The converter path: the first following line that is neither empty nor led by a blank.
  char line[4096];
  nxtLine(nullptr, 0);
  while (nxtLine(line, (int)sizeof line)) {
    if (line[0] && line[0] != ' ' && line[0] != '\t') break;
  }
  trimFileName(line);
  // Cut to what converterPath can hold with its terminator.
  size_t pathLen = strnlen(line, sizeof c.converterPath - 1);
  memcpy(c.converterPath, line, pathLen);
  c.converterPath[pathLen] = '\0';

  c.cellJump = readChecked(c.cellJump, 1, NO_MAX, "Invalid cell jump: ", 236, 10, 0);
  if (v >= 4) c.floatingStatus = readChecked(c.floatingStatus, 0, 1, "Invalid floating status bar on/off value: ", 247, 0);
  if (v < 5) {
    nxtClose();
    return 0;
  }
  c.colorZones = readChecked(c.colorZones, 0, 1, "Invalid zone coloring on/off value: ", 259, 0);
  c.colorDucts = readChecked(c.colorDucts, 0, 1, "Invalid duct coloring on/off value: ", 268, 0);
  c.selectedPalette = (uint8_t)readChecked(c.selectedPalette, 0, PALETTE_COUNT - 1, "Invalid selected palette: ", 277, 0);

  // Indexed by the same k as a palette row, so the entries must stay in the order of the colour
  // indices, as must names in writeConfig.
  static const struct {
    const char *msg;
    int line;
  } colorMsg[PALETTE_COLORS] = {
      {"Invalid foreground color value: ", 287}, {"Invalid background color value: ", 294},
      {"Invalid control color value: ", 310},    {"Invalid undefined color value: ", 318},
      {"Invalid draw line color value: ", 325},  {"Invalid sub level color value: ", 332},
      {"Invalid flow results color value: ", 339}, {"Invalid duct color value: ", 346},
      {"Invalid pressure results color value: ", 353}, {"Invalid error color value: ", 360},
      {"Invalid highlight background color value: ", 378},
      {"Invalid highlight foreground color value: ", 385}};
  // Starts at 1 because palette 0 is built in: it is neither read nor written.
  for (int p = 1; p < PALETTE_COUNT; p++) {
    for (int k = 0; k < PALETTE_COLORS; k++) {
      if (k == PAL_HIGHLIGHT_BACK) readShort(1);  // the cursor colour: kept in the file only
      // Only indices of the 140-entry colour table are colours.
      c.palettes[p][k] = readChecked(c.palettes[p][k], 0, COLOR_COUNT - 1, colorMsg[k].msg, colorMsg[k].line, KEEP);
    }
  }
  // Has to follow the loop: selectedPalette was read before the rows, and an earlier copy would
  // hold the old colours.
  ConfigApplyPalette(&c);
  c.resultLines = (uint8_t)readChecked(c.resultLines, 0, 2, "Invalid result lines on/off value: ", 410, 1);
  c.timeJump = readChecked(c.timeJump, 2, NO_MAX, "Invalid time jump value: ", 419, 10);
  c.maximizeAtStart = readChecked(c.maximizeAtStart, 0, 1, "Invalid maximize at startup value: ", 428, 0);
  if (v < 9) {
    nxtClose();
    return 0;
  }
  c.traceSizeSmall = readChecked(c.traceSizeSmall, 1, 50, "Invalid small tracing size delta value: ", 440, 8);
  c.traceSizeLarge = readChecked(c.traceSizeLarge, 1, 200, "Invalid large tracing size delta value: ", 449, 40);
  c.showScale = readChecked(c.showScale, 0, 1, "Invalid show scale value: ", 458, 1);
  // This value bypasses readChecked, so the end of the data is tested here by hand. Zero or a
  // negative length is reported and replaced by 10.
  float len = dataEnded ? c.scaleLength : readFloat(1);
  if (dataEnded) {
  } else if (len > 0) {
    c.scaleLength = len;
  } else {
    char shown[32];
    snprintf(shown, sizeof shown, "%6g", len);
    errorReport(ERROR_SEV, SRC, 467, "Invalid scale length value: ", shown, "");
    c.scaleLength = 10.0f;
  }
  c.scaleUnits = readChecked(c.scaleUnits, 0, 6, "Invalid scale length units value: ", 476, 0);
  c.colorAhs = readChecked(c.colorAhs, 0, 1, "Invalid show AHS colors: ", 485, 0);
  c.colorSources = readChecked(c.colorSources, 0, 1, "Invalid show source/sink colors: ", 494, 0);
  c.colorOccupants = readChecked(c.colorOccupants, 0, 1, "Invalid show occupant exposure colors: ", 503, 0);
  c.colorNotes = readChecked(c.colorNotes, 0, 1, "Invalid show note colors: ", 512, 0);
  c.colorPaths = readChecked(c.colorPaths, 0, 1, "Invalid show path colors: ", 521, 0);
  c.traceMoveSmall = readChecked(c.traceMoveSmall, 1, 50, "Invalid small tracing move delta value: ", 530, 1);
  c.traceMoveLarge = readChecked(c.traceMoveLarge, 1, 200, "Invalid large tracing move delta value: ", 539, 8);
  nxtClose();
  return 0;
}

// Writes one line per setting in exactly the order ReadConfigFileAt takes them. A new setting has
// to be added at the same place in both, with a version test in the reader so that older files
// still load.
static void writeConfig(FILE *f, const ProgramConfig &c) {
  fprintf(f, "ConfigFile NorvelW %s   ! file type identification\n", prjVersionText());
  fputs("! anything after an exclamation mark is treated as a comment.\n"
        "! number of fonts, N, followed by N valid font sizes in increasing order.\n"
        "! 7  1 2 3 4 5 8 16  ! all valid sizes; size 8 is required.\n"
        "! 6  1 2 3 5 8 16 -or- 5  1 2 4 8 16  are good choices.\n"
        "! if the size 1 font crashes the program, remove it.\n",
        f);
  // Count and sizes share one line, because the reader moves to a new line only for the count.
  fprintf(f, "  %d ", (int)c.cellSizeCount);
  for (int i = 0; i < c.cellSizeCount; i++) fprintf(f, " %d", c.cellSizes[i]);
  fputs("  ! selected fonts.\n", f);
  fprintf(f, "  %d     ! default units: 0 = SI, 1 = IP.\n", c.defaultUnits);
  fprintf(f, "  %d     ! default flow units: 0 = kg/s, 1 = scfm, 2 = sL/s, 3 = sm3/s,\n", c.defaultFlowUnits);
  fputs("        !   4 = sm3/h, 5 = lb/s, 6 = sft3/h, 7 = sL/min, 8 = kg/h.\n", f);
  // Converted back from kelvin to the user's unit: 293.15 with unit 2 is written as "20 2".
  fprintf(f, " %g %d  ! default zone temperatures in units:\n",
          (double)ConvertUnits(c.defaultTemp, 1, UNIT_TEMPERATURE, c.defaultTempUnit), c.defaultTempUnit);
  fputs("        !   0 = K, 1 = R, 2 = C, 3 = F.\n", f);
  fprintf(f, "%s ! EWC to WPC converter\n", c.converterPath);
  fprintf(f, "  %d     ! cell jump\n", c.cellJump);
  fprintf(f, "  %d     ! floating status on/off\n", c.floatingStatus);
  fprintf(f, "  %d     ! zone coloring on/off\n", c.colorZones);
  fprintf(f, "  %d     ! duct coloring on/off\n", c.colorDucts);
  fprintf(f, "  %d     ! selected palette\n", c.selectedPalette);
  static const char *const names[PALETTE_COLORS] = {
      "foreground", "background", "controls", "undefined", "draw line", "sublevel", "flow results",
      "ducts", "pressure results", "errors", "highlight background", "highlight foreground"};
  for (int p = 1; p < PALETTE_COUNT; p++) {
    for (int k = 0; k < PALETTE_COLORS; k++) {
      // Fills the line that the reader skips before the highlight background; without it each
      // later value would be read one line off.
      if (k == PAL_HIGHLIGHT_BACK) fputs(" 0     ! cursor\n", f);
      fprintf(f, " %d     ! %s\n", c.palettes[p][k], names[k]);
    }
  }
  fprintf(f, "  %d     ! result lines \n", c.resultLines);
  fprintf(f, "  %d     ! time jump\n", c.timeJump);
  fprintf(f, "  %d     ! maximize at start\n", c.maximizeAtStart);
  fprintf(f, "  %d     ! small tracing size delta\n", c.traceSizeSmall);
  fprintf(f, "  %d     ! large tracing size delta\n", c.traceSizeLarge);
  fprintf(f, "  %d     ! show scale\n", c.showScale);
  fprintf(f, "  %g     ! scale length\n", (double)c.scaleLength);
  fprintf(f, "  %d     ! scale length units\n", c.scaleUnits);
  fprintf(f, "  %d     ! show AHS colors\n", c.colorAhs);
  fprintf(f, "  %d     ! show source/sink colors\n", c.colorSources);
  fprintf(f, "  %d     ! show occupant exposure colors\n", c.colorOccupants);
  fprintf(f, "  %d     ! show annotation colors\n", c.colorNotes);
  fprintf(f, "  %d     ! show airflow path colors\n", c.colorPaths);
  fprintf(f, "  %d     ! small tracing move delta\n", c.traceMoveSmall);
  fprintf(f, "  %d     ! large tracing move delta\n", c.traceMoveLarge);
}

int WriteConfigFileAt(const char *path) {
  // Captures nothing, so it can serve as a plain callback; the settings arrive through the untyped
  // pointer and are cast back. Result 1 is reported as a failure to open, any other nonzero result
  // as a failure to write.
  auto write = [](FILE *f, const void *cfg) { writeConfig(f, *static_cast<const ProgramConfig *>(cfg)); };
  switch (WriteThroughTemp(path, write, &progConfig)) {
    case 0: return 0;
    case 1: errorReport(ERROR_SEV, SRC, 560, "Could not open NORVEL.CFG.", ""); return 1;
    default: errorReport(ERROR_SEV, SRC, 566, "Could not write NORVEL.CFG: ", path, ""); return 1;
  }
}

int ReadConfigFile(void) {
  char path[260];
  ConfigFilePath(path, (int)sizeof path);
  return ReadConfigFileAt(path);
}

int WriteConfigFile(void) {
  char path[260];
  ConfigFilePath(path, (int)sizeof path);
  return WriteConfigFileAt(path);
}
