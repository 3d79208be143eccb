// Text helpers: blanks, terminated texts, fields of a list, upper case.
//
// SkipBlanksAt and NextField stop at the zero byte after a text instead of
// comparing the position with the length. The text type keeps that byte
// through its own operations; TerminateText places it in any case (bytes
// written straight into the buffer bypass the type) and keeps at most 254
// bytes in front of it.
#ifndef ZEL_LAUNCH_TEXT_HELPERS_H
#define ZEL_LAUNCH_TEXT_HELPERS_H

#include <stdint.h>

#include "common/bounded_string.h"
#include "common/upper_case.h"

namespace zel {

// True for the bytes 1 to 32; false for 0 and for 33 and above.
bool IsBlank(uint8_t byte);

// Advances the position over blanks.
void SkipBlanksAt(const LineText& text, uint16_t& position);

// Places a zero byte after the text; a text of 255 bytes is first cut to 254.
void TerminateText(LineText& text);

// The next field of a terminated text, ending at a blank, at one of the
// delimiters or at the terminating zero; one delimiter is consumed.
void NextField(LineText& text, uint16_t& position, LineText& field, const LineText& delimiters);

// Upper-cases "a" to "z" in place, leaving a lead byte and the byte after it
// as they are.
template <uint16_t Capacity>
void UpperCaseText(BoundedString<Capacity>& text) {
  UpperCaseInPlace(text);
}

}  // namespace zel

#endif
