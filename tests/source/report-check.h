// report-check: what the tests of the result report writers share.
#ifndef NORVEL_REPORT_CHECK_H
#define NORVEL_REPORT_CHECK_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test-support.h"

/* A report writer and its name in a case's trace. */
struct ReportWriterCase {
  const char *name;
  int (*write)(FILE *, const char *);
};

/* The writer handed a file it cannot write (one opened for reading): it fails with an
 * ERROR naming the file, and the file is gone. */
inline void expectUnwritableReportRemoved(const ReportWriterCase &w) {
  SCOPED_TRACE(w.name);
  std::string path = testScratchPath(std::string("ro-") + w.name + ".txt");
  writeFileBytes(path, "old text\n");
  FILE *f = fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  ReportCapture cap;
  EXPECT_EQ(w.write(f, path.c_str()), 1);
  EXPECT_TRUE(cap.contains(path)) << cap.all;
  EXPECT_FALSE(fileExists(path));
}

#endif
