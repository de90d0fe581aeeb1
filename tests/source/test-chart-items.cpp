// Tests of chart-items, the chart dialogs' item lists: key order and refused duplicates,
// positional removal and its successor, freeing, the three node kinds, a failed
// allocation, and the list-box fills with their choice of selection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart-items.h"
#include "chart-show-fake.h"
#include "plain-dialog.h"
#include "test-support.h"

namespace {

ChartItemNode item(int32_t key, const char *label) {
  ChartItemNode n{};
  n.head.key = key;
  snprintf(n.label, sizeof n.label, "%s", label);
  return n;
}

std::vector<int32_t> keys(const OListNode *l) {
  std::vector<int32_t> v;
  for (; l; l = l->next) v.push_back(l->key);
  return v;
}

struct Lists : ::testing::Test {
  OListNode *list = nullptr;
  void TearDown() override { list = OListFree(list); }
  void insert(std::initializer_list<int32_t> ks) {
    for (int32_t k : ks) {
      ChartItemNode n = item(k, ("z" + std::to_string(k)).c_str());
      OListInsert(&list, &n, OLIST_ITEM);
    }
  }
};

/* Keys 7, 3, 9 give 3, 7, 9; a second 7 is refused with the list unchanged; the node
 * keeps a copy of the template's label, not the template's next field. */
TEST_F(Lists, KeysSortedAndDuplicatesRefused) {
  insert({7, 3, 9});
  EXPECT_EQ(keys(list), (std::vector<int32_t>{3, 7, 9}));
  ChartItemNode again = item(7, "other");
  again.head.next = list;   // garbage in the template's next field is not followed
  EXPECT_EQ(OListInsert(&list, &again, OLIST_ITEM), nullptr);
  EXPECT_EQ(keys(list), (std::vector<int32_t>{3, 7, 9}));
  EXPECT_STREQ(OListLabel(OListAt(list, 1)), "z7");
  EXPECT_EQ(OListCount(list), 3);
  EXPECT_EQ(OListAt(list, 3), nullptr);
  // A smaller key becomes the first node; a larger one the last.
  insert({1, 12});
  EXPECT_EQ(keys(list), (std::vector<int32_t>{1, 3, 7, 9, 12}));
}

/* Removal by position returns the successor; positions past the end change nothing. */
TEST_F(Lists, RemovalByPosition) {
  insert({4});
  EXPECT_EQ(OListRemoveAt(&list, 0), nullptr);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(OListRemoveAt(&list, 0), nullptr);   // empty: nothing
  insert({3, 7, 9});
  EXPECT_EQ(OListRemoveAt(&list, 5), nullptr);
  EXPECT_EQ(keys(list), (std::vector<int32_t>{3, 7, 9}));
  const OListNode *next = OListRemoveAt(&list, 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->key, 9);
  EXPECT_EQ(keys(list), (std::vector<int32_t>{3, 9}));
  next = OListRemoveAt(&list, 0);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->key, 9);
  EXPECT_EQ(list, next);
  EXPECT_EQ(OListRemoveAt(&list, 0), nullptr);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(OListFree(nullptr), nullptr);
}

/* The airflow kind keeps its item number beside the label; the legend kind its longer
 * label; a kind that does not exist is refused. */
TEST_F(Lists, NodeKinds) {
  AirflowItemNode a{};
  a.head.key = 5;
  a.item = 42;
  snprintf(a.label, sizeof a.label, "Path 42");
  OListNode *flows = nullptr;
  ASSERT_NE(OListInsert(&flows, &a, OLIST_AIRFLOW), nullptr);
  EXPECT_EQ(reinterpret_cast<AirflowItemNode *>(flows)->item, 42);
  EXPECT_STREQ(OListAirflowLabel(flows), "Path 42");
  LegendItemNode g{};
  g.head.key = 2;
  std::string longLabel(OLIST_LEGEND_LABEL - 1, 'x');
  snprintf(g.label, sizeof g.label, "%s", longLabel.c_str());
  OListNode *legend = nullptr;
  ASSERT_NE(OListInsert(&legend, &g, OLIST_LEGEND), nullptr);
  EXPECT_EQ(std::string(OListLabel(legend)), longLabel);
  EXPECT_EQ(OListInsert(&legend, &g, 1), nullptr);
  EXPECT_EQ(OListInsert(&legend, &g, 4), nullptr);
  EXPECT_EQ(OListCount(legend), 1);
  OListFree(flows);
  OListFree(legend);
}

/* A node that cannot be had: ERROR "Memory allocation error.", the list unchanged. */
TEST_F(Lists, FailedAllocationLeavesTheList) {
  insert({3, 9});
  ReportCapture cap;
  ChartItemNode n = item(5, "z5");
  {
    FakeChartShow port;
    port.refuseMemory = 1;
    EXPECT_EQ(OListInsert(&list, &n, OLIST_ITEM), nullptr);
  }
  EXPECT_TRUE(cap.contains("Memory allocation error.")) << cap.all;
  EXPECT_EQ(cap.count("ERROR"), 1);
  EXPECT_EQ(keys(list), (std::vector<int32_t>{3, 9}));
}

/* The fills: labels in list order; the last equal label selected, else the first; an
 * empty list leaves the box empty without a selection. */
