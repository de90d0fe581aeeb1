// prj-read: the project file reader, one code base with an editor and an engine build: the
// header, the run control, the driver that reads the 22 sections in order, and the section
// readers of the library-type, control and building sections. Flow element sections are
// prj-afe's readers. Owns the project's record lists below; the layouts are prj-types.
#ifndef NORVEL_PRJ_READ_H
#define NORVEL_PRJ_READ_H

#include <cstdio>
#include <vector>

#include "heap.h"
#include "prj-types.h"
#include "species-rule.h"

/* The project's lists, one per section, filled by readPrjFile (vectors 1..count; the
 * placed-item sections keep one spare slot, count+1). */
extern RunControl PrjRunControl;
extern int16_t PrjEcho;                // the header's echo flag
extern char PrjDescription[DESCLEN];   // the header's second line
extern PrjList<Species> SpcsLst;
extern PrjList<Level> LevLst;
extern PrjList<DaySchedule> DshLst;
extern PrjList<WeekSchedule> WshLst;
extern PrjList<WindProfile> WpfLst;
extern PrjList<KineticReaction> KnrLst;
extern PrjList<FilterElement> FlteLst;
extern PrjList<Filter> FltLst;
extern PrjList<SourceSinkElement> CseLst;
/* Airflow and duct elements: index vectors AfeIdx, DfeIdx (prj-afe); their name-sorted
 * lists are these two, filled by readFlowElements. */
extern NamedList AfeSorted, DfeSorted;
extern PrjList<ControlSuperElement> SELst;
extern PrjList<ControlNode> CtLst;
extern PrjList<SimpleAhs> AhsLst;
extern PrjList<Zone> ZnLst;
extern PrjList<FlowPath> PthLst;
extern PrjList<Junction> JctLst;
extern PrjList<DuctSegment> DctLst;
extern PrjList<SourceSink> CssLst;
extern PrjList<OccupancySchedule> OshLst;
extern PrjList<Exposure> PxLst;
extern PrjList<Note> NtLst;
extern Level *LevFirst, *LevLast;     // the level chain in file order

/* Contaminants: nctm simulated species, in the editor in contaminant order (contaminant-order.h). */
extern int32_t nctm;
extern IdxVec<Species *> Ctm;         // 0..nctm-1
extern int32_t CtmH2O;                // index of "H2O" in Ctm, -1 when none
extern BlockPool *CBlock;             // "cblock": initial concentrations (2000-byte blocks)
extern Zone AmbientZone;              // number -1; its CC0 the ambient concentrations
extern int32_t CfdZoneCount;          // zones with the CFD flag, counted while reading
extern BlockPool *PrjPool;            // "block": the open project's records
/* The project pool, made (in the reader's block size) when the project has none yet. */
BlockPool **ProjectPool(void);

/* What the engine build keeps besides the lists (empty or null in the editor build).
 * Species: the simulated species only, SpcsLst.vec[k+1] == Ctm[k]; per simulated species
 * the gas constant "Rs" and specific heat "Cp" (J/kg K) and the penetration of no filter
 * "penf" (all 1), 0..nctm-1; nctmNonTrace of them make up the air. */
extern IdxVec<double> CtmRs, CtmCp;
extern IdxVec<float> CtmPenf;
extern int32_t nctmNonTrace;
/* Engine: Ctm holds the non-trace species first, then the trace ones: first the non-trace
 * species of the largest default fraction (CCdef; of equal ones the first by name),
 * then the others of each group in the order of the contaminants line. The solvers take the
 * first nctmNonTrace species as the air and the first of them as what carries the rest of
 * it (1 minus the others). Whatever is read or written by
 * column of that line goes through these two (both empty, so the identity, in the editor):
 * CtmColumn[k] is the line's column of Ctm[k], CtmAtColumn[c] the species at column c. The
 * project's initial fractions are read by them, and every result that lists the species
 * without their names (the SIM file, the database, the bridge, ...) writes by column. */
