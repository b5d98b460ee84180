/*
 * Lets the user mark, on a page taller than the device screen, the band that scrolls between a
 * fixed header and a fixed footer. The current band is read from the vertical centres of two
 * markers. Pressing a marker activates the worker, which then paints the areas; moves go through
 * MoveCtrlPoint, which limits them; releasing deactivates the worker, and that makes the manager
 * report the old and the new band. The default project size has to be set before the source page,
 * because the layout decides from both whether the markers show.
 */
#include "editor/overlays/clip_scrolls.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "editor/overlays/shell_frame.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// A tag 20 wide and 11 high with its tip at (0, 5.5). The control itself is 120 wide, which leaves
// room on the right for the label that Paint draws from x = 28.
QPainterPath MarkerPath() {
  QPainterPath path;
  path.moveTo(0, 5.5);
  path.lineTo(7, 0);
  path.lineTo(20, 0);
  path.lineTo(20, 11);
  path.lineTo(7, 11);
  path.closeSubpath();
  return path;
}

// A rectangle with its top and bottom rounded to whole pixels, shrunk by half a
// pixel on every side.
QRectF ClearDrawRect(const QRectF& r) {
  // The half pixel centres a one-pixel pen on whole pixels: a top of 10.4 becomes 10.5 and a
  // bottom of 20.6 becomes 20.5.
  return QRectF(QPointF(r.left(), std::round(r.top())), QPointF(r.right(), std::round(r.bottom())))
      .adjusted(0.5, 0.5, -0.5, -0.5);
}

void DrawHint(QPainter* painter, const QRectF& rect, TFeskMessageID id, QRgb color) {
  // Strips 20 pixels high or lower get no text. The painter keeps the font and pen set below, so a
  // caller has to set its own pen again before it draws lines.
  if (rect.height() <= 20) return;
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(14);
  painter->setFont(font);
  painter->setPen(QColor::fromRgba(color));
  painter->drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, MessageStrs()[id]);
}

}  // namespace

// Marker.

TClipScrollControlPoint::TClipScrollControlPoint(QGraphicsItem* AParent) : TControl(AParent) {
  SetSize(QSizeF(kWidth, kHeight));
}

TClipScrollWorker* TClipScrollControlPoint::Worker() const {
  // Null when the parent is no clip worker; a press then shows no label and a move does nothing.
  return qobject_cast<TClipScrollWorker*>(parentObject());
}

// The value is the centre, the position is the top edge: a value of 100 puts the 12 pixel high
// marker at y = 94.
void TClipScrollControlPoint::SetValue(float AValue) { SetPosition(QPointF(Position().x(), AValue - Height() / 2)); }

void TClipScrollControlPoint::SetColor(TAlphaColor Value) {
  FColor = Value;
  FFill = Value;
  Repaint();
}

void TClipScrollControlPoint::SetBorderColor(TAlphaColor Value) {
  FBorderColor = Value;
  Repaint();
}

void TClipScrollControlPoint::ShowLabel(const QString& AText, bool AVisible) {
  FText = AText;
  FTextVisible = AVisible;
  Repaint();
}

void TClipScrollControlPoint::Paint(QPainter* painter) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setBrush(QColor::fromRgba(FFill));
  painter->setPen(QPen(QColor::fromRgba(FBorderColor), 1));
  painter->drawPath(MarkerPath());
  if (FTextVisible) {
    QFont font = painter->font();
    font.setPixelSize(10);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(QRectF(28, -2, 60, 17), Qt::AlignLeft | Qt::AlignVCenter, FText);
  }
  painter->restore();
}

void TClipScrollControlPoint::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  if (button != Qt::LeftButton) return;
  FFill = FDownColor;
  FIsDrag = true;
  // The grab point stays fixed for the whole drag; MouseMove measures from it.
  FOldPoint = point;
  if (TClipScrollWorker* worker = Worker()) {
    const QRectF r = worker->AvailableRect();
    // Converts the value to the source's own width: with an available width of 500 and a source
    // width of 1000, a value of 30 reads 60. A zero width or a missing source gives 1, so nothing
    // is divided by zero.
    const qreal scale = r.width() > 0 && worker->SourceControl() != nullptr
                            ? worker->SourceControl()->Width() / r.width() : 1;
    ShowLabel(QString::asprintf("%d", RoundHalfEvenInt(Value() * scale)), true);
  }
  if (OnPressDown) OnPressDown(this);
  Repaint();
}

