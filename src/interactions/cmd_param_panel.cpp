/*
 * Builds the editing frame for an interactive command and carries values both ways between its
 * controls and the command's named parameters. Setting a command on the frame passes it to the
 * manager, which fills the animation and delay sections and hooks the command's two change
 * callbacks; the subclass then loads its own rows and the height is fitted. An edit raises a
 * control signal, its handler writes to the command if changes are allowed, and the callbacks
 * return through the manager to the frame's handlers. Heights are fixed from the visible rows, so
 * showing or hiding a row calls for a refit.
 */
#include "interactions/cmd_param_panel.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "core/interaction_model.h"
#include "core/interaction_types.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"
#include "toolkit/small_controls.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Rows without a title indent by this plus the 4-pixel row spacing, 64 in all, so their fields
// line up with those of titled rows.
constexpr int kParamTitleWidth = 60;
constexpr int kParamRowHeight = 24;
// Serves both as layout spacing and as the per-row gap in VisibleRowsHeight; the two uses have to
// agree or the fixed heights drift from the laid-out rows.
constexpr int kParamRowGap = 4;
constexpr int kParamCaptionHeight = 16;
constexpr int kSplitterGap = 10;

// The 1-pixel line over the animation section.
class TParamSplitter : public QWidget {
 public:
  // UpdateHeight reads this height back when it sums up the section.
  explicit TParamSplitter(QWidget* AOwner) : QWidget(AOwner) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(0xFFB9B9B9));
  }
};

// The layout is a QHBoxLayout, which callers rely on when they static_cast row->layout(). The
// fixed height also becomes the maximum height that VisibleRowsHeight reads.
QWidget* ParamRow(QWidget* AOwner, int AHeight) {
  auto* row = new QWidget(AOwner);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  row->setFixedHeight(AHeight);
  return row;
}

QLabel* ParamTitle(QWidget* AOwner) {
  auto* label = new QLabel(AOwner);
  label->setFixedWidth(kParamTitleWidth);
  return label;
}

// A whole-number field: with zero decimals the range and step act on integers, and typed text
// cannot leave AMin to AMax.
TLsSpinBox* ParamSpin(QWidget* AOwner, double AMin, double AMax, double AStep) {
  auto* spin = new TLsSpinBox(AOwner);
  spin->setProperty("StyleLookup", QStringLiteral("spinbox1style"));
  spin->setDecimals(0);
  spin->setRange(AMin, AMax);
  spin->setSingleStep(AStep);
  // Typed numbers count when confirmed, one undo step per edit.
  spin->setKeyboardTracking(false);
  return spin;
}

// A field over its caption, the caption centred under the field; the unit,
// when given, stands beside the field.
QWidget* CaptionedField(QWidget* AOwner, QWidget* AField, QLabel* ACaption, QLabel* AUnit) {
  auto* cell = new QWidget(AOwner);
  auto* grid = new QGridLayout(cell);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(0);
  AField->setParent(cell);
  AField->setFixedHeight(kParamRowHeight);
  grid->addWidget(AField, 0, 0);
  if (AUnit != nullptr) {
    AUnit->setParent(cell);
    grid->addWidget(AUnit, 0, 1);
  }
  ACaption->setParent(cell);
  ACaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  ACaption->setFixedHeight(kParamCaptionHeight);
  grid->addWidget(ACaption, 1, 0);
  // Spare width goes to the field's column, so the unit keeps its natural width right beside it.
  grid->setColumnStretch(0, 1);
  return cell;
}

// Adds up the rows that take part in the layout, each with one gap, the last row included. Rows of
// 40, 40 and 22 give 44 + 44 + 26 = 114.
int VisibleRowsHeight(const QWidget* AArea) {
  int height = 0;
  for (const QObject* child : AArea->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    // Tests isHidden and not isVisible, because the rows of a frame that is not on screen yet are
    // not visible but still have to count. Child windows such as popups take no room in the
    // column.
    if (widget == nullptr || widget->isHidden() || widget->isWindow()) continue;
    // A maximum below QWIDGETSIZE_MAX means the height was limited, normally by setFixedHeight,
    // and holds before any layout pass has run; other widgets count with their current height.
    height += (widget->maximumHeight() < QWIDGETSIZE_MAX ? widget->maximumHeight() : widget->height()) + kParamRowGap;
  }
  return height;
}

}  // namespace

