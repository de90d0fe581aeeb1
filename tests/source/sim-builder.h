// sim-builder: hand-made SIM files for the tests of the result reader and of what builds on
// it (sketch results, charts, reports). A build is the engine's layout written from a
// small table: the header words, the index tables (made from the open project as the
// engine orders them, then changed by a test), and records whose values follow from the
// day, the time and the item by the functions below, so a test knows every value read.
#ifndef NORVEL_TEST_SIM_BUILDER_H
#define NORVEL_TEST_SIM_BUILDER_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "prj-read.h"
#include "sim-file.h"
#include "prj-text.h"
#include "display-modes.h"

namespace simbuild {

enum { VERSION, ZONES, PATHS, NCTM, JCTS, DUCTS, DT, DATE0, TIME0, DATE1, TIME1, PF, ZF, ZC, NAFND, NCCND, NAFPT };

/* Values of the records: path i, node i, contaminant k at day d and time t [s]. */
inline float pathDp(int d, int32_t t, int i) { return (float)i * (1.0f + (float)t / 86400.0f) + (float)d * 0.001f; }
inline float pathF0(int d, int32_t t, int i) { return (i % 2 ? 1.0f : -1.0f) * ((float)d + (float)t / 86400.0f) * 0.01f; }
inline float pathF1(int d, int32_t t, int i) { return i == 2 ? 0.002f * (float)(t / 3600 % 3) : 0.0f; }
inline float nodeT(int d, int32_t t, int i) { return 290.0f + (float)i + (float)t / 86400.0f; }
inline float nodeP(int d, int32_t t, int i) { return (float)d + (float)t / 86400.0f - (float)i; }
inline float nodeRho(int d, int32_t t, int i) { return 1.2f; }
inline float conc(int d, int32_t t, int i, int k) { return 1e-4f * (float)(k + 1) + 1e-6f * (float)i + 1e-9f * (float)(t / 60); }
inline float ambientConc(int d, int32_t t, int k) { return 1e-5f * (float)(k + 1); }
inline float ambientT(int d, int32_t t) { return 273.15f + (float)t / 3600.0f; }

struct Build {
  int32_t h[17] = {24, 0, 0, 0, 0, 0, 3600, 1, 0, 1, 86400, 1, 1, 0, 0, 0, 0};
  std::vector<int32_t> nodeType, nodeNr, linkType, linkNr;
  /* Only each day's first time record and its summary are written, with the first and the
   * last day whole: a large file with holes. */
  bool sparse = false;
  /* Bytes put in after the index tables (a shifted file). */
  int shift = 0;
  /* Size the file is cut to after writing (-1 whole). */
  int64_t cutAt = -1;
  /* A test's own values of step records (day, time, link or node index, contaminant);
   * unset: the functions above. */
  std::function<void(int d, int32_t t, int i, float *dP, float *f0, float *f1)> pathValues;
  std::function<float(int d, int32_t t, int i, int k)> concValues;
};

/* The engine's order: zones, then junctions and terminals, the ambient last; links: paths,
 * duct segments, terminals, leaks (junctions whose leak element is set are not modelled
 * here: every junction has none). Counts set in the header. */
inline Build fromProject(int32_t dt, int date0, int32_t time0, int date1, int32_t time1, int pf, int zf, int zc) {
  Build b;
  int zones = 0, jcts = 0, paths = 0, ducts = 0, terms = 0;
  for (int i = 1; i <= ZnLst.count && i <= ZnLst.vec.hi; i++)
    if (Zone *z = ZnLst.vec[i]) b.nodeType.push_back(0), b.nodeNr.push_back(z->nr), zones++;
  for (int i = 1; i <= JctLst.count && i <= JctLst.vec.hi; i++)
    if (Junction *j = JctLst.vec[i]) b.nodeType.push_back(j->t ? 2 : 1), b.nodeNr.push_back(j->nr), jcts++;
  b.nodeType.push_back(0), b.nodeNr.push_back(0);
  for (int i = 1; i <= PthLst.count && i <= PthLst.vec.hi; i++)
    if (FlowPath *p = PthLst.vec[i]) b.linkType.push_back(0), b.linkNr.push_back(p->nr), paths++;
  for (int i = 1; i <= DctLst.count && i <= DctLst.vec.hi; i++)
    if (DuctSegment *d = DctLst.vec[i]) b.linkType.push_back(1), b.linkNr.push_back(d->nr), ducts++;
  for (int i = 1; i <= JctLst.count && i <= JctLst.vec.hi; i++)
    if (Junction *j = JctLst.vec[i])
      if (j->t) b.linkType.push_back(2), b.linkNr.push_back(j->nr), terms++;
  int32_t w[17] = {24, zones, paths, nctm, jcts, ducts, dt, date0, time0, date1, time1, pf, zf, zc,
                   (int32_t)b.nodeType.size(), zc ? (int32_t)b.nodeType.size() : 0, (int32_t)b.linkType.size()};
  memcpy(b.h, w, sizeof w);
  return b;
}

/* A hole of n bytes (sparse where the file system allows). */
inline void skip(FILE *f, int64_t n) {
#if defined(_WIN32)
  _fseeki64(f, n, SEEK_CUR);
#else
  fseeko(f, (off_t)n, SEEK_CUR);
#endif
}
inline bool cutFile(const std::string &path, int64_t size) {
  std::error_code ec;
  std::filesystem::resize_file(path, (uintmax_t)size, ec);
  return !ec;
}

struct Writer {
  FILE *f;
  void i32(int32_t v) { unsigned char c[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16), (unsigned char)(v >> 24)}; fwrite(c, 1, 4, f); }
  void i16(int v) { unsigned char c[2] = {(unsigned char)v, (unsigned char)(v >> 8)}; fwrite(c, 1, 2, f); }
  void f32(float v) { int32_t u; memcpy(&u, &v, 4); i32(u); }
};

