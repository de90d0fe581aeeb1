// test-output-batch: a run's outputs kept all or none (the batch and its commit), the commit
// record's text, and the undoing of a commit cut short by a kill.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "error-trap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "result-kinds.h"
#include "run-lock.h"
#include "test-prj-read-support.h"
#include "test-support.h"

namespace fs = std::filesystem;

namespace {
/* A work file made as every output's is (its identity noted), holding text. */
void makeWorkFile(const std::string &temp, const std::string &text) {
  FILE *f = openNewWorkFile(temp.c_str(), "wb");
  ASSERT_NE(f, nullptr) << temp;
  fputs(text.c_str(), f);
  ASSERT_EQ(fclose(f), 0);
}

FileIdentity identityOf(const std::string &path) {
  FileIdentity id;
  EXPECT_EQ(workFileIdentity(path.c_str(), &id), 0) << path;
  return id;
}
}  // namespace

/* A batch of outputs is kept all or none. None takes its name before the commit; a commit
 * that fails at any point (a work file removed or replaced meanwhile, a target made special,
 * a step that fails after earlier ones were done) or a drop leaves every earlier file as it
 * was (the same file, not one of equal bytes), no target that had no earlier file, and no
 * work file nor file moved aside; a commit puts all in place. */
TEST(OutputBatch, KeepsAllOrNone) {
  fs::path dir = testScratchPath("output-batch");
  const char *names[] = {"a.ach", "a.new", "a.sim", "a.rst"};   // a.new has no earlier file
  enum Act { NONE, DROP, FOLDER_AT_TARGET, WORK_REMOVED, WORK_REPLACED_BY_FILE, WORK_REPLACED_BY_LINK, ASIDE_BLOCKED };
  struct Case {
    const char *name;
    Act act;
    const char *at;    // the name acted on
    int committed;     // outputBatchCommit's result
    int why;
  } cases[] = {
      {"kept", NONE, nullptr, 0, BATCH_DONE},
      {"dropped", DROP, nullptr, 0, BATCH_DONE},
      {"a folder made at the last target", FOLDER_AT_TARGET, "a.rst", 1, BATCH_TARGET_SPECIAL},
      {"a work file removed", WORK_REMOVED, "a.sim", 1, BATCH_WORK_GONE},
      {"a work file replaced by another of equal bytes", WORK_REPLACED_BY_FILE, "a.sim", 1, BATCH_WORK_REPLACED},
      {"a work file replaced by a link", WORK_REPLACED_BY_LINK, "a.ach", 1, BATCH_WORK_REPLACED},
      // Three pairs are in place when the last one's earlier file cannot be moved aside.
      {"the last step failing", ASIDE_BLOCKED, "a.rst", 1, BATCH_STEP},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
#ifdef _WIN32
    if (c.act == WORK_REPLACED_BY_LINK) continue;   // links need a privilege there
#endif
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<FileIdentity> earlier;
    const std::string record = (dir / outputRecordName("a")).string();
    OutputBatch batch(record);
    for (const char *n : names) {
      const std::string path = (dir / n).string();
      if (strcmp(n, "a.new") != 0) {
        writeFileBytes(path, std::string("earlier ") + n);
        earlier.push_back(identityOf(path));
      }
      makeWorkFile(path + ".tmp", std::string("new ") + n);
      ASSERT_EQ(batch.add((path + ".tmp").c_str(), path.c_str()), 0);
      EXPECT_EQ(readFileBytes(path + ".tmp"), std::string("new ") + n) << "renamed before the commit";
    }
    const std::string at = c.at ? (dir / c.at).string() : std::string();
    switch (c.act) {
      case FOLDER_AT_TARGET:
        fs::remove(at);
        fs::create_directories(at);
        break;
      case WORK_REMOVED: fs::remove(at + ".tmp"); break;
      case WORK_REPLACED_BY_FILE:   // made beside it, then renamed over it (as a sync tool does)
        writeFileBytes((dir / "other").string(), std::string("new ") + c.at);
        fs::rename(dir / "other", at + ".tmp");
        break;
      case WORK_REPLACED_BY_LINK:
        fs::rename(at + ".tmp", dir / "elsewhere");
        fs::create_symlink(dir / "elsewhere", at + ".tmp");
        break;
      case ASIDE_BLOCKED:
        fs::create_directories(outputAsideName(at) + "/full");
        break;
      default: break;
    }
    CommitReport r;
    if (c.act == DROP) batch.drop();
    else EXPECT_EQ(batch.commit(&r), c.committed);
    const std::string &temp = r.failedTemp, &target = r.failedPath;
    const int why = r.why;
    EXPECT_EQ(batch.pending(), 0);
    EXPECT_FALSE(fs::exists(record)) << "the commit record goes with the commit";
    if (c.act != DROP) EXPECT_EQ(why, c.why);
    if (c.committed) {
      EXPECT_EQ(target, at);
      EXPECT_EQ(temp, at + ".tmp");
    }
    const bool kept = c.act == NONE;
    size_t e = 0;
    for (const char *n : names) {
      const std::string path = (dir / n).string();
      SCOPED_TRACE(n);
      // A work file someone else put there is theirs; the run's own are gone.
      if (!(c.act == WORK_REPLACED_BY_FILE || c.act == WORK_REPLACED_BY_LINK) || path != at)
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
      if (c.act != ASIDE_BLOCKED || path != at) EXPECT_FALSE(fs::exists(outputAsideName(path)));
      if (strcmp(n, "a.new") == 0) {
        EXPECT_EQ(fs::exists(path), kept);
        if (kept) EXPECT_EQ(readFileBytes(path), "new a.new");
        continue;
      }
      const FileIdentity before = earlier[e++];
      if (c.act == FOLDER_AT_TARGET && path == at) {
        EXPECT_TRUE(fs::is_directory(path));
        continue;
      }
      EXPECT_EQ(readFileBytes(path), std::string(kept ? "new " : "earlier ") + n);
      if (!kept) EXPECT_TRUE(identityOf(path) == before) << "the earlier file itself, not a copy";
    }
  }
  // Without a batch a rename is done at once.
  fs::create_directories(dir);
  const std::string path = (dir / "b.txt").string();
  makeWorkFile(path + ".tmp", "at once");
  ASSERT_EQ(outputRename((path + ".tmp").c_str(), path.c_str()), 0);
  EXPECT_EQ(readFileBytes(path), "at once");
  fs::remove_all(dir);
}

/* An output written again during the run (its target added twice) is moved aside once: a
 * commit keeps the newer work file, a failing one keeps the earlier file itself. */
