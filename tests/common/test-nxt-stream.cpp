// Tests of the token input stream: tokens and separators, comments, end of data, the line
// modes, typed readers with their range checks (nan and inf refused), CRLF files with
// exact positions, echo, and several files kept open through NxtFile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "error-trap.h"
#include "nxt-stream.h"
#include "string-util.h"
#include "test-support.h"

namespace {

std::vector<std::string> fixturesWritten;   // removed when the test ends

/* A small text file of the test's own, written byte for byte (no newline translation). */
std::string writeFixture(const std::string &tag, const std::string &text) {
  std::string path = writeScratchFile(testCaseFileName("nxt-", "-" + tag + ".txt"), text);
  fixturesWritten.push_back(path);
  return path;
}

class NxtStreamTest : public testing::Test {
protected:
  void SetUp() override { errorReport(-2, __FILE__, __LINE__, ""); }
  void TearDown() override {
    nxtClose();
    nxtEcho = 0;
    nxtEchoLog = nullptr;
    for (const std::string &p : fixturesWritten) std::filesystem::remove(p);
    fixturesWritten.clear();
  }
  void open(const std::string &text, const std::string &tag = "a") {
    path = writeFixture(tag, text);
    ASSERT_EQ(nxtOpen(path.c_str(), __FILE__, __LINE__), 0);
  }
  int errors() { return errorReport(-1, __FILE__, __LINE__, ""); }
  std::string path;
};

/* Every token of mode 0 up to the end of data; a token returned with null (ended by the
 * end of file) is marked with a trailing "$". */
std::vector<std::string> allTokens() {
  std::vector<std::string> out;
  char buf[64];
  for (int guard = 0; guard < 100; guard++) {
    buf[0] = '\0';
    char *r = nxtItem(buf, 0, sizeof buf);
    if (r) {
      out.push_back(buf);
    } else {
      if (buf[0]) out.push_back(std::string(buf) + "$");
      break;
    }
  }
  return out;
}

struct TokenCase {
  const char *what;
  const char *text;
  std::vector<std::string> tokens;
};

TEST_F(NxtStreamTest, TokenTable) {
  const TokenCase cases[] = {
      {"blank, comma and line end separate", "12,13 14\n", {"12", "13", "14"}},
      {"tabs and runs of separators", "\t1 ,\t 2,,3\n\n\n4\n", {"1", "2", "3", "4"}},
      {"comment to the line end", "5 ! six seven\n6\n", {"5", "6"}},
      {"comment line", "! all of it\n7\n", {"7"}},
      {"! and * inside a token", "a!b c*d\n", {"a!b", "c*d"}},
      {"* ends the data", "x y\n* end of data\nz\n", {"x", "y"}},
      {"* glued to text ends it too", "x\n*z\nw\n", {"x"}},
      {"last token without newline", "1 2", {"1", "2$"}},
      {"CRLF line ends", "1,2\r\n3\r\n", {"1", "2", "3"}},
      {"CR inside a token is dropped", "ab\rc d\n", {"abc", "d"}},
      {"empty file", "", {}},
      {"only separators", " , \t\n\n", {}},
  };
  for (const TokenCase &c : cases) {
    SCOPED_TRACE(c.what);
    open(c.text);
    EXPECT_EQ(allTokens(), c.tokens);
    nxtClose();
  }
}

TEST_F(NxtStreamTest, StarClosesTheStream) {
  open("1\n* end project file.\n2\n");
  EXPECT_EQ(readInt(0), 1);
  EXPECT_TRUE(nxtIsOpen());
  // The reader that meets the end of data gets 0, not the token read before it.
  EXPECT_EQ(readInt(0), 0);
  EXPECT_FALSE(nxtIsOpen());
  EXPECT_EQ(readMonthDay(0), -1);
  EXPECT_EQ(errors(), 0);
}

enum ReaderKind { R_SHORT, R_USHORT, R_UCHAR, R_INT, R_LONG, R_FLOAT, R_DOUBLE, R_TIME, R_DATE, R_MONTHDAY };

double readAs(ReaderKind k) {
  switch (k) {
    case R_SHORT: return readShort(0);
    case R_USHORT: return readUShort(0);
    case R_UCHAR: return readUChar(0);
    case R_INT: return readInt(0);
    case R_LONG: return readLong(0);
    case R_FLOAT: return readFloat(0);
    case R_DOUBLE: return readDouble(0);
    case R_TIME: return readTime(0);
    case R_DATE: return readDate(0);
    case R_MONTHDAY: return readMonthDay(0);
  }
  return 0;
}

struct ReaderCase {
  ReaderKind kind;
  const char *token;
  double value;
  const char *error;   // null: no report
};

TEST_F(NxtStreamTest, TypedReaderTable) {
  const ReaderCase cases[] = {
      {R_INT, "0x1F", 31, nullptr},
      {R_INT, "017", 15, nullptr},
      {R_INT, "-2147483648", -2147483648.0, nullptr},
      {R_INT, "12abc", 0, "Bad integer: 12abc"},
      {R_INT, "08", 0, "Bad integer: 08"},
      {R_INT, "2147483648", 0, "Bad integer: 2147483648"},
      {R_LONG, "99999999999", 0, "Bad long integer: 99999999999"},
      {R_SHORT, "-32768", -32768, nullptr},
      {R_SHORT, "32767", 32767, nullptr},
      {R_SHORT, "-999", -999, nullptr},
      {R_SHORT, "40000", 40000 - 65536, "Bad short integer: 40000"},   // low 16 bits
      {R_SHORT, "abc", 0, "Bad short integer: abc"},
      {R_USHORT, "65535", 65535, nullptr},
      {R_USHORT, "-1", 65535, "Bad short unsigned integer: -1"},
      {R_USHORT, "70000", 70000 - 65536, "Bad short unsigned integer: 70000"},
      {R_UCHAR, "255", 255, nullptr},
      {R_UCHAR, "300", 300 - 256, "Bad 8-bit unsigned integer: 300"},
      {R_FLOAT, "1.5e3", 1500, nullptr},
      {R_FLOAT, "-3.4028234663852886e38", -3.4028234663852886e38, nullptr},
      {R_FLOAT, "3.5e38", 0, "Bad float value: 3.5e38"},
      {R_FLOAT, "1.5.2", 0, "Bad float value: 1.5.2"},
      {R_FLOAT, "nan", 0, "Bad float value: nan"},
      {R_FLOAT, "-INF", 0, "Bad float value: -INF"},
      {R_FLOAT, "+Infinity", 0, "Bad float value: +Infinity"},
      {R_DOUBLE, "2.5e-3", 2.5e-3, nullptr},
      {R_DOUBLE, "1e308", 1e308, nullptr},
      {R_DOUBLE, "1e309", 0, "1e309 is not a (valid) number"},
      {R_DOUBLE, "NaN", 0, "NaN is not a (valid) number"},
      {R_DOUBLE, "-nan", 0, "-nan is not a (valid) number"},
      {R_DOUBLE, "nan(1)", 0, "nan(1) is not a (valid) number"},
      {R_DOUBLE, "inf", 0, "inf is not a (valid) number"},
      {R_DOUBLE, "-INFINITY", 0, "-INFINITY is not a (valid) number"},
      {R_TIME, "24:00:00", 86400, nullptr},
      {R_TIME, "86400", 86400, nullptr},
      {R_TIME, "9:05:00", 9 * 3600 + 5 * 60, nullptr},
      {R_TIME, "24:00:01", 86401, "24:00:01 is not a valid time"},
      {R_TIME, "86401", 86401, "86401 is not a valid time"},
      {R_TIME, "noon", 0, "noon is not a valid time"},
      {R_DATE, "feb28", 59, nullptr},
      {R_DATE, "01JAN", 1, nullptr},
      {R_DATE, "365", 365, nullptr},
      {R_DATE, "Feb29", 1, "Feb29 is not a valid date"},
      {R_DATE, "366", 366, "366 is not a valid date"},
      {R_DATE, "0", 0, "0 is not a valid date"},
      {R_DATE, "7", 7, nullptr},
      {R_MONTHDAY, "12/31", 365, nullptr},
      {R_MONTHDAY, "3/1", 60, nullptr},
      {R_MONTHDAY, "2/29", 0, "2/29 is not a valid mm/dd date"},
  };
  for (const ReaderCase &c : cases) {
    SCOPED_TRACE(c.token);
    // The token stands on line 2, so the report must name that line of the file.
    open(std::string("! first line\n  ") + c.token + " next\n");
    ReportCapture cap;
    int before = errors();
    double v = readAs(c.kind);
    EXPECT_EQ(v, c.value);
    if (c.error) {
      EXPECT_EQ(errors(), before + 1);
      EXPECT_TRUE(cap.contains(c.error)) << cap.all;
      EXPECT_TRUE(cap.contains("line 2 of " + path)) << cap.all;
    } else {
      EXPECT_EQ(errors(), before);
      EXPECT_EQ(cap.all, "");
    }
    nxtClose();
  }
}

TEST_F(NxtStreamTest, LastTokenWithoutNewline) {
  // The converting readers still take the last token; the two that need an entry do not.
  open("7 1/5", "num");
  EXPECT_EQ(readInt(0), 7);
  EXPECT_EQ(readInt(0), 0);   // "1/5" is a bad integer
  nxtClose();
  open("7 1/5", "md");
  EXPECT_EQ(readInt(0), 7);
  EXPECT_EQ(readMonthDay(0), -1);
  nxtClose();
  open("42", "int");
  EXPECT_EQ(readInt(0), 42);
  // Past the data every converting reader gives zero without a report.
  EXPECT_EQ(readInt(0), 0);
  EXPECT_EQ(readDate(0), 0);
  EXPECT_EQ(readTime(0), 0);
  EXPECT_EQ(readDouble(1), 0.0);
  EXPECT_EQ(errors(), 1);
}

TEST_F(NxtStreamTest, LineModes) {
  open("hdr 1 2 3\n"
       "! comment line\n"
       "!another\n"
       "the description\n"
       "4 5\n"
       "name  rest of, the line\n"
       "last\n"
       "! raw\n");
  char buf[80];
  EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "hdr");
  // Mode 3 leaves the current line and skips the "!" lines.
  EXPECT_STREQ(nxtItem(buf, 3, sizeof buf), "the description");
  EXPECT_EQ(readInt(0), 4);
  // Mode 1 skips what is left of the line (5).
  EXPECT_STREQ(nxtItem(buf, 1, sizeof buf), "name");
  // Mode 2: the rest of the line, its first blank dropped.
  EXPECT_STREQ(nxtItem(buf, 2, sizeof buf), " rest of, the line");
  EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "last");
  // Nothing is left on the line: mode 2 gives the buffer back unchanged.
  EXPECT_STREQ(nxtItem(buf, 2, sizeof buf), "last");
  // Mode 4 takes the next line as it is.
  EXPECT_STREQ(nxtItem(buf, 4, sizeof buf), "! raw");
  EXPECT_EQ(nxtItem(buf, 0, sizeof buf), nullptr);
}

