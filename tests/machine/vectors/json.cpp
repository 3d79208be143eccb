#include "machine/vectors/json.h"

#include <stdlib.h>
#include <string.h>

namespace zel {
namespace vectors {

namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  bool Value(Json& value, int depth) {
    if (depth > 64) return Fail("nested too deep");
    Blanks();
    if (at_ >= text_.size()) return Fail("a value expected");
    char c = text_[at_];
    switch (c) {
      case '{': return Object(value, depth);
      case '[': return Array(value, depth);
      case '"': value.kind = Json::text; return String(value.string);
      case 't': value.kind = Json::boolean; value.truth = true; return Word("true");
      case 'f': value.kind = Json::boolean; value.truth = false; return Word("false");
      case 'n': value.kind = Json::null; return Word("null");
      default: return Number(value);
    }
  }

  bool End() {
    Blanks();
    return at_ == text_.size() || Fail("text after the value");
  }

  std::string error;

 private:
  bool Fail(const char* what) {
    error = std::string(what) + " at offset " + std::to_string(at_);
    return false;
  }
  void Blanks() {
    while (at_ < text_.size() && strchr(" \t\r\n", text_[at_]) != nullptr && text_[at_] != '\0') ++at_;
  }
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(const char* word) {
    size_t length = strlen(word);
    if (text_.compare(at_, length, word) != 0) return Fail("an unknown word");
    at_ += length;
    return true;
  }
  bool Object(Json& value, int depth) {
    value.kind = Json::object;
    ++at_;
    if (Take('}')) return true;
    do {
      Blanks();
      std::string key;
      if (at_ >= text_.size() || text_[at_] != '"' || !String(key)) return Fail("a member name expected");
      if (!Take(':')) return Fail("':' expected");
      value.members.emplace_back(key, Json());
      if (!Value(value.members.back().second, depth + 1)) return false;
    } while (Take(','));
    return Take('}') || Fail("'}' expected");
  }
  bool Array(Json& value, int depth) {
    value.kind = Json::array;
    ++at_;
    if (Take(']')) return true;
    do {
      value.items.emplace_back();
      if (!Value(value.items.back(), depth + 1)) return false;
    } while (Take(','));
    return Take(']') || Fail("']' expected");
  }
  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) break;
      char e = text_[at_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (at_ + 4 > text_.size()) return Fail("a short \\u escape");
          unsigned code = static_cast<unsigned>(strtoul(text_.substr(at_, 4).c_str(), nullptr, 16));
          at_ += 4;
          out += code < 0x80 ? static_cast<char>(code) : '?';  // the vectors' texts are ASCII
          break;
        }
        default: out += e; break;
      }
    }
    return Fail("an unterminated string");
  }
  bool Number(Json& value) {
    const char* begin = text_.c_str() + at_;
    char* end = nullptr;
    long long whole = strtoll(begin, &end, 10);
    if (end == begin) return Fail("a value expected");
    if (*end == '.' || *end == 'e' || *end == 'E') {
      value.kind = Json::real;
      value.fraction = strtod(begin, &end);
    } else {
      value.kind = Json::integer;
      value.number = whole;
    }
    at_ += static_cast<size_t>(end - begin);
    return true;
  }

  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

const Json* Json::Find(const std::string& key) const {
  for (const auto& member : members) {
    if (member.first == key) return &member.second;
  }
  return nullptr;
}

int64_t Json::Integer(const std::string& key, int64_t otherwise) const {
  const Json* member = Find(key);
  return member != nullptr && member->kind == integer ? member->number : otherwise;
}

bool ParseJson(const std::string& text, Json& value, std::string& error) {
  Reader reader(text);
  bool ok = reader.Value(value, 0) && reader.End();
  if (!ok) error = reader.error;
  return ok;
}

}  // namespace vectors
}  // namespace zel
