// Kept directory listings stay true: names made and removed by other
// processes between two lookups, many directories, a directory put in the
// place of another, an overflowed notification queue, large directories
// whose spellings are tried one by one; and the name table under them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <string>

#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/posix/name_table.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;
using testing::DosSandbox;

TEST(NameTableTest, FindsTheFirstSpellingInByteOrderAndKeepsUpWithChanges) {
  host::NameTable table;
  const char* names[] = {"prog.bas", "Prog.Bas", "PROG.BAS", "pROG.baS", "other.txt", "a-very-long-name.txt",
                         "PROG.BAS"};
  for (const char* name : names) table.Add(name, strlen(name));
  EXPECT_EQ(table.Size(), 5u);  // the repeat and the long name are not kept
  std::string found;
  ASSERT_TRUE(table.FindSpelling("PROG.BAS", found));
  EXPECT_EQ(found, "PROG.BAS");
  table.Remove("PROG.BAS", 8);
  table.Remove("PROG.BAS", 8);  // a repeated removal changes nothing
  ASSERT_TRUE(table.FindSpelling("PROG.BAS", found));
  EXPECT_EQ(found, "Prog.Bas");
  EXPECT_FALSE(table.FindSpelling("PROG.BA", found));
  EXPECT_FALSE(table.FindSpelling("A-VERY-LONG-NAME.TXT", found));
  EXPECT_TRUE(table.Contains("other.txt", 9));
  EXPECT_FALSE(table.Contains("OTHER.TXT", 9));
  // Host names DOS cannot hold match nothing; a second byte of a
  // double-byte character is never folded.
  table.Add("a b", 3);
  EXPECT_FALSE(table.FindSpelling("A B", found));
  table.Add("\x95\x61.X", 4);
  EXPECT_FALSE(table.FindSpelling("\x95\x41.X", found));
  EXPECT_TRUE(table.FindSpelling("\x95\x61.X", found));
}

TEST(NameTableTest, GrowsAndReusesRemovedSlots) {
  host::NameTable table;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20000; ++i) {
      std::string name = "F" + std::to_string(i) + ".DAT";
      table.Add(name.data(), name.size());
    }
    EXPECT_EQ(table.Size(), 20000u);
    for (int i = 0; i < 20000; i += 2) {
      std::string name = "F" + std::to_string(i) + ".DAT";
      table.Remove(name.data(), name.size());
    }
    EXPECT_EQ(table.Size(), 10000u);
    std::string found;
    EXPECT_TRUE(table.FindSpelling("F19999.DAT", found));
    EXPECT_FALSE(table.FindSpelling("F19998.DAT", found));
  }
}

// The directories this process watches, as the host tells them.
int Watches() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fdinfo");
  if (fds == nullptr) return 0;
  while (struct dirent* entry = readdir(fds)) {
    std::ifstream info(std::string("/proc/self/fdinfo/") + entry->d_name);
    std::string line;
    while (std::getline(info, line)) count += line.compare(0, 11, "inotify wd:") == 0;
  }
  closedir(fds);
  return count;
}

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override { box.MakeDirectory("work"); }
  void Start() { box.StartDos("C=" + box.Root(), "work"); }
  void TearDown() override { unsetenv("ZEL_DRIVES"); }

  // Whether find-first sees the name, as the driver asks.
  bool Sees(const std::string& name) {
    lastDosError = 0xFFFF;
    FindFirstFile(Dos(name), attrAnyFile);
    return lastDosError == dosOk;
  }
  // Runs a shell command as a child of this process (another program than
  // the driver), and waits for it.
  void Child(const std::string& command) { ASSERT_EQ(system(command.c_str()), 0) << command; }
  std::string Quoted(const std::string& relative) const { return "'" + box.Host(relative) + "'"; }
  // Grows a directory past one block with names DOS cannot hold (so that
  // fewer lookups make it worth watching), then looks for a missing name
  // in it until the driver watches it.
  void Watch(const std::string& hostDir, const std::string& dosDir) {
    for (int i = 0; i < 150; ++i) box.WriteFile(hostDir + "/a-name-dos-cannot-hold-" + std::to_string(i), "");
    int before = Watches();
    for (int i = 0; i < 40 && Watches() == before; ++i) EXPECT_FALSE(Sees(dosDir + "NONE.XYZ"));
    ASSERT_GT(Watches(), before) << dosDir;
  }

  DosSandbox box;
};


