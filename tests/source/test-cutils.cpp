// Tests of CUTILS (name-sorted lists: order, arrival order of equal names, free list reuse,
// replace and delete, lookups, name rules) and of the editor's message box text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "show-message.h"
#include "test-support.h"

namespace {

// head has to stay the first member: the list functions hand back NamedRecord pointers, and the
// tests cast them to TestRecord and back. The payload tells records of equal name apart and shows
// whether the data behind the head was copied too.
struct TestRecord {
  NamedRecord head;
  int payload;
};

/* A list with its records carved from a small pool of its own. */
struct ListFixture : ::testing::Test {
  NamedList list{};
  BlockPool *pool = nullptr;
  // Each test gets a pool of its own, and its records are never freed one by one. They go with the
  // pool in TearDown, so no record pointer may outlive the test.
  void SetUp() override { pool = blk_new(4096, "test pool"); }
  void TearDown() override { pool = blk_free(pool, "test pool"); }

  static TestRecord record(const char *name, int payload = 0) {
    TestRecord r{};
    // At most NAMELEN - 1 characters are copied into a zeroed record, so a longer name is cut and
    // still ends in a null.
    strncpy(r.head.name, name, NAMELEN - 1);
    r.payload = payload;
    return r;
  }
  TestRecord *insert(const char *name, int payload = 0) {
    TestRecord src = record(name, payload);
    return reinterpret_cast<TestRecord *>(InsertElement(&list, &src, sizeof src, &pool));
  }
  /* Records carved from the pool without going through InsertElement, as a reader does. */
  TestRecord *carve(const char *name, int payload = 0) {
    // The whole record is assigned after carving, so its name, payload and null next are set
    // before a caller links it.
    TestRecord *r = static_cast<TestRecord *>(blk_alc(&pool, sizeof(TestRecord), "test record"));
    *r = record(name, payload);
    return r;
  }
  static std::string names(const NamedList &l) {
    std::string s;
    // The comma after each name marks where it ends, so "ab" cannot pass for "a" followed by "b".
    // An empty list gives an empty string.
    for (NamedRecord *p = l.first; p; p = p->next) s += std::string(p->name) + ",";
    return s;
  }
  static std::string payloads(const NamedList &l) {
    std::string s;
    // Payloads are joined without a separator: 1, 3, 4 and 20 read "13420".
    for (NamedRecord *p = l.first; p; p = p->next) s += std::to_string(reinterpret_cast<TestRecord *>(p)->payload);
    return s;
  }
  /* last must be the final record of the chain (null for an empty list). */
  static void expectLastIsTail(const NamedList &l) {
    // The tail is found by walking from first, independently of last, so a last left pointing at
    // an unlinked record shows up.
    NamedRecord *tail = l.first;
    while (tail && tail->next) tail = tail->next;
    EXPECT_EQ(l.last, tail);
  }
};

/* ---- order ---------------------------------------------------------------------------- */

struct OrderCase {
  std::vector<const char *> arrival;
  const char *expected;
};

// Every arrival order runs through both ways into a list: linking a record that already exists,
// and inserting a copy of one on the stack. Both must give the same order and a correct last. The
// two lists start empty for each case, while the pool is shared by all cases.
TEST_F(ListFixture, LinkAndInsertGiveByteOrder) {
  const OrderCase cases[] = {
      {{"b", "a", "c"}, "a,b,c,"},
      {{"a", "b", "c"}, "a,b,c,"},
      {{"c", "b", "a"}, "a,b,c,"},
      {{"Zone", "zone", "ZONE"}, "ZONE,Zone,zone,"},  // case-sensitive: upper case first
      // Bytes compare unsigned: an accented letter sorts after every ASCII letter.
      {{"\xE9t\xE9", "zz", "a"}, "a,zz,\xE9t\xE9,"},
      {{"ab", "a", "abc", "b"}, "a,ab,abc,b,"},
  };
  for (const OrderCase &c : cases) {
    NamedList linked{}, inserted{};
    for (const char *n : c.arrival) {
      LinkElementSorted(&linked, &carve(n)->head);
      TestRecord src = record(n);
      InsertElement(&inserted, &src, sizeof src, &pool);
    }
    EXPECT_EQ(names(linked), c.expected);
    EXPECT_EQ(names(inserted), c.expected);
    expectLastIsTail(linked);
    expectLastIsTail(inserted);
  }
}

// The payloads number the expected order. In the second half "y" is already there when the later
// "x" records arrive, so each must go behind its equals but ahead of "y", giving 0, 1, 2, 3, 9
// rather than simply being appended.
TEST_F(ListFixture, EqualNamesKeepTheirArrivalOrder) {
  NamedList linked{};
  LinkElementSorted(&linked, &carve("x", 1)->head);
  LinkElementSorted(&linked, &carve("a", 0)->head);
  LinkElementSorted(&linked, &carve("x", 2)->head);
  LinkElementSorted(&linked, &carve("x", 3)->head);
  EXPECT_EQ(payloads(linked), "0123");

  insert("x", 1);
  insert("y", 9);
  insert("x", 2);
  insert("a", 0);
  insert("x", 3);
  EXPECT_EQ(payloads(list), "01239");
}

// The calls switch lists at every step. A position remembered from one list and applied to the
// other would show as a missing or misplaced name. The second "k" in b is kept, not merged with
// the first.
TEST_F(ListFixture, ListsFilledAlternatelyStaySortedAndComplete) {
  NamedList a{}, b{};
  const char *namesA[] = {"m", "c", "x", "a", "q"};
  const char *namesB[] = {"k", "z", "b", "k", "d"};
  for (int i = 0; i < 5; i++) {
    LinkElementSorted(&a, &carve(namesA[i])->head);
    LinkElementSorted(&b, &carve(namesB[i])->head);
  }
  EXPECT_EQ(names(a), "a,c,m,q,x,");
  EXPECT_EQ(names(b), "b,d,k,k,z,");
  expectLastIsTail(a);
  expectLastIsTail(b);
}

TEST_F(ListFixture, LinkAfterDeletingTheLastRecordAppendsToTheNewLast) {
  insert("a");
  insert("b");
  TestRecord *c = insert("c");
  // Deleting the tail has to move last back to "b". If last still pointed at "c", the "d" linked
  // next could hang behind a record that is no longer in the list.
  DeleteElement(&list, &c->head);
  EXPECT_EQ(names(list), "a,b,");
  expectLastIsTail(list);
  LinkElementSorted(&list, &carve("d")->head);
  EXPECT_EQ(names(list), "a,b,d,");
  expectLastIsTail(list);
}

/* ---- insert, replace, delete ---------------------------------------------------------- */

TEST_F(ListFixture, InsertCopiesTheSourceAndSetsModified) {
  // The flag is a global shared by all tests, so it is cleared first; the 1 at the end then comes
  // from this insertion.
  ProjectModified = 0;
  TestRecord src = record("fan", 42);
  src.head.next = reinterpret_cast<NamedRecord *>(&src);  // a stale link must not survive
  TestRecord *r = reinterpret_cast<TestRecord *>(InsertElement(&list, &src, sizeof src, &pool));
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r, &src);
  EXPECT_EQ(r->payload, 42);
  EXPECT_STREQ(r->head.name, "fan");
  EXPECT_EQ(r->head.next, nullptr);
  EXPECT_EQ(ProjectModified, 1);
}

