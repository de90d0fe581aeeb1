// prep-project: a small project built in memory for the network preparation tests. It owns
// the records, installs them in the reader's global lists and puts every list back to empty
// (and frees the prepared network) when it ends.
#ifndef NORVEL_TEST_PREP_PROJECT_H
#define NORVEL_TEST_PREP_PROJECT_H

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "af-prep.h"
#include "afe-sim.h"
#include "ctrl-bind.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "simulate.h"

// Builds a network record by record and publishes it through the reader's global lists. The adding
// methods append to deques, whose growth leaves existing elements in place, so returned pointers
// and links between records stay valid. Records in the installed lists are numbered from 1 in
// order of creation, which matches their list index. Add everything first, then call install() or
// prepare(), since the global vectors and counts are fixed at that moment. Globals are shared, so
// two of these objects must not be alive together.
struct PrepProject {
  std::deque<Zone> zones;
  std::deque<FlowPath> paths;
  std::deque<Junction> jcts;
  std::deque<DuctSegment> ducts;
  std::deque<FlowElement> elems;
  std::deque<AfeData> peds;
  std::deque<AfeFanData> fans;
  std::deque<ControlNode> ctrls;
  std::deque<CtrlSns> sensors;
  std::deque<CtrlValue> values;
  std::deque<Species> species;
  std::deque<SourceSink> sources;
  std::deque<SourceSinkElement> sourceElems;
  std::deque<CseParams> sourceParams;
  std::deque<Exposure> exposures;
  std::deque<std::vector<float>> floatStore;
  // Records and the LevFirst and LevLast globals hold this member's address, so a copy of the
  // object would still point into the original.
  Level level{};
  RunControl *savedRc;
  // An alias of the global run control: a test that changes rc changes what the engine reads.
  RunControl &rc = PrjRunControl;

  PrepProject() : savedRc(simRc) {
    simRc = nullptr;
    // Resets the list headers without freeing, unlike freeLists(), as nothing has been allocated
    // here yet.
    clearLists();
    rc = RunControl();
    rc.ssWeather.Ta = 293.15f;
    rc.ssWeather.Pb = 101325.0f;
    rc.Pb = 101325.0;
    rc.afacnvg = 1e-5f;
    rc.grav = 9.80665f;
    rc.wp = 0;
    level.nr = 1;
    level.refHt = 0.0f;
    LevFirst = LevLast = &level;
    AmbientZone = Zone();
    AmbientZone.nr = -1;
  }
  ~PrepProject() {
    // The prepared network is released first, while the lists and the records behind them still
    // exist; the deques themselves go only after this body ends.
    af_prep_free();
    freeLists();
    simRc = savedRc;
    LevFirst = LevLast = nullptr;
    cvfColumns = VfColumns{0, nullptr, nullptr};
    dvfColumns = VfColumns{0, nullptr, nullptr};
  }

