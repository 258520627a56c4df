/*
 * Parses a model-file message from a byte buffer through a coded stream with a nesting limit.
 */
#include "core/model/message_parse.h"

#include <climits>
#include <cstdint>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message_lite.h>
#include <google/protobuf/stubs/common.h>

namespace TL50 {

bool ParseModelMessage(const void* data, size_t size, google::protobuf::MessageLite& message) {
  GOOGLE_PROTOBUF_VERIFY_VERSION;
  message.Clear();
  // The stream takes its size as an int. The message is already cleared, so a refused buffer
  // leaves it empty.
  if (size > static_cast<size_t>(INT_MAX)) return false;
  google::protobuf::io::CodedInputStream input(static_cast<const uint8_t*>(data),
                                               static_cast<int>(size));
  input.SetRecursionLimit(kModelMessageNestingLimit);
  return message.ParseFromCodedStream(&input) && input.ConsumedEntireMessage();
}

}  // namespace TL50
