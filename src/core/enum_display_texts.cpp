/*
 * Connects the core enumerations to their display texts by registering them, type by type, with
 * the manager the caller passes in. The type is given as a template argument, so each enumeration
 * must be declared by one of the included headers. Nothing is kept here between calls; the result
 * of the work lives in the manager. Enumerations left out of the list, such as TSyncState or
 * TCheckBoxCheckeState, are not registered by this function.
 */
#include "core/enum_display_texts.h"

#include "core/document_types.h"
#include "core/editor_types.h"
#include "core/interaction_types.h"
#include "foundation/enum_str_manager.h"

namespace tavlo {

// The texts themselves are in the foundation's enumeration text table; each
// registration checks that the table's value names match the declared ones.
void RegisterCoreEnumTexts(TEnumStrManager& manager) {
  manager.RegisterEnumTypeFromTable<TFeskComsClassify>();
  // The only type here taken from the document types; the other document enumerations are not
  // registered.
  manager.RegisterEnumTypeFromTable<TBackupMode>();
  manager.RegisterEnumTypeFromTable<TFeskComStatus>();
  manager.RegisterEnumTypeFromTable<TFeskComStatus1>();
  manager.RegisterEnumTypeFromTable<TFeskComStatus2>();
  manager.RegisterEnumTypeFromTable<THoriDirection>();
  manager.RegisterEnumTypeFromTable<TVertDirection>();
  manager.RegisterEnumTypeFromTable<THoriAlign>();
  manager.RegisterEnumTypeFromTable<TVertAlign>();
  manager.RegisterEnumTypeFromTable<TFeskStrokeDash>();
  manager.RegisterEnumTypeFromTable<TFeskTextDirection>();
  manager.RegisterEnumTypeFromTable<TButtonStatus>();
  manager.RegisterEnumTypeFromTable<TInternalLayout>();
  manager.RegisterEnumTypeFromTable<TPopupPanelCloseByClickMode>();
  manager.RegisterEnumTypeFromTable<TDrawerSlideDirecton>();
  manager.RegisterEnumTypeFromTable<TStackPanelAniType>();
  manager.RegisterEnumTypeFromTable<TImageFitMode>();
  manager.RegisterEnumTypeFromTable<TRotationAngle>();
  manager.RegisterEnumTypeFromTable<TTableStyle>();
  manager.RegisterEnumTypeFromTable<TImageCarouselFitMode>();
  manager.RegisterEnumTypeFromTable<TImageSliderIndicatorType>();
  manager.RegisterEnumTypeFromTable<TImageSliderIndicatorDirection>();
  manager.RegisterEnumTypeFromTable<TFeskKeyboardType>();
  manager.RegisterEnumTypeFromTable<TFeskContentLayout>();
  manager.RegisterEnumTypeFromTable<TPopupPanelPositionPolicy>();
  manager.RegisterEnumTypeFromTable<TPopupPositoinScreenMode>();
  manager.RegisterEnumTypeFromTable<TPopupPositoinComMode>();
  // From here to TScrollPosition the types belong to neither the editor types nor the document
  // types, so renaming one of their values starts in another header, and the text table has to
  // follow.
  manager.RegisterEnumTypeFromTable<TPageLinkEventType>();
  manager.RegisterEnumTypeFromTable<TCommandMoveMode>();
  manager.RegisterEnumTypeFromTable<TAniInterpolationType>();
  manager.RegisterEnumTypeFromTable<TPopupPanelAniType_Mobile>();
  manager.RegisterEnumTypeFromTable<TPopupPanelAniType>();
  manager.RegisterEnumTypeFromTable<TCommandRotateDirection>();
  manager.RegisterEnumTypeFromTable<TScrollPosition>();
  manager.RegisterEnumTypeFromTable<TFeskPageControlShape>();
  manager.RegisterEnumTypeFromTable<THoriTabBarTabStyle>();
  manager.RegisterEnumTypeFromTable<TTreeIconStyle>();
  manager.RegisterEnumTypeFromTable<TFeskAvatarColorStyle>();
  manager.RegisterEnumTypeFromTable<TFeskAvatarStyle>();
  manager.RegisterEnumTypeFromTable<TFeskAvatarShapeStyle>();
  manager.RegisterEnumTypeFromTable<TEditInputModel>();
  manager.RegisterEnumTypeFromTable<TTriangleType>();
  // A further enumeration needs its own line here and matching value names in the text table.
  manager.RegisterEnumTypeFromTable<TRepeatLayout>();
}

}  // namespace tavlo
