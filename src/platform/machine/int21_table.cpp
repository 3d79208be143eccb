// INT 21h: the function of AH. One that DOS has and the machine does not
// fails as DOS fails an invalid function; one that no DOS has ends the
// program.
#include "platform/dos_services.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

namespace {

struct Entry {
  uint8_t function;
  Service service;
};

constexpr Entry provided[] = {
    {0x00, ProcessFunction},   {0x01, ConsoleFunction},   {0x02, ConsoleFunction},   {0x03, ConsoleFunction},
    {0x04, ConsoleFunction},   {0x05, ConsoleFunction},   {0x06, ConsoleFunction},   {0x07, ConsoleFunction},
    {0x08, ConsoleFunction},   {0x09, ConsoleFunction},   {0x0A, ConsoleFunction},   {0x0B, ConsoleFunction},
    {0x0C, ConsoleFunction},   {0x0D, SystemFunction},    {0x0E, DirectoryFunction}, {0x0F, FcbFunction},
    {0x10, FcbFunction},       {0x11, FcbFunction},       {0x12, FcbFunction},       {0x13, FcbFunction},
    {0x14, FcbFunction},       {0x15, FcbFunction},       {0x16, FcbFunction},       {0x17, FcbFunction},
    {0x19, DirectoryFunction}, {0x1A, DirectoryFunction}, {0x21, FcbFunction},       {0x22, FcbFunction},
    {0x23, FcbFunction},       {0x24, FcbFunction},       {0x25, SystemFunction},    {0x26, PspFunction},
    {0x27, FcbFunction},       {0x28, FcbFunction},       {0x29, SystemFunction},    {0x2A, SystemFunction},
    {0x2C, SystemFunction},    {0x2E, SystemFunction},    {0x2F, DirectoryFunction}, {0x30, SystemFunction},
    {0x31, ProcessFunction},   {0x33, SystemFunction},    {0x34, SystemFunction},    {0x35, SystemFunction},
    {0x36, DirectoryFunction}, {0x37, SystemFunction},    {0x38, CountryFunction},   {0x39, DirectoryFunction},
    {0x3A, DirectoryFunction}, {0x3B, DirectoryFunction}, {0x3C, FileFunction},      {0x3D, FileFunction},
    {0x3E, FileFunction},      {0x3F, FileFunction},      {0x40, FileFunction},      {0x41, FileFunction},
    {0x42, FileFunction},      {0x43, DirectoryFunction}, {0x44, FileFunction},      {0x45, FileFunction},
    {0x46, FileFunction},      {0x47, DirectoryFunction}, {0x48, MemoryFunction},    {0x49, MemoryFunction},
    {0x4A, MemoryFunction},    {0x4B, ProcessFunction},   {0x4C, ProcessFunction},   {0x4D, ProcessFunction},
    {0x4E, SearchFunction},    {0x4F, SearchFunction},    {0x50, ProcessFunction},   {0x51, ProcessFunction},
    {0x52, SystemFunction},    {0x54, SystemFunction},    {0x55, PspFunction},       {0x56, DirectoryFunction},
    {0x57, FileFunction},      {0x58, MemoryFunction},    {0x59, SystemFunction},    {0x5A, FileFunction},
    {0x5B, FileFunction},      {0x60, DirectoryFunction}, {0x62, ProcessFunction},   {0x63, CountryFunction},
    {0x65, CountryFunction},   {0x66, CountryFunction},   {0x67, FileFunction},      {0x68, FileFunction},
    {0x6A, FileFunction},      {0x6C, FileFunction},      {0x71, SystemFunction},    {0x73, SystemFunction},
    // What DOS answers with AL=0: CP/M's functions that do nothing, and
    // the numbers DOS keeps unused.
    {0x18, SystemFunction},    {0x1D, SystemFunction},    {0x1E, SystemFunction},    {0x20, SystemFunction},
    {0x61, SystemFunction},    {0x6B, SystemFunction},
};

// The functions some DOS has: up to 6Ch, and the long names (71h) and the
// large disks (73h) of the last ones.
bool DosHas(uint8_t function) { return function <= 0x6C || function == 0x71 || function == 0x73; }

struct Table {
  Service services[256] = {};
  Table() {
    for (const Entry& entry : provided) services[entry.function] = entry.service;
  }
};

// A name DOS is given is at most 79 bytes up to its zero byte; a longer
// one is no name at all ("path not found"), never the name its first 79
// bytes make. Each function that takes a name has it at DS:DX, but 60h and
// 6Ch at DS:SI; 56h's new name is at ES:DI.
bool NameFits(const DosKernel& dos, Register segment, Register offset) {
  return dos.memory.Text(dos.At(segment, offset), maxDosPath + 1).size() <= maxDosPath;
}

bool NamesFit(const DosKernel& dos, uint8_t function) {
  switch (function) {
    case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x41: case 0x43: case 0x4B: case 0x4E:
    case 0x5A: case 0x5B:
      return NameFits(dos, Register::ds, Register::dx);
    case 0x56:
      return NameFits(dos, Register::ds, Register::dx) && NameFits(dos, Register::es, Register::di);
    case 0x60: case 0x6C:
      return NameFits(dos, Register::ds, Register::si);
    default:
      return true;
  }
}

}  // namespace

void DosCall(DosKernel& dos) {
  static const Table table;
  uint8_t function = dos.Ah();
  Service service = table.services[function];
  if (service == nullptr) {
    if (!DosHas(function)) return dos.NotProvided(0x21);
    // The functions before the handles (and 32h) answer a failure in AL.
    bool inAl = function < 0x2F || function == 0x32;
    return dos.Unprovided(inAl ? DosKernel::Failure::al : DosKernel::Failure::carry, true);
  }
  if (!NamesFit(dos, function)) return dos.Fail(dosPathNotFound);
  if (dos.BreakBeforeCall(function)) return;
  service(dos);
  dos.BreakAfterCall();
}

}  // namespace machine
}  // namespace zel