TEST(OutputBatch, ATargetAddedTwiceTakesTheNewerWorkFile) {
  fs::path dir = testScratchPath("output-twice");
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failing commit" : "commit");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "a.ret").string(), blocked = (dir / "b.sim").string();
    writeFileBytes(path, "earlier");
    const FileIdentity before = identityOf(path);
    OutputBatch batch((dir / outputRecordName("a")).string());
    makeWorkFile(path + ".tmp", "first");
    ASSERT_EQ(batch.add((path + ".tmp").c_str(), path.c_str()), 0);
    makeWorkFile(path + ".1.tmp", "second");
    ASSERT_EQ(batch.add((path + ".1.tmp").c_str(), path.c_str()), 0);
    EXPECT_FALSE(fs::exists(path + ".tmp")) << "the older work file goes";
    if (fail) {
      writeFileBytes(blocked, "earlier");
      makeWorkFile(blocked + ".tmp", "new");
      ASSERT_EQ(batch.add((blocked + ".tmp").c_str(), blocked.c_str()), 0);
      fs::create_directories(outputAsideName(blocked) + "/full");
    }
    EXPECT_EQ(batch.commit(), fail ? 1 : 0);
    EXPECT_EQ(readFileBytes(path), fail ? "earlier" : "second");
    if (fail) EXPECT_TRUE(identityOf(path) == before);
    EXPECT_FALSE(fs::exists(path + ".1.tmp"));
    EXPECT_FALSE(fs::exists(outputAsideName(path)));
  }
  fs::remove_all(dir);
}


namespace {
/* A folder with earlier files a.sim, a.rst, a.ach and the record of a commit of new ones over
 * them (and of a.ach, which the new run no longer writes), cut short after `moves` of its
 * steps (each earlier file moved aside, then the new one put in its place, in order). */
struct CutCommit {
  fs::path dir;
  std::string record;
  std::vector<std::string> names = {"a.sim", "a.rst", "a.ach"};
  std::vector<FileIdentity> earlier, made;

  CutCommit(const char *tag, int moves) : dir(testScratchPath(tag)) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    record = (dir / outputRecordName("a")).string();
    std::vector<CommitRecordPair> pairs;
    for (const std::string &n : names) {
      const std::string path = at(n);
      writeFileBytes(path, "earlier " + n);
      CommitRecordPair p;
      p.target = n;
      p.aside = n + ".old";
      p.earlierKind = entryStamp(path.c_str(), &p.earlier, &p.earlierStamp);
      earlier.push_back(p.earlier);
      if (n != "a.ach") {
        p.temp = n + ".tmp";
        makeWorkFile(path + ".tmp", "new " + n);
        EXPECT_EQ(entryStamp((path + ".tmp").c_str(), &p.work, &p.workStamp), ENTRY_FILE);
      }
      made.push_back(p.work);
      pairs.push_back(p);
    }
    FileIdentity folder;
    EXPECT_EQ(folderIdentity(record.c_str(), &folder), 0);
    EXPECT_EQ(commitRecordWrite(record.c_str(), commitRecordText(outputRecordName("a"), folder, pairs), 1), 0);
    int step = 0;
    for (const std::string &n : names) {
      if (step++ < moves) fs::rename(at(n), at(n) + ".old");
      if (n != "a.ach" && step++ < moves) fs::rename(at(n) + ".tmp", at(n));
    }
  }
  std::string at(const std::string &n) const { return (dir / n).string(); }
  ~CutCommit() { fs::remove_all(dir); }
};
}  // namespace

namespace {
/* The identities of every name in the folder: what is at each name after a recovery. */
std::vector<std::pair<std::string, FileIdentity>> namesIn(const fs::path &dir) {
  std::vector<std::pair<std::string, FileIdentity>> all;
  for (const auto &e : fs::directory_iterator(dir)) {
    FileIdentity id;
    if (entryIdentity(e.path().string().c_str(), &id) == ENTRY_FILE) all.push_back({e.path().filename().string(), id});
  }
  std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  return all;
}
/* The name that holds the file of that identity ("" for none). */
std::string nameOfFile(const fs::path &dir, const FileIdentity &id) {
  for (const auto &n : namesIn(dir))
    if (n.second == id) return n.first;
  return std::string();
}
}  // namespace

/* A commit cut short by a kill, at each of its steps, and left as the kill left it: both sets
 * are whole (the new run's work files were written whole and checked before the record), so
 * the newer is kept: every new file at its name (the one the record noted), the output the new
 * run does not write gone, no work file, aside or record left. */
TEST(OutputBatch, ACommitCutShortAtAnyStepIsFinished) {
  const int steps = 5;   // a.sim and a.rst: aside, new; a.ach: aside (it goes)
  for (int moves = 0; moves <= steps; moves++) {
    SCOPED_TRACE("cut after " + std::to_string(moves) + " moves");
    CutCommit cut("output-cut", moves);
    const RecoverReport r = outputBatchRecover(cut.record);
    EXPECT_EQ(r.outcome, RECOVER_FORWARD);
    EXPECT_EQ(r.count, 3);
    for (size_t i = 0; i < cut.names.size(); i++) {
      const std::string &n = cut.names[i], path = cut.at(n);
      SCOPED_TRACE(n);
      FileIdentity now;
      if (n == "a.ach") {
        EXPECT_FALSE(fs::exists(path));
      } else {
        EXPECT_EQ(entryIdentity(path.c_str(), &now), ENTRY_FILE);
        EXPECT_TRUE(now == cut.made[i]) << "the new file";
      }
      EXPECT_FALSE(fs::exists(path + ".old"));
      EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
    EXPECT_FALSE(fs::exists(cut.record));
    EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_NONE) << "nothing left to do";
  }
}

/* The whole set is kept, whichever it is, and nothing is renamed over another file: a commit
 * cut short whose new set lost a file (a work file removed) is undone, every earlier file back
 * at its name by its own identity; the cases of a user who removed files after a kill late in
 * the commit (every new file at its name, the clean-up of the asides under way) and after a
 * kill before the last move (the aside files removed): the newer set put in place whole where
 * it is whole, and where neither is, the run with fewer files missing keeps its files at the
 * names and every other file of the commit is kept, the only copy of its run's output, under
 * the name that says whose it is. */
