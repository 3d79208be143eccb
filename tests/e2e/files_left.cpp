#include "e2e/files_left.h"

#include <gtest/gtest.h>

namespace zel {
namespace e2e {

void ExpectTheFilesOfOneAtATime(const Tree& oneAtATime, const Tree& beside, const Tree& good) {
  for (const auto& file : oneAtATime) {
    auto found = beside.find(file.first);
    if (found == beside.end()) {
      ADD_FAILURE() << file.first << " is missing after the build with tools beside one another";
    } else {
      EXPECT_EQ(found->second, file.second) << file.first;
    }
  }
  for (const auto& file : beside) {
    if (oneAtATime.count(file.first) != 0) continue;
    auto made = good.find(file.first);
    bool object = file.first.size() > 4 && file.first.compare(file.first.size() - 4, 4, ".OBJ") == 0;
    EXPECT_TRUE(object && made != good.end() && made->second == file.second)
        << file.first << " is left only by the build with tools beside one another";
  }
}

}  // namespace e2e
}  // namespace zel
