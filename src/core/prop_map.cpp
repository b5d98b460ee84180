/*
 * Turns a compile-time table of property rows into a list of entry objects, with titles and
 * categories as text in the current language, and answers look-ups on that list by property name.
 * All static methods share one process-wide state, which holds the list and the language
 * subscription. Initialise only subscribes; Rebuild fills the list and runs again on each language
 * change, so look-ups find nothing until it has run once. Entries belong to the list: a pointer or
 * reference to one ends at the next Rebuild or Finalise, so callers should look it up again rather
 * than keep it.
 */
#include "core/prop_map.h"

#include "foundation/assertions.h"
#include "foundation/language_types.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "platform/message_bus.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Where a row's title comes from: a message of the current language, no
// title at all, or a fixed text that stays the same in every language.
struct TTitleSource {
  // Decides which of the two fields below may be read. The three builder functions set the kind
  // together with its matching field, so rows should be made through them and not by hand.
  enum Kind { kNone, kMessage, kLiteral } kind;
  // Meaningful for kMessage alone; the other kinds carry msgOK purely as filler, because the field
  // must hold some value. TitleText does not read it for them.
  M message;
  // Null unless the kind is kLiteral. The pointer is not owned, so it must point to text that
  // lives as long as the table, as a string literal does.
  const char* literal;
};

// The builders are constexpr because kRows is: the table is laid down at compile time and needs no
// start-up code. Only the message id is stored, not its text, which lets the same row give a new
// title after a language change.
constexpr TTitleSource TitleMsg(M id) { return {TTitleSource::kMessage, id, nullptr}; }
// For rows shown without a title, such as TooltipDirection at 2. The resulting empty Title is a
// valid value, which is why Rebuild does not assert on it.
constexpr TTitleSource NoTitle() { return {TTitleSource::kNone, M::msgOK, nullptr}; }
// Takes UTF-8 bytes, since TitleText decodes them as such; the file's encoding must stay UTF-8 for
// the non-ASCII titles of rows 194 to 197 to come out right.
constexpr TTitleSource Literal(const char* text) { return {TTitleSource::kLiteral, M::msgOK, text}; }

// Each flag needs a bit of its own, because rows join them with | and Rebuild tests them with &. A
// third flag would therefore be 4, not 3.
constexpr unsigned S = 1;  // values per interactive state
constexpr unsigned C = 2;  // takes part in style copy

// Short aliases that keep each table row on one line. They are message ids, so a category is
// translated like a title. Rows of one category are not all adjacent: Ex covers 34 to 57, then
// resumes at 74 after the Te rows, so code that groups by category must not expect a single run.
constexpr M Ba = M::msgPropGroupIdBase;
constexpr M Ce = M::msgPropGroupIdCell;
constexpr M Bo = M::msgPropGroupIdBorder;
constexpr M Sh = M::msgPropGroupShadow;
constexpr M Se = M::msgPropGroupIdSelection;
constexpr M Ex = M::msgPropGroupIdExpand;
constexpr M Te = M::msgPropGroupIdText;
constexpr M In = M::msgPropGroupIdInteraction;
constexpr M De = M::msgPropGroupIdDescription;

// Rows are filled by position, so the order of these fields must match the table. An entry's Index
// is its place in the table, hence inserting a row in the middle shifts the Index of every row
// after it, while appending leaves the existing ones alone. A name may occur more than once, as
// TrackColor does at 90 and 172.
struct TRowSource {
  // Plain ASCII, which Rebuild relies on when it decodes the name as Latin-1. Look-ups ignore
  // case, so two names that differ only in case count as the same one.
  const char* name;
  const char* editor;
  M category;
  TTitleSource title;
  unsigned flags;
  // Rows may leave out this and the next value, and both are then 0. Where they are given, the
  // title width comes first: X has 12 and 92, while TextFontFamily has 0 and 96, which means no
  // title width and an item size of 96.
  float titleWidth = 0;
  float itemSize = 0;
};