TEST(OutputBatch, TheWholeSetIsKeptAndNoFileIsReplaced) {
  struct Case {
    const char *name;
    int moves;
    std::vector<std::string> removed;   // by the user after the kill
    int outcome;
    const char *atNames;                // "new", "earlier": whose files the output names hold
    std::vector<std::string> aside;     // files kept aside, by their unmatched names
    std::vector<std::string> lost;
  } cases[] = {
      {"a work file removed before any move", 0, {"a.rst.tmp"}, RECOVER_BACK, "earlier", {}, {}},
      {"a work file removed midway", 2, {"a.rst.tmp"}, RECOVER_BACK, "earlier", {}, {}},
      {"the asides removed before the last move", 4, {"a.sim.old", "a.rst.old"}, RECOVER_FORWARD, "new", {}, {}},
      {"the asides removed after every move", 5, {"a.sim.old", "a.rst.old", "a.ach.old"}, RECOVER_FORWARD, "new", {},
       {}},
      {"a new file removed, no aside yet removed", 5, {"a.rst"}, RECOVER_BACK, "earlier", {}, {}},
      {"the clean-up under way, a new file removed", 5, {"a.sim.old", "a.rst"}, RECOVER_PARTIAL, "new",
       {"a.ach.unmatched-earlier", "a.rst.unmatched-earlier"}, {}},
      {"the clean-up under way, the new SIM removed", 5, {"a.sim.old", "a.sim"}, RECOVER_PARTIAL, "new",
       {"a.ach.unmatched-earlier", "a.rst.unmatched-earlier"}, {"a.sim"}},
      {"the tidied folder, more earlier files left", 1, {"a.sim.old", "a.sim.tmp", "a.rst.tmp"}, RECOVER_PARTIAL,
       "earlier", {}, {"a.sim"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CutCommit cut("output-whole-set", c.moves);
    for (const std::string &n : c.removed) fs::remove(cut.at(n));
    const auto before = namesIn(cut.dir);
    const RecoverReport r = outputBatchRecover(cut.record);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_FALSE(fs::exists(cut.record));
    const bool keptNew = std::string(c.atNames) == "new";
    for (size_t i = 0; i < cut.names.size(); i++) {
      const std::string &n = cut.names[i];
      FileIdentity now;
      const int kind = entryIdentity(cut.at(n).c_str(), &now);
      if (kind != ENTRY_NONE) EXPECT_TRUE(now == (keptNew ? cut.made[i] : cut.earlier[i])) << n << ": one run's";
      EXPECT_FALSE(fs::exists(cut.at(n) + ".old")) << n;
      EXPECT_FALSE(fs::exists(cut.at(n) + ".tmp")) << n;
    }
    // Nothing is lost but what the whole set replaces: every file there before is there still,
    // at its name or aside, unless the set kept is whole and the file the other run's.
    for (const auto &was : before) {
      if (was.first == "a.keep") continue;
      const std::string now = nameOfFile(cut.dir, was.second);
      bool otherRun = false;
      for (size_t i = 0; i < cut.names.size(); i++)
        otherRun = otherRun || (keptNew ? cut.earlier[i] == was.second : cut.made[i] == was.second);
      if (c.outcome == RECOVER_PARTIAL || !otherRun) EXPECT_NE(now, "") << was.first << " is gone";
    }
    std::vector<std::string> aside;
    for (const auto &n : namesIn(cut.dir))
      if (n.first.find(".unmatched-") != std::string::npos) aside.push_back(n.first);
    EXPECT_EQ(aside, c.aside);
    EXPECT_EQ(r.lost, c.lost);
    int severity = -1;
    const std::string text = outputRecoverText(r, cut.record, "result", &severity);
    EXPECT_EQ(severity, c.outcome == RECOVER_PARTIAL ? WARNING : 0) << text;
    for (const std::string &a : c.aside) {
      const std::string n = a.substr(0, a.find(".unmatched-"));
      EXPECT_NE(text.find(n + " as " + a), std::string::npos) << text;
    }
    for (const std::string &n : c.lost)
      EXPECT_NE(text.find("lost, no file of either run left: " + n), std::string::npos) << text;
    if (c.outcome == RECOVER_PARTIAL)
      EXPECT_NE(text.find(keptNew ? "The results of the run cut short that were left are in place"
                                  : "The earlier run's results that were left are in place again"),
                std::string::npos)
          << text;
  }
}

/* The recovery a program that does not run the project makes of the project's cut commit:
 * nothing without a record; under the project's lock taken for that moment and let go after
 * (another taker gets it then), every other lock of the caller kept; a lock another holder
 * has leaves the record as it is. */
TEST(OutputBatch, AProjectsCutCommitIsRecoveredUnderItsOwnLockOnly) {
  {
    CutCommit cut("output-project-none", 0);
    fs::remove(cut.record);
    const ProjectRecovery r = outputRecoverProject(cut.at("a"));
    EXPECT_FALSE(r.present);
    EXPECT_FALSE(r.busy);
    EXPECT_FALSE(fs::exists(cut.at("a.lock"))) << "no lock taken without a record";
  }
  {
    CutCommit cut("output-project-busy", 2);
    const std::string lock = cut.at("a.lock");
    ASSERT_EQ(run_lock_acquire_case(lock.c_str()), RUN_LOCK_HELD);   // a run of the project holds it
    const ProjectRecovery r = outputRecoverProject(cut.at("a"));
    EXPECT_TRUE(r.present);
    EXPECT_TRUE(r.busy);
    EXPECT_EQ(r.lock, lock);
    EXPECT_TRUE(fs::exists(cut.record)) << "the record left for the project's own run";
    run_lock_release_cases();
  }
  {
    CutCommit cut("output-project-back", 2);
    const ProjectRecovery r = outputRecoverProject(cut.at("a"));
    EXPECT_TRUE(r.present);
    EXPECT_FALSE(r.busy);
    EXPECT_EQ(r.start.recovered.outcome, RECOVER_FORWARD);
    EXPECT_FALSE(fs::exists(cut.record));
    EXPECT_EQ(run_lock_acquire_case(cut.at("a.lock").c_str()), RUN_LOCK_HELD) << "the lock let go";
    run_lock_release_cases();
  }
  {
    // The locks the caller held before (a coupled zone's case, its own run's) are its own: only
    // the project's lock taken for the recovery is let go.
    CutCommit cut("output-project-others", 2);
    const std::string zone = cut.at("b_room.lock"), run = cut.at("b.lock");
    ASSERT_EQ(run_lock_acquire_case(zone.c_str()), RUN_LOCK_HELD);
    ASSERT_EQ(run_lock_acquire(run.c_str()), RUN_LOCK_HELD);
    const ProjectRecovery r = outputRecoverProject(cut.at("a"));
    EXPECT_EQ(r.start.recovered.outcome, RECOVER_FORWARD);
    EXPECT_TRUE(fs::exists(zone)) << "the case lock held before";
    EXPECT_EQ(run_lock_acquire_case(zone.c_str()), RUN_LOCK_BUSY) << "the case lock held before";
    EXPECT_EQ(run_lock_held(), 1) << "the run's own lock";
    EXPECT_FALSE(fs::exists(cut.at("a.lock"))) << "the project's lock let go";
    EXPECT_EQ(run_lock_acquire_case(cut.at("a.lock").c_str()), RUN_LOCK_HELD) << "the project's lock let go";
    run_lock_release();
  }
}

/* The editor holds the project's lock around a whole save that moves results: the recovery
 * then works under that hold and leaves it held (a second taker is still refused after it). */
TEST(OutputBatch, AProjectsCutCommitIsRecoveredUnderTheCallersHold) {
  CutCommit cut("output-project-held", 2);
  const std::string lock = cut.at("a.lock");
  ASSERT_EQ(run_lock_acquire(lock.c_str()), RUN_LOCK_HELD);
  const ProjectRecovery r = outputRecoverProject(cut.at("a"), 1);
  EXPECT_TRUE(r.present);
  EXPECT_FALSE(r.busy);
  EXPECT_EQ(r.start.recovered.outcome, RECOVER_FORWARD);
  EXPECT_FALSE(fs::exists(cut.record));
  EXPECT_EQ(run_lock_held(), 1) << "the caller's hold kept";
  EXPECT_EQ(run_lock_acquire_case(lock.c_str()), RUN_LOCK_BUSY) << "nobody else takes it meanwhile";
  run_lock_release();
}

TEST(OutputBatch, AStartRefusedForWhatIsInTheWayNamesIt) {
  OutputStart s;
  EXPECT_EQ(outputStartRefusal(s, "result"), "");
  s.inTheWay = "p.cex.old";
  EXPECT_EQ(outputStartRefusal(s, "result"),
            "Not a file of this run, in the way of its results: p.cex.old; nothing was run; move it away and run again");
  EXPECT_EQ(outputStartRefusal(s, "output"),
            "Not a file of this run, in the way of its outputs: p.cex.old; nothing was run; move it away and run again");
}

/* Only a file the record noted is ever put back or removed: something else planted at an
 * aside name (a copy of equal bytes, a symbolic link to the earlier file, a FIFO) stays where
 * it is, whether the new set is put in place (a.rst's aside planted, its work file whole) or
 * the earlier run's files that are left (a.sim's aside planted, both work files removed: the
 * earlier set misses fewer), and the name whose earlier file it stands for stays empty. */
TEST(OutputBatch, RecoveryPutsBackOnlyTheFileItNoted) {
  enum Plant { COPY, LINK, FIFO };
  for (Plant plant : {COPY, LINK, FIFO}) {
#ifdef _WIN32
    if (plant != COPY) continue;
#endif
    for (bool keptNew : {true, false}) {
      SCOPED_TRACE(std::string(plant == COPY ? "copy" : plant == LINK ? "link" : "fifo") +
                   (keptNew ? ", the new set whole" : ", neither set whole"));
      CutCommit cut("output-planted", keptNew ? 3 : 1);   // a.sim new, a.rst aside; a.sim aside
      const std::string planted = keptNew ? "a.rst" : "a.sim", path = cut.at(planted), aside = path + ".old";
      fs::rename(aside, cut.at("elsewhere"));
      if (plant == COPY) fs::copy_file(cut.at("elsewhere"), aside);
      if (plant == LINK) fs::create_symlink(cut.at("elsewhere"), aside);
#ifndef _WIN32
      if (plant == FIFO) ASSERT_EQ(mkfifo(aside.c_str(), 0600), 0);
#endif
      if (!keptNew) fs::remove(cut.at("a.sim.tmp")), fs::remove(cut.at("a.rst.tmp"));
      const RecoverReport r = outputBatchRecover(cut.record);
      EXPECT_EQ(r.outcome, keptNew ? RECOVER_FORWARD : RECOVER_PARTIAL);
      EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << "what was planted stays";
      FileIdentity now;
      if (keptNew) {
        EXPECT_EQ(entryIdentity(path.c_str(), &now), ENTRY_FILE);
        EXPECT_TRUE(now == cut.made[1]) << "the new file in place";
      } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "nothing but the noted file is put back";
        for (size_t i : {1, 2}) {
          EXPECT_EQ(entryIdentity(cut.at(cut.names[i]).c_str(), &now), ENTRY_FILE);
          EXPECT_TRUE(now == cut.earlier[i]) << "the earlier run's files that are left, at their names";
        }
        int severity = 0;
        const std::string text = outputRecoverText(r, cut.record, "result", &severity);
        EXPECT_EQ(severity, WARNING);
        EXPECT_NE(text.find("lost, no file of either run left: a.sim"), std::string::npos) << text;
      }
      EXPECT_FALSE(fs::exists(path + ".tmp"));
      EXPECT_FALSE(fs::exists(cut.record)) << "no project is stuck on its record";
    }
  }
}

/* The case of a user who tidied the folder after a kill in the middle of a commit: the earlier
 * files moved aside and the work files not yet placed were removed, after every step of the
 * commit. Neither set is whole but before the first move (the earlier set is) and after the
 * last (the new set is): the output names hold one run's files, every file of the other run
 * is kept under its unmatched name and said, an output of which nothing is left is named as
 * lost, and the record goes. */
TEST(OutputBatch, ACommitWhoseMovedFilesWereRemovedIsNeverStuck) {
  const int steps = 5;
  for (int moves = 0; moves <= steps; moves++) {
    SCOPED_TRACE("cut after " + std::to_string(moves) + " moves, then *.old and *.tmp removed");
    CutCommit cut("output-tidied", moves);
    for (const std::string &n : cut.names) {
      fs::remove(cut.at(n) + ".old");
      fs::remove(cut.at(n) + ".tmp");
    }
    const RecoverReport r = outputBatchRecover(cut.record);
    EXPECT_FALSE(fs::exists(cut.record));
    EXPECT_EQ(r.outcome, moves >= 4 ? RECOVER_FORWARD : moves == 0 ? RECOVER_BACK : RECOVER_PARTIAL);
    int severity = -1;
    const std::string text = outputRecoverText(r, cut.record, "result", &severity);
    EXPECT_NE(severity, FATAL) << text;
    const bool keptNew = r.outcome == RECOVER_FORWARD || (r.outcome == RECOVER_PARTIAL && r.keptNew);
    for (size_t i = 0; i < cut.names.size(); i++) {
      const std::string path = cut.at(cut.names[i]);
      FileIdentity now;
      const int kind = entryIdentity(path.c_str(), &now);
      // At the output's name: the kept run's file or nothing, never the other's beside them.
      if (kind != ENTRY_NONE) EXPECT_TRUE(now == (keptNew ? cut.made[i] : cut.earlier[i])) << cut.names[i];
      const int kept = entryIdentity(outputUnmatchedName(path, keptNew ? false : true).c_str(), &now);
      if (kept != ENTRY_NONE) {
        EXPECT_TRUE(now == (keptNew ? cut.earlier[i] : cut.made[i]));
        const std::string as =
            cut.names[i] + " as " + cut.names[i] + (keptNew ? ".unmatched-earlier" : ".unmatched-new");
        EXPECT_NE(text.find(as), std::string::npos) << text;
      }
      if (r.outcome == RECOVER_PARTIAL && kind == ENTRY_NONE && kept == ENTRY_NONE && cut.names[i] != "a.ach")
        EXPECT_NE(text.find("lost, no file of either run left: "), std::string::npos) << text;
    }
    EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_NONE);
  }
}

