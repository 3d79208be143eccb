#include "machine/vectors/test_vector.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>

namespace zel {
namespace vectors {

using machine::Register;

namespace {

struct Name {
  const char* text;
  Register which;
};
const Name names[] = {
    {"ax", Register::ax}, {"bx", Register::bx}, {"cx", Register::cx}, {"dx", Register::dx},
    {"si", Register::si}, {"di", Register::di}, {"bp", Register::bp}, {"sp", Register::sp},
    {"cs", Register::cs}, {"ds", Register::ds}, {"es", Register::es}, {"ss", Register::ss},
    {"ip", Register::ip}, {"flags", Register::flags},
};

int Index(Register which) { return static_cast<int>(which); }

bool ReadRam(const Json* json, Ram& ram, std::string& error) {
  if (json == nullptr) return true;
  for (const Json& entry : json->items) {
    if (entry.items.size() != 2) {
      error = "a ram entry that is no [address, byte] pair";
      return false;
    }
    ram.emplace_back(static_cast<uint32_t>(entry.items[0].number), static_cast<uint8_t>(entry.items[1].number));
  }
  return true;
}

std::string Hex(uint32_t value, int digits) {
  char text[16];
  snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The frame the 8086 and the 80286 push for an interrupt, at SS:SP.
constexpr uint16_t frameBytes = 6;

}  // namespace

bool ReadVector(const Json& json, TestVector& vector, std::string& error) {
  const Json* name = json.Find("name");
  const Json* initial = json.Find("initial");
  const Json* final = json.Find("final");
  if (name == nullptr || initial == nullptr || final == nullptr) {
    error = "a test without name, initial or final";
    return false;
  }
  vector.name = name->string;
  if (const Json* bytes = json.Find("bytes")) {
    for (const Json& byte : bytes->items) vector.bytes.push_back(static_cast<uint8_t>(byte.number));
  }
  const Json* before = initial->Find("regs");
  const Json* after = final->Find("regs");
  if (before == nullptr) {
    error = "a test without initial registers";
    return false;
  }
  for (const Name& n : names) {
    const Json* value = before->Find(n.text);
    if (value == nullptr) {
      error = std::string("a test without an initial ") + n.text;
      return false;
    }
    vector.initial[Index(n.which)] = static_cast<uint16_t>(value->number);
    vector.final[Index(n.which)] = vector.initial[Index(n.which)];
    const Json* changed = after == nullptr ? nullptr : after->Find(n.text);
    if (changed != nullptr) {
      vector.final[Index(n.which)] = static_cast<uint16_t>(changed->number);
      vector.named[Index(n.which)] = true;
    }
  }
  if (const Json* exception = json.Find("exception")) vector.exception = static_cast<int>(exception->Integer("number", -1));
  return ReadRam(initial->Find("ram"), vector.initialRam, error) && ReadRam(final->Find("ram"), vector.finalRam, error);
}

VectorRunner::VectorRunner(Recorded recorded, bool extensions)
    : recorded_(recorded),
      processor_(recorded == Recorded::i80286 ? machine::FullPlan() : machine::EightySixPlan()) {
  processor_.EnableExtensions(extensions);
  processor_.EndRunsAtHalt(recorded == Recorded::i80286);
}

void VectorRunner::Interrupt(uint8_t number) {
  record_->interrupts.push_back(number);
  Deliver(number);
}

void VectorRunner::Exception(uint8_t number) {
  record_->exceptions.push_back(number);
  Deliver(number);
}

// Through the interrupt table at 0, as the processors did when they were
// recorded: FLAGS, CS and IP pushed, IF and TF cleared.
void VectorRunner::Deliver(uint8_t number) {
  uint8_t* memory = processor_.Memory();
  uint16_t ss = processor_.Get(Register::ss);
  uint16_t sp = processor_.Get(Register::sp);
  const uint16_t frame[3] = {processor_.Get(Register::ip), processor_.Get(Register::cs),
                             processor_.Get(Register::flags)};
  for (int i = 2; i >= 0; --i) {
    sp = static_cast<uint16_t>(sp - 2);
    memory[Wrap(ss * 16u + sp)] = static_cast<uint8_t>(frame[i]);
    memory[Wrap(ss * 16u + static_cast<uint16_t>(sp + 1))] = static_cast<uint8_t>(frame[i] >> 8);
  }
  processor_.Set(Register::sp, sp);
  processor_.Set(Register::flags, static_cast<uint16_t>(frame[2] & ~0x0300));
  uint32_t vector = number * 4u;
  processor_.Set(Register::ip, static_cast<uint16_t>(memory[vector] | memory[vector + 1] << 8));
  processor_.Set(Register::cs, static_cast<uint16_t>(memory[vector + 2] | memory[vector + 3] << 8));
}

Outcome VectorRunner::Run(const TestVector& vector, uint16_t flagsMask, RunRecord& record) {
  record_ = &record;
  processor_.Reset();
  for (const Name& n : names) {
    uint16_t value = vector.initial[Index(n.which)];
    if (n.which == Register::flags && recorded_ == Recorded::i80286) value &= 0x0FFF;  // bits real mode cannot set
    processor_.Set(n.which, value);
  }
  uint8_t* memory = processor_.Memory();
  for (const auto& byte : vector.initialRam) memory[Wrap(byte.first)] = byte.second;

  // An 80286's vector runs in the processor's own run loop, which the
  // machine runs, up to the HLT; an 8086's is one instruction.
  if (recorded_ == Recorded::i80286) {
    processor_.Run(*this);
  } else {
    processor_.StepOne(*this);
  }
  for (const Name& n : names) record.registers[Index(n.which)] = processor_.Get(n.which);

  Outcome outcome;
  for (const Name& n : names) {
    uint16_t expected = vector.final[Index(n.which)];
    uint16_t actual = record.registers[Index(n.which)];
    if (n.which == Register::flags) {
      expected &= flagsMask;
      actual &= flagsMask;
    }
    if (expected != actual) {
      outcome.kind = Outcome::failed;
      outcome.difference = std::string(n.text) + " " + Hex(actual, 4) + ", expected " + Hex(expected, 4);
      break;
    }
  }
  std::string memoryDifference;
  if (!CheckMemory(vector, record, flagsMask, memoryDifference) && outcome.kind == Outcome::passed) {
    outcome.kind = Outcome::failed;
    outcome.difference = memoryDifference;
  }
  return outcome;
}

// Every byte as the vector has it after the run, and every other byte a
// store could have reached (the segments' 64 KB, the interrupt table)
// still clear; then the memory cleared for the next vector.
bool VectorRunner::CheckMemory(const TestVector& vector, const RunRecord& record, uint16_t flagsMask,
                               std::string& difference) {
  uint8_t* memory = processor_.Memory();
  std::map<uint32_t, uint8_t> expected;
  for (const auto& byte : vector.initialRam) expected[Wrap(byte.first)] = byte.second;
  for (const auto& byte : vector.finalRam) expected[Wrap(byte.first)] = byte.second;
  // The 8086 pushes FLAGS with bits 12-15 set, the 80286 with them clear:
  // the high byte of a pushed FLAGS is compared in its low half only.
  std::map<uint32_t, uint8_t> masks;
  if (vector.exception >= 0) {
    // The FLAGS of the frame, at SS:SP+4 after the push (the recording's
    // flag_address is a byte off when SP was odd).
    uint32_t ss = vector.final[Index(Register::ss)] * 16u;
    uint16_t sp = vector.final[Index(Register::sp)];
    masks[Wrap(ss + static_cast<uint16_t>(sp + 4))] = static_cast<uint8_t>(flagsMask);
    masks[Wrap(ss + static_cast<uint16_t>(sp + 5))] = static_cast<uint8_t>(flagsMask >> 8);
  }
  if (recorded_ == Recorded::i8086) {
    uint32_t ss = record.registers[Index(Register::ss)] * 16u;
    uint16_t sp = record.registers[Index(Register::sp)];
    bool interrupted = !record.exceptions.empty() || !record.interrupts.empty();
    if (interrupted) masks[Wrap(ss + static_cast<uint16_t>(sp + 5))] = 0x0F;
    if (!vector.bytes.empty() && vector.bytes.back() == 0x9C) masks[Wrap(ss + static_cast<uint16_t>(sp + 1))] = 0x0F;
  }
  bool same = true;
  for (const auto& byte : expected) {
    uint8_t mask = masks.count(byte.first) ? masks[byte.first] : 0xFF;
    if (same && (memory[byte.first] & mask) != (byte.second & mask)) {
      difference = "memory at " + Hex(byte.first, 6) + " " + Hex(memory[byte.first], 2) + ", expected " +
                   Hex(byte.second, 2);
      same = false;
    }
    memory[byte.first] = 0;
  }
  std::vector<uint32_t> windows = {0};
  for (Register segment : {Register::cs, Register::ds, Register::es, Register::ss}) {
    windows.push_back(vector.initial[Index(segment)] * 16u);
    windows.push_back(record.registers[Index(segment)] * 16u);
  }
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
  static const uint8_t zeros[0x10400] = {};
  for (uint32_t start : windows) {
    uint32_t length = start == 0 ? 0x10400 : 0x10004;
    // In pieces that do not wrap at the end of memory.
    while (length > 0) {
      uint32_t at = Wrap(start);
      uint32_t piece = processor_.MemoryBytes() - at < length ? processor_.MemoryBytes() - at : length;
      if (memcmp(memory + at, zeros, piece) != 0) {
        for (uint32_t i = 0; i < piece; ++i) {
          if (memory[at + i] == 0) continue;
          if (same) {
            difference = "memory at " + Hex(at + i, 6) + " " + Hex(memory[at + i], 2) + ", expected it untouched";
            same = false;
          }
          memory[at + i] = 0;
        }
      }
      start = at + piece;
      length -= piece;
    }
  }
  return same;
}

}  // namespace vectors
}  // namespace zel
