// test-param-name: the names of parameterised cases. Left to itself GoogleTest numbers the
// cases, and CTest's discovery puts the printed parameter in place of the number: for a
// struct GoogleTest cannot print, its bytes, pointers among them, a name that changes from
// build to build. Every INSTANTIATE_TEST_SUITE_P without a generator of its own passes
// ParamName().
#ifndef NORVEL_TEST_PARAM_NAME_H
#define NORVEL_TEST_PARAM_NAME_H

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

namespace nvparam {

// The field that says what a case is: `what`, else `name`.
template <class P, class = void> struct HasWhat : std::false_type {};
template <class P> struct HasWhat<P, std::void_t<decltype(std::declval<const P &>().what)>> : std::true_type {};
template <class P, class = void> struct HasName : std::false_type {};
template <class P> struct HasName<P, std::void_t<decltype(std::declval<const P &>().name)>> : std::true_type {};

/* Letters and digits kept, every other run of characters one '_' (none at either end). */
inline std::string identifier(const std::string &text) {
  std::string id;
  bool gap = false;
  for (unsigned char c : text) {
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word) {
      gap = !id.empty();
      continue;
    }
    if (gap) id += '_';
    gap = false;
    id += (char)c;
  }
  return id;
}
inline std::string identifier(const char *text) { return text ? identifier(std::string(text)) : std::string(); }

}  // namespace nvparam

/* A case with a `what` or `name` field is named by it (made an identifier; `what` when it
 * has both); a number by its value; anything else "case" and its index in the table. Never
 * all digits, which CTest's discovery would replace by the printed parameter. */
struct ParamName {
  template <class P> std::string operator()(const ::testing::TestParamInfo<P> &info) const {
    std::string id;
    if constexpr (nvparam::HasWhat<P>::value)
      id = nvparam::identifier(info.param.what);
    else if constexpr (nvparam::HasName<P>::value)
      id = nvparam::identifier(info.param.name);
    if (!id.empty()) return (id[0] >= '0' && id[0] <= '9') ? "n" + id : id;
    if constexpr (std::is_arithmetic<P>::value || std::is_enum<P>::value) {
      long long v = (long long)info.param;
      return v < 0 ? "minus" + std::to_string(-v) : "v" + std::to_string(v);
    }
    return "case" + std::to_string(info.index);
  }
};

#endif
