/*
 * Builds the toolbar with the chart and remark areas below it, and turns clicks, typed values and
 * zoom keys into calls on the presenter. The constructor makes and wires the controls,
 * SetPresenter attaches the presenter, and BindDataSource copies the chart's values into the
 * controls once there is content. A timer runs UpdateActions to follow the presenter's working
 * state, and handlers that change that state's inputs call it directly. The scale label and its
 * editor take turns in one place, with FIsReceivePageScaleChange deciding whether a finished edit
 * counts.
 */
#include "flowchart/flow_chart_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "flowchart/flow_chart_setting.h"
#include "flowchart/page_flow_content.h"
#include "foundation/deferred_call.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/align_layout.h"
#include "toolkit/across_action.h"
#include "toolkit/hint_manager.h"
#include "toolkit/virtual_keys.h"
#include "toolkit/widget_fill.h"

namespace tavlo {

namespace {

using platform::SetControlAlign;
using platform::TAlignLayout;
using M = TFeskMessageID;

// An enabled state can lag behind the presenter by about this long unless a handler calls
// UpdateActions itself.
constexpr int kUpdateIntervalMs = 100;
// A scale of 1 is 100%, so one step is ten percentage points.
constexpr float kScaleStep = 0.1f;
// Colors are 0xAARRGGBB, as QColor::fromRgba reads them; the leading FF makes them opaque.
constexpr TAlphaColor kToolbarFill = 0xFFD9D9D9;
constexpr TAlphaColor kScaleHoverColor = 0xFFEB6840;
constexpr TAlphaColor kScaleColor = 0xFF000000;

// ASize is given as both width and height, so one number serves a Top area as its height and a
// Right area as its width. Zero leaves the size to the alignment.
QWidget* NewArea(QWidget* AParent, const char* AName, TAlignLayout AAlign, int ASize = 0) {
  auto* area = new QWidget(AParent);
  area->setObjectName(QString::fromLatin1(AName));
  if (ASize > 0) area->resize(ASize, ASize);
  SetControlAlign(area, AAlign);
  return area;
}

void SetTextColor(QLabel* ALabel, TAlphaColor AColor) {
  QPalette palette = ALabel->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(AColor));
  ALabel->setPalette(palette);
}

}  // namespace

