// Tests of flow-arrow: every direction code with a positive and a negative value.
#include <gtest/gtest.h>

#include "flow-arrow.h"

namespace {

TEST(FlowArrow, DirectionCodesAndSigns) {
  struct {
    int code;
    char positive, negative;
  } cases[] = {
      {1, '^', 'v'}, {2, '>', '<'}, {3, '^', 'v'}, {4, 'v', '^'}, {5, '<', '>'}, {6, 'v', '^'},
      {7, 'v', 0},   {11, '>', 0},  {12, '^', 0},  {13, 0, 0},    {-5, 0, '^'},  {-7, 0, 0},
  };
  for (auto &c : cases) {
    EXPECT_EQ(FlowArrow(c.code, 0.5), c.positive) << c.code;
    EXPECT_EQ(FlowArrow(c.code, -0.5), c.negative) << c.code;
  }
  EXPECT_EQ(FlowArrow(2, 0.0), '>');  // zero counts as positive
  EXPECT_EQ(FlowArrow(2, -0.0), '>');
}

}  // namespace
