// test-cfd-channel: a plane channel built in memory for the contaminant and output tests:
// 5 x 1 x 2 cells of 1 x 1 x 0.5 m (cross-section 1 m2), a mass-flow inlet over the west
// face and a mass-flow outlet over the east face, both of m kg/s, and the frozen plug flow
// U = m / (rho A) on every x face of the channel; species 1..n in use.
#ifndef NORVEL_TEST_CFD_CHANNEL_H
#define NORVEL_TEST_CFD_CHANNEL_H

#include <vector>

#include "cfd-bc.h"
#include "cfd-ctm.h"
#include "cfd-input.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "cfd-ret.h"
#include "cfd-state.h"
#include "cfd-store.h"
#include "test-cfd-grid.h"

struct CfdChannel {
  static constexpr double RHO = 1.2;
  double m;

  /* blocks and flux walls as given; c0 the inlet mass fraction of every species. */
  CfdChannel(int species, double mass, std::vector<CfdBlockSpec> blocks = {}, std::vector<CfdWallSpec> walls = {},
             double c0 = 0.0, int nx = 5)
      : m(mass) {
    cfd_free();
    cfd_state_reset();
    cfd_ctm_reset();
    cfd_ret_close();
    cpl.cpl_nctm = species;
    for (int n = 0; n < species; n++) cpl.cpl_species_on[n] = 1;
    CfdCase c = cfd_case_box(nx, 1, 2, 1.0, 1.0, 0.5);
    c.set.RHO = RHO;
    c.set.CTMTOL = 1e-9;
    c.set.CTMMAXIT = 2000;
    c.set.RESPRINT = 1e9;
    c.set.SCHEMEC = 1;
    c.set.CFDDT = 10.0;
    c.set.NBL = (int)blocks.size();
    c.set.NWQ = (int)walls.size();
    c.blocks = blocks;
    c.fluxWalls = walls;
    c.openings = {cfdTestOpening(1, CfdRange{1, 1, 1, 1, 1, 2}, CFD_OPEN_MASS, mass, 293.0),
                  cfdTestOpening(0, CfdRange{nx, nx, 1, 1, 1, 2}, CFD_OPEN_MASS, mass, 293.0)};
    cfd_setup(c);
    cfd_locations();
    cfd_place_openings();
    for (int n = 1; n <= species; n++) cfdInlets.CB(1, n) = c0;
    const double u = mass / RHO / 1.0;
    CfdTestGrid::each([&](int i, int j, int k) {
      cfdf.VIS(i, j, k) = RHO * 1.5e-5;
      if (j == 2 && k >= 2 && k <= cfdf.NK - 1 && i <= cfdf.NI - 1) cfdf.U(i, j, k) = cfdf.US(i, j, k) = u;
    });
  }
  ~CfdChannel() {
    cfd_ret_close();
    cfd_free();
    cfd_state_reset();
  }
  CfdChannel(const CfdChannel &) = delete;
  CfdChannel &operator=(const CfdChannel &) = delete;

  /* Flow-weighted mass fraction leaving through the east face. */
  static double outletFraction(int n) {
    double cm = 0.0, mm = 0.0;
    for (int k = 2; k <= cfdf.NK - 1; k++) {
      double f = cfdf.U(cfdf.NI - 1, 2, k) * cfdf.AREX(2, k);
      cm += f * cfdf.C[n](cfdf.NI - 1, 2, k);
      mm += f;
    }
    return cm / mm;
  }
  /* Solves species n (1 based) to the tolerance; the solver's result. */
  static int solve(int n) {
    cfdSpecies = n;
    return cfd_ctm_solve(cfdf.C[n], cfdf.COLD[n]);
  }
};

inline CfdWallSpec cfdTestFluxWall(CfdRange r, std::vector<CfdWallSpec::Species> sp) {
  CfdWallSpec w;
  w.range = r;
  w.species = sp;
  return w;
}

inline CfdBlockSpec cfdTestBlock(const char *name, CfdRange r, int kind) {
  CfdBlockSpec b;
  b.name = name;
  b.range = r;
  b.kind = kind;
  return b;
}

#endif