/* A second name of the record (a hard link a backup took between the kill and the next run)
 * changes nothing: the commit is finished as it would be without it. */
TEST(OutputBatch, AHardLinkToTheRecordChangesNothing) {
#ifndef _WIN32
  CutCommit cut("output-record-link", 3);
  fs::create_hard_link(cut.record, cut.dir / "backup.keep");
  EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_FORWARD);
  FileIdentity now;
  for (size_t i = 0; i < 2; i++) {
    EXPECT_EQ(entryIdentity(cut.at(cut.names[i]).c_str(), &now), ENTRY_FILE);
    EXPECT_TRUE(now == cut.made[i]) << cut.names[i];
    EXPECT_FALSE(fs::exists(cut.at(cut.names[i]) + ".old"));
  }
  EXPECT_FALSE(fs::exists(cut.at("a.ach")));
  EXPECT_FALSE(fs::exists(cut.record));
  EXPECT_TRUE(fs::exists(cut.dir / "backup.keep")) << "the backup's own name is not the recovery's";
#endif
}

/* A move aside never replaces anything: a file at the aside name, held open by another program
 * or not, stays as it is, and so does the file that was to move. */
TEST(OutputBatch, AMoveAsideNeverReplaces) {
  fs::path dir = testScratchPath("output-aside-taken");
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held open" : "not held");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "a.ach").string(), aside = outputAsideName(path);
    writeFileBytes(path, "earlier");
    writeFileBytes(aside, "theirs");
    const FileIdentity theirs = identityOf(aside), earlier = identityOf(path);
    FILE *holder = held ? fopen(aside.c_str(), "rb") : nullptr;   // fopen shares no delete access
    if (held) ASSERT_NE(holder, nullptr);
    errno = 0;
    EXPECT_NE(fileMoveAside(path.c_str(), aside.c_str()), 0);
    EXPECT_EQ(errno, EEXIST);
    if (holder) fclose(holder);
    EXPECT_TRUE(identityOf(aside) == theirs);
    EXPECT_EQ(readFileBytes(aside), "theirs");
    EXPECT_TRUE(identityOf(path) == earlier);
  }
  fs::remove_all(dir);
}

