/*
 * Registers four of the option enumerations with the shared string manager, which takes the
 * strings from each type's table.
 */
#include "foundation/option_types.h"

#include "foundation/enum_str_manager.h"

namespace tavlo {

void RegisterOptionEnumStrings() {
  TEnumStrManager& manager = EnumStrManager();
  manager.RegisterEnumTypeFromTable<TAssetSortType>();
  manager.RegisterEnumTypeFromTable<TFeskLinkAnimateType>();
  manager.RegisterEnumTypeFromTable<TFeskPlatform>();
  manager.RegisterEnumTypeFromTable<TShellDrawMode>();
}

}  // namespace tavlo
