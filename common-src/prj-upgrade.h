// prj-upgrade: the editor's upgrade of older project files, one version step at a time, to
// the current version: the chain driver and the backup of the old file (prj-upgrade.cpp),
// the converter frame that every step shares (prj-convert.cpp), and the steps' entries and
// section converters (one file per step, C10toC20 .. C33toC34). Editor build only: the engine reads the current version.
#ifndef NORVEL_PRJ_UPGRADE_H
#define NORVEL_PRJ_UPGRADE_H

#include <cstdint>
#include <cstdio>

#include "prj-version.h"

#if defined(NORVEL_EDITOR)

/* Upgrades the project at path to version index target (1..PrjVersionCurrent) into
 * outPath: 1 when outPath now holds the upgraded file, 0 when the file already is of the
 * target version (nothing written, no file touched), -1 after an ERROR (outPath as it was).
 * The old file is never changed. With backup set, a file whose conversion passed is copied
 * beside itself as "<name>_<version>.bkp", put in place only once outPath is written (a
 * failed copy is a WARNING); a refused conversion leaves an earlier backup of that name as
 * it was. The steps work on copies made exclusively, under unique names "upgrade-*.tmp", in
 * the per-user data folder (UserDataDrive, UserDataFolder), removed again on every way out;
 * those a killed conversion left (older than an hour) go at the next conversion. Logs each step as
 * "Upgraded from 3.2 to 3.3". An upgrade to the current version is then read as the engine
 * reads it (prjCheckConverted; the reader that asked for the upgrade makes that read itself):
 * a value it refuses is an ERROR naming the old file and, where it can be traced, its line,
 * and the result is -1. Only a result that passed is copied to outPath, through a file
 * beside it renamed over it (fileCopyWhy): a link of that name is replaced, never followed. */
int16_t upgradePrjFile(const char *path, const char *outPath, int target, int backup);

/* Copies the file at path to "<folder><name>_<version>.bkp". 0 when the copy was made;
 * 1 after an ERROR (name too long) or a WARNING naming the backup (copy failed). */
int backupPrjFile(const char *path, const char *version);

/* One version step: converts the file at in (version index k) into out (index k+1).
 * 0 when out was written without errors, 1 after an ERROR. */
typedef int (*PrjConverter)(const char *in, const char *out);
/* Step k at index k; null where this build has no converter for that version yet. */
extern const PrjConverter PrjUpgradeSteps[PRJ_VERSION_COUNT - 1];

int convertC10toC20(const char *in, const char *out);
int convertC20toC21(const char *in, const char *out);
int convertC21toC22(const char *in, const char *out);
int convertC22toC23(const char *in, const char *out);
int convertC23toC24(const char *in, const char *out);
int convertC24toC30(const char *in, const char *out);
int convertC30toC31(const char *in, const char *out);
int convertC31toC32(const char *in, const char *out);
int convertC32toC33(const char *in, const char *out);
int convertC33toC34(const char *in, const char *out);

/* Section converters: each reads its section from wherever the token stream stands and
 * writes the next version's text to out. cnv30Species returns the species count, the
 * others 0 (failures surface through the ERROR count). */
/* 1.0 to 2.0: the converters that work alone, from wherever the stream stands (the library
 * upgrade of a 1.0 library calls them): day schedules, week schedules (with the day
 * schedule count, against which their day references are tested), wind pressure profiles,
 * flow or duct elements. Each returns its record count. */
int cnv20DaySchedules(FILE *out);
int cnv20WeekSchedules(FILE *out, int32_t days);
int cnv20WindProfiles(FILE *out);
int cnv20FlowElements(FILE *out);
/* The other converters of that step, which need what the sections before them left: the
 * run control returns the 1.0 revision R (a wind test weather line from 2 on, junction
 * concentrations from 3 on), the species their count n (and the species tables of the
 * step), the rest their record counts; references are tested against the counts given. */
