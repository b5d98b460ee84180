#pragma once

#include <QString>
#include <vector>

#include "foundation/message_ids.h"

namespace tavlo {

// One text per message identifier: a whole language table in memory.
class TFeskMessageStrs {
 public:
  TFeskMessageStrs() : texts_(kMessageIDCount) {}

  const QString& operator[](TFeskMessageID id) const { return texts_[Index(id)]; }
  QString& operator[](TFeskMessageID id) { return texts_[Index(id)]; }

  static constexpr int Count() { return kMessageIDCount; }
  bool operator==(const TFeskMessageStrs&) const = default;

 private:
  static std::size_t Index(TFeskMessageID id) { return static_cast<std::size_t>(id); }
  std::vector<QString> texts_;
};

// The current message table, read by every part of the program
// (MessageStrs()[TFeskMessageID::msgOK]). Empty texts until the first language
// is installed. Main thread only.
const TFeskMessageStrs& MessageStrs();
inline const QString& Msg(TFeskMessageID id) { return MessageStrs()[id]; }

// Replaces the current table as a whole. Only the language manager (and tests)
// call this; everyone else reads.
void InstallMessageStrs(TFeskMessageStrs strs);

}  // namespace tavlo
