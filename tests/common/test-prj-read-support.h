// test-prj-read-support: file helpers shared by the project reader tests.
#ifndef NORVEL_TEST_PRJ_READ_SUPPORT_H
#define NORVEL_TEST_PRJ_READ_SUPPORT_H

#include <string>

std::string readFileBytes(const std::string &path);
void writeFileBytes(const std::string &path, const std::string &text);
std::string fixturePath(const char *name);
/* A per-test user data folder under the temporary directory, set as UserDataFolder;
 * returns it with a trailing separator. */
std::string useTempDataFolder(const char *tag);

#endif
