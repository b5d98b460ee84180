#pragma once

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#include "toolkit/callout_rectangle.h"
#include "toolkit/toolkit_types.h"

class QGraphicsDropShadowEffect;

namespace tavlo {

// Per-control hint settings, kept as properties of the control.
inline constexpr char kHintProperty[] = "Hint";             // the hint text
inline constexpr char kTagStringProperty[] = "TagString";   // the help context; empty: none
inline constexpr char kTagFloatProperty[] = "TagFloat";     // delay before showing, ms

// The help button inside a hint bubble: shows its up, hover and down pictures.
class THelpButton : public QLabel {
  Q_OBJECT
 public:
  explicit THelpButton(QWidget* master);
  QPixmap UpIcon() const { return upIcon_; }
  void SetUpIcon(const QPixmap& icon);
  QPixmap HoverIcon() const { return hoverIcon_; }
  void SetHoverIcon(const QPixmap& icon) { hoverIcon_ = icon; }
  QPixmap DownIcon() const { return downIcon_; }
  void SetDownIcon(const QPixmap& icon) { downIcon_ = icon; }
  QString ContextID() const { return contextID_; }
  void SetContextID(const QString& id) { contextID_ = id; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap upIcon_;
  QPixmap hoverIcon_;
  QPixmap downIcon_;
  QString contextID_;
};

// The application's hover hints: a callout bubble under a control after a delay,
// shown for a while. A control gets one with SetHint; the manager then watches its
// mouse enter, leave and press ahead of the control's own handling, which still
// runs, until CancelHint.
class THintManager : public QObject {
  Q_OBJECT
 public:
  explicit THintManager(QObject* owner = nullptr);
  ~THintManager() override;

  // Times are taken only when above 0; the flag and the colours always. The
  // colours reach the bubble when it is first made.
  void Init(int TimeBeforeShow, int TimeToShow, bool DynamicShow, TAlphaColor AFillColor, TAlphaColor AStrokeColor,
            TAlphaColor AFontColor);
  // ABeforeTime -1 means the common delay.
  void SetHint(QWidget* AControl, const QString& AText, const QString& AHelpID = {}, int ABeforeTime = -1);
  void CancelHint(QWidget* AControl);
  void ClearHint();
  void HideHint();

  static QPixmap HelpButtonBitmap();
  static void SetHelpButtonBitmap(const QPixmap& picture);
  static QPixmap HelpButtonHoverBitmap();
  static void SetHelpButtonHoverBitmap(const QPixmap& picture);
  static QPixmap HelpButtonDownBitmap();
  static void SetHelpButtonDownBitmap(const QPixmap& picture);

  int TimeShow() const { return timeShow_; }
  int CommonTimeBefore() const { return commonTimeBefore_; }
  bool IsHooked(QWidget* control) const;
  int HookedCount() const { return static_cast<int>(oldEventsList_.size()); }
  TCalloutRectangle* Bubble() const { return callHint_; }
  QLabel* TextLabel() const { return text_; }
  THelpButton* HelpButton() const { return helpButton_; }
  QWidget* BubbleControl() const { return bubbleControl_; }
  QTimer* Timer() { return &timer_; }
  bool IsShowing() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TOldEvents {
    QPointer<QWidget> Control;
    QMetaObject::Connection Destroyed;
  };
  void DoControlMouseEnter(QWidget* control);
  void DoControlMouseLeave(QWidget* control);
  void DoControlMouseDown(QWidget* control);
  void OnTimer();
  void MakeBubble();
  void TakeOffWindow();
  void ControlDestroyed(QObject* control);
  bool InKeepOpenRegion(QWidget* control) const;

  QPointer<TCalloutRectangle> callHint_;
  QPointer<QLabel> text_;
  std::vector<std::unique_ptr<TOldEvents>> oldEventsList_;
  QPointer<QGraphicsDropShadowEffect> shadowEffect_;
  QTimer timer_;
  bool dynamicTime_ = false;
  int timeShow_ = 2000;
  int commonTimeBefore_ = 400;
  TAlphaColor fillColor_ = 0xFFFFFFFF;
  TAlphaColor strokeColor_ = 0xFF000000;
  TAlphaColor fontColor_ = 0xFF000000;
  QPointer<THelpButton> helpButton_;
  QPointer<QWidget> bubbleControl_;
  bool keepOpenUntilBubbleLeft_ = false;
};

// Walking up from the object's parent, the first window found; when there is none,
// the last object reached (the object itself when it has no parent).
QObject* GetFormParent(QObject* object);

// The application's hint manager, made on first use with the main window as owner.
THintManager& GetHintManager();

}  // namespace tavlo