TEST_F(NxtStreamTest, LineModesAtEndOfFile) {
  open("a\nlast line without newline", "m3");
  char buf[80];
  EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "a");
  EXPECT_STREQ(nxtItem(buf, 3, sizeof buf), "last line without newline");
  EXPECT_EQ(nxtItem(buf, 3, sizeof buf), nullptr);
  nxtClose();
  open("x\n", "nl");
  EXPECT_STREQ(nxtLine(buf, sizeof buf), "x");
  EXPECT_EQ(nxtLine(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "");   // terminated even at the end of file
}

TEST_F(NxtStreamTest, OverlongTokenAndLineAreFatal) {
  open("abcdefghij\n", "tok");
  char buf[8];
  {
    ReportCapture cap;
    EXPECT_THROW(nxtItem(buf, 0, sizeof buf), NvFatalExit);
    EXPECT_STREQ(buf, "abcdefg");
    EXPECT_TRUE(cap.contains("Buffer overflow: abcdefg")) << cap.all;
  }
  nxtClose();
  open("1234567\n12345678\n", "line");
  EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "1234567");   // exactly fills the buffer
  nxtLine(nullptr, 0);
  ReportCapture cap;
  EXPECT_THROW(nxtLine(buf, sizeof buf), NvFatalExit);
  EXPECT_TRUE(cap.contains("Buffer overflow: 1234567")) << cap.all;
}

