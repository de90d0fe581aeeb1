// Tests of the string utilities: path split and merge with either separator and their
// overrun failures, strict conversions (nan and inf refused; every text converted as the C
// library converts it, to the bit), the keyword lookup, the rotating format buffers and the
// file copy.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "error-trap.h"
#include "string-util.h"
#include "test-support.h"

namespace {

// Runs the string utilities against small tables of cases and compares both the return code and
// the stored result. Tests that loop over a table label each case with SCOPED_TRACE, so a failure
// names the text or size that caused it. Outputs are often preset to a marker such as 99, which
// shows whether a call really stored something. Error messages are read through a ReportCapture
// that must exist before the failing call. The strict conversions are judged twice, against
// written values and against reference converters built on strtoll and strtod.
struct SplitCase {
  const char *path, *drive, *folder, *name, *extension;
  char sep;   // the separator that rebuilds the path
};

TEST(PathSplit, PartsAndMergeRoundTrip) {
  // The folder keeps its closing separator and the extension its dot, so joining the parts gives
  // back the same text. Only the last dot after the last separator starts an extension: "a.b.prj"
  // has the name "a.b", while "dir.x/name" has no extension at all.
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
    // Three bytes are just enough for a drive: "C:" and its terminator.
    char drive[3], folder[64], name[32], ext[16];
    EXPECT_EQ(pathsplit(c.path, drive, sizeof drive, folder, sizeof folder, name, sizeof name, ext,
                        sizeof ext),
              0);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(folder, c.folder);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(ext, c.extension);
    char out[128];
    // The merge returns the length without the terminator, here the length of the original path.
    EXPECT_EQ(PathMergeSep(out, sizeof out, drive, folder, name, ext, c.sep), (int)strlen(c.path));
    EXPECT_STREQ(out, c.path);
  }
}

TEST(PathSplit, NullBuffersSkipTheirParts) {
  char name[16];
  // A null buffer goes with size 0 and counts as a part not wanted, so the call still returns 0
  // and fills the name.
  EXPECT_EQ(pathsplit("C:\\a\\b.c", nullptr, 0, nullptr, 0, name, sizeof name, nullptr, 0), 0);
  EXPECT_STREQ(name, "b");
}

TEST(PathSplit, SplittingLeavesTheBuildSeparatorAlone) {
  char folder[16], out[64];
  // Whichever kind the split path used, building still uses the platform's separator.
  pathsplit("/x/y.z", nullptr, 0, folder, sizeof folder, nullptr, 0, nullptr, 0);
  // The backslash split comes last: where the platform separator is '/', a separator remembered
  // from it would show up as "runs\a.sim" below.
  pathsplit("\\x\\y.z", nullptr, 0, folder, sizeof folder, nullptr, 0, nullptr, 0);
  PathMerge(out, sizeof out, "", "runs", "a", "sim");
  EXPECT_EQ(std::string(out), std::string("runs") + pathSepNative + "a.sim");
}

// The values index the parts array in the overrun test, so their order must match drive, folder,
// name, ext there.
enum PathPart { DRIVE, FOLDER, NAME, EXTENSION };

struct OverrunCase {
  const char *what, *path;
  // Sizes passed to pathsplit, counting the terminator; the arrays in the test are larger.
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
    // The arrays exceed the sizes passed in, so a call that ignored its limit would give a longer
    // text and fail the comparison rather than write outside the array. With size 4, "/abcd/" must
    // come back as "/ab": three characters and the terminator. The drive is the exception, emptied
    // instead of cut to "C".
    char drive[8], folder[64], name[64], ext[16];
    ReportCapture cap;
    EXPECT_EQ(pathsplit(c.path, drive, c.dsize, folder, c.fsize, name, c.nsize, ext, c.esize), 1);
    EXPECT_TRUE(cap.contains(c.message)) << cap.all;
    // First and last position agree only if the word occurs once; the check above has already
    // ruled out that it is absent.
    EXPECT_EQ(cap.all.find("overrun"), cap.all.rfind("overrun")) << cap.all;   // only that one
    const char *parts[] = {drive, folder, name, ext};
    EXPECT_STREQ(parts[c.part], c.cut);
  }
}

