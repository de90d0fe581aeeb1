// tool-folder: a temporary folder of a test tool's own, set as the editor's user data
// folder (where a project read leaves "PROJECT.BKP" and a save writes "PROJECT.TMP"), so
// the tools never write beside their inputs; removed when the tool ends.
#ifndef NORVEL_TOOL_FOLDER_H
#define NORVEL_TOOL_FOLDER_H
#include <filesystem>
#include <random>
#include <string>

#include "editor-services.h"
#include "string-util.h"

struct ToolFolder {
  std::string path;  // "" when none could be made
  explicit ToolFolder(const char *prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    std::random_device rd;
    for (int attempt = 0; attempt < 20 && path.empty(); attempt++) {
      fs::path dir = base / (std::string(prefix) + std::to_string(rd()));
      if (fs::create_directory(dir, ec) && !ec) path = dir.string();
    }
  }
  ~ToolFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  /* Makes it the user data folder; false when there is none or it cannot be split. */
  bool useAsUserData() const {
    if (path.empty()) return false;
    std::string withSep = path + "/";
    return !pathsplit(withSep.c_str(), UserDataDrive, sizeof UserDataDrive, UserDataFolder, sizeof UserDataFolder,
                      nullptr, 0, nullptr, 0);
  }
};

#endif
