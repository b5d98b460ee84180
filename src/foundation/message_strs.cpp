/*
 * Keeps one message table at a fixed address; installing another moves its texts into it.
 */
#include "foundation/message_strs.h"

namespace tavlo {

namespace {
TFeskMessageStrs& CurrentStrs() {
  static TFeskMessageStrs strs;
  return strs;
}
}  // namespace

const TFeskMessageStrs& MessageStrs() { return CurrentStrs(); }

void InstallMessageStrs(TFeskMessageStrs strs) { CurrentStrs() = std::move(strs); }

}  // namespace tavlo
