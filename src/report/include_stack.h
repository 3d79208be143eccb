// The include stack of the error report, and the report module's start-up.
#ifndef ZEL_REPORT_INCLUDE_STACK_H
#define ZEL_REPORT_INCLUDE_STACK_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// The position reached in one file.
struct IncludeFrame {
  NameText fileName;
  int16_t lineNumber;  // the last line counted; in a saved frame, the $INCLUDE line
  int16_t lineLimit;   // the number of lines of the file
};

constexpr int16_t includeStackSize = 5;

extern IncludeFrame includeStack[includeStackSize];  // element i at index i - 1
extern int16_t includeDepth;                         // the next free element; 1 = empty
extern LineText listingLinePattern;

// Runs once at program start, before the driver's own start-up.
void StartReportModule();

// Saves a frame; a sixth one prints "STACK OVERFLOW" and ends the process.
void PushInclude(const NameText& fileName, int16_t lineNumber, int16_t lineLimit);

// Takes the frame saved last; with none held, prints "STACK UNDERFLOW" and
// ends the process.
void PopInclude(NameText& fileName, int16_t& lineNumber, int16_t& lineLimit);

}  // namespace zel

#endif