// Text is trimmed and read in the C locale, so "2.5" means the same under every system language.
// Text that is no number, empty text included, gives 0.
double ParamAsReal(const QVariant& AValue) {
  if (AValue.typeId() == QMetaType::QString) {
    bool ok = false;
    const double value = QLocale::c().toDouble(AValue.toString().trimmed(), &ok);
    return ok ? value : 0;
  }
  return AValue.toDouble();
}

// Text goes through the real-number reader and is cut toward zero, so "2.7" gives 2 where a direct
// integer parse would fail.
int ParamAsInt(const QVariant& AValue) {
  if (AValue.typeId() == QMetaType::QString) return static_cast<int>(ParamAsReal(AValue));
  return AValue.toInt();
}

// Changes a copy of each label's font, so family and weight stay as they were. The size is in
// points, not pixels.
void InitParamTitleFontSize(std::initializer_list<QLabel*> ALabels) {
  for (QLabel* label : ALabels) {
    QFont font = label->font();
    font.setPointSizeF(10);
    label->setFont(font);
  }
}

// --- TCommonCmdParamPanelManager ------------------------------------------------

TCommonCmdParamPanelManager::TCommonCmdParamPanelManager(QWidget* AOwner, IInteractiveCmdParamPanel* APanel)
    : QObject(AOwner), FPanel(APanel) {}

