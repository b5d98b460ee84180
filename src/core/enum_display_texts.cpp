#include "core/enum_display_texts.h"

#include <utility>
#include <vector>

#include "core/document_types.h"
#include "core/editor_types.h"
#include "core/interaction_types.h"
#include "foundation/enum_str_manager.h"
#include "foundation/errors.h"
#include "foundation/message_ids.h"

namespace tavlo {

namespace {

template <typename E>
struct Text {
  E Value;
  TEnumText Source;
};

class Registrar {
 public:
  explicit Registrar(TEnumStrManager& manager) : manager_(manager) {}

  // texts lists every value of E in ordinal order.
  template <typename E>
  void Register(std::initializer_list<Text<E>> texts) {
    const QStringList& names = EnumNames<E>();
    if (static_cast<int>(texts.size()) != names.size()) {
      throw EAssertionFailed(QStringLiteral("Display texts of %1 are incomplete.")
                                 .arg(EnumTypeName<E>()));
    }
    std::vector<TEnumStrManager::TValueSource> values;
    int ordinal = 0;
    for (const Text<E>& t : texts) {
      if (Ord(t.Value) != ordinal++) {
        throw EAssertionFailed(QStringLiteral("Display texts of %1 are out of order.")
                                   .arg(EnumTypeName<E>()));
      }
      values.push_back({names[Ord(t.Value)], t.Source});
    }
    manager_.RegisterEnumType(EnumTypeName<E>(), std::move(values), std::type_index(typeid(E)));
  }