void TClipScrollControlPoint::MouseMove(Qt::KeyboardModifiers, QPointF point) {
  TClipScrollWorker* worker = Worker();
  // This check comes before the drag test, so even a move without a drag hides both markers when
  // the project size is missing.
  if (worker == nullptr || !worker->CheckProjectDefaultSize()) return;
  if (!FIsDrag) return;
  // The point is relative to the marker, which moves along with the drag. Grabbed at 4 with the
  // cursor now at 9 and the top at 100, the marker goes to 105, where the cursor is at 4 again.
  worker->MoveCtrlPoint(this, point.y() - FOldPoint.y() + GetTop());
  const QRectF r = worker->AvailableRect();
  const qreal scale = r.width() > 0 && worker->SourceControl() != nullptr ? worker->SourceControl()->Width() / r.width() : 1;
  ShowLabel(QString::asprintf("%d", RoundHalfEvenInt(Value() * scale)), true);
  if (OnPressMove) OnPressMove(this);
}

void TClipScrollControlPoint::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {
  if (!FIsDrag) return;
  FIsDrag = false;
  FFill = FColor;
  // The text is passed back unchanged, so LabelText() still returns the last value while the label
  // is hidden.
  ShowLabel(FText, false);
  if (OnPressUp) OnPressUp(this);
}

void TClipScrollControlPoint::MouseEnter() {
  FFill = FHoverColor;
  Repaint();
}

void TClipScrollControlPoint::DoMouseLeave() {
  // The cursor can leave a marker that is held at a limit of its range; the pressed colour stays
  // until the release.
  if (FIsDrag) return;
  FFill = FColor;
  Repaint();
}

// Worker.

TClipScrollWorker::TClipScrollWorker(QGraphicsItem* AParent) : TControl(AParent) {
  // Presses beside the markers reach the page below.
  SetHitTest(false);
  FTopCtrlPoint = new TClipScrollControlPoint(this);
  FBottomCtrlPoint = new TClipScrollControlPoint(this);
  for (TClipScrollControlPoint* point : {FTopCtrlPoint.data(), FBottomCtrlPoint.data()}) {
    // Both markers share these handlers; MoveCtrlPoint tells them apart by pointer. A move needs
    // just a repaint here, because the marker has already been placed when OnPressMove runs.
    point->OnPressDown = [this](QObject* sender) { CtrlPointPressDown(sender); };
    point->OnPressUp = [this](QObject* sender) { CtrlPointPressUp(sender); };
    point->OnPressMove = [this](QObject*) { Repaint(); };
  }
}

QRectF TClipScrollWorker::AvailableRect() const {
  if (FSourceControl == nullptr) return QRectF();
  // The position offset shifts the whole rectangle, the size offset moves its right and bottom
  // edges.
  return FSourceControl->LocalRect().translated(FPosOffset).adjusted(0, 0, FSizeOffset.width(), FSizeOffset.height());
}

float TClipScrollWorker::GetScreenHeight() const {
  const QRectF r = AvailableRect();
  // A page whose width differs from the project's counts as turned on its side. With a project of
  // 1080 x 1920, a page 1080 wide has a screen height of 1920 and a page 1920 wide one of 1080.
  return static_cast<float>(r.width() != FProjectDefaultSize.width() ? FProjectDefaultSize.width()
                                                                       : FProjectDefaultSize.height());
}

QRectF TClipScrollWorker::GetClipAreaRect() const {
  // The strip for the markers is left out, so the band is as wide as the page. Both edges are
  // rounded, while the markers keep their fractions.
  return QRectF(QPointF(0, RoundHalfEven(FTopCtrlPoint->Value())),
                QPointF(Width() - kStrip, RoundHalfEven(FBottomCtrlPoint->Value())));
}

void TClipScrollWorker::SetClipAreaRect(const QRectF& Value) {
  // An empty rectangle stands for the whole height. Otherwise just the top and bottom are used,
  // without limits; left and right are ignored.
  if (Value.isEmpty()) {
    FTopCtrlPoint->SetValue(0);
    FBottomCtrlPoint->SetValue(Height());
  } else {
    FTopCtrlPoint->SetValue(static_cast<float>(Value.top()));
    FBottomCtrlPoint->SetValue(static_cast<float>(Value.bottom()));
  }
  Repaint();
}