extern std::vector<int32_t> CtmColumn, CtmAtColumn;
inline int32_t ctmAtColumn(int32_t c) { return c >= 0 && c < (int32_t)CtmAtColumn.size() ? CtmAtColumn[(size_t)c] : c; }
inline int32_t ctmColumnOf(int32_t k) { return k >= 0 && k < (int32_t)CtmColumn.size() ? CtmColumn[(size_t)k] : k; }
/* Ctm's indices in the order of the contaminants line (for (int k : ctmByColumn()) ...). */
const std::vector<int32_t> &ctmByColumn(void);
/* Initial mass fractions (kg/kg) as doubles, nctm per item: zones "MfZ"/"MfZi" with the
 * ambient block first (entries [z*nctm + k], z = 0 ambient, 1..count the zones), junctions
 * "MfJ"/"MfJi" ([(j-1)*nctm + k]). The i copies keep the values read. */
extern IdxVec<double> MfZ, MfZi, MfJ, MfJi;
/* Kept source/sink instances (those of simulated species, super elements expanded), newest
 * first through SourceSink.next; CssLst.vec holds the same records in file order. */
extern SourceSink *CssFirst;
/* Occupant generators of simulated species, in file order through OccGeneration.nextAll. */
extern OccGeneration *PxsFirst;
/* Control nodes of kind "log". */
extern int32_t CtrlLogCount;
/* 1 when the file read was a Tilvar file. */
extern int prjTilvarFile;

/* Engine: the pools the run driver made for the records: ms for everything except zones,
 * paths, junctions and duct segments, which go to mb so that they can be freed once the
 * network is prepared. Without them (null) the reader makes and owns its own pair. */
void prjUsePools(BlockPool **ms, BlockPool **mb);
/* Kind keyword tables, each ended by "". AfeKindKeywords is afe-data's. */
extern const char *const FilterKindKeywords[];   // 5: cef .. spf
extern const char *const CseKindKeywords[];      // 14: ccf .. dxd
extern const char *const CtrlKindKeywords[];     // 50: sns .. sph; the engine adds irs, ars
enum { FLT_KINDS = 5, CSE_KINDS = 14, CTRL_KINDS = 50 };
enum { CTRL_IRS = 50, CTRL_ARS = 51 };
/* Keywords in this build's control kind table (50 editor, 52 engine); a word not in it
 * reads as this number. */
int ctrlKindCount(void);
/* Data line of each source/sink element kind but "sup": nf floats then ns 16-bit unit
 * values, in the order the reader reads them and the writer writes them (firstNext: the
 * first value is read as the next token rather than at a line start). */
struct CseKindInfo {
  int nf, ns;
  int firstNext;
};
extern const CseKindInfo CseKindTable[CSE_KINDS];
enum { CSE_SUP = 9, FLT_SPF = 4, CTRL_SNS = 0, CTRL_SUP = 35, CTRL_SPH = 49, CTRL_PLY = 42 };
enum { ICON_CTRL_NODE = 186 };

/* Whole project: 0 read, 1 failed (the messages are already reported). Starts from an
 * empty project (resetPrjData) and owns the project pool PrjPool; on failure the partly
 * filled lists stay until the caller resets them. Any bad content of the file is a counted
 * ERROR, never a FATAL: lines the token stream cannot hold are refused by a scan before
 * reading, and every number used as an index or a count is checked against its list.
 * Engine build: version 3.4 only, "NorvelW" or "TILVAR" files, records in the driver's
 * pools; any ERROR ends the read with FATAL "Project file errors must be fixed." (the
 * exit hook ends the run); 1 only when the file cannot be opened or its header is refused. */
