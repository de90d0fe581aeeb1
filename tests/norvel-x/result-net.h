// result-net: what the database and zone detail file tests share: one zone fed by a fan from
// outside and leaking back through an orifice, prepared into the engine's network, with the
// run control, clock and project name (in a scratch folder of the case) those writers read.
#ifndef NORVEL_TEST_RESULT_NET_H
#define NORVEL_TEST_RESULT_NET_H

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "shell-env.h"
#include "prep-project.h"
#include "run-files.h"
#include "sim-calendar.h"
#include "simulate.h"
#include "test-support.h"

struct ResultNet {
  PrepProject p;
  std::string dir;
  char savedDir[PRJ_PART], savedName[PRJ_PART], savedDrive[PRJ_DRIVE];
  SimClock savedClock = simClock;
  SimCalendar savedCal = simCal;
  AfNode *zone = nullptr;

  /* species: their names (contaminants of the run). */
  explicit ResultNet(std::initializer_list<const char *> species = {}) {
    for (const char *s : species) p.addSpecies(s);
    Zone *z = p.zone();
    FlowElement *fan = p.element(AFE_FAN_CMF, "fan");
    afeData(fan)->v[AFE_FAN_FLOW] = 0.1f;
    p.path(nullptr, z, fan);
    p.path(z, nullptr, p.orifice());
    p.prepare();
    p.rc.t_list = 3600;
    simRc = &p.rc;
    simClock = SimClock{};
    simClock._dayofy = 32;
    simClock._stepEndTime = simClock.stepStart = 3600;
    simClock.endDay = 33;
    simClock.endTime = 0;   // 00:00 of day 33: the run ends at 24:00 of day 32
    runPlan.step = 600;
    runPlan.listStep = 3600;
    simCal = SimCalendar{3, 3, 0};
    for (AfNode *n = afNodeList; n; n = n->next)
      if (n != afAmbient) zone = n;
    memcpy(savedDir, _pdir, sizeof savedDir);
    memcpy(savedName, _prjname, sizeof savedName);
    memcpy(savedDrive, _pdrive, sizeof savedDrive);
    dir = makeScratchFolder(testCaseFileName("res-", ""));
    snprintf(_pdir, PRJ_PART, "%s/", dir.c_str());
    snprintf(_prjname, PRJ_PART, "%s", "house");
    _pdrive[0] = '\0';
  }
  ~ResultNet() {
    run_results_close_all(1);
    simClock = savedClock;
    simCal = savedCal;
    memcpy(_pdir, savedDir, sizeof savedDir);
    memcpy(_prjname, savedName, sizeof savedName);
    memcpy(_pdrive, savedDrive, sizeof savedDrive);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  /* The project's file with that extension. */
  std::string file(const char *ext) const { return dir + "/house" + ext; }
};

#endif