TEST_F(Lists, ListBoxFills) {
  Dialog d;
  TextList &box = d[1271];
  EXPECT_EQ(FillChartItemListBox(d.h(1271), nullptr, "z3"), 0);
  EXPECT_EQ(box.count, 0);
  EXPECT_EQ(box.selected, -1);
  insert({7, 3, 9});
  ChartItemNode twin = item(12, "z7");
  OListInsert(&list, &twin, OLIST_ITEM);
  EXPECT_EQ(FillChartItemListBox(d.h(1271), list, "nothing"), 4);
  EXPECT_EQ(d.rows(1271), (std::vector<std::string>{"z3", "z7", "z9", "z7"}));
  EXPECT_EQ(box.selected, 0);
  FillChartItemListBox(d.h(1271), list, "z7");
  EXPECT_EQ(box.selected, 3);   // the later of two equal labels
  FillChartItemListBox(d.h(1271), list, nullptr);
  EXPECT_EQ(box.selected, 0);
  AirflowItemNode a{};
  a.head.key = 1;
  a.item = 8;
  snprintf(a.label, sizeof a.label, "Duct 8");
  OListNode *flows = nullptr;
  OListInsert(&flows, &a, OLIST_AIRFLOW);
  EXPECT_EQ(FillAirflowItemListBox(d.h(1271), flows, "Duct 8"), 1);
  EXPECT_EQ(d.rows(1271), (std::vector<std::string>{"Duct 8"}));
  EXPECT_EQ(box.selected, 0);
  OListFree(flows);
}

/* A dialog's Remove: the selected position leaves both lists, the successor is selected;
 * without a successor the first entry; no selection, no change. */
TEST_F(Lists, RemoveTheSelectedItemOfBothLists) {
  Dialog d;
  insert({3, 7, 9});
  OListNode *legend = nullptr;
  for (int32_t k : {3, 7, 9}) {
    LegendItemNode g{};
    g.head.key = k;
    snprintf(g.label, sizeof g.label, "legend %d", (int)k);
    OListInsert(&legend, &g, OLIST_LEGEND);
  }
  FillChartItemListBox(d.h(1271), list, "z7");
  EXPECT_EQ(RemoveSelectedChartItem(d.h(1271), &list, &legend), 1);
  EXPECT_EQ(keys(list), (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(keys(legend), (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(d.rows(1271), (std::vector<std::string>{"z3", "z9"}));
  EXPECT_EQ(d[1271].selected, 1);   // z9, the successor
  EXPECT_EQ(RemoveSelectedChartItem(d.h(1271), &list, &legend), 1);
  EXPECT_EQ(d[1271].selected, 0);   // no successor: the first entry
  d[1271].selected = -1;
  EXPECT_EQ(RemoveSelectedChartItem(d.h(1271), &list, &legend), 0);
  EXPECT_EQ(keys(list), (std::vector<int32_t>{3}));
  OListFree(legend);
}

/* The airflow chart's Remove: a kind 2 list with two legend lists (flows, pressure
 * differences); the position leaves all three, the box shows the airflow labels with the
 * successor selected. A legend kind is no list-box list: nothing changes. */
TEST_F(Lists, RemoveTheSelectedAirflowItemOfThreeLists) {
  Dialog d;
  OListNode *items = nullptr, *flows = nullptr, *dps = nullptr;
  for (int32_t k : {2, 5, 8}) {
    AirflowItemNode a{};
    a.head.key = k;
    a.item = 10 + k;
    snprintf(a.label, sizeof a.label, "p %d", (int)k);
    OListInsert(&items, &a, OLIST_AIRFLOW);
    LegendItemNode g{};
    g.head.key = k;
    snprintf(g.label, sizeof g.label, "p %d", (int)k);
    OListInsert(&flows, &g, OLIST_LEGEND);
    snprintf(g.label, sizeof g.label, "p %d(dP)", (int)k);
    OListInsert(&dps, &g, OLIST_LEGEND);
  }
  FillAirflowItemListBox(d.h(1271), items, "p 2");
  EXPECT_EQ(RemoveSelectedChartItem(d.h(1271), &items, OLIST_LEGEND, &flows, &dps), 0);
  EXPECT_EQ(keys(items), (std::vector<int32_t>{2, 5, 8}));
  EXPECT_EQ(RemoveSelectedChartItem(d.h(1271), &items, OLIST_AIRFLOW, &flows, &dps), 1);
  EXPECT_EQ(keys(items), (std::vector<int32_t>{5, 8}));
  EXPECT_EQ(keys(flows), (std::vector<int32_t>{5, 8}));
  EXPECT_EQ(keys(dps), (std::vector<int32_t>{5, 8}));
  EXPECT_STREQ(OListLabel(OListAt(dps, 0)), "p 5(dP)");
  EXPECT_EQ(d.rows(1271), (std::vector<std::string>{"p 5", "p 8"}));
  EXPECT_EQ(d[1271].selected, 0);   // p 5, the successor
  listSelect(d.h(1271), 1);
  EXPECT_EQ(RemoveSelectedChartItem(d.h(1271), &items, OLIST_AIRFLOW, &flows, &dps), 1);
  EXPECT_EQ(keys(dps), (std::vector<int32_t>{5}));
  EXPECT_EQ(d.rows(1271), (std::vector<std::string>{"p 5"}));
  OListFree(items);
  OListFree(flows);
  OListFree(dps);
}

}  // namespace
