// An environment variable set for the length of a scope, on every host.
#include <stdlib.h>

#include <string>

#include "support/dos_sandbox.h"

namespace zel {
namespace testing {

ScopedEnvironment::ScopedEnvironment(const std::string& name, const char* value) : name_(name) {
  const char* old = getenv(name.c_str());
  hadValue_ = old != nullptr;
  if (hadValue_) oldValue_ = old;
  if (value == nullptr) {
    unsetenv(name.c_str());
  } else {
    setenv(name.c_str(), value, 1);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadValue_) {
    setenv(name_.c_str(), oldValue_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace testing
}  // namespace zel
