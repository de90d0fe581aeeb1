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
      p.earlierKind = entryIdentity(path.c_str(), &p.earlier);
      earlier.push_back(p.earlier);
      if (n != "a.ach") {
        p.temp = n + ".tmp";
        makeWorkFile(path + ".tmp", "new " + n);
        p.work = identityOf(path + ".tmp");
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

/* A commit cut short by a kill, at each of its steps: the next run's recovery (its record
 * present) puts every earlier file back by its own identity, even where a new file holds the
 * name, and removes the new ones and the record; once every move was made it finishes the
 * commit instead (the earlier files kept aside go). No work file, aside or record is left. */
TEST(OutputBatch, AsideLeftByAKilledCommitIsPutBackOrRemoved) {
  const int steps = 5;   // a.sim and a.rst: aside, new; a.ach: aside (it goes)
  for (int moves = 0; moves <= steps; moves++) {
    SCOPED_TRACE("cut after " + std::to_string(moves) + " moves");
    CutCommit cut("output-cut", moves);
    const RecoverReport r = outputBatchRecover(cut.record);
    EXPECT_EQ(r.outcome, moves == steps ? RECOVER_FORWARD : RECOVER_BACK);
    EXPECT_EQ(r.count, 3);
    for (size_t i = 0; i < cut.names.size(); i++) {
      const std::string &n = cut.names[i], path = cut.at(n);
      SCOPED_TRACE(n);
      FileIdentity now;
      if (moves < steps) {
        EXPECT_EQ(entryIdentity(path.c_str(), &now), ENTRY_FILE);
        EXPECT_TRUE(now == cut.earlier[i]) << "the earlier file itself";
      } else if (n == "a.ach") {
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

/* The recovery a program that does not run the project makes of the project's cut commit:
 * nothing without a record; under the project's lock taken for that moment and let go after
 * (another taker gets it then); a lock another holder has leaves the record as it is. */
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
    EXPECT_EQ(r.start.recovered.outcome, RECOVER_BACK);
    EXPECT_FALSE(fs::exists(cut.record));
    EXPECT_EQ(run_lock_acquire_case(cut.at("a.lock").c_str()), RUN_LOCK_HELD) << "the lock let go";
    run_lock_release_cases();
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
  EXPECT_EQ(r.start.recovered.outcome, RECOVER_BACK);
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

/* Only a file the record noted is ever put back: something else planted at an aside name (a
 * copy of equal bytes, a symbolic link to the earlier file, a FIFO) stays where it is and the
 * name stays empty; the new file of that pair is kept under its unmatched name, every other
 * pair is rolled back, the record goes and the run is told in one WARNING. */
TEST(OutputBatch, RecoveryPutsBackOnlyTheFileItNoted) {
  enum Plant { COPY, LINK, FIFO };
  for (Plant plant : {COPY, LINK, FIFO}) {
#ifdef _WIN32
    if (plant != COPY) continue;
#endif
    SCOPED_TRACE(plant == COPY ? "copy" : plant == LINK ? "link" : "fifo");
    CutCommit cut("output-planted", 3);   // a.sim new, a.rst aside
    const std::string rst = cut.at("a.rst"), aside = rst + ".old";
    fs::rename(aside, cut.at("elsewhere"));
    if (plant == COPY) fs::copy_file(cut.at("elsewhere"), aside);
    if (plant == LINK) fs::create_symlink(cut.at("elsewhere"), aside);
#ifndef _WIN32
    if (plant == FIFO) ASSERT_EQ(mkfifo(aside.c_str(), 0600), 0);
#endif
    const RecoverReport r = outputBatchRecover(cut.record);
    EXPECT_EQ(r.outcome, RECOVER_PARTIAL);
    EXPECT_FALSE(fs::exists(fs::symlink_status(rst))) << "nothing but the noted file is put back";
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << "what was planted stays";
    FileIdentity now;
    EXPECT_EQ(entryIdentity(cut.at("a.sim").c_str(), &now), ENTRY_FILE);
    EXPECT_TRUE(now == cut.earlier[0]) << "the other pairs are rolled back all the same";
    EXPECT_EQ(entryIdentity(outputUnmatchedName(rst, true).c_str(), &now), ENTRY_FILE);
    EXPECT_TRUE(now == cut.made[1]) << "the new file kept, under a name that says what it is";
    EXPECT_FALSE(fs::exists(rst + ".tmp"));
    EXPECT_FALSE(fs::exists(cut.record)) << "no project is stuck on its record";
    int severity = 0;
    const std::string text = outputRecoverText(r, cut.record, "result", &severity);
    EXPECT_EQ(severity, WARNING);
    EXPECT_NE(text.find("a.rst as a.rst.unmatched-new"), std::string::npos) << text;
  }
}

/* The case of a user who tidied the folder after a kill in the middle of a commit: the earlier
 * files moved aside and the work files not yet placed were removed. Neither set can be put back
 * whole: the earlier files left return to their names, the new files whose earlier ones are
 * gone keep their unmatched names, an output of which nothing is left is named as lost, and the
 * record goes. Also after every other step of the commit. */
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
    int severity = -1;
    const std::string text = outputRecoverText(r, cut.record, "result", &severity);
    EXPECT_NE(severity, FATAL) << text;
    for (size_t i = 0; i < cut.names.size(); i++) {
      const std::string path = cut.at(cut.names[i]);
      FileIdentity now;
      const int kind = entryIdentity(path.c_str(), &now);
      // At the output's name: the earlier file or nothing, never the new one beside earlier ones.
      if (r.outcome != RECOVER_FORWARD && kind != ENTRY_NONE) EXPECT_TRUE(now == cut.earlier[i]) << cut.names[i];
      const int kept = entryIdentity(outputUnmatchedName(path, true).c_str(), &now);
      if (kept != ENTRY_NONE) {
        EXPECT_TRUE(now == cut.made[i]);
        EXPECT_NE(text.find(cut.names[i] + " as " + cut.names[i] + ".unmatched-new"), std::string::npos) << text;
      }
      if (r.outcome == RECOVER_PARTIAL && kind == ENTRY_NONE && kept == ENTRY_NONE && cut.names[i] != "a.ach")
        EXPECT_NE(text.find("lost, no file of either run left: "), std::string::npos) << text;
    }
    EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_NONE);
  }
}

/* A second name of the record (a hard link a backup took between the kill and the next run)
 * changes nothing: the commit is undone as it would be without it. */
TEST(OutputBatch, AHardLinkToTheRecordChangesNothing) {
#ifndef _WIN32
  CutCommit cut("output-record-link", 3);
  fs::create_hard_link(cut.record, cut.dir / "backup.keep");
  EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_BACK);
  FileIdentity now;
  for (size_t i = 0; i < cut.names.size(); i++) {
    EXPECT_EQ(entryIdentity(cut.at(cut.names[i]).c_str(), &now), ENTRY_FILE);
    EXPECT_TRUE(now == cut.earlier[i]) << cut.names[i];
    EXPECT_FALSE(fs::exists(cut.at(cut.names[i]) + ".old"));
  }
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
  struct Other {
    const char *name;
    std::string text, record;
    FileIdentity folder;
  } others[] = {
      {"another record name", text, "q.keep", folder},
      {"another folder", text, "p.keep", FileIdentity{7, 43}},
      {"another volume", text, "p.keep", FileIdentity{8, 42}},
  };
  for (const Other &o : others) {
    EXPECT_EQ(commitRecordParse(o.text, o.record, o.folder, &read), RECORD_NOT_OURS) << o.name;
    EXPECT_TRUE(read.empty());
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
    other.replace(0, other.find('\n'), "NorvelX commit record 2");   // the same length: the sum is redone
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
/* A record in the form the engine wrote before names were escaped (header 1), with its sum. */
std::string firstForm(const std::string &text) {
  std::string body = text.substr(0, text.rfind("end\t"));
  body.replace(0, body.find('\n'), "NorvelX commit record 1");
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  const size_t count = (size_t)std::count(body.begin(), body.end(), '\n') - 3;
  char end[64];
  snprintf(end, sizeof end, "end\t%zu\t%016llx\n", count, (unsigned long long)h);
  return body + end;
}
}  // namespace

/* A record the engine wrote before (header 1, written in place) is still recovered: whole, it
 * reads as one; cut short after its own name it is one cut while written (before any move);
 * anything else of that header is not ours. */
TEST(OutputBatch, TheEarlierFormOfTheRecordIsStillRecovered) {
  CutCommit cut("output-first-form", 3);
  const std::string text = firstForm(readFileBytes(cut.record));
  fs::remove(cut.record);
  writeFileBytes(cut.record, text);
  std::vector<CommitRecordPair> read;
  FileIdentity dir;
  ASSERT_EQ(folderIdentity(cut.record.c_str(), &dir), 0);
  EXPECT_EQ(commitRecordParse(text, "a.keep", dir, &read), RECORD_WHOLE);
  const size_t own = text.find('\n', text.find("record\t")) + 1;
  for (size_t n = 0; n < text.size(); n++)
    EXPECT_EQ(commitRecordParse(text.substr(0, n), "a.keep", dir, &read), n >= own ? RECORD_CUT : RECORD_NOT_OURS)
        << "cut at " << n;
  EXPECT_EQ(outputBatchRecover(cut.record).outcome, RECOVER_BACK);
  FileIdentity now;
  for (size_t i = 0; i < cut.names.size(); i++) {
    EXPECT_EQ(entryIdentity(cut.at(cut.names[i]).c_str(), &now), ENTRY_FILE);
    EXPECT_TRUE(now == cut.earlier[i]) << cut.names[i];
  }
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
  writeFileBytes((other / "a.keep").string(), text);   // a whole record of the project beside
  EXPECT_EQ(outputBatchRecover((other / "a.keep").string()).outcome, RECOVER_NOT_OURS);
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
