// What each host backend knows of the driver's own start: its file and its
// command-line items. The DOS services over them are shared by every host.
#ifndef ZEL_PLATFORM_COMMON_HOST_PROGRAM_H
#define ZEL_PLATFORM_COMMON_HOST_PROGRAM_H

#include <string>
#include <vector>

namespace zel {
namespace host {

const std::vector<std::string>& Arguments();
const std::vector<std::string>& ArgumentTails();  // from each item on, as a tail (dos_names.h)
const std::string& ProgramPath();  // host path of the driver's own file
// A host path as a DOS path, when DOS can name it.
bool DosPathOfHost(const std::string& hostPath, std::string& dosPath);

}  // namespace host
}  // namespace zel

#endif