// The rows in Index order; the panels show them in this order.
constexpr TRowSource kRows[] = {
    {"Caption", "TEdit", Ba, TitleMsg(M::msgPropTitleCaption), 0},  // 0
    {"IsShow", "TCheckBox", Ba, TitleMsg(M::msgPropTitleVisible), S},  // 1
    {"TooltipDirection", "TIconEnumGroup", Ba, NoTitle(), C},  // 2
    {"LinkEvent", "TLsComboBox", Ba, TitleMsg(M::msgTrigger), 0},  // 3
    {"Animate", "TLsComboBox", Ba, TitleMsg(M::msgPropTitleAnimation), 0},  // 4
    {"LinkAniDuration", "TLsSpinBox", Ba, TitleMsg(M::msgPropTitleAnimateDuration), 0},  // 5
    {"LinkAniAutoDelay", "TLsSpinBox", Ba, TitleMsg(M::msgPropTitleAnimateAutoDelay), 0},  // 6
    {"X", "TLsSpinBox", Ba, TitleMsg(M::msgPropTitleX), S, 12, 92},  // 7
    {"Y", "TLsSpinBox", Ba, TitleMsg(M::msgPropTitleY), S, 12, 92},  // 8
    {"Width", "TLsSpinBox", Ba, TitleMsg(M::msgPropTitleWidth), S, 12, 92},  // 9
    {"Height", "TLsSpinBox", Ba, TitleMsg(M::msgPropTitleHeight), S, 12, 92},  // 10
    {"IsAutoSize", "TCheckBox", Ba, TitleMsg(M::msgPropTitleAutoSize), 0},  // 11
    {"Color", "TLsComboColorBox", Ba, TitleMsg(M::msgPropTitleColor), S | C},  // 12
    {"Alpha100", "TLsSpinBox", Ba, TitleMsg(M::msgPropTitleAlpha), S | C},  // 13
    {"CellFillColor", "TLsComboColorBox", Ce, TitleMsg(M::msgPropTitleCellFillColor), C},  // 14
    {"CellWidth", "TLsSpinBox", Ce, TitleMsg(M::msgPropTitleCellWidth), C},  // 15
    {"CellHeight", "TLsSpinBox", Ce, TitleMsg(M::msgPropTitleCellHeight), C},  // 16
    {"CellLineVisible", "TCheckBox", Ce, TitleMsg(M::msgPropTitleCellLineVisible), C},  // 17
    {"CellLineColor", "TLsComboColorBox", Ce, TitleMsg(M::msgPropTitleCellLineColor), C},  // 18
    {"CellLineDashMode", "TLsComboBox", Ce, TitleMsg(M::msgPropTitleCellLineDashMode), C},  // 19
    {"CellLineWidth", "TLsSpinBox", Ce, TitleMsg(M::msgPropTitleCellLineWidth), C},  // 20
    {"BorderVisible", "TCheckBox", Bo, TitleMsg(M::msgPropTitleBorderVisible), S | C},  // 21
    {"BorderMode", "TRectangleBorderModeSelector", Bo, TitleMsg(M::msgPropTitleShapeRectBorderMode), C},  // 22
    {"BorderColor", "TLsComboColorBox", Bo, TitleMsg(M::msgPropTitleBorderColor), S | C},  // 23
    {"DashMode", "TLsComboBox", Bo, TitleMsg(M::msgDashMode), S | C},  // 24
    {"Thickness", "TLsSpinBox", Bo, TitleMsg(M::msgThickness), S | C},  // 25
    {"UseShadowEffect", "TCheckBox", Sh, TitleMsg(M::msgPropTitleUseShadowEffect), C},  // 26
    {"ShadowColor", "TLsComboColorBox", Sh, TitleMsg(M::msgPropTitleShadowColor), C},  // 27
    {"ShadowOffset", "TLsSpinBox", Sh, TitleMsg(M::msgPropTitleShadowOffset), C},  // 28
    {"ShadowBlur", "TLsSpinBox", Sh, TitleMsg(M::msgPropTitleShadowBlur), C},  // 29
    {"ShadowAngle", "TLsSpinBox", Sh, TitleMsg(M::msgPropTitleShadowAngle), C},  // 30
    {"SelectedIndex", "TLsComboBox", Se, TitleMsg(M::msgPropTitleSelectedIndex), 0},  // 31
    {"SelectedTextColor", "TLsComboColorBox", Se, TitleMsg(M::msgPropTitleSelectedTextColor), C},  // 32
    {"SelectedColor", "TLsComboColorBox", Se, TitleMsg(M::msgPropTitleSelectedColor), C},  // 33
    {"IconBorderMode", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleStyle), 0},  // 34
    {"ShapeTypeEnum", "TIconEnumGroup", Ex, NoTitle(), C},  // 35
    {"Style", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleStyle), C},  // 36
    {"IconSize", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleIconSize), S | C},  // 37
    {"IconColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleIconColor), S | C},  // 38
    {"HoveredColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleHoveredColor), C},  // 39
    {"ShowHover", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowHover), C},  // 40
    {"Size", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleSize), S | C},  // 41
    {"ShowText", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowText), S | C},  // 42
    {"TriangleDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleShapeTriangleDirection), S | C},  // 43
    {"BackgroundColor", "TLsComboColorBox", Ex, TitleMsg(M::msgBackColor), S | C},  // 44
    {"ForegroundColor", "TLsComboColorBox", Ex, TitleMsg(M::msgForeColor), S | C},  // 45
    {"IsShowIndicator", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowIndicator), C},  // 46
    {"IndicatorType", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleIndicatorType), C},  // 47
    {"IndicatorColor", "TLsComboColorBox", Ex, TitleMsg(M::msgForeColor), S | C},  // 48
    {"IndicatorDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleIndicatorDirection), C},  // 49
    {"IndicatorPercentWidth", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleIndicatorPercentWidth), C},  // 50
    {"IndicatorHeight", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleIndicatorHeight), C},  // 51
    {"DividerPercentHeight", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleDividerPercentHeight), S | C},  // 52
    {"DividerColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleDividerColor), S | C},  // 53
    {"Radius", "TLsSpinBox", Ex, TitleMsg(M::msgRadius), S | C},  // 54
    {"RadiusIsPercent", "TCheckBox", Ex, TitleMsg(M::msgPropTitleRadiusIsPercent), C},  // 55
    {"IsCurved", "TCheckBox", Ex, TitleMsg(M::msgPropTitleArrowIsCurved), C},  // 56
    {"ArrowPointShowModes", "TSetPropPanel", Ex, TitleMsg(M::msgPropTitleArrowShowPoint), C},  // 57
    {"Text", "TEdit", Te, TitleMsg(M::msgPropTitleText), S},  // 58
    {"MultilineText", "TButton", Te, TitleMsg(M::msgPropTitleText), S},  // 59
    {"TextFontFamily", "TFontSelector", Te, NoTitle(), C, 0, 96},  // 60
    {"FontWeightStyle", "TLsComboBox", Te, NoTitle(), C, 0, 78},  // 61
    {"TextSize", "TNumberComboEdit", Te, NoTitle(), S | C, 0, 52},  // 62
    {"StylesEnum", "TIconEnumGroup", Te, NoTitle(), C, 0, 80},  // 63
    {"TextHAlignEnum", "TIconEnumGroup", Te, NoTitle(), C, 0, 60},  // 64
    {"TextVAlignEnum", "TIconEnumGroup", Te, NoTitle(), C, 0, 60},  // 65
    {"TextColor", "TLsComboColorBox", Te, NoTitle(), S | C, 0, 22},  // 66
    {"LineSpacingMultiple", "TLsSpinBox", Te, TitleMsg(M::msgPropTitleTextLineSpacingMultipe), C},  // 67
    {"IsAutoTextColor", "TCheckBox", Te, TitleMsg(M::msgPropTitleTextAutoColor), 0},  // 68
    {"IsTextPosCenter", "TCheckBox", Te, TitleMsg(M::msgPropTitleArrowTextPosCenter), C},  // 69
    {"TextBackgroundColor", "TLsComboColorBox", Te, TitleMsg(M::msgPropTitleArrowTextBackgroundColor), C},  // 70
    {"TextBorderColor", "TLsComboColorBox", Te, TitleMsg(M::msgPropTitleArrowTextShowBorder), C},  // 71
    {"TextPadding", "TLsSpinBox", Te, TitleMsg(M::msgPropTitleTextPadding), C},  // 72
    {"TextWordWrap", "TCheckBox", Te, TitleMsg(M::msgPropTitleTextWordWrap), C},  // 73
    {"IsInterlace", "TCheckBox", Ex, TitleMsg(M::msgPropTitleInterlaced), C},  // 74
    {"InterlaceColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleInterlaceColor), S | C},  // 75
    {"IsOpen", "TCheckBox", Ex, TitleMsg(M::msgPropTitleIsOpen), S | C},  // 76
    {"Enabled", "TCheckBox", Ex, TitleMsg(M::msgPropTitleEnabled), S | C},  // 77
    {"ShowVerticalScrollBar", "TCheckBox", Ex, TitleMsg(M::msgPropTitleVertScrollBar), C},  // 78
    {"VScrollProgress", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleVertProgress), S | C},  // 79
    {"ShowHorizontalScrollBar", "TCheckBox", Ex, TitleMsg(M::msgPropTitleHoriScrollBar), C},  // 80
    {"HScrollProgress", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleHoriProgress), S | C},  // 81
    {"Status", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleStatus), S | C},  // 82
    {"ButtonStatus", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleStatus), C},  // 83
    {"TabHeight", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleTabHeight), C},  // 84
    {"TabWidth", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleTabWidth), C},  // 85
    {"IsShowHead", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowHead), C},  // 86
    {"TipDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleDirection), C},  // 87
    {"CheckBoxStatus", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleState), S | C},  // 88
    {"Progress", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleProgressValue), S | C},  // 89
    {"TrackColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleProgressTrackColor), C},  // 90
    {"IndicatorColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleProgressIndicatorColor), C},  // 91
    {"BarStyle", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleProgressStyle), S | C},  // 92
    {"HCurlyDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleHCurlyDirection), C},  // 93
    {"HCurlyDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleHCurlyDirection), C},  // 94
    {"TabPosition", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleTabPosition), C},  // 95
    {"BtnSelection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleAlertButtonSelection), C},  // 96
    {"IsFullScreen", "TCheckBox", Ex, TitleMsg(M::msgPropTitleIphoneFullScreen), S | C},  // 97
    {"Transparent", "TCheckBox", Ex, TitleMsg(M::msgPropTitleTransparent), S | C},  // 98
    {"PhoneStatus", "TIconEnumGroup", Ex, TitleMsg(M::msgPropTitlePhoneState), C},  // 99
    {"ShowBack", "TCheckBox", Ex, TitleMsg(M::msgPropTitleActionBarShowBack), C},  // 100
    {"ShowMenu", "TCheckBox", Ex, TitleMsg(M::msgPropTitleActionBarShowMenu), C},  // 101
    {"StrokeThickness", "TLsSpinBox", Ex, TitleMsg(M::msgThickness), C},  // 102
    {"TextDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleTextDirection), C},  // 103
    {"ItemHeight", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleItemHeight), C},  // 104
    {"ShowMin", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowMin), C},  // 105
    {"ShowMax", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowMax), C},  // 106
    {"ShowClose", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowClose), C},  // 107
    {"ShowDrag", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowDrag), C},  // 108
    {"TopHeight", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleTitleBarHeight), C},  // 109
    {"BottomHeight", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleStatusBarHeight), C},  // 110
    {"ShowIcon", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowIcon), S | C},  // 111
    {"IsUnfolded", "TCheckBox", Ex, TitleMsg(M::msgPropTitleUnfolded), S},  // 112
    {"RotationAngle", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleRotationAngle), S | C},  // 113
    {"CanInput", "TCheckBox", Ex, TitleMsg(M::msgPropTitleEnableInput), C},  // 114
    {"RowCount", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleMaxRowCount), C},  // 115
    {"FlipHorizontal", "TCheckBox", Ex, TitleMsg(M::msgPropTitleFlipHorizontal), S | C},  // 116
    {"FlipVertical", "TCheckBox", Ex, TitleMsg(M::msgPropTitleFlipVertical), S | C},  // 117
    {"ShowHLine", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowHLine), C},  // 118
    {"ShowVLine", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowVLine), C},  // 119
    {"FitMode", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleFitMode), C},  // 120
    {"ColumnCount", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleColumnCount), C},  // 121
    {"RepeatLayout", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleLayout), C},  // 122
    {"ColumnGap", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleColumnGap), C},  // 123
    {"RowGap", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleRowGap), C},  // 124
    {"Gap", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleGap), S | C},  // 125
    {"IsShowTabBar", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowStickyNoteTabBar), C},  // 126
    {"RadioDirection", "TIconEnumGroup", Ex, TitleMsg(M::msgPropTitleRadioDirection), C},  // 127
    {"ContentLayout", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleContentLayout), C},  // 128
    {"KeyboardType", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleKeyboardType), C},  // 129
    {"ShowAlarm", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowAlarm), S | C},  // 130
    {"AlarmColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleAlarmColor), S | C},  // 131
    {"AlarmText", "TEdit", Ex, TitleMsg(M::msgPropTitleAlarmText), S},  // 132
    {"IsShowBackground", "TCheckBox", In, TitleMsg(M::msgShowBackground), C},  // 133
    {"IsBackgroundFade", "TCheckBox", In, TitleMsg(M::msgPropTitlePopupBackgroundFade), C},  // 134
    {"PositionPolicy", "TLsComboBox", In, TitleMsg(M::msgPropTitlePopupPositionPolicy), 0},  // 135
    {"PositionScreenMode", "TLsComboBox", In, TitleMsg(M::msgPropTitlePopupLocalModeWhenScreen), 0},  // 136
    {"PositionComMode", "TLsComboBox", In, TitleMsg(M::msgPropTitlePopupLocalModeWhenSource), 0},  // 137
    {"PositionMargin", "TLsSpinBox", In, TitleMsg(M::msgPropTitlePopupPositionMargin), 0},  // 138
    {"AniType", "TLsComboBox", In, TitleMsg(M::msgPropTitleAniType), 0},  // 139
    {"AniType_Mobile", "TLsComboBox", In, TitleMsg(M::msgPropTitleAniType), 0},  // 140
    {"AniDuration", "TLsSpinBox", In, TitleMsg(M::msgPropTitleAnimateDuration), 0},  // 141
    {"DelayBeforePopup", "TLsSpinBox", In, TitleMsg(M::msgPropTitlePopupPopupDelay), 0},  // 142
    {"IsAutoPlay", "TCheckBox", In, TitleMsg(M::msgPropTitlePopupAutoPlay), 0},  // 143
    {"PlayInterval", "TLsSpinBox", In, TitleMsg(M::msgPropTitlePlayInterval), 0},  // 144
    {"DrawerSlideDirection", "TLsComboBox", In, TitleMsg(M::msgPropTitleSlidingDrawerDirection), 0},  // 145
    {"CloseByClickMode", "TLsComboBox", In, TitleMsg(M::msgPropTitlePopupCloseByClickMode), 0},  // 146
    {"IsModalStatus", "TCheckBox", In, TitleMsg(M::msgPropTitlePopupIsModal), 0},  // 147
    {"CanHoriScroll", "TCheckBox", In, TitleMsg(M::msgPropTitleCanHoriScroll), 0},  // 148
    {"CanVertScroll", "TCheckBox", In, TitleMsg(M::msgPropTitleCanVertScroll), 0},  // 149
    {"ShowScrollBars", "TCheckBox", In, TitleMsg(M::msgPropTitleShowScrollBars), 0},  // 150
    {"IsCommentCom", "TCheckBox", De, TitleMsg(M::msgPropTitleIsCommentCom), 0},  // 151
    {"RemarkText", "TButton", De, TitleMsg(M::msgPropTitleRemark), 0},  // 152
    {"ExternalURL", "TEdit", De, TitleMsg(M::msgPropTitleExternalUrl), 0},  // 153
    {"OnColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleSwitchOnColor), C},  // 154
    {"OffColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleSwitchOffColor), C},  // 155
    {"TabStyle", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleTabStyle), C},  // 156
    {"TabDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleTabDirection), C},  // 157
    {"TabColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleTabColor), C},  // 158
    {"TabEdge", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleTabEdge), C},  // 159
    {"PageContrlShape", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleShapeType), C},  // 160
    {"VTabDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleDirection), C},  // 161
    {"HTabDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleDirection), C},  // 162
    {"VCurlyDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleDirection), C},  // 163
    {"HCurlyDirection", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleDirection), C},  // 164
    {"ScreenDirection", "TIconEnumGroup", Ex, TitleMsg(M::msgPropTitleDirection), C},  // 165
    {"KeyBoardDirection", "TIconEnumGroup", Ex, TitleMsg(M::msgPropTitleDirection), C},  // 166
    {"PointyDirection", "TIconEnumGroup", Ex, TitleMsg(M::msgPropTitleDirection), C},  // 167
    {"ShowSeparator", "TCheckBox", Ex, TitleMsg(M::msgPropTitleShowSeparator), C},  // 168
    {"SeparatorMargin", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleSeparatorMargin), C},  // 169
    {"SeparatorColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleSplitterColor), C},  // 170
    {"NodeIconStyle", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleIconStyle), C},  // 171
    {"TrackColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleSliderTrackColor), C},  // 172
    {"SliderShapeType", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleSliderShapeType), C},  // 173
    {"IconVisible", "TCheckBox", Ex, TitleMsg(M::msgPropTitleIconVisible), C},  // 174
    {"AxisVisible", "TCheckBox", Ex, TitleMsg(M::msgPropTitleAxisVisible), C},  // 175
    {"CheckBoxVisible", "TCheckBox", Ex, TitleMsg(M::msgPropTitleCheckBoxVisible), C},  // 176
    {"TreeLineVisible", "TCheckBox", Ex, TitleMsg(M::msgPropTitleTreeLineVisible), C},  // 177
    {"AvatarTypeEnum", "TIconEnumGroup", Ex, TitleMsg(M::msgPropTitleAvatarStyle), C},  // 178
    {"AvatarShapeStyle", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleAvatarShapeStyle), C},  // 179
    {"IconColorStyle", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleIconColorStyle), C},  // 180
    {"AvatarBorderColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleAvatarBorderColor), C},  // 181
    {"AvatarColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleAvatarColor), C},  // 182
    {"SliderColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleSliderColor), C},  // 183
    {"DataGridHeaderHeight", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleDataGridHeaderHeight), C},  // 184
    {"HeaderColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleHeaderColor), C},  // 185
    {"HeaderTextColor", "TLsComboColorBox", Ex, TitleMsg(M::msgPropTitleHeaderTextColor), C},  // 186
    {"PlaceHolder", "TEdit", Te, TitleMsg(M::msgPropTitleTextInputPlaceHolder), C},  // 187
    {"InputModel", "TLsComboBox", Te, TitleMsg(M::msgPropTitleTextInputMask), C},  // 188
    {"TriangleType", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleTriangleType), C},  // 189
    {"Interval", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleInterval), C},  // 190
    {"SeparatorDashMode", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleSeparatorDashMode), C},  // 191
    {"SeparatorThickness", "TLsSpinBox", Ex, TitleMsg(M::msgPropTitleSeparatorThickness), C},  // 192
    {"TableStyle", "TLsComboBox", Ex, TitleMsg(M::msgPropTitleTableStyle), C},  // 193
    {"ScrollDirection", "TLsComboBox", Ex, Literal("滚动方向"), C},  // 194
    {"ScrollSpeed", "TLsSpinBox", Ex, Literal("滚动速度(px/s)"), C},  // 195
    {"IsLoop", "TCheckBox", Ex, Literal("是否循环"), C},  // 196
    {"ColorValue", "TLsComboColorBox", Ex, Literal("测试颜色属性"), C},  // 197
};

