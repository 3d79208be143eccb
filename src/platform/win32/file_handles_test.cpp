// File handles over Windows: the last write time packed as a DOS date and
// time, and a read-only file refused for writing whatever Windows allows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;

// Gives a file a last write time in local time, as DOS keeps it.
void SetLocalTime(const std::string& path, const SYSTEMTIME& local) {
  FILETIME localTime;
  FILETIME universal;
  ASSERT_TRUE(SystemTimeToFileTime(&local, &localTime));
  ASSERT_TRUE(LocalFileTimeToFileTime(&localTime, &universal));
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &universal));
  ::CloseHandle(file);
}

uint32_t Packed(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
  uint32_t date = (year - 1980) << 9 | month << 5 | day;
  uint32_t time = hour << 11 | minute << 5 | second / 2;
  return date << 16 | time;
}

TEST(Win32FileHandlesTest, LastWriteTimeIsPackedAsADosStamp) {
  testing::DosSandbox box;
  box.WriteFile("STAMPED.TXT", "x");
  box.StartDos();
  const struct {
    WORD year, month, day, hour, minute, second;
    uint32_t stamp;
  } cases[] = {
      {1980, 1, 1, 0, 0, 0, Packed(1980, 1, 1, 0, 0, 0)},
      {2024, 2, 29, 23, 59, 58, Packed(2024, 2, 29, 23, 59, 58)},
      {2001, 9, 10, 13, 45, 31, Packed(2001, 9, 10, 13, 45, 30)},  // two-second steps
      {2107, 12, 31, 23, 59, 58, Packed(2107, 12, 31, 23, 59, 58)},
      // Before and after DOS's time: its first and last stamp.
      {1979, 12, 31, 23, 59, 58, Packed(1980, 1, 1, 0, 0, 0)},
      {2200, 6, 1, 12, 0, 0, Packed(2107, 12, 31, 23, 59, 58)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    SYSTEMTIME local = {c.year, c.month, 0, c.day, c.hour, c.minute, c.second, 0};
    SetLocalTime(box.Host("STAMPED.TXT"), local);
    int32_t handle = -1;
    ASSERT_EQ(OpenReadHandle(Dos("STAMPED.TXT"), handle), dosOk);
    EXPECT_EQ(HandleStamp(handle), c.stamp);
    EXPECT_EQ(CloseHandle(handle), dosOk);
  }
}

TEST(Win32FileHandlesTest, ReadOnlyFileIsRefusedForWritingAndKeepsItsBytes) {
  testing::DosSandbox box;
  box.WriteFile("KEPT.TXT", "kept");
  box.MakeReadOnly("KEPT.TXT");
  box.MakeDirectory("SUB");
  box.StartDos();
  int32_t handle = -1;
  EXPECT_EQ(CreateWriteHandle(Dos("KEPT.TXT"), handle), dosAccessDenied);
  EXPECT_EQ(CreateWriteHandle(Dos("SUB"), handle), dosAccessDenied);
  EXPECT_EQ(EraseFile(Dos("KEPT.TXT")), dosAccessDenied);
  EXPECT_EQ(box.ReadFile("KEPT.TXT"), "kept");
  // A read-only file still opens for reading.
  ASSERT_EQ(OpenReadHandle(Dos("KEPT.TXT"), handle), dosOk);
  uint8_t bytes[8];
  uint16_t got = 0;
  EXPECT_EQ(ReadHandle(handle, bytes, sizeof bytes, got), dosOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), got), "kept");
  EXPECT_EQ(CloseHandle(handle), dosOk);
  SetFileAttributesA(box.Host("KEPT.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace zel