TEST_F(ListFixture, DeletedRecordsAreReusedBeforeNewMemory) {
  insert("a");
  TestRecord *b = insert("b");
  insert("c");
  // The deleted record goes to the list's own free list, not back to the pool. The next insertion
  // takes it over at the same address, so a pointer kept to a deleted record may later see another
  // record's data.
  DeleteElement(&list, &b->head);
  EXPECT_EQ(names(list), "a,c,");
  EXPECT_EQ(list.freeList, &b->head);

  // Both the block and its used count are compared, since a count alone would not tell a new block
  // from the old one.
  size_t used = pool->used;
  BlockPool *block = pool;
  TestRecord *again = insert("bb", 7);
  EXPECT_EQ(again, b);
  EXPECT_EQ(pool, block);
  EXPECT_EQ(pool->used, used);  // nothing carved
  EXPECT_EQ(list.freeList, nullptr);
  EXPECT_EQ(names(list), "a,bb,c,");
  EXPECT_EQ(again->payload, 7);
}

// A changed name gives a nonzero result and a new place, but the record keeps its address, so
// pointers to it stay valid. As "z" it becomes the tail; as "0", which sorts before the letters,
// it becomes the head and last must fall back to "d".
TEST_F(ListFixture, ReplaceMovesARenamedRecord) {
  insert("a", 1);
  TestRecord *b = insert("b", 2);
  insert("c", 3);
  insert("d", 4);
  ProjectModified = 0;
  TestRecord src = record("z", 20);
  EXPECT_NE(ReplaceElement(&list, &b->head, &src, sizeof src), 0);
  EXPECT_EQ(names(list), "a,c,d,z,");
  EXPECT_EQ(payloads(list), "13420");
  EXPECT_EQ(list.last, &b->head);
  EXPECT_EQ(ProjectModified, 1);

  src = record("0", 5);  // to the front
  EXPECT_NE(ReplaceElement(&list, &b->head, &src, sizeof src), 0);
  EXPECT_EQ(names(list), "0,a,c,d,");
  EXPECT_EQ(list.first, &b->head);
  expectLastIsTail(list);
}