QRectF TClipScrollWorker::GetScrollViewRect() const {
  const QRectF r = AvailableRect();
  const qreal top = FTopCtrlPoint->Value();
  // The window is what the screen has left between header and footer. On a page 3000 high with a
  // screen of 1920 and markers at 200 and 2800, the footer is 200, so the window is 1920 - 200 -
  // 200 = 1520 high and starts at 200.
  const qreal footer = r.height() - FBottomCtrlPoint->Value();
  const QRectF view(r.left(), r.top() + top, r.width(), GetScreenHeight() - footer - top);
  const qreal band = FBottomCtrlPoint->Value() - top;
  // Header and footer shorten window and band alike, so the last test holds exactly when the page
  // is no taller than the screen and there is nothing to scroll.
  if (view.width() <= 0 || view.height() <= 0 || view.height() >= band) return QRectF();
  return view;
}

void TClipScrollWorker::SetSourceControl(TControl* AControl) {
  FSourceControl = AControl;
  ResetLayout(true);
  SetVisible(true);
}

void TClipScrollWorker::ResetLayout(bool IsInitCtrlPointValue) {
  if (IsInitCtrlPointValue) {
    ChangeLayout(true, 0, Height());
  } else {
    ChangeLayout(false, 0, 0);
  }
}

void TClipScrollWorker::ChangeLayout(bool ChangeValue, float TopPointValue, float BottomPointValue) {
  // With no source there is nothing to align with: bounds, markers and visibility stay as they
  // are.
  if (FSourceControl == nullptr) return;
  const QRectF r = AvailableRect();
  QGraphicsItem* parent = parentItem();
  // Bounds are in the parent's coordinates, so the corner is mapped from the source. The extra
  // strip widens the worker beyond the page's right edge, where the markers start.
  const QPointF at = parent != nullptr ? parent->mapFromItem(FSourceControl, r.topLeft()) : r.topLeft();
  SetBounds(QRectF(at, QSizeF(r.width() + kStrip, r.height())));
  FTopCtrlPoint->SetPosition(QPointF(r.width(), FTopCtrlPoint->Position().y()));
  FBottomCtrlPoint->SetPosition(QPointF(r.width(), FBottomCtrlPoint->Position().y()));
  if (ChangeValue) {
    FTopCtrlPoint->SetValue(TopPointValue);
    // Two zeros mean "no band yet" and select the full page height.
    FBottomCtrlPoint->SetValue(TopPointValue == 0 && BottomPointValue == 0 ? static_cast<float>(r.height())
                                                                           : BottomPointValue);
  }
  SetVisible(true);
  // Has to follow the new bounds and values, since it reads the band from the markers.
  UpdateCtrlPointVisible();
  Repaint();
}

void TClipScrollWorker::UpdateCtrlPointVisible() {
  const QRectF r = AvailableRect();
  // Markers make sense just where the page is taller than the screen: 3000 against 1920 shows
  // them, 1920 against 1920 hides them.
  const bool tall = !GetClipAreaRect().isEmpty() && r.height() > GetScreenHeight();
  SetIsCtrlPointVisible(tall && CheckProjectDefaultSize());
}

bool TClipScrollWorker::CheckProjectDefaultSize() {
  if (!FProjectDefaultSize.isEmpty()) return true;
  // Without the device size no band can be worked out: the tool stays off.
  FTopCtrlPoint->SetVisible(false);
  FBottomCtrlPoint->SetVisible(false);
  FIsCtrlPointVisible = false;
  // This runs on every marker move, so the flag keeps the warning to one per worker.
  if (!FDefaultSizeMissedLogged) {
    FDefaultSizeMissedLogged = true;
    TLogger::GetInstance().Warn(QStringLiteral("ProjectDefaultSize missed."));
  }
  return false;
}

void TClipScrollWorker::SetIsCtrlPointVisible(bool Value) {
  FIsCtrlPointVisible = Value;
  FTopCtrlPoint->SetVisible(Value);
  FBottomCtrlPoint->SetVisible(Value);
}

void TClipScrollWorker::SetIsAreaVisible(bool Value) {
  FIsAreaVisible = Value;
  Repaint();
}