// Members are destroyed in reverse order, so the subscription goes before the entries that its
// handler rebuilds. Keep entries declared first.
struct TPropMapState {
  TPropMap::TEntryList entries;
  platform::Subscription subscription;
  // Tells Initialise whether a subscription is already in place. It says nothing about whether the
  // list is filled, which depends on Rebuild alone.
  bool subscribed = false;
};

// The state is built on the first call and every later call returns the same object, so it does
// not depend on the order in which other files' globals are set up.
TPropMapState& State() {
  platform::MessageBus::Default();  // made first, so it outlives the subscription
  // Function-local statics are destroyed in the reverse of the order in which they were completed,
  // so this line has to stay below the call above it.
  static TPropMapState state;
  return state;
}

// The message text is fetched at the time of the call, so the result is in whatever language is
// current then. Entries keep the returned string and do not follow a later change until Rebuild
// runs again.
QString TitleText(const TTitleSource& title) {
  switch (title.kind) {
    case TTitleSource::kMessage:
      return MessageStrs()[title.message];
    case TTitleSource::kLiteral:
      // Decoded as UTF-8 rather than Latin-1 because these titles hold Chinese characters, which
      // take several bytes each.
      return QString::fromUtf8(title.literal);
    case TTitleSource::kNone:
      // Listed without a default label, so that a compiler with switch warnings on can point out a
      // kind added to the enum but not handled here.
      break;
  }
  // A null QString, for which isEmpty() is true.
  return {};
}