int cnv20RunControl(FILE *out);
int cnv20Species(FILE *out);
int cnv20Levels(FILE *out);
int cnv20Reactions(FILE *out, int32_t n);
int cnv20Filters(FILE *out, int32_t n);
int cnv20Zones(FILE *out, int32_t n, int32_t levels, int32_t reactions);
int cnv20FlowPaths(FILE *out, int32_t levels, int32_t weeks, int32_t winds, int32_t elements,
                   int32_t filters, int32_t ahs, int32_t zones);
int cnv20Junctions(FILE *out, int32_t n, int32_t levels, int32_t winds, int32_t zones, int R);
int cnv20DuctSegments(FILE *out, int32_t weeks, int32_t elements, int32_t filters, int32_t junctions);
int cnv20SourceSinks(FILE *out, int32_t weeks, int32_t elements, int32_t zones);
int cnv20Exposures(FILE *out, int32_t n, int32_t weeks, int32_t occupancy);
/* 2.0 to 2.1: cnv21Species works alone (the library upgrade of a 2.0 library calls it) and
 * returns the species count; cnv21FlowPaths and cnv21Junctions their record counts. */
int cnv21Species(FILE *out);
int cnv21FlowPaths(FILE *out);
int cnv21Junctions(FILE *out);
/* 2.1 to 2.2. scanFilterRefs is the first pass, on the input already opened as the token
 * stream (closed on return): the flow path and duct segment counts, and the number of
 * paths and segments that name a filter element (-1 after an ERROR). cnv22Species and
 * cnv22FilterElements work alone, from wherever the stream stands (the library upgrade of
 * a 2.1 library calls them): the species count and 0. cnv22FlowPaths and cnv22DuctSegments
 * need the first pass of the same step: their record counts must equal its counts
 * ("Different numbers of paths", "Different numbers of ducts", no record converted). */
int scanFilterRefs(int32_t *npaths, int32_t *nducts);
int cnv22Species(FILE *out);
int cnv22FilterElements(FILE *out);
int cnv22FlowPaths(FILE *out);
int cnv22DuctSegments(FILE *out);
/* 2.2 to 2.3: cnv23ControlNodes takes sub 0 for the control node section (ended by its
 * end line), 1 for the sub-nodes of a super element, and returns the node count. */
int cnv23SuperElements(FILE *out);
int cnv23ControlNodes(FILE *out, int sub);
int cnv23Zones(FILE *out);
/* Junctions, their initial concentrations and the duct segments: 1 when a junction or
 * segment list lacks its end line (nothing of the three written). */
int cnv23JunctionsAndDucts(FILE *out);
int cnv30RunControl(FILE *out);
int cnv30Species(FILE *out);
int cnv30ControlNodes(FILE *out);   // 1 when the zone look-ahead failed
int scanZone1dStatus(void);
int cnv30Zones(FILE *out);
int cnv30FlowPaths(FILE *out);
int cnv30SourceSinks(FILE *out);
int cnv31RunControl(FILE *out);
int cnv31FlowElements(FILE *out, int duct);
int cnv32RunControl(FILE *out);
int cnv32Species(FILE *out);
int cnv32Zones(FILE *out);
int cnv32FlowPaths(FILE *out);
int cnv32Junctions(FILE *out);
int cnv32DuctSegments(FILE *out);
int cnv32SourceSinks(FILE *out);
int cnv32Exposures(FILE *out);
int cnv33FlowPaths(FILE *out);
int cnv33SourceSinks(FILE *out);
int cnv33Exposures(FILE *out);
int cnv34RunControl(FILE *out);

/* ---- the converter frame, shared by the steps (prj-convert) ------------------------ */

/* The letter of a lettered 2.4 file ("2.4c": 'c'), NUL for a plain version; set by every
 * step from the version token of the file it reads. */
extern char PrjVersionLetter;

/* One step in the frame: opens out, scans in (a line longer than 4095 characters is a
 * counted ERROR) and opens it as the token stream, checks the magic, takes the version
 * letter, resets the ERROR count, reads the old echo flag and writes the new header:
 * header is a printf format that takes the old echo flag (or ignores it). Then the
 * description line is copied and body converts the sections; the frame ends the file
 * with "* end project file." and returns 0, or 1 when any ERROR was counted ("Could not
 * read project file"). */