/* NUL bytes are dropped, but each counts toward the item's size: however many a file holds
 * (an endless device holds no end at all), the read ends with an overflow, never for ever. */
TEST_F(NxtStreamTest, NulBytesCountTowardTheSize) {
  const std::string nuls(3 * NXT_NUL_LIMIT, '\0');
  struct {
    const char *what;
    std::string text;
    int mode;
    const char *kept;   // the text named by the overflow report
  } cases[] = {
      {"before a token", nuls + "7\n", 0, "Buffer overflow:  (line 1"},
      {"inside a token", "12" + nuls + "3\n", 0, "Buffer overflow: 12 (line 1"},
      {"after a comment", "! note" + nuls + "\n7\n", 0, "Buffer overflow:  (line 1"},
      {"rest of a line skipped", "1 " + nuls + "\n7\n", 1, "Buffer overflow:  (line 1"},
      {"whole line", nuls + "\n", 4, "Buffer overflow:  (line 1"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    open(c.text, "nul");
    char buf[64];
    if (c.mode == 1) EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "1");
    ReportCapture cap;
    EXPECT_THROW(nxtItem(buf, c.mode, sizeof buf), NvFatalExit);
    EXPECT_TRUE(cap.contains(c.kept)) << cap.all;
    nxtClose();
  }
  // A few NUL bytes are still dropped as they always were.
  open(std::string("1\0\0" "2 \0 34\n", 9), "few");
  EXPECT_EQ(readInt(0), 12);
  EXPECT_EQ(readInt(0), 34);
  EXPECT_EQ(errors(), 0);
}