/* The record's reader: a record whole and of this project reads back as written; one cut
 * short anywhere, damaged in any byte, or of another project (another record name, another
 * folder, pairs named after another project or with names not their own) is refused. */
TEST(OutputBatch, RecordParserRefusesTruncatedDamagedAndForeignRecords) {
  const FileIdentity folder{7, 42};
  std::vector<CommitRecordPair> pairs(2);
  pairs[0].temp = "p.sim.tmp", pairs[0].target = "p.sim", pairs[0].aside = "p.sim.old";
  pairs[0].work = {7, 100}, pairs[0].earlier = {7, 101}, pairs[0].earlierKind = ENTRY_FILE;
  pairs[1].target = "p_CO2.cex", pairs[1].aside = "p_CO2.cex.old";   // goes: no work file
  pairs[1].earlier = {7, 102}, pairs[1].earlierKind = ENTRY_LINK;
  pairs[0].workStamp = FileStamp{4096, 1766050000, 123456789}, pairs[1].earlierStamp = FileStamp{3, -5, 0};
  const std::string text = commitRecordText("p.keep", folder, pairs);
  std::vector<CommitRecordPair> read;
  ASSERT_EQ(commitRecordParse(text, "p.keep", folder, &read), RECORD_WHOLE);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].temp, "p.sim.tmp");
  EXPECT_EQ(read[0].target, "p.sim");
  EXPECT_TRUE(read[0].work == pairs[0].work);
  EXPECT_TRUE(read[0].earlier == pairs[0].earlier);
  EXPECT_EQ(read[1].temp, "");
  EXPECT_EQ(read[1].earlierKind, ENTRY_LINK);
  // Cut short at every length, and every byte changed: not a record this program wrote (it is
  // written whole under its work name and only then linked to its own).
  for (size_t n = 0; n < text.size(); n++)
    EXPECT_EQ(commitRecordParse(text.substr(0, n), "p.keep", folder, &read), RECORD_NOT_OURS) << "cut at " << n;
  for (size_t i = 0; i < text.size(); i++) {
    std::string damaged = text;
    damaged[i] = damaged[i] == 'x' ? 'y' : 'x';
    EXPECT_EQ(commitRecordParse(damaged, "p.keep", folder, &read), RECORD_NOT_OURS) << "byte " << i;
    EXPECT_TRUE(read.empty());
  }
  EXPECT_EQ(commitRecordParse("", "p.keep", folder, &read), RECORD_NOT_OURS);
  EXPECT_EQ(commitRecordParse("my own notes\n", "p.keep", folder, &read), RECORD_NOT_OURS);
  // Another project's.
  EXPECT_EQ(commitRecordParse(text, "q.keep", folder, &read), RECORD_NOT_OURS) << "another record name";
  EXPECT_TRUE(read.empty());
  // Another folder or volume (a copy, a disk mounted again): read, for its stamps to tell.
  for (const FileIdentity &elsewhere : {FileIdentity{7, 43}, FileIdentity{8, 42}}) {
    EXPECT_EQ(commitRecordParse(text, "p.keep", elsewhere, &read), RECORD_ELSEWHERE);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].stamped);
    EXPECT_TRUE(read[0].workStamp.sameAs(pairs[0].workStamp) && read[0].workStamp.nanos == 123456789);
    EXPECT_TRUE(read[1].earlierStamp.seconds == -5 && read[1].earlierStamp.size == 3);
  }
  struct Bad {
    const char *name;
    std::string temp, target, aside;
  } bad[] = {{"a target named after another project", "q.sim.tmp", "q.sim", "q.sim.old"},
             {"a target in another folder", "../p.sim.tmp", "../p.sim", "../p.sim.old"},
             {"a name that only begins like the project's", "px.sim.tmp", "px.sim", "px.sim.old"},
             {"a work name not the target's", "p.rst.tmp", "p.sim", "p.sim.old"},
             {"an aside name not the target's", "p.sim.tmp", "p.sim", "p.rst.old"},
             {"the project file", "p.prj.tmp", "p.prj", "p.prj.old"},
             {"a user's file", "", "p.notes", "p.notes.old"},
             {"a work kind of the table", "", "p.sim.tmp", "p.sim.tmp.old"},
             {"a species' file of another kind", "", "p_CO2.prj", "p_CO2.prj.old"},
             {"a zone's output in a folder", "", "p_x/y.cmo", "p_x/y.cmo.old"}};
  for (const Bad &b : bad) {
    std::vector<CommitRecordPair> one(1, pairs[0]);
    one[0].temp = b.temp, one[0].target = b.target, one[0].aside = b.aside;
    EXPECT_EQ(commitRecordParse(commitRecordText("p.keep", folder, one), "p.keep", folder, &read), RECORD_NOT_OURS)
        << b.name;
  }
  // Every kind a run keeps, its species' CEX and the coupled zone's outputs are outputs.
  for (const char *target : {"p.sim", "p.rst", "p.val", "p.bal", "p.log", "p.sqlite3", "p.xlog", "p.rxr", "p_CO2.cex",
                             "p_room.cmo", "p_room.ewc", "p_room.var", "p_room.bal"}) {
    std::vector<CommitRecordPair> one(1, pairs[0]);
    one[0].temp = std::string(target) + ".tmp", one[0].target = target, one[0].aside = std::string(target) + ".old";
    EXPECT_EQ(commitRecordParse(commitRecordText("p.keep", folder, one), "p.keep", folder, &read), RECORD_WHOLE)
        << target;
  }
  // Every CFD output the writers take from the table: a zone's after the project's stem, a
  // case's (cfd-run's log among them) after the case's own record's stem.
  for (int i = 0; i < CfdOutputKindCount; i++) {
    const CfdOutputKind &k = CfdOutputKinds[i];
    SCOPED_TRACE(k.extension);
    std::vector<CommitRecordPair> one(1, pairs[0]);
    const std::string zone = std::string("p_room") + k.extension, cfdCase = std::string("p") + k.extension;
    one[0].temp = zone + ".tmp", one[0].target = zone, one[0].aside = zone + ".old";
    if (k.writers & CFD_OUT_ZONE)
      EXPECT_EQ(commitRecordParse(commitRecordText("p.keep", folder, one), "p.keep", folder, &read), RECORD_WHOLE);
    one[0].temp = cfdCase + ".tmp", one[0].target = cfdCase, one[0].aside = cfdCase + ".old";
    if (k.writers & CFD_OUT_CASE)
      EXPECT_EQ(commitRecordParse(commitRecordText("p.keep", folder, one), "p.keep", folder, &read), RECORD_WHOLE);
  }
  // The header is the record's own: a text of the same lines and a matching sum under another
  // first line is not one.
  {
    std::string other = text.substr(0, text.rfind("end\t"));
    other.replace(0, other.find('\n'), "NorvelX commit record 9");
    char end[64];
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : other) h = (h ^ c) * 1099511628211ull;
    snprintf(end, sizeof end, "end\t2\t%016llx\n", (unsigned long long)h);
    EXPECT_EQ(commitRecordParse(other + end, "p.keep", folder, &read), RECORD_NOT_OURS);
    other.replace(0, other.find('\n'), "NorvelX commit record 3");   // the same length: the sum is redone
    h = 1469598103934665603ull;
    for (unsigned char c : other) h = (h ^ c) * 1099511628211ull;
    snprintf(end, sizeof end, "end\t2\t%016llx\n", (unsigned long long)h);
    EXPECT_EQ(commitRecordParse(other + end, "p.keep", folder, &read), RECORD_WHOLE) << "the check itself";
  }
}