TFrameFlowChartPanel::TFrameFlowChartPanel(QWidget* AParent) : TFrameView(AParent) {
  setObjectName(QStringLiteral("FrameFlowChartPanel"));
  Rect_Background = NewArea(this, "Rect_Background", TAlignLayout::Contents);
  Rect_Top = NewArea(Rect_Background, "Rect_Top", TAlignLayout::Top, 40);
  SetWindowFill(Rect_Top, kToolbarFill);
  QWidget* right = NewArea(Rect_Top, "Lay_Top_Right", TAlignLayout::Right, 48);
  QWidget* left = NewArea(Rect_Top, "Lay_Top_Left", TAlignLayout::Client);
  QWidget* content = NewArea(Rect_Background, "Lay_Conent", TAlignLayout::Client);
  Lay_PageRemark = NewArea(content, "Lay_PageRemark", TAlignLayout::Right, 280);
  Lay_FlowContent = NewArea(content, "Lay_FlowContent", TAlignLayout::Client);

  const auto action = [this](const char* AName) {
    auto* made = new QAction(this);
    made->setObjectName(QString::fromLatin1(AName));
    return made;
  };
  Act_Setting = action("Act_Setting");
  Act_ExportImage = action("Act_ExportImage");
  Act_Close = action("Act_Close");
  Act_ShowPageRemark = action("Act_ShowPageRemark");
  // Unlike the plain actions above, these carry a shortcut, which ZoomKey compares with the
  // pressed keys. The Qt key is converted first because the shortcut value joins a virtual key
  // code with a modifier bit.
  const auto zoom = [this](const char* AName, int AKey) {
    auto* made = new TAcrossAction(this);
    made->setObjectName(QString::fromLatin1(AName));
    made->SetWinShortCut(static_cast<TShortCut>(shortcut::Ctrl | VirtualKeyFromQt(AKey)));
    return made;
  };
  Act_PageScale_Substract = zoom("Act_PageScale_Substract", Qt::Key_Minus);
  Act_PageScale_Add = zoom("Act_PageScale_Add", Qt::Key_Equal);  // the key that carries "+"

  auto* row = new QHBoxLayout(left);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);
  Btn_Setting = ToolButton(left, "Btn_Setting", Act_Setting, QStringLiteral("\u2699"));
  row->addWidget(Btn_Setting);
  Chk_ShowDeviceShell = new QCheckBox(left);
  Chk_ShowDeviceShell->setObjectName(QStringLiteral("Chk_ShowDeviceShell"));
  row->addWidget(Chk_ShowDeviceShell);
  Txt_ConnectLineTitle = new QLabel(left);
  Txt_ConnectLineTitle->setObjectName(QStringLiteral("Txt_ConnectLineTitle"));
  row->addWidget(Txt_ConnectLineTitle);
  ComboBox_ShowLinkMode = new QComboBox(left);
  ComboBox_ShowLinkMode->setObjectName(QStringLiteral("ComboBox_ShowLinkMode"));
  row->addWidget(ComboBox_ShowLinkMode);
  Chk_LineWrap = new QCheckBox(left);
  Chk_LineWrap->setObjectName(QStringLiteral("Chk_LineWrap"));
  row->addWidget(Chk_LineWrap);
  Edt_FixedRowPageCount = new QLineEdit(left);
  Edt_FixedRowPageCount->setObjectName(QStringLiteral("Edt_FixedRowPageCount"));
  Edt_FixedRowPageCount->setFixedWidth(40);
  row->addWidget(Edt_FixedRowPageCount);
  Btn_ExportBitmap = ToolButton(left, "Btn_ExportBitmap", Act_ExportImage, QStringLiteral("\u21E9"));
  row->addWidget(Btn_ExportBitmap);
  Btn_ScaleSubstract = ToolButton(left, "Btn_ScaleSubstract", Act_PageScale_Substract, QStringLiteral("\u2212"));
  row->addWidget(Btn_ScaleSubstract);
  auto* scale = new QWidget(left);
  scale->setObjectName(QStringLiteral("Lay_DisplayScale"));
  // The label and the editor share this fixed width, so switching between them does not shift the
  // buttons to their right.
  scale->setFixedWidth(52);
  auto* scaleRow = new QHBoxLayout(scale);
  scaleRow->setContentsMargins(0, 0, 0, 0);
  Txt_ScaleDisplay = new QLabel(QStringLiteral("100%"), scale);
  Txt_ScaleDisplay->setObjectName(QStringLiteral("Txt_ScaleDisplay"));
  Txt_ScaleDisplay->setAlignment(Qt::AlignCenter);
  Txt_ScaleDisplay->setCursor(Qt::PointingHandCursor);
  Txt_ScaleDisplay->installEventFilter(this);
  scaleRow->addWidget(Txt_ScaleDisplay);
  Edt_ScaleDisplay = new QLineEdit(scale);
  Edt_ScaleDisplay->setObjectName(QStringLiteral("Edt_ScaleDisplay"));
  Edt_ScaleDisplay->installEventFilter(this);
  Edt_ScaleDisplay->hide();
  scaleRow->addWidget(Edt_ScaleDisplay);
  row->addWidget(scale);
  Btn_ScaleAdd = ToolButton(left, "Btn_ScaleAdd", Act_PageScale_Add, QStringLiteral("+"));
  row->addWidget(Btn_ScaleAdd);
  Btn_ShowPageRemark = ToolButton(left, "Btn_ShowPageRemark", Act_ShowPageRemark, QStringLiteral("\u270E"));
  row->addWidget(Btn_ShowPageRemark);
  row->addStretch(1);
  auto* rightRow = new QHBoxLayout(right);
  rightRow->setContentsMargins(4, 4, 8, 4);
  Btn_Close = ToolButton(right, "Btn_Close", Act_Close, QStringLiteral("\u00D7"));
  rightRow->addWidget(Btn_Close);

  connect(Act_Close, &QAction::triggered, this, [this] {
    if (FPresenter != nullptr) FPresenter->DoCloseEvent();
  });
  connect(Act_ExportImage, &QAction::triggered, this, [this] {
    if (FPresenter != nullptr) FPresenter->CallExportBitmap();
  });
  connect(Act_ShowPageRemark, &QAction::triggered, this, [this] {
    if (FPresenter != nullptr) FPresenter->CallShowPageRemark();
  });
  connect(Act_Setting, &QAction::triggered, this, [this] { ShowSettings(); });
  connect(Act_PageScale_Add, &QAction::triggered, this, [this] { ChangeScaleBy(kScaleStep); });
  connect(Act_PageScale_Substract, &QAction::triggered, this, [this] { ChangeScaleBy(-kScaleStep); });
  // The signal clicked comes from the user's action and not from setChecked, so filling the box in
  // BindDataSource does not call back into the presenter.
  connect(Chk_ShowDeviceShell, &QCheckBox::clicked, this, [this](bool AOn) {
    if (FPresenter != nullptr) FPresenter->SetIsShowDeviceShell(AOn);
  });
  connect(Chk_LineWrap, &QCheckBox::clicked, this, [this](bool AOn) {
    if (FPresenter != nullptr) FPresenter->SetIsLineWrap(AOn);
    // Wrapping decides whether the row count can be edited, so the states are refreshed now and
    // not at the next timer tick.
    UpdateActions();
  });
  // As with clicked, activated is not emitted by setCurrentIndex. The index is cast straight to
  // the enum, which works because InitTexts adds the items in the enum's order.
  connect(ComboBox_ShowLinkMode, &QComboBox::activated, this, [this](int AIndex) {
    if (FPresenter != nullptr && AIndex != -1) FPresenter->SetShowLinkLineMode(static_cast<TShowLinkLineMode>(AIndex));
  });
  connect(Edt_FixedRowPageCount, &QLineEdit::editingFinished, this, [this] { FixedRowPageCountChanged(); });
  // Enter and a loss of focus both end the edit. The value has to be taken before the editor is
  // hidden, because hiding clears the flag that ScaleEditorChanged checks.
  connect(Edt_ScaleDisplay, &QLineEdit::editingFinished, this, [this] {
    ScaleEditorChanged();
    HideScaleEditor();
  });

  // The zoom keys are taken before the window's own shortcuts see them.
  qApp->installEventFilter(this);

  FUpdateTimer = new QTimer(this);
  FUpdateTimer->setInterval(kUpdateIntervalMs);
  connect(FUpdateTimer, &QTimer::timeout, this, [this] { UpdateActions(); });
  FUpdateTimer->start();
  UpdateActions();
}

