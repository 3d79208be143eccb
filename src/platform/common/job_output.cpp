#include "platform/common/job_output.h"

#include <stdint.h>

#include "platform/file_handles.h"
#include "platform/text_file.h"

namespace zel {
namespace host {

namespace {

constexpr size_t piece = 32768;  // what one write takes

size_t PieceAt(const std::string& bytes, size_t at) { return bytes.size() - at < piece ? bytes.size() - at : piece; }

}  // namespace

void ShowCollectedOutput(const std::string& output, const std::string& errors) {
  HoldStandardOutput(true);
  for (size_t at = 0; at < output.size(); at += piece) {
    WriteBytes(StandardOutput(), reinterpret_cast<const uint8_t*>(output.data() + at),
               static_cast<uint16_t>(PieceAt(output, at)));
  }
  HoldStandardOutput(false);
  for (size_t at = 0; at < errors.size(); at += piece) {
    WriteStandardError(errors.data() + at, static_cast<uint16_t>(PieceAt(errors, at)));
  }
}

}  // namespace host
}  // namespace zel
