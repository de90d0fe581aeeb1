// test-mf-net: small contaminant networks built straight from node and link records for
// the transport tests: species, zones (variable or fixed), links with flows, sink stores,
// and a contaminant system whose structure holds every entry so that any term has a place.
#ifndef NORVEL_TEST_MF_NET_H
#define NORVEL_TEST_MF_NET_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "af-net.h"
#include "filter-models.h"
#include "gpskc.h"
#include "mat-set.h"
#include "mf-system.h"
#include "prj-read.h"
#include "run-state.h"
#include "run-lists.h"
#include "schedules.h"
#include "solv-se.h"
#include "source-sink-models.h"

/* The run clock as the transport models read it: the step ends at (day, time); the run
 * started at (startDay, startTime). */
inline void setRunClock(int day, int time, int startDay, int startTime) {
  simClock._dayofy = day;
  simClock._stepEndTime = time;
  runPlan.startDay = startDay;
  runPlan.startTime = startTime;
}

struct MfTestNet {
  std::vector<std::unique_ptr<Species>> species;
  std::vector<std::unique_ptr<AfNode>> nodes;
  std::vector<std::unique_ptr<AfLink>> links;
  std::vector<std::vector<double>> mf, mf0;
  std::vector<std::vector<int>> eqn;
  std::vector<CssStore *> stores;     // in the order of their own equations
  std::vector<AfNode *> storeZones;
  MfMat mat = MfMat();
  bool built = false;

  /* Species are added non-trace first, as the engine orders them. */
  Species *addSpecies(const char *name, bool nonTrace, float molwt = 28.0f, float cp = 1000.0f) {
    auto s = std::make_unique<Species>();
    snprintf(s->head.name, sizeof s->head.name, "%s", name);
    s->t = nonTrace;
    s->molwt = molwt;
    s->Rs = 8314.41 / molwt;
    s->Cp = cp;
    species.push_back(std::move(s));
    return species.back().get();
  }
  /* Call after the species: makes Ctm, nctm and nctmNonTrace. */
  void finishSpecies() {
    nctm = (int)species.size();
    Ctm = alc_v<Species *>(0, nctm - 1, "ctm");
    nctmNonTrace = 0;
    for (int k = 0; k < nctm; k++) {
      Ctm[k] = species[k].get();
      nctmNonTrace += species[k]->t ? 1 : 0;
    }
  }
  /* A zone of air mass (kg) and volume (m3); variable concentration or fixed (ambient). */
  AfNode *addNode(bool variable, double mass, float volume, std::vector<double> C) {
    auto n = std::make_unique<AfNode>();
    n->flags = variable ? (AFN_VARC | (volume > 0 ? AFN_VOL : 0)) : AFN_AMBT;
    n->mass = mass;
    n->volume = volume;
    n->T = 293.15;
    n->rho = volume > 0 ? mass / volume : 1.2;
    n->R = 287.055;
    n->nr = (int)nodes.size() + 1;
    n->kind = 0;
    C.resize((size_t)nctm, 0.0);
    mf.push_back(C);
    mf0.push_back(C);
    eqn.push_back(std::vector<int>((size_t)nctm, 0));
    nodes.push_back(std::move(n));
    relink();
    return nodes.back().get();
  }
  /* Air made of two non-trace species (N2 with 1 % CO2) in a zone of 30 kg and 25 m3,
   * swept by 0.3 kg/s from an ambient of 0.1 % CO2 and back; returns the zone. */
  AfNode *addNonTraceAirZone() {
    addSpecies("N2", true, 28.0f);
    addSpecies("CO2", true, 44.0f);
    finishSpecies();
    AfNode *zone = addNode(true, 30.0, 25.0f, {0.99, 0.01});
    AfNode *ambt = addNode(false, 0.0, 0.0f, {0.999, 0.001});
    addLink(ambt, zone, 0.3);
    addLink(zone, ambt, 0.3);
    return zone;
  }
  AfLink *addLink(AfNode *from, AfNode *to, double F0, double F1 = 0.0) {
    auto L = std::make_unique<AfLink>();
    L->from = from;
    L->to = to;
    L->F0 = F0;
    L->F1 = F1;
    L->nr = (int)links.size() + 1;
    links.push_back(std::move(L));
    relink();
    return links.back().get();
  }
  void relink() {
    for (size_t i = 0; i < nodes.size(); i++) {
      nodes[i]->next = i + 1 < nodes.size() ? nodes[i + 1].get() : nullptr;
      nodes[i]->Mf = mf[i].data();
      nodes[i]->Mf0 = mf0[i].data();
      nodes[i]->speciesEqn = eqn[i].data();
    }
    for (size_t i = 0; i < links.size(); i++) links[i]->next = i + 1 < links.size() ? links[i + 1].get() : nullptr;
    afNodeList = nodes.empty() ? nullptr : nodes[0].get();
    afLinkList = links.empty() ? nullptr : links[0].get();
    afNodeCount = (int)nodes.size();
    afLinkCount = (int)links.size();
  }
  void addStore(CssStore *st, AfNode *zone, int k) {
    st->species = k;
    stores.push_back(st);
    storeZones.push_back(zone);
  }
  /* Numbers the equations of species [s0, s1): variable nodes, then the stores, then the
   * fixed nodes; a full structure; the dense solver. */
  void build(int s0, int s1, float gamma) {
    int next = 0;
    for (auto &n : nodes)
      if (n->flags & AFN_VARC)
        for (int k = s0; k < s1; k++) n->speciesEqn[k] = ++next;
    for (size_t i = 0; i < stores.size(); i++) {
      stores[i]->eqn = ++next;
      stores[i]->zoneEqn = storeZones[i]->speciesEqn[stores[i]->species];
    }
    int m = next;
    for (auto &n : nodes)
      if (!(n->flags & AFN_VARC))
        for (int k = s0; k < s1; k++) n->speciesEqn[k] = ++next;
    int N = next;
    std::vector<int> p((size_t)N + 1);
    for (int i = 1; i <= N; i++) {
      p[(size_t)i - 1] = (int)p.size() + 1;
      for (int j = 1; j <= N; j++) p.push_back(j);
    }
    p[(size_t)N] = (int)p.size() + 1;
    IdxVec<int> pv;
    pv.data = p.data();
    pv.lo = 1;
    pv.hi = (int)p.size();
    mat.m = m;
    mat.N = N;
    mat.s0 = s0;
    mat.s1 = s1;
    mat.gamma = gamma;
    mat.length = sa_count_struct(pv, N, 0);
    mat.ija = alc_v<int>(1, mat.length, "mfmem-ija");
    sa_lower_struct(pv, mat.ija, N, 0);
    mat.structure = mat_new_structure();
    mat.K = alc_v<double>(1, mat.length, "mfmem-K");
    mat.A = alc_v<double>(1, mat.length, "mfmem-A");
    mat.e = alc_v<double>(1, N, "mfmem-e");
    mat.b = alc_v<double>(1, N, "mfmem-b");
    mat.M = alc_v<double>(1, N, "mfmem-M");
    mat.x = alc_v<double>(1, N, "mfmem-x");
    mat.ic = alc_v<double>(1, N, "mfmem-ic");
    sasn_reset(&mat.solver);
    sasn_setup(&mat.solver, N, m, mat.length, mat.ija, 3, 100, 1e-10f, 1e-14f, 1.0f, nullptr);
    built = true;
  }
  ~MfTestNet() {
    if (built) mf_mat_free(&mat);
    css_free();
    flt_free();
    cssLists = CssLists();
    occLists = OccLists();
    afNodeList = nullptr;
    afLinkList = nullptr;
    afNodeCount = afLinkCount = 0;
    Ctm = free_v(Ctm, "ctm");
    nctm = 0;
    nctmNonTrace = 0;
    mf_reload = 0;
    setRunClock(0, 0, 0, 0);
  }
};

