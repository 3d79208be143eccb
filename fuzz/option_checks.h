// Checks on the state that the argument scanner leaves, shared by the
// targets that reach it (the scanner itself and the metacommand scan).
#ifndef ZEL_FUZZ_OPTION_CHECKS_H
#define ZEL_FUZZ_OPTION_CHECKS_H

#include <string>

namespace zel {
namespace fuzz {

// What the input may have done that the scanner's rules let break the
// shape of a set: overwrite "/FP" in place, or fill a set (whose cut last
// item then has no blank, and stays so when a removal makes room).
struct ScanInput {
  bool mayOverwriteFloating;  // the upper-cased input holds "FP"
  bool mayFillSets;           // the input could give a set 80 bytes
  bool mayLink;               // the upper-cased input holds "LINK"
};
// Sources, object files and libraries for the names the seeds use, in the
// current directory, on PATH and on LIB, and enough sources to fill the
// table (N1.BAS to N41.BAS).
void MakeScanFiles();

ScanInput DescribeScanInput(const std::string& input);

// Option sets, error file name, flags and the source table.
void CheckDriverState(const ScanInput& input, const std::string& context);

// The end of a run in the scanner: status 10000 and one of its messages.
void CheckScanEnd(int haltCode, const std::string& output, const std::string& context);

}  // namespace fuzz
}  // namespace zel

#endif
