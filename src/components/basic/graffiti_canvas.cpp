/*
 * Lets the user draw freehand strokes over a component and hands the points back through the
 * callback. ShowEditor loads the stored points, covers the page area with a mask and puts a white
 * surface over the component. The surface forwards its mouse events to the canvas, which appends
 * to FPointList and repaints. Points drawn here are kept without the indent, which is added again
 * for painting and border tests. Closing goes through StartClose and a short timer to CloseEditor,
 * which writes the value unless cancelled and then releases the canvas.
 */
#include "components/basic/graffiti_canvas.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QPainter>
#include <cmath>

#include "components/base/com_model.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_root_group.h"
#include "foundation/message_strs.h"
#include "toolkit/custom_tool_bar.h"
#include "toolkit/hint_manager.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kGraffitiMask = 0xFF808080u;
constexpr int kGraffitiCloseDelayMs = 100;
// Above the page's components and every other overlay.
constexpr qreal kGraffitiCanvasZ = 2e6;
const QLatin1String kGraffitiCancelTag("Cancel");

}  // namespace

// A is the point inside the rectangle and B the one outside, whichever was visited first; callers
// swap them when a stroke comes back in.
QPointF GraffitiBorderCrossing(QPointF A, QPointF B, const QRectF& ARect) {
  const qreal L = ARect.left(), T = ARect.top(), R = ARect.right(), Bt = ARect.bottom();
  if (A.x() == L || A.x() == R || A.y() == T || A.y() == Bt) return A;
  if (B.x() == L || B.x() == R || B.y() == T || B.y() == Bt) return B;
  if (A.x() == B.x()) {
    if (B.y() <= T) return QPointF(A.x(), T);
    if (B.y() >= Bt) return QPointF(A.x(), Bt);
    return kNoGraffitiCrossing;
  }
  if (A.y() == B.y()) {
    if (B.x() <= L) return QPointF(L, A.y());
    if (B.x() >= R) return QPointF(R, A.y());
    return kNoGraffitiCrossing;
  }
  // Both coordinates differ by now, so k is finite and not zero, and unionY can divide by it.
  const qreal k = (B.y() - A.y()) / (B.x() - A.x());
  const qreal c = A.y() - k * A.x();
  const auto unionX = [&](qreal x) { return QPointF(x, k * x + c); };
  const auto unionY = [&](qreal y) { return QPointF((y - c) / k, y); };
  const auto onVertical = [&](const QPointF& p) { return T <= p.y() && p.y() <= Bt; };
  const auto onHorizontal = [&](const QPointF& p) { return L <= p.x() && p.x() <= R; };
  if (B.y() < T || B.y() > Bt) {
    const QPointF across = unionY(B.y() < T ? T : Bt);
    if (onHorizontal(across)) return across;
    if (const QPointF left = unionX(L); onVertical(left)) return left;
    if (const QPointF right = unionX(R); onVertical(right)) return right;
    return kNoGraffitiCrossing;
  }
  if (B.x() <= L) {
    const QPointF left = unionX(L);
    return onVertical(left) ? left : kNoGraffitiCrossing;
  }
  // With a 100 by 100 surface at the origin, A (50,50) and B (150,70) give k = 0.2 and c = 40, so
  // the crossing is (100,60).
  if (B.x() >= R) {
    const QPointF right = unionX(R);
    return onVertical(right) ? right : kNoGraffitiCrossing;
  }
  return kNoGraffitiCrossing;
}

// The white surface the strokes are drawn on; its events go to the editor.
class TGraffitiDrawSurface : public TControl {
 public:
  // SetDrawRectangle deletes and recreates this item, so the stroke state stays in the editor,
  // which as its parent outlives it.
  TGraffitiDrawSurface(TGraffitiCanvas* AEditor) : TControl(AEditor), FEditor(AEditor) {
    setFlag(ItemClipsChildrenToShape, true);
  }

