// test-input-file: what the tests of the time-series input readers (weather, contaminant
// and WPC files) share: the run control and ambient node a case sets and puts back, and the
// table row of a file refused while opening.
#ifndef NORVEL_TEST_INPUT_FILE_H
#define NORVEL_TEST_INPUT_FILE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "af-net.h"
#include "simulate.h"
#include "weather.h"

/* A run control of the case's own as simRc and no ambient node of a network (the readers'
 * results are then read from `ambient`; a case with a network sets afAmbient after this
 * SetUp). TearDown clears the input species and puts both back: a derived TearDown closes
 * its file first and calls this one last. */
struct InputFileTest : ::testing::Test {
  RunControl rc{};

  void SetUp() override {
    savedRc = simRc;
    simRc = &rc;
    savedAmbient = afAmbient;
    afAmbient = nullptr;
  }
  void TearDown() override {
    inputSpecies = InputSpecies{0, 0, -1, nullptr, nullptr};
    afAmbient = savedAmbient;
    simRc = savedRc;
  }
  /* Names path as an input file of rc (rc.wthFile, rc.ctmFile, rc.wpcFile). */
  template <size_t N> static void setFile(char (&field)[N], const std::string &path) {
    snprintf(field, N, "%s", path.c_str());
  }

private:
  RunControl *savedRc = nullptr;
  AfNode *savedAmbient = nullptr;
};

/* A file refused while opening: its name and text, the run's start day, and a text the
 * reports must hold (the file name in it stands for the file's path). */
struct RefusedFile {
  const char *name;
  const char *text;
  int startDay;
  const char *expected;
};
// Shown in the test names: the file, never the struct's bytes.
inline void PrintTo(const RefusedFile &c, std::ostream *os) { *os << c.name; }

#endif
