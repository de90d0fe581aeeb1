// fuzz-wpc: any bytes as a WPC file for a small building of three openings at two places
// (one place shared by openings facing either way), read with pressures, with
// contaminants and with both, stepped hour by hour through the day.
#include "fuzz-input.h"

#include "af-net.h"
#include "prj-read.h"
#include "prj-types.h"
#include "simulate.h"
#include "weather.h"
#include "wpc-file.h"

namespace {

Level level;
Zone zone;
FlowPath paths[4];
AfNode ambt, room;
AfLink links[4];
IdxVec<FlowPath *> pathVec;

// Builds the paths once per process: a set pathVec means an earlier input already did it, and
// later inputs reuse the same records.
void makeBuilding(void) {
  if (pathVec) return;
  zone.nr = 1;
  // Row 0 is filler, since paths count from 1. Rows 2 and 3 match, but path 2 runs from the zone
  // to ambient and path 3 from ambient to the zone.
  const float place[4][3] = {{0, 0, 0}, {5, 5, 10}, {5, 5, 10}, {8, 5, 3}};
  pathVec = alc_v<FlowPath *>(1, 3, "fuzz paths");
  for (int i = 1; i <= 3; i++) {
    FlowPath &p = paths[i];
    p.nr = i;
    p.f = 0x02;
    p.from = i == 2 ? &zone : &AmbientZone;
    p.to = i == 2 ? &AmbientZone : &zone;
    p.X = place[i][0];
    p.Y = place[i][1];
    p.relHt = place[i][2];
    p.level = &level;
    pathVec[i] = &p;
  }
}

// Needs makeBuilding first, because each link takes its ends from its path. Fresh nodes and links
// keep one mode's results, such as windP, out of the next.
void resetNetwork(void) {
  ambt = AfNode{};
  room = AfNode{};
  ambt.R = 287.055;
  room.next = &ambt;
  for (int i = 1; i <= 3; i++) {
    links[i] = AfLink{};
    links[i].kind = 0;
    links[i].itemNr = i;
    links[i].from = paths[i].from == &AmbientZone ? &ambt : &room;
    links[i].to = paths[i].to == &AmbientZone ? &ambt : &room;
    // Links chain 1, 2, 3, then null; slot 0 stays unused.
    links[i].next = i < 3 ? &links[i + 1] : nullptr;
  }
  afNodeList = &room;
  afAmbient = &ambt;
  afLinkList = &links[1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Static because simRc still points here after the function returns.
  static RunControl rc;
  static const char *const names[2] = {"A", "B"};
  static const double defaults[2] = {0.5, 0.25};
  char path[512];
  if (!fuzzWriteInput(data, size, path, sizeof path)) return 0;
  makeBuilding();
  PthLst.vec = pathVec;
  PthLst.count = 3;
  JctLst.count = 0;
  simRc = &rc;
  snprintf(rc.wpcFile, sizeof rc.wpcFile, "%s", path);
  rc.grav = 9.81f;
  inputSpecies = InputSpecies{2, 0, -1, names, defaults};
  static const int modes[3][3] = {{1, 0, 1}, {0, 1, 0}, {1, 1, 0}};   // wp, mf, wpctrig
  for (const auto &m : modes) {
    rc.wp = m[0];
    rc.mf = m[1];
    rc.wpctrig = (int16_t)m[2];
    resetNetwork();
    try {
      PLDlist_create(1);
      wpc_open(1, 1, 1);
      wpc_read_step(1, 0, 1);
      // Hour ends from 3600 to 86400 make 24 steps, following the initial read at time 0.
      for (int32_t t = 3600; t <= 86400; t += 3600) {
        wpc_step(1, t, 3600);
        for (int i = 1; i <= 3; i++)
          if (links[i].windP) (void)*links[i].windP;
      }
    } catch (const FuzzFatal &) {
    }
    // Runs after a caught FuzzFatal too, so the next mode starts from a closed file.
    wpc_close();
    PLDlist_create(0);
  }
  afAmbient = nullptr;
  afNodeList = nullptr;
  afLinkList = nullptr;
  unlink(path);
  return 0;
}
