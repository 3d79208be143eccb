// The layout of the stand-in compiler's object module (the numbers its
// names, segments and group get, in the order it defines them) and the
// 8086 code of its statements.
#ifndef ZEL_TESTS_TOOLS_BASIC_CODE_H
#define ZEL_TESTS_TOOLS_BASIC_CODE_H

#include <stdint.h>

#include "basic_object.h"
#include "segment_data.h"

namespace objects {

enum NameNumber : uint8_t { noName = 1, groupName, codeName, codeClass, endName, subsName, dataName, dataClass, stackName };
enum SegmentNumber : uint8_t { codeSegment = 1, endSegment, subsSegment, dataSegment, stackSegment };
constexpr uint8_t dataGroup = 1;
constexpr uint16_t stackLength = 0x400;
constexpr uint16_t largestSegment = 0xFFF0;

// mov ax, DGROUP; mov ds, ax: how the module's code starts.
void SetDataSegment(SegmentData& code);
constexpr uint16_t setDataSegmentLength = 5;

// The bytes of a statement's code.
uint16_t CodeLength(StatementKind kind);
void StatementCode(SegmentData& code, const ModuleStatement& statement);

// mov ax, 4C00h; int 21h: the exit behind the last module.
constexpr uint8_t exitCode[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};

}  // namespace objects

#endif
