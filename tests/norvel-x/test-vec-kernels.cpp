// Tests of vec-kernels: each kernel against its closed form over lengths around the
// four-element unrolling, with guard elements that must stay untouched.
#include <gtest/gtest.h>

#include <vector>

#include "heap.h"
#include "test-param-name.h"
#include "test-support.h"
#include "vec-kernels.h"

namespace {

const int lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 13};
const double guard = -777.0;

/* x[i] = i + 1 and y[i] = 2 for i = 0..n-1, one guard element after each. */
struct ZeroBased {
  std::vector<double> x, y;
  explicit ZeroBased(int n) : x(n + 1, guard), y(n + 1, guard) {
    for (int i = 0; i < n; i++) {
      x[i] = i + 1;
      y[i] = 2.0;
    }
  }
};

TEST(VecKernels, DotIsTheSumOfProducts) {
  for (int n : lengths) {
    ZeroBased v(n);
    // sum of 2 (i + 1), i = 0..n-1 = n (n + 1)
    EXPECT_EQ(vec_dot(n, v.x.data(), v.y.data()), (double)n * (n + 1)) << n;
  }
}

TEST(VecKernels, AxpyAddsScaledXToY) {
  for (int n : lengths) {
    ZeroBased v(n);
    vec_axpy(n, v.x.data(), v.y.data(), -0.5);
    for (int i = 0; i < n; i++) EXPECT_EQ(v.y[i], 2.0 - 0.5 * (i + 1)) << n << " " << i;
    EXPECT_EQ(v.y[n], guard) << n;
  }
}

TEST(VecKernels, MultScalesYElementByElement) {
  for (int n : lengths) {
    ZeroBased v(n);
    vec_mult(n, v.x.data(), v.y.data());
    for (int i = 0; i < n; i++) EXPECT_EQ(v.y[i], 2.0 * (i + 1)) << n << " " << i;
    EXPECT_EQ(v.y[n], guard) << n;
  }
}

/* [0..n+1] vectors: x[i] = i, y[i] = 3 for i = 1..n; elements 0 and n + 1 are guards. */
class OneBased : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    n = GetParam();
    x = alc_v<double>(0, n + 1, "x");
    y = alc_v<double>(0, n + 1, "y");
    x[0] = y[0] = x[n + 1] = y[n + 1] = guard;
    for (int i = 1; i <= n; i++) {
      x[i] = i;
      y[i] = 3.0;
    }
  }
  void TearDown() override {
    EXPECT_EQ(y[0], guard);
    EXPECT_EQ(y[n + 1], guard);
    x = free_v(x, "x");
    y = free_v(y, "y");
  }
  int n = 0;
  IdxVec<double> x, y;
};

TEST_P(OneBased, SumsqIsTheSumOfSquares) {
  // 1^2 + ... + n^2 = n (n + 1) (2n + 1) / 6
  EXPECT_EQ(vec_sumsq(n, x), (double)n * (n + 1) * (2 * n + 1) / 6);
}

TEST_P(OneBased, Axpy1ScalesYThenAddsX) {
  vec_axpy1(n, x, y, 0.25);
  for (int i = 1; i <= n; i++) EXPECT_EQ(y[i], 0.75 + i) << i;
}

TEST_P(OneBased, Axpy1WithZeroFactorCopiesX) {
  vec_axpy1(n, x, y, 0.0);
  for (int i = 1; i <= n; i++) EXPECT_EQ(y[i], (double)i) << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, OneBased, ::testing::ValuesIn(lengths), ParamName());

}  // namespace
