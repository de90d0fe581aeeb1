// fuzz-bridge: any bytes as the controller's side of the bridge, served by the message
// service on a small prepared network (two zones, three paths, one contaminant, wind and
// outdoor mass fractions from the controller), exchange after exchange until the stream
// ends. No crash, no read outside the buffer, no hang: the stream always ends.
#include "fuzz-input.h"

#include <cstring>

#include "af-prep.h"
#include "afe-sim.h"
#include "bridge-lists.h"
#include "bridge.h"
#include "shell-env.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-types.h"
#include "simulate.h"
#include "wpc-file.h"

namespace {

const uint8_t *in = nullptr;
size_t inSize = 0, inAt = 0;

long fuzzRecv(void *, unsigned char *buf, size_t n, int *) {
  if (inAt >= inSize) return 0;
  // Short reads too: the byte source may hand over any piece of what was asked.
  size_t k = n < inSize - inAt ? n : inSize - inAt;
  if (k > 7 && (in[inAt] & 1)) k = 7;
  memcpy(buf, in + inAt, k);
  inAt += k;
  return (long)k;
}
long fuzzSend(void *, const unsigned char *, size_t n, int *) { return (long)n; }
void fuzzClose(void *) {}

Level level;
Zone zones[2];
FlowPath paths[3];
FlowElement elem;
AfeData elemData;
Species species;
IdxVec<Zone *> zoneVec;
IdxVec<FlowPath *> pathVec;
IdxVec<FlowElement *> elemVec;
IdxVec<Species *> ctmVec;
RunControl rc;

void makeNetwork(void) {
  errExitHook = fuzzExitHook;
  errMsgHook = fuzzQuietHook;
  errorReport(-2, __FILE__, __LINE__, "");
  af_prep_free();
  rc = RunControl();
  rc.Pb = 101325.0;
  rc.ssWeather.Ta = 293.15f;
  rc.grav = 9.80665f;
  simRc = &rc;
  level.nr = 1;
  LevFirst = LevLast = &level;
  AmbientZone = Zone();
  AmbientZone.nr = -1;
  elem = FlowElement();
  elem.kind = AFE_PLR_ORFC;
  elem.head.nr = 1;
  snprintf(elem.head.name, NAMELEN, "orf");
  elem.data = &elemData;
  elemData.v[AFE_TURB] = 0.01f;
  elemData.v[AFE_EXPT] = 0.5f;
  elem.func = AfeFlowFunctions[AFE_PLR_ORFC];
  for (int i = 0; i < 2; i++) {
    zones[i] = Zone();
    zones[i].nr = i + 1;
    zones[i].f = 3;
    zones[i].level = &level;
    zones[i].Vol = 50.0f;
    zones[i].T0 = 293.15f;
    snprintf(zones[i].name, sizeof zones[i].name, "Z%d", i + 1);
  }
  Zone *ends[3][2] = {{&AmbientZone, &zones[0]}, {&zones[0], &zones[1]}, {&zones[1], &AmbientZone}};
  for (int i = 0; i < 3; i++) {
    paths[i] = FlowPath();
    paths[i].nr = i + 1;
    paths[i].from = ends[i][0];
    paths[i].to = ends[i][1];
    paths[i].elem = &elem;
    paths[i].level = &level;
    paths[i].mult = 1.0f;
    paths[i].relHt = 1.0f;
  }
  species = Species();
  snprintf(species.head.name, NAMELEN, "CO2");
  species.molwt = 44.0f;
  zoneVec = alc_v<Zone *>(1, 3, "ZnLst");
  pathVec = alc_v<FlowPath *>(1, 4, "PthLst");
  elemVec = alc_v<FlowElement *>(1, 1, "AfeIdx");
  ctmVec = alc_v<Species *>(0, 0, "Ctm");
  for (int i = 0; i < 2; i++) zoneVec[i + 1] = &zones[i];
  for (int i = 0; i < 3; i++) pathVec[i + 1] = &paths[i];
  elemVec[1] = &elem;
  ctmVec[0] = &species;
  ZnLst.vec = zoneVec;
  ZnLst.count = 2;
  PthLst.vec = pathVec;
  PthLst.count = 3;
  AfeIdx = elemVec;
  Ctm = ctmVec;
  nctm = 1;
  bridge_set_state(BRIDGE_CONNECTED);   // the outdoor mass fractions come from the controller
  prj_prepare();
  // Path 3 made the recirculation path of one simple AHS.
  AhsLst.count = 1;
  afPathLinks[3]->envFlags |= 0x10;
  afPathLinks[3]->ahs = 1;
  for (AfNode *n = afNodeList; n; n = n->next) n->mass = 60.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool made = false;
  try {
    if (!made) makeNetwork();
    made = true;
  } catch (const FuzzFatal &) {
    return 0;
  }
  in = data;
  inSize = size;
  inAt = 0;
  BridgeIo io{nullptr, fuzzRecv, fuzzSend, fuzzClose};
  bridge_set_io(&io);
  bridge_test_session();
  simClock._dayofy = 1;
  simClock._stepEndTime = 0;
  simClock.endDay = 1;
  simClock.endTime = 86400;
  try {
    // Exchanges as the loop makes them, while the controller lets the run go on.
    for (int step = 0; step < 64 && bridge_state() == BRIDGE_CONNECTED; step++) {
      bridge_CheckForMessages();
      simClock._stepEndTime += 600;
      if (simClock._stepEndTime > 86400) {
        simClock._stepEndTime = 600;
        simClock._dayofy++;
      }
    }
  } catch (const FuzzFatal &) {
  }
  bridge_reset();
  bridge_set_io(nullptr);
  return 0;
}