// No pause between the changes and the lookups: the listing is not judged
// by the directory's time stamps.
TEST_F(ListingTest, NamesMadeAndRemovedByAChildBetweenTwoLookupsAreSeen) {
  box.WriteFile("work/other.txt", "x");
  for (int i = 0; i < 150; ++i) box.WriteFile("work/a-name-dos-cannot-hold-" + std::to_string(i), "");
  Start();
  // Read for each lookup at first, then watched: true either way.
  for (int round = 0; round < 20; ++round) {
    EXPECT_FALSE(Sees("LATE.TXT")) << round;
    Child("touch " + Quoted("work/late.txt"));
    EXPECT_TRUE(Sees("LATE.TXT")) << round;
    Child("mv " + Quoted("work/late.txt") + " " + Quoted("work/Gone.Txt"));
    EXPECT_FALSE(Sees("LATE.TXT")) << round;
    EXPECT_TRUE(Sees("GONE.TXT")) << round;
    Child("rm " + Quoted("work/Gone.Txt"));
    EXPECT_FALSE(Sees("GONE.TXT")) << round;
  }
}

TEST_F(ListingTest, ManyDirectoriesStayTrue) {
  const int directories = 20;  // more than are kept
  for (int i = 0; i < directories; ++i) box.MakeDirectory("work/d" + std::to_string(i));
  Start();
  for (int i = 0; i < 6; ++i) Watch("work/d" + std::to_string(i), "D" + std::to_string(i) + "\\");  // fewer than are kept
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < directories; ++i) {
      std::string dir = "D" + std::to_string(i) + "\\";
      EXPECT_FALSE(Sees(dir + "X.TXT")) << i;
      Child("touch " + Quoted("work/d" + std::to_string(i) + "/x.txt"));
    }
    for (int i = 0; i < directories; ++i) {
      std::string dir = "D" + std::to_string(i) + "\\";
      EXPECT_TRUE(Sees(dir + "X.TXT")) << i;
      Child("rm " + Quoted("work/d" + std::to_string(i) + "/x.txt"));
    }
  }
}

TEST_F(ListingTest, ADirectoryPutInThePlaceOfAnotherIsReadAnew) {
  box.MakeDirectory("work/sub");
  box.WriteFile("work/sub/old.txt", "x");
  box.MakeDirectory("work/next");
  box.WriteFile("work/next/new.txt", "x");
  Start();
  Watch("work/sub", "SUB\\");
  EXPECT_TRUE(Sees("SUB\\OLD.TXT"));
  EXPECT_FALSE(Sees("SUB\\NEW.TXT"));
  Child("mv " + Quoted("work/sub") + " " + Quoted("work/away") + " && mv " + Quoted("work/next") + " " +
        Quoted("work/sub"));
  EXPECT_FALSE(Sees("SUB\\OLD.TXT"));
  EXPECT_TRUE(Sees("SUB\\NEW.TXT"));
  // The directory above renamed and another made in its place: the same
  // path leads to another directory, which sends the kept one no notice.
  EXPECT_TRUE(Sees("C:\\WORK\\SUB\\NEW.TXT"));
  Child("mv " + Quoted("work") + " " + Quoted("work.old") + " && mkdir -p " + Quoted("work/sub"));
  EXPECT_FALSE(Sees("C:\\WORK\\SUB\\NEW.TXT"));
  Child("touch " + Quoted("work/sub/New.txt"));
  EXPECT_TRUE(Sees("C:\\WORK\\SUB\\NEW.TXT"));
}

