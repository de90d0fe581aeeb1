// gen-building: writes a synthetic building project of any size: levels of rooms laid out
// on a grid, a door gap between grid neighbours, one wall crack per room to the outside
// (windward or leeward by its side of the grid), and a stair shaft joined to one room of
// every level with a letterbox at the bottom and a roof vent at the top; west wind at
// 5 m/s, 0 C outside and 20 C inside, so that wind and stack both drive the flows.
// Used by bench-steady and by the gen-building program.
#ifndef NORVEL_GEN_BUILDING_H
#define NORVEL_GEN_BUILDING_H

#include <cmath>
#include <cstdio>

struct BuildingPlan {
  int levels;          // storeys, 3 m each
  int zonesPerLevel;   // rooms per storey
  int afcalc;          // 0 under-relaxation, 1 trust region
  int afslae;          // 0 skyline, 1 PCG, 2 dense
  int save;            // 1: path and node results in the SIM file
  int linearStart = 1; // 1: the steady solve starts from the linear solution (aflinit)
  int species = 0;     // trace species, none outdoors or indoors at the start
  int oneDimCells = 0; // above 0: short time step transport, every room a one-dimensional
                       // zone of this many cells along its height (needs species)
  int simMf = -1;      // contaminant run (0 none .. 3 cyclic); -1: 2 with oneDimCells, else 0
  int mfSlae = 1;      // trace solver: 0 skyline, 1 BiCG, 2 SOR
  double gamma = 1.0;  // trace solver's implicit weight (0.5 trapezoid)
  int days = 1;        // transient runs: from Jan15 00:00 for this many days (at most 16)
  int seedEvery = 0;   // above 0: every this many-th room starts at 1e-5 kg/kg of each species
};

/* Zones of a plan: the rooms and the shaft. */
inline int gen_building_zones(const BuildingPlan &s) { return s.levels * s.zonesPerLevel + 1; }