TEST(PathMerge, Pieces) {
  char out[64];
  // 2 for the drive, 5 for "\work", 1 for the added separator, 5 for the name, 1 for the added dot
  // and 3 for the extension make 17.
  EXPECT_EQ(PathMergeSep(out, sizeof out, "C:", "\\work", "house", "prj", '\\'), 17);
  EXPECT_STREQ(out, "C:\\work\\house.prj");   // separator and dot added
  // A folder already ending in either separator gets none added.
  EXPECT_EQ(PathMergeSep(out, sizeof out, nullptr, "work/", "house", ".prj", '\\'), 14);
  EXPECT_STREQ(out, "work/house.prj");
  // Empty parts bring no separator and no dot with them.
  EXPECT_EQ(PathMergeSep(out, sizeof out, "", "", "house", "", '/'), 5);
  EXPECT_STREQ(out, "house");
  // Without an output buffer the result is 0, distinct from the -1 of an overrun.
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
    // Wipes the text of the previous merge, so the empty string expected below must have been
    // written by the failing call itself.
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

// The value is what the output holds after the call, which on failure is 0.
struct LongCase {
  const char *text;
  int fails;
  int32_t value;
};

TEST(StrictConversion, Integers) {
  // The prefix chooses the base: "010" is octal 8, and "08" fails because 8 is not an octal digit.
  // An empty text is accepted as 0.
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
  // Both short conversions must agree on the verdict and the value; they differ in the width of
  // the output they fill.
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
  // Overflow and underflow are treated differently: "1e400" is refused, while "1e-400" is accepted
  // and gives 0.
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
  // 3.41e38 is a finite double but lies above the largest float, 3.4028234663852886e38, so the
  // range check has to be made for float.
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

/* The conversions as the C library alone makes them: the result every text must get. */
int libraryLong(const char *text, int32_t *out) {
  *out = 0;
  char *end;
  errno = 0;
  // The result is wider than 32 bits, so 2147483648 arrives whole and is refused by the range
  // comparison. On an empty text nothing is consumed, end points at the terminator and the result
  // is 0 with success.
  long long v = strtoll(text, &end, 0);
  if (errno == ERANGE || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return 1;
  *out = (int32_t)v;
  return 0;
}

int libraryDouble(const char *text, double *out) {
  *out = 0;
  char *end;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise count against this text.
  errno = 0;
  double v = strtod(text, &end);
  // ERANGE is raised for underflow too; the comparison with 1.0 lets tiny results through and
  // refuses only overflow.
  if (*end != '\0' || !std::isfinite(v) || (errno == ERANGE && std::fabs(v) > 1.0)) return 1;
  *out = v;
  return 0;
}

/* Same verdict and the same bits (so -0 and 0 differ) as the C library's conversion. */
void expectLikeLibrary(const char *text) {
  SCOPED_TRACE(std::string("\"") + text + "\"");
  // Different presets, so two conversions that both stored nothing would not look equal.
  int32_t i = 99, iRef = 98;
  EXPECT_EQ(strToLong(text, &i), libraryLong(text, &iRef));
  EXPECT_EQ(i, iRef);
  double d = 99, dRef = 98;
  EXPECT_EQ(strToDouble(text, &d), libraryDouble(text, &dRef));
  EXPECT_EQ(memcmp(&d, &dRef, sizeof d), 0) << d << " against " << dRef;
}

TEST(StrictConversion, TrickyTokensAsTheLibraryConvertsThem) {
  // Several tokens sit on rounding edges: 9007199254740993 is 2^53 + 1, which no double holds, and
  // 1e22 is the last power of ten a double holds exactly, 1e23 the first it does not.
  const char *const tokens[] = {
      // signs, zeros, octal and hexadecimal
      "0", "-0", "+0", "00", "-00", "0.0", "-0.0", "+0.", "-.0", "0e0", "-0e-5", "007", "-017", "08", "09.5",
      "0x1F", "-0x1f", "0X10", "0x", "0x1p3", "0x.8p1", "+-1", "-+1", "--1", "+", "-", ".", "-.", "e5", ".e5",
      // plain integers up to and over 32 bits
      "1", "-1", "+7", "999999999", "-999999999", "1000000000", "2147483647", "-2147483647", "2147483648",
      "-2147483648", "-2147483649", "4294967295", "4294967296", "9223372036854775807", "9223372036854775808",
      "-9223372036854775809", "99999999999999999999999",
      // reals: decimal points, exponents, their signs and spellings
      "1.", ".5", "-.5", "+.5e+1", "5e", "5e+", "5e-", "5E2", "5e+02", "5e-02", "1e22", "1e23", "1e-22", "1e-23",
      "9007199254740992", "9007199254740993", "9007199254740992e-22", "4.9406564584124654e-324", "1e-400",
      "2.2250738585072014e-308", "1.7976931348623157e308", "1.7976931348623159e308", "1e308", "1e309",
      "3.4028234663852886e38", "0.1", "0.2", "0.3", "293.15", "101325.0", "1.00e-04", "1.00e-15", "1e-05",
      "0.000001", "123456789012345678", "1234567890123456789", "12345678901234567890", "0.1234567890123456789",
      "00000000000000000000000001.5", "1.50000000000000000000000", "1e0000000000000000000000001", "1e-99999",
      "1e99999", "0e99999", "1.5.5", "1e5.5", "1,5", "1 5", " 1", "\t1", "\v1", "\f2.5", "1 ", "1x", "x1",
      // not finite
      "nan", "-nan", "NaN(1)", "inf", "-INF", "infinity", "+Infinity",
      // nothing at all
      "",
  };
  for (const char *t : tokens) expectLikeLibrary(t);
}

/* Many plain decimal texts of every shape a project file holds, and some beyond: digit
 * counts around 15 to 20, decimal points anywhere, exponents up to +-30, both signs. */
TEST(StrictConversion, PlainDecimalsSweepAsTheLibraryConvertsThem) {
  // A fixed seed gives the same texts on every run, so a failure can be repeated. It must not be
  // 0, because the shifts and xors below would then yield 0 forever.
  uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&state](uint64_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % n;
  };
  char text[64];
  for (int k = 0; k < 200000; k++) {
    int n = 0;
    int pick = (int)next(3);
    if (pick == 1) text[n++] = '-';
    if (pick == 2 && next(4) == 0) text[n++] = '+';
    int digits = 1 + (int)next(21);
    // -1 means no decimal point; otherwise 0 puts it before the first digit and a value equal to
    // digits puts it after the last, which the loop cannot reach and the line after it handles.
    int point = next(3) == 0 ? -1 : (int)next((uint64_t)digits + 1);
    for (int d = 0; d < digits; d++) {
      if (d == point) text[n++] = '.';
      // Mostly small digits and zeros, as measured values are written.
      text[n++] = (char)('0' + (next(4) == 0 ? 0 : next(10)));
    }
    if (point == digits) text[n++] = '.';
    if (next(3) == 0) {
      text[n++] = next(2) ? 'e' : 'E';
      // 0 to 60 shifted down gives -30 to 30.
      int e = (int)next(61) - 30;
      // "%+d" writes a plus sign before positive exponents, so both "e+7" and "e7" occur. The
      // longest text is 27 characters (sign, 21 digits, point, "e-30"), well within the buffer.
      n += snprintf(text + n, sizeof text - (size_t)n, next(2) ? "%+d" : "%d", e);
    }
    text[n] = '\0';
    int32_t i, iRef;
    double d, dRef;
    int ri = strToLong(text, &i), rd = strToDouble(text, &d);
    // The order matters: each library call fills its reference value before the comparison to its
    // right reads it.
    if (ri != libraryLong(text, &iRef) || i != iRef || rd != libraryDouble(text, &dRef) ||
        memcmp(&d, &dRef, sizeof d) != 0) {
      ADD_FAILURE() << "\"" << text << "\": " << d << " against " << dRef;
      // One differing text is enough; going on could flood the output with thousands of failures.
      break;
    }
  }
}

TEST(Keywords, FindAndMiss) {
  // The empty string ends the table and is not counted, so a miss returns 3.
  const char *const table[] = {"zone", "path", "duct", ""};
  EXPECT_EQ(findKeyword("zone", table), 0);
  EXPECT_EQ(findKeyword("duct", table), 2);
  ReportCapture cap;
  EXPECT_EQ(findKeyword("Path", table), 3);   // case-sensitive: the count of keywords
  EXPECT_TRUE(cap.contains("Undefined Element Type: Path"));
  // 1 means equal, the reverse of strcmp.
  EXPECT_EQ(strEqual("ab", "ab"), 1);
  EXPECT_EQ(strEqual("ab", "aB"), 0);
}

TEST(Formatting, RingsKeepRecentResults) {
  // Written as a subtraction because 2147483648 alone does not fit an int.
  const char *a = fmtInt(-2147483647 - 1);
  const char *b = fmtInt(42);
  EXPECT_STREQ(a, "-2147483648");
  EXPECT_STREQ(b, "42");
  // Compares the pointers, not the texts: there are two buffers, so from here on a reads "7". A
  // caller may hold only the two latest results.
  EXPECT_EQ(fmtInt(7), a);   // the third call reuses the first buffer
  const char *f = fmtFloat(1.5f, 6);
  // The width is a minimum: 1 does not shorten "1e-05", whereas 6 pads "1.5" on the left.
  const char *g = fmtFloat(1e-5f, 1);
  EXPECT_STREQ(f, "   1.5");
  EXPECT_STREQ(g, "1e-05");
  EXPECT_EQ(strlen(fmtFloat(1.0f, 200)), 31u);   // a width beyond the buffer is cut
}

TEST(FileCopy, ExactBytesAndFailures) {
  // The length is given because the text contains a zero byte, at which the constructor would
  // otherwise stop: 8 + 7 + 1 + 3 = 19. The mixed line ends and the zero byte would reveal a copy
  // made in text mode or as a C string.
  const std::string bytes("line 1\r\nline 2\n\0end", 19);
  std::string src = writeScratchFile("nv-copy-src.prj", bytes);
  std::string dst = testScratchPath("nv-copy-dst.bkp");
  // Clears a leftover of an earlier run, so the bytes compared below can only come from this copy.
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
  // Closed before the removal below, since Windows does not normally delete a file that is still
  // open.
  fclose(f);
  std::filesystem::remove(src);
  std::filesystem::remove(dst);
}

}  // namespace
