/*
 * Builds dialogs in two layers: a base with a button bar, Enter and Escape handling and form
 * messages, and a frameless panel with title bar, shadow and skins on top of it. DoCreateInitia
 * turns a dialog that already has its controls and size into its final form: buttons are laid out,
 * controls move into the content area and the window grows by its margins. Buttons, Escape and
 * closing meet in done(), where formCanClose_ can hold the dialog open. Once shown, a filter on
 * the native window publishes input and drives the resize corner.
 */
#include "toolkit/dialog_form.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/message_bus.h"
#include "platform/resource_manager.h"
#include "toolkit/form_messages.h"
#include "toolkit/main_form.h"
#include "toolkit/speed_button.h"
#include "toolkit/style_book.h"
#include "toolkit/virtual_keys.h"
#include "toolkit/window_compositing.h"

namespace tavlo {

namespace {

constexpr int kBottomHeight = 66;
constexpr int kBottomMargin = 18;
constexpr int kBottomPadding = 18;
constexpr int kTitleHeight = 48;
constexpr int kResizeCorner = 12;
// Dynamic property holding the gap to the right of each button. LayoutButtons sums these gaps and
// LayoutFrame places by them, so both must walk the buttons in the same order.
const char* const kRightMargin = "rightMargin";

// A one-pixel rule drawn in its stroke colour.
class TRuleLine : public QWidget {
 public:
  using QWidget::QWidget;
  TAlphaColor stroke = 0xFFE7E7E7;
  void SetStroke(TAlphaColor value) {
    stroke = value;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(stroke));
  }
};

// The white dialog body with its grey outline.
class TBackPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(ToQColor(0xFF909090), 1));
    // A one-pixel pen is centred on its path, so the half-pixel inset fills whole edge pixels: in
    // a panel 300 wide the sides run at 0.5 and 299.5, covering columns 0 and 299.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
};

// The window's room around the back panel for its shadow: only a translucent
// window shows one.
QMargins ShadowMargins(const QWidget& ADialog) {
  if (!ADialog.testAttribute(Qt::WA_TranslucentBackground)) return {};
  return {TFrm_Dialog::kMarginLeft, TFrm_Dialog::kMarginTop, TFrm_Dialog::kMarginRight, TFrm_Dialog::kMarginBottom};
}

// The push button holding the keyboard focus in the dialog's window; null when none does.
QPushButton* FocusedPushButton(const QWidget& ADialog) {
  auto* button = qobject_cast<QPushButton*>(ADialog.focusWidget());
  if (button == nullptr || button->window() != &ADialog || button->isCheckable()) return nullptr;
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------
// TFrmDialogBase

TFrmDialogBase::TFrmDialogBase(QWidget* owner) : QDialog(owner) {
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("ContentArea"));
  layBottom_ = new QWidget(this);
  layBottom_->setObjectName(QStringLiteral("Lay_Bottom"));
  layBtns_ = new QWidget(layBottom_);
  layBtns_->setObjectName(QStringLiteral("Lay_Btns"));
  btnOk_ = MakeButton(66, 10, modal::mrOk, QStringLiteral("ButtonRedstyle"));
  btnYes_ = MakeButton(66, 10, modal::mrYes, QStringLiteral("ButtonRedstyle"));
  btnNo_ = MakeButton(86, 10, modal::mrNo, QStringLiteral("buttonstyle"));
  btnCancel_ = MakeButton(86, 0, modal::mrCancel, QStringLiteral("buttonstyle"));
  ApplyButtonCaptions();
  enterButton_ = btnOk_;
}

TFrmDialogBase::~TFrmDialogBase() {
  if (watchedWindow_ != nullptr) watchedWindow_->removeEventFilter(this);
  // Derived parts are already destroyed at this point, so the pointer can identify the form to a
  // receiver but no longer leads to its subclass.
  platform::MessageBus::Default().Publish(TFormReleasedMessage{this});
}

QPushButton* TFrmDialogBase::MakeButton(int width, int rightMargin, int result, const QString& style) {
  auto* button = new QPushButton(layBtns_);
  button->resize(width, kBottomHeight - 2 * kBottomPadding);
  button->setProperty(kRightMargin, rightMargin);
  // Push buttons in a QDialog are auto-default and would compete for Enter; with that off,
  // keyPressEvent makes the choice.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setVisible(false);
  ApplyStyleLookup(button, style);
  connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  return button;
}