namespace {
// Expects a section that has already fixed its own height, as both section constructors do. The
// placeholder starts hidden and FitHeight skips hidden placeholders, so it must be shown here for
// the section to count.
void PlaceSection(QWidget* AParentLayout, QWidget* ASection) {
  auto* layout = qobject_cast<QVBoxLayout*>(AParentLayout->layout());
  if (layout == nullptr) {
    layout = new QVBoxLayout(AParentLayout);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  layout->addWidget(ASection);
  AParentLayout->setVisible(true);
  AParentLayout->setFixedHeight(ASection->height());
}
}  // namespace

// The placeholder becomes the Qt parent and so owns the section. Append before SetCommandValue and
// SetIsChangeAllow: both reach just the sections that exist at the time of the call.
TAniFrameControl* TCommonCmdParamPanelManager::AppendAnimate(QWidget* AParentLayout) {
  FAnimateFrame = new TAniFrameControl(AParentLayout);
  PlaceSection(AParentLayout, FAnimateFrame);
  return FAnimateFrame;
}

// Follows the same ownership and call order as AppendAnimate.
TDelayFrameControl* TCommonCmdParamPanelManager::AppendDelayFrame(QWidget* AParentLayout) {
  FDelayFrame = new TDelayFrameControl(AParentLayout);
  PlaceSection(AParentLayout, FDelayFrame);
  return FDelayFrame;
}

void TCommonCmdParamPanelManager::SetCommandValue(TInteractiveCommand* ACommand) {
  // The command being left must stop reporting to this manager. Setting the same command again
  // keeps its callbacks until they are replaced below.
  if (FCommand != nullptr && FCommand != ACommand) {
    FCommand->OnValueChange = nullptr;
    FCommand->OnValueChangeBefore = nullptr;
  }
  FCommand = ACommand;
  // The sections load before this manager hooks a newly set command, so a write caused by loading
  // is not reported through it.
  if (FAnimateFrame != nullptr) FAnimateFrame->SetCommand(ACommand);
  if (FDelayFrame != nullptr) FDelayFrame->SetCommand(ACommand);
  if (ACommand == nullptr) return;
  // The command outlives the frame that showed it: a freed manager is skipped.
  QPointer<TCommonCmdParamPanelManager> self(this);
  // A command holds one handler per event, so the frame that set it last is the one that gets the
  // notices.
  ACommand->OnValueChange = [self](const QString& name, const QVariant& value, const QVariant& old) {
    if (self != nullptr) self->DoCommandValueChange(name, value, old);
  };
  ACommand->OnValueChangeBefore = [self](TInteractiveCommand* command) {
    if (self != nullptr) self->DoCommandValueChangeBefore(command);
  };
}

// Kept here and copied to the sections, since each section checks its own flag before it writes.
void TCommonCmdParamPanelManager::SetIsChangeAllow(bool AValue) {
  FIsChangeAllow = AValue;
  if (FAnimateFrame != nullptr) FAnimateFrame->SetIsChangeAllow(AValue);
  if (FDelayFrame != nullptr) FDelayFrame->SetIsChangeAllow(AValue);
}

void TCommonCmdParamPanelManager::DoCommandValueChange(const QString&, const QVariant& ANewValue,
                                                       const QVariant& AOldValue) {
  QWidget* frame = FPanel->AsWidget();
  // Changes made while the frame is not visible, and writes that leave the value as it was, are no
  // user edits and end here. They do not mark an open write group as changed either.
  if (!frame->isVisible() || ANewValue == AOldValue) return;
  // Inside a group the notice is held back; EndWriteGroup sends one for all the writes.
  if (FWriteGroupDepth > 0) {
    FGroupChanged = true;
    return;
  }
  if (TNotifyEvent handler = FPanel->GetOnCommandValueChange()) handler(frame);
}

// Comes before the write, when the new value is not known yet, so the notice can go out for a
// write that ends up changing nothing.
void TCommonCmdParamPanelManager::DoCommandValueChangeBefore(TInteractiveCommand*) {
  if (FWriteGroupDepth > 0) {
    // The state before the group's first write is the one undo restores.
    if (FGroupBeforeSent) return;
    // Set before the handler runs, so a further write from inside the handler sends no second
    // notice for this group.
    FGroupBeforeSent = true;
  }
  if (TNotifyEvent handler = FPanel->GetOnCommandValueChangeBefore()) handler(FPanel->AsWidget());
}

void TCommonCmdParamPanelManager::EndWriteGroup() {
  // An end without a begin is ignored, and an inner end just lowers the depth. With begin, begin,
  // two writes, end, end, the first end takes 2 to 1 and returns, and the second reaches 0 and
  // sends the single notice.
  if (FWriteGroupDepth == 0 || --FWriteGroupDepth > 0) return;
  // Both flags are cleared before the handler is called, so a group opened from the handler starts
  // fresh.
  const bool changed = std::exchange(FGroupChanged, false);
  FGroupBeforeSent = false;
  QWidget* frame = FPanel->AsWidget();
  if (!changed || !frame->isVisible()) return;
  if (TNotifyEvent handler = FPanel->GetOnCommandValueChange()) handler(frame);
}

// --- TAniFrameControl -----------------------------------------------------------

TAniFrameControl::TAniFrameControl(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("AniFrameControl"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Splite_Top = new TParamSplitter(this);
  Splite_Top->setObjectName(QStringLiteral("Splite_Top"));
  column->addWidget(Splite_Top);
  // UpdateHeight adds the same gap by hand, because this spacing is not part of Lay_Content.
  column->addSpacing(kSplitterGap);
  Lay_Content = new QWidget(this);
  auto* rows = new QVBoxLayout(Lay_Content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(kParamRowGap);
  column->addWidget(Lay_Content);
  column->addStretch(1);

  // Each field has its caption centred under it; the duration's unit stands
  // beside the number, so its caption centres under the number alone.
  QWidget* easing = ParamRow(Lay_Content, kParamRowHeight + kParamCaptionHeight);
  Lab_Title = ParamTitle(easing);
  Lab_Title->setObjectName(QStringLiteral("Lab_Title"));
  // The row is 40 high, field plus caption. Limited to 24 and aligned to the top, the title stands
  // level with the combo box instead of the middle of the row.
  Lab_Title->setFixedHeight(kParamRowHeight);
  Cmb_Ani = new TLsComboBox(easing);
  Cmb_Ani->setObjectName(QStringLiteral("Cmb_Ani"));
  Cmb_Ani->setMaxVisibleItems(20);
  Lab_Interpolation = new QLabel(easing);
  Lab_Interpolation->setObjectName(QStringLiteral("Lab_Interpolation"));
  static_cast<QHBoxLayout*>(easing->layout())->addWidget(Lab_Title, 0, Qt::AlignTop);
  easing->layout()->addWidget(CaptionedField(easing, Cmb_Ani, Lab_Interpolation, nullptr));
  rows->addWidget(easing);

  QWidget* duration = ParamRow(Lay_Content, kParamRowHeight + kParamCaptionHeight);
  // This row has no title, so the margin stands in for the title column.
  duration->layout()->setContentsMargins(kParamTitleWidth + 4, 0, 0, 0);
  Spn_AniDuration = ParamSpin(duration, 0, 1000000, 100);
  Spn_AniDuration->setObjectName(QStringLiteral("Spn_AniDuration"));
  auto* unit = new QLabel(QStringLiteral("ms"), duration);
  Lab_AniDuartion = new QLabel(duration);
  Lab_AniDuartion->setObjectName(QStringLiteral("Lab_AniDuartion"));
  duration->layout()->addWidget(CaptionedField(duration, Spn_AniDuration, Lab_AniDuartion, unit));
  rows->addWidget(duration);

  // Builds one indented check box row and stores both widgets through the reference parameters;
  // rows is captured by value because it is a local pointer.
  const auto checkRow = [this, rows](QCheckBox*& box, QWidget*& row, const char* name) {
    row = ParamRow(Lay_Content, 22);
    row->layout()->setContentsMargins(kParamTitleWidth + 4, 0, 0, 0);
    box = new QCheckBox(row);
    box->setObjectName(QLatin1String(name));
    row->layout()->addWidget(box);
    rows->addWidget(row);
  };
  checkRow(Chk_AutoReverse, Lay_AutoReverse, "Chk_AutoReverse");
  checkRow(Chk_Loop, Lay_Loop, "Chk_Loop");
  checkRow(Chk_ClickToClose, Lay_ClickToClose, "Chk_ClickToClose");
  checkRow(Chk_Out, Lay_Out, "Chk_Out");
  // The loop and click-to-close boxes are hidden along with their rows, so showing a row alone
  // would leave it empty. Chk_Out is hidden through its row only, and showing Lay_Out brings it
  // up.
  Chk_Loop->hide();
  Chk_ClickToClose->hide();
  Lay_Loop->hide();
  Lay_ClickToClose->hide();
  Lay_Out->hide();

  // One blank entry per enumerator, so that the item index equals the enum value; loading, writing
  // and InitStrings all rely on this. The texts follow in InitStrings.
  for (int i = 0; i <= static_cast<int>(TAniInterpolationType::aiBounce); ++i) Cmb_Ani->addItem(QString());
  InitParamTitleFontSize({Lab_AniDuartion, Lab_Interpolation});
  InitStrings();
  ApplyEnabling();

  // Connected after the combo box is filled, because adding the first item already changes the
  // current index.
  connect(Cmb_Ani, &QComboBox::currentIndexChanged, this, [this] { Cmb_AniChange(); });
  connect(Spn_AniDuration, &QDoubleSpinBox::valueChanged, this, [this] { Spn_AniDurationChange(); });
  connect(Chk_AutoReverse, &QCheckBox::toggled, this, [this] { Chk_AutoReverseChange(); });
  connect(Chk_Out, &QCheckBox::toggled, this, [this] { Chk_OutChange(); });
  // With the easing, duration and auto-reverse rows showing, this gives 114 + 1 + 10 = 125.
  UpdateHeight();
}

void TAniFrameControl::InitStrings() {
  Lab_Title->setText(Msg(M::msgAni));
  Lab_Interpolation->setText(Msg(M::msgInterpolation));
  Lab_AniDuartion->setText(Msg(M::msgInteractionAniDuartion));
  Chk_AutoReverse->setText(Msg(M::msgInteractionAutoReverse));
  Chk_Loop->setText(Msg(M::msgInteractionLoop));
  Chk_ClickToClose->setText(Msg(M::msgInteractionTerminateLoopByClick));
  Chk_Out->setText(Msg(M::msgInteractionOut));
  // Texts are replaced in place and no item is removed, so a repeated call keeps the selection and
  // raises no index change.
  for (int i = 0; i < Cmb_Ani->count(); ++i) {
    Cmb_Ani->setItemText(i, GetEnumStr(static_cast<TAniInterpolationType>(i)));
  }
}

// Call after showing or hiding a row. The enclosing frame is not refitted from here; that takes
// its FitHeight.
void TAniFrameControl::UpdateHeight() {
  const int content = VisibleRowsHeight(Lay_Content);
  Lay_Content->setFixedHeight(content);
  setFixedHeight(content + Splite_Top->height() + kSplitterGap);
  if (auto* placeholder = parentWidget()) {
    // During construction the section is not yet in the placeholder's layout, so this is skipped
    // and PlaceSection sets the first height.
    if (placeholder->layout() != nullptr && placeholder->layout()->indexOf(this) >= 0) {
      placeholder->setFixedHeight(height());
    }
  }
}

void TAniFrameControl::SetCommand(TInteractiveCommand* ACommand) {
  // Assigned before the controls are loaded: their signals write through FCommand, and with the
  // old pointer the new values would land in the previous command. With null the controls keep
  // what they last showed.
  FCommand = ACommand;
  if (ACommand == nullptr) return;
  Cmb_Ani->setCurrentIndex(ParamAsInt(ACommand->GetValue(QStringLiteral("AniInterpolation"))));
  // Needed even though the index handler does the same: setting an unchanged index raises no
  // signal.
  ApplyEnabling();
  Spn_AniDuration->SetValue(static_cast<float>(ParamAsReal(ACommand->GetValue(QStringLiteral("AniDuration")))));
  Chk_Out->setChecked(ACommand->GetValue(QStringLiteral("AniInterpolationTypeOut")).toBool());
  Chk_AutoReverse->setChecked(ACommand->GetValue(QStringLiteral("AniAutoReverse")).toBool());
}

double TAniFrameControl::Duration() const { return Spn_AniDuration->value(); }
bool TAniFrameControl::AutoReverse() const { return Chk_AutoReverse->isChecked(); }

// The flag goes first because ApplyEnabling reads it. Hiding the row takes 22 + 4 pixels off, from
// 125 to 99.
void TAniFrameControl::SetIsUsedAutoReverse(bool AValue) {
  FIsUsedAutoReverse = AValue;
  ApplyEnabling();
  Lay_AutoReverse->setVisible(AValue);
  UpdateHeight();
}

void TAniFrameControl::ApplyEnabling() {
  // Index 0 stands for no animation, so the duration and auto-reverse have nothing to act on and
  // are greyed out.
  const bool animated = Cmb_Ani->currentIndex() != 0;
  Lab_AniDuartion->setEnabled(animated);
  Spn_AniDuration->setEnabled(animated);
  Chk_AutoReverse->setEnabled(animated && FIsUsedAutoReverse);
}

void TAniFrameControl::Cmb_AniChange() {
  // Runs even when writing is not allowed, since loading a command changes the index too.
  ApplyEnabling();
  if (CanWrite()) FCommand->SetValue(QStringLiteral("AniInterpolation"), Cmb_Ani->currentIndex());
}

void TAniFrameControl::Spn_AniDurationChange() {
  if (CanWrite()) FCommand->SetValue(QStringLiteral("AniDuration"), Spn_AniDuration->value());
}

void TAniFrameControl::Chk_AutoReverseChange() {
  if (CanWrite()) FCommand->SetValue(QStringLiteral("AniAutoReverse"), Chk_AutoReverse->isChecked());
}

void TAniFrameControl::Chk_OutChange() {
  if (CanWrite()) FCommand->SetValue(QStringLiteral("AniInterpolationTypeOut"), Chk_Out->isChecked());
}

// --- TDelayFrameControl ---------------------------------------------------------

TDelayFrameControl::TDelayFrameControl(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("DelayFrameControl"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, kParamRowGap, 0, kParamRowGap);
  row->setSpacing(4);
  Lab_Delay = ParamTitle(this);
  Lab_Delay->setObjectName(QStringLiteral("Lab_Delay"));
  Spn_delay = ParamSpin(this, 0, 1000000, 100);
  Spn_delay->setObjectName(QStringLiteral("Spn_delay"));
  Spn_delay->SetValue(0);
  row->addWidget(Lab_Delay);
  row->addWidget(Spn_delay);
  row->addWidget(new QLabel(QStringLiteral("ms"), this));
  row->addStretch(1);
  InitParamTitleFontSize({Lab_Delay});
  InitStrings();
  // A 24-pixel row with 4 above and below makes 32, matching the margins set above.
  setFixedHeight(kParamRowHeight + 2 * kParamRowGap);
  connect(Spn_delay, &QDoubleSpinBox::valueChanged, this, [this] { Spn_delayChange(); });
}

void TDelayFrameControl::InitStrings() { Lab_Delay->setText(Msg(M::msgAniDelayTitle)); }

void TDelayFrameControl::SetCommand(TInteractiveCommand* ACommand) {
  FCommand = ACommand;
  // As in the animation section, null leaves the shown delay untouched, and FCommand is already
  // the new one when the spin box signals.
  if (ACommand != nullptr) SetDelay(ParamAsReal(ACommand->GetValue(QStringLiteral("Delay"))));
}

double TDelayFrameControl::GetDelay() const { return Spn_delay->value(); }

void TDelayFrameControl::SetDelay(double AValue) { Spn_delay->SetValue(static_cast<float>(AValue)); }

void TDelayFrameControl::Spn_delayChange() {
  if (FIsChangeAllow && FCommand != nullptr) FCommand->SetValue(QStringLiteral("Delay"), Spn_delay->value());
}

// --- TCmdParamFrame -------------------------------------------------------------

TCmdParamFrame::TCmdParamFrame(QWidget* AOwner) : QFrame(AOwner) {
  // The frame is both the manager's Qt parent, which frees it, and the panel it reports for.
  FManager = new TCommonCmdParamPanelManager(this, this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  FContent = new QWidget(this);
  FContent->setObjectName(QStringLiteral("Lay_Content"));
  FContentLayout = new QVBoxLayout(FContent);
  FContentLayout->setContentsMargins(0, kParamRowGap, 0, 0);
  FContentLayout->setSpacing(kParamRowGap);
  FLay_Animate = new QWidget(this);
  FLay_Animate->setObjectName(QStringLiteral("Lay_Animate"));
  // Placeholders stay hidden, and out of FitHeight, until a section is appended.
  FLay_Animate->hide();
  FLay_Delay = new QWidget(this);
  FLay_Delay->setObjectName(QStringLiteral("Lay_Delay"));
  FLay_Delay->hide();
  column->addWidget(FContent);
  column->addWidget(FLay_Animate);
  column->addWidget(FLay_Delay);
  column->addStretch(1);
}

void TCmdParamFrame::SetCommandValue(TInteractiveTarget* ATarget, TInteractiveCommand* ACommand) {
  FTarget = ATarget;
  FCommand = ACommand;
  // The manager comes first, so sections and callbacks belong to the new command when LoadControls
  // runs. The fit comes last because loading may show or hide rows.
  FManager->SetCommandValue(ACommand);
  if (ACommand != nullptr) LoadControls();
  FitHeight();
}

void TCmdParamFrame::SetIsChangeAllow(bool AValue) {
  FIsChangeAllow = AValue;
  FManager->SetIsChangeAllow(AValue);
}

// Without permission or a command the value is dropped silently, so control handlers can call this
// unconditionally.
void TCmdParamFrame::Write(const QString& AName, const QVariant& AValue) {
  if (CanWrite()) FCommand->SetValue(AName, AValue);
}

QLabel* TCmdParamFrame::MakeTitle(const QString& AText) {
  QLabel* label = ParamTitle(FContent);
  label->setText(AText);
  return label;
}

QWidget* TCmdParamFrame::AddRow(QLabel* ATitle, QWidget* AField, int AHeight) {
  // A height of 0 or less picks the standard 24.
  QWidget* row = ParamRow(FContent, AHeight > 0 ? AHeight : kParamRowHeight);
  if (ATitle != nullptr) {
    ATitle->setParent(row);
    row->layout()->addWidget(ATitle);
  } else {
    // The title's 60 pixels plus the spacing of 4 keep an untitled field in the same column.
    row->layout()->setContentsMargins(kParamTitleWidth + 4, 0, 0, 0);
  }
  if (AField != nullptr) {
    AField->setParent(row);
    row->layout()->addWidget(AField);
  }
  static_cast<QHBoxLayout*>(row->layout())->addStretch(1);
  FContentLayout->addWidget(row);
  return row;
}

void TCmdParamFrame::SetContentHeight(int AHeight) {
  FContentHeight = AHeight;
  FitHeight();
}

void TCmdParamFrame::FitHeight() {
  // The extra gap is the top margin of FContentLayout. Two rows of 24 give 28 + 28 + 4 = 60. Any
  // negative FContentHeight means follow the rows.
  const int content = FContentHeight >= 0 ? FContentHeight : VisibleRowsHeight(FContent) + kParamRowGap;
  FContent->setFixedHeight(content);
  int height = content;
  // Reads the maximum height because the placeholder's height was fixed by PlaceSection or
  // UpdateHeight. Content of 60 with a 125-pixel animation section fits to 60 + 125 + 10 = 195.
  if (!FLay_Animate->isHidden()) height += FLay_Animate->maximumHeight();
  if (!FLay_Delay->isHidden()) height += FLay_Delay->maximumHeight();
  const int fitted = height + 10;
  // The maximum height still holds the last fitted value, so an unchanged frame is neither resized
  // nor announced to HeightChanged listeners.
  if (fitted != maximumHeight()) {
    setFixedHeight(fitted);
    emit HeightChanged();
  }
}

}  // namespace tavlo