int cnvRun(const char *in, const char *out, const char *header, int (*body)(FILE *out));
/* The opening of a step: out created, in scanned (a line too long: ERROR "Could not read
 * project file") and opened as the token stream, counts held to what in can hold. The open
 * output file, or null after an ERROR (nothing left open). */
FILE *cnvOpenStep(const char *in, const char *out);
/* The same for a 1.0 file, which has no header line: no magic, version or echo flag is
 * read and nothing is written before body, which begins at the file's first line. */
int cnvRunBare(const char *in, const char *out, int (*body)(FILE *out));

/* The sections of a project file, in file order (some came in later versions: a file of
 * an older version leaves them out). */
enum CnvSectionKind {
  CNV_RUN, CNV_SPECIES, CNV_LEVELS, CNV_DAYS, CNV_WEEKS, CNV_WINDS, CNV_REACTIONS,
  CNV_FILTER_ELEMENTS, CNV_FILTERS, CNV_SS_ELEMENTS, CNV_FLOW_ELEMENTS, CNV_DUCT_ELEMENTS,
  CNV_SUPER_ELEMENTS, CNV_CONTROLS, CNV_AHS, CNV_ZONES, CNV_ZONE_CC, CNV_PATHS, CNV_JUNCTIONS,
  CNV_JCT_CC, CNV_DUCTS, CNV_SRC_SINKS, CNV_OCCUPANCY, CNV_EXPOSURES, CNV_NOTES
};

/* A section of a step: a converter, or (convert null) the section copied as it stands,
 * checked against its layout in the step's version (cnvCopySection); test set: the step
 * stops converting when the ERROR count is non-zero after it. */
struct CnvSection {
  int (*convert)(FILE *out);
  int test;
  int section = -1;
};
/* A section the step copies: checked, and the step stops at its first fault. */
constexpr CnvSection cnvCopied(CnvSectionKind section) { return CnvSection{nullptr, 1, section}; }
/* Runs the sections in order, skipping the rest after the first failed test. 0 when all
 * ran, 1 when the step stopped. */
int cnvSections(FILE *out, const CnvSection *sections, int count);

/* A section a step converts: converters of the sections in file order, for a file that has
 * every section (2.2 and later). */
struct CnvConverter {
  int section;
  int (*convert)(FILE *out);
};
/* The sections of such a file in order: each given one converted (cnvWritten: the converter
 * of an earlier section wrote it), every other copied and checked (cnvCopySection); the step
 * stops at the first section that counted an ERROR. 0 when all ran, 1 when the step stopped. */
int cnvStepSections(FILE *out, const CnvConverter *converters, int count);
int cnvWritten(FILE *out);

/* ---- the record layouts of each version (prj-layout) ------------------------------------ */

/* Version index (PrjVersionTable) of the file the step reads; the frame sets it from the
 * header (-1 for a file without one). */
extern int cnvLayoutVersion;
/* Copies a section whose layout is the same in the next version: every line as it stands,
 * each record's values checked against the section's layout in cnvLayoutVersion (counts,
 * record numbers, the values of each line, integers and numbers where they belong, the
 * kinds, the end line). A fault is an ERROR naming the section, the record and the line;
 * the rest of the section is skipped (1). 0 when copied. A section the table holds no
 * layout of is an ERROR, never copied unchecked. */
int cnvCopySection(FILE *out, int section);
/* 1 when the table holds the layout of section in version. */
int cnvHasLayout(int section, int version);
/* Lines copied as they stand, checked against layout (as a section's, without its count
 * and end lines): 0, or 1 after the ERROR of the first fault (the rest of the section is
 * skipped). name names the lines in the ERROR (a section's, whose kind table "{}" takes). */
int cnvCopyLayout(FILE *out, const char *name, const char *layout);
/* The values of one line (read already, the stream standing at its end) checked against a
 * line's layout: 0, or 1 after the ERROR naming the line. */
