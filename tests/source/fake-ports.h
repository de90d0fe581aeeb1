// fake-ports: the one fake of the editor's ports for the tests. A FakePorts object (a test's
// or a fixture's member) installs scripted forms of Prompts, StatusPort and WindowEvents that
// record what the code under test asked and showed, and on its end puts back every table it
// found (ports, ctrl-ports, check-ports), so a test may also put its own routine into
// ctrlPort or checkPort. Unscripted, it answers as the plain ports do: no, cancelled, nothing.
#ifndef NORVEL_TEST_FAKE_PORTS_H
#define NORVEL_TEST_FAKE_PORTS_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "check-ports.h"
#include "ctrl-ports.h"
#include "ports.h"

struct FakePorts {
  /* Scripts: null gives the plain answer (0). */
  std::function<int(int kind, const char *text)> onAsk;
  std::function<int(int kind, void *owner, char *name, int size, const char *type)> onChooseFile;
  std::function<int(int *levels)> onDeletionOptions;
  std::function<void(int percent)> onProgress;
  std::function<void()> onFindReinit;
  std::function<void(int kind)> onFindFillNames;
  /* What was asked, chosen, shown and opened. */
  std::vector<std::string> questions;
  int beeps = 0;
  std::vector<std::string> fileTypes;
  std::vector<std::pair<int, std::string>> texts;  // (part, text)
  std::vector<int> progress;
  int cellsLoaded = 0, cellsMarked = 0, findReinits = 0, weatherSheets = 0, balanceImports = 0, shaftReports = 0;
  std::vector<int> findFills;

  FakePorts() : savedPrompts(prompts), savedStatus(statusPort), savedEvents(windowEvents),
                savedCtrl(ctrlPort), savedCheck(checkPort), outer(current) {
    current = this;
    prompts.ask = [](int kind, const char *text) {
      current->questions.push_back(text);
      return current->onAsk ? current->onAsk(kind, text) : 0;
    };
    prompts.beep = [] { current->beeps++; };
    prompts.chooseFile = [](int kind, void *owner, char *name, int size, const char *type) {
      current->fileTypes.push_back(type);
      return current->onChooseFile ? current->onChooseFile(kind, owner, name, size, type) : 0;
    };
    prompts.deletionOptions = [](int *levels) {
      return current->onDeletionOptions ? current->onDeletionOptions(levels) : 0;
    };
    statusPort.text = [](int part, const char *text) { current->texts.emplace_back(part, text); };
    statusPort.progress = [](int percent) {
      current->progress.push_back(percent);
      if (current->onProgress) current->onProgress(percent);
    };
    windowEvents.cellsLoaded = [] { current->cellsLoaded++; };
    windowEvents.cellMarked = [](int, int) { current->cellsMarked++; };
    windowEvents.findReinit = [] {
      current->findReinits++;
      if (current->onFindReinit) current->onFindReinit();
    };
    windowEvents.findFillNames = [](int kind) {
      current->findFills.push_back(kind);
      if (current->onFindFillNames) current->onFindFillNames(kind);
    };
    windowEvents.weatherSheet = [](void *) {
      current->weatherSheets++;
      return 0;
    };
    windowEvents.importBalanceResults = [] { current->balanceImports++; };
    windowEvents.shaftReport = [] { current->shaftReports++; };
  }
  ~FakePorts() {
    prompts = savedPrompts;
    statusPort = savedStatus;
    windowEvents = savedEvents;
    ctrlPort = savedCtrl;
    checkPort = savedCheck;
    current = outer;
  }
  FakePorts(const FakePorts &) = delete;
  FakePorts &operator=(const FakePorts &) = delete;

private:
  Prompts savedPrompts;
  StatusPort savedStatus;
  WindowEvents savedEvents;
  CtrlPort savedCtrl;
  CheckPort savedCheck;
  FakePorts *outer;
  static inline FakePorts *current = nullptr;
};

#endif
