#pragma once

#include <QString>
#include <vector>

#include "foundation/enum_str_manager.h"

namespace tavlo {

// The display-text sources of the program's enumeration types: per type its
// values in ordinal order, each with the message (or fixed text) it shows.
struct TEnumStrTableEntry {
  QString TypeName;
  std::vector<TEnumStrManager::TValueSource> Values;
};

const std::vector<TEnumStrTableEntry>& EnumStrTable();
// The entry of a type, or nullptr.
const TEnumStrTableEntry* FindEnumStrTableEntry(const QString& typeName);

}  // namespace tavlo