/* Bytes of one step record. */
inline int64_t stepSize(const Build &b) {
  int n = b.h[NCTM], N = b.h[NAFND], L = b.h[NAFPT];
  return 24 + 4 * n + (b.h[PF] ? 16 * (int64_t)L : 0) + (b.h[ZF] ? 16 * (int64_t)(N - 1) : 0) +
         (b.h[ZC] ? (4 + 4 * (int64_t)n) * (N - 1) : 0);
}

inline void writeStep(Writer &w, const Build &b, int d, int32_t t) {
  int n = b.h[NCTM], N = b.h[NAFND], L = b.h[NAFPT];
  w.i16(d), w.i16(1), w.i32(t), w.f32(ambientT(d, t)), w.f32(101325.0f), w.f32(2.0f), w.f32(180.0f);
  for (int k = 0; k < n; k++) w.f32(ambientConc(d, t, k));
  if (b.h[PF])
    for (int i = 1; i <= L; i++) {
      float dP = pathDp(d, t, i), f0 = pathF0(d, t, i), f1 = pathF1(d, t, i);
      if (b.pathValues) b.pathValues(d, t, i, &dP, &f0, &f1);
      w.i32(i), w.f32(dP), w.f32(f0), w.f32(f1);
    }
  if (b.h[ZF])
    for (int i = 1; i < N; i++) w.i32(i), w.f32(nodeT(d, t, i)), w.f32(nodeP(d, t, i)), w.f32(nodeRho(d, t, i));
  if (b.h[ZC])
    for (int i = 1; i < N; i++) {
      w.i32(i);
      for (int k = 0; k < n; k++) w.f32(b.concValues ? b.concValues(d, t, i, k) : conc(d, t, i, k));
    }
}

/* The day's times: from its first time to its last by dt. */
inline void dayTimes(const Build &b, int day, int32_t *first, int32_t *last) {
  *first = day == b.h[DATE0] ? b.h[TIME0] : 0;
  *last = day == b.h[DATE1] ? b.h[TIME1] : 86400;
  if (b.h[DATE0] == b.h[DATE1] && b.h[TIME0] == b.h[TIME1]) *last = *first;
}