void TFrmDialogBase::ApplyButtonCaptions() {
  btnOk_->setText(MessageStrs()[TFeskMessageID::msgOK]);
  btnYes_->setText(MessageStrs()[TFeskMessageID::msgYes]);
  btnNo_->setText(MessageStrs()[TFeskMessageID::msgNo]);
  btnCancel_->setText(MessageStrs()[TFeskMessageID::msgCancel]);
}

void TFrmDialogBase::SetTitle(const QString& text) {
  title_ = text;
  setWindowTitle(text);
}

// Call this when the controls exist and the dialog has its content size, before it is shown. The
// sets are stored first because the layout steps read them, and LayoutFrame runs last because
// AfterCreateInitia may change the size and the children.
void TFrmDialogBase::DoCreateInitia(TDialogButtonTypes buttonTypes, TDialogShortKeyTypes shortKeyTypes,
                                    bool buttonsAtCenter) {
  InitStringResource();
  buttonTypes_ = buttonTypes;
  shortKeyTypes_ = shortKeyTypes;
  buttonsAtCenter_ = buttonsAtCenter;
  if (buttonTypes_.Empty()) {
    layBottom_->hide();
  } else {
    layBottom_->show();
    layBottom_->raise();
  }
  LayoutButtons();
  AfterCreateInitia();
  LayoutFrame();
}

// Shows the requested buttons, settles their widths and measures the row for centring. Centred
// buttons are 86 wide, so OK and Cancel give 86 + 10 + 86 = 182; the margin of the rightmost
// button is not counted.
void TFrmDialogBase::LayoutButtons() {
  const std::pair<QPushButton*, TDialogButtonType> all[] = {{btnOk_, TDialogButtonType::BtOk},
                                                            {btnYes_, TDialogButtonType::BtYes},
                                                            {btnNo_, TDialogButtonType::BtNo},
                                                            {btnCancel_, TDialogButtonType::BtCancel}};
  for (const auto& [button, type] : all) {
    button->setVisible(buttonTypes_.Contains(type));
    if (!buttonTypes_.Contains(type)) continue;
    if (buttonsAtCenter_) button->resize(86, button->height());
  }
  // A lone button has no neighbour to keep away from, so it drops its margin and is 86 wide in
  // either alignment.
  if (buttonTypes_.Count() == 1) {
    for (const auto& [button, type] : all) {
      if (!buttonTypes_.Contains(type)) continue;
      button->setProperty(kRightMargin, 0);
      button->resize(86, button->height());
    }
  }
  // A centred row is as wide as its buttons and the gaps between them, so no
  // margin pushes its leftmost button out of the row.
  int running = 0;
  bool rightmost = true;
  for (QPushButton* button : {btnCancel_, btnOk_, btnYes_, btnNo_}) {
    // isHidden() reads the button's own flag and works before the dialog is shown, when
    // isVisible() is still false for all of them.
    if (button->isHidden()) continue;
    running += button->width() + (rightmost ? 0 : button->property(kRightMargin).toInt());
    rightmost = false;
  }
  layBtns_->setProperty("runningWidth", running);
  LayoutFrame();
}

