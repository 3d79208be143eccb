#include "driver/source_metacommands.h"

#include "build_steps/metacommand_scan.h"
#include "driver/argument_scanner.h"

namespace zel {

void ScanMetacommands(const NameText& fileName) {
  MetacommandBlock block;
  OpenMetacommands(fileName, block);
  LineText arguments;
  while (NextMetacommandText(block, arguments)) ScanArguments(arguments);
}

}  // namespace zel
