// Which host names DOS can hold, and how DOS matches names and patterns.
#include <string>
#include <vector>

#include "common/lead_byte.h"
#include "platform/common/dos_names.h"

namespace zel {
namespace host {

namespace {

bool IsNameByte(unsigned char byte) {
  if (byte >= 128) return true;
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
    return true;
  }
  switch (byte) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '`': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

// The 11-byte directory form of a name or pattern: the name padded to 8,
// the extension padded to 3; '*' fills the rest of its field with '?'.
std::string DirectoryForm(const std::string& text) {
  std::string form(11, ' ');
  size_t i = 0;
  size_t field = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == '*') {
      while (field < 8) form[field++] = '?';
      continue;
    }
    if (field < 8) form[field++] = text[i];
  }
  if (i < text.size()) ++i;  // the dot
  field = 8;
  for (; i < text.size(); ++i) {
    if (text[i] == '*') {
      while (field < 11) form[field++] = '?';
      continue;
    }
    if (field < 11) form[field++] = text[i];
  }
  return form;
}

}  // namespace

std::string UpperDos(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte >= 'a' && byte <= 'z') {
      out[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return out;
}

bool UpperDosEquals(const char* text, size_t length, const std::string& upper) {
  if (length != upper.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(byte)) {
      if (upper[i] != text[i]) return false;
      if (++i < length && upper[i] != text[i]) return false;
      continue;
    }
    if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
    if (static_cast<unsigned char>(upper[i]) != byte) return false;
  }
  return true;
}

namespace {

// True when the name is made of the bytes DOS allows, with at most one dot
// and something before it; gives the lengths of its two parts.
bool HasDosNameBytes(const std::string& name, size_t& base, size_t& extension) {
  base = 0;
  extension = 0;
  bool dot = false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    size_t width = 1;
    if (byte == '.') {
      if (dot || base == 0) return false;  // a second dot, or a leading one
      dot = true;
      continue;
    }
    if (IsLeadByte(byte)) {
      if (i + 1 >= name.size()) return false;
      unsigned char second = static_cast<unsigned char>(name[i + 1]);
      if (second < 0x40 || second == 0x7F || second == '/') return false;
      width = 2;
      ++i;
    } else if (!IsNameByte(byte)) {
      return false;
    }
    (dot ? extension : base) += width;
  }
  if (base == 0) return false;
  if (dot && extension == 0) return false;  // "NAME." is not a name a host file can have in DOS
  return true;
}

}  // namespace

bool IsDosName(const std::string& name) {
  size_t base = 0;
  size_t extension = 0;
  return HasDosNameBytes(name, base, extension) && base <= 8 && extension <= 3;
}

bool IsLongDosName(const std::string& name) {
  size_t base = 0;
  size_t extension = 0;
  return HasDosNameBytes(name, base, extension);
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t next = text.find(separator, start);
    if (next == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, next - start));
    start = next + 1;
  }
}

bool HasWildcards(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

bool WildcardMatches(const std::string& pattern, const std::string& name) {
  // A pattern holding a byte that no DOS name can hold (a ':' or a blank,
  // say) matches nothing: DOS refuses such a name before it searches.
  for (size_t i = 0; i < pattern.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(pattern[i]);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (!IsNameByte(byte) && byte != '*' && byte != '?' && byte != '.') {
      return false;
    }
  }
  std::string want = DirectoryForm(UpperDos(pattern));
  std::string have = DirectoryForm(UpperDos(name));
  for (size_t i = 0; i < 11; ++i) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

// A double-byte character is never split.
std::string ShortenedDosName(const std::string& part) {
  if (HasWildcards(part) || !IsLongDosName(part)) return part;
  size_t dot = part.find('.');
  std::string base = part.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : part.substr(dot + 1);
  auto cut = [](const std::string& text, size_t limit) {
    size_t end = 0;
    while (end < text.size()) {
      size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
      if (end + width > limit) break;
      end += width;
    }
    return text.substr(0, end);
  };
  if (base.size() <= 8 && extension.size() <= 3) return part;
  std::string shortened = cut(base, 8);
  if (dot != std::string::npos) shortened += "." + cut(extension, 3);
  return IsDosName(shortened) ? shortened : part;
}

std::vector<std::string> PathComponents(const std::string& full) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 3; i < full.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(full[i]);
    if (byte == '\\') {
      parts.push_back(part);
      part.clear();
      continue;
    }
    part += full[i];
    if (IsLeadByte(byte) && i + 1 < full.size()) part += full[++i];
  }
  parts.push_back(part);
  for (std::string& each : parts) {
    if (each.size() >= 2 && each.find('.') == each.size() - 1) each.pop_back();
  }
  return parts;
}

namespace {

// The items of one host argument, split at bytes 0 to 32.
std::vector<std::string> ItemsOf(const char* argument) {
  std::vector<std::string> items;
  std::string item;
  for (const char* p = argument;; ++p) {
    unsigned char byte = static_cast<unsigned char>(*p);
    if (byte <= 32) {
      if (!item.empty()) items.push_back(item);
      item.clear();
      if (byte == 0) break;
    } else {
      item += static_cast<char>(byte);
    }
  }
  return items;
}

// A host argument as a command tail holds it: in double quotes when it
// holds blanks or nothing, so that it stays one argument (one given in
// quotes already stays as it is).
std::string Quoted(const char* argument) {
  std::string text(argument);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text;
  bool blank = text.empty();
  for (unsigned char byte : text) blank = blank || byte <= 32;
  return blank ? "\"" + text + "\"" : text;
}

}  // namespace

std::vector<std::string> SplitArguments(int argc, char** argv) {
  std::vector<std::string> items;
  for (int i = 1; i < argc; ++i) {
    for (std::string& item : ItemsOf(argv[i])) items.push_back(item);
  }
  return items;
}

std::vector<std::string> ArgumentTails(int argc, char** argv) {
  std::vector<std::string> tails;
  int after = 1;  // the first host argument after the items so far
  for (int i = 1; i < argc; ++i) {
    std::vector<std::string> items = ItemsOf(argv[i]);
    for (size_t j = 0; j < items.size(); ++j) {
      std::string tail;
      if (j == 0) {
        // From this argument on, with the empty ones before it.
        for (int k = after; k < argc; ++k) tail += (k > after ? " " : "") + Quoted(argv[k]);
      } else {
        // From within an argument that the host gave with blanks.
        for (size_t rest = j; rest < items.size(); ++rest) tail += (rest > j ? " " : "") + items[rest];
        for (int k = i + 1; k < argc; ++k) tail += " " + Quoted(argv[k]);
      }
      tails.push_back(tail);
    }
    if (!items.empty()) after = i + 1;
  }
  return tails;
}

}  // namespace host
}  // namespace zel
