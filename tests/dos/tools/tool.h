// The small runtime of the DOS test tools (the stand-in compiler, assembler
// and linker, the built program and the runner): the command tail, console
// and file output, whole-file reads, the environment and the end.
#ifndef ZEL_TESTS_DOS_TOOLS_TOOL_H
#define ZEL_TESTS_DOS_TOOLS_TOOL_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace tool {

using Text = zel::BoundedString<255>;

// The command tail exactly as DOS gave it (without its carriage return).
Text Tail();

// The position of the first byte from `position` on that is no blank, and
// of the first that is one (the end of a word).
uint16_t SkipBlanks(const Text& text, uint16_t position);
uint16_t WordEnd(const Text& text, uint16_t position);

// A field of a text: the bytes between separators (`index` from 0).
Text Field(const Text& text, uint8_t separator, uint16_t index);
// The text without leading and trailing blanks.
Text Trimmed(const Text& text);

void Say(const char* text);
void Say(const Text& text);
void SayNumber(uint32_t number);
void SayLineEnd();

// A whole file, at most `capacity` bytes; false when it cannot be read.
bool ReadFile(const Text& name, uint8_t* bytes, uint16_t capacity, uint16_t& length);
bool WriteFile(const Text& name, const uint8_t* bytes, uint16_t length);
bool FileExists(const Text& name);

// The next line of `bytes` from `position` (CR LF, CR or LF ends it).
bool NextLine(const uint8_t* bytes, uint16_t length, uint16_t& position, Text& line);

Text Environment(const char* name);
// The tool's own file path (DOS 3 and later).
Text OwnPath();

// The paragraphs of the memory block DOS gave the tool at its start.
uint16_t OwnBlockParagraphs();
// Gives back the memory above the tool's stack, so that it can run a child.
void ShrinkToFit();

// Runs a program with the tail (cut to 126 bytes) and empty FCBs, in the
// tool's environment (DOS 4B00h): false with the DOS error in `error`
// when it cannot be started, else its completion value (4Dh) in
// `completion`.
bool Run(const Text& program, const Text& tail, uint16_t& error, uint16_t& completion);

[[noreturn]] void Exit(uint8_t status);

}  // namespace tool

#endif
