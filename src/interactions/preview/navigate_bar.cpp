/*
 * Draws and runs a small translucent bar of buttons whose clicks leave through handlers the owner
 * sets; a handler that is not set is skipped. The constructor builds both the full-screen and the
 * exit button and shows one of them, depending on viewer mode. An event filter on the title strip
 * turns its mouse events into dragging and into the toggle between wide and narrow. The expanded
 * flag and the position are written to the preview options, but only the flag is read back here.
 * After ResetForReuse the owner therefore has to set its handlers again and place the bar itself.
 */
#include "interactions/preview/navigate_bar.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <utility>

#include "document/document_globals.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo {

namespace {

constexpr int kNavButtonWidth = 28;
constexpr int kNavButtonMargin = 4;

QString Text(TFeskMessageID id) { return MessageStrs()[id]; }

// A button that shows its picture alone: no frame, no background.
class TIconButton final : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  // The base class is not called, so the style draws no hover or pressed look. The added 1 rounds
  // an odd gap towards the right and bottom: an 11 px icon in a 14 px wide button starts at (14 -
  // 11 + 1) / 2 = 2 and leaves 1 px on the right.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QSize size = iconSize().boundedTo(this->size());
    const QRect place(QPoint((width() - size.width() + 1) / 2, (height() - size.height() + 1) / 2), size);
    icon().paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  }
};

}  // namespace

void TFrame_navigateBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 48));
  const QColor edge(255, 255, 255, 128);
  painter.fillRect(QRect(0, 0, width(), 1), edge);
  painter.fillRect(QRect(0, height() - 1, width(), 1), edge);
  // The sides cross the top and bottom lines, as a style sheet's border does.
  painter.fillRect(QRect(0, 0, 1, height()), edge);
  painter.fillRect(QRect(width() - 1, 0, 1, height()), edge);
  // Drawn last, so it also darkens the edge lines that run along the title strip.
  painter.fillRect(Rect_Titlebar->geometry(), QColor(0, 0, 0, 128));
}

