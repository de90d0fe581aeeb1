// test-prj-read-support: file helpers shared by the project reader tests.
#ifndef NORVEL_TEST_PRJ_READ_SUPPORT_H
#define NORVEL_TEST_PRJ_READ_SUPPORT_H

#include <string>

#include "test-support.h"   // readFileBytes, writeFileBytes, fixturePath

/* A per-test user data folder in the scratch folder, set as UserDataFolder;
 * returns it with a trailing separator. */
std::string useTempDataFolder(const char *tag);

#endif
