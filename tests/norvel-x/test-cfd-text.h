// test-cfd-text: the expected texts of the CFD output tests, written from the formats.
#ifndef NORVEL_TEST_CFD_TEXT_H
#define NORVEL_TEST_CFD_TEXT_H

#include <cstdarg>
#include <cstdio>
#include <string>

/* printf into a string (at most 1023 characters). */
inline std::string cfdTestFmt(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
inline std::string cfdTestFmt(const char *format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

#endif
