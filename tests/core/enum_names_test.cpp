/*
 * Checks the tables that turn enumeration values into stored names and back, and the bracketed
 * text form of sets. A list of types is expanded into one probe per type, and each probe runs
 * through the same round-trip checks, once normally and once under a different locale object.
 * Separate tests pin individual spellings, the lookup of names shared by several types, and how
 * set texts are read leniently but written in one fixed form.
 */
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

// Carries types and no data. An object of it is passed only so that CheckTables can deduce the
// pack from its argument.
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
    TImageSliderIndicatorType, TImageSliderIndicatorDirection,
    TFeskPageControlShape, THoriTabBarTabStyle, TFeskAvatarStyle, TFeskAvatarShapeStyle,
    TFeskAvatarColorStyle, TFreezeState, TGroupType, TLockType, TGaperDownMode, TGaperMode,
    TProjectCloseTrigger, THotKey, TTableInsertMode, TInteractiveExecuteMode,
    TPopupPanelAniType, TPopupPanelAniType_Mobile, TAniInterpolationType,
    TInteractiveWorkStateType, TCommandVisibility, TCommandPopupState, TCommandMoveMode,
    TCommandResizeDirection, TCommandScaleDirection, TCommandRotateDirection, TPageLinkEventType,
    TScrollPosition, TFeskLinkAreaShape, TDocumentType, TDocumentOpenPlatform, TDocumentOpenMode,
    TFeskPageStatus, TBackupMode, TDocumentUpdateEventType, TFeskProjectType>;

// One type's table seen through ordinals, so that the checks below are compiled
// once rather than once per enumeration type.
struct TableProbe {
  QString typeName;
  // Index i holds the name of the value with ordinal i, which is what lets CheckTable compare
  // toName(i) with names[i].
  QStringList names;
  // Plain function pointers are enough because the lambdas that fill them capture nothing; the
  // enumeration type is fixed inside each lambda and does not show in the signature.
  QString (*toName)(int);
  std::optional<int> (*tryToEnum)(const QString&);
  int (*toEnum)(const QString&);
};

template <typename E>
TableProbe ProbeOf() {
  // The initialisers follow the member order of TableProbe, so moving a member there means moving
  // its value here.
  return {EnumTypeName<E>(), EnumNames<E>(),
          [](int i) { return EnumToName(static_cast<E>(i)); },
          [](const QString& n) -> std::optional<int> {
            // The optional value is rewrapped as an optional ordinal, which keeps a miss distinct
            // from ordinal 0.
            const std::optional<E> v = TryNameToEnum<E>(n);
            if (!v) return std::nullopt;
            return Ord(*v);
          },
          [](const QString& n) { return Ord(NameToEnum<E>(n)); }};
}

// Every name reads back as its own value, also in other letter case; names are
// unique within the type; an unknown or empty name reads as the first value.
void CheckTable(const TableProbe& t) {
  // All types pass through these same lines, so a failure needs the type name to be traceable.
  SCOPED_TRACE(t.typeName.toStdString());
  const QStringList& names = t.names;
  // With a single name, a correct lookup could not be told from the fallback to ordinal 0. A
  // failure here leaves only this function, and the next type is still checked.
  ASSERT_GE(names.size(), 2);
  // A set drops repeats, so equal sizes mean no exact duplicates. Two names differing only in
  // letter case would fail the upper-case lookup below, as both would give one ordinal.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
  for (int i = 0; i < names.size(); ++i) {
    EXPECT_EQ(t.toName(i), names[i]);
    EXPECT_EQ(t.toEnum(names[i]), i) << names[i].toStdString();
    EXPECT_EQ(t.toEnum(names[i].toUpper()), i) << names[i].toStdString();
    EXPECT_EQ(t.toEnum(QStringLiteral(" ") + names[i] + QStringLiteral(" ")), i);
  }
  EXPECT_EQ(t.toEnum(QStringLiteral("NoSuchValueName")), 0);
  EXPECT_EQ(t.toEnum(QString()), 0);
  // toEnum answers 0 both for the first name and for a miss; only the optional form tells them
  // apart.
  EXPECT_FALSE(t.tryToEnum(QStringLiteral("NoSuchValueName")).has_value());
  // With n names the ordinals run from 0 to n-1, so n is the first one without a name.
  EXPECT_TRUE(t.toName(static_cast<int>(names.size())).isEmpty());
}

template <typename... E>
void CheckTables(EnumList<E...>) {
  (CheckTable(ProbeOf<E>()), ...);
}

TEST(EnumNames, EveryTableRoundTrips) {
  CheckTables(AllEnums{});
  // Lives until the end of the test, so the second pass shows that names do not depend on the
  // locale.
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
  // asNormal belongs to the colour style, so for the shape style it is unknown and reads as the
  // first value, asRect.
  EXPECT_EQ(NameToEnum<TFeskAvatarShapeStyle>("asNormal"), TFeskAvatarShapeStyle::asRect);
  EXPECT_EQ(NameToEnum<TModeGroupEditMode>("emReadonly"), TModeGroupEditMode::emReadonly);
  EXPECT_EQ(NameToEnum<TEditInputModel>("emReadonly"), TEditInputModel::emText);
  EXPECT_EQ(NameToEnum<TCommandPopupState>("psClose"), TCommandPopupState::psClose);
  EXPECT_EQ(NameToEnum<TFeskPageStatus>("psClose"), TFeskPageStatus::psWhite);
  // The stored spelling is bmProjectCovert. The correctly spelled word is therefore a miss, and a
  // miss returns the second argument when one is given.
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
  // Reading accepts blanks, repeats, any order and a lone name without brackets. An unknown or
  // empty element adds nothing, unlike a single lookup, which would fall back to the first value.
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
    // Writes the expected set, not the one just read, so a reading error cannot hide a writing
    // error.
    EXPECT_EQ(SetToText(c.set), QString::fromUtf8(c.written)) << c.text;
  }
  TFeskComAssistActionKinds kinds{TFeskComAssistActionKind::asRight,
                                  TFeskComAssistActionKind::asList};
  // Built with asRight first but written with asList first: the order comes from the enumeration,
  // not from insertion.
  EXPECT_EQ(SetToText(kinds), "[asList,asRight]");
  EXPECT_EQ(TextToSet<TFeskComAssistActionKind>(SetToText(kinds)), kinds);
}

}  // namespace
}  // namespace tavlo