// A small directory looked at a few times is read for each lookup and
// never watched: a watch would cost more, as the driver ends, than the
// readings.
TEST_F(ListingTest, ASmallDirectoryLookedAtAFewTimesIsNotWatched) {
  box.MakeDirectory("work/mid");
  for (int i = 0; i < 150; ++i) box.WriteFile("work/mid/a-name-dos-cannot-hold-" + std::to_string(i), "");
  Start();
  int before = Watches();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Sees("NONE" + std::to_string(i) + ".TXT"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Sees("MID\\NONE" + std::to_string(i) + ".TXT"));
  EXPECT_EQ(Watches(), before);
  Child("touch " + Quoted("work/late.txt") + " " + Quoted("work/mid/late.txt"));
  EXPECT_TRUE(Sees("LATE.TXT"));
  EXPECT_TRUE(Sees("MID\\LATE.TXT"));
  // A directory unchanged for two seconds keeps its listing while its
  // status stays: any change after the reading gives it new times.
  usleep(2100000);
  EXPECT_FALSE(Sees("MID\\SOON.TXT"));
  EXPECT_FALSE(Sees("MID\\SOON.TXT"));
  Child("touch " + Quoted("work/mid/soon.txt"));
  EXPECT_TRUE(Sees("MID\\SOON.TXT"));
  EXPECT_EQ(Watches(), before);
}

int QueuedEventsLimit() {
  std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
  int events = 0;
  return limit >> events ? events : 0;
}

// More changes between two lookups than the notification queue holds: the
// listing is read again.
TEST_F(ListingTest, AnOverflowedQueueIsNoProof) {
  int limit = QueuedEventsLimit();
  if (limit <= 0 || limit > 100000) GTEST_SKIP() << "the queue holds " << limit << " notifications";
  box.MakeDirectory("work/many");
  box.WriteFile("work/many/gone.txt", "x");
  Start();
  Watch("work/many", "MANY\\");
  EXPECT_TRUE(Sees("MANY\\GONE.TXT"));
  EXPECT_FALSE(Sees("MANY\\LATE.TXT"));
  for (int i = 0; i <= limit; ++i) box.WriteFile("work/many/f" + std::to_string(i), "");
  unlink(box.Host("work/many/gone.txt").c_str());
  box.WriteFile("work/many/late.txt", "x");
  EXPECT_FALSE(Sees("MANY\\GONE.TXT"));
  EXPECT_TRUE(Sees("MANY\\LATE.TXT"));
}

// A directory too large to read for every run: the spellings of a missing
// name are tried one by one, and what was found missing is not trusted
// once a notification names it.
TEST_F(ListingTest, ALargeDirectoryIsTrueWithoutBeingRead) {
  box.MakeDirectory("work/big");
  for (int i = 0; i < 8000; ++i) {
    char name[32];
    snprintf(name, sizeof name, "work/big/U%06d.DAT", i);
    box.WriteFile(name, "");
  }
  struct stat info;
  ASSERT_EQ(stat(box.Host("work/big").c_str(), &info), 0);
  if (info.st_size < 128 * 1024) GTEST_SKIP() << "the directory's size is " << info.st_size;
  Start();
  int before = Watches();
  EXPECT_FALSE(Sees("BIG\\NONE.XYZ"));
  EXPECT_EQ(Watches(), before + 1);  // watched at once
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(Sees("BIG\\B05.OBJ")) << round;
    Child("touch " + Quoted("work/big/b05.Obj") + " " + Quoted("work/big/b05.obj"));
    EXPECT_TRUE(Sees("BIG\\B05.OBJ")) << round;
    host::Resolved where = host::Resolve("C:\\WORK\\BIG\\B05.OBJ");
    EXPECT_EQ(where.hostPath, box.Host("work/big/b05.Obj"));  // the first in byte order
    Child("rm " + Quoted("work/big/b05.Obj") + " " + Quoted("work/big/b05.obj"));
  }
  // A name of too many letters to try every spelling: the directory is
  // read after all, and kept as any other.
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(Sees("BIG\\LONGNAME.BAS")) << round;
    EXPECT_FALSE(Sees("BIG\\B05.OBJ")) << round;
    Child("touch " + Quoted("work/big/longName.bas") + " " + Quoted("work/big/b05.obj"));
    EXPECT_TRUE(Sees("BIG\\LONGNAME.BAS")) << round;
    EXPECT_TRUE(Sees("BIG\\B05.OBJ")) << round;
    Child("rm " + Quoted("work/big/longName.bas") + " " + Quoted("work/big/b05.obj"));
  }
}

}  // namespace
}  // namespace zel