int readPrjFile(const char *path);
int readRunControl(void);
#if defined(NORVEL_EDITOR)
/* The check of an upgraded project (editor): converted, the file the upgrade wrote, is read
 * as the engine would read it and run it (every value check of the engine's read, the run
 * control's mode numbers); a refusal is reported with the reader's message and an ERROR
 * naming old and, where the line was copied as it stood, its line. The project data are
 * left empty. 0 accepted, 1 refused. */
int prjCheckConverted(const char *converted, const char *old);
/* 1 while readPrjFile prepares its read (the upgrade it runs is then checked by the read
 * itself). */
int prjReaderActive(void);
#endif

/* Section readers: each reads its section from the token stream, leaves its index
 * vector in its list and returns the count (the ERROR count tells success). */
int readSpecies(NamedList *list, BlockPool **pool, int project);
int readLevels(BlockPool **pool);
int readDaySchedules(NamedList *list, BlockPool **pool);
int readWeekSchedules(NamedList *list, int dayCount, BlockPool **pool);
int readWindProfiles(NamedList *list, BlockPool **pool);
int readReactions(NamedList *list, NamedList *species, BlockPool **pool);
int readFilterElements(NamedList *list, NamedList *species, BlockPool **pool);
int readFilters(NamedList *species, BlockPool **pool);
int readSrcSinkElements(NamedList *list, NamedList *species, BlockPool **pool);
int readSuperElements(NamedList *list, NamedList *species, BlockPool **pool);
/* One control node list: count line, nodes into a new vector (1..count+1) returned in
 * *vec; the end test only when filling the project's CtLst (project non-zero). */
int readControls(BlockPool **pool, int32_t *capacity, NamedList *species,
                 IdxVec<ControlNode *> *vec, int project);
int readSimpleAhs(NamedList *list, BlockPool **pool);
int readZones(BlockPool **pool);
int readPaths(BlockPool **pool);
/* The rule on a path's two zones that the reader and every writer hold: a path does not
 * lead from a zone to itself (the ambient zone on both sides included): its flow would
 * leave and enter one mass balance. The message's words (to be followed by the path's
 * number) when the zones break it; null when they keep it (either side none is kept: the
 * building check refuses such a path before a run). */
const char *PathZonesFault(const Zone *from, const Zone *to);
int readJunctions(BlockPool **pool);
int readDuctSegments(BlockPool **pool);
int readSrcSinks(BlockPool **pool);
int readOccSchedules(NamedList *list, BlockPool **pool);
int readExposures(BlockPool **pool);
int readNotes(BlockPool **pool);

/* Editor, after a successful read: resolve control node references (returns the number
 * of ERRORs, 0 when all are good), then path icon kinds from their paths' wall sides. */
int linkControls(void);
void fixPathIcons(void);

/* Frees the library-type index vectors (records stay in the pool). */
void freePrjLists(void);
/* Empties every list and frees the pools (project closed). */
void resetPrjData(void);

/* Everything a read fills (lists, chains, contaminants, pools, run control, header), held
 * aside so that a second project can be read while the first is kept whole: swapping a
 * fresh set in leaves the empty project resetPrjData leaves; swapping back restores the
 * first exactly (every record stays where it was in its pools). */
struct PrjDataSet;
PrjDataSet *prjNewDataSet(void);
void prjSwapData(PrjDataSet *set);
/* Frees the records the set holds and the set itself. */
void prjFreeDataSet(PrjDataSet *set);

/* The species rule's tables of the project in memory: the simulated species Ctm[0..nctm-1]
 * and the initial fractions (CC0, in Ctm's order) of ZnLst's zones and JctLst's junctions. */
SpeciesTables prjSpeciesTables(void);

/* Engine: the species names of the project last read that its species section lacks
 * ("Name not found: " WARNINGs): each drops what named it (a source, a reaction term, a
 * filter's species), so a run of the project cannot end as a plain success. */
int prjNamesNotFound(void);

/* Skips to the next line beginning "-999" (a section the reader or a converter passes over). */
void skipSection(void);

#endif