// Every shape is given in fractions of the picture's side, so one description serves each size;
// only the pen width steps, 2 px from 20 px up and 1.5 px below. A name that matches no branch
// gives a fully transparent picture, not an error.
QPixmap TFrame_navigateBar::Picture(const QString& AName, int ASize) {
  QPixmap pixmap(ASize, ASize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, ASize >= 20 ? 2.0 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const double s = ASize;
  const auto line = [&](double x1, double y1, double x2, double y2) {
    p.drawLine(QPointF(x1 * s, y1 * s), QPointF(x2 * s, y2 * s));
  };
  // The shaft is the same both ways; only the tip moves, and both barbs run from it back to the
  // middle.
  const auto arrow = [&](bool left) {
    const double tip = left ? 0.25 : 0.75;
    line(0.25, 0.5, 0.75, 0.5);
    line(tip, 0.5, 0.5, 0.28);
    line(tip, 0.5, 0.5, 0.72);
  };
  if (AName == QLatin1String("home")) {
    QPainterPath path;
    path.moveTo(0.2 * s, 0.5 * s);
    path.lineTo(0.5 * s, 0.22 * s);
    path.lineTo(0.8 * s, 0.5 * s);
    path.moveTo(0.3 * s, 0.45 * s);
    path.lineTo(0.3 * s, 0.78 * s);
    path.lineTo(0.7 * s, 0.78 * s);
    path.lineTo(0.7 * s, 0.45 * s);
    p.drawPath(path);
  } else if (AName == QLatin1String("back")) {
    arrow(true);
  } else if (AName == QLatin1String("forward")) {
    arrow(false);
  } else if (AName == QLatin1String("playback")) {
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at the top (90) and turns 270 degrees to end at three o'clock; the two short
    // lines put the arrow head on its start.
    p.drawArc(QRectF(0.25 * s, 0.25 * s, 0.5 * s, 0.5 * s), 90 * 16, 270 * 16);
    line(0.5, 0.25, 0.4, 0.17);
    line(0.5, 0.25, 0.4, 0.33);
  } else if (AName == QLatin1String("copySel")) {
    p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
    p.drawRect(QRectF(0.2 * s, 0.25 * s, 0.6 * s, 0.5 * s));
  } else if (AName == QLatin1String("copyAll")) {
    // Neither rectangle is filled, so both outlines stay visible where they overlap.
    p.drawRect(QRectF(0.3 * s, 0.2 * s, 0.45 * s, 0.5 * s));
    p.drawRect(QRectF(0.22 * s, 0.32 * s, 0.45 * s, 0.5 * s));
  } else if (AName == QLatin1String("panel")) {
    p.drawRect(QRectF(0.2 * s, 0.22 * s, 0.6 * s, 0.56 * s));
    line(0.4, 0.22, 0.4, 0.78);
  } else if (AName == QLatin1String("remark")) {
    p.drawRect(QRectF(0.25 * s, 0.2 * s, 0.5 * s, 0.6 * s));
    line(0.35, 0.38, 0.65, 0.38);
    line(0.35, 0.52, 0.65, 0.52);
    line(0.35, 0.66, 0.55, 0.66);
  } else if (AName == QLatin1String("fullscreen")) {
    line(0.2, 0.2, 0.4, 0.2);
    line(0.2, 0.2, 0.2, 0.4);
    line(0.8, 0.8, 0.6, 0.8);
    line(0.8, 0.8, 0.8, 0.6);
  } else if (AName == QLatin1String("exit")) {
    line(0.28, 0.28, 0.72, 0.72);
    line(0.72, 0.28, 0.28, 0.72);
  } else if (AName == QLatin1String("collapse")) {
    line(0.25, 0.35, 0.5, 0.65);
    line(0.5, 0.65, 0.75, 0.35);
  } else if (AName == QLatin1String("expand")) {
    line(0.25, 0.65, 0.5, 0.35);
    line(0.5, 0.35, 0.75, 0.65);
  }
  return pixmap;
}

TFrame_navigateBar::TFrame_navigateBar(QWidget* AParent) : QFrame(AParent) {
  setObjectName(QStringLiteral("Frame_navigateBar"));
  // Painted here, not by a style sheet: a style sheet makes every move into
  // the next preview's controller polish the whole bar again.
  Rect_Titlebar = new QWidget(this);
  Rect_Titlebar->setObjectName(QStringLiteral("Rect_Titlebar"));
  // The strip's mouse events arrive in eventFilter. Btn_Sys lies on the strip but takes its own
  // left presses, so clicking it starts no drag.
  Rect_Titlebar->installEventFilter(this);
  Btn_Sys = new TIconButton(Rect_Titlebar);
  Btn_Sys->setObjectName(QStringLiteral("Btn_Sys"));
  Btn_Sys->setIconSize(QSize(11, 11));
  connect(Btn_Sys, &QToolButton::clicked, this, [this] { ToggleExpanded(); });
  Lay_Center = new QWidget(this);
  Lay_Center->setObjectName(QStringLiteral("Lay_Center"));
  auto* row = new QHBoxLayout(Lay_Center);
  row->setContentsMargins(kNavButtonMargin, 0, kNavButtonMargin, 0);
  row->setSpacing(0);

  // Asked once, while building. The bar does not change kind later, so IsForViewer() tells whether
  // it suits the next preview.
  const bool viewer = IsViewerMode();
  FForViewer = viewer;
  QToolButton* toggle = AddButton(QStringLiteral("Btn_TogglePanel"), QStringLiteral("panel"),
                                  Text(TFeskMessageID::msgPreviewControlPanel) + QStringLiteral("( W )"));
  connect(toggle, &QToolButton::clicked, this, [this] {
    if (FOnShowControllerPanel) FOnShowControllerPanel();
  });
  AddSeparator();
  // One row for each navigation button; the order of the rows is the order on the bar.
  const struct {
    const char* name;
    const char* picture;
    TFeskMessageID hint;
    const char* suffix;
    TNavigateType type;
  } navs[] = {
      {"Btn_home", "home", TFeskMessageID::msgHome, " ( Home )", TNavigateType::stHome},
      {"Btn_back", "back", TFeskMessageID::msgBack, " ( Left )", TNavigateType::stBack},
      {"Btn_Forward", "forward", TFeskMessageID::msgForward, " ( Right )", TNavigateType::stForward},
      {"Btn_Playback", "playback", TFeskMessageID::msgPlayback, " ( Return )", TNavigateType::stPlayback},
  };
  for (const auto& nav : navs) {
    QToolButton* button = AddButton(QString::fromLatin1(nav.name), QString::fromLatin1(nav.picture),
                                    Text(nav.hint) + QString::fromLatin1(nav.suffix));
    // Copied into the lambda by value: the table is local to the constructor and is gone by the
    // time a button is clicked.
    const TNavigateType type = nav.type;
    connect(button, &QToolButton::clicked, this, [this, type] {
      if (FOnNavigate) FOnNavigate(type);
    });
  }
  AddSeparator();
  QToolButton* copySel = AddButton(QStringLiteral("Btn_copySelText"), QStringLiteral("copySel"),
                                   Text(TFeskMessageID::msgPreviewCopySelText));
  connect(copySel, &QToolButton::clicked, this, [this] {
    if (FOnCopySelText) FOnCopySelText();
  });
  QToolButton* copyAll = AddButton(QStringLiteral("Btn_copyAllText"), QStringLiteral("copyAll"),
                                   Text(TFeskMessageID::msgPreviewCopyAllText) + QStringLiteral("( C )"));
  connect(copyAll, &QToolButton::clicked, this, [this] {
    if (FOnCopyAllText) FOnCopyAllText();
  });
  AddSeparator();
  QToolButton* remark = AddButton(QStringLiteral("Btn_PageRemark"), QStringLiteral("remark"),
                                  Text(TFeskMessageID::msgPagePropertyRemark) + QStringLiteral("( P )"));
  connect(remark, &QToolButton::clicked, this, [this] {
    if (FOnDisplayPageRemark) FOnDisplayPageRemark();
  });
  AddSeparator();
  QToolButton* full = AddButton(QStringLiteral("Btn_FullScreen"), QStringLiteral("fullscreen"), QString());
  // An explicit show or hide, which must come before SetIsFullScreen below: that method skips the
  // hint of a hidden button.
  full->setVisible(viewer);
  connect(full, &QToolButton::clicked, this, [this] {
    // The state flips first, so the handler receives the new value. The bar itself changes no
    // window; that is left to the handler.
    SetIsFullScreen(!FIsFullScreen);
    if (FOnFullScreenChange) FOnFullScreenChange(FIsFullScreen);
  });
  QToolButton* exit = AddButton(QStringLiteral("Btn_Exit"), QStringLiteral("exit"),
                                Text(TFeskMessageID::msgExit) + QStringLiteral(" ( Esc )"));
  exit->setVisible(!viewer);
  // The exit reacts on the press; the hooks stop until the editor is back.
  connect(exit, &QToolButton::pressed, this, [this] {
    GetRootUI().GetManager().SetIsStopHook(true);
    if (FOnExitPreview) FOnExitPreview();
  });
  FIsExpanded = GetAppOption().Preview().IsControllerQuickToolbarExpanded;
  ApplySize();
  SetIsFullScreen(false);
}

TFrame_navigateBar::~TFrame_navigateBar() = default;

// Handlers go first, so nothing done to the bar from here on can call into the preview that has
// ended. The position is left as it was.
void TFrame_navigateBar::ResetForReuse() {
  FOnNavigate = nullptr;
  FOnCopySelText = nullptr;
  FOnCopyAllText = nullptr;
  FOnExitPreview = nullptr;
  FOnShowControllerPanel = nullptr;
  FOnDisplayPageRemark = nullptr;
  FOnFullScreenChange = nullptr;
  // A preview can end in the middle of a drag. Without the release the strip would keep the mouse
  // grab and go on receiving the mouse events meant for other widgets.
  if (std::exchange(FIsDrag, false)) Rect_Titlebar->releaseMouse();
  // A press that ended the last preview never saw its release.
  for (QToolButton* button : std::as_const(FButtons)) button->setDown(false);
  FIsExpanded = GetAppOption().Preview().IsControllerQuickToolbarExpanded;
  ApplySize();
  SetIsFullScreen(false);
  show();
}

// Buttons appear in the order of the calls. Each one also joins FButtons, which Button() searches
// by object name and ResetForReuse walks; Btn_Sys is created separately and is not in that list.
QToolButton* TFrame_navigateBar::AddButton(const QString& AName, const QString& APicture, const QString& AHint) {
  auto* button = new TIconButton(Lay_Center);
  button->setObjectName(AName);
  button->setFixedSize(kNavButtonWidth, 28);
  button->setIconSize(QSize(24, 24));
  button->setIcon(QIcon(Picture(APicture, 24)));
  button->setToolTip(AHint);
  // A click must not take the keyboard focus away from the widget that has it.
  button->setFocusPolicy(Qt::NoFocus);
  Lay_Center->layout()->addWidget(button);
  FButtons << button;
  return button;
}

void TFrame_navigateBar::AddSeparator() {
  auto* line = new QWidget(Lay_Center);
  line->setFixedSize(1, 20);
  line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,77);"));
  Lay_Center->layout()->addWidget(line);
}