// Places the buttons from right to left. In a right-aligned bar 400 wide, Cancel (86) lands at x
// 314 and OK (66, margin 10) at 238. Centred, the 182-pixel row starts at 109, with OK at 0 and
// Cancel at 96 inside it.
void TFrmDialogBase::LayoutFrame() {
  const bool bottom = !buttonTypes_.Empty() && !layBottom_->isHidden();
  // TFrm_Dialog moves the bar and the content into its back panel and places them itself; this
  // branch serves dialogs that keep them as direct children.
  if (layBottom_->parentWidget() == this) {
    layBottom_->setGeometry(kBottomMargin, height() - kBottomHeight, width() - 2 * kBottomMargin, kBottomHeight);
    content_->setGeometry(0, 0, width(), bottom ? height() - kBottomHeight : height());
  }
  // Button row: right-aligned in the bar, or as wide as its buttons and centred.
  const int rowHeight = kBottomHeight - 2 * kBottomPadding;
  const int barWidth = layBottom_->width();
  if (buttonsAtCenter_) {
    const int running = layBtns_->property("runningWidth").toInt();
    layBtns_->setGeometry((barWidth - running) / 2, kBottomPadding, running, rowHeight);
  } else {
    layBtns_->setGeometry(0, kBottomPadding, barWidth, rowHeight);
  }
  // Cancel outermost right, then OK, Yes and No towards the left.
  int right = layBtns_->width();
  bool rightmost = true;
  for (QPushButton* button : {btnCancel_, btnOk_, btnYes_, btnNo_}) {
    if (button->isHidden()) continue;
    if (!(buttonsAtCenter_ && rightmost)) right -= button->property(kRightMargin).toInt();
    rightmost = false;
    button->setGeometry(right - button->width(), 0, button->width(), rowHeight);
    right -= button->width();
  }
}

void TFrmDialogBase::SetFormCanClose(bool value) { formCanClose_ = value; }

// The standard buttons, Escape and reject() come through here, and QDialog turns closing a visible
// window into reject(). While formCanClose_ is false the call is dropped, so the dialog stays open
// and keeps its result.
void TFrmDialogBase::done(int result) {
  if (!formCanClose_) return;
  QDialog::done(result);
}

// QDialog's own version would finish with 0; here closing the window gives the same result as the
// Cancel button.
void TFrmDialogBase::reject() { done(modal::mrCancel); }

void TFrmDialogBase::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    if (shortKeyTypes_.Contains(TDialogShortKeyType::StEscape)) done(modal::mrCancel);
    // Accepted even when the shortcut is off, so QDialog's own Escape handling does not close the
    // dialog.
    event->accept();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Return presses the button that has the focus (a Tab to No answers No);
    // elsewhere a prompt without OK answers with its default (red) button, Yes.
    QAbstractButton* button = FocusedPushButton(*this);
    if (button == nullptr) button = enterButton_;
    if (button == btnOk_ && !btnOk_->isVisibleTo(this) && btnYes_->isVisibleTo(this)) button = btnYes_;
    // click() also works on a hidden button, so visibility has to be tested here. A null button
    // leaves Enter without effect.
    if (shortKeyTypes_.Contains(TDialogShortKeyType::StReturn) && button != nullptr && button->isVisibleTo(this) &&
        button->isEnabled()) {
      button->click();
    }
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFrmDialogBase::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutFrame();
}

void TFrmDialogBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  WatchWindow();
}

// Input is watched on the native window, so every key and press is seen once,
// whichever control receives it.
void TFrmDialogBase::WatchWindow() {
  // The handle exists only once Qt has created the native window, hence the call from showEvent.
  // Showing the same window again changes nothing; a new one takes over the filter.
  QWindow* window = windowHandle();
  if (window == watchedWindow_) return;
  if (watchedWindow_ != nullptr) watchedWindow_->removeEventFilter(this);
  watchedWindow_ = window;
  if (window != nullptr) window->installEventFilter(this);
}

// Publishes key and mouse presses before the controls receive them. FormMouseMove also runs ahead
// of the controls, while FormMouseDown runs after them. Returning false lets Qt carry on with
// delivery.
bool TFrmDialogBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watchedWindow_ || watched == nullptr) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const quint16 keyChar = key->text().isEmpty() ? 0 : key->text().at(0).unicode();
      platform::MessageBus::Default().Publish(
          TFormKeyDownMessage(VirtualKeyFromQt(key->key()), key->modifiers(), keyChar, this));
      return false;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const Qt::MouseButton button = mouse->button();
      const Qt::KeyboardModifiers shift = mouse->modifiers();
      const QPointF pos = mouse->position();
      // Subscribers and controls may delete the dialog while handling the press, so this guard is
      // tested before a member is used again.
      QPointer<TFrmDialogBase> alive(this);
      platform::MessageBus::Default().Publish(
          TFormMouseDownMessage(button, shift, static_cast<float>(pos.x()), static_cast<float>(pos.y()), this));
      if (!alive || watchedWindow_ == nullptr) return false;
      // The controls get the press first; the form's own steps follow.
      watched->event(event);
      if (alive) FormMouseDown(button, shift, pos);
      // The direct event() call above has already delivered the press, past the filters; returning
      // true keeps Qt from delivering it a second time.
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      FormMouseMove(mouse->modifiers(), mouse->position());
      return false;
    }
    default:
      return false;
  }
}