  Zone *zone(int flags = AFN_VARP | AFN_VARC, float vol = 100.0f, float T = 293.15f) {
    zones.emplace_back();
    Zone *z = &zones.back();
    z->nr = (int32_t)zones.size();
    z->f = (int16_t)flags;
    z->level = &level;
    z->Vol = vol;
    z->T0 = T;
    snprintf(z->name, sizeof z->name, "Z%d", (int)z->nr);
    return z;
  }
  FlowElement *element(int kind, const char *name) {
    elems.emplace_back();
    FlowElement *e = &elems.back();
    e->kind = (int16_t)kind;
    e->head.nr = (int32_t)elems.size();
    snprintf(e->head.name, NAMELEN, "%s", name);
    // The data record's type follows the kind, so code that reads e->data must make the same fan
    // test before casting.
    if (afeIsFanKind(kind)) {
      fans.emplace_back();
      e->data = &fans.back();
      fans.back().rdens = 1.2041f;
    } else {
      peds.emplace_back();
      e->data = &peds.back();
    }
    // The bound keeps the lookup inside the table; kinds from AFE_FILE_KINDS up keep the func of a
    // fresh record.
    if (kind < AFE_FILE_KINDS) e->func = AfeFlowFunctions[kind];
    return e;
  }
  /* An orifice with a usable power law. */
  FlowElement *orifice(const char *name = "orf") {
    FlowElement *e = element(AFE_PLR_ORFC, name);
    afeData(e)->v[AFE_TURB] = 0.01f;
    afeData(e)->v[AFE_EXPT] = 0.5f;
    return e;
  }
  /* Darcy-Colebrook duct of diameter Dh (round: A = pi Dh^2 / 4 unless given). */
  FlowElement *duct(const char *name, float Dh, float A, float leakRate = 0.0f, float leakDp = 0.0f) {
    FlowElement *e = element(AFE_DCT_DWC, name);
    AfeData *d = afeData(e);
    d->duct.Dh = Dh;
    d->duct.area = A;
    d->duct.perimeter = 3.14159265f * Dh;
    d->duct.leakRate = leakRate;
    d->duct.leakDp = leakDp;
    d->v[AFE_DWC_DH] = Dh;
    d->v[AFE_DWC_AREA] = A;
    // Relative roughness from a fixed 0.0001 roughness: Dh 0.2 gives 0.0005. A zero diameter gives
    // 0 instead of a division by zero.
    d->v[AFE_DWC_RELRGH] = Dh > 0.0f ? 0.0001f / Dh : 0.0f;
    return e;
  }
  /* from and to: zone records, or null for the ambient. */
  FlowPath *path(Zone *from, Zone *to, FlowElement *e, int flags = 0) {
    paths.emplace_back();
    FlowPath *p = &paths.back();
    p->nr = (int32_t)paths.size();
    // Ambient is stored as the address of the global zone, numbered -1 by the constructor, so from
    // and to are never null.
    p->from = from ? from : &AmbientZone;
    p->to = to ? to : &AmbientZone;
    p->elem = e;
    p->f = (int16_t)flags;
    p->level = &level;
    p->mult = 1.0f;
    p->relHt = 1.0f;
    return p;
  }
  Junction *junction(Zone *z, int terminal, float relHt = 2.0f) {
    jcts.emplace_back();
    Junction *j = &jcts.back();
    j->nr = (int32_t)jcts.size();
    j->zone = z ? z : &AmbientZone;
    j->t = (int16_t)terminal;
    j->level = &level;
    j->relHt = relHt;
    j->T0 = 293.15f;
    // Only a nonzero terminal flag fills the terminal data; plain junctions keep the defaults of a
    // new record.
    if (terminal) {
      j->term.Ad = 0.0314f;
      j->term.Ct = 1.0f;
      j->term.Cb = 0.0f;
    }
    return j;
  }
  DuctSegment *segment(Junction *a, Junction *b, FlowElement *e, float len) {
    ducts.emplace_back();
    DuctSegment *d = &ducts.back();
    d->nr = (int32_t)ducts.size();
    d->from = a;
    d->to = b;
    d->elem = e;
    d->len = len;
    return d;
  }
  Species *addSpecies(const char *name, int nonTrace = 0, float CCdef = 0.0f) {
    species.emplace_back();
    Species *s = &species.back();
    snprintf(s->head.name, NAMELEN, "%s", name);
    // Numbers start at 1 although Ctm starts at 0, so species nr 1 is Ctm[0] after install().
    s->head.nr = (int32_t)species.size();
    s->t = (int16_t)nonTrace;
    s->CCdef = CCdef;
    s->molwt = 44.0f;
    return s;
  }
  // Only the pointer to data is stored, so the record it names must live as long as the control is
  // used.
  ControlNode *control(int kind, int seq, void *data = nullptr) {
    ctrls.emplace_back();
    ControlNode *c = &ctrls.back();
    c->nr = (int32_t)ctrls.size();
    c->kind = (int16_t)kind;
    c->seq = seq;
    c->data = data;
    snprintf(c->name, NAMELEN, "c%d", (int)c->nr);
    return c;
  }
  // A sensor enters no global list; it is reached through a control whose data points to it.
  CtrlSns *sensor(int type, int measure, int item, Species *s = nullptr) {
    sensors.emplace_back();
    CtrlSns *d = &sensors.back();
    d->type = (int16_t)type;
    d->measure = (int16_t)measure;
    d->item = item;
    d->spcs = s;
    return d;
  }
  /* Concentration vector of nctm floats for a zone, junction or exposure. */
  float *concVector() {
    // Sized by the species present at the call, so add them all first. With none it still holds
    // one float, which keeps the pointer usable.
    floatStore.emplace_back(species.size() > 0 ? species.size() : 1, 0.0f);
    return floatStore.back().data();
  }

  /* Puts every record list in the reader's globals (vectors 1..count+1 as the reader makes). */
  void install() {
    // Dropping the earlier vectors first lets install() be called again after more records were
    // added.
    freeLists();
    fill(ZnLst, zones, "ZnLst");
    fill(PthLst, paths, "PthLst");
    fill(JctLst, jcts, "JctLst");
    fill(DctLst, ducts, "DctLst");
    fill(CtLst, ctrls, "CtLst");
    fill(CssLst, sources, "CssLst");
    fill(PxLst, exposures, "PxLst");
    // With no species Ctm stays as freeLists() left it, and nctm of 0 says so.
    nctm = (int32_t)species.size();
    if (nctm > 0) {
      Ctm = alc_v<Species *>(0, nctm - 1, "Ctm");
      for (int k = 0; k < nctm; k++) Ctm[k] = &species[(size_t)k];
    }
  }
  /* install() then prj_prepare(). */
  void prepare() {
    install();
    prj_prepare();
  }

 private:
  template <class T> static void fill(PrjList<T> &l, std::deque<T> &recs, const char *name) {
    l.count = (int32_t)recs.size();
    // Three records give slots 1 to 4 with 1 to 3 filled here; an empty list still gets a vector
    // of one slot.
    l.vec = alc_v<T *>(1, l.count + 1, name);
    for (int i = 1; i <= l.count; i++) l.vec[i] = &recs[(size_t)i - 1];
  }
  template <class T> static void drop(PrjList<T> &l, const char *name) {
    l.vec = free_v(l.vec, name);
    l.count = 0;
  }
  static void clearLists() {
    // The lists on the next line are emptied here only: install() and freeLists() leave them
    // alone.
    ZnLst = {}; PthLst = {}; JctLst = {}; DctLst = {}; CtLst = {}; CssLst = {}; PxLst = {};
    OshLst = {}; AhsLst = {}; WshLst = {}; DshLst = {};
    nctm = 0;
    Ctm = IdxVec<Species *>();
  }
  void freeLists() {
    drop(ZnLst, "ZnLst");
    drop(PthLst, "PthLst");
    drop(JctLst, "JctLst");
    drop(DctLst, "DctLst");
    drop(CtLst, "CtLst");
    drop(CssLst, "CssLst");
    drop(PxLst, "PxLst");
    Ctm = free_v(Ctm, "Ctm");
    nctm = 0;
  }
};

#endif
