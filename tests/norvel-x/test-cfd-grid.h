// test-cfd-grid: a CFD grid for one test: the state of a steady, uncoupled run, the fields
// allocated for ni x nj x nk interior cells (plus the boundary layers) and freed at the end.
#ifndef NORVEL_TEST_CFD_GRID_H
#define NORVEL_TEST_CFD_GRID_H

#include <functional>

#include "cfd-input.h"
#include "cfd-mg.h"
#include "cfd-store.h"

/* An opening of a case built in memory: kind 1 mass flow (value kg/s), 2 pressure (Pa), 3 free;
 * air at temperature K. */
inline CfdOpeningSpec cfdTestOpening(int inlet, CfdRange r, int kind, double value, double temperature) {
  CfdOpeningSpec o;
  o.inlet = inlet;
  o.range = r;
  o.kind = kind;
  o.value = value;
  o.temperature = temperature;
  o.name = inlet ? "in" : "out";
  return o;
}

struct CfdTestGrid {
  CfdTestGrid(int ni, int nj, int nk, int solv = 0, int smooth = 0) {
    cfd_free();
    cfd_state_reset();
    cfdRun.solv = solv;
    cfdRun.smooth = smooth;
    cfdf.NI = ni + 2;
    cfdf.NJ = nj + 2;
    cfdf.NK = nk + 2;
    cfd_alloc();
  }
  ~CfdTestGrid() { cfd_free(); }
  CfdTestGrid(const CfdTestGrid &) = delete;
  CfdTestGrid &operator=(const CfdTestGrid &) = delete;

  /* Every node of the grid, boundary layers included. */
  static void each(const std::function<void(int, int, int)> &f) {
    for (int i = 1; i <= cfdf.NI; i++)
      for (int j = 1; j <= cfdf.NJ; j++)
        for (int k = 1; k <= cfdf.NK; k++) f(i, j, k);
  }
  /* The fine equation the same at every node: links e, w, n, s, t, b, centre p, source src. */
  static void uniform(double e, double w, double n, double s, double t, double b, double p, double src) {
    each([&](int i, int j, int k) {
      cfdf.AE(i, j, k) = e;
      cfdf.AW(i, j, k) = w;
      cfdf.AN(i, j, k) = n;
      cfdf.AS(i, j, k) = s;
      cfdf.AT(i, j, k) = t;
      cfdf.AB(i, j, k) = b;
      cfdf.AP(i, j, k) = p;
      cfdf.BS(i, j, k) = src;
    });
  }
};

#endif
