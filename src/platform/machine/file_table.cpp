#include "platform/machine/file_table.h"

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

// DOS's FILES= setting reaches 255; the handle byte of a job file table
// leaves FFh for a closed handle.
constexpr size_t largestTable = 254;

OpenFile Device(FileKind kind, const char* name) {
  OpenFile file;
  file.kind = kind;
  file.mode = accessReadWrite;
  file.name = name;
  return file;
}

}  // namespace

void FileTable::Reset() {
  for (OpenFile& file : files_) {
    if (file.references > 0 && file.kind == FileKind::file) CloseHandle(file.host);
  }
  files_.clear();
  files_.push_back(Device(FileKind::console, "CON"));
  files_.push_back(Device(FileKind::consoleErrors, "CON"));
  files_.push_back(Device(FileKind::null, "AUX"));
  files_.push_back(Device(FileKind::null, "PRN"));
  // The driver's PSP holds them, and holds them for good.
  for (OpenFile& file : files_) file.references = 1;
}

uint8_t FileTable::Add(const OpenFile& file) {
  for (size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].references == 0) {
      files_[i] = file;
      files_[i].references = 1;
      return static_cast<uint8_t>(i);
    }
  }
  if (files_.size() >= largestTable) return closedHandle;
  files_.push_back(file);
  files_.back().references = 1;
  return static_cast<uint8_t>(files_.size() - 1);
}

OpenFile* FileTable::At(uint8_t number) {
  if (number >= files_.size() || files_[number].references == 0) return nullptr;
  return &files_[number];
}

void FileTable::Reference(uint8_t number) {
  if (OpenFile* file = At(number)) ++file->references;
}

uint16_t FileTable::Release(uint8_t number) {
  OpenFile* file = At(number);
  if (file == nullptr) return dosInvalidHandle;
  if (--file->references > 0 || file->kind != FileKind::file) return dosOk;
  if (file->stampSet) SetHandleStamp(file->host, file->stamp);
  return CloseHandle(file->host);
}

}  // namespace machine
}  // namespace zel