void TFrmDialogBase::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) {
  formUIManager_.ExecHookMouseDown(button, shift, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

// ---------------------------------------------------------------------------
// TFrm_Dialog

TFrm_Dialog::TFrm_Dialog(QWidget* owner) : TFrmDialogBase(owner) {
  rectBack_ = new TBackPanel(this);
  rectBack_->setObjectName(QStringLiteral("RectBack"));

  rectTitleBar_ = new QWidget(rectBack_);
  rectTitleBar_->setObjectName(QStringLiteral("RectTitleBar"));
  rectTitleBar_->installEventFilter(this);

  labTitle_ = new QLabel(rectTitleBar_);
  labTitle_->move(14, 15);
  labTitle_->setWordWrap(false);

  auto makeTitleButton = [this](int width) {
    auto* button = new TLSSpeedButton(rectTitleBar_);
    button->SetBitmapSize(16);
    button->SetBorderVisible(false);
    button->SetCanChecked(false);
    button->SetHoverAlpha(0.1f);
    button->resize(width, kTitleHeight - 24);
    return button;
  };
  btnAddition_ = makeTitleButton(30);
  btnAddition_->OnClick = [this](QObject*) { DoAdditionClick(); };
  btnAddition_->hide();
  btnMinWin_ = makeTitleButton(30);
  btnMinWin_->OnClick = [this](QObject*) { showMinimized(); };
  btnMinWin_->hide();
  btnCloseWin_ = makeTitleButton(26);
  btnCloseWin_->SetBackgroundColor(0xFF606060);
  btnCloseWin_->OnClick = [this](QObject*) { close(); };

  rectTopLine_ = new TRuleLine(rectBack_);
  rectTopLine_->setObjectName(QStringLiteral("RectTopLine"));
  rectTopLine_->installEventFilter(this);

  shadowEffect_ = new QGraphicsDropShadowEffect(this);
  // The shadow reaches 36 pixels to each side and 24 + 36 = 60 below the panel, within the margins
  // of 36 and 64.
  shadowEffect_->setOffset(0, 24);
  shadowEffect_->setBlurRadius(36);
  shadowEffect_->setColor(QColor(0, 0, 0, RoundHalfEvenInt(0.15 * 255)));
  shadowEffect_->setEnabled(false);  // SetShadowVisible turns it on where it shows
  rectBack_->setGraphicsEffect(shadowEffect_);

  // An effect covers a widget together with its children, so the content and the button bar are
  // drawn as part of the panel.
  content_->setParent(rectBack_);
  layBottom_->setParent(rectBack_);
  rectTitleBar_->raise();
  // Without compositing a translucent window's clear parts paint black: the
  // dialog is then an opaque panel with its border and no shadow around it.
  // Known before the kinds size their content, which the margins enclose.
  setAttribute(Qt::WA_TranslucentBackground, WindowSystemComposites());
  LayoutFrame();
}

TFrm_Dialog::~TFrm_Dialog() = default;

// Changing the window flags hides a window that is on screen, so this step belongs before the
// first show. The skin is reset to DsDefault here, so another skin has to be set after
// DoCreateInitia.
void TFrm_Dialog::AfterCreateInitia() {
  setWindowFlag(Qt::FramelessWindowHint, true);
  btnMinWin_->hide();
  SetTitle(windowTitle());
  SetShadowVisible(true);
  SetSkin(TDialogSkin::DsDefault);
  // setParent() alters the dialog's child list, so the walk uses a copy. Going backwards leaves
  // controls created earlier above later ones. Child windows are not moved.
  const QObjectList children = this->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* widget = qobject_cast<QWidget*>(*it);
    if (widget == nullptr || widget == rectBack_ || widget->isWindow()) continue;
    // setParent() moves a widget to (0, 0) and can hide it, so its place and its own hidden flag
    // are saved and put back.
    const QRect geometry = widget->geometry();
    const bool hidden = widget->isHidden();
    widget->setParent(content_);
    widget->setGeometry(geometry);
    widget->setVisible(!hidden);
  }
  // The size so far was that of the content alone. Clearing the flag keeps a repeated
  // DoCreateInitia from adding the margins again.
  if (isAdjustSize_) {
    SetContentSize(width(), height());
    isAdjustSize_ = false;
  }
  LayoutFrame();
}

// A 0 leaves that direction unchanged. The height includes the title bar, and dialogs with buttons
// get 50 more: 300 x 200 with shadow margins becomes a window of 372 (300 + 36 + 36) by 324 (200 +
// 10 + 64 + 50).
void TFrm_Dialog::SetContentSize(int width, int height) {
  const QMargins margins = ShadowMargins(*this);
  if (width != 0) resize(width + margins.left() + margins.right(), this->height());
  if (height != 0) {
    resize(this->width(), height + margins.top() + margins.bottom() + (ButtonTypes().Empty() ? 0 : 50));
  }
}

// Children are placed in the panel's coordinates. A 372 x 324 window with shadow and buttons has a
// 300 x 250 panel: the bar starts at 250 - 66 = 184, and the content fills the 135 pixels from 49
// down to it.
void TFrm_Dialog::LayoutFrame() {
  if (rectBack_ == nullptr) return TFrmDialogBase::LayoutFrame();
  rectBack_->setGeometry(rect().marginsRemoved(ShadowMargins(*this)));
  const int w = rectBack_->width();
  const int h = rectBack_->height();
  rectTitleBar_->setGeometry(0, 0, w, kTitleHeight);
  rectTopLine_->setGeometry(12, kTitleHeight, w - 24, 1);
  const bool bottom = !ButtonTypes().Empty() && !layBottom_->isHidden();
  layBottom_->setGeometry(kBottomMargin, h - kBottomHeight, w - 2 * kBottomMargin, kBottomHeight);
  // In float mode the content starts at the top edge and runs beneath the title bar, which is
  // raised over it.
  const int top = TitleBarMode() == TTitleBarMode::tmFloat ? 0 : kTitleHeight + 1;
  content_->setGeometry(0, top, w, std::max(0, h - top - (bottom ? kBottomHeight : 0)));
  rectTitleBar_->raise();
  LayoutTitleBar();
  TFrmDialogBase::LayoutFrame();
}

// Works from the right with 4-pixel gaps, and hidden buttons take no room. In a bar 300 wide the
// close button is at 262, the addition button at 228 and minimise at 194, or at 228 without the
// addition button.
void TFrm_Dialog::LayoutTitleBar() {
  const int buttonHeight = kTitleHeight - 24;
  int right = rectTitleBar_->width() - 12;
  btnCloseWin_->setGeometry(right - 26, 12, 26, buttonHeight);
  right -= 26 + 4;
  for (TLSSpeedButton* button : {btnAddition_, btnMinWin_}) {
    if (button->isHidden()) continue;
    button->setGeometry(right - 30, 12, 30, buttonHeight);
    right -= 30 + 4;
  }
}

void TFrm_Dialog::SetTitle(const QString& text) {
  TFrmDialogBase::SetTitle(text);
  if (labTitle_ == nullptr) return;
  labTitle_->setText(text);
  labTitle_->adjustSize();
}

void TFrm_Dialog::SetShadowVisible(bool value) {
  // Only a translucent window has margins for a shadow, so on any other a request to show it
  // counts as false.
  value = value && testAttribute(Qt::WA_TranslucentBackground);
  if (value == shadowVisible_) return;
  shadowVisible_ = value;
  shadowEffect_->setEnabled(value);
  rectBack_->update();
}

void TFrm_Dialog::SetSkin(TDialogSkin skin) {
  TFrmDialogBase::SetSkin(skin);
  // The rule's class is local to this file, so the member is a plain QWidget; the cast relies on
  // the constructor having made a TRuleLine.
  auto* line = static_cast<TRuleLine*>(rectTopLine_);
  TAlphaColor titleColor = 0xFF999999;
  switch (skin) {
    case TDialogSkin::DsDefault:
      btnCloseWin_->SetBitmap(platform::ResourceManager().GetPicRes(QStringLiteral("winClose")));
      rectTopLine_->show();
      line->SetStroke(0x8041C7D6);
      break;
    case TDialogSkin::DsLight:
      btnCloseWin_->SetBitmap(platform::ResourceManager().GetPicRes(QStringLiteral("winClose")));
      rectTopLine_->hide();
      line->SetStroke(0xFFE7E7E7);
      break;
    case TDialogSkin::DsDark:
      btnCloseWin_->SetBitmap(platform::ResourceManager().GetPicRes(QStringLiteral("winClose_b")));
      rectTopLine_->hide();
      titleColor = 0xFFD0D0D0;
      btnAddition_->SetBitmap(platform::ResourceManager().GetPicRes(QStringLiteral("winMenuDown")));
      break;
  }
  QPalette palette = labTitle_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(titleColor));
  labTitle_->setPalette(palette);
}

