// program-config: the editor's program-wide settings (ProgramConfig) and their text file
// "Norvel.cfg" in the user data folder: defaults, reading with per-value checks, and
// writing through a temporary file so a failed write never loses the previous settings.
// The property sheet that edits them is config-sheet-win32.
#ifndef NORVEL_PROGRAM_CONFIG_H
#define NORVEL_PROGRAM_CONFIG_H
#include <cstdint>

enum { MAX_CELL_SIZES = 7, PALETTE_COUNT = 4, PALETTE_COLORS = 12, DEFAULT_CELL_SIZE = 8 };

/* Palette slots, in file order. */
enum PaletteSlot {
  PAL_FOREGROUND, PAL_BACKGROUND, PAL_CONTROLS, PAL_UNDEFINED, PAL_DRAW_LINE, PAL_SUBLEVEL,
  PAL_FLOW_RESULTS, PAL_DUCTS, PAL_PRESSURE_RESULTS, PAL_ERRORS, PAL_HIGHLIGHT_BACK,
  PAL_HIGHLIGHT_FORE
};

struct ProgramConfig {
  int32_t cellSizeCount;                 // configured cell sizes [pixels], increasing
  int16_t cellSizes[MAX_CELL_SIZES];
  int16_t defaultUnits;                  // 0 SI, 1 IP
  int16_t defaultFlowUnits;              // 0 kg/s .. 8 kg/h
  float defaultTemp;                     // zone and junction temperature [K]
  int16_t defaultTempUnit;               // its display unit: 0 K, 1 R, 2 C, 3 F
  char converterPath[260];               // EWC-to-WPC converter program, "null" when none
  int16_t cellJump;                      // cells moved by Shift+arrow
  int16_t floatingStatus;                // view flags, 0/1
  int16_t colorZones;
  int16_t colorDucts;
  uint8_t selectedPalette;               // 0 fixed default, 1..3 user palettes
  int16_t palettes[PALETTE_COUNT][PALETTE_COLORS];  // ColorTable indices
  int16_t colors[PALETTE_COLORS];        // the colours in force
  uint8_t resultLines;                   // 0 flow, 1 pressure and flow, 2 pressure
  int16_t timeJump;                      // result steps moved by Jump Ahead/Back
  int16_t maximizeAtStart;
  int16_t traceSizeSmall, traceSizeLarge;  // tracing image size steps [pixels]
  int16_t showScale;
  float scaleLength;                     // in scaleUnits
  int16_t scaleUnits;                    // length unit index 0..6
  int16_t colorAhs, colorSources, colorOccupants, colorNotes, colorPaths;
  int16_t traceMoveSmall, traceMoveLarge;  // tracing image move steps [pixels]
};

extern ProgramConfig progConfig;

/* The built-in settings (in force when no file is read). */
void ProgramConfigDefaults(ProgramConfig *cfg);

/* Reads the configuration file at path into progConfig (missing file: nothing changes,
 * no message). Bad values are reported (ERROR, source PROGCNFGDLG) and replaced by their
 * fallback. Returns 0 when the file was read to its end, 1 when missing or stopped. */
int ReadConfigFileAt(const char *path);
/* Writes progConfig to path through "<path>.tmp", replaced over path only after a
 * complete write. 0 on success; 1 after ERROR "Could not open NORVEL.CFG." (or a failed
 * write), the previous file then being untouched. */
int WriteConfigFileAt(const char *path);

/* The same on "Norvel.cfg" in the user data folder. */
void ConfigFilePath(char *out, int size);
int ReadConfigFile(void);
int WriteConfigFile(void);

/* Sets progConfig.colors from the selected palette. */
void ConfigApplyPalette(ProgramConfig *cfg);

#endif
