// cpu_vectors: runs recorded processor tests (the format of
// ../shared/cpu-tests: gzipped JSON arrays, one file per instruction form)
// on the machine's processor.
//
//   cpu_vectors [--machine] DIR...
//
// Every *.json.gz of each folder runs, in the order of their names. A
// folder whose metadata.json says an 8086 recorded it runs one instruction
// per test in 1 MB, its undefined flags masked, and the vectors where the
// 8086 and the 80286 differ are not run (or not counted) and listed with
// the reason; any other folder is an 80286's: the instruction and the HLT
// after it, in 16 MB. The processor runs as an 80286 alone, or with
// --machine as the machine has it (the 386's instructions as well, so that
// an 80286's invalid opcode there is listed as not run). Every failure is
// printed; the last line is "N passed, N failed"; the exit status is 1
// when any failed (2 when a folder or file cannot be read).
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "machine/vectors/differences.h"
#include "machine/vectors/json.h"
#include "machine/vectors/test_vector.h"

using namespace zel::vectors;

namespace {

bool ReadGzip(const std::string& path, std::string& text) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  int count;
  while ((count = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
  bool ok = count == 0;
  gzclose(file);
  return ok;
}

bool ReadPlain(const std::string& path, std::string& text) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  fclose(file);
  return true;
}

// The 8086's notes of each form, from metadata.json ("F6.6": F6h, reg 6).
std::map<std::string, OpcodeNotes> ReadNotes(const Json& metadata) {
  std::map<std::string, OpcodeNotes> notes;
  const Json* opcodes = metadata.Find("opcodes");
  if (opcodes == nullptr) return notes;
  auto read = [](const Json& entry) {
    OpcodeNotes n;
    if (const Json* status = entry.Find("status")) n.status = status->string;
    n.flagsMask = static_cast<uint16_t>(entry.Integer("flags-mask", 0xFFFF));
    return n;
  };
  for (const auto& opcode : opcodes->members) {
    notes[opcode.first] = read(opcode.second);
    if (const Json* reg = opcode.second.Find("reg")) {
      for (const auto& form : reg->members) notes[opcode.first + "." + form.first] = read(form.second);
    }
  }
  return notes;
}

// Opcodes the machine runs as the 386's where an 80286 alone raises an
// invalid opcode.
bool ExtensionDecodes(const TestVector& vector) {
  size_t at = OpcodeOffset(vector);
  if (at >= vector.bytes.size()) return false;
  uint8_t opcode = vector.bytes[at];
  if (opcode == 0x0F || (opcode >= 0x64 && opcode <= 0x67)) return true;
  int reg = at + 1 < vector.bytes.size() ? (vector.bytes[at + 1] >> 3) & 7 : 0;
  return (opcode == 0x8C || opcode == 0x8E) && (reg == 4 || reg == 5);
}

struct Totals {
  long passed = 0;
  long failed = 0;
  long notRun = 0;
  long flagsNotCompared = 0;
};

bool RunFolder(const std::string& folder, bool machine, Totals& totals) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    fprintf(stderr, "cpu_vectors: %s is no folder\n", folder.c_str());
    return false;
  }
  Recorded recorded = Recorded::i80286;
  std::map<std::string, OpcodeNotes> notes;
  std::string metadataText;
  if (ReadPlain(folder + "/metadata.json", metadataText)) {
    Json metadata;
    std::string why;
    if (!ParseJson(metadataText, metadata, why)) {
      fprintf(stderr, "cpu_vectors: %s/metadata.json: %s\n", folder.c_str(), why.c_str());
      return false;
    }
    const Json* cpu = metadata.Find("cpu");
    if (cpu != nullptr && (cpu->string == "8086" || cpu->string == "8088")) recorded = Recorded::i8086;
    notes = ReadNotes(metadata);
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".json.gz") == 0) files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  printf("%s: %zu files, recorded on an %s, run on %s\n", folder.c_str(), files.size(),
         recorded == Recorded::i8086 ? "8086" : "80286",
         machine ? "the machine's processor (with the 386's instructions)" : "an 80286 alone");
  VectorRunner runner(recorded, machine);
  for (const std::string& name : files) {
    std::string form = name.substr(0, name.size() - 8);
    std::string label = fs::path(folder).filename().string() + "/" + name;
    std::string text;
    Json tests;
    std::string why;
    if (!ReadGzip(folder + "/" + name, text) || !ParseJson(text, tests, why)) {
      fprintf(stderr, "cpu_vectors: %s cannot be read%s%s\n", label.c_str(), why.empty() ? "" : ": ", why.c_str());
      return false;
    }
    for (size_t i = 0; i < tests.items.size(); ++i) {
      TestVector vector;
      if (!ReadVector(tests.items[i], vector, why)) {
        fprintf(stderr, "cpu_vectors: %s test %zu: %s\n", label.c_str(), i, why.c_str());
        return false;
      }
      // The notes of the form, or of its reg field where the metadata
      // tells the reg fields of a file apart.
      OpcodeNotes note = notes[form];
      size_t at = OpcodeOffset(vector);
      if (form.size() == 2 && at + 1 < vector.bytes.size()) {
        auto byReg = notes.find(form + "." + std::to_string((vector.bytes[at + 1] >> 3) & 7));
        if (byReg != notes.end()) note = byReg->second;
      }
      std::string reason;
      if (recorded == Recorded::i8086) reason = ReasonNotToRun(form, note, vector);
      if (reason.empty() && machine && vector.exception == 6 && ExtensionDecodes(vector)) {
        reason = "an invalid opcode of the 80286 that the machine runs as the 386's instruction";
      }
      if (!reason.empty()) {
        printf("not run: %s %zu \"%s\": %s\n", label.c_str(), i, vector.name.c_str(), reason.c_str());
        totals.notRun++;
        continue;
      }
      uint16_t mask = recorded == Recorded::i8086 ? static_cast<uint16_t>(note.flagsMask & 0x0FFF) : 0xFFFF;
      if (recorded == Recorded::i80286 && vector.exception == 0) {
        // The FLAGS an 80286 pushes for a divide error hold its divide
        // microcode's state at the time (at times bits FLAGS never holds):
        // the machine pushes them as they were before the instruction.
        mask = 0;
        printf("flags not compared: %s %zu \"%s\": a divide error's FLAGS\n", label.c_str(), i, vector.name.c_str());
        totals.flagsNotCompared++;
      }
      RunRecord record;
      Outcome outcome = runner.Run(vector, mask, record);
      if (outcome.kind == Outcome::failed && recorded == Recorded::i8086) {
        reason = ReasonItDiffers(form, vector, record);
        if (!reason.empty()) {
          printf("not counted: %s %zu \"%s\": %s\n", label.c_str(), i, vector.name.c_str(), reason.c_str());
          totals.notRun++;
          continue;
        }
      }
      if (outcome.kind == Outcome::passed) {
        totals.passed++;
      } else {
        totals.failed++;
        printf("FAIL %s %zu \"%s\": %s\n", label.c_str(), i, vector.name.c_str(), outcome.difference.c_str());
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool machine = false;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--machine") == 0) {
      machine = true;
    } else {
      folders.push_back(argv[i]);
    }
  }
  if (folders.empty()) {
    fprintf(stderr, "usage: cpu_vectors [--machine] DIR...\n");
    return 2;
  }
  Totals totals;
  for (const std::string& folder : folders) {
    if (!RunFolder(folder, machine, totals)) return 2;
  }
  if (totals.notRun > 0) printf("%ld not run or not counted (listed above)\n", totals.notRun);
  if (totals.flagsNotCompared > 0) {
    printf("%ld run with the FLAGS of a divide error not compared (listed above)\n", totals.flagsNotCompared);
  }
  printf("%ld passed, %ld failed\n", totals.passed, totals.failed);
  return totals.failed > 0 ? 1 : 0;
}