// With the name unchanged the result is 0 and the record stays where it is. Its payload still
// changes from 2 to 9 and the project still counts as modified, so a zero result does not mean
// that nothing was done.
TEST_F(ListFixture, ReplaceUnderTheSameNameKeepsThePlace) {
  insert("a", 1);
  TestRecord *b = insert("b", 2);
  insert("c", 3);
  ProjectModified = 0;
  TestRecord src = record("b", 9);
  src.head.next = nullptr;  // as a dialog's copy might hold: the list must not lose "c"
  EXPECT_EQ(ReplaceElement(&list, &b->head, &src, sizeof src), 0);
  EXPECT_EQ(names(list), "a,b,c,");
  EXPECT_EQ(payloads(list), "193");
  EXPECT_EQ(ProjectModified, 1);
  expectLastIsTail(list);
}

TEST_F(ListFixture, DeleteOrReplaceOfARecordNotInTheListIsFatal) {
  insert("a");
  // Carved from the same pool but never linked, so a search of the list cannot reach it.
  TestRecord *stray = carve("ghost");
  {
    ReportCapture cap;
    EXPECT_THROW(DeleteElement(&list, &stray->head), NvFatalExit);
    EXPECT_EQ(cap.all, "FATAL Failed to delete ghost\n");
  }
  {
    ReportCapture cap;
    TestRecord src = record("other");
    // The message names the record that could not be found, "ghost", not the replacement "other".
    EXPECT_THROW(ReplaceElement(&list, &stray->head, &src, sizeof src), NvFatalExit);
    EXPECT_EQ(cap.all, "FATAL Failed to delete ghost\n");
  }
  EXPECT_EQ(names(list), "a,");
}

// The free list is last in, first out: "b", deleted second, heads it and leads on to "a". It is
// chained through the same next field as the list, so a loop that deletes as it walks must read
// next before each deletion.
TEST_F(ListFixture, DeleteEveryRecordEmptiesTheList) {
  TestRecord *a = insert("a");
  TestRecord *b = insert("b");
  DeleteElement(&list, &a->head);
  DeleteElement(&list, &b->head);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.freeList, &b->head);
  EXPECT_EQ(b->head.next, &a->head);
}

/* ---- lookups -------------------------------------------------------------------------- */

TEST_F(ListFixture, LookupAndFind) {
  // Upper case sorts first, so "Xy" heads the list and finding "x" takes a step past it.
  TestRecord *x = insert("x");
  insert("Xy");
  ReportCapture cap;
  EXPECT_EQ(LookupElement(list.first, "x"), &x->head);
  EXPECT_EQ(LookupElement(list.first, "X"), nullptr);
  EXPECT_EQ(LookupElement(list.first, "xy"), nullptr);
  EXPECT_EQ(LookupElement(nullptr, "x"), nullptr);
  EXPECT_EQ(FindElement(list.first, "x"), &x->head);
  // The leading blank is not trimmed to match "x", and this miss stays silent, unlike the one for
  // "missing" below.
  EXPECT_EQ(FindElement(list.first, " x"), nullptr);
  EXPECT_EQ(cap.all, "");  // none of these shows anything
  EXPECT_EQ(FindElement(list.first, "missing"), nullptr);
  EXPECT_EQ(cap.all, "WARNING Name not found: missing\n");
}

/* ---- name rules ----------------------------------------------------------------------- */

struct NameCase {
  // The shown text is compared whole, and it also decides the expected result: 1 when there is a
  // warning, 0 when there is none.
  const char *name;
  const char *shown;  // "" when accepted
};