// Also finds hidden buttons, such as the exit button of a viewer's bar; an unknown name gives
// null.
QToolButton* TFrame_navigateBar::Button(const QString& AName) const {
  if (AName == QLatin1String("Btn_Sys")) return Btn_Sys;
  for (QToolButton* button : FButtons) {
    if (button->objectName() == AName) return button;
  }
  return nullptr;
}

// Room for one button between the two margins: 28 + 2 * 4 = 36.
int TFrame_navigateBar::CollapsedWidth() const { return kNavButtonWidth + 2 * kNavButtonMargin; }

// Lays the parts out by hand from FIsExpanded, so it has to run after every change of that flag.
// Resizing keeps the left edge; a caller that wants the right edge kept must move the bar
// afterwards. The icon shows what a click will do, not the present state.
void TFrame_navigateBar::ApplySize() {
  const int w = FIsExpanded ? kExpandedWidth : CollapsedWidth();
  resize(w, kHeight);
  Rect_Titlebar->setGeometry(0, 0, w, kTitleHeight);
  Btn_Sys->setGeometry(w - 16, 1, 14, 11);
  Btn_Sys->setIcon(QIcon(Picture(FIsExpanded ? QStringLiteral("collapse") : QStringLiteral("expand"), 11)));
  Lay_Center->setGeometry(0, kTitleHeight, w, kHeight - kTitleHeight);
}