/* Names with any byte a file system allows (a tab, a line end, a '%', a character of another
 * script) are written so that they read back. */
TEST(OutputBatch, RecordNamesOfAnyCharacterReadBack) {
  const FileIdentity folder{7, 42};
  for (std::string stem : {std::string("a\tb"), std::string("a\nb"), std::string("100%"), std::string("x\r"),
                           std::string("\xc3\xa9t\xc3\xa9"), std::string("a%09b")}) {
    std::vector<CommitRecordPair> pairs(1);
    pairs[0].temp = stem + ".sim.tmp", pairs[0].target = stem + ".sim", pairs[0].aside = stem + ".sim.old";
    pairs[0].work = {7, 1}, pairs[0].earlier = {7, 2}, pairs[0].earlierKind = ENTRY_FILE;
    std::vector<CommitRecordPair> read;
    const std::string text = commitRecordText(stem + ".keep", folder, pairs);
    ASSERT_EQ(commitRecordParse(text, stem + ".keep", folder, &read), RECORD_WHOLE) << text;
    EXPECT_EQ(read[0].target, stem + ".sim");
    EXPECT_EQ(read[0].temp, stem + ".sim.tmp");
  }
}

namespace {
/* A record in a form the engine wrote before: without the stamps (header 2), and before names
 * were escaped too (header 1), with its sum. */
std::string earlierForm(const std::string &text, int form) {
  std::string body;
  size_t at = 0;
  for (std::string line; at < text.size() && text.compare(at, 4, "end\t") != 0; at += line.size() + 1) {
    line = text.substr(at, text.find('\n', at) - at);
    if (line.compare(0, 5, "pair\t") == 0) {
      size_t from = 0;
      for (int tab = 0; tab < 6; tab++) from = line.find('\t', from) + 1;
      size_t to = from;
      for (int tab = 0; tab < 6; tab++) to = line.find('\t', to) + 1;
      body += line.substr(0, from) + line.substr(to) + "\n";
    } else {
      body += line + "\n";
    }
  }
  body.replace(0, body.find('\n'), "NorvelX commit record " + std::to_string(form));
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  const size_t count = (size_t)std::count(body.begin(), body.end(), '\n') - 3;
  char end[64];
  snprintf(end, sizeof end, "end\t%zu\t%016llx\n", count, (unsigned long long)h);
  return body + end;
}
std::string firstForm(const std::string &text) { return earlierForm(text, 1); }
}  // namespace

/* A name that holds a byte no file name can hold (a NUL, where every file call stops; a folder
 * separator; a ':' after the stem) reaches a file other than the one it spells: in either form
 * of the record, whole or (the earlier form) cut short, it is refused, and the refusal says
 * which name and what it holds. A stem that
 * holds a ':' (a POSIX name) is the project's own. */
