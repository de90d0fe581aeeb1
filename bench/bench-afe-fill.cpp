// bench-afe-fill: cost of one airflow fill (every flow function plus the assembly) on a chain
// of zones joined by power-law openings, each zone also open to the ambient; and of the
// Colebrook friction factor alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "afe-sim.h"

namespace {

struct Chain {
  std::vector<AfNode> nodes;
  std::vector<AfLink> links;
  FlowElement e{};
  AfeData d{};
  float one = 1.0f, zero = 0.0f;
  IdxVec<double> sa, b;

  Chain(int zones, float expt) : nodes((size_t)zones + 1), links(2 * (size_t)zones - 1) {
    e.kind = AFE_PLR_ORFC;
    e.func = plr_flow;
    e.data = &d;
    d.v[AFE_LAM] = 1e-6f;
    d.v[AFE_TURB] = 0.01f;
    d.v[AFE_EXPT] = expt;
    for (int i = 0; i <= zones; i++) {
      AfNode &n = nodes[(size_t)i];
      n.R = 287.055;
      n.T = 293.15;
      n.rho = 1.2;
      n.sqrtRho = (float)sqrt(1.2);
      n.mu = 1.81625e-5f;
      n.rhoMu = (float)(1.2 / 1.81625e-5);
      n.equation = i + 1;
      n.flags = i < zones ? AFN_VARP : AFN_AMBT;
      n.P = i < zones ? -1.0 - 0.1 * i : 0.0;
      if (i < zones) n.next = &nodes[(size_t)i + 1];
    }
    int off = zones + 2;   // values after the diagonal and the unused slot
    for (int i = 0; i < zones; i++) {
      AfLink &a = links[(size_t)i];   // ambient -> zone i
      a.from = &nodes[(size_t)zones];
      a.to = &nodes[(size_t)i];
      if (i + 1 < zones) {
        AfLink &c = links[(size_t)zones + i];   // zone i -> zone i + 1
        c.from = &nodes[(size_t)i];
        c.to = &nodes[(size_t)i + 1];
        c.offDiag = off++;
      }
    }
    for (size_t k = 0; k < links.size(); k++) {
      AfLink &L = links[k];
      L.element = &e;
      L.multValue = &one;
      L.mult = 1.0;
      L.windP = &zero;
      if (k + 1 < links.size()) L.next = &links[k + 1];
    }
    sa = alc_v<double>(1, off, "bench-sa");
    b = alc_v<double>(1, zones + 1, "bench-b");
    afNodeList = &nodes[0];
    afAmbient = &nodes[(size_t)zones];
    afLinkList = &links[0];
  }
  ~Chain() {
    free_v(sa, "bench-sa");
    free_v(b, "bench-b");
  }
};

void BM_FillAf(benchmark::State &state) {
  Chain c((int)state.range(0), state.range(1) ? 0.5f : 0.65f);
  for (auto _ : state) {
    FillAfTarget({c.sa, c.b}, 0.0f);
    benchmark::DoNotOptimize(c.sa[1]);
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)c.links.size());
}
BENCHMARK(BM_FillAf)->ArgsProduct({{100, 10000}, {0, 1}});

void BM_Colebrook(benchmark::State &state) {
  double Re = 1e4;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dwc_friction(1e-3, Re, 0.04));
    Re = Re < 1e7 ? Re * 1.01 : 1e4;
  }
}
BENCHMARK(BM_Colebrook);

}  // namespace

BENCHMARK_MAIN();