int cnvCheckValues(const char *line, const char *name, const char *layout);
/* The records of a section whose count line was read (count) and its end line, copied and
 * checked against the section's layout in version; with dropComments, lines beginning with
 * "!" are left out and the end line is written "-999". 0, or 1 after an ERROR. */
int cnvCopyRecords(FILE *out, int section, int version, int32_t count, int dropComments);
/* The data lines of a kind of a section's records as the current version has them (null:
 * none). */
const char *cnvKindLayout(int section, int kind);
/* Pieces of the run control's layout: 3.1 from the rows line through the "rzf" values (3.2
 * adds the output switches' line after them), the "extra" flags line, and the rvals, the
 * "valZ" line and the CFD line of 3.1 to 3.3. */
#define CNV_RUN31_HEAD                                                                           \
  "iiiififfiff/fiiiii/fffffiiiii/fffffiiiii/D/D/D/D/D/D/D/ffffi/ffwwwiii/fffffii/iiifffifi/"      \
  "iiifii/iifffi/iiiffffi/iiiffffi/iiifffi/iiifii/ifff/ifiiiii/wwwwwwwww/iww/iiiii/iiiiiiii/"     \
  "iiiiii"
#define CNV_RUN_EXTRA "iiiiiiiiiiiiiiii"
#define CNV_RUN_TAIL "c/F/iii/ififii"
/* A converter that returns its record count, in the shape of a section converter. */
template <int (*Convert)(FILE *)> int cnvSection(FILE *out) {
  Convert(out);
  return 0;
}
/* copySection in the shape of a section converter (the library upgrade's sections). */
int cnvCopy(FILE *out);
/* Lines copied as they stand. copySection copies up to and including the line beginning
 * "-999" (CR LF written as LF; a file that ends first is an ERROR with the line); like every
 * line read of the stream, a line of 4096 or more characters is FATAL, so a step scans its
 * input first (prjScanFile) to refuse such a file with an ERROR. copyLine copies the line
 * after the one the stream stands in. */
void copySection(FILE *out);
void copyLine(FILE *out);

/* End of a rewritten section: the old end token, read at line start (ERROR "PRJ read
 * error; see LOG file" unless it is -999), then "-999" written. */
void cnvEnd(FILE *out);
/* Count line of a section (32-bit, at line start); a negative count or one the file
 * cannot hold is a counted ERROR and gives 0. */
int32_t cnvCount(const char *what);
/* The same for a count the old version held as a 16-bit value. */
int32_t cnvCount16(const char *what);
/* A name token of at most size-1 characters (a longer one is a counted ERROR). */
void cnvName(char *out, int size, const char *what);
/* A description: the next line not beginning with "!", cut to 71 characters. */
void cnvDesc(char *out, const char *what);
/* Record number check: ERROR text + expected position when they differ. */
void cnvNumber(int32_t nr, int32_t position, const char *text);
/* The rest of an exposure record from 3.1 on: its occupancy schedule line (12 week schedule
 * numbers) and its gen generator lines (species name, week schedule, rate, units), each
 * generator's line ended by genFields (the fields the target version adds). */
void cnvExposureSchedules(FILE *out, int32_t gen, void (*genFields)(FILE *out));
/* Text forms of values read with the typed readers; a value out of range (its ERROR
 * already counted) prints as the range's first value, never as garbage. */
const char *cnvTime(int32_t sec);   // hh:mm:ss (a ring of 12 texts)
const char *cnvDate(int day);       // Jan01
const char *cnvMonthDay(int day);   // m/d
/* Records whose fields have stayed the same since 2.4, read and written by every step that
 * rewrites their section. */
/* A flow path after its number, through icn and dir: "%4d %4u" with nr and the flags (masked
 * with mask), nine " %3d", ten floats "%7.3f %7.3f %7.3f %g ..." and "%3u %2u". */