void TFrame_navigateBar::ToggleExpanded() {
  // Taken before ApplySize changes the width. A bar at x = 500 ends at 844 when expanded, so it
  // moves to 808 when collapsed to 36. Near the left side the right edge gives way: a collapsed
  // bar at x = 10 ends at 46, and 46 - 344 is raised to 0.
  const int oldRight = x() + width();
  FIsExpanded = !FIsExpanded;
  ApplySize();
  move(std::max(0, oldRight - width()), y());
  GetAppOption().Preview().IsControllerQuickToolbarExpanded = FIsExpanded;
  // Stored after the move, because the toggle has changed the left edge.
  StorePosition();
}

// Records the state and renews the hint without calling FOnFullScreenChange, so an owner can
// report a change made elsewhere without starting a loop.
void TFrame_navigateBar::SetIsFullScreen(bool Value) {
  FIsFullScreen = Value;
  QToolButton* full = Button(QStringLiteral("Btn_FullScreen"));
  // isHidden looks at the button's own flag, not at whether it is on screen, so the hint is also
  // set while the bar has yet to be shown, as in the constructor.
  if (full == nullptr || full->isHidden()) return;
  const TFeskMessageID hint = Value ? TFeskMessageID::msgExitFullscreen : TFeskMessageID::msgFullscreen;
  full->setToolTip(Text(hint) + QStringLiteral(" (F11)"));
}

QSize TFrame_navigateBar::FormClientSize() const {
  const QWidget* form = window();
  return form != nullptr ? form->size() : size();
}

void TFrame_navigateBar::StorePosition() { GetAppOption().Preview().ControllerQuickToolBarPos = pos(); }

// Returning true ends the handling of an event; whatever breaks out of the switch goes to the base
// class.
bool TFrame_navigateBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Rect_Titlebar) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      FIsDrag = true;
      // Global coordinates, because the strip moves along with the mouse and its local ones would
      // shift under the drag.
      FDragPos = mouse->globalPosition().toPoint();
      // Keeps moves and the release coming when the pointer runs off the thin strip.
      Rect_Titlebar->grabMouse();
      return true;
    }
    case QEvent::MouseMove: {
      if (!FIsDrag) break;
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint now = mouse->globalPosition().toPoint();
      // Adds only the step since the last event. At a border the lost part is not remembered, so
      // the bar follows again as soon as the mouse turns back.
      QPoint target = pos() + (now - FDragPos);
      FDragPos = now;
      const QSize client = FormClientSize();
      // In a window 1000 wide an expanded bar may stand from 0 to 656. The inner max keeps the
      // upper limit from dropping below 0 when the window is narrower than the bar, which
      // std::clamp does not allow.
      target.setX(std::clamp(target.x(), 0, std::max(0, client.width() - width())));
      target.setY(std::clamp(target.y(), 0, std::max(0, client.height() - height())));
      move(target);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!FIsDrag) break;
      FIsDrag = false;
      Rect_Titlebar->releaseMouse();
      // Written once at the end of the drag, not on every move.
      StorePosition();
      return true;
    // A double click replaces the second press, so FIsDrag is still false and the release that
    // follows is not taken for the end of a drag.
    case QEvent::MouseButtonDblClick:
      ToggleExpanded();
      return true;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace tavlo