// Walks the list from the front and ignores case, so "color" finds the row Color at 12. With a
// repeated name the later rows cannot be reached this way: HCurlyDirection stands at 93, 94 and
// 164, and the result is the entry for 93. To get at the others, go through GetItems and use
// Index.
const TPropMapEntry* Find(const QString& name) {
  // Rows are in Index order, so the first match is the first registration.
  for (const auto& entry : State().entries) {
    // compare gives 0 for equal strings. The pointer is handed out without ownership; the list's
    // unique_ptr still deletes the entry.
    if (entry->Name.compare(name, Qt::CaseInsensitive) == 0) return entry.get();
  }
  // Reached for an unknown name and also while the list is empty, that is before the first Rebuild
  // or after Finalise. Callers cannot tell these cases apart from the null alone.
  return nullptr;
}

}  // namespace

// Sets up the reaction to language changes but does not fill the list, so a Rebuild is still
// needed before look-ups give results. The same holds when it is called again after Finalise,
// which empties the list.
void TPropMap::Initialise() {
  TPropMapState& state = State();
  // Makes repeated calls harmless: a second one leaves the existing subscription and the entries
  // as they are.
  if (state.subscribed) return;
  state.subscribed = true;
  // The handler ignores the message's content, because Rebuild reads the texts from MessageStrs()
  // itself. The new language must therefore already be in force there when the message is
  // delivered, or the list would be rebuilt with the old texts.
  state.subscription = platform::Subscription(
      platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
          [](const TLanguageChangedMessage&) { Rebuild(); }));
}