void TFrm_Dialog::SetTitleBarMode(TTitleBarMode mode) {
  TFrmDialogBase::SetTitleBarMode(mode);
  LayoutFrame();
  rectTitleBar_->raise();
}

void TFrm_Dialog::SetFormCanClose(bool value) {
  if (value == FormCanClose()) return;
  TFrmDialogBase::SetFormCanClose(value);
  btnCloseWin_->setEnabled(value);
}

// Each show centres the dialog again, if IsCenterAlign is set, and unlocks closing. A lock set
// before the show does not last; SetFormCanClose(false) has to come after it.
void TFrm_Dialog::showEvent(QShowEvent* event) {
  TFrmDialogBase::showEvent(event);
  if (IsCenterAlign) {
    // An ownerless dialog belongs on the display of the main window.
    QWidget* anchor = parentWidget() != nullptr ? parentWidget() : MainForm();
    QScreen* screen = anchor != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      const QRect area = screen->availableGeometry();
      move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
  }
  SetFormCanClose(true);
}

void TFrm_Dialog::StartWindowDrag() {
  if (canMove_ && windowHandle() != nullptr) windowHandle()->startSystemMove();
}

// Filters both the title strips and the native window, told apart by watched. The press that
// starts a drag still goes on to the strip.
bool TFrm_Dialog::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == rectTitleBar_ || watched == rectTopLine_) && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    StartWindowDrag();
    return false;
  }
  return TFrmDialogBase::eventFilter(watched, event);
}

