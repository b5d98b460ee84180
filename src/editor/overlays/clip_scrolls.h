#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <functional>

#include "platform/alpha_color.h"
#include "platform/control.h"

namespace tavlo {

class TClipScrollWorker;
class TFeskPageWorker;

using TClipNotifyEvent = std::function<void(QObject* Sender)>;

// One marker of the clip band: a tag pointing left at the right edge of the
// page, dragged up and down; its value is its vertical centre.
class TClipScrollControlPoint : public TControl {
  Q_OBJECT
 public:
  static constexpr float kWidth = 120;
  static constexpr float kHeight = 12;

  explicit TClipScrollControlPoint(QGraphicsItem* AParent);

  float Value() const { return static_cast<float>(GetTop() + Height() / 2); }
  void SetValue(float AValue);
  bool IsDrag() const { return FIsDrag; }
  void SetColor(TAlphaColor Value);
  void SetHoverColor(TAlphaColor Value) { FHoverColor = Value; }
  void SetDownColor(TAlphaColor Value) { FDownColor = Value; }
  void SetBorderColor(TAlphaColor Value);
  TAlphaColor FillColor() const { return FFill; }
  QString LabelText() const { return FText; }
  bool LabelVisible() const { return FTextVisible; }
  void ShowLabel(const QString& AText, bool AVisible);

  TClipNotifyEvent OnPressDown;
  TClipNotifyEvent OnPressUp;
  TClipNotifyEvent OnPressMove;

 protected:
  void Paint(QPainter* painter) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseMove(Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override;
  void MouseEnter() override;
  void DoMouseLeave() override;

 private:
  qreal GetTop() const { return Position().y(); }
  TClipScrollWorker* Worker() const;

  TAlphaColor FColor = 0x60FF461Fu;
  TAlphaColor FHoverColor = 0xA0FF461Fu;
  TAlphaColor FDownColor = 0xE0FF461Fu;
  TAlphaColor FBorderColor = 0xFFFF461Fu;
  TAlphaColor FFill = 0x60FF461Fu;
  bool FIsDrag = false;
  QPointF FOldPoint;
  QString FText;
  bool FTextVisible = false;
};

// The editor's overlay for the clip band of a tall phone or pad page: two
// markers at the page's right edge and, while one is dragged, the band, the
// fixed header and footer and the scrolling window painted over the page.
class TClipScrollWorker : public TControl {
  Q_OBJECT
 public:
  static constexpr float kStrip = 24;

  explicit TClipScrollWorker(QGraphicsItem* AParent);

  TClipScrollControlPoint* TopCtrlPoint() const { return FTopCtrlPoint; }
  TClipScrollControlPoint* BottomCtrlPoint() const { return FBottomCtrlPoint; }
  TControl* SourceControl() const { return FSourceControl; }
  void SetSourceControl(TControl* AControl);
  QSize ProjectDefaultSize() const { return FProjectDefaultSize; }
  void SetProjectDefaultSize(QSize Value) { FProjectDefaultSize = Value; }
  QSizeF SizeOffset() const { return FSizeOffset; }
  void SetSizeOffset(QSizeF Value) { FSizeOffset = Value; }
  bool Actived() const { return FActived; }
  void SetActived(bool Value);
  bool IsAreaVisible() const { return FIsAreaVisible; }
  void SetIsAreaVisible(bool Value);
  bool IsShowClipAreaOnly() const { return FIsShowClipAreaOnly; }
  bool IsCtrlPointVisible() const { return FIsCtrlPointVisible; }
  void SetIsCtrlPointVisible(bool Value);

  // The available rectangle, the screen height and the band, in the source's coordinates.
  QRectF AvailableRect() const;
  float GetScreenHeight() const;
  QRectF GetClipAreaRect() const;
  void SetClipAreaRect(const QRectF& Value);
  QRectF GetScrollViewRect() const;
  void ChangeLayout(bool ChangeValue, float TopPointValue, float BottomPointValue);
  void ResetLayout(bool IsInitCtrlPointValue);

  // A marker's drag: where it may go, and the move itself.
  void MoveCtrlPoint(TClipScrollControlPoint* APoint, qreal ANewTop);
  // False, with the markers hidden, when the project has no default size.
  bool CheckProjectDefaultSize();

  TClipNotifyEvent OnChange;
  TClipNotifyEvent OnCtrlPointPressDown;
  TClipNotifyEvent OnCtrlPointPressUp;

 protected:
  void Paint(QPainter* painter) override;

 private:
  void CtrlPointPressDown(QObject* Sender);
  void CtrlPointPressUp(QObject* Sender);
  void UpdateCtrlPointVisible();

  QPointer<TClipScrollControlPoint> FTopCtrlPoint;
  QPointer<TClipScrollControlPoint> FBottomCtrlPoint;
  QPointer<TControl> FSourceControl;
  QSize FProjectDefaultSize;
  QPointF FPosOffset;
  QSizeF FSizeOffset{0, 0};
  bool FActived = false;
  bool FIsAreaVisible = true;
  bool FIsShowClipAreaOnly = false;
  bool FIsCtrlPointVisible = false;
  bool FDefaultSizeMissedLogged = false;
};

// Owns the clip worker for the main window's page editor, switches it off in
// preview and reports each finished change of the band once.
class TScrollClipManager : public QObject {
  Q_OBJECT
 public:
  using TClipAreaChangeEvent = std::function<void(QObject* Sender, const QRectF& OldValue, const QRectF& NewValue)>;

  explicit TScrollClipManager(QObject* AOwner = nullptr);

  TClipScrollWorker* ClipScrollWorker() const { return FClipScrollWorker; }
  TFeskPageWorker* PageWorker() const { return FPageWorker; }
  void SetPageWorker(TFeskPageWorker* Value);
  void Reset();
  void ChangeLayout(bool ChangeValue, float TopPointValue, float BottomPointValue);
  bool IsPreview() const { return FIsPreview; }
  void SetIsPreview(bool Value);
  bool IsCtrlPointVisible() const;
  void SetIsCtrlPointVisible(bool Value);
  QRectF GetClipAreaRect() const;
  float TopValue() const;
  float BottomValue() const;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }

  TClipAreaChangeEvent OnClipAreaRectChanged;
  TClipNotifyEvent OnCtrlPointPressDown;

 private:
  void DoClipAreaChange();
  void SendShellFrameBack();

  QPointer<TClipScrollWorker> FClipScrollWorker;
  QPointer<TFeskPageWorker> FPageWorker;
  QRectF FOldClipAreaRectValue;
  bool FEnabled = true;
  bool FIsPreview = false;
};

}  // namespace tavlo