// Returns the state to what it was before Initialise, so the pair can be run again. All entry
// pointers handed out earlier are invalid afterwards.
void TPropMap::Finalise() {
  TPropMapState& state = State();
  // Comes before the list is cleared, so that a language change cannot fill it again once it has
  // been emptied.
  state.subscription.Reset();
  state.subscribed = false;
  state.entries.clear();
}

// Replaces every entry with a new object instead of updating titles in place. Addresses change
// even when the text does not, whereas Index and Name stay the same for a given row and are what
// to remember across a language change.
void TPropMap::Rebuild() {
  TEntryList& entries = State().entries;
  // Without this a second run would append another 198 entries, starting at Index 198, and
  // look-ups would still return the first 198 with their old-language texts.
  entries.clear();
  // The count is taken from the table itself, so it stays right when rows are added.
  entries.reserve(std::size(kRows));
  for (const TRowSource& row : kRows) {
    auto entry = std::make_unique<TPropMapEntry>();
    // The list's size before the push is this row's position: when X is reached, seven entries are
    // stored and it gets Index 7. The push must stay at the end of the loop body, or each Index
    // would be one too high.
    entry->Index = static_cast<qint32>(entries.size());
    entry->Name = QString::fromLatin1(row.name);
    entry->Title = TitleText(row.title);
    // Despite its name, this holds the category's text in the current language and not a fixed
    // identifier, so a value saved before a language change may no longer match afterwards.
    entry->CategoryID = MessageStrs()[row.category];
    // Color has S | C, which is 3: 3 & 1 is 1 and 3 & 2 is 2, so both properties become true. X
    // has only S, which is 1: 1 & 1 is 1 but 1 & 2 is 0, so it supports states but not style copy.
    entry->IsSupportState = (row.flags & S) != 0;
    entry->IsSupportStyleCopy = (row.flags & C) != 0;
    entry->PropControlClassName = QString::fromLatin1(row.editor);
    entry->TitleWidth = row.titleWidth;
    entry->PropItemSize = row.itemSize;
    // The move leaves the local pointer null, so every field has to be set before this point.
    entries.push_back(std::move(entry));
  }
  // Runs as a second pass, when the list is already complete. Only names and categories are
  // checked, since an empty title is allowed.
  for (const auto& entry : entries) {
    // An empty Name would also be matched by a look-up for an empty string, which otherwise finds
    // nothing.
    TAVLO_ASSERT_TRUE(!entry->Name.isEmpty(),
                      QStringLiteral("Assertion failure: property map row %1 has no Name")
                          .arg(entry->Index));
    // A category text can be empty when its message has no string in the current language, so this
    // can depend on the language chosen. The two arg calls fill %1 and then %2, which for the
    // eighth row reads "row 7 (X)".
    TAVLO_ASSERT_TRUE(!entry->CategoryID.isEmpty(),
                      QStringLiteral("Assertion failure: property map row %1 (%2) has no CategoryID")
                          .arg(entry->Index)
                          .arg(entry->Name));
  }
}

