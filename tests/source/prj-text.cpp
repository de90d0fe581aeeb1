// prj-text: see prj-text.h.
#include "prj-text.h"

#include <cstring>
#include <filesystem>

#include "editor-services.h"
#include "levels.h"
#include "paths.h"
#include "prj-read.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "test-support.h"

/* Start and end (after the "-999" line) of a section in text; npos when absent. */
static size_t sectionBounds(const std::string &text, const std::string &words, size_t *end) {
  // The leading blank and the closing colon are part of the key, so the words must match a whole
  // heading and not just its beginning.
  std::string key = " ! " + words + ":";
  size_t at = 0;
  while ((at = text.find(key, at)) != std::string::npos) {
    size_t lineStart = text.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    // The count line is a number, then the key.
    if (text.find_first_not_of("0123456789", lineStart) == at) {
      // The search starts at the key, so the first "-999" line after it ends the section. The 6
      // covers both newlines and the four characters between them, which puts the end at the start
      // of the next line; with no such line the section runs to the end of the text.
      size_t stop = text.find("\n-999\n", at);
      *end = stop == std::string::npos ? text.size() : stop + 6;
      return lineStart;
    }
    at += key.size();
  }
  return std::string::npos;
}

std::string sectionOf(const std::string &text, const std::string &words) {
  size_t end = 0, start = sectionBounds(text, words, &end);
  // The absent case must be caught first: substr throws when its start is npos.
  return start == std::string::npos ? "" : text.substr(start, end - start);
}

std::string projectText(const std::map<std::string, std::string> &sections) {
  std::string text = readFileBytes(fixturePath("small.prj"));
  for (const auto &s : sections) {
    // The bounds are looked up afresh for each section, since an earlier replacement may have
    // shifted the text. Words that are not found leave the text as it was.
    size_t end = 0, start = sectionBounds(text, s.first, &end);
    if (start != std::string::npos) text.replace(start, end - start, s.second);
  }
  return text;
}

static void useScratchAsUserData(void) {
  UserDataDrive[0] = '\0';
  snprintf(UserDataFolder, sizeof UserDataFolder, "%s", testScratchDir().c_str());
}

void startEditorSession(const std::string &folderName) {
  std::string dir = testScratchPath(folderName);
  std::filesystem::create_directories(dir);
  UserDataDrive[0] = '\0';
  snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
  SketchView.rows = 58;
  SketchView.cols = 66;
  AllocSketchArrays();
  InitProjectDefaults();
  ResetProject();
}

void endEditorSession() {
  FreeProjectData();
  FreeSketchArrays();
  SketchView.rows = 58;
  SketchView.cols = 66;
}

int readProjectText(const std::string &name, const std::string &text) {
  useScratchAsUserData();
  std::string path = writeScratchFile(name, text);
  ForgetLevels();  // as the editor's open does: the reader frees the pool that holds the levels
  // Any nonzero status becomes 1 and ends the reading, so the icons and sub paths are handled only
  // once the controls are linked.
  if (readPrjFile(path.c_str())) return 1;
  if (linkControls()) return 1;
  fixPathIcons();
  AttachSubPaths();
  return 0;
}

int saveProjectAs(const std::string &name, std::string *written) {
  useScratchAsUserData();
  std::string path = testScratchPath(name);
  // The file is read back whatever the status is, so a caller checks both.
  int status = SaveProject(path.c_str());
  *written = readTextFile(path);   // text mode: CR LF on Windows
  return status;
}

std::string levels(const std::vector<std::vector<Icon>> &perLevel) {
  std::string s = std::to_string(perLevel.size()) + " ! levels plus icon data:\n! #  refHt   delHt  ni  u  name\n";
  int n = 0;
  for (const auto &icons : perLevel) {
    ++n;
    // Level n starts at 3 * (n - 1), so the third level has reference height 6. The icon count
    // comes from the list and thus agrees with the rows that follow.
    s += std::to_string(n) + " " + std::to_string(3 * (n - 1)) + " 3 " + std::to_string(icons.size()) +
         " 0 0 L" + std::to_string(n) + "\n!icn col row  #\n";
    for (const Icon &i : icons)
      s += " " + std::to_string(i.kind) + " " + std::to_string(i.col) + " " + std::to_string(i.row) + " " +
           std::to_string(i.nr) + "\n";
  }
  return s + "-999\n";
}

// One row per pair of name and level: {"hall", 2} with flags 3 as the first zone gives "1 3 0 0 0
// 2 0 50 293.15 0 hall -1" and seven zeros.
std::string zones(const std::vector<std::pair<std::string, int>> &named, int flags) {
  std::string s = std::to_string(named.size()) + " ! zones:\n";
  int n = 0;
  for (const auto &z : named)
    s += std::to_string(++n) + " " + std::to_string(flags) + " 0 0 0 " + std::to_string(z.second) +
         " 0 50 293.15 0 " + z.first + " -1 0 0 0 0 0 0 0\n";
  return s + "-999\n";
}