/* The file is read in blocks: tokens, CR-LF pairs and positions across a block boundary. */
TEST_F(NxtStreamTest, TokensAndPositionsAcrossBlocks) {
  std::string text;
  std::vector<long> starts;   // byte offset of each number
  for (int i = 0; text.size() < 3u * NXT_BLOCK; i++) {
    starts.push_back((long)text.size());
    text += std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "," : " ");
  }
  open(text, "blocks");
  int count = (int)starts.size();
  for (int i = 0; i < count; i++) {
    ASSERT_EQ(readInt(0), i);
    // After the token the separator is the next byte (a CR is passed over).
    long at = nxtTell();
    long expected = starts[i] + (long)std::to_string(i).size() + (i % 3 == 0 ? 1 : 0);
    ASSERT_EQ(at, expected) << "token " << i;
  }
  // Line ends passed: one after every third number before the last one read.
  EXPECT_EQ(nxtLineNo(), 1 + (count + 1) / 3);
  long middle = starts[count / 2];
  EXPECT_EQ(nxtSeek(middle, SEEK_SET), 0);
  EXPECT_EQ(readInt(0), count / 2);
  nxtRewind();
  EXPECT_EQ(readInt(0), 0);
  EXPECT_EQ(errors(), 0);
}

TEST_F(NxtStreamTest, OpenFailures) {
  std::string missing = testScratchPath("nxt-no-such-file.prj");
  std::filesystem::remove(missing);
  {
    ReportCapture cap;
    EXPECT_EQ(nxtOpen(missing.c_str(), __FILE__, __LINE__), 1);
    EXPECT_TRUE(cap.contains("Could not open file " + missing)) << cap.all;
    EXPECT_EQ(errors(), 1);
    EXPECT_FALSE(nxtIsOpen());
  }
  open("1\n");
  ReportCapture cap;
  EXPECT_THROW(nxtOpen(path.c_str(), __FILE__, __LINE__), NvFatalExit);
  EXPECT_TRUE(cap.contains("_UNXT already open"));
  EXPECT_EQ(readInt(0), 1);   // the open file was left alone
}

TEST_F(NxtStreamTest, TellSeekExactWithEitherLineEnd) {
  struct {
    const char *what, *text;
    long afterAlpha, afterGamma;   // byte offsets of the separator after each word
  } files[] = {
      {"LF", "alpha beta\ngamma\ndelta\n", 5, 16},
      {"CRLF", "alpha beta\r\ngamma\r\ndelta\r\n", 5, 18},
  };
  for (auto &f : files) {
    SCOPED_TRACE(f.what);
    open(f.text, f.what);
    char buf[16];
    EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "alpha");
    long t1 = nxtTell();
    EXPECT_EQ(t1, f.afterAlpha);
    EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "beta");
    EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "gamma");
    long t2 = nxtTell();
    // The CR before the newline has been passed over, the newline not yet read.
    EXPECT_EQ(t2, f.afterGamma);
    EXPECT_EQ(f.text[t2], '\n');
    EXPECT_EQ(nxtLineNo(), 2);
    EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "delta");
    EXPECT_EQ(nxtSeek(t1, SEEK_SET), 0);
    EXPECT_EQ(nxtLineNo(), 1);
    EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "beta");
    EXPECT_EQ(nxtSeek(t2, SEEK_SET), 0);
    EXPECT_EQ(nxtLineNo(), 2);
    EXPECT_STREQ(nxtItem(buf, 1, sizeof buf), "delta");   // a mode 1 read sees the line end
    EXPECT_EQ(nxtLineNo(), 3);
    nxtRewind();
    EXPECT_STREQ(nxtItem(buf, 0, sizeof buf), "alpha");
    nxtClose();
  }
}