 protected:
  void Paint(QPainter* painter) override { FEditor->SurfacePaint(painter); }
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) override {
    if (button == Qt::LeftButton) FEditor->SurfaceMouseDown(point);
  }
  void MouseMove(Qt::KeyboardModifiers, QPointF point) override { FEditor->SurfaceMouseMove(point); }
  void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override { FEditor->SurfaceMouseUp(); }

 private:
  TGraffitiCanvas* FEditor;
};

TGraffitiCanvas::TGraffitiCanvas(TFeskComponent* AOwner, std::shared_ptr<IGraffitiCallback> ACallback)
    : TControl(nullptr), FCallback(std::move(ACallback)), FComponent(AOwner) {
  FToolbar = new TCustomToolBar();
  FEraseBtn = AddButton(QStringLiteral("erase.png"), Msg(TFeskMessageID::msgClear));
  FCancelBtn = AddButton(QStringLiteral("cancel.png"), Msg(TFeskMessageID::msgCancel));
  FOkBtn = AddButton(QStringLiteral("ok.png"), Msg(TFeskMessageID::msgOK));
  FToolbarItem = new QGraphicsProxyWidget(this);
  FToolbarItem->setWidget(FToolbar);
  // The surface is a sibling created later and would stack above the toolbar at an equal z.
  FToolbarItem->setZValue(1);
  setZValue(kGraffitiCanvasZ);
  setFlag(ItemClipsChildrenToShape, true);
  FTimer.setSingleShot(true);
  FTimer.setInterval(kGraffitiCloseDelayMs);
  connect(&FTimer, &QTimer::timeout, this, [this] { CloseEditor(); });
}

TGraffitiCanvas::~TGraffitiCanvas() { MarkDestroying(); }

TLSSpeedButton* TGraffitiCanvas::AddButton(const QString& APicture, const QString& AHint) {
  auto* button = new TLSSpeedButton(FToolbar);
  button->SetBitmap(GetResourceBmp(APicture, QStringLiteral("Resource/images/") + APicture));
  button->SetBitmapSize(16);
  button->SetHoverAlpha(0.1f);
  button->resize(18, 18);
  button->installEventFilter(this);
  GetHintManager().SetHint(button, AHint);
  return button;
}

TControl* TGraffitiCanvas::DrawSurface() const { return FFreeDrawRectangle; }

// Acts on the press, not on a completed click, and still passes the event on so the button handles
// it as usual.
bool TGraffitiCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == FEraseBtn) {
      Erase();
    } else if (watched == FCancelBtn) {
      StartClose(true);
    } else if (watched == FOkBtn) {
      StartClose(false);
    }
  }
  return TControl::eventFilter(watched, event);
}

void TGraffitiCanvas::ShowEditor(TFeskComponent* ACom) {
  if (ACom == nullptr) return;
  FComponent = ACom;
  IFeskPageWorker* worker = ACom->PageWorker();
  if (worker == nullptr || worker->GetWorkerControl() == nullptr) return;
  setParentItem(worker->GetWorkerControl());
  setZValue(kGraffitiCanvasZ);
  const QVariant value = FCallback != nullptr ? FCallback->GetComponentValue() : QVariant();
  // A value of another type leaves the list as it is.
  if (value.canConvert<TGraffitiPointList>()) {
    const TGraffitiPointList list = value.value<TGraffitiPointList>();
    SetPointList(&list);
  }
  AdjustEditorSize();
  SetVisible(true);
}

void TGraffitiCanvas::SetPointList(const TGraffitiPointList* Value) {
  if (Value == nullptr) return;
  const float indent = FCallback != nullptr ? FCallback->GetMasterIndentSize() : 0;
  FPointList.clear();
  FPointList.reserve(Value->size());
  for (const TGraffitiPoint& point : *Value) FPointList.push_back(point.Clone(-indent, -indent));
  if (FFreeDrawRectangle != nullptr) FFreeDrawRectangle->Repaint();
}