// Gives null for an unknown name, so the result needs a check before use. For a repeated name it
// is the entry with the lowest Index.
const TPropMapEntry* TPropMap::GetItem(const QString& APropName) { return Find(APropName); }

// After Rebuild this is the entry with Index 0, Caption. The empty check is needed because front()
// on an empty list is undefined.
const TPropMapEntry* TPropMap::GetFirstItem() {
  const TEntryList& entries = State().entries;
  return entries.empty() ? nullptr : entries.front().get();
}

// Returns the live list and not a copy. The reference itself stays usable, but Rebuild swaps its
// contents, so a loop over it must not trigger a language change or a Finalise.
const TPropMap::TEntryList& TPropMap::GetItems() { return State().entries; }

// Returns a copy of the string, which stays valid after a Rebuild, unlike an entry pointer. An
// unknown name gives an empty string; "width" gives "TLsSpinBox".
QString TPropMap::FindPropControlClassName(const QString& PropName) {
  const TPropMapEntry* entry = Find(PropName);
  return entry != nullptr ? entry->PropControlClassName : QString();
}

// False means either that the row lacks the C flag, as with Caption, or that no such name is
// known; use GetItem where the difference matters. For a repeated name only the first row's flag
// counts.
bool TPropMap::GetIsSupportStyleCopy(const QString& APropName) {
  const TPropMapEntry* entry = Find(APropName);
  return entry != nullptr && entry->IsSupportStyleCopy;
}

}  // namespace tavlo