/* An element, instance and list member of one source/sink kind for the tests. */
struct CssTestSource {
  SourceSinkElement elem = SourceSinkElement();
  CseParams params = CseParams();
  SourceSink ss = SourceSink();
  CssSim sim = CssSim();
  float s = 1.0f;   // the multiplier value

  CssTestSource(int kind, std::vector<float> kd, int species, float mult, AfNode *zone) {
    for (size_t i = 0; i < kd.size() && i < CSE_MAXFLOAT; i++) params.f[i] = kd[i];
    elem.kind = (int16_t)kind;
    elem.data = &params;
    elem.spcsIdx = species;
    elem.spcs = species >= 0 && species < nctm ? Ctm[species] : nullptr;
    snprintf(elem.head.name, sizeof elem.head.name, "test%d", kind);
    ss.elem = &elem;
    ss.mult = mult;
    sim.ss = &ss;
    sim.node = zone;
    sim.multValue = &s;
  }
};

/* A boundary-layer sink of species 0 in zone, the trace list's only one: film transfer h
 * 0.01 m/s, film density 1.2 kg/m3, kp 2, sorbent 1 kg/m2 over 10 m2 (10 kg), so the film
 * transfer is d = 0.01 x 1.2 x 10 = 0.12 kg/s. */
struct TestBlsSink {
  SourceSinkElement el = SourceSinkElement();
  CseParams kd = CseParams();
  float one = 1.0f;
  BlsNode b = BlsNode();

  explicit TestBlsSink(AfNode *zone) {
    kd.f[0] = 0.01f;   // h, m/s
    kd.f[1] = 1.2f;    // film density, kg/m3
    kd.f[2] = 2.0f;    // kp
    kd.f[3] = 1.0f;    // sorbent, kg/m2
    el.kind = 4;
    el.data = &kd;
    el.spcsIdx = 0;
    b.zone = zone;
    b.elem = &el;
    b.multValue = &one;
    b.mult = 10.0f;
    b.mass = 10.0;
    cssLists.blsTrace = &b;
  }
  TestBlsSink(const TestBlsSink &) = delete;
  TestBlsSink &operator=(const TestBlsSink &) = delete;
};

#endif
