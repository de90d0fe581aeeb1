// converter-env: setting and clearing the environment that steers the stand-in WPC
// converter (wpc-test-converter) from a test.
#ifndef NORVEL_TEST_CONVERTER_ENV_H
#define NORVEL_TEST_CONVERTER_ENV_H
#include <cstdlib>

/* key = value, or key removed for a null value. */
inline void setEnv(const char *key, const char *value) {
#ifdef _WIN32
  _putenv_s(key, value ? value : "");
#else
  if (value) setenv(key, value, 1);
  else unsetenv(key);
#endif
}

#endif
