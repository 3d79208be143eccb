#include "report/report_target.h"

#include "platform/dos_services.h"
#include "report/include_search.h"
#include "report/listing_lines.h"

namespace zel {

namespace {

// True when an include line of the listing names the report's file. The
// listing is read once more for it, before the report is made: an include
// found only while the report is written would be found emptied already.
bool ListingIncludes(const NameText& listingName, const DosName& report, TextFile& listing) {
  if (OpenTextFile(listing, listingName) != dosOk) return false;  // the conversion reports it
  bool included = false;
  LineText line;
  NameText includeName;
  while (!included && !AtEndOfFile(listing)) {
    ReadLine(listing, line);
    included = IsListingSourceLine(line) && FindIncludeFile(line, includeName) && SameFile(report, includeName);
  }
  CloseTextFile(listing);
  return included;
}

}  // namespace

bool ReportOverwritesItsInput(const NameText& reportName, const NameText& sourceName, const NameText& listingName,
                              TextFile& listing) {
  if (reportName.IsEmpty()) return false;
  DosName report = reportName;
  // A report that makes a new file replaces none.
  if (!SameFile(report, report)) return false;
  return SameFile(report, sourceName) || SameFile(report, listingName) || ListingIncludes(listingName, report, listing);
}

}  // namespace zel
