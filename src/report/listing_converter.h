// The conversion of a compiler listing into the error report: one line per
// error, "path (line) message", naming the source or include file.
//
// The listing, as the converter reads it
// --------------------------------------
// A text file of lines (the text-file rule of platform/text_file.h: each
// line keeps its first 255 bytes). The converter knows it only by these
// marks, looked for in each line as read:
//
//   source line   Columns 1 to 16 are a header of fixed shape, the pattern
//                 " ????   ????    " that the report module sets at start:
//                 where it has a blank the line has the byte 32, where it
//                 has "?" any other byte (a tab included). The statement as
//                 written follows; a listed empty line is the header alone.
//                 Each source line is the next line of the file counted.
//   include line  A source line whose statement, past blanks and a comment
//                 opener (REM or an apostrophe) and blanks again, begins
//                 with "$" and holds "$INCLUDE" followed by a name between
//                 apostrophes. The next source lines are that file's (found
//                 in the current directory, then along INCLUDE), as many as
//                 it has lines; then the including file goes on. Files are
//                 followed five levels below the main source.
//   error line    Any other line holding the byte 7 (BEL). The message is
//                 what follows the first BEL, bytes 0 to 32 skipped; it
//                 concerns the source line listed last.
//   continuation  An error line of exactly 79 bytes filled its listing line:
//                 the next line, from column 17, carries the rest of the
//                 message, unless it is a source or error line itself. Only
//                 that one line is ever added.
//   page header   A line that begins with a form feed (12) opens a header
//                 that runs to the next empty line. It is neither a source
//                 nor an error line; it is skipped where a continuation is
//                 looked for.
//
// Every other line is passed over. For example (· is a blank, ^G the BEL):
//
//   ·0006···0010····' $INCLUDE: 'DEFS.BI'       include line: DEFS.BI follows
//   ·0007···0012····PRINT (X                    line 1 of DEFS.BI
//   ·······^G Expected: )                       -> C:\WORK\DEFS.BI (1) Expected: )
#ifndef ZEL_REPORT_LISTING_CONVERTER_H
#define ZEL_REPORT_LISTING_CONVERTER_H

#include "common/bounded_string.h"

namespace zel {

// Writes the report of `listingName` about `sourceName` to `reportName`
// (standard output when empty). `ok` is false when the report cannot be
// created or the listing cannot be opened.
void ConvertListing(const NameText& reportName, const NameText& sourceName, const NameText& listingName,
                    bool& ok);

}  // namespace zel

#endif
