// The file services of DOS programs over Windows: writes only to plain
// files on the drives (never through a link that leads off them, never to
// a name Windows takes for a device), the read-only rule whatever Wine lets
// root do, file times that come back as they were set, and input that is
// waiting on a file, a pipe or no device.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/program_services.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"
#include "support/win32/wine_drives.h"

namespace zel {
namespace {

using testing::Dos;

uint32_t Packed(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
  uint32_t date = (year - 1980) << 9 | month << 5 | day;
  uint32_t time = hour << 11 | minute << 5 | second / 2;
  return date << 16 | time;
}

std::string ReadAll(int32_t handle) {
  std::string bytes;
  uint8_t buffer[64];
  uint16_t got = 0;
  while (ReadHandle(handle, buffer, sizeof buffer, got) == dosOk && got > 0) {
    bytes.append(reinterpret_cast<char*>(buffer), got);
  }
  return bytes;
}

// The names Windows lists for a pattern, in byte order.
std::string Listed(const std::string& pattern) {
  std::set<std::string> found;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return "";
  do {
    found.insert(entry.cFileName);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  std::string names;
  for (const std::string& name : found) names += (names.empty() ? "" : " ") + name;
  return names;
}

// C: is the sandbox's "c", with its current directory C:\WORK.
class Win32ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("c/WORK");
    box.StartDos("C=" + box.Host("c"), "c/WORK");
  }
  testing::DosSandbox box;
};

// With Z: on the sandbox's "z", the host root is on no drive: "outside" is
// then a place no drive holds, reached only through host links on C:.
TEST_F(Win32ProgramFilesTest, WritesGoOnlyToPlainFilesOnTheDrives) {
  box.MakeDirectory("z");
  box.MakeDirectory("outside");
  box.WriteFile("outside/HOST.TXT", "host file");
  testing::MakeHostLink(box.Host("outside/HOST.TXT"), box.Host("c/WORK/FILELINK.TXT"));
  testing::MakeHostLink(box.Host("outside"), box.Host("c/WORK/DIRLINK"));
  testing::MapTestDrive('Z', box.Host("z"));
  int32_t handle = -1;
  EXPECT_EQ(CreateFileHandle(Dos("FILELINK.TXT"), 0, false, handle), dosAccessDenied);
  EXPECT_EQ(OpenFileHandle(Dos("FILELINK.TXT"), accessWrite, handle), dosAccessDenied);
  EXPECT_EQ(OpenFileHandle(Dos("FILELINK.TXT"), accessReadWrite, handle), dosAccessDenied);
  EXPECT_EQ(CreateFileHandle(Dos("DIRLINK\\NEW.TXT"), 0, false, handle), dosAccessDenied);
  EXPECT_EQ(CreateFileHandle(Dos("DIRLINK\\NEW.TXT"), 0, true, handle), dosAccessDenied);
  // Reading through a link is left alone; its time is not set.
  ASSERT_EQ(OpenFileHandle(Dos("FILELINK.TXT"), accessRead, handle), dosOk);
  EXPECT_EQ(ReadAll(handle), "host file");
  EXPECT_EQ(SetHandleStamp(handle, Packed(1990, 1, 1, 0, 0, 0)), dosAccessDenied);
  EXPECT_EQ(CloseHandle(handle), dosOk);
  // Names that Windows takes for devices in any directory.
  EXPECT_EQ(CreateFileHandle(Dos("COM5"), 0, false, handle), dosAccessDenied);
  EXPECT_EQ(CreateFileHandle(Dos("CONOUT$.TXT"), 0, false, handle), dosAccessDenied);
  EXPECT_EQ(OpenFileHandle(Dos("LPT9"), accessRead, handle), dosFileNotFound);
  EXPECT_EQ(CreateFileHandle(Dos("C:\\NOSUCH\\NUL"), 0, false, handle), dosPathNotFound);
  EXPECT_EQ(OpenFileHandle(Dos("C:\\NOSUCH\\CON"), accessWrite, handle), dosPathNotFound);
  EXPECT_EQ(Listed("C:\\WORK\\*"), ". .. DIRLINK FILELINK.TXT");
  // A plain file on the drive is made and written.
  ASSERT_EQ(CreateFileHandle(Dos("MADE.TXT"), 0, false, handle), dosOk);
  uint16_t written = 0;
  EXPECT_EQ(WriteHandle(handle, reinterpret_cast<const uint8_t*>("made"), 4, written), dosOk);
  EXPECT_EQ(CloseHandle(handle), dosOk);
  testing::UnmapTestDrives();  // the host root on Z: again
  EXPECT_EQ(box.ReadFile("outside/HOST.TXT"), "host file");
  EXPECT_FALSE(box.Exists("outside/NEW.TXT"));
  EXPECT_EQ(box.ReadFile("c/WORK/MADE.TXT"), "made");
}

TEST_F(Win32ProgramFilesTest, ReadOnlyFilesKeepTheirBytesAndANewOneCanBeWrittenUntilClosed) {
  box.WriteFile("c/WORK/KEPT.TXT", "kept");
  box.MakeReadOnly("c/WORK/KEPT.TXT");
  int32_t handle = -1;
  EXPECT_EQ(CreateFileHandle(Dos("KEPT.TXT"), 0, false, handle), dosAccessDenied);
  EXPECT_EQ(OpenFileHandle(Dos("KEPT.TXT"), accessWrite, handle), dosAccessDenied);
  EXPECT_EQ(CreateFileHandle(Dos("KEPT.TXT"), 0, true, handle), dosFileExists);
  ASSERT_EQ(OpenFileHandle(Dos("KEPT.TXT"), accessRead, handle), dosOk);
  EXPECT_EQ(ReadAll(handle), "kept");
  EXPECT_EQ(CloseHandle(handle), dosOk);
  // A file made read-only keeps the handle that made it writable.
  ASSERT_EQ(CreateFileHandle(Dos("NEWRO.TXT"), attrReadOnly, false, handle), dosOk);
  uint16_t written = 0;
  EXPECT_EQ(WriteHandle(handle, reinterpret_cast<const uint8_t*>("ro"), 2, written), dosOk);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(CloseHandle(handle), dosOk);
  uint8_t attributes = 0;
  ASSERT_EQ(GetAttributes(Dos("NEWRO.TXT"), attributes), dosOk);
  EXPECT_EQ(attributes & attrReadOnly, attrReadOnly);
  EXPECT_EQ(OpenFileHandle(Dos("NEWRO.TXT"), accessReadWrite, handle), dosAccessDenied);
  EXPECT_EQ(CreateFileHandle(Dos("NEWRO.TXT"), 0, true, handle), dosFileExists);
  EXPECT_EQ(OpenFileHandle(Dos("WORK"), accessRead, handle), dosFileNotFound);
  EXPECT_EQ(OpenFileHandle(Dos("C:\\WORK"), accessRead, handle), dosAccessDenied);  // a directory
  EXPECT_EQ(OpenFileHandle(Dos("KEPT.TXT"), 3, handle), dosInvalidAccess);
  SetFileAttributesA("C:\\WORK\\KEPT.TXT", FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA("C:\\WORK\\NEWRO.TXT", FILE_ATTRIBUTE_NORMAL);
}

// An existing file is emptied by a create and keeps its place; seeks,
// truncation and the size follow the bytes.
TEST_F(Win32ProgramFilesTest, CreateEmptiesSeekAndTruncateMoveTheEnd) {
  box.WriteFile("c/WORK/OLD.TXT", "0123456789");
  int32_t handle = -1;
  ASSERT_EQ(CreateFileHandle(Dos("OLD.TXT"), 0, false, handle), dosOk);
  EXPECT_EQ(HandleSize(handle), 0u);
  uint16_t written = 0;
  ASSERT_EQ(WriteHandle(handle, reinterpret_cast<const uint8_t*>("abcdef"), 6, written), dosOk);
  uint32_t position = 0;
  EXPECT_EQ(SeekHandle(handle, -2, 2, position), dosOk);
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(TruncateHandle(handle), dosOk);
  EXPECT_EQ(HandleSize(handle), 4u);
  EXPECT_EQ(SeekHandle(handle, -5, 1, position), dosSeekError);
  EXPECT_EQ(SeekHandle(handle, 0, 3, position), dosInvalidFunction);
  EXPECT_EQ(SeekHandle(handle, 10, 0, position), dosOk);  // past the end, as DOS lets it
  EXPECT_EQ(position, 10u);
  EXPECT_EQ(CommitHandle(handle), dosOk);
  EXPECT_EQ(CloseHandle(handle), dosOk);
  EXPECT_EQ(box.ReadFile("c/WORK/OLD.TXT"), "abcd");
}

// A time set through a handle open for writing is the one the file keeps;
// fields past their range carry over as the POSIX backend's calendar
// carries them.
TEST_F(Win32ProgramFilesTest, FileTimesComeBackAsTheyWereSet) {
  box.WriteFile("c/WORK/TIMED.TXT", "t");
  const struct {
    uint32_t set;
    uint32_t kept;
  } cases[] = {
      {Packed(1980, 1, 1, 0, 0, 0), Packed(1980, 1, 1, 0, 0, 0)},
      {Packed(2024, 2, 29, 23, 59, 58), Packed(2024, 2, 29, 23, 59, 58)},
      {Packed(2024, 7, 14, 12, 30, 0), Packed(2024, 7, 14, 12, 30, 0)},
      {Packed(2107, 12, 31, 23, 59, 58), Packed(2107, 12, 31, 23, 59, 58)},
      {Packed(2023, 2, 30, 10, 0, 0), Packed(2023, 3, 2, 10, 0, 0)},  // 30 February
      {Packed(2000, 13, 1, 0, 0, 0), Packed(2001, 1, 1, 0, 0, 0)},    // month 13
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.set));
    int32_t handle = -1;
    ASSERT_EQ(OpenFileHandle(Dos("TIMED.TXT"), accessReadWrite, handle), dosOk);
    EXPECT_EQ(SetHandleStamp(handle, c.set), dosOk);
    EXPECT_EQ(CloseHandle(handle), dosOk);
    ASSERT_EQ(OpenFileHandle(Dos("TIMED.TXT"), accessRead, handle), dosOk);
    EXPECT_EQ(HandleStamp(handle), c.kept);
    EXPECT_EQ(CloseHandle(handle), dosOk);
  }
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(ListEntries(Dos("TIMED.TXT"), 0, entries), dosOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].stamp, cases[5].kept);
}

TEST_F(Win32ProgramFilesTest, InputIsWaitingOnlyWhereBytesAreLeft) {
  box.WriteFile("c/WORK/IN.TXT", "ab");
  int32_t handle = -1;
  ASSERT_EQ(OpenFileHandle(Dos("IN.TXT"), accessRead, handle), dosOk);
  EXPECT_TRUE(InputWaiting(handle));
  uint8_t bytes[2];
  uint16_t got = 0;
  ASSERT_EQ(ReadHandle(handle, bytes, 2, got), dosOk);
  EXPECT_FALSE(InputWaiting(handle));
  EXPECT_EQ(CloseHandle(handle), dosOk);

  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  int32_t pipe = static_cast<int32_t>(reinterpret_cast<intptr_t>(readEnd));
  EXPECT_FALSE(InputWaiting(pipe));
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(writeEnd, "x", 1, &put, nullptr));
  EXPECT_TRUE(InputWaiting(pipe));
  ::CloseHandle(readEnd);
  ::CloseHandle(writeEnd);

  HANDLE null = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(null, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(InputWaiting(static_cast<int32_t>(reinterpret_cast<intptr_t>(null))));
  ::CloseHandle(null);
}

}  // namespace
}  // namespace zel
