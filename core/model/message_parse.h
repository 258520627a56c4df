// Reading one model-file message (a whole .p3d file, or any message of its
// schema) from bytes.
#pragma once

#include <cstddef>

namespace google {
namespace protobuf {
class MessageLite;
}  // namespace protobuf
}  // namespace google

namespace TL50 {

// Embedded messages may nest this deep below the root; one level more fails
// the parse.
constexpr int kModelMessageNestingLimit = 64;

// Parses all size bytes into the message (cleared first). False when the
// bytes are not a complete message: truncated or malformed input, nesting
// deeper than kModelMessageNestingLimit, a required field missing, or input
// that stops early at a zero tag. After a failure nothing of the message may
// be used.
bool ParseModelMessage(const void* data, size_t size, google::protobuf::MessageLite& message);

}  // namespace TL50