TEST(OutputBatch, RecordNamesNoFileCanHaveAreRefused) {
  const FileIdentity folder{7, 42};
  struct Case {
    const char *what;
    std::string target, said;
  } cases[] = {
      {"a NUL", std::string("p_notes.txt\0.cex", 16), "\"p_notes.txt%00.cex\" in it holds a NUL"},
      {"a NUL before the stem's end", std::string("p\0_a.cex", 8), "holds a NUL"},
      {"a slash", "p_a/b.cex", "holds a folder separator"},
      {"a backslash", "p_a\\b.cex", "holds a folder separator"},
      {"a colon after the stem", "p_a:b.cex", "holds a ':'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CommitRecordPair> pairs(1);
    pairs[0].target = c.target, pairs[0].aside = c.target + ".old";
    pairs[0].earlier = {7, 102}, pairs[0].earlierKind = ENTRY_FILE;
    const std::string text = commitRecordText("p.keep", folder, pairs);
    // The earlier form holds its names as they stand: the NUL itself.
    std::string raw = text;
    for (size_t at; (at = raw.find("%00")) != std::string::npos;) raw.replace(at, 3, std::string(1, '\0'));
    for (const std::string &form : {text, firstForm(raw)}) {
      std::vector<CommitRecordPair> read;
      std::string wrong;
      EXPECT_EQ(commitRecordParse(form, "p.keep", folder, &read, &wrong), RECORD_NOT_OURS) << form;
      EXPECT_TRUE(read.empty());
      EXPECT_NE(wrong.find(c.said), std::string::npos) << wrong;
    }
    // The earlier form cut short before its end (otherwise removed as cut while written).
    const std::string cut = firstForm(raw).substr(0, firstForm(raw).rfind("end\t"));
    std::vector<CommitRecordPair> read;
    std::string wrong;
    EXPECT_EQ(commitRecordParse(cut, "p.keep", folder, &read, &wrong), RECORD_NOT_OURS);
    EXPECT_NE(wrong.find(c.said), std::string::npos) << wrong;
  }
  std::vector<CommitRecordPair> pairs(1);
  pairs[0].temp = "a:b.sim.tmp", pairs[0].target = "a:b.sim", pairs[0].aside = "a:b.sim.old";
  pairs[0].work = {7, 1}, pairs[0].earlier = {7, 2}, pairs[0].earlierKind = ENTRY_FILE;
  std::vector<CommitRecordPair> read;
  std::string wrong = "x";
  EXPECT_EQ(commitRecordParse(commitRecordText("a:b.keep", folder, pairs), "a:b.keep", folder, &read, &wrong),
            RECORD_WHOLE);
  EXPECT_EQ(wrong, "");
}

/* Records the engine wrote before are still recovered in their own folder, where the identities
 * hold: the first form (header 1, written in place) whole reads as one, cut short after its own
 * name it is one cut while written (before any move), anything else of that header is not
 * ours; the second form (header 2, no stamps) whole reads as one. */
TEST(OutputBatch, TheEarlierFormOfTheRecordIsStillRecovered) {
  for (int form : {1, 2}) {
    SCOPED_TRACE("form " + std::to_string(form));
    CutCommit cut("output-first-form", 3);
    const std::string text = earlierForm(readFileBytes(cut.record), form);
    fs::remove(cut.record);
    writeFileBytes(cut.record, text);
    std::vector<CommitRecordPair> read;
    FileIdentity dir;
    ASSERT_EQ(folderIdentity(cut.record.c_str(), &dir), 0);
    EXPECT_EQ(commitRecordParse(text, "a.keep", dir, &read), RECORD_WHOLE);
    EXPECT_FALSE(read.empty() || read[0].stamped);
    const size_t own = text.find('\n', text.find("record\t")) + 1;
    for (size_t n = 0; n < text.size(); n++)
      EXPECT_EQ(commitRecordParse(text.substr(0, n), "a.keep", dir, &read),
                form == 1 && n >= own ? RECORD_CUT : RECORD_NOT_OURS)
          << "cut at " << n;
    EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_FORWARD);
    FileIdentity now;
    for (size_t i = 0; i < 2; i++) {
      EXPECT_EQ(entryIdentity(cut.at(cut.names[i]).c_str(), &now), ENTRY_FILE);
      EXPECT_TRUE(now == cut.made[i]) << cut.names[i];
    }
  }
}

namespace {
/* The folder copied as a backup or `cp -a` copies it: every file new (another identity), its
 * bytes and its time of last change kept. */
void copyKeepingTimes(const fs::path &from, const fs::path &to) {
  fs::create_directories(to);
  for (const auto &e : fs::directory_iterator(from)) {
    if (!e.is_regular_file()) continue;
    fs::copy_file(e.path(), to / e.path().filename());
    fs::last_write_time(to / e.path().filename(), fs::last_write_time(e.path()));
  }
}
}  // namespace

/* A folder copied after a kill in the commit (or its disk mounted again: every identity
 * changes): the record's files are told by name, size and time of last change, and the copy
 * ends as the folder itself would, the newer set whole at the output names (also after the
 * user removed the asides there); a record of the form before the stamps cannot tell them, and
 * is left as it is, refused, naming which files beside it are each run's. */
/* A stamp taken on one side and read on the other: Windows keeps times in 100 ns steps, so a
 * POSIX stamp of the same file reads there cut to its step; a file system of whole seconds
 * keeps no part of a second. Any other difference is another file. */
TEST(OutputBatch, StampsAgreeToTheCoarserClockOfTheTwoSides) {
  struct Case {
    const char *what;
    FileStamp a, b;
    bool same;
  } cases[] = {
      {"equal to the nanosecond", {10, 1766050000, 123456789}, {10, 1766050000, 123456789}, true},
      {"one nanosecond apart", {10, 1766050000, 123456789}, {10, 1766050000, 123456788}, false},
      {"a POSIX stamp and the same time read on Windows", {10, 1766050000, 123456789}, {10, 1766050000, 123456700},
       true},
      {"read on Windows, then the POSIX stamp", {10, 1766050000, 123456700}, {10, 1766050000, 123456789}, true},
      {"a step of 100 ns apart on Windows", {10, 1766050000, 123456800}, {10, 1766050000, 123456789}, false},
      {"neither a whole number of 100 ns", {10, 1766050000, 123456781}, {10, 1766050000, 123456789}, false},
      {"whole seconds on one side", {10, 1766050000, 0}, {10, 1766050000, 123456789}, true},
      {"another second", {10, 1766050001, 123456700}, {10, 1766050000, 123456789}, false},
      {"another size", {11, 1766050000, 123456789}, {10, 1766050000, 123456789}, false},
      {"before 1970, read on Windows", {3, -5, 999999999}, {3, -5, 999999900}, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.a.sameAs(c.b), c.same) << c.what;
    EXPECT_EQ(c.b.sameAs(c.a), c.same) << c.what << " (the other way)";
  }
}

