// trnsys-export: the airflow network of the open project as the input file of the TRNSYS
// Type 97 multizone airflow model ("<project>.air"): a numeric part read up to its
// "end-of-data" line (wind profiles, power-law elements, zones, paths, the flows the model
// can report) and a readable list of the model's inputs and outputs. Only zones, power-law
// paths (kinds 0..11), two-opening doors, constant mass flow fans and the supply and return
// points of simple air-handling systems are exported; other paths are reported and left out.
// The file is written beside the old one and replaces it only when complete.
#ifndef NORVEL_TRNSYS_EXPORT_H
#define NORVEL_TRNSYS_EXPORT_H
#include <cstdint>
#include <cstdio>
#include <unordered_map>

struct FlowElement;
struct WindProfile;

/* Element numbers of the export (kinds 0..11 and dor_pl2, in name order from 1) and the
 * profiles' numbers (name order from 1). */
struct TrnsysNumbers {
  std::unordered_map<const FlowElement *, int32_t> element;
  std::unordered_map<const WindProfile *, int32_t> profile;
};

/* 0 written, 1 not (ERROR "Project name must be defined.", "Building level must be defined
 * (F8)", "Could not open TRNSYS file: ", "Could not write TRNSYS file: "). */
int WriteTrnsysFile(void);
/* The writers of the data part's path lines, profile blocks and the readable input list;
 * WriteTrnsysPaths returns the last input number used. */
int WriteTrnsysPaths(int32_t nz1, const TrnsysNumbers &numbers, FILE *f);
void WriteTrnsysProfiles(const TrnsysNumbers &numbers, FILE *f);
void WriteTrnsysInputList(int32_t nz1, FILE *f);

/* Command 4062: the full building check, and the export only when it passes. */
int CreateTrnsysFileCommand(void *window, int id, int code);

#endif
