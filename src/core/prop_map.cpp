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
  enum Kind { kNone, kMessage, kLiteral } kind;
  M message;
  const char* literal;
};

constexpr TTitleSource Msg(M id) { return {TTitleSource::kMessage, id, nullptr}; }
constexpr TTitleSource NoTitle() { return {TTitleSource::kNone, M::msgOK, nullptr}; }
constexpr TTitleSource Literal(const char* text) { return {TTitleSource::kLiteral, M::msgOK, text}; }

constexpr unsigned S = 1;  // values per interactive state
constexpr unsigned C = 2;  // takes part in style copy

constexpr M Ba = M::msgPropGroupIdBase;
constexpr M Ce = M::msgPropGroupIdCell;
constexpr M Bo = M::msgPropGroupIdBorder;
constexpr M Sh = M::msgPropGroupShadow;
constexpr M Se = M::msgPropGroupIdSelection;
constexpr M Ex = M::msgPropGroupIdExpand;
constexpr M Te = M::msgPropGroupIdText;
constexpr M In = M::msgPropGroupIdInteraction;
constexpr M De = M::msgPropGroupIdDescription;

struct TRowSource {
  const char* name;
  const char* editor;
  M category;
  TTitleSource title;
  unsigned flags;
  float titleWidth = 0;
  float itemSize = 0;
};