TEST(OutputBatch, ARecordInACopiedFolderIsActedOnByItsStamps) {
  for (int moves : {0, 3, 5}) {
    for (bool tidied : {false, true}) {
      SCOPED_TRACE("cut after " + std::to_string(moves) + (tidied ? " moves, the asides removed" : " moves"));
      CutCommit cut("output-copied", moves);
      const fs::path copy = cut.dir / "copy";
      copyKeepingTimes(cut.dir, copy);
      if (tidied)
        for (const std::string &n : cut.names) fs::remove(copy / (n + ".old"));
      const RecoverReport r = outputBatchRecover((copy / "a.keep").string());
      EXPECT_EQ(r.outcome, RECOVER_FORWARD);
      EXPECT_TRUE(r.elsewhere);
      for (size_t i = 0; i < 2; i++)
        EXPECT_EQ(readFileBytes((copy / cut.names[i]).string()), "new " + cut.names[i]);
      EXPECT_FALSE(fs::exists(copy / "a.ach"));
      for (const auto &n : namesIn(copy)) EXPECT_EQ(n.first.find_first_of("."), n.first.rfind('.')) << n.first;
      int severity = -1;
      const std::string text = outputRecoverText(r, "a.keep", "result", &severity);
      EXPECT_EQ(severity, 0);
      EXPECT_NE(text.find("the record came from another folder or disk"), std::string::npos) << text;
      for (size_t i = 0; i < cut.names.size(); i++) {
        FileIdentity now;
        if (entryIdentity(cut.at(cut.names[i]).c_str(), &now) == ENTRY_FILE)
          EXPECT_TRUE(now == cut.earlier[i] || now == cut.made[i]) << "the original folder untouched";
      }
    }
  }
  // The form before the stamps, in a copy: the files it names beside it told by the commit's order.
  CutCommit cut("output-copied-form-2", 3);
  const std::string text = earlierForm(readFileBytes(cut.record), 2);
  fs::remove(cut.record);
  writeFileBytes(cut.record, text);
  const fs::path copy = cut.dir / "copy";
  copyKeepingTimes(cut.dir, copy);
  const RecoverReport r = outputBatchRecover((copy / "a.keep").string());
  EXPECT_EQ(r.outcome, RECOVER_ELSEWHERE);
  EXPECT_EQ(readFileBytes((copy / "a.keep").string()), text);
  EXPECT_EQ(r.newFiles, (std::vector<std::string>{"a.sim", "a.rst.tmp"}));
  EXPECT_EQ(r.earlierFiles, (std::vector<std::string>{"a.sim.old", "a.rst.old", "a.ach"}));
  int severity = 0;
  const std::string said = outputRecoverText(r, "a.keep", "result", &severity);
  EXPECT_EQ(severity, FATAL);
  EXPECT_NE(said.find("comes from another folder or disk"), std::string::npos) << said;
  EXPECT_NE(said.find("the run cut short's: a.sim, a.rst.tmp; the earlier run's: a.sim.old, a.rst.old, a.ach"),
            std::string::npos)
      << said;
}

/* At the start of a run: anything at the record's name that is not a record this program wrote
 * for these outputs (a record damaged, a user's own file of that name, a record of another
 * folder) is left byte-equal and refused (FATAL, naming it), nothing else touched; an earlier
 * form's record cut short while written is removed with a WARNING; something other than a
 * regular file at the record's name is left and refused. */
TEST(OutputBatch, RecoveryOfARecordThatIsNotWholeTouchesNothingElse) {
  CutCommit cut("output-not-whole", 3);
  const std::string text = readFileBytes(cut.record);
  for (const std::string &planted : {text.substr(0, text.size() / 2), std::string("my notes on this project\n")}) {
    fs::remove(cut.record);
    writeFileBytes(cut.record, planted);
    const RecoverReport r = outputBatchRecover(cut.record);
    EXPECT_EQ(r.outcome, RECOVER_NOT_OURS);
    EXPECT_EQ(readFileBytes(cut.record), planted) << "left byte-equal";
    EXPECT_TRUE(fs::exists(cut.at("a.sim.old"))) << "nothing acted on";
    int severity = 0;
    const std::string said = outputRecoverText(r, cut.record, "result", &severity);
    EXPECT_EQ(severity, FATAL);
    EXPECT_NE(said.find(cut.record), std::string::npos) << said;
  }
  const std::string first = firstForm(text);
  fs::remove(cut.record);
  writeFileBytes(cut.record, first.substr(0, first.size() / 2));
  EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_CUT);
  EXPECT_FALSE(fs::exists(cut.record));
  EXPECT_TRUE(fs::exists(cut.at("a.sim.old"))) << "nothing acted on";
  fs::path other = cut.dir / "other";
  fs::create_directories(other);
  writeFileBytes((other / "a.keep").string(), text);   // a whole record of the project, alone in another folder
  const RecoverReport alone = outputBatchRecover((other / "a.keep").string());
  EXPECT_EQ(alone.outcome, RECOVER_ELSEWHERE);
  int severity = 0;
  const std::string said = outputRecoverText(alone, "a.keep", "result", &severity);
  EXPECT_EQ(severity, FATAL);
  EXPECT_NE(said.find("The commit record a.keep comes from another folder or disk"), std::string::npos) << said;
  EXPECT_NE(said.find("no file beside it is one it names"), std::string::npos) << said;
  EXPECT_EQ(readFileBytes((other / "a.keep").string()), text);
  EXPECT_TRUE(fs::exists(cut.at("a.sim.old")));
  writeFileBytes(cut.record, text);
  EXPECT_EQ(outputBatchRecover(cut.record, 0).outcome, RECOVER_NO_LOCK) << "acted on only under the lock";
  EXPECT_EQ(readFileBytes(cut.record), text);
  fs::remove(cut.record);
  fs::create_directories(cut.record);
  EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_NOT_REGULAR);
  EXPECT_TRUE(fs::is_directory(cut.record));
}

/* An earlier output the run no longer writes goes in the commit, and a failed commit puts it
 * back; one that cannot be moved aside fails the commit with every earlier file in place. */
TEST(OutputBatch, AResultNoLongerWrittenGoesWithTheEarlierSet) {
  fs::path dir = testScratchPath("output-gone");
  for (int fail : {0, 1, 2}) {
    SCOPED_TRACE(fail == 0 ? "kept" : fail == 1 ? "a later step failing" : "the removal failing");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string sim = (dir / "a.sim").string(), ach = (dir / "a.ach").string(),
                      rst = (dir / "a.rst").string();
    for (const std::string &p : {sim, ach, rst}) writeFileBytes(p, "earlier");
    const FileIdentity earlierAch = identityOf(ach);
    OutputBatch batch((dir / "a.keep").string());
    makeWorkFile(sim + ".tmp", "new");
    ASSERT_EQ(batch.add((sim + ".tmp").c_str(), sim.c_str()), 0);
    batch.remove(ach.c_str());
    batch.remove(sim.c_str());   // written again: the new file wins
    makeWorkFile(rst + ".tmp", "new");
    ASSERT_EQ(batch.add((rst + ".tmp").c_str(), rst.c_str()), 0);
    if (fail == 1) fs::create_directories(rst + ".old/full");
    if (fail == 2) fs::create_directories(ach + ".old/full");
    CommitReport r;
    EXPECT_EQ(batch.commit(&r), fail ? 1 : 0);
    const std::string &target = r.failedPath;
    EXPECT_EQ(readFileBytes(sim), fail ? "earlier" : "new");
    EXPECT_EQ(fs::exists(ach), fail != 0);
    if (fail) EXPECT_TRUE(identityOf(ach) == earlierAch);
    if (fail == 2) EXPECT_EQ(target, ach);
    EXPECT_FALSE(fs::exists(sim + ".old"));
    EXPECT_FALSE(fs::exists(dir / "a.keep"));
  }
  fs::remove_all(dir);
}