/* The summary of a day: the largest |dP| and |flow| of each path over its steps. */
inline void writeSummary(Writer &w, const Build &b, int d, int32_t first, int32_t last) {
  int n = b.h[NCTM], N = b.h[NAFND], L = b.h[NAFPT];
  w.i16(d), w.i16(1), w.i32(last), w.f32(ambientT(d, last)), w.f32(ambientT(d, first)), w.f32(2.0f), w.f32(2.0f);
  for (int k = 0; k < n; k++) w.f32(ambientConc(d, last, k));
  if (b.h[PF])
    for (int i = 1; i <= L; i++) {
      // |dP| and |F0| grow with t and |F1| stays below |F0|: the day's last step holds both.
      float mdp = std::fabs(pathDp(d, last, i)), mf = std::fmax(std::fabs(pathF0(d, last, i)), std::fabs(pathF1(d, last, i)));
      w.i32(i), w.f32(mdp), w.f32(mf), w.f32(0.0f);
    }
  if (b.h[ZF])
    for (int i = 1; i < N; i++) w.i32(i), w.f32(nodeP(d, last, i)), w.f32(nodeP(d, first, i)), w.f32(0.0f);
  if (b.h[ZC])
    for (int i = 1; i < N; i++) {
      w.i32(i);
      for (int k = 0; k < n; k++) w.f32(conc(d, last, i, k));
    }
}

/* Writes the file; false when it cannot be written. */
inline bool write(const std::string &path, const Build &b) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  Writer w{f};
  for (int k = 0; k < 17; k++) w.i32(b.h[k]);
  for (int32_t v : b.nodeType) w.i32(v);
  for (int32_t v : b.nodeNr) w.i32(v);
  if (b.h[NCCND] > 0) {
    for (int32_t v : b.nodeType) w.i32(v);
    for (int32_t v : b.nodeNr) w.i32(v);
  }
  for (int32_t v : b.linkType) w.i32(v);
  for (int32_t v : b.linkNr) w.i32(v);
  for (int k = 0; k < b.shift; k++) fputc(0, f);
  const int64_t S = stepSize(b);
  const bool steady = b.h[DATE0] == b.h[DATE1] && b.h[TIME0] == b.h[TIME1];
  const int dt = steady && b.h[DT] <= 0 ? 86400 : b.h[DT];
  if (dt <= 0) return fclose(f) == 0;   // a transient header without a step: no records
  int days = steady ? 1 : b.h[DATE1] - b.h[DATE0] + (b.h[DATE1] < b.h[DATE0] ? 365 : 0) + 1;
  for (int k = 0; k < days; k++) {
    int d = (b.h[DATE0] - 1 + k) % 365 + 1;
    int32_t first, last;
    dayTimes(b, d, &first, &last);
    bool whole = !b.sparse || k == 0 || k == days - 1;
    if (whole) {
      for (int32_t t = first; t <= last; t += dt) {
        writeStep(w, b, d, t);
        if (steady) break;
      }
    } else {
      writeStep(w, b, d, first);
      skip(f, S * ((last - first) / dt));
    }
    writeSummary(w, b, d, first, last);
  }
  for (int k = 0; k < 17; k++) w.i32(0);   // the trailer: no solver counters
  bool ok = fclose(f) == 0;
  if (ok && b.cutAt >= 0) ok = cutFile(path, b.cutAt);
  return ok;
}

}  // namespace simbuild

/* An editor session with no results open, as before any run is read. */
inline void startResultsSession(const std::string &name) {
  startEditorSession(name);
  ResultsState = ResultsStateT{};
  ResultsState.simFile = -1;
}

/* Closes the SIM file a case left open and ends the session. */
inline void endResultsSession() {
  if (SimFileIsOpen()) CloseSimFile();
  endEditorSession();
}

#endif