TFrameFlowChartPanel::~TFrameFlowChartPanel() = default;

QToolButton* TFrameFlowChartPanel::ToolButton(QWidget* AParent, const char* AName, QAction* AAction,
                                              const QString& AText) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setText(AText);
  // The button follows its action without carrying the action's shortcut.
  connect(button, &QToolButton::clicked, AAction, [AAction] {
    if (AAction->isEnabled()) AAction->trigger();
  });
  // The signal changed covers many properties of the action; copying just the enabled state leaves
  // the button's own text in place.
  connect(AAction, &QAction::changed, button, [button, AAction] { button->setEnabled(AAction->isEnabled()); });
  // The signal reports later changes only, so the present state is copied once here.
  button->setEnabled(AAction->isEnabled());
  button->setAutoRaise(true);
  button->setFixedSize(30, 30);
  // Clicking the button leaves the keyboard focus where it was, for example in the chart.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// The cast gives null for a presenter of another class, and UpdateActions then disables the
// controls. They also stay disabled while the presenter has no content, since it then counts as
// working.
void TFrameFlowChartPanel::SetPresenter(mvp::TMvpPresenter* APresenter) {
  FPresenter = qobject_cast<TFlowChartPresenter*>(APresenter);
  SetWindowFill(Rect_Top, kToolbarFill);
  InitTexts();
  UpdateActions();
}

void TFrameFlowChartPanel::InitTexts() {
  const TFeskMessageStrs& texts = MessageStrs();
  THintManager& hints = GetHintManager();
  hints.SetHint(Btn_Setting, texts[M::msgOption]);
  hints.SetHint(Btn_ExportBitmap, texts[M::msgFlowChartExportImageTitle]);
  hints.SetHint(Btn_ScaleSubstract, texts[M::msgFlowChartScaleZoomOut] + QStringLiteral(" (Ctrl + -)"));
  hints.SetHint(Btn_ScaleAdd, texts[M::msgFlowChartScaleZoomIn] + QStringLiteral(" (Ctrl + +)"));
  hints.SetHint(Btn_Close, texts[M::msgClose] + QStringLiteral(" (Esc)"));
  hints.SetHint(Btn_ShowPageRemark, texts[M::msgPagePropertyRemark]);
  hints.SetHint(Edt_FixedRowPageCount, texts[M::msgFlowChartLinePageCount]);
  Txt_ConnectLineTitle->setText(texts[M::msgFlowChartConnectLineTitle]);
  // Clearing the list loses the selection, so the index is put back after refilling. On the first
  // call it is -1, and the box stays without a selection until BindDataSource sets one.
  const int index = ComboBox_ShowLinkMode->currentIndex();
  ComboBox_ShowLinkMode->clear();
  // In the order of TShowLinkLineMode.
  ComboBox_ShowLinkMode->addItems({texts[M::msgFlowChartShowAllLinkLine], texts[M::msgFlowChartShowCurrentPageLinkLine],
                                   texts[M::msgFlowChartNotShowLinkLink]});
  ComboBox_ShowLinkMode->setCurrentIndex(index);
  Chk_ShowDeviceShell->setText(texts[M::msgFlowChartShowDeviceShell]);
  Chk_LineWrap->setText(texts[M::msgFlowChartLinePageWrap]);
}

