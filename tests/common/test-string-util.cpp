// Tests of the string utilities: path split and merge with either separator and their
// overrun failures, strict conversions (nan and inf refused), the keyword lookup, the
// rotating format buffers and the file copy.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "error-trap.h"
#include "string-util.h"
#include "test-support.h"

namespace {

struct SplitCase {
  const char *path, *drive, *folder, *name, *extension;
  char sep;   // the separator that rebuilds the path
};

TEST(PathSplit, PartsAndMergeRoundTrip) {
  const SplitCase cases[] = {
      {"C:\\work\\house.prj", "C:", "\\work\\", "house", ".prj", '\\'},
      {"/home/ann/house.prj", "", "/home/ann/", "house", ".prj", '/'},
      {"house", "", "", "house", "", '/'},
      {"a.b.prj", "", "", "a.b", ".prj", '/'},
      {"C:house.prj", "C:", "", "house", ".prj", '\\'},
      {"dir.x/name", "", "dir.x/", "name", "", '/'},
      {"D:/data\\runs/x.wth", "D:", "/data\\runs/", "x", ".wth", '/'},   // mixed
      {"\\\\server\\share\\f.ctm", "", "\\\\server\\share\\", "f", ".ctm", '\\'},
      {"", "", "", "", "", '/'},
  };
  for (const SplitCase &c : cases) {
    SCOPED_TRACE(c.path);
    char drive[3], folder[64], name[32], ext[16];
    EXPECT_EQ(pathsplit(c.path, drive, sizeof drive, folder, sizeof folder, name, sizeof name, ext,
                        sizeof ext),
              0);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(folder, c.folder);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(ext, c.extension);
    char out[128];
    EXPECT_EQ(PathMergeSep(out, sizeof out, drive, folder, name, ext, c.sep), (int)strlen(c.path));
    EXPECT_STREQ(out, c.path);
  }
}

TEST(PathSplit, NullBuffersSkipTheirParts) {
  char name[16];
  EXPECT_EQ(pathsplit("C:\\a\\b.c", nullptr, 0, nullptr, 0, name, sizeof name, nullptr, 0), 0);
  EXPECT_STREQ(name, "b");
}

TEST(PathSplit, SplittingLeavesTheBuildSeparatorAlone) {
  char folder[16], out[64];
  // Whichever kind the split path used, building still uses the platform's separator.
  pathsplit("/x/y.z", nullptr, 0, folder, sizeof folder, nullptr, 0, nullptr, 0);
  pathsplit("\\x\\y.z", nullptr, 0, folder, sizeof folder, nullptr, 0, nullptr, 0);
  PathMerge(out, sizeof out, "", "runs", "a", "sim");
  EXPECT_EQ(std::string(out), std::string("runs") + pathSepNative + "a.sim");
}

enum PathPart { DRIVE, FOLDER, NAME, EXTENSION };

struct OverrunCase {
  const char *what, *path;
  int dsize, fsize, nsize, esize;
  PathPart part;
  const char *message, *cut;   // cut: what the overrun part holds afterwards
};

TEST(PathSplit, OverrunsAreReportedAndCounted) {
  const OverrunCase cases[] = {
      {"40-character name into 32", "C:\\src\\abcdefghijabcdefghijabcdefghijabcdefghij.cpp", 3, 64, 32,
       8, NAME, "pathsplit: file name overrun", "abcdefghijabcdefghijabcdefghija"},
      {"drive into 2", "C:\\x.y", 2, 64, 32, 8, DRIVE, "pathsplit: file drive overrun", ""},
      {"folder into 4", "/abcd/x.y", 3, 4, 32, 8, FOLDER, "pathsplit: file path overrun", "/ab"},
      {"extension into 4", "x.yyyy", 3, 64, 32, 4, EXTENSION, "pathsplit: file extension overrun", ".yy"},
  };
  for (const OverrunCase &c : cases) {
    SCOPED_TRACE(c.what);
    char drive[8], folder[64], name[64], ext[16];
    ReportCapture cap;
    EXPECT_EQ(pathsplit(c.path, drive, c.dsize, folder, c.fsize, name, c.nsize, ext, c.esize), 1);
    EXPECT_TRUE(cap.contains(c.message)) << cap.all;
    EXPECT_EQ(cap.all.find("overrun"), cap.all.rfind("overrun")) << cap.all;   // only that one
    const char *parts[] = {drive, folder, name, ext};
    EXPECT_STREQ(parts[c.part], c.cut);
  }
}

TEST(PathMerge, Pieces) {
  char out[64];
  EXPECT_EQ(PathMergeSep(out, sizeof out, "C:", "\\work", "house", "prj", '\\'), 17);
  EXPECT_STREQ(out, "C:\\work\\house.prj");   // separator and dot added
  // A folder already ending in either separator gets none added.
  EXPECT_EQ(PathMergeSep(out, sizeof out, nullptr, "work/", "house", ".prj", '\\'), 14);
  EXPECT_STREQ(out, "work/house.prj");
  EXPECT_EQ(PathMergeSep(out, sizeof out, "", "", "house", "", '/'), 5);
  EXPECT_STREQ(out, "house");
  EXPECT_EQ(PathMerge(nullptr, 10, "a", "b", "c", "d"), 0);
}

TEST(PathMerge, OverrunFailsInsteadOfCutting) {
  // "dir/name.ext" is 12 characters: 13 bytes fit it exactly, 12 do not.
  char out[13];
  EXPECT_EQ(PathMergeSep(out, 13, "", "dir", "name", "ext", '/'), 12);
  EXPECT_STREQ(out, "dir/name.ext");
  for (int size : {12, 5, 1}) {
    SCOPED_TRACE(size);
    ReportCapture cap;
    memset(out, 'x', sizeof out);
    EXPECT_EQ(PathMergeSep(out, size, "", "dir", "name", "ext", '/'), -1);
    EXPECT_STREQ(out, "");   // nothing that could be opened as some other file
    EXPECT_TRUE(cap.contains("PathMerge: fullpath overrun")) << cap.all;
  }
}

TEST(PathFixSep, RewritesEitherKind) {
  char a[] = "a\\b/c";
  pathFixSepTo(a, '/');
  EXPECT_STREQ(a, "a/b/c");
  pathFixSepTo(a, '\\');
  EXPECT_STREQ(a, "a\\b\\c");
  char b[] = "x/y\\z";
  pathFixSep(b);
  EXPECT_EQ(std::string(b), std::string("x") + pathSepNative + "y" + pathSepNative + "z");
}

struct LongCase {
  const char *text;
  int fails;
  int32_t value;
};

TEST(StrictConversion, Integers) {
  const LongCase cases[] = {
      {"0x10", 0, 16},         {"010", 0, 8},          {"08", 1, 0},
      {"12 3", 1, 0},          {"", 0, 0},             {"-5", 0, -5},
      {"2147483647", 0, 2147483647},                   {"-2147483648", 0, INT32_MIN},
      {"2147483648", 1, 0},    {"-2147483649", 1, 0},  {"0xFFFFFFFF", 1, 0},
      {"abc", 1, 0},           {"0x", 1, 0},           {"1.0", 1, 0},
  };
  for (const LongCase &c : cases) {
    SCOPED_TRACE(c.text);
    int32_t v = 99;
    EXPECT_EQ(strToLong(c.text, &v), c.fails);
    EXPECT_EQ(v, c.value);
  }
  const LongCase shorts[] = {{"32767", 0, 32767}, {"-32768", 0, -32768}, {"32768", 1, 0},
                             {"-32769", 1, 0},    {"0x7fff", 0, 32767},  {"x", 1, 0}};
  for (const LongCase &c : shorts) {
    SCOPED_TRACE(c.text);
    int32_t v = 99;
    int16_t s = 99;
    EXPECT_EQ(strToShortInt(c.text, &v), c.fails);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(strToShort(c.text, &s), c.fails);
    EXPECT_EQ(s, c.value);
  }
}

struct RealCase {
  const char *text;
  int fails;
  double value;
};

TEST(StrictConversion, RealsMustBeFinite) {
  const RealCase cases[] = {
      {"1.5", 0, 1.5},   {"-2e-3", 0, -2e-3}, {"", 0, 0},       {"1.5x", 1, 0},
      {"1e400", 1, 0},   {"-1e400", 1, 0},    {"nan", 1, 0},    {"NAN", 1, 0},
      {"-nan", 1, 0},    {"inf", 1, 0},       {"-Inf", 1, 0},   {"+INFINITY", 1, 0},
      {"infinity", 1, 0}, {"1e-400", 0, 0},
  };
  for (const RealCase &c : cases) {
    SCOPED_TRACE(c.text);
    double v = 99;
    EXPECT_EQ(strToDouble(c.text, &v), c.fails);
    EXPECT_EQ(v, c.value);
  }
  const RealCase floats[] = {
      {"3.4028234663852886e38", 0, 3.4028234663852886e38},
      {"-3.4028234663852886e38", 0, -3.4028234663852886e38},
      {"3.41e38", 1, 0}, {"-3.41e38", 1, 0}, {"inf", 1, 0}, {"nan", 1, 0}, {"0.25", 0, 0.25},
  };
  for (const RealCase &c : floats) {
    SCOPED_TRACE(c.text);
    float v = 99;
    EXPECT_EQ(strToFloat(c.text, &v), c.fails);
    EXPECT_EQ((double)v, c.value);
  }
}

TEST(Keywords, FindAndMiss) {
  const char *const table[] = {"zone", "path", "duct", ""};
  EXPECT_EQ(findKeyword("zone", table), 0);
  EXPECT_EQ(findKeyword("duct", table), 2);
  ReportCapture cap;
  EXPECT_EQ(findKeyword("Path", table), 3);   // case-sensitive: the count of keywords
  EXPECT_TRUE(cap.contains("Undefined Element Type: Path"));
  EXPECT_EQ(strEqual("ab", "ab"), 1);
  EXPECT_EQ(strEqual("ab", "aB"), 0);
}

TEST(Formatting, RingsKeepRecentResults) {
  const char *a = fmtInt(-2147483647 - 1);
  const char *b = fmtInt(42);
  EXPECT_STREQ(a, "-2147483648");
  EXPECT_STREQ(b, "42");
  EXPECT_EQ(fmtInt(7), a);   // the third call reuses the first buffer
  const char *f = fmtFloat(1.5f, 6);
  const char *g = fmtFloat(1e-5f, 1);
  EXPECT_STREQ(f, "   1.5");
  EXPECT_STREQ(g, "1e-05");
  EXPECT_EQ(strlen(fmtFloat(1.0f, 200)), 31u);   // a width beyond the buffer is cut
}

TEST(FileCopy, ExactBytesAndFailures) {
  const std::string bytes("line 1\r\nline 2\n\0end", 19);
  std::string src = writeScratchFile("nv-copy-src.prj", bytes);
  std::string dst = testScratchPath("nv-copy-dst.bkp");
  std::filesystem::remove(dst);
  EXPECT_EQ(fileCopy(src.c_str(), dst.c_str(), nullptr), 0);
  EXPECT_EQ(readFileBytes(dst), bytes);
  EXPECT_EQ(fileCopy(src.c_str(), src.c_str(), nullptr), 1);   // onto itself: refused
  std::string missing = testScratchPath("nv-copy-missing.prj");
  std::filesystem::remove(missing);
  EXPECT_EQ(fileCopy(missing.c_str(), dst.c_str(), nullptr), 1);
  std::string noDir = testScratchPath("nv-no-such-dir/x.bkp");
  EXPECT_EQ(fileCopy(src.c_str(), noDir.c_str(), nullptr), 1);
  FILE *f = fileOpen(src.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  std::filesystem::remove(src);
  std::filesystem::remove(dst);
}

}  // namespace