void TGraffitiCanvas::AdjustEditorSize() {
  if (!FComponent) return;
  IFeskPageWorker* worker = FComponent->PageWorker();
  if (worker == nullptr || worker->GetWorkerControl() == nullptr || worker->GetRootGroup() == nullptr) return;
  TControl* host = worker->GetWorkerControl();
  QGraphicsItem* content = worker->GetRootGroup()->parentItem();
  if (content == nullptr) return;
  const QRectF area = host->mapRectFromScene(content->mapRectToScene(worker->GetComsAvailablePositionArea()));
  SetBounds(area);
  const QRectF com = host->mapRectFromScene(FComponent->mapRectToScene(FComponent->LocalRect()));
  // The canvas must have its bounds by now: its position is subtracted to turn host coordinates
  // into its own. With the canvas at (10,10) and the component at (60,40), the surface starts at
  // (50,30).
  SetDrawRectangle(com.translated(-Position()));
}

void TGraffitiCanvas::SetDrawRectangle(const QRectF& Value) {
  FDrawRect = Value;
  delete FFreeDrawRectangle;
  FFreeDrawRectangle = new TGraffitiDrawSurface(this);
  FFreeDrawRectangle->SetBounds(Value);
  const float s = FCallback != nullptr && FCallback->GetMasterScaleValue() > 0 ? FCallback->GetMasterScaleValue() : 1;
  // Dividing by the master scale cancels it for the toolbar. At scale 2 a toolbar 60 wide takes up
  // 30 units, so it starts 30 left of the rectangle's right edge, with a gap of 3 below.
  FToolbarItem->setScale(1.0 / s);
  FToolbar->MeasureSize();
  const qreal x = Value.x() + Value.width() - std::trunc(FToolbar->width() / s);
  const qreal y = Value.y() + Value.height() + std::trunc(6 / s);
  FToolbarItem->setPos(x, y);
  Repaint();
}

void TGraffitiCanvas::Paint(QPainter* painter) {
  const QColor mask = QColor::fromRgba(kGraffitiMask);
  const qreal W = Width(), H = Height();
  const qreal l = FDrawRect.left(), t = FDrawRect.top(), r = FDrawRect.right(), b = FDrawRect.bottom();
  // Four bands that meet without overlapping: top and bottom span the full width, the sides only
  // the height of the draw rectangle, which is left to the surface.
  painter->fillRect(QRectF(QPointF(0, 0), QPointF(W, t)), mask);
  painter->fillRect(QRectF(QPointF(0, t), QPointF(l, b)), mask);
  painter->fillRect(QRectF(QPointF(r, t), QPointF(W, b)), mask);
  painter->fillRect(QRectF(QPointF(0, b), QPointF(W, H)), mask);
}

void TGraffitiCanvas::SurfacePaint(QPainter* painter) {
  painter->fillRect(FFreeDrawRectangle->LocalRect(), Qt::white);
  if (FPointList.empty() || FCallback == nullptr) return;
  painter->save();
  painter->translate(Indent(), Indent());
  StrokeGraffitiPoints(*painter, FPointList, FCallback->GetStrokeColor(), FCallback->GetStrokeThickness());
  painter->restore();
}

float TGraffitiCanvas::Indent() const { return FCallback != nullptr ? FCallback->GetMasterIndentSize() : 0; }

// Type 1 begins a stroke and type 2 continues it. With an indent of 5, a press at (20,30) is
// stored as (15,25), and SurfacePaint's translation puts it back at (20,30).
void TGraffitiCanvas::AddSurfacePoint(QPointF ASurfacePoint, int AType) {
  FPointList.emplace_back(static_cast<float>(ASurfacePoint.x() - Indent()),
                          static_cast<float>(ASurfacePoint.y() - Indent()), AType);
}

void TGraffitiCanvas::SurfaceMouseDown(QPointF point) {
  // A stroke released outside leaves this flag set; without the reset, the first move of the next
  // stroke would be taken for a re-entry.
  FIsMoveOverZone = false;
  FIsDraw = true;
  AddSurfacePoint(point, 1);
  FFreeDrawRectangle->Repaint();
}