TEST_F(NxtStreamTest, EchoShowsEveryCharacterConsumed) {
  std::string logPath = writeFixture("log", "");
  FILE *log = fopen(logPath.c_str(), "wb");
  ASSERT_NE(log, nullptr);
  nxtEcho = 1;
  nxtEchoLog = &log;
  const char *text = "5 ! note, kept\n\n6,7\n";
  open(text);
  EXPECT_EQ(readInt(0), 5);
  EXPECT_EQ(readInt(0), 6);
  EXPECT_EQ(readInt(0), 7);
  EXPECT_EQ(readInt(0), 0);
  fclose(log);
  nxtEchoLog = nullptr;
  EXPECT_EQ(readFileBytes(logPath), text);
}

/* A fixed pseudo-random sequence (xorshift64) of numbers below n, the same on every
 * platform, so a failing seed can be replayed. */
struct XorShift {
  uint64_t state;
  uint64_t operator()(uint64_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % n;
  }
};

/* A random text of several read blocks: tokens of digits, letters and signs, every
 * separator, carriage returns alone and before line ends, comments, NUL bytes, lines for
 * the line modes, and now and then a "*" that ends the data. */
std::string randomText(uint64_t seed, size_t bytes) {
  XorShift next{seed};
  static const char plain[] = "0123456789.-+eExabz!*";   // the last two never begin a token
  std::string t;
  while (t.size() < bytes) {
    uint64_t r = next(1000);
    if (r < 560) {
      t += plain[next(sizeof plain - 3)];
    } else if (r < 600) {   // "!" and "*" inside a token
      t += plain[next(sizeof plain - 3)];
      t += plain[sizeof plain - 3 + next(2)];
    }
    else if (r < 740) t += ' ';
    else if (r < 790) t += ',';
    else if (r < 820) t += '\t';
    else if (r < 900) t += '\n';
    else if (r < 940) t += "\r\n";
    else if (r < 950) t += '\r';
    else if (r < 975) t += " ! comment, with 1 2 3\n";
    else if (r < 985) t += '\0';
    else if (r < 999) t += "\n";
    else if (next(400) == 0) t += "\n* end\n";
  }
  return t;
}

/* A fixed random walk through the stream's modes (and a detach and attach now and then),
 * written as a transcript: what each read returned, the buffer and the line. */
std::string readTranscript(uint64_t seed) {
  XorShift next{seed};
  std::string out;
  char buf[4096];
  // The stream keeps the address of the record it was last attached from until it is
  // closed, which the caller does after this returns: the record must outlive the call.
  static NxtFile saved;
  nxtFileInit(&saved);
  while (nxtIsOpen()) {
    uint64_t r = next(100);
    int mode = r < 70 ? 0 : r < 80 ? 1 : r < 88 ? 2 : r < 94 ? 3 : r < 97 ? 4 : 5;
    if (mode == 5) {
      nxtDetach(&saved);
      nxtAttach(&saved);
      continue;
    }
    strcpy(buf, "#");
    char *got = nxtItem(buf, mode, sizeof buf);
    out += std::to_string(mode) + (got ? " " : " null ") + buf + " @" + std::to_string(nxtLineNo()) + "\n";
    if (!got && !buf[0]) break;   // the end of the file or of the data
  }
  return out;
}

TEST_F(NxtStreamTest, ReadsFromTheBufferAsCharacterByCharacter) {
  // With the echo on every character goes through the one-character path; without it
  // runs of plain bytes are taken from the read buffer at once. Both must read alike, to
  // the line count, across block boundaries, CR LF line ends, comments and NUL bytes.
  std::string logPath = writeFixture("echo", "");
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::string text = randomText(seed * 7919, 3 * NXT_BLOCK + 123);
    open(text, "random" + std::to_string(seed));
    std::string fast = readTranscript(seed);
    nxtClose();
    FILE *log = fopen(logPath.c_str(), "wb");
    ASSERT_NE(log, nullptr);
    nxtEcho = 1;
    nxtEchoLog = &log;
    ASSERT_EQ(nxtOpen(path.c_str(), __FILE__, __LINE__), 0);
    std::string slow = readTranscript(seed);
    nxtClose();
    nxtEcho = 0;
    nxtEchoLog = nullptr;
    fclose(log);
    EXPECT_GT(fast.size(), 10000u);
    EXPECT_TRUE(fast == slow) << "first difference at byte "
                              << std::mismatch(fast.begin(), fast.end(), slow.begin(), slow.end()).first - fast.begin();
  }
}

