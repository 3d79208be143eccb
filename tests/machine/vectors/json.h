// A reader of JSON text into a tree, for the processor's test vectors:
// objects, arrays, strings, numbers (integers, and others as doubles),
// true, false and null. Small and strict: a file that is not JSON is an
// error with the offset where reading stopped.
#ifndef ZEL_TESTS_MACHINE_VECTORS_JSON_H
#define ZEL_TESTS_MACHINE_VECTORS_JSON_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace zel {
namespace vectors {

struct Json {
  enum Kind { null, boolean, integer, real, text, array, object };
  Kind kind = null;
  bool truth = false;
  int64_t number = 0;
  double fraction = 0;
  std::string string;
  std::vector<Json> items;                            // an array's
  std::vector<std::pair<std::string, Json>> members;  // an object's, in their order

  // The member named `key` of an object, or null.
  const Json* Find(const std::string& key) const;
  // The member as an integer (or `otherwise` when absent or not one).
  int64_t Integer(const std::string& key, int64_t otherwise) const;
};

// Reads all of `text`; false with `error` set when it is not one JSON value.
bool ParseJson(const std::string& text, Json& value, std::string& error);

}  // namespace vectors
}  // namespace zel

#endif
