// test-prj-read-builds: the editor's fixture full.prj as both builds of the project reader
// read it, and the table of every value in which the two builds differ. The editor tests
// (nv-test-common) check the editor column, the engine tests (nv-test-engine) the engine one.
#ifndef NORVEL_TEST_PRJ_READ_BUILDS_H
#define NORVEL_TEST_PRJ_READ_BUILDS_H

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prj-afe.h"
#include "prj-read.h"
#include "test-support.h"

namespace prjbuilds {

/* Replaces every occurrence of from (the text must hold at least one). */
inline bool replaceAll(std::string &text, const std::string &from, const std::string &to) {
  size_t at = text.find(from);
  if (at == std::string::npos) return false;
  for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return true;
}

/* full.prj's two fan curves have a point of contraflexure (a2^2 >= 3 a1 a3 with a1 -100,
 * a2 -2000, a3 -1000), which only the engine refuses; with a2 -20 (400 < 300000) both builds
 * read the whole file. Path 2 also gets flag 0x200. */
inline std::string fullWithMonotonicFans() {
  std::string text = readFileBytes(fixturePath("full.prj"));
  replaceAll(text, " 400 -100 -2000 -1000 ", " 400 -100 -20 -1000 ");
  // path 2 with the flag bit above the nine the engine keeps
  replaceAll(text, "   2    0   1   2   2", "   2  512   1   2   2");
  return text;
}

/* One value of the read project in which the builds differ; -1 stands for "not kept". */
struct BuildDifference {
  const char *what;
  double (*value)();
  double editor, engine;
};

/* Laminar coefficient of the fixture's orifice as the editor recomputes it: the flow at
 * Re 30 through area 0.01 m2 with hydraulic diameter sqrt(4 A / pi) (kg/s), the pressure
 * drop of the turbulent law C dP^n (C 0.01, n 0.5) at that flow for density 1.097315 kg/m3, and the linear
 * law through that point with standard air. */
inline double orificeLaminar() {
  const double mu = 1.81625e-5, rho0 = 1.2041, A = 0.01, C = 0.01, n = 0.5, Re = 30;
  double D = std::sqrt(1.27324 * A);
  double F = Re * mu * A / D;
  double dP = std::pow(F / (1.097315 * C), 1.0 / n);
  return F * mu / (dP * rho0);
}

inline const std::vector<BuildDifference> &buildDifferences() {
  static const std::vector<BuildDifference> rows = {
      {"species records kept", [] { return (double)SpcsLst.count; }, 3, 2},
      {"first species record is the first simulated one, H2O",
       [] { return (double)(strcmp(SpcsLst.vec[1]->head.name, "H2O") == 0); }, 0, 1},
      {"species descriptions kept", [] { return (double)(SpcsLst.vec[1]->head.desc[0] != 0); }, 1, 0},
      {"name-sorted species list", [] { return (double)(SpcsLst.sorted.first != nullptr); }, 1, 0},
      // 8314.41 J/(kmol K) / 18.0153 kg/kmol; Cv = Cp - Rs with Cp 1860 J/(kg K)
      {"gas constant of H2O (J/kg K)", [] { return Ctm[0]->Rs; }, 0, 8314.41 / 18.0153},
      {"Cv of H2O (J/kg K)", [] { return Ctm[0]->Cv; }, 0, 1860.0 - 8314.41 / 18.0153},
      {"gas constant vector, CO2", [] { return CtmRs ? CtmRs[1] : -1.0; }, -1, 8314.41 / 44.0098},
      {"simulated non-trace species", [] { return (double)nctmNonTrace; }, 0, 1},
      {"barometric pressure in double (Pa)", [] { return PrjRunControl.Pb; }, 0, 101325},
      // (Ao (wH / 10 m)^a)^2 with Ao 0.6, wH 20 m, a 0.28; sin 40 degrees
      {"wind modifier squared", [] { return (double)PrjRunControl.windModifierSquared; },
       0.36 * std::pow(2.0, 0.56), 0},
      {"sine of the latitude", [] { return (double)PrjRunControl.sinLatitude; }, 0.6427876, 0},
      {"linear wind profile's last coefficient (written 0.55)",
       [] { return (double)WpfLst.vec[1]->coef[4]; }, 0.6, 0.55},
      {"linear wind profile's first unused angle", [] { return (double)WpfLst.vec[1]->azm[5]; }, 360, 0},
      {"reaction terms as vectors", [] { return (double)KnrLst.vec[1]->nterms; }, 0, 2},
      {"first reaction term's product index (CO2)",
       [] { return KnrLst.vec[1]->prod ? (double)KnrLst.vec[1]->prod[0] : -1.0; }, -1, 1},
      // area 0.1 m2 x depth 0.02 m x density 50 kg/m3
      {"filter element mass (kg)", [] { return (double)FlteLst.vec[1]->mass; }, 0, 0.1},
      {"cef efficiency of CO2 by simulated index",
       [] { return FlteLst.vec[1]->ctmEff ? (double)FlteLst.vec[1]->ctmEff[1] : -1.0; }, -1, 0.5},
      {"filter element model bound", [] { return (double)(FlteLst.vec[1]->model != nullptr); }, 0, 1},
      // relative loading 0.001 of CO2 times the element's 0.1 kg
      {"filter 1 initial CO2 loading (kg)",
       [] { return FltLst.vec[1]->sim ? (double)FltLst.vec[1]->sim->loadi[1] : -1.0; }, -1, 1e-4},
      {"super filter's sub-filter records",
       [] {
         const FilterData *d = FltLst.vec[2]->sim;
         int n = 0;
         for (d = d ? d->next : nullptr; d; d = d->next) n++;
         return (double)n;
       },
       0, 2},
      {"peak model's second value (written 3600 s)",
       [] { return (double)static_cast<CseParams *>(CseLst.vec[12]->data)->f[1]; }, 3600, 1.0 / 3600},
      {"source/sink element model bound", [] { return (double)(CseLst.vec[1]->model != nullptr); }, 0, 1},
      {"source/sink element species index (CO2)", [] { return (double)CseLst.vec[1]->spcsIdx; }, 0, 1},
      {"source/sink instances (the super one expanded)", [] { return (double)CssLst.count; }, 2, 3},
      {"project-wide instance list", [] { return (double)(CssFirst != nullptr); }, 0, 1},
      {"orifice hydraulic diameter (m)",
       [] { return (double)afeData(AfeIdx[1])->v[AFE_ORF_DIA]; }, std::sqrt(1.27324 * 0.01), 0.5},
      {"orifice laminar coefficient (written 999)",
       [] { return (double)afeData(AfeIdx[1])->v[AFE_LAM]; }, orificeLaminar(), 999},
      {"flow function bound", [] { return (double)(AfeIdx[1]->func != nullptr); }, 0, 1},
      {"airflow kind keywords", [] { return (double)afeKindCount(); }, 42, 46},
      {"control kind keywords", [] { return (double)ctrlKindCount(); }, 50, 52},
      {"control super elements", [] { return (double)SELst.count; }, 1, 0},
      {"control node handler bound", [] { return (double)(CtLst.vec[1]->handler != nullptr); }, 0, 1},
      {"sensor's species index (CO2)", [] { return (double)CtLst.vec[1]->spcsIdx; }, 0, 1},
      {"report nodes counted", [] { return (double)CtrlLogCount; }, 0, 1},
      {"level icons kept", [] { return (double)(LevLst.vec[1]->icons != nullptr); }, 1, 0},
      {"zone 4 CO2 initial mass fraction as double", [] { return MfZ ? MfZ[4 * 2 + 1] : -1.0; }, -1, 7e-4},
      {"ambient H2O initial mass fraction as double", [] { return MfZ ? MfZ[0] : -1.0; }, -1, 4e-3},
      {"junction 3 H2O initial mass fraction as double", [] { return MfJ ? MfJ[2 * 2] : -1.0; }, -1, 4e-3},
      {"occupancy schedule cell vector", [] { return (double)(OshLst.vec[1]->cell != nullptr); }, 0, 1},
      {"occupant generators in the project-wide list", [] { return (double)(PxsFirst != nullptr); }, 0, 1},
      {"path flag bit 0x200", [] { return (double)(PthLst.vec[2]->f & 0x200); }, 0x200, 0},
      {"annotations kept", [] { return (double)(NtLst.vec ? NtLst.count : 0); }, 2, 0},
  };
  return rows;
}

}  // namespace prjbuilds

#endif