void TClipScrollWorker::SetActived(bool Value) {
  FActived = Value;
  if (Value) {
    // Raised above its siblings at z 0, so that the areas are painted over the page during the
    // drag.
    setZValue(1);
  } else {
    // Sent on each deactivation, whether or not the band has changed.
    if (OnChange) OnChange(this);
    setZValue(0);
    // stackBefore works among siblings, hence the parent test; the order it sets counts between
    // items of equal z, hence the z value is reset first.
    if (FSourceControl != nullptr && FSourceControl->parentItem() == parentItem()) stackBefore(FSourceControl);
  }
  Repaint();
}

void TClipScrollWorker::MoveCtrlPoint(TClipScrollControlPoint* APoint, qreal ANewTop) {
  // The markers must stay at least this far apart, or header and footer together would exceed the
  // screen. With a page of 3000 and a screen of 1920 it is 1080: a bottom marker at 2800 stops the
  // top one at 1720, where the header of 1720 and the footer of 200 fill the screen.
  const qreal excess = AvailableRect().height() - GetScreenHeight();
  const qreal h = APoint->Height();
  qreal lower = 0;
  qreal upper = 0;
  if (APoint == FTopCtrlPoint) {
    lower = -h / 2;
    upper = FBottomCtrlPoint->Position().y() - excess;
  } else {
    lower = FTopCtrlPoint->Position().y() + excess;
    upper = Height() - h / 2;
  }
  // The upper limit wins when they cross.
  const qreal top = std::min(std::max(ANewTop, lower), upper);
  APoint->SetPosition(QPointF(APoint->Position().x(), top));
  Repaint();
}

void TClipScrollWorker::CtrlPointPressDown(QObject*) {
  SetActived(true);
  if (OnCtrlPointPressDown) OnCtrlPointPressDown(this);
  Repaint();
}

void TClipScrollWorker::CtrlPointPressUp(QObject*) {
  // Reports the band and restacks the worker first; the manager's release handler can then put the
  // shell frame at the back of the final order.
  SetActived(false);
  if (OnCtrlPointPressUp) OnCtrlPointPressUp(this);
  Repaint();
}

void TClipScrollWorker::Paint(QPainter* painter) {
  if (!FActived) return;
  painter->save();
  const QRectF band = GetClipAreaRect();
  if (FIsAreaVisible) painter->fillRect(ClearDrawRect(band), QColor::fromRgba(0x60FFD600u));
  const QPen line(QColor::fromRgba(0xFFFF0000u), 1);
  const QRectF view = GetScrollViewRect();
  if (!view.isEmpty()) {
    // The window comes in the source's coordinates; subtracting the corner of the available
    // rectangle brings it into the worker's own.
    const QRectF v = ClearDrawRect(view.translated(-AvailableRect().topLeft()));
    if (FIsAreaVisible && !FIsShowClipAreaOnly) painter->fillRect(v, QColor::fromRgba(0x90FFD600u));
    painter->setPen(line);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(v);
    DrawHint(painter, v, TFeskMessageID::msgClipRectScrollViewAreaHint, 0xFF000000u);
  }
  // A bottom marker at the page's end leaves no footer, so no dividing line is drawn.
  if (std::round(band.bottom()) < std::round(Height())) {
    // Set again because DrawHint may have left its text colour in the painter.
    painter->setPen(line);
    painter->drawLine(QPointF(band.left(), band.bottom()), QPointF(band.right(), band.bottom()));
  }
  if (FIsAreaVisible) {
    const QRectF header = ClearDrawRect(QRectF(QPointF(band.left(), 0), QPointF(band.right(), band.top())));
    painter->fillRect(header, QColor::fromRgba(0xA0000000u));
    DrawHint(painter, header, TFeskMessageID::msgClipRectFixTopHint, 0xFFFFFFFFu);
    const QRectF footer = ClearDrawRect(QRectF(QPointF(band.left(), band.bottom()), QPointF(band.right(), Height())));
    painter->fillRect(footer, QColor::fromRgba(0xA0000000u));
    DrawHint(painter, footer, TFeskMessageID::msgClipRectFixBottomHint, 0xFFFFFFFFu);
  }
  painter->restore();
}

// Manager.

TScrollClipManager::TScrollClipManager(QObject* AOwner) : QObject(AOwner) {}