void TGraffitiCanvas::SurfaceMouseMove(QPointF point) {
  // Qt keeps sending moves to the item that took the press, so points outside the surface arrive
  // here too.
  if (!FIsDraw) return;
  const QRectF surface = FFreeDrawRectangle->LocalRect();
  const bool inside = surface.left() <= point.x() && point.x() < surface.right() && surface.top() <= point.y() &&
                      point.y() < surface.bottom();
  const auto add = [this](QPointF p, int type) { AddSurfacePoint(p, type); };
  // A -1 in either coordinate counts as no crossing.
  const auto found = [](QPointF p) { return p.x() != -1 && p.y() != -1; };
  if (inside) {
    if (FIsMoveOverZone) {
      // Coming back in starts a new stroke at the border, so no line joins the exit to the entry.
      // On a surface 100 wide, going from (130,50) outside to (90,50) adds (100,50) as type 1,
      // then (90,50) as type 2.
      const QPointF cross = GraffitiBorderCrossing(point, FPrveDrawPoint, surface);
      if (found(cross)) {
        add(cross, 1);
        add(point, 2);
      } else {
        add(point, 1);
      }
    } else {
      add(point, 2);
    }
    FIsMoveOverZone = false;
  } else {
    // Only the first move outside extends the stroke, up to the border; later ones just update
    // FPrveDrawPoint, so re-entry is measured from the latest outside position.
    if (!FIsMoveOverZone && !FPointList.empty()) {
      const TGraffitiPoint& last = FPointList.back();
      const QPointF cross = GraffitiBorderCrossing(QPointF(last.X + Indent(), last.Y + Indent()), point, surface);
      if (found(cross)) add(cross, 2);
    }
    FPrveDrawPoint = point;
    FIsMoveOverZone = true;
  }
  FFreeDrawRectangle->Repaint();
}

void TGraffitiCanvas::SurfaceMouseUp() { FIsDraw = false; }

void TGraffitiCanvas::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF point) {
  // A press on the mask closes the editor and keeps the drawing, as OK does.
  if (!FDrawRect.contains(point)) StartClose(false);
}

void TGraffitiCanvas::MouseMove(Qt::KeyboardModifiers, QPointF) { FIsMoveOverZone = true; }

void TGraffitiCanvas::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) { FIsDraw = false; }

// Empties only the editor's list; the component keeps its value until the close, so Cancel after a
// clear still leaves it unchanged.
void TGraffitiCanvas::Erase() {
  FPointList.clear();
  FIsDraw = false;
  if (FFreeDrawRectangle != nullptr) FFreeDrawRectangle->Repaint();
}

// The tag is set for a cancel but not cleared for an OK, so if both come before the timer fires,
// cancel wins. Each call restarts the delay. Closing from the timer lets the button's press
// handler return before the canvas that holds it is released.
void TGraffitiCanvas::StartClose(bool ACancel) {
  if (ACancel) FTimerTag = kGraffitiCancelTag;
  FIsDraw = false;
  FTimer.start();
}

void TGraffitiCanvas::CloseEditor() {
  if (FIsClosed) return;
  // Set ahead of the callbacks, so a nested call made from one of them returns at once.
  FIsClosed = true;
  FTimer.stop();
  // The value is written before BeforeCloseEditor is called. After a clear, this writes an empty
  // list.
  if (FTimerTag != kGraffitiCancelTag && FCallback != nullptr) {
    FCallback->SetComponentValue(QVariant::fromValue(FPointList));
  }
  FTimerTag.clear();
  if (FCallback != nullptr) FCallback->BeforeCloseEditor();
  if (FComponent) {
    IPageWorkerLayer* layer = FComponent->PageLayer();
    if (IWorkerEditor* host = layer != nullptr ? layer->GetWorkerEditor() : nullptr) {
      // Another editor may have become current by now; only this one's own registration is
      // removed, before the canvas goes away.
      if (host->GetCurrentComponentEditor() == this) host->SetCurrentComponentEditor(nullptr);
    }
  }
  SetVisible(false);
  // Called from the timer's own handler: freed once that has returned.
  Release();
}

}  // namespace tavlo
