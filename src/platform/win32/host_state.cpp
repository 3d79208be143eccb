// The state of the DOS view on Windows: the command-line items, the
// driver's own path, whether standard output was closed, and the
// translation between DOS names and Windows paths.
#include <windows.h>

#include <string>
#include <vector>

#include "common/lead_byte.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/win32/host.h"

namespace zel {
namespace host {

namespace {

struct HostState {
  std::vector<std::string> arguments;
  std::vector<std::string> argumentTails;
  std::string programPath;
  bool standardOutputClosed = false;
};

HostState state;

bool StandardOutputMissing() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  return output == nullptr || output == INVALID_HANDLE_VALUE;
}

}  // namespace

bool StartHost(int argc, char** argv, std::string& error) {
  state = HostState();
  ResetProcessState();
  ResetTextFiles();
  state.standardOutputClosed = StandardOutputMissing();
  state.arguments = SplitArguments(argc, argv);
  state.argumentTails = ArgumentTails(argc, argv);
  char module[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  state.programPath = n > 0 && n < sizeof module ? std::string(module, n) : std::string();
  char cwd[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string dos;
  if (length == 0 || length >= sizeof cwd || !DosPathOfHost(cwd, dos)) {
    error = "The current directory " + std::string(length > 0 && length < sizeof cwd ? cwd : "") +
            " is not on a drive or has a name DOS cannot hold";
    return false;
  }
  return true;
}

std::string DirectoryOf(const Resolved& where) {
  return where.path.substr(0, where.path.size() - where.lastName.size());
}

Resolved Resolve(const std::string& dosName) {
  Resolved result{dosOk, std::string(), std::string()};
  DosName expanded = ExpandPath(DosName(dosName.c_str()));
  std::string full(expanded.Text(), expanded.Length());
  if (full.size() < 3 || !DriveExists(static_cast<uint8_t>(full[0]))) {
    result.error = dosPathNotFound;
    return result;
  }
  std::vector<std::string> parts = PathComponents(full);
  std::string path = full.substr(0, 3);
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string part = ShortenedDosName(parts[i]);
    if (i + 1 < parts.size()) {
      if (!IsDosName(part)) {
        result.error = dosPathNotFound;
        return result;
      }
      path += part + "\\";
    } else {
      path += part;
      result.lastName = part;
      if (!part.empty() && !IsDosName(part) && !HasWildcards(part)) result.error = dosFileNotFound;
    }
  }
  result.path = path;
  return result;
}

bool DosPathOfHost(const std::string& hostPath, std::string& dosPath) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(hostPath.c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return false;
  std::string path(full, n);
  char shortPath[MAX_PATH];
  n = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  if (n > 0 && n < sizeof shortPath) path.assign(shortPath, n);
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return false;  // no drive: a UNC path
  std::string dos = UpperDos(path.substr(0, 3));
  if (dos[0] < 'A' || dos[0] > 'Z') return false;
  for (const std::string& part : SplitAt(path.substr(3), '\\')) {
    if (part.empty()) continue;
    if (!IsDosName(part)) return false;
    if (dos.size() > 3) dos += "\\";
    dos += UpperDos(part);
  }
  if (dos.size() > 79) return false;
  dosPath = dos;
  return true;
}

bool Attributes(const std::string& path, uint8_t& attributes) {
  DWORD bits = GetFileAttributesA(path.c_str());
  if (bits == INVALID_FILE_ATTRIBUTES) return false;
  // The low bits are the DOS ones: read-only, hidden, system, directory,
  // archive.
  attributes = static_cast<uint8_t>(bits & (attrReadOnly | attrHidden | attrSystem | attrDirectory | attrArchive));
  return true;
}

uint16_t DosErrorOf(unsigned long error) {
  switch (error) {
    case ERROR_SUCCESS: return dosOk;
    case ERROR_FILE_NOT_FOUND: return dosFileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: case ERROR_FILENAME_EXCED_RANGE: return dosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return dosTooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: case ERROR_WRITE_PROTECT: return dosAccessDenied;
    case ERROR_INVALID_HANDLE: return dosInvalidHandle;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: return dosNotEnoughMemory;
    case ERROR_BAD_FORMAT: case ERROR_BAD_EXE_FORMAT: case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_EXE_SIGNATURE: return dosBadFormat;
    case ERROR_INVALID_DRIVE: return dosInvalidDrive;
    case ERROR_NO_MORE_FILES: return dosNoMoreFiles;
    case ERROR_WRITE_FAULT: return dosWriteFault;
    case ERROR_READ_FAULT: return dosReadFault;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: case errorDiskQuotaExceeded: return dosDiskFull;
    default: return dosGeneralFailure;
  }
}

const std::vector<std::string>& Arguments() { return state.arguments; }
const std::vector<std::string>& ArgumentTails() { return state.argumentTails; }
const std::string& ProgramPath() { return state.programPath; }
bool StandardOutputWasClosed() { return state.standardOutputClosed; }

}  // namespace host
}  // namespace zel
