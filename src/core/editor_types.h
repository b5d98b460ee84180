/*
 * Gives the component model, the editor and the project code one vocabulary of enumerations, each
 * declared through TAVLO_ENUM, and builds set types from some of them with TEnumSet. Records such
 * as TFeskProjectParams hold these values, the conversions in the editor records translate some of
 * them for the canvas, and many are registered for display texts by RegisterCoreEnumTexts. Because
 * the value names are stored, a name is part of the data format and not just an identifier. A
 * change here therefore has to be followed through to those users.
 */
#pragma once

// Enumerations shared by the component model, the editor, the property panel
// and the project code. Values are in ordinal order; their names are stored.
// The types the settings store are declared with the settings.

#include "core/enum_names.h"
#include "foundation/option_types.h"

namespace tavlo {

// Keep the spelling of existing values, including HalfCheacked and ptFamale, since stored data
// refers to them by name. Adding a value means checking the switches that use the type: a new
// TFeskStrokeDash becomes a solid line in GetDashMode, and a new THoriAlign or TVertAlign becomes
// leading alignment, until a case is added. For a type registered with RegisterCoreEnumTexts, the
// text table must name the same values. TAutoFitType and TFeskPlatform, used by the sets at the
// end, are not declared here but come with the includes; TAutoFitTextDataType is a different type
// from TAutoFitType.
TAVLO_ENUM(TSyncState, SyFinish, SyPull, SyPush, SyChange, SyConflict, SyNone)
TAVLO_ENUM(TPageProp, PageSize, PageColor, FontSize, FontFamily)
TAVLO_ENUM(TAutoFitTextDataType, dtPeopleName, dtDates, dtEmail, dtText)
TAVLO_ENUM(TAutoFitPeopleNameType, ptMale, ptFamale, ptBoth)
TAVLO_ENUM(TCheckBoxCheckeState, Checked, NoChecked, HalfCheacked)
TAVLO_ENUM(TRepeatLayout, rlTile, rlHori, rlVert)
TAVLO_ENUM(TShapeBorderMode, bmLeft, bmTop, bmRight, bmBottom)
TAVLO_ENUM(TTriangleType, ttNormal, ttRightAngle, ttEquilateral)
TAVLO_ENUM(TEditInputModel, emText, emPassword, emNumber)
TAVLO_ENUM(TTreeIconStyle, isSquare, isArrow)
TAVLO_ENUM(TFeskComAssistActionKind, asList, asPlay, asAdd, asCrop, asBreak, asImg, asMultiImage,
           asColor, asRotation, asHFlip, asVFlip, asDelete, asUp, asDown, asLeft, asRight)
TAVLO_ENUM(TPopupPanelCloseByClickMode, cmNone, cmClickOutSizeArea, cmClickAllArea)
TAVLO_ENUM(TPopupPanelPositionPolicy, ppFree, ppScreenFix, ppSourceCom)
TAVLO_ENUM(TPopupPositoinScreenMode, psTop, psCenter, psBottom)
TAVLO_ENUM(TPopupPositoinComMode, pcTop, pcBottom, pcLeft, pcRight)
TAVLO_ENUM(TDrawerSlideDirecton, sdLeft, sdRight)
TAVLO_ENUM(TModeGroupEditMode, emNormal, emCreateDeleteChildDeny, emDeleteLastChildDeny,
           emReadonly)
TAVLO_ENUM(TBitmapType, BtPNG, BtJPG)
TAVLO_ENUM(TFeskMobileType, mmtNone, mmtAndroid, mmtIOS, mmtPad, mmtTablet)
TAVLO_ENUM(TFeskComStatus, MfEnabled, MfSelected, MfDisabled, MfSelectedAndDisabled)
TAVLO_ENUM(TFeskComStatus1, CsEnabled, CsInFocus, CsDisabled)
TAVLO_ENUM(TFeskComStatus2, MsEnabled, MsDisabled)
TAVLO_ENUM(THoriDirection, HdLeft, HdRight)
TAVLO_ENUM(TRotationAngle, TdZero, TdNinety, TdOneHundredEighty, TdTwoHundredSeventy)
TAVLO_ENUM(TVertDirection, VdTop, VdBottom)
TAVLO_ENUM(THoriAlign, HaLeft, HaCenter, HaRight)
TAVLO_ENUM(TVertAlign, VaTop, VaMiddle, VaBottom)
TAVLO_ENUM(TButtonStatus, BsNormal, BsSelected, BsFocused)
TAVLO_ENUM(TFeskStrokeDash, SdSolid, SdDash, SdDot, SdDashDot, SdDashDotDot)
TAVLO_ENUM(TFeskYesAndNo, MBNone, MBYes, MBNo)
TAVLO_ENUM(TFeskComsClassify, McBasic, McInteractive, McExtention, McLayout, McMobile, McStatic,
           McChart, McComment)
TAVLO_ENUM(TFeskScreenOrientation, MoPortrait, MoLandscape)
TAVLO_ENUM(TInternalLayout, vertical, horizontal)
TAVLO_ENUM(TStackPanelAniType, spaNone, spaPush, spaSlide, spaFade)
TAVLO_ENUM(TImageFitMode, fmFit, fmFill, fmStretch, fmTile, fmCenter)
TAVLO_ENUM(TTableStyle, tsNone, tsTitle, tsInterlace, tsHiddenRowLine, tsHiddenColLine,
           tsHiddenLine)
TAVLO_ENUM(TFeskContentLayout, clRelatively, clAbsolute)
TAVLO_ENUM(TFeskTextDirection, tdLeft, tdRight)
TAVLO_ENUM(TFeskKeyboardType, ktNumber, ktLetter, ktGridNine)
TAVLO_ENUM(TImageCarouselFitMode, fmAutoFit, fmStretchFit)
TAVLO_ENUM(TImageSliderIndicatorType, SiRectangle, SiCircle, SiNumber)
TAVLO_ENUM(TImageSliderIndicatorDirection, sidTop, sidBottom, sidLeft, sidRight)
TAVLO_ENUM(TFeskPageControlShape, stRound, stSquare)
TAVLO_ENUM(THoriTabBarTabStyle, csSquare, csLean)
TAVLO_ENUM(TFeskAvatarStyle, Contact, Person, User, Profile, Doctor, Secret)
TAVLO_ENUM(TFeskAvatarShapeStyle, asRect, asCircle)
TAVLO_ENUM(TFeskAvatarColorStyle, asNormal, asBlack, asGray)
TAVLO_ENUM(TGroupType, GtGroup, GtUnGroup, GtEditGroup, GtUnEditGroup, GtMaster, GtUnMaster)
TAVLO_ENUM(TLibType, LtCom, LtIcon, LtMaster, LtUserLibs)
TAVLO_ENUM(TLockType, LtLock, LtUnLock)
TAVLO_ENUM(TGaperDownMode, dpTop, dpLeft, dpRight, dpBottom)
TAVLO_ENUM(TGaperMode, gmNone, gmHori, gmVert)
TAVLO_ENUM(TProjectCloseTrigger, _ctCreateNew, _ctOpenFile, _ctCustom, _ctExit, _ctLogout)
TAVLO_ENUM(THotKey, tsmNormal, tsmCtrl, tsmShift)
TAVLO_ENUM(TTableInsertMode, timPrepend, timAppend)

using TPageProps = TEnumSet<TPageProp>;
using TAutoFitTypes = TEnumSet<TAutoFitType>;
using TShapeBorderModes = TEnumSet<TShapeBorderMode>;
using TFeskComAssistActionKinds = TEnumSet<TFeskComAssistActionKind>;
using TFeskPlatforms = TEnumSet<TFeskPlatform>;

}  // namespace tavlo