 private:
  TEnumStrManager& manager_;
};

}  // namespace

void RegisterCoreEnumTexts(TEnumStrManager& manager) {
  using M = TFeskMessageID;
  Registrar r(manager);
  r.Register<TFeskComsClassify>({
      {TFeskComsClassify::McBasic, M::msgBasic},
      {TFeskComsClassify::McInteractive, M::msgInteraction},
      {TFeskComsClassify::McExtention, M::msgExtention},
      {TFeskComsClassify::McLayout, M::msgLayout},
      {TFeskComsClassify::McMobile, M::msgMobile},
      {TFeskComsClassify::McStatic, M::msgStatic},
      {TFeskComsClassify::McChart, M::msgChart},
      {TFeskComsClassify::McComment, M::msgComment},
  });
  r.Register<TBackupMode>({
      {TBackupMode::bmNormal, M::msgBackupNormalMode},
      {TBackupMode::bmProjectCovert, M::msgBackupProjectConvertMode},
      {TBackupMode::bmAdjustment, M::msgBackupProjectAdjustment},
      {TBackupMode::bmSynchronize, M::msgBackupProjectSynchronize},
  });
  r.Register<TFeskComStatus>({
      {TFeskComStatus::MfEnabled, M::msgPropEnable},
      {TFeskComStatus::MfSelected, M::msgPropSelected},
      {TFeskComStatus::MfDisabled, M::msgPropDisable},
      {TFeskComStatus::MfSelectedAndDisabled, M::msgPropSelectedAndDisable},
  });
  r.Register<TFeskComStatus1>({
      {TFeskComStatus1::CsEnabled, M::msgPropEnable},
      {TFeskComStatus1::CsInFocus, M::msgPropInfoucs},
      {TFeskComStatus1::CsDisabled, M::msgPropDisable},
  });
  r.Register<TFeskComStatus2>({
      {TFeskComStatus2::MsEnabled, M::msgPropEnable},
      {TFeskComStatus2::MsDisabled, M::msgPropDisable},
  });
  r.Register<THoriDirection>({
      {THoriDirection::HdLeft, M::msgLeft},
      {THoriDirection::HdRight, M::msgRight},
  });
  r.Register<TVertDirection>({
      {TVertDirection::VdTop, M::msgTop},
      {TVertDirection::VdBottom, M::msgBottom},
  });
  r.Register<THoriAlign>({
      {THoriAlign::HaLeft, M::msgLeft},
      {THoriAlign::HaCenter, M::msgMiddle},
      {THoriAlign::HaRight, M::msgRight},
  });
  r.Register<TVertAlign>({
      {TVertAlign::VaTop, M::msgTop},
      {TVertAlign::VaMiddle, M::msgMiddle},
      {TVertAlign::VaBottom, M::msgBottom},
  });
  r.Register<TFeskStrokeDash>({
      {TFeskStrokeDash::SdSolid, M::msgPropStrokeDashSolid},
      {TFeskStrokeDash::SdDash, M::msgPropStrokeDashDash},
      {TFeskStrokeDash::SdDot, M::msgPropStrokeDashDot},
      {TFeskStrokeDash::SdDashDot, M::msgPropStrokeDashDashDot},
      {TFeskStrokeDash::SdDashDotDot, M::msgPropStrokeDashDashDotDot},
  });
  r.Register<TFeskTextDirection>({
      {TFeskTextDirection::tdLeft, M::msgPropIconLabelTextLeft},
      {TFeskTextDirection::tdRight, M::msgPropIconLabelTextRight},
  });
  r.Register<TButtonStatus>({
      {TButtonStatus::BsNormal, M::msgPropButtonStatusNormal},
      {TButtonStatus::BsSelected, M::msgPropButtonStatusSelected},
      {TButtonStatus::BsFocused, M::msgPropButtonStatusFocused},
  });
  r.Register<TInternalLayout>({
      {TInternalLayout::vertical, M::msgVertical},
      {TInternalLayout::horizontal, M::msgHorizontal},
  });
  r.Register<TPopupPanelCloseByClickMode>({
      {TPopupPanelCloseByClickMode::cmNone, M::msgNone},
      {TPopupPanelCloseByClickMode::cmClickOutSizeArea, M::msgPropPopupCloseModeClickOut},
      {TPopupPanelCloseByClickMode::cmClickAllArea, M::msgPropPopupCloseModeClickAnyWhere},
  });
  r.Register<TDrawerSlideDirecton>({
      {TDrawerSlideDirecton::sdLeft, M::msgComDrawerSlideDirectionLeft},
      {TDrawerSlideDirecton::sdRight, M::msgComDrawerSlideDirectionRight},
  });
  r.Register<TStackPanelAniType>({
      {TStackPanelAniType::spaNone, M::msgNone},
      {TStackPanelAniType::spaPush, M::msgComStackPanelSliderAniPush},
      {TStackPanelAniType::spaSlide, M::msgComStackPanelSliderAniSlide},
      {TStackPanelAniType::spaFade, M::msgComStackPanelSliderAniFade},
  });
  r.Register<TImageFitMode>({
      {TImageFitMode::fmFit, M::msgComImageFitModeFit},
      {TImageFitMode::fmFill, M::msgComImageFitModeFill},
      {TImageFitMode::fmStretch, M::msgComImageFitModeStretch},
      {TImageFitMode::fmTile, M::msgComImageFitModeTile},
      {TImageFitMode::fmCenter, M::msgComImageFitModeCenter},
  });
  r.Register<TTableStyle>({
      {TTableStyle::tsNone, M::msgComTableStyleNone},
      {TTableStyle::tsTitle, M::msgComTableStyleTitle},
      {TTableStyle::tsInterlace, M::msgComTableStyleInterlace},
      {TTableStyle::tsHiddenRowLine, M::msgComTableStyleHiddenRowLine},
      {TTableStyle::tsHiddenColLine, M::msgComTableStyleHiddenColLine},
      {TTableStyle::tsHiddenLine, M::msgComTableStyleHiddenLine},
  });
  r.Register<TImageCarouselFitMode>({
      {TImageCarouselFitMode::fmAutoFit, M::msgComImageAutoFit},
      {TImageCarouselFitMode::fmStretchFit, M::msgComImageFitModeStretch},
  });
  r.Register<TFeskKeyboardType>({
      {TFeskKeyboardType::ktNumber, M::msgComSymbolKeyboard},
      {TFeskKeyboardType::ktLetter, M::msgComLetterKeyboard},
      {TFeskKeyboardType::ktGridNine, M::msgComNumberKeyboard},
  });
  r.Register<TFeskContentLayout>({
      {TFeskContentLayout::clRelatively, M::msgComContentPanelLayoutRelatively},
      {TFeskContentLayout::clAbsolute, M::msgComContentPanelLayoutAbsolute},
  });
  r.Register<TPopupPanelPositionPolicy>({
      {TPopupPanelPositionPolicy::ppFree, M::msgComPopupPanelPostionPolicyFree},
      {TPopupPanelPositionPolicy::ppScreenFix, M::msgComPopupPanelPositionPolicyRelativeToScreen},
      {TPopupPanelPositionPolicy::ppSourceCom, M::msgComPopupPanelPositionPolicyRelativeToSource},
  });
  r.Register<TPopupPositoinScreenMode>({
      {TPopupPositoinScreenMode::psTop, M::msgComPopupPanelPositionScreenTop},
      {TPopupPositoinScreenMode::psCenter, M::msgComPopupPanelPositionScreenCenter},
      {TPopupPositoinScreenMode::psBottom, M::msgComPopupPanelPositionScreenBottom},
  });
  r.Register<TPopupPositoinComMode>({
      {TPopupPositoinComMode::pcTop, M::msgComPopupPanelPositionComTop},
      {TPopupPositoinComMode::pcBottom, M::msgComPopupPanelPositionComBottom},
      {TPopupPositoinComMode::pcLeft, M::msgComPopupPanelPositionComLeft},
      {TPopupPositoinComMode::pcRight, M::msgComPopupPanelPositionComRight},
  });
  r.Register<TPageLinkEventType>({
      {TPageLinkEventType::AtClick, M::msgEventClick},
      {TPageLinkEventType::AtRightClick, M::msgEventRightClick},
      {TPageLinkEventType::AtDoubleClick, M::msgEventDoubleClick},
  });
  r.Register<TCommandMoveMode>({
      {TCommandMoveMode::mmMoveBy, M::msgInteractionMoveBy},
      {TCommandMoveMode::mmMoveTo, M::msgInteractionMoveTo},
      {TCommandMoveMode::mmMovePlaceHori, M::msgInteractionMovePlaceHori},
      {TCommandMoveMode::mmMovePlaceVert, M::msgInteractionMovePlaceVert},
  });
  r.Register<TAniInterpolationType>({
      {TAniInterpolationType::aiNone, M::msgNone},
      {TAniInterpolationType::aiLinear, M::msgInteractionLinear},
      {TAniInterpolationType::aiAccelerative, M::msgInteractionAccelerative},
      {TAniInterpolationType::aiBack, M::msgInteractionBack},
      {TAniInterpolationType::aiElastic, M::msgInteractionElastic},
      {TAniInterpolationType::aiBounce, M::msgInteractionBounce},
  });
  r.Register<TPopupPanelAniType_Mobile>({
      {TPopupPanelAniType_Mobile::aniNone, M::msgNone},
      {TPopupPanelAniType_Mobile::aniFade, M::msgInteractionFadeIn},
      {TPopupPanelAniType_Mobile::aniZoomIn, M::msgInteractionZoomIn},
      {TPopupPanelAniType_Mobile::aniMoveUp, M::msgInteractionPopupUp},
      {TPopupPanelAniType_Mobile::aniMoveDown, M::msgInteractionPopupDown},
      {TPopupPanelAniType_Mobile::aniMoveLeft, M::msgInteractionPopupLeft},
      {TPopupPanelAniType_Mobile::aniMoveRight, M::msgInteractionPopupRight},
      {TPopupPanelAniType_Mobile::aniExpandDown, M::msgInteractionExpandDown},
      {TPopupPanelAniType_Mobile::aniExpandRight, M::msgInteractionExpandRight},
  });
  r.Register<TPopupPanelAniType>({
      {TPopupPanelAniType::dnNone, M::msgNone},
      {TPopupPanelAniType::dnFade, M::msgInteractionFadeIn},
      {TPopupPanelAniType::dnZoomIn, M::msgInteractionZoomIn},
  });
  r.Register<TCommandRotateDirection>({
      {TCommandRotateDirection::rmClockwise, M::msgInteractionRotateClockwize},
      {TCommandRotateDirection::rmCounterClockwise, M::msgInteractionRotateCounterClockwize},
  });
  r.Register<TScrollPosition>({
      {TScrollPosition::spTop, M::msgInteractionScrollToTop},
      {TScrollPosition::spCenter, M::msgInteractionScrollToCenter},
      {TScrollPosition::spBottom, M::msgInteractionScrollToBottom},
  });
  r.Register<TFeskPageControlShape>({
      {TFeskPageControlShape::stRound, M::msgPropPageControlShapeRound},
      {TFeskPageControlShape::stSquare, M::msgPropPageControlShapeSquare},
  });
  r.Register<THoriTabBarTabStyle>({
      {THoriTabBarTabStyle::csSquare, M::msgPropTabBarSquareStyle},
      {THoriTabBarTabStyle::csLean, M::msgPropTabBarLeanStyle},
  });
  r.Register<TTreeIconStyle>({
      {TTreeIconStyle::isSquare, M::msgPropTreeNodeIconSquare},
      {TTreeIconStyle::isArrow, M::msgPropTreeNodeIconArrow},
  });
  r.Register<TFeskAvatarColorStyle>({
      {TFeskAvatarColorStyle::asNormal, M::msgPropAvatarColorStyleasNormal},
      {TFeskAvatarColorStyle::asBlack, M::msgPropAvatarColorStyleasBlack},
      {TFeskAvatarColorStyle::asGray, M::msgPropAvatarColorStyleasGray},
  });
  r.Register<TFeskAvatarStyle>({
      {TFeskAvatarStyle::Contact, "Contact"},
      {TFeskAvatarStyle::Person, "Person"},
      {TFeskAvatarStyle::User, "User"},
      {TFeskAvatarStyle::Profile, "Profile"},
      {TFeskAvatarStyle::Doctor, "Doctor"},
      {TFeskAvatarStyle::Secret, "Secret"},
  });
  r.Register<TFeskAvatarShapeStyle>({
      {TFeskAvatarShapeStyle::asRect, M::msgPropAvatarShapStyleasRect},
      {TFeskAvatarShapeStyle::asCircle, M::msgPropAvatarShapStyleasCircle},
  });
  r.Register<TEditInputModel>({
      {TEditInputModel::emText, M::msgPropTextInputText},
      {TEditInputModel::emPassword, M::msgPropTextInputPassword},
      {TEditInputModel::emNumber, M::msgPropTextInputNumber},
  });
  r.Register<TTriangleType>({
      {TTriangleType::ttNormal, M::msgPropTriangleNormal},
      {TTriangleType::ttRightAngle, M::msgPropTriangleRightAngle},
      {TTriangleType::ttEquilateral, M::msgPropTriangleEquilateral},
  });
  r.Register<TRepeatLayout>({
      {TRepeatLayout::rlTile, M::msgPropRepeatLayoutTile},
      {TRepeatLayout::rlHori, M::msgPropRepeaterLayoutHori},
      {TRepeatLayout::rlVert, M::msgPropRepeaterLayoutVert},
  });
}

}  // namespace tavlo