// The rows in Index order; the panels show them in this order.
constexpr TRowSource kRows[] = {
    {"Caption", "TEdit", Ba, Msg(M::msgPropTitleCaption), 0},  // 0
    {"IsShow", "TCheckBox", Ba, Msg(M::msgPropTitleVisible), S},  // 1
    {"TooltipDirection", "TIconEnumGroup", Ba, NoTitle(), C},  // 2
    {"LinkEvent", "TLsComboBox", Ba, Msg(M::msgTrigger), 0},  // 3
    {"Animate", "TLsComboBox", Ba, Msg(M::msgPropTitleAnimation), 0},  // 4
    {"LinkAniDuration", "TLsSpinBox", Ba, Msg(M::msgPropTitleAnimateDuration), 0},  // 5
    {"LinkAniAutoDelay", "TLsSpinBox", Ba, Msg(M::msgPropTitleAnimateAutoDelay), 0},  // 6
    {"X", "TLsSpinBox", Ba, Msg(M::msgPropTitleX), S, 12, 92},  // 7
    {"Y", "TLsSpinBox", Ba, Msg(M::msgPropTitleY), S, 12, 92},  // 8
    {"Width", "TLsSpinBox", Ba, Msg(M::msgPropTitleWidth), S, 12, 92},  // 9
    {"Height", "TLsSpinBox", Ba, Msg(M::msgPropTitleHeight), S, 12, 92},  // 10
    {"IsAutoSize", "TCheckBox", Ba, Msg(M::msgPropTitleAutoSize), 0},  // 11
    {"Color", "TLsComboColorBox", Ba, Msg(M::msgPropTitleColor), S | C},  // 12
    {"Alpha100", "TLsSpinBox", Ba, Msg(M::msgPropTitleAlpha), S | C},  // 13
    {"CellFillColor", "TLsComboColorBox", Ce, Msg(M::msgPropTitleCellFillColor), C},  // 14
    {"CellWidth", "TLsSpinBox", Ce, Msg(M::msgPropTitleCellWidth), C},  // 15
    {"CellHeight", "TLsSpinBox", Ce, Msg(M::msgPropTitleCellHeight), C},  // 16
    {"CellLineVisible", "TCheckBox", Ce, Msg(M::msgPropTitleCellLineVisible), C},  // 17
    {"CellLineColor", "TLsComboColorBox", Ce, Msg(M::msgPropTitleCellLineColor), C},  // 18
    {"CellLineDashMode", "TLsComboBox", Ce, Msg(M::msgPropTitleCellLineDashMode), C},  // 19
    {"CellLineWidth", "TLsSpinBox", Ce, Msg(M::msgPropTitleCellLineWidth), C},  // 20
    {"BorderVisible", "TCheckBox", Bo, Msg(M::msgPropTitleBorderVisible), S | C},  // 21
    {"BorderMode", "TRectangleBorderModeSelector", Bo, Msg(M::msgPropTitleShapeRectBorderMode), C},  // 22
    {"BorderColor", "TLsComboColorBox", Bo, Msg(M::msgPropTitleBorderColor), S | C},  // 23
    {"DashMode", "TLsComboBox", Bo, Msg(M::msgDashMode), S | C},  // 24
    {"Thickness", "TLsSpinBox", Bo, Msg(M::msgThickness), S | C},  // 25
    {"UseShadowEffect", "TCheckBox", Sh, Msg(M::msgPropTitleUseShadowEffect), C},  // 26
    {"ShadowColor", "TLsComboColorBox", Sh, Msg(M::msgPropTitleShadowColor), C},  // 27
    {"ShadowOffset", "TLsSpinBox", Sh, Msg(M::msgPropTitleShadowOffset), C},  // 28
    {"ShadowBlur", "TLsSpinBox", Sh, Msg(M::msgPropTitleShadowBlur), C},  // 29
    {"ShadowAngle", "TLsSpinBox", Sh, Msg(M::msgPropTitleShadowAngle), C},  // 30
    {"SelectedIndex", "TLsComboBox", Se, Msg(M::msgPropTitleSelectedIndex), 0},  // 31
    {"SelectedTextColor", "TLsComboColorBox", Se, Msg(M::msgPropTitleSelectedTextColor), C},  // 32
    {"SelectedColor", "TLsComboColorBox", Se, Msg(M::msgPropTitleSelectedColor), C},  // 33
    {"IconBorderMode", "TLsComboBox", Ex, Msg(M::msgPropTitleStyle), 0},  // 34
    {"ShapeTypeEnum", "TIconEnumGroup", Ex, NoTitle(), C},  // 35
    {"Style", "TLsComboBox", Ex, Msg(M::msgPropTitleStyle), C},  // 36
    {"IconSize", "TLsSpinBox", Ex, Msg(M::msgPropTitleIconSize), S | C},  // 37
    {"IconColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleIconColor), S | C},  // 38
    {"HoveredColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleHoveredColor), C},  // 39
    {"ShowHover", "TCheckBox", Ex, Msg(M::msgPropTitleShowHover), C},  // 40
    {"Size", "TLsSpinBox", Ex, Msg(M::msgPropTitleSize), S | C},  // 41
    {"ShowText", "TCheckBox", Ex, Msg(M::msgPropTitleShowText), S | C},  // 42
    {"TriangleDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleShapeTriangleDirection), S | C},  // 43
    {"BackgroundColor", "TLsComboColorBox", Ex, Msg(M::msgBackColor), S | C},  // 44
    {"ForegroundColor", "TLsComboColorBox", Ex, Msg(M::msgForeColor), S | C},  // 45
    {"IsShowIndicator", "TCheckBox", Ex, Msg(M::msgPropTitleShowIndicator), C},  // 46
    {"IndicatorType", "TLsComboBox", Ex, Msg(M::msgPropTitleIndicatorType), C},  // 47
    {"IndicatorColor", "TLsComboColorBox", Ex, Msg(M::msgForeColor), S | C},  // 48
    {"IndicatorDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleIndicatorDirection), C},  // 49
    {"IndicatorPercentWidth", "TLsSpinBox", Ex, Msg(M::msgPropTitleIndicatorPercentWidth), C},  // 50
    {"IndicatorHeight", "TLsSpinBox", Ex, Msg(M::msgPropTitleIndicatorHeight), C},  // 51
    {"DividerPercentHeight", "TLsSpinBox", Ex, Msg(M::msgPropTitleDividerPercentHeight), S | C},  // 52
    {"DividerColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleDividerColor), S | C},  // 53
    {"Radius", "TLsSpinBox", Ex, Msg(M::msgRadius), S | C},  // 54
    {"RadiusIsPercent", "TCheckBox", Ex, Msg(M::msgPropTitleRadiusIsPercent), C},  // 55
    {"IsCurved", "TCheckBox", Ex, Msg(M::msgPropTitleArrowIsCurved), C},  // 56
    {"ArrowPointShowModes", "TSetPropPanel", Ex, Msg(M::msgPropTitleArrowShowPoint), C},  // 57
    {"Text", "TEdit", Te, Msg(M::msgPropTitleText), S},  // 58
    {"MultilineText", "TButton", Te, Msg(M::msgPropTitleText), S},  // 59
    {"TextFontFamily", "TFontSelector", Te, NoTitle(), C, 0, 96},  // 60
    {"FontWeightStyle", "TLsComboBox", Te, NoTitle(), C, 0, 78},  // 61
    {"TextSize", "TNumberComboEdit", Te, NoTitle(), S | C, 0, 52},  // 62
    {"StylesEnum", "TIconEnumGroup", Te, NoTitle(), C, 0, 80},  // 63
    {"TextHAlignEnum", "TIconEnumGroup", Te, NoTitle(), C, 0, 60},  // 64
    {"TextVAlignEnum", "TIconEnumGroup", Te, NoTitle(), C, 0, 60},  // 65
    {"TextColor", "TLsComboColorBox", Te, NoTitle(), S | C, 0, 22},  // 66
    {"LineSpacingMultiple", "TLsSpinBox", Te, Msg(M::msgPropTitleTextLineSpacingMultipe), C},  // 67
    {"IsAutoTextColor", "TCheckBox", Te, Msg(M::msgPropTitleTextAutoColor), 0},  // 68
    {"IsTextPosCenter", "TCheckBox", Te, Msg(M::msgPropTitleArrowTextPosCenter), C},  // 69
    {"TextBackgroundColor", "TLsComboColorBox", Te, Msg(M::msgPropTitleArrowTextBackgroundColor), C},  // 70
    {"TextBorderColor", "TLsComboColorBox", Te, Msg(M::msgPropTitleArrowTextShowBorder), C},  // 71
    {"TextPadding", "TLsSpinBox", Te, Msg(M::msgPropTitleTextPadding), C},  // 72
    {"TextWordWrap", "TCheckBox", Te, Msg(M::msgPropTitleTextWordWrap), C},  // 73
    {"IsInterlace", "TCheckBox", Ex, Msg(M::msgPropTitleInterlaced), C},  // 74
    {"InterlaceColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleInterlaceColor), S | C},  // 75
    {"IsOpen", "TCheckBox", Ex, Msg(M::msgPropTitleIsOpen), S | C},  // 76
    {"Enabled", "TCheckBox", Ex, Msg(M::msgPropTitleEnabled), S | C},  // 77
    {"ShowVerticalScrollBar", "TCheckBox", Ex, Msg(M::msgPropTitleVertScrollBar), C},  // 78
    {"VScrollProgress", "TLsSpinBox", Ex, Msg(M::msgPropTitleVertProgress), S | C},  // 79
    {"ShowHorizontalScrollBar", "TCheckBox", Ex, Msg(M::msgPropTitleHoriScrollBar), C},  // 80
    {"HScrollProgress", "TLsSpinBox", Ex, Msg(M::msgPropTitleHoriProgress), S | C},  // 81
    {"Status", "TLsComboBox", Ex, Msg(M::msgPropTitleStatus), S | C},  // 82
    {"ButtonStatus", "TLsComboBox", Ex, Msg(M::msgPropTitleStatus), C},  // 83
    {"TabHeight", "TLsSpinBox", Ex, Msg(M::msgPropTitleTabHeight), C},  // 84
    {"TabWidth", "TLsSpinBox", Ex, Msg(M::msgPropTitleTabWidth), C},  // 85
    {"IsShowHead", "TCheckBox", Ex, Msg(M::msgPropTitleShowHead), C},  // 86
    {"TipDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleDirection), C},  // 87
    {"CheckBoxStatus", "TLsComboBox", Ex, Msg(M::msgPropTitleState), S | C},  // 88
    {"Progress", "TLsSpinBox", Ex, Msg(M::msgPropTitleProgressValue), S | C},  // 89
    {"TrackColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleProgressTrackColor), C},  // 90
    {"IndicatorColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleProgressIndicatorColor), C},  // 91
    {"BarStyle", "TLsComboBox", Ex, Msg(M::msgPropTitleProgressStyle), S | C},  // 92
    {"HCurlyDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleHCurlyDirection), C},  // 93
    {"HCurlyDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleHCurlyDirection), C},  // 94
    {"TabPosition", "TLsComboBox", Ex, Msg(M::msgPropTitleTabPosition), C},  // 95
    {"BtnSelection", "TLsComboBox", Ex, Msg(M::msgPropTitleAlertButtonSelection), C},  // 96
    {"IsFullScreen", "TCheckBox", Ex, Msg(M::msgPropTitleIphoneFullScreen), S | C},  // 97
    {"Transparent", "TCheckBox", Ex, Msg(M::msgPropTitleTransparent), S | C},  // 98
    {"PhoneStatus", "TIconEnumGroup", Ex, Msg(M::msgPropTitlePhoneState), C},  // 99
    {"ShowBack", "TCheckBox", Ex, Msg(M::msgPropTitleActionBarShowBack), C},  // 100
    {"ShowMenu", "TCheckBox", Ex, Msg(M::msgPropTitleActionBarShowMenu), C},  // 101
    {"StrokeThickness", "TLsSpinBox", Ex, Msg(M::msgThickness), C},  // 102
    {"TextDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleTextDirection), C},  // 103
    {"ItemHeight", "TLsSpinBox", Ex, Msg(M::msgPropTitleItemHeight), C},  // 104
    {"ShowMin", "TCheckBox", Ex, Msg(M::msgPropTitleShowMin), C},  // 105
    {"ShowMax", "TCheckBox", Ex, Msg(M::msgPropTitleShowMax), C},  // 106
    {"ShowClose", "TCheckBox", Ex, Msg(M::msgPropTitleShowClose), C},  // 107
    {"ShowDrag", "TCheckBox", Ex, Msg(M::msgPropTitleShowDrag), C},  // 108
    {"TopHeight", "TLsSpinBox", Ex, Msg(M::msgPropTitleTitleBarHeight), C},  // 109
    {"BottomHeight", "TLsSpinBox", Ex, Msg(M::msgPropTitleStatusBarHeight), C},  // 110
    {"ShowIcon", "TCheckBox", Ex, Msg(M::msgPropTitleShowIcon), S | C},  // 111
    {"IsUnfolded", "TCheckBox", Ex, Msg(M::msgPropTitleUnfolded), S},  // 112
    {"RotationAngle", "TLsComboBox", Ex, Msg(M::msgPropTitleRotationAngle), S | C},  // 113
    {"CanInput", "TCheckBox", Ex, Msg(M::msgPropTitleEnableInput), C},  // 114
    {"RowCount", "TLsSpinBox", Ex, Msg(M::msgPropTitleMaxRowCount), C},  // 115
    {"FlipHorizontal", "TCheckBox", Ex, Msg(M::msgPropTitleFlipHorizontal), S | C},  // 116
    {"FlipVertical", "TCheckBox", Ex, Msg(M::msgPropTitleFlipVertical), S | C},  // 117
    {"ShowHLine", "TCheckBox", Ex, Msg(M::msgPropTitleShowHLine), C},  // 118
    {"ShowVLine", "TCheckBox", Ex, Msg(M::msgPropTitleShowVLine), C},  // 119
    {"FitMode", "TLsComboBox", Ex, Msg(M::msgPropTitleFitMode), C},  // 120
    {"ColumnCount", "TLsSpinBox", Ex, Msg(M::msgPropTitleColumnCount), C},  // 121
    {"RepeatLayout", "TLsComboBox", Ex, Msg(M::msgPropTitleLayout), C},  // 122
    {"ColumnGap", "TLsSpinBox", Ex, Msg(M::msgPropTitleColumnGap), C},  // 123
    {"RowGap", "TLsSpinBox", Ex, Msg(M::msgPropTitleRowGap), C},  // 124
    {"Gap", "TLsSpinBox", Ex, Msg(M::msgPropTitleGap), S | C},  // 125
    {"IsShowTabBar", "TCheckBox", Ex, Msg(M::msgPropTitleShowStickyNoteTabBar), C},  // 126
    {"RadioDirection", "TIconEnumGroup", Ex, Msg(M::msgPropTitleRadioDirection), C},  // 127
    {"ContentLayout", "TLsComboBox", Ex, Msg(M::msgPropTitleContentLayout), C},  // 128
    {"KeyboardType", "TLsComboBox", Ex, Msg(M::msgPropTitleKeyboardType), C},  // 129
    {"ShowAlarm", "TCheckBox", Ex, Msg(M::msgPropTitleShowAlarm), S | C},  // 130
    {"AlarmColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleAlarmColor), S | C},  // 131
    {"AlarmText", "TEdit", Ex, Msg(M::msgPropTitleAlarmText), S},  // 132
    {"IsShowBackground", "TCheckBox", In, Msg(M::msgShowBackground), C},  // 133
    {"IsBackgroundFade", "TCheckBox", In, Msg(M::msgPropTitlePopupBackgroundFade), C},  // 134
    {"PositionPolicy", "TLsComboBox", In, Msg(M::msgPropTitlePopupPositionPolicy), 0},  // 135
    {"PositionScreenMode", "TLsComboBox", In, Msg(M::msgPropTitlePopupLocalModeWhenScreen), 0},  // 136
    {"PositionComMode", "TLsComboBox", In, Msg(M::msgPropTitlePopupLocalModeWhenSource), 0},  // 137
    {"PositionMargin", "TLsSpinBox", In, Msg(M::msgPropTitlePopupPositionMargin), 0},  // 138
    {"AniType", "TLsComboBox", In, Msg(M::msgPropTitleAniType), 0},  // 139
    {"AniType_Mobile", "TLsComboBox", In, Msg(M::msgPropTitleAniType), 0},  // 140
    {"AniDuration", "TLsSpinBox", In, Msg(M::msgPropTitleAnimateDuration), 0},  // 141
    {"DelayBeforePopup", "TLsSpinBox", In, Msg(M::msgPropTitlePopupPopupDelay), 0},  // 142
    {"IsAutoPlay", "TCheckBox", In, Msg(M::msgPropTitlePopupAutoPlay), 0},  // 143
    {"PlayInterval", "TLsSpinBox", In, Msg(M::msgPropTitlePlayInterval), 0},  // 144
    {"DrawerSlideDirection", "TLsComboBox", In, Msg(M::msgPropTitleSlidingDrawerDirection), 0},  // 145
    {"CloseByClickMode", "TLsComboBox", In, Msg(M::msgPropTitlePopupCloseByClickMode), 0},  // 146
    {"IsModalStatus", "TCheckBox", In, Msg(M::msgPropTitlePopupIsModal), 0},  // 147
    {"CanHoriScroll", "TCheckBox", In, Msg(M::msgPropTitleCanHoriScroll), 0},  // 148
    {"CanVertScroll", "TCheckBox", In, Msg(M::msgPropTitleCanVertScroll), 0},  // 149
    {"ShowScrollBars", "TCheckBox", In, Msg(M::msgPropTitleShowScrollBars), 0},  // 150
    {"IsCommentCom", "TCheckBox", De, Msg(M::msgPropTitleIsCommentCom), 0},  // 151
    {"RemarkText", "TButton", De, Msg(M::msgPropTitleRemark), 0},  // 152
    {"ExternalURL", "TEdit", De, Msg(M::msgPropTitleExternalUrl), 0},  // 153
    {"OnColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleSwitchOnColor), C},  // 154
    {"OffColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleSwitchOffColor), C},  // 155
    {"TabStyle", "TLsComboBox", Ex, Msg(M::msgPropTitleTabStyle), C},  // 156
    {"TabDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleTabDirection), C},  // 157
    {"TabColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleTabColor), C},  // 158
    {"TabEdge", "TLsSpinBox", Ex, Msg(M::msgPropTitleTabEdge), C},  // 159
    {"PageContrlShape", "TLsComboBox", Ex, Msg(M::msgPropTitleShapeType), C},  // 160
    {"VTabDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleDirection), C},  // 161
    {"HTabDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleDirection), C},  // 162
    {"VCurlyDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleDirection), C},  // 163
    {"HCurlyDirection", "TLsComboBox", Ex, Msg(M::msgPropTitleDirection), C},  // 164
    {"ScreenDirection", "TIconEnumGroup", Ex, Msg(M::msgPropTitleDirection), C},  // 165
    {"KeyBoardDirection", "TIconEnumGroup", Ex, Msg(M::msgPropTitleDirection), C},  // 166
    {"PointyDirection", "TIconEnumGroup", Ex, Msg(M::msgPropTitleDirection), C},  // 167
    {"ShowSeparator", "TCheckBox", Ex, Msg(M::msgPropTitleShowSeparator), C},  // 168
    {"SeparatorMargin", "TLsSpinBox", Ex, Msg(M::msgPropTitleSeparatorMargin), C},  // 169
    {"SeparatorColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleSplitterColor), C},  // 170
    {"NodeIconStyle", "TLsComboBox", Ex, Msg(M::msgPropTitleIconStyle), C},  // 171
    {"TrackColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleSliderTrackColor), C},  // 172
    {"SliderShapeType", "TLsComboBox", Ex, Msg(M::msgPropTitleSliderShapeType), C},  // 173
    {"IconVisible", "TCheckBox", Ex, Msg(M::msgPropTitleIconVisible), C},  // 174
    {"AxisVisible", "TCheckBox", Ex, Msg(M::msgPropTitleAxisVisible), C},  // 175
    {"CheckBoxVisible", "TCheckBox", Ex, Msg(M::msgPropTitleCheckBoxVisible), C},  // 176
    {"TreeLineVisible", "TCheckBox", Ex, Msg(M::msgPropTitleTreeLineVisible), C},  // 177
    {"AvatarTypeEnum", "TIconEnumGroup", Ex, Msg(M::msgPropTitleAvatarStyle), C},  // 178
    {"AvatarShapeStyle", "TLsComboBox", Ex, Msg(M::msgPropTitleAvatarShapeStyle), C},  // 179
    {"IconColorStyle", "TLsComboBox", Ex, Msg(M::msgPropTitleIconColorStyle), C},  // 180
    {"AvatarBorderColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleAvatarBorderColor), C},  // 181
    {"AvatarColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleAvatarColor), C},  // 182
    {"SliderColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleSliderColor), C},  // 183
    {"DataGridHeaderHeight", "TLsSpinBox", Ex, Msg(M::msgPropTitleDataGridHeaderHeight), C},  // 184
    {"HeaderColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleHeaderColor), C},  // 185
    {"HeaderTextColor", "TLsComboColorBox", Ex, Msg(M::msgPropTitleHeaderTextColor), C},  // 186
    {"PlaceHolder", "TEdit", Te, Msg(M::msgPropTitleTextInputPlaceHolder), C},  // 187
    {"InputModel", "TLsComboBox", Te, Msg(M::msgPropTitleTextInputMask), C},  // 188
    {"TriangleType", "TLsComboBox", Ex, Msg(M::msgPropTitleTriangleType), C},  // 189
    {"Interval", "TLsSpinBox", Ex, Msg(M::msgPropTitleInterval), C},  // 190
    {"SeparatorDashMode", "TLsComboBox", Ex, Msg(M::msgPropTitleSeparatorDashMode), C},  // 191
    {"SeparatorThickness", "TLsSpinBox", Ex, Msg(M::msgPropTitleSeparatorThickness), C},  // 192
    {"TableStyle", "TLsComboBox", Ex, Msg(M::msgPropTitleTableStyle), C},  // 193
    {"ScrollDirection", "TLsComboBox", Ex, Literal("滚动方向"), C},  // 194
    {"ScrollSpeed", "TLsSpinBox", Ex, Literal("滚动速度(px/s)"), C},  // 195
    {"IsLoop", "TCheckBox", Ex, Literal("是否循环"), C},  // 196
    {"ColorValue", "TLsComboColorBox", Ex, Literal("测试颜色属性"), C},  // 197
};

struct TPropMapState {
  TPropMap::TEntryList entries;
  platform::Subscription subscription;
  bool subscribed = false;
};

TPropMapState& State() {
  platform::MessageBus::Default();  // made first, so it outlives the subscription
  static TPropMapState state;
  return state;
}

QString TitleText(const TTitleSource& title) {
  switch (title.kind) {
    case TTitleSource::kMessage:
      return MessageStrs()[title.message];
    case TTitleSource::kLiteral:
      return QString::fromUtf8(title.literal);
    case TTitleSource::kNone:
      break;
  }
  return {};
}

const TPropMapEntry* Find(const QString& name) {
  // Rows are in Index order, so the first match is the first registration.
  for (const auto& entry : State().entries) {
    if (entry->Name.compare(name, Qt::CaseInsensitive) == 0) return entry.get();
  }
  return nullptr;
}

}  // namespace

void TPropMap::Initialise() {
  TPropMapState& state = State();
  if (state.subscribed) return;
  state.subscribed = true;
  state.subscription = platform::Subscription(
      platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
          [](const TLanguageChangedMessage&) { Rebuild(); }));
}

void TPropMap::Finalise() {
  TPropMapState& state = State();
  state.subscription.Reset();
  state.subscribed = false;
  state.entries.clear();
}

void TPropMap::Rebuild() {
  TEntryList& entries = State().entries;
  entries.clear();
  entries.reserve(std::size(kRows));
  for (const TRowSource& row : kRows) {
    auto entry = std::make_unique<TPropMapEntry>();
    entry->Index = static_cast<qint32>(entries.size());
    entry->Name = QString::fromLatin1(row.name);
    entry->Title = TitleText(row.title);
    entry->CategoryID = MessageStrs()[row.category];
    entry->IsSupportState = (row.flags & S) != 0;
    entry->IsSupportStyleCopy = (row.flags & C) != 0;
    entry->PropControlClassName = QString::fromLatin1(row.editor);
    entry->TitleWidth = row.titleWidth;
    entry->PropItemSize = row.itemSize;
    entries.push_back(std::move(entry));
  }
  for (const auto& entry : entries) {
    TAVLO_ASSERT_TRUE(!entry->Name.isEmpty(),
                      QStringLiteral("Assertion failure: property map row %1 has no Name")
                          .arg(entry->Index));
    TAVLO_ASSERT_TRUE(!entry->CategoryID.isEmpty(),
                      QStringLiteral("Assertion failure: property map row %1 (%2) has no CategoryID")
                          .arg(entry->Index)
                          .arg(entry->Name));
  }
}

const TPropMapEntry* TPropMap::GetItem(const QString& APropName) { return Find(APropName); }

const TPropMapEntry* TPropMap::GetFirstItem() {
  const TEntryList& entries = State().entries;
  return entries.empty() ? nullptr : entries.front().get();
}

const TPropMap::TEntryList& TPropMap::GetItems() { return State().entries; }

QString TPropMap::FindPropControlClassName(const QString& PropName) {
  const TPropMapEntry* entry = Find(PropName);
  return entry != nullptr ? entry->PropControlClassName : QString();
}

bool TPropMap::GetIsSupportStyleCopy(const QString& APropName) {
  const TPropMapEntry* entry = Find(APropName);
  return entry != nullptr && entry->IsSupportStyleCopy;
}

}  // namespace tavlo
