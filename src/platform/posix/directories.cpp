// The current drive and the current directory of each drive. Changing the
// directory also moves the host working directory, so that children start
// where the driver stands.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/upper_case.h"
#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"

namespace zel {

uint8_t CurrentDriveLetter() { return host::CurrentDrive(); }

DosName DriveDirectory(uint8_t driveLetter) {
  return DosName(host::DriveDirectoryOf(driveLetter).c_str());
}

NameText CurrentDirectory() {
  NameText out;
  out.AppendByte(host::CurrentDrive());
  out.AppendByte(':');
  out.Append(host::DriveDirectoryOf(host::CurrentDrive()).c_str());
  return out;
}

namespace {

// The directory the driver last moved the host working directory to, by
// device and inode. While the driver holds a directory as its working
// directory, no other directory can take its inode number, so a target of
// the same numbers is the working directory already.
struct HostDirectory {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};
HostDirectory hostDirectory;

// Moves the host working directory to where a drive's directory lies.
uint16_t EnterHost(uint8_t letter, const std::string& directory) {
  std::string dos = std::string(1, static_cast<char>(letter)) + ":" + directory;
  host::Resolved where = host::Resolve(dos);
  uint8_t attributes = 0;
  if (where.error != dosOk || !where.exists || !host::BasicAttributes(where, attributes) ||
      (attributes & attrDirectory) == 0) {
    return dosPathNotFound;
  }
  if (where.statusKnown && hostDirectory.known && where.status.st_dev == hostDirectory.device &&
      where.status.st_ino == hostDirectory.inode) {
    return dosOk;  // there already
  }
  hostDirectory.known = false;
  if (chdir(where.hostPath.c_str()) != 0) return host::DosErrorOf(errno);
  if (where.statusKnown) hostDirectory = {true, where.status.st_dev, where.status.st_ino};
  return dosOk;
}

}  // namespace

namespace host {
void ForgetHostDirectory() { hostDirectory = HostDirectory(); }
}  // namespace host

uint16_t ChangeDirectory(const DosName& path) {
  DosName text = path;
  UpperCaseInPlace(text);
  if (text.Length() == 2 && text.At(2) == ':') {  // a drive alone
    uint8_t letter = text.At(1);
    if (!host::DriveMapped(letter)) return dosInvalidDrive;
    uint16_t error = EnterHost(letter, host::DriveDirectoryOf(letter));
    if (error == dosOk) host::SetCurrentDrive(letter);
    return error;
  }
  if (text.IsEmpty()) return dosPathNotFound;
  DosName full = ExpandPath(text);
  uint8_t letter = full.At(1);
  if (!host::DriveMapped(letter)) return dosInvalidDrive;
  // DOS keeps no deeper current directory: its files would pass the limit.
  if (full.Length() >= maxDosDirectoryPart) return dosPathNotFound;
  std::string directory(full.Text() + 2, full.Length() - 2);
  if (directory.size() > 1 && directory.back() == '\\') directory.pop_back();
  uint16_t error = EnterHost(letter, directory);
  if (error != dosOk) {
    // Nothing changes: the host stays in the directory of the current drive.
    return error;
  }
  host::SetDriveDirectory(letter, directory);
  host::SetCurrentDrive(letter);
  return dosOk;
}

}  // namespace zel