// Copies the presenter's values into the controls. None of these setters triggers the handlers
// above, which listen to clicked, activated and editingFinished, so nothing is written back.
void TFrameFlowChartPanel::BindDataSource() {
  InitTexts();
  if (FPresenter == nullptr || FPresenter->Content() == nullptr) return;
  Chk_ShowDeviceShell->setChecked(FPresenter->IsShowDeviceShell());
  Chk_LineWrap->setChecked(FPresenter->IsLineWrap());
  Edt_FixedRowPageCount->setText(QString::number(FPresenter->FixedRowCount()));
  ComboBox_ShowLinkMode->setCurrentIndex(static_cast<int>(FPresenter->ShowLinkLineMode()));
  SetBackgroundColor(FPresenter->BackgroundColor());
  ShowScale();
  UpdateActions();
}

void TFrameFlowChartPanel::SetBackgroundColor(TAlphaColor ABackgroundColor) {
  SetWindowFill(Rect_Background, ABackgroundColor);
}

void TFrameFlowChartPanel::UpdateActions() {
  const bool idle = FPresenter != nullptr && !FPresenter->IsContentWorking();
  for (QAction* action : {Act_ShowPageRemark, Act_Setting, Act_Close, Act_ExportImage}) action->setEnabled(idle);
  Chk_ShowDeviceShell->setEnabled(idle);
  Chk_LineWrap->setEnabled(idle);
  // The count per row has a meaning only in the fixed mode, so it is locked while wrapping is
  // checked.
  Edt_FixedRowPageCount->setEnabled(idle && !Chk_LineWrap->isChecked());
  // Reading the scale asserts that there is content. Being idle implies content, so the order of
  // this test matters.
  const float scale = idle ? FPresenter->PageScale() : 0;
  // Steps stay between 10% and 100%. The 0.001 absorbs float error, so a step from 0.9 to a sum
  // slightly above 1 is still allowed. At 0.95 the step is refused, as 1.05 lies above 1.001.
  Act_PageScale_Add->setEnabled(idle && scale + kScaleStep <= 1 + 0.001f);
  Act_PageScale_Substract->setEnabled(idle && scale - kScaleStep >= 0.1f - 0.001f);
}

void TFrameFlowChartPanel::ShowScale() {
  if (FPresenter == nullptr || FPresenter->Content() == nullptr) return;
  // Rounding hides float error: 0.7f is a little below 0.7, and cutting off the fraction would
  // show 69%.
  Txt_ScaleDisplay->setText(QString::number(RoundHalfEvenInt(FPresenter->PageScale() * 100.0)) + QLatin1Char('%'));
}

// Adds a signed step to the scale. The label is read back from the presenter, so it shows the
// scale that was really taken.
void TFrameFlowChartPanel::ChangeScaleBy(float AStep) {
  if (FPresenter == nullptr || FPresenter->Content() == nullptr) return;
  FPresenter->SetPageScale(FPresenter->PageScale() + AStep);
  ShowScale();
  UpdateActions();
}

// Takes over the typed count, held between 1 and 20, and writes the result back into the box. With
// a current count of 5, "abc" gives 5 again, "0" gives 1 and "50" gives 20.
void TFrameFlowChartPanel::FixedRowPageCountChanged() {
  if (FPresenter == nullptr || FPresenter->Content() == nullptr) return;
  bool ok = false;
  int count = Edt_FixedRowPageCount->text().trimmed().toInt(&ok);
  if (!ok) count = FPresenter->FixedRowCount();
  count = std::clamp(count, 1, 20);
  FPresenter->SetFixedRowCount(count);
  Edt_FixedRowPageCount->setText(QString::number(count));
}

