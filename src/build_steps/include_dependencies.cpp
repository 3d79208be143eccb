// The date test of a BASIC source and its include files.
//
// Every line of the source, and of each file it includes, is read with the
// report's rule for an include line (report/include_search.h); the file named
// is looked for as the compiler looks for it, in the current directory (the
// source's) and then along INCLUDE. Only one file is open at a time: when a
// file includes another, the number of lines read is kept and the file is
// opened again afterwards, so that five levels cost one file buffer.
//
// What a run learns about an include file is kept for the rest of the run:
// the newest stamp of the file and of everything below it, and how many
// levels of includes lie below it. The sources of a project mostly include
// the same files, so each of those is read once however many sources
// include it (up to eight such files). They are known by their names as
// written in the include lines, which name the same files from the same
// directory (INCLUDE stays as it is for the whole run); they are forgotten
// when a source in another directory is tested.
#include "build_steps/include_dependencies.h"

#include "platform/dos_services.h"
#include "platform/hints.h"
#include "platform/text_file.h"
#include "report/include_search.h"
#include "report/include_stack.h"

namespace zel {

namespace {

// Includes are followed as deep as the error report follows them.
constexpr int16_t deepestInclude = includeStackSize;

// A file being read: the source (level 0) or an include of the level above.
struct ScanLevel {
  NameText writtenName;  // as the include line wrote it; the source's own name at level 0
  uint32_t linesRead;
  uint32_t newestStamp;  // of the file and the includes below it read so far
  int16_t height;        // levels of includes below it found so far
};

// An include file read to its end.
struct KnownInclude {
  NameText writtenName;
  uint32_t newestStamp;
  int16_t height;
};

constexpr int16_t knownCapacity = 8;
KnownInclude knownIncludes[knownCapacity];
int16_t knownCount = 0;
DosName knownDirectory;  // the directory the known names were found from

ScanLevel levels[deepestInclude + 1];

// The object is out of date when it is not newer than the stamp.
bool OutdatesObject(uint32_t stamp, uint32_t objectStamp) { return objectStamp <= stamp; }

bool ReadStamp(TextFile& file, const DosName& name, uint32_t& stamp) {
  if (OpenTextFile(file, name) != dosOk) return false;
  stamp = GetFileStamp(file);
  CloseTextFile(file);
  return true;
}

void UseKnownIncludesOf(const DosName& directory) {
  if (directory.Equals(knownDirectory)) return;
  knownCount = 0;
  knownDirectory = directory;
}

const KnownInclude* KnownIncludeNamed(const NameText& writtenName) {
  for (int16_t i = 0; i < knownCount; ++i) {
    if (knownIncludes[i].writtenName.Equals(writtenName)) return &knownIncludes[i];
  }
  return nullptr;
}

// A full table keeps what it has: the files learnt first are the ones most
// sources include.
void RememberInclude(const ScanLevel& level) {
  if (knownCount == knownCapacity) return;
  knownIncludes[knownCount++] = {level.writtenName, level.newestStamp, level.height};
}

// Takes an include's stamp and height into the file at `depth` that
// includes it; false when they make the object out of date.
bool TakeInclude(int16_t depth, uint32_t newestStamp, int16_t height, uint32_t objectStamp) {
  if (OutdatesObject(newestStamp, objectStamp) || depth + 1 + height > deepestInclude) return false;
  ScanLevel& level = levels[depth];
  if (newestStamp > level.newestStamp) level.newestStamp = newestStamp;
  if (height + 1 > level.height) level.height = static_cast<int16_t>(height + 1);
  return true;
}

// Opens the file of a level: the source, or an include where the search
// finds it. The search gives the same file every time in a run, so the
// name found is not kept (DOS has little room to keep it in).
bool OpenLevel(TextFile& file, int16_t depth) {
  NameText name = levels[depth].writtenName;
  if (depth > 0) name = SearchIncludeFile(name);
  // An empty name would open standard input.
  return !name.IsEmpty() && OpenTextFile(file, name) == dosOk;
}

// Opens the file of a level again and passes over the lines already read.
bool Reopen(TextFile& file, int16_t depth) {
  if (!OpenLevel(file, depth)) return false;
  const ScanLevel& level = levels[depth];
  LineText line;
  for (uint32_t i = 0; i < level.linesRead && !AtEndOfFile(file); ++i) {
    if (!SkipLineWithout(file, '$')) ReadLine(file, line);
  }
  return true;
}

// The outcome of reading on in the open file of a level.
enum class ReadOutcome { endOfFile, newInclude, outOfDate };

// Reads the open file on to its end or to an include not known yet, which
// then fills the level below.
ReadOutcome ReadOn(TextFile& file, int16_t depth, uint32_t objectStamp) {
  ScanLevel& level = levels[depth];
  LineText line;
  while (!AtEndOfFile(file)) {
    ++level.linesRead;
    // An include line holds a "$": the others need not be copied.
    if (SkipLineWithout(file, '$')) continue;
    ReadLine(file, line);
    NameText name;
    if (!ReadIncludeName(line, 0, name)) continue;
    const KnownInclude* known = KnownIncludeNamed(name);
    if (known != nullptr) {
      if (!TakeInclude(depth, known->newestStamp, known->height, objectStamp)) return ReadOutcome::outOfDate;
      continue;
    }
    if (depth == deepestInclude) return ReadOutcome::outOfDate;  // deeper than the report follows
    levels[depth + 1] = {name, 0, 0, 0};
    return ReadOutcome::newInclude;
  }
  return ReadOutcome::endOfFile;
}

// Follows the includes of the source whose file is open at level 0.
bool IncludesOutdateObject(TextFile& file, uint32_t objectStamp) {
  int16_t depth = 0;
  for (;;) {
    ReadOutcome outcome = ReadOn(file, depth, objectStamp);
    CloseTextFile(file);
    if (outcome == ReadOutcome::outOfDate) return true;
    if (outcome == ReadOutcome::newInclude) {
      ++depth;
      // An include found nowhere or unreadable: the compiler will say so.
      // A host compiler may still find a file the DOS view cannot name:
      // the hint says why the source is then built on every run.
      if (!OpenLevel(file, depth)) {
        HintIncludeNotFollowed(levels[0].writtenName, levels[depth].writtenName);
        return true;
      }
      levels[depth].newestStamp = GetFileStamp(file);
      if (OutdatesObject(levels[depth].newestStamp, objectStamp)) {
        CloseTextFile(file);
        return true;
      }
      continue;
    }
    if (depth == 0) return false;
    const ScanLevel& done = levels[depth];
    RememberInclude(done);
    --depth;
    if (!TakeInclude(depth, done.newestStamp, done.height, objectStamp)) return true;
    if (!Reopen(file, depth)) return true;
  }
}

}  // namespace

bool BasicObjectIsOutOfDate(const DosName& objectName, const DosName& sourceName, TextFile& file) {
  uint32_t objectStamp = 0;
  if (!ReadStamp(file, objectName, objectStamp)) return true;  // missing: build it
  if (OpenTextFile(file, sourceName) != dosOk) return false;
  if (OutdatesObject(GetFileStamp(file), objectStamp)) {
    CloseTextFile(file);
    return true;
  }
  UseKnownIncludesOf(CurrentDirectory());
  levels[0] = {sourceName, 0, 0, 0};
  return IncludesOutdateObject(file, objectStamp);
}

void ForgetIncludeScans() {
  knownCount = 0;
  knownDirectory.Clear();
}

}  // namespace zel
