// The files an error report may not replace: the ones it is made from.
#ifndef ZEL_REPORT_REPORT_TARGET_H
#define ZEL_REPORT_REPORT_TARGET_H

#include "common/bounded_string.h"
#include "platform/text_file.h"

namespace zel {

// True when creating the report `reportName` would empty a file that the
// report of `listingName` about `sourceName` reads: the source, the listing
// or an include file that the listing names. The files are compared as the
// host's own, so that no other name for one of them gets through. The
// listing is read through `listing`, a closed record of the caller's.
bool ReportOverwritesItsInput(const NameText& reportName, const NameText& sourceName, const NameText& listingName,
                              TextFile& listing);

}  // namespace zel

#endif
