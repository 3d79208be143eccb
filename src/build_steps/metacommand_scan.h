// The $USES and $OPTION metacommands in the leading lines of a BASIC source:
// the leading block read line by line, and the text after each keyword
// given to the caller, which scans it as an argument line.
#ifndef ZEL_BUILD_STEPS_METACOMMAND_SCAN_H
#define ZEL_BUILD_STEPS_METACOMMAND_SCAN_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// Where the scan stands in the source's leading block. The caller keeps it
// (on its stack: it lives only while the source is scanned).
struct MetacommandBlock {
  LineText line;        // the line being looked at, upper-cased
  uint8_t nextKeyword;  // the keyword to look for next in it
  bool ended;           // the line that ends the block has been read
};

// Opens the source for the texts below; ends the run with "Can't read : "
// and the name when it cannot be opened.
void OpenMetacommands(const NameText& fileName, MetacommandBlock& block);

// The next text after a "$USES" or "$OPTION" in the leading block, in the
// order they stand ("$USES" first on a line that holds both); false at the
// end of the block, when the source has been closed again. The source
// stays open while the caller scans each text.
bool NextMetacommandText(MetacommandBlock& block, LineText& arguments);

}  // namespace zel

#endif