void TScrollClipManager::SetPageWorker(TFeskPageWorker* Value) {
  FPageWorker = Value;
  if (Value == nullptr) return;
  // The page is the parent item and owns the worker. The QPointer turns null when the worker is
  // destroyed, which the other methods test for.
  auto* worker = new TClipScrollWorker(Value);
  FClipScrollWorker = worker;
  worker->SetIsAreaVisible(true);
  worker->OnCtrlPointPressDown = [this](QObject*) {
    if (OnCtrlPointPressDown) OnCtrlPointPressDown(this);
    SendShellFrameBack();
  };
  worker->OnCtrlPointPressUp = [this](QObject*) { SendShellFrameBack(); };
  Value->OnChangeClipManagerVisible = [this](QObject*) {
    if (FClipScrollWorker != nullptr && FPageWorker != nullptr)
      FClipScrollWorker->SetVisible(FPageWorker->ScrollClipWorkerVisible());
  };
  Reset();
}

void TScrollClipManager::SendShellFrameBack() {
  if (FPageWorker == nullptr || FPageWorker->ShellFrame() == nullptr) return;
  TFeskShellFrame* frame = FPageWorker->ShellFrame();
  const QList<QGraphicsItem*> siblings = FPageWorker->childItems();
  // childItems() lists the lowest item first, so going before the first one puts the frame behind
  // all its siblings.
  if (!siblings.isEmpty() && siblings.first() != frame) frame->stackBefore(siblings.first());
}

void TScrollClipManager::Reset() {
  // Preview has to be excluded, because the lines below would make the hidden worker visible
  // again.
  if (FIsPreview || FClipScrollWorker == nullptr || FPageWorker == nullptr) return;
  TClipScrollWorker* worker = FClipScrollWorker;
  worker->SetVisible(true);
  worker->SetActived(false);
  SendShellFrameBack();
  // Goes before SetSourceControl, whose layout compares the page with this size to show or hide
  // the markers.
  worker->SetProjectDefaultSize(FPageWorker->ProjectParams().FDefaultPageSize);
  worker->SetSourceControl(FPageWorker->Content());
  // By now the worker has its new bounds, so the bottom marker lands on the height of the current
  // page.
  worker->SetClipAreaRect(QRectF());
  // Assigned last: on a new worker the SetActived(false) above finds no handler, so its first
  // reset reports nothing.
  worker->OnChange = [this](QObject*) { DoClipAreaChange(); };
}

void TScrollClipManager::ChangeLayout(bool, float TopPointValue, float BottomPointValue) {
  if (FIsPreview || FClipScrollWorker == nullptr) return;
  // The values are applied whatever the first argument says; 0 and 0 select the full height.
  FClipScrollWorker->ChangeLayout(true, TopPointValue, BottomPointValue);
}

void TScrollClipManager::SetIsPreview(bool Value) {
  FIsPreview = Value;
  if (FClipScrollWorker != nullptr) FClipScrollWorker->SetVisible(!Value);
}

bool TScrollClipManager::IsCtrlPointVisible() const {
  return FClipScrollWorker != nullptr && FClipScrollWorker->IsCtrlPointVisible();
}

void TScrollClipManager::SetIsCtrlPointVisible(bool Value) {
  if (FIsPreview || FClipScrollWorker == nullptr) return;
  FClipScrollWorker->SetIsCtrlPointVisible(Value);
}

QRectF TScrollClipManager::GetClipAreaRect() const {
  // Hidden markers mean that no band applies, which callers see as an empty rectangle. TopValue
  // and BottomValue give the unrounded positions even then.
  if (FClipScrollWorker == nullptr || !FClipScrollWorker->IsCtrlPointVisible()) return QRectF();
  return FClipScrollWorker->GetClipAreaRect();
}

float TScrollClipManager::TopValue() const {
  return FClipScrollWorker != nullptr ? FClipScrollWorker->TopCtrlPoint()->Value() : 0;
}

float TScrollClipManager::BottomValue() const {
  return FClipScrollWorker != nullptr ? FClipScrollWorker->BottomCtrlPoint()->Value() : 0;
}

void TScrollClipManager::DoClipAreaChange() {
  if (FClipScrollWorker == nullptr) return;
  const QRectF next = FClipScrollWorker->GetClipAreaRect();
  if (OnClipAreaRectChanged) OnClipAreaRectChanged(this, FOldClipAreaRectValue, next);
  // Stored after the call, so that the listener gets the previously reported band as the old
  // value. The first report has a null rectangle there.
  FOldClipAreaRectValue = next;
}

}  // namespace tavlo