// Only the first broken rule is reported, in the order blanks, commas, exclamation points, leading
// asterisk, length. So "a b,!" warns of blanks alone, and the 16-character name starting with "*"
// warns of the asterisk, not of its length.
TEST(NameRules, CharacterRulesInOrder) {
  const NameCase cases[] = {
      {"fan_1", ""},
      {"", "WARNING Empty name not permitted\n"},
      {"a b", "WARNING Blanks not permitted in name\n"},
      {"a\tb", "WARNING Blanks not permitted in name\n"},  // a tab splits a token too
      {"a,b", "WARNING Commas not permitted in name\n"},
      {"a!", "WARNING Exclamation points not permitted in name\n"},
      {"*star", "WARNING Asterisk not permitted at start of name\n"},
      {"st*r", ""},  // only a leading "*" ends the data
      {"a b,!", "WARNING Blanks not permitted in name\n"},
      {"x,!", "WARNING Commas not permitted in name\n"},
      {"*!", "WARNING Exclamation points not permitted in name\n"},
      {"123456789012345", ""},
      {"1234567890123456", "WARNING Name is longer than 15 characters\n"},
      {"*234567890123456", "WARNING Asterisk not permitted at start of name\n"},
  };
  for (const NameCase &c : cases) {
    ReportCapture cap;
    int expected = c.shown[0] ? 1 : 0;
    // The 16 is a buffer size that includes the terminator, so 15 characters pass and 16 fail.
    // CheckElementName takes no size but must hold to the same limit; with a null list there is no
    // name to clash with.
    EXPECT_EQ(CheckName(c.name, 16), expected) << c.name;
    EXPECT_EQ(cap.all, c.shown) << c.name;
    cap.all.clear();
    EXPECT_EQ(CheckElementName(nullptr, c.name, nullptr), expected) << c.name;
    EXPECT_EQ(cap.all, c.shown) << c.name;
  }
}

TEST(NameRules, CheckNameLimitFollowsTheBuffer) {
  ReportCapture cap;
  EXPECT_EQ(CheckName("abcd", 5), 0);
  EXPECT_EQ(CheckName("abcde", 5), 1);
  EXPECT_EQ(cap.all, "WARNING Name is longer than 4 characters\n");
  EXPECT_EQ(CheckName("0123456789012345678901234567890", 32), 0);
}

// The third argument is the name the record has now, or null for a new record. Finding the name in
// the list is allowed only when it equals that one.
TEST_F(ListFixture, ElementNamesMustBeUniqueExceptTheRecordsOwn) {
  insert("Zone");
  insert("fan");
  ReportCapture cap;
  EXPECT_EQ(CheckElementName(list.first, "fan", nullptr), 1);
  EXPECT_EQ(cap.all, "WARNING May not use existing name\n");
  cap.all.clear();
  EXPECT_EQ(CheckElementName(list.first, "fan", "fan"), 0);   // keeping its own name
  EXPECT_EQ(CheckElementName(list.first, "fan", "Zone"), 1);  // taking another's
  EXPECT_EQ(CheckElementName(list.first, "zone", "fan"), 0);  // case makes a new name
  EXPECT_EQ(CheckElementName(list.first, "ZONE", nullptr), 0);
  EXPECT_EQ(cap.all, "WARNING May not use existing name\n");
}

/* ---- message box text ----------------------------------------------------------------- */

TEST(ShowMessage, CaptionBySeverityAndUncounted) {
  errorReport(-2, __FILE__, __LINE__, "");
  ReportCapture cap;
  // The pieces are joined without a separator, so "a" and "b" show as "ab". Severity 3 is
  // captioned ERROR like 2 and returns normally, while -1 shows nothing and returns 0.
  EXPECT_EQ(ShowMessage(0, "a", "b", ""), 1);
  EXPECT_EQ(ShowMessage(1, "w", ""), 1);
  EXPECT_EQ(ShowMessage(2, "e", ""), 1);
  EXPECT_EQ(ShowMessage(3, "f", "", "after the end"), 1);
  EXPECT_EQ(ShowMessage(-1, "hidden", ""), 0);
  EXPECT_EQ(cap.all, "NOTE ab\nWARNING w\nERROR e\nERROR f\n");
  // Still 0 after a warning and two errors: showing a message does not add to the count returned
  // here.
  EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), 0);
}

TEST(ShowMessage, LongTextIsCutTo255Characters) {
  ReportCapture cap;
  std::string big(300, 'x');
  ShowMessage(1, big.c_str(), "tail", "");
  // What follows the caption is a blank, the text and a newline. The limit of 255 covers all
  // three, leaving 1 + 253 + 1: 47 of the 300 characters are lost and "tail" does not appear, but
  // the newline survives the cut.
  std::string text = cap.all.substr(strlen("WARNING"));
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text, " " + std::string(253, 'x') + "\n");
}

}  // namespace
