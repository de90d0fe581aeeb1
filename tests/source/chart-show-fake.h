// chart-show-fake: the chart port faked for tests: it records every chart shown in a dialog
// and every window showing (class, title, charts), answers which windows are open, gives the
// time zone bias a test sets, and refuses item memory while asked to. Made, it replaces the
// installed port; destroyed, it puts that port back.
#ifndef NORVEL_TEST_CHART_SHOW_FAKE_H
#define NORVEL_TEST_CHART_SHOW_FAKE_H

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "chart-show.h"

struct FakeChartShow {
  struct DialogChart {
    void *dialog;
    int controlId;
    Chart chart;
  };
  struct WindowShowing {
    std::string windowClass, title;
    void *owner;
    std::vector<Chart> charts;  // empty: the window keeps what it shows
  };
  std::vector<DialogChart> dialogCharts;
  std::vector<WindowShowing> windows;
  std::set<std::string> open;  // windows the fake calls open (a showing opens its window)
  int biasMinutes = 0;
  int refuseMemory = 0;        // > 0: allocate answers null

  FakeChartShow() : saved(chartShow) {
    current() = this;
    ChartShow port;
    port.inDialog = [](void *dialog, int id, const Chart &c) { current()->dialogCharts.push_back({dialog, id, c}); };
    port.inWindow = [](const char *cls, void *owner, const char *title, const Chart *charts, int count) {
      WindowShowing w{cls, title ? title : "", owner, {}};
      if (charts && count > 0) w.charts.assign(charts, charts + count);
      current()->windows.push_back(w);
      current()->open.insert(cls);
    };
    port.windowOpen = [](const char *cls) { return current()->open.count(cls) ? 1 : 0; };
    port.zoneBiasMinutes = [] { return current()->biasMinutes; };
    port.allocate = [](size_t size) -> void * { return current()->refuseMemory > 0 ? nullptr : malloc(size); };
    chartShow = port;
  }
  ~FakeChartShow() {
    chartShow = saved;
    current() = nullptr;
  }
  FakeChartShow(const FakeChartShow &) = delete;
  FakeChartShow &operator=(const FakeChartShow &) = delete;

 private:
  static FakeChartShow *&current() {
    static FakeChartShow *fake = nullptr;
    return fake;
  }
  ChartShow saved;
};

#endif
