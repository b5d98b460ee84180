#include <gtest/gtest.h>

#include <QSet>
#include <optional>

#include "core/document_types.h"
#include "core/editor_records.h"
#include "core/editor_types.h"
#include "core/interaction_types.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

template <typename... E>
struct EnumList {};

using AllEnums = EnumList<
    TSyncState, TPageProp, TPagePropsApplyRang, TAutoFitType, TAutoFitTextDataType,
    TAutoFitPeopleNameType, TCheckBoxCheckeState, TRepeatLayout, TShapeBorderMode, TTriangleType,
    TEditInputModel, TTreeIconStyle, TMultiComAdjustBoundMode, TAssetSortType,
    TFeskComAssistActionKind, TProjectTreeScope, TPopupPanelCloseByClickMode,
    TPopupPanelPositionPolicy, TPopupPositoinScreenMode, TPopupPositoinComMode,
    TDrawerSlideDirecton, TShellOS, TShellDrawMode, TModeGroupEditMode, TBitmapType,
    TFeskComPropPanelType, TFeskComponentSkinType, TFeskRulerMode, TFeskPlatform, TFeskMobileType,
    TFeskComStatus, TFeskComStatus1, TFeskComStatus2, THoriDirection, TVertDirection, THoriAlign,
    TVertAlign, TButtonStatus, TFeskStrokeDash, TFeskYesAndNo, TFeskComsClassify,
    TFeskScreenOrientation, TInternalLayout, TStackPanelAniType, TImageFitMode, TTableStyle,
    TFeskContentLayout, TFeskTextDirection, TFeskKeyboardType, TImageCarouselFitMode,
    TFeskPageControlShape, THoriTabBarTabStyle, TFeskAvatarStyle, TFeskAvatarShapeStyle,
    TFeskAvatarColorStyle, TFreezeState, TGroupType, TLockType, TGaperDownMode, TGaperMode,
    TProjectCloseTrigger, THotKey, TTableInsertMode, TInteractiveExecuteMode,
    TPopupPanelAniType, TPopupPanelAniType_Mobile, TAniInterpolationType,
    TInteractiveWorkStateType, TCommandVisibility, TCommandPopupState, TCommandMoveMode,
    TCommandResizeDirection, TCommandScaleDirection, TCommandRotateDirection, TPageLinkEventType,
    TScrollPosition, TFeskLinkAreaShape, TDocumentType, TDocumentOpenPlatform, TDocumentOpenMode,
    TFeskPageStatus, TBackupMode, TDocumentUpdateEventType, TFeskProjectType>;

// Every name reads back as its own value, also in other letter case; names are
// unique within the type; an unknown or empty name reads as the first value.
template <typename E>
void CheckTable() {
  SCOPED_TRACE(EnumTypeName<E>().toStdString());
  const QStringList& names = EnumNames<E>();
  ASSERT_GE(names.size(), 2);
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
  for (int i = 0; i < names.size(); ++i) {
    const E v = static_cast<E>(i);
    EXPECT_EQ(EnumToName(v), names[i]);
    EXPECT_EQ(NameToEnum<E>(names[i]), v) << names[i].toStdString();
    EXPECT_EQ(NameToEnum<E>(names[i].toUpper()), v) << names[i].toStdString();
    EXPECT_EQ(NameToEnum<E>(QStringLiteral(" ") + names[i] + QStringLiteral(" ")), v);
  }
  EXPECT_EQ(NameToEnum<E>(QStringLiteral("NoSuchValueName")), static_cast<E>(0));
  EXPECT_EQ(NameToEnum<E>(QString()), static_cast<E>(0));
  EXPECT_FALSE(TryNameToEnum<E>(QStringLiteral("NoSuchValueName")).has_value());
  EXPECT_TRUE(EnumToName(static_cast<E>(names.size())).isEmpty());
}

template <typename... E>
void CheckTables(EnumList<E...>) {
  (CheckTable<E>(), ...);
}

TEST(EnumNames, EveryTableRoundTrips) {
  CheckTables(AllEnums{});
  test::CommaDecimalLocale comma;
  CheckTables(AllEnums{});
}

// Stored spellings that are part of the file format, misspellings included.
TEST(EnumNames, StoredSpellingsAndPerTypeLookup) {
  EXPECT_EQ(EnumToName(TBackupMode::bmProjectCovert), "bmProjectCovert");
  EXPECT_EQ(EnumToName(TCheckBoxCheckeState::HalfCheacked), "HalfCheacked");
  EXPECT_EQ(EnumToName(TProjectCloseTrigger::_ctExit), "_ctExit");
  EXPECT_EQ(EnumToName(TInternalLayout::horizontal), "horizontal");
  EXPECT_EQ(EnumToName(TFeskComStatus2::MsEnabled), "MsEnabled");
  EXPECT_EQ(EnumTypeName<TPopupPanelAniType_Mobile>(), "TPopupPanelAniType_Mobile");
  EXPECT_EQ(EnumCount<TFeskComAssistActionKind>(), 16);
  // Shared names resolve within the type being read.
  EXPECT_EQ(NameToEnum<TFeskAvatarColorStyle>("asNormal"), TFeskAvatarColorStyle::asNormal);
  EXPECT_EQ(NameToEnum<TFeskAvatarShapeStyle>("asCircle"), TFeskAvatarShapeStyle::asCircle);
  EXPECT_EQ(NameToEnum<TFeskAvatarShapeStyle>("asNormal"), TFeskAvatarShapeStyle::asRect);
  EXPECT_EQ(NameToEnum<TModeGroupEditMode>("emReadonly"), TModeGroupEditMode::emReadonly);
  EXPECT_EQ(NameToEnum<TEditInputModel>("emReadonly"), TEditInputModel::emText);
  EXPECT_EQ(NameToEnum<TCommandPopupState>("psClose"), TCommandPopupState::psClose);
  EXPECT_EQ(NameToEnum<TFeskPageStatus>("psClose"), TFeskPageStatus::psWhite);
  EXPECT_EQ(NameToEnum<TBackupMode>("bmProjectConvert", TBackupMode::bmAdjustment),
            TBackupMode::bmAdjustment);
}

TEST(EnumNames, SetTexts) {
  struct Case {
    const char* text;
    TShapeBorderModes set;
    const char* written;
  };
  using M = TShapeBorderMode;
  const Case cases[] = {
      {"[bmLeft,bmTop,bmRight,bmBottom]", {M::bmLeft, M::bmTop, M::bmRight, M::bmBottom},
       "[bmLeft,bmTop,bmRight,bmBottom]"},
      {"[]", {}, "[]"},
      {"[bmBottom,bmLeft]", {M::bmLeft, M::bmBottom}, "[bmLeft,bmBottom]"},
      {" [ bmTop , bmTop ] ", {M::bmTop}, "[bmTop]"},
      {"bmRight", {M::bmRight}, "[bmRight]"},
      {"[bmTop,Unknown,]", {M::bmTop}, "[bmTop]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToSet<M>(QString::fromUtf8(c.text)), c.set) << c.text;
    EXPECT_EQ(SetToText(c.set), QString::fromUtf8(c.written)) << c.text;
  }
  TFeskComAssistActionKinds kinds{TFeskComAssistActionKind::asRight,
                                  TFeskComAssistActionKind::asList};
  EXPECT_EQ(SetToText(kinds), "[asList,asRight]");
  EXPECT_EQ(TextToSet<TFeskComAssistActionKind>(SetToText(kinds)), kinds);
}

}  // namespace
}  // namespace tavlo