void TFrm_Dialog::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) {
  TFrmDialogBase::FormMouseDown(button, shift, pos);
  // The corner is the last 12 pixels of the whole window, shadow margins included: in 400 x 300, x
  // above 388 and y above 288.
  if (formResizable_ && pos.x() > width() - kResizeCorner && pos.y() > height() - kResizeCorner &&
      windowHandle() != nullptr) {
    windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
  }
}

// isSetCursorResize_ records which cursor is showing, so the widget tree is walked only when the
// pointer enters or leaves the corner.
void TFrm_Dialog::FormMouseMove(Qt::KeyboardModifiers, QPointF pos) {
  if (pos.x() == -1 || pos.y() == -1 || !formResizable_) return;
  const bool inCorner = pos.x() > width() - kResizeCorner && pos.y() > height() - kResizeCorner;
  if (inCorner && !isSetCursorResize_) {
    SetResizeCursor(pos, true);
  } else if (!inCorner && isSetCursorResize_) {
    SetResizeCursor(pos, false);
  }
}

// A child's own cursor wins over the dialog's, so entering the corner also sets it on childless
// widgets under the pointer. Leaving clears the cursor on every descendant and on the dialog.
void TFrm_Dialog::SetResizeCursor(QPointF pos, bool resize) {
  isSetCursorResize_ = resize;
  const QList<QWidget*> all = findChildren<QWidget*>();
  for (QWidget* widget : all) {
    if (!resize) {
      widget->unsetCursor();
      continue;
    }
    const bool leaf = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
    const QRect absolute(widget->mapTo(this, QPoint(0, 0)), widget->size());
    if (leaf && absolute.contains(pos.toPoint())) widget->setCursor(Qt::SizeFDiagCursor);
  }
  if (resize) {
    setCursor(Qt::SizeFDiagCursor);
  } else {
    unsetCursor();
  }
}

}  // namespace tavlo