// Puts the editor in the label's place, filled with the current percentage. The flag stays down
// until the editor is filled and shown, so no edit is accepted before that.
void TFrameFlowChartPanel::ShowScaleEditor() {
  if (FPresenter == nullptr || FPresenter->Content() == nullptr) return;
  FIsReceivePageScaleChange = false;
  Edt_ScaleDisplay->setText(QString::number(RoundHalfEvenInt(FPresenter->PageScale() * 100.0)));
  Txt_ScaleDisplay->hide();
  Edt_ScaleDisplay->show();
  FIsReceivePageScaleChange = true;
  // The focus is requested a little later, after the mouse release that opened the editor has been
  // handled. By then the editor may be destroyed or closed again, which the guarded pointer and
  // the visibility test catch.
  QPointer<QLineEdit> editor = Edt_ScaleDisplay;
  CallByTimeOut(5, [editor] {
    if (editor == nullptr || !editor->isVisible()) return;
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
  }, this);
}

// Applies the typed percentage: "85" gives a scale of 0.85. Text that is no number applies the
// current scale again, rounded to a whole percent. Nothing happens while the flag is down, as
// after Escape.
void TFrameFlowChartPanel::ScaleEditorChanged() {
  if (!FIsReceivePageScaleChange || FPresenter == nullptr || FPresenter->Content() == nullptr) return;
  bool ok = false;
  const double percent = Edt_ScaleDisplay->text().trimmed().toDouble(&ok);
  const double current = RoundHalfEvenInt(FPresenter->PageScale() * 100.0);
  FPresenter->SetPageScale(static_cast<float>((ok ? percent : current) / 100.0));
  ShowScale();
}

void TFrameFlowChartPanel::HideScaleEditor() {
  // The flag goes down first because hiding a focused editor takes its focus, which can emit
  // editingFinished once more. ScaleEditorChanged then ignores that signal, and this is how Escape
  // discards the typed text.
  FIsReceivePageScaleChange = false;
  Edt_ScaleDisplay->hide();
  Txt_ScaleDisplay->show();
}

void TFrameFlowChartPanel::ShowSettings() {
  if (FPresenter == nullptr) return;
  TFrm_FlowChartSetting dialog(this);
  dialog.SetPresenter(FPresenter);
  dialog.ShowModal();
}

bool TFrameFlowChartPanel::ZoomKey(QObject* AWatched, QEvent* AEvent) {
  // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the key
  // arrive as a normal KeyPress, and the action runs at that second event, so one press zooms
  // once.
  if (AEvent->type() != QEvent::ShortcutOverride && AEvent->type() != QEvent::KeyPress) return false;
  // The filter sits on the whole application, so keys meant for other places pass through here
  // too. A dialog over the panel is a window of its own, for which isAncestorOf is false, and it
  // keeps its keys.
  if (!AWatched->isWidgetType() || !isAncestorOf(static_cast<QWidget*>(AWatched))) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(AEvent)->keyCombination());
  for (TAcrossAction* action : {Act_PageScale_Add, Act_PageScale_Substract}) {
    if (!action->IsUseShortCut() || action->shortcut().isEmpty() || action->shortcut() != pressed) continue;
    AEvent->accept();
    // A disabled action still uses up its key: at 100%, Ctrl and = does nothing and does not go on
    // to another shortcut.
    if (AEvent->type() == QEvent::KeyPress && action->isEnabled()) action->trigger();
    return true;
  }
  return false;
}

bool TFrameFlowChartPanel::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Zoom keys are tested before the label and the editor, so they also work while the scale is
  // being typed.
  if (ZoomKey(AWatched, AEvent)) return true;
  if (AWatched == Txt_ScaleDisplay) {
    switch (AEvent->type()) {
      case QEvent::MouseButtonRelease:
        ShowScaleEditor();
        break;
      case QEvent::Enter:
        SetTextColor(Txt_ScaleDisplay, kScaleHoverColor);
        break;
      case QEvent::Leave:
        SetTextColor(Txt_ScaleDisplay, kScaleColor);
        break;
      default:
        break;
    }
  } else if (AWatched == Edt_ScaleDisplay && AEvent->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
    // Closes the editor without applying its text. Returning true stops the key press here, so it
    // has no further effect outside the editor.
    HideScaleEditor();
    return true;
  }
  return TFrameView::eventFilter(AWatched, AEvent);
}

}  // namespace tavlo
