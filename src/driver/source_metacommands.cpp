#include "driver/source_metacommands.h"

#include "build_steps/metacommand_scan.h"
#include "driver/argument_scanner.h"

namespace zel {

void ScanMetacommands(const NameText& fileName) {
  OpenMetacommands(fileName);
  LineText arguments;
  while (NextMetacommandText(arguments)) ScanArguments(arguments);
}

}  // namespace zel
