// bench-building: a generated building read, prepared and set up for the airflow solve, as
// the benchmarks share it (bench-steady, bench-age). Its project file goes to TMPDIR.
#ifndef NORVEL_BENCH_BUILDING_H
#define NORVEL_BENCH_BUILDING_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "af-density.h"
#include "af-prep.h"
#include "engine-core-hooks.h"
#include "gen-building.h"
#include "heap.h"
#include "mat-set.h"
#include "prj-read.h"
#include "prj-types.h"
#include "simulate.h"
#include "solv-af.h"

// Writes a generated project to disk, reads it back and sets up the airflow matrix, so that a
// benchmark can time the solve alone. The constructor fills engine globals (simRc, simClock,
// facBins) and the destructor releases or clears them, so two instances must not overlap. solve()
// can be repeated, as it restarts from zero pressures.
struct Building {
  AfMat *m = nullptr;
  int64_t matrixBytes = 0;
  std::string path;

  Building(int zones, int afcalc, int afslae, int species = 0, int oneDimCells = 0) {
    int levels = zones <= 1000 ? 10 : 20;
    const char *dir = getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/nv-bench-building.prj";
    FILE *f = fopen(path.c_str(), "w");
    if (!f) abort();
    // The division drops any remainder: 1,000 zones give 10 levels of 100, but 1,005 give the same
    // plan.
    BuildingPlan plan{levels, zones / levels, afcalc, afslae, 0};
    plan.species = species;
    plan.oneDimCells = oneDimCells;
    gen_building(f, plan);
    fclose(f);
    engine_core_hooks_install();
    if (readPrjFile(path.c_str()) != 0) abort();
    simRc = &PrjRunControl;
    simClock = SimClock{};
    simClock._dayofy = 15;
    simClock._stepEndTime = 28800;
    prj_prepare();
    facBins = alc_v<int32_t>(0, PrjRunControl.afmaxi + 1, "facBins");
    // Net heap use, so that scratch blocks freed during the set-up don't count in matrixBytes.
    int64_t before = heapBytesAllocated - heapBytesFreed;
    m = af_mat_setup(&PrjRunControl, nullptr);
    matrixBytes = heapBytesAllocated - heapBytesFreed - before;
  }
  ~Building() {
    af_mat_free(m);
    af_prep_free();
    facBins = free_v(facBins, "facBins");
    resetPrjData();
    simRc = nullptr;
    remove(path.c_str());
  }
  int solve() {
    // Nodes without AFN_VARP keep their pressure.
    for (AfNode *n = afNodeList; n; n = n->next)
      if (n->flags & AFN_VARP) n->P = 0.0;
    af_wind_pressure();
    af_density();
    FillAfLinear(m);
    return SolveAf(m, 0.0f);
  }
};

#endif