void cnvPathFields(FILE *out, int32_t nr, unsigned mask);
/* The end of a path record from 3.1 on: its CFD flag, and under flag 1 the CFD name and its
 * three numbers, copied; any other flag writes " 0". Ends the output line. */
void cnvPathCfdTail(FILE *out);
/* The end of a source/sink record from 3.1 on: any non-zero CFD flag writes " 1" and the CFD
 * name (the name belongs to this record only), zero writes " 0". Ends the output line. */
void cnvSrcSinkCfdTail(FILE *out);
/* The run control's first value line, with its comment line; returns rows. */
int16_t cnvRowsLine(FILE *out);
/* The contaminants line: its count line and the list of species numbers. */
void cnvContaminants(FILE *out);
/* The contaminants line, then the species count line (16-bit) and, for a count above 0, the
 * heading comment given; returns the count. */
int32_t cnvSpeciesHead(FILE *out, const char *heading);
/* A species record: number, s, t, molwt .. Cp, five unit indices, name, description. */
struct CnvSpecies {
  int32_t nr;
  int16_t s, t, u[5];
  float f[7];   // molwt, mdiam, edens, decay, Dm, CCdef, Cp
  char name[16], desc[72];
};
void cnvReadSpecies(CnvSpecies *sp);
/* A source/sink after its number: z#, e#, s#, c#, mult, CC0, Xmin .. Hmax and u[1]; written
 * "%3d %3d %3d %3d %3d %5g %5g  %g %g %g  %g %g %g " with the number given. */
struct CnvSrcSink {
  int32_t n[4];
  float f[8];
  int16_t u;
};
void cnvReadSrcSink(CnvSrcSink *ss);
void cnvWriteSrcSink(FILE *out, int32_t nr, const CnvSrcSink *ss);

/* The run control of a 2.3 or 2.4 file from its first line through the 32 flags, the lines
 * up to the flags written in the 2.4 layout (which 3.0 keeps): from23, the airflow line has
 * no Pbldg and uPb yet (written 50 Pa and 0); tsmaxi below 2 becomes 2. The flags are read
 * into f as signed bytes, for the caller to adjust and write with cnvFlagLines24. */
struct RunFlags24 {
  int16_t tsdens, list, doDlg;
  int8_t flag[32];
};
void cnvRunControl24(FILE *out, int from23, RunFlags24 *f);
/* Pieces of that run control that the older steps share, each with its comment line:
 * cnvRunHead the rows line through the location line (weather lines, the seven file name
 * and WPC description lines copied, reference point, epsP line, location); the weather
 * comment and its two lines; count lines copied that do not begin with "!"; the location
 * line; one contaminant solver line of seven values ("slae rs maxi" order) with its tail
 * text; the date/time and restart lines; the list value, doDlg (withDlg: before 2.2 there
 * was none, 0) and the 32 flags read. */
void cnvRunHead(FILE *out);
void cnvWeatherLines(FILE *out);
void cnvCopyLines(FILE *out, int count);
void cnvLocationLine(FILE *out);
void cnvSolverLine(FILE *out, const char *tail);
void cnvDateLines(FILE *out);
void cnvReadFlags(RunFlags24 *f, int withDlg);
/* The airflow line of 2.0 and 2.1 (no Pbldg yet), with its comment line; the cyclic
 * contaminant solver line (sim_mf maxi relcnvg abscnvg relax ucc) after the comment given. */
void cnvAirflowLine21(FILE *out);
void cnvCyclicLine(FILE *out, const char *comment);
/* A non-trace or trace solver line of 2.0 and 2.1 (slae maxi relcnvg abscnvg relax gamma
 * ucc): written as read when rs is below 0, else in the 2.2 layout with rs after slae. */
void cnvSolverLine21(FILE *out, int rs, const char *tail);
void cnvFlagLines24(FILE *out, const RunFlags24 *f);

/* Where the step's stream stands for a message: prjWhere's " (line N of FILE)", or the end
 * of the file the step reads once the stream closed there. */
const char *cnvWhere(void);

/* ERROR count since the step began. */
int cnvErrors(void);

#endif
#endif