TEST_F(NxtStreamTest, SeveralFilesThroughNxtFile) {
  std::string a = writeFixture("A", "1\n2 skipped\n3\n");
  std::string b = writeFixture("B", "10 20\n* end\n");
  NxtFile fa, fb;
  nxtFileInit(&fa);
  nxtFileInit(&fb);
  ASSERT_EQ(nxtOpen(a.c_str(), __FILE__, __LINE__), 0);
  EXPECT_EQ(readInt(0), 1);
  nxtDetach(&fa);
  EXPECT_FALSE(nxtIsOpen());
  ASSERT_EQ(nxtOpen(b.c_str(), __FILE__, __LINE__), 0);
  EXPECT_EQ(readInt(0), 10);
  nxtDetach(&fb);

  // The newline pushed back after "1" travels with the file: mode 1 gives the next line.
  nxtAttach(&fa);
  EXPECT_EQ(readInt(1), 2);
  EXPECT_EQ(nxtLineNo(), 2);
  EXPECT_STREQ(nxtPath(), a.c_str());
  {
    ReportCapture cap;
    EXPECT_THROW(nxtAttach(&fb), NvFatalExit);
    EXPECT_TRUE(cap.contains("_UNXT already open"));
  }
  nxtDetach(&fa);

  nxtAttach(&fb);
  EXPECT_EQ(readInt(0), 20);
  EXPECT_EQ(readMonthDay(1), -1);   // the "*" line closes B
  nxtDetach(&fb);
  EXPECT_FALSE(nxtFileIsOpen(&fb));
  nxtFileClose(&fb);                // nothing left to close
  nxtAttach(&fb);                   // an ended file reads as end of data
  EXPECT_EQ(readMonthDay(1), -1);
  nxtDetach(&fb);

  nxtAttach(&fa);
  EXPECT_EQ(readInt(1), 3);
  nxtDetach(&fa);
  EXPECT_TRUE(nxtFileIsOpen(&fa));
  nxtFileClose(&fa);
  EXPECT_FALSE(nxtFileIsOpen(&fa));
  nxtFileClose(&fa);
  EXPECT_EQ(errors(), 0);
}

TEST_F(NxtStreamTest, DetachRecordsAFileEndedBeforeIt) {
  std::string a = writeFixture("A", "* nothing but the end\n");
  std::string b = writeFixture("B", "1 2\n");
  FILE *stale = fopen(b.c_str(), "rb");   // what the NxtFile held from an earlier opening
  ASSERT_NE(stale, nullptr);
  NxtFile f;
  nxtFileInit(&f);
  f.file = stale;
  ASSERT_EQ(nxtOpen(a.c_str(), __FILE__, __LINE__), 0);
  EXPECT_EQ(readInt(0), 0);
  nxtDetach(&f);
  EXPECT_FALSE(nxtFileIsOpen(&f));
  fclose(stale);

  // A second detach without an attach in between must not lose the file.
  ASSERT_EQ(nxtOpen(b.c_str(), __FILE__, __LINE__), 0);
  EXPECT_EQ(readInt(0), 1);
  nxtDetach(&f);
  nxtDetach(&f);
  ASSERT_TRUE(nxtFileIsOpen(&f));
  nxtAttach(&f);
  EXPECT_EQ(readInt(0), 2);
  nxtFileClose(&f);   // closing it while attached closes the stream too
  EXPECT_FALSE(nxtIsOpen());
  EXPECT_FALSE(nxtFileIsOpen(&f));
}

TEST_F(NxtStreamTest, TrimFileName) {
  char sep = pathSepNative;
  std::string expect = std::string("dir") + sep + "sub" + sep + "w.wth";
  char text[80] = "dir\\sub/w.wth   ! weather   ";
  EXPECT_EQ(trimFileName(text), expect);
  char blanks[8] = "   ";
  EXPECT_STREQ(trimFileName(blanks), "");
}

}  // namespace
