// sketch-tools-fixture: what the tests of the drawing tools, icon menus, placing and the
// item services share: a small project on a 12 x 14 grid with one level, and the window
// around the sketchpad replaced by a recorder of what the rules asked of it.
#ifndef NORVEL_TEST_SKETCH_TOOLS_FIXTURE_H
#define NORVEL_TEST_SKETCH_TOOLS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "display-modes.h"
#include "draw-tools.h"
#include "editor-commands.h"
#include "editor-services.h"
#include "heap.h"
#include "icon-clipboard.h"
#include "levels.h"
#include "prj-read.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "test-support.h"

/* Named records (species, schedules, systems) keep their number in head. */
template <class T, class = void> struct HasHead : std::false_type {};
template <class T> struct HasHead<T, std::void_t<decltype(&T::head)>> : std::true_type {};

struct SketchRecorder {
  std::string events;                  // window effects in order, blank-separated
  std::vector<std::string> questions;  // yes/no questions asked
  int answer = 1;                      // the answer to every question
  int beeps[3] = {0, 0, 0};            // by SketchBeep kind
  int repaints = 0, navigatorRepaints = 0;
  bool caretShown = true;
  void add(const std::string &e) { events += (events.empty() ? "" : " ") + e; }
};
inline SketchRecorder *sketchRecorder;

class SketchToolsTest : public ::testing::Test {
protected:
  SketchRecorder ui;
  ReportCapture reports;
  Prompts savedPrompts = prompts;

  static void repaint() {
    sketchRecorder->repaints++;
    sketchRecorder->add("R");
  }
  static void repaintNavigator() { sketchRecorder->navigatorRepaints++; }
  static void beep(int kind) { sketchRecorder->beeps[kind]++; }
  static int ask(int, const char *q) {
    sketchRecorder->questions.push_back(q);
    return sketchRecorder->answer;
  }
  static void wait(int on) { sketchRecorder->add(on ? "W1" : "W0"); }
  static void caret(int show) {
    sketchRecorder->caretShown = show != 0;
    sketchRecorder->add(show ? "C1" : "C0");
  }
  static void cursor(int mode) { sketchRecorder->add("K" + std::to_string(mode)); }
  static void button(int b, int pressed) { sketchRecorder->add("B" + std::to_string(b) + (pressed ? "+" : "-")); }
  static void floating(int show) { sketchRecorder->add(show ? "F1" : "F0"); }
  static void icon(int command) { sketchRecorder->add("I" + std::to_string(command)); }

  void SetUp() override {
    sketchRecorder = &ui;
    sketchPort = SketchPort{};
    sketchPort.repaint = repaint;
    sketchPort.repaintNavigator = repaintNavigator;
    sketchPort.beep = beep;
    prompts.ask = ask;
    sketchPort.waitCursor = wait;
    sketchPort.caret = caret;
    sketchPort.floatingStatus = floating;
    sketchPort.cellCursor = cursor;
    sketchPort.pressButton = button;
    sketchPort.iconCommand = icon;
    SketchView.rows = 12;
    SketchView.cols = 14;
    AllocSketchArrays();
    InitProjectDefaults();
    InsertBlankLevel(nullptr, 0.0f);
    DrawTool = DrawToolState{};
    SketchMode = MODE_DESIGN;
    viewFlags.controlLinks = 0;
    ClearIconClipboard();
    SetCursorCell(5, 5);
  }
  void TearDown() override {
    FreeProjectData();
    FreeSketchArrays();
    ForgetLevels();
    SketchView.rows = 58;
    SketchView.cols = 66;
    sketchPort = SketchPort{};
    prompts = savedPrompts;
    DrawTool = DrawToolState{};
    SketchMode = MODE_DESIGN;
    viewFlags.controlLinks = 0;
    ClearIconClipboard();
    sketchRecorder = nullptr;
  }

  CellSet &cur() { return SketchGrid.cur; }
  /* A level above the current one becomes current; the old one is the level below. */
  void levelAbove() { InsertBlankLevel(Levels.current, 3.0f); }
  /* Walls around rows r0..r1, columns c0..c1 of the current level, with the region inside
   * numbered z. */
  void room(int r0, int c0, int r1, int c1, int32_t z) {
    for (int r = r0; r <= r1; r++)
      for (int c = c0; c <= c1; c++) {
        bool edge = r == r0 || r == r1 || c == c0 || c == c1;
        cur().walls(r, c) = edge ? (r == r0 || r == r1 ? IK_WALL_H : IK_WALL_V) : 0;
        cur().zones(r, c) = edge ? -3 : z;
      }
  }
  template <class T> static T *record(PrjList<T> &list, const char *name) {
    if (!PrjPool) PrjPool = blk_new(32000, "block");
    if (!list.vec) list.vec = alc_v<T *>(1, 512, name);
    T *rec = static_cast<T *>(blk_alc(&PrjPool, sizeof(T), name));
    *rec = T{};
    list.count++;
    if constexpr (HasHead<T>::value)
      rec->head.nr = list.count;
    else
      rec->nr = list.count;
    list.vec[list.count] = rec;
    return rec;
  }
};

#endif