/* Writes the project; returns the number of flow paths, or -1 for a bad plan. */
inline int gen_building(FILE *f, const BuildingPlan &s) {
  if (s.levels < 1 || s.zonesPerLevel < 1) return -1;
  const int Z = s.zonesPerLevel, cols = (int)std::ceil(std::sqrt((double)Z));
  const int rooms = s.levels * Z, shaft = rooms + 1;
  fprintf(f, "NorvelW 3.4.0.0 0\n");
  fprintf(f, "Synthetic building: %d levels x %d rooms, stair shaft, west wind, stack\n", s.levels, Z);
  fprintf(f, "! rows cols ud uf    T   uT     N     wH  u  Ao    a\n");
  fprintf(f, "    58   66  0  0 293.150 2   0.00 %5.2f 0 0.600 0.280\n", 3.0 * s.levels);
  fprintf(f, "!  scale     us  orgRow  orgCol  invYaxis showGeom\n  1.000e+00   0       0       0     0        0\n");
  fprintf(f, "! Ta       Pb      Ws    Wd    rh  day u..\n");
  fprintf(f, "273.150 101325.0  5.000 270.0 0.500 1 2 0 0 0 ! steady simulation\n");
  fprintf(f, "273.150 101325.0  4.000 270.0 0.000 1 2 0 0 0 ! wind pressure test\n");
  fprintf(f, "null\nnull\nnull\nnull\nnull\nnull\nno WPC file\n");
  fprintf(f, "!  Xref    Yref    Zref   angle u\n   0.000   0.000   0.000   0.00 0\n");
  fprintf(f, "! epsP epsS  tShift  dStart dEnd wp mf wpctrig\n  0.01 0.01 00:00:00   1/1 12/31  0  0  0\n");
  fprintf(f, "! latd  longtd   tznr  altd  Tgrnd u..\n 52.00    5.00   1.00     0 283.15 0 2\n");
  fprintf(f, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb\n");
  fprintf(f, "     0 %6d     50   1e-05   1e-06    0.75   0 50.00   0\n", s.afcalc);
  fprintf(f, "!   slae rs aflmaxi aflcnvg aflinit Tadj\n");
  fprintf(f, " %6d   1 %6d   1e-06 %6d    1\n", s.afslae, 1000, s.linearStart);
  fprintf(f, "!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n");
  fprintf(f, "    %d             30  1.00e-04  1.00e-15 1.250         0 ! (cyclic)\n",
          s.simMf >= 0 ? s.simMf : s.oneDimCells > 0 ? 2 : 0);
  fprintf(f, "          0   1  100  1.00e-04  1.00e-15 1.100 0.000   0 ! (non-trace)\n");
  fprintf(f, "          %d   1  100  1.00e-04  1.00e-15 1.100 %5.3f   0 ! (trace)\n", s.mfSlae, s.gamma);
  fprintf(f, "          1   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)\n");
  fprintf(f, "!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx\n     %d        %d       0     1.00e-01    0     0\n",
          s.oneDimCells > 0 ? 1 : 0, s.oneDimCells > 0 ? 1 : 0);
  fprintf(f, "!cvode    rcnvg     acnvg    dtmax\n   0     1.00e-06  1.00e-13   0.00\n");
  fprintf(f, "!tsdens relax tsmaxi cnvgSS densZP stackD dodMdt\n   0    0.75     2     0      0      0      0\n");
  fprintf(f, "!date_st time_st  date_0 time_0   date_1 time_1    t_step   t_list   t_scrn\n");
  fprintf(f, " Jan15 08:00:00  Jan15 00:00:00  Jan%02d 00:00:00  00:05:00 01:00:00 01:00:00\n", 15 + s.days);
  fprintf(f, "!restart  date  time\n    0    Jan01 00:00:00\n");
  fprintf(f, "!list doDlg pfsave zfsave zcsave\n   0     0      %d      %d      0\n", s.save, s.save);
  fprintf(f, "!vol ach -bw cbw exp -bw age -bw\n  0   0   0   0   0   0   0   0\n");
  fprintf(f, "!rzf rzm rz1 csm srf log\n  0   0   0   0   0   0\n");
  fprintf(f, "!bcx dcx pfq zfq zcq\n  0   0   0   0   0\n");
  fprintf(f, "!dens   grav\n 1.2041 9.8055\n");
  fprintf(f, "! 0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 <- extra[]\n");
  fprintf(f, "  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n0 ! rvals:\n!valZ valD valC\n   0    0    0\n");
  fprintf(f, "!cfd   cfdcnvg  var zref maxi dtcmo solv smooth   cnvgUVW     cnvgT\n");
  fprintf(f, "   0  1.00e-02    0    0  1000    1    2      1  1.00e-03  1.00e-03\n-999\n");
  fprintf(f, "%d ! contaminants:\n", s.species);
  for (int k = 1; k <= s.species; k++) fprintf(f, " %d", k);
  if (s.species > 0) fprintf(f, "\n");
  fprintf(f, "%d ! species:\n", s.species);
  for (int k = 1; k <= s.species; k++)
    fprintf(f, "%d 1 0 44.0 0 0 0 2e-05 0 1000 0 0 0 0 0 0 G%d\ntrace gas\n", k, k);
  fprintf(f, "-999\n");
  fprintf(f, "%d ! levels plus icon data:\n! #  refHt   delHt  ni  u  name\n", s.levels);
  for (int l = 1; l <= s.levels; l++) fprintf(f, "%3d %7.3f   3.000 0 0 0 L%d\n", l, 3.0 * (l - 1), l);
  fprintf(f, "-999\n0 ! day-schedules:\n-999\n0 ! week-schedules:\n-999\n");
  fprintf(f, "1 ! wind pressure profiles:\n1 5 1 Wall\nwall profile\n");
  fprintf(f, "   0.0  0.6\n  90.0 -0.5\n 180.0 -0.3\n 270.0 -0.5\n 360.0  0.6\n-999\n");
  fprintf(f, "0 ! kinetic reactions:\n-999\n0 ! filter elements:\n-999\n0 ! filters:\n-999\n");
  fprintf(f, "0 ! source/sink elements:\n-999\n");
  fprintf(f, "3 ! flow elements:\n");
  fprintf(f, "1 23 plr_orfc WallCrack\nwall leakage: 50 cm2\n 1e-06 0.00424 0.65 0.005 0.08 0.6 30 0 0\n");
  fprintf(f, "2 23 plr_orfc DoorGap\ndoor undercut: 150 cm2\n 1e-06 0.0127 0.5 0.015 0.14 0.6 30 0 0\n");
  fprintf(f, "3 23 plr_orfc Vent\nshaft vent: 0.05 m2\n 1e-06 0.0424 0.5 0.05 0.25 0.6 30 0 0\n-999\n");
  fprintf(f, "0 ! duct elements:\n-999\n0 ! control super elements:\n-999\n0 ! control nodes:\n-999\n");
  fprintf(f, "0 ! simple AHS:\n-999\n");
  fprintf(f, "%d ! zones:\n", rooms + 1);
  for (int l = 1; l <= s.levels; l++)
    for (int k = 0; k < Z; k++)
      if (s.oneDimCells > 0)
        fprintf(f, "%4d  3   0   0   0 %3d   0.000    50 293.15 0 R%d_%d -1 0 0 0 0 1 0 0 1D: 0 0 0 0 0 3 %g 0.01 0 0\n",
                (l - 1) * Z + k + 1, l, l, k + 1, 3.0 / s.oneDimCells);
      else
        fprintf(f, "%4d  3   0   0   0 %3d   0.000    50 293.15 0 R%d_%d -1 0 0 0 0 0 0 0\n", (l - 1) * Z + k + 1, l, l,
                k + 1);
  fprintf(f, "%4d  3   0   0   0   1   0.000 %5g 291.15 0 Shaft -1 0 0 0 0 0 0 0\n-999\n", shaft, 9.0 * s.levels);
  fprintf(f, "%d ! initial zone concentrations:\n", (rooms + 1) * s.species);
  for (int z = 1; s.species > 0 && z <= rooms + 1; z++) {
    fprintf(f, "%4d", z);
    bool seeded = s.seedEvery > 0 && z % s.seedEvery == 0 && z <= rooms;
    for (int k = 0; k < s.species; k++) fprintf(f, seeded ? " 1e-05" : " 0.0");
    fprintf(f, "\n");
  }
  fprintf(f, "-999\n");

  // paths: per room a wall crack and the doors to its right and lower grid neighbours; per
  // level a door between the shaft and the level's first room; the shaft's two vents
  int paths = 0;
  for (int l = 1; l <= s.levels; l++)
    for (int k = 0; k < Z; k++) {
      int c = k % cols;
      paths += 1 + (c + 1 < cols && k + 1 < Z) + (k + cols < Z) + (k == 0);
    }
  paths += 2;
  fprintf(f, "%d ! flow paths:\n", paths);
  int p = 0;
  auto path = [&](int flags, int from, int to, int elem, int level, double X, double Y, double relHt, double wazm) {
    fprintf(f, "%4d %4d %3d %3d %3d   0 %3d   0   0   0 %3d %7.3f %7.3f %7.3f 1 0 %g %g 0 0 0  23  1 -1 0 0 0 0 0 0\n",
            ++p, flags, from, to, elem, flags ? 1 : 0, level, X, Y, relHt, flags ? 0.6 : 0.0, wazm);
  };
  for (int l = 1; l <= s.levels; l++)
    for (int k = 0; k < Z; k++) {
      int r = k / cols, c = k % cols, z = (l - 1) * Z + k + 1;
      bool west = 2 * c < cols;
      path(1, west ? -1 : z, west ? z : -1, 1, l, 4.0 * c, 4.0 * r, 1.5, west ? 270.0 : 90.0);
      if (c + 1 < cols && k + 1 < Z) path(0, z, z + 1, 2, l, 4.0 * c + 4.0, 4.0 * r, 0.0, 0.0);
      if (k + cols < Z) path(0, z, z + cols, 2, l, 4.0 * c, 4.0 * r + 4.0, 0.0, 0.0);
      if (k == 0) path(0, shaft, z, 2, l, -2.0, 0.0, 0.0, 0.0);
    }
  path(1, -1, shaft, 1, 1, -2.0, -2.0, 0.5, 270.0);
  path(0, shaft, -1, 3, s.levels, -2.0, -2.0, 3.0, 0.0);
  fprintf(f, "-999\n0 ! duct junctions:\n-999\n0 ! initial junction concentrations:\n-999\n");
  fprintf(f, "0 ! duct segments:\n-999\n0 ! source/sinks:\n-999\n0 ! occupancy schedules:\n-999\n");
  fprintf(f, "0 ! exposures:\n-999\n0 ! annotations:\n-999\n* end project file.\n");
  return p == paths ? paths : -1;
}

#endif
