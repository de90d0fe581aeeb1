// prj-text: the editor tests' projects: the small fixture project with any of its sections
// replaced by a test's own lines, read as the editor reads a project (the core reader, the
// control links, the path icons), and saved back with the editor's writer.
#ifndef NORVEL_TEST_PRJ_TEXT_H
#define NORVEL_TEST_PRJ_TEXT_H

#include <map>
#include <string>
#include <utility>
#include <vector>

/* small.prj with every section named in sections (its words, as "zones" or "levels plus
 * icon data") replaced by the given text, which holds the whole section: count line
 * through its "-999" line. */
std::string projectText(const std::map<std::string, std::string> &sections);
/* Writes text as name in the scratch folder and reads it as the editor does; the reader's
 * status (0 read) with the links made. The user data folder is the scratch folder. */
int readProjectText(const std::string &name, const std::string &text);
/* Saves the open project with SaveProject to name in the scratch folder: its status, and
 * the written text in *written (empty when nothing was written). */
int saveProjectAs(const std::string &name, std::string *written);
/* A fresh editor session for a test: the user data folder is the scratch subfolder
 * folderName (made), the sketch is the new-project 58 x 66 with its arrays, and the
 * project is reset to its defaults. */
void startEditorSession(const std::string &folderName);
/* Its end: the project and the sketch arrays freed, the sketch size back to 58 x 66. */
void endEditorSession();
/* The section of a project text from its count line ("<n> ! words:") through its -999. */
std::string sectionOf(const std::string &text, const std::string &words);

/* A levels section: each level a list of icons (kind, column, row, number), levels 3 m
 * high named L1, L2, ... */
struct Icon {
  int kind, col, row, nr;
};
std::string levels(const std::vector<std::vector<Icon>> &perLevel);
/* A zones section of plain zones (flags f) named as given, on the given levels; no
 * contaminants. */
std::string zones(const std::vector<std::pair<std::string, int>> &named, int flags = 3);

#endif
