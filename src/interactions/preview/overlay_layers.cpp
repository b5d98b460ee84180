/*
 * Provides three overlays for a running preview and the coordinate mapping they need. The comment
 * layer is a scene item that borrows comment components from their groups by changing their
 * graphics parent, and gives them back later. The other two are plain widgets: one sizes and
 * places a note beside a point, the other tracks a dragged rectangle and reports it in scene
 * coordinates. Components and the page worker are held through QPointer, so one deleted meanwhile
 * reads as null.
 */
#include "interactions/preview/overlay_layers.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "editor/page_worker.h"
#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

// Takes the first view when a scene has several. Null means no item, no scene or no view, and
// callers have to check for it.
QGraphicsView* ItemView(const QGraphicsItem* AItem) {
  if (AItem == nullptr || AItem->scene() == nullptr) return nullptr;
  const QList<QGraphicsView*> views = AItem->scene()->views();
  return views.isEmpty() ? nullptr : views.first();
}

namespace {

// Where the view's viewport starts in the widget's coordinates.
QPointF ViewportOffset(const QGraphicsView* AView, const QWidget* AWidget) {
  // Goes through global coordinates, so view and widget need not be parent and child.
  return QPointF(AWidget->mapFromGlobal(AView->viewport()->mapToGlobal(QPoint(0, 0))));
}

}  // namespace

// The viewport transform covers zoom and scrolling, then the offset is added. At zoom 2,
// unscrolled, with the viewport at (10, 20) in the widget, scene point (50, 30) becomes (100, 60)
// and then (110, 80).
QPointF SceneToWidget(const QGraphicsView* AView, const QWidget* AWidget, QPointF APoint) {
  return AView->viewportTransform().map(APoint) + ViewportOffset(AView, AWidget);
}

// Undoes SceneToWidget in reverse order: the offset comes off first, then the transform is
// inverted.
QPointF WidgetToScene(const QGraphicsView* AView, const QWidget* AWidget, QPointF APoint) {
  return AView->viewportTransform().inverted().map(APoint - ViewportOffset(AView, AWidget));
}

// --- comment layer -------------------------------------------------------------

TPreviewCommontLayer::TPreviewCommontLayer(QGraphicsItem* AParent) : TControl(AParent) {
  SetHitTest(false);
  // The layer paints nothing itself; its children are still drawn.
  setFlag(QGraphicsItem::ItemHasNoContents);
  // Above the page and everything the editor lays over it.
  setZValue(1e6);
}

TPreviewCommontLayer::~TPreviewCommontLayer() {
  MarkDestroying();
  // A graphics item deletes the children it still has, so a comment left here would die with the
  // layer. Those that already have another parent are left alone.
  for (const QPointer<TFeskComponent>& com : FComList) {
    if (com != nullptr && com->parentItem() == this) com->setParentItem(com->ParentGroup());
  }
}

// Only forgets the components; their graphics parent stays as it is. Use RemoveCom to hand them
// back.
void TPreviewCommontLayer::InitComList() { FComList.clear(); }

// Starts a new list each time, so comments taken from an earlier page should go back through
// RemoveCom first. Without a worker or a root group the list stays empty.
void TPreviewCommontLayer::AppendCom(TFeskPageWorker* AWorker) {
  InitComList();
  TFeskRootGroup* root = AWorker != nullptr ? AWorker->GetRootGroup() : nullptr;
  if (root == nullptr) return;
  for (TFeskComponent* com : root->Items()) {
    if (!com->IsCommentCom()) continue;
    com->SetVisible(true);
    AppendCom(com);
  }
}

void TPreviewCommontLayer::AppendCom(TFeskComponent* ACom) {
  // Changing the parent keeps the item's own position numbers, now read in the layer's
  // coordinates; this is why the layer has to carry the page's zoom.
  ACom->setParentItem(this);
  // Presses pass through the comment to whatever lies below.
  ACom->SetHitTest(false);
  FComList.append(ACom);
}

// Returns one component to the given group. Its hit testing stays off, as AppendCom left it.
void TPreviewCommontLayer::RemoveCom(TFeskComponent* ACom, TFeskGroup* AGroup) {
  ACom->setParentItem(AGroup);
  FComList.removeAll(ACom);
}

// Hands everything back to the worker's root group, or to each component's own group when there is
// no root, and then empties the list.
void TPreviewCommontLayer::RemoveCom(TFeskPageWorker* AWorker) {
  TFeskRootGroup* root = AWorker != nullptr ? AWorker->GetRootGroup() : nullptr;
  for (const QPointer<TFeskComponent>& com : FComList) {
    if (com == nullptr) continue;
    // They keep no hit testing: the page is loaded again for editing at the end.
    com->setParentItem(root != nullptr ? static_cast<QGraphicsItem*>(root) : com->ParentGroup());
  }
  InitComList();
}

void TPreviewCommontLayer::SetScaleValue(float Value) {
  FScaleValue = Value;
  setScale(Value);
}

QList<TFeskComponent*> TPreviewCommontLayer::ComList() const {
  QList<TFeskComponent*> result;
  for (const QPointer<TFeskComponent>& com : FComList) {
    if (com != nullptr) result.append(com.data());
  }
  return result;
}

// --- remark bubble -------------------------------------------------------------

namespace {

constexpr int kRemarkBubbleInset = 20;
constexpr qreal kRemarkTextMargin = 9.5;
constexpr int kRemarkLastRowHeight = 24;
constexpr QRgb kRemarkBubbleColor = 0xFFFACF4E;

}  // namespace

TRemarkLayer::TRemarkLayer(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("RemarkLayer"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

// Used for both measuring and painting; if the two differed, the bubble would not fit its text.
QFont TRemarkLayer::TextFont() const {
  QFont font = QWidget::font();
  font.setPointSizeF(12);
  return font;
}

// Note the order of the arguments: y comes before x. The text is measured on a 1 x 1 image, since
// only the font matters for that. Text taller than kMaxTextHeight gets a last row of dots.
void TRemarkLayer::ShowLayer(const QString& AText, float AY, float AX) {
  FText = AText;
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  TCanvas canvas(&scratch);
  canvas.Font() = TextFont();
  QSizeF measured;
  MeasureMultiTextHeight(canvas, AText, measured, kMaxTextWidth);
  if (measured.height() > kMaxTextHeight) {
    FLastRowText = QStringLiteral("...");
  } else {
    FLastRowText.clear();
  }
  const qreal lineWidth = std::round(TextWidthEx(canvas, AText));
  // paintEvent takes 39 px off each way (20 inset, twice 9.5 margin), so 50 leaves 11 px to spare
  // in width and 40 leaves 1 px in height. A text 500 high is capped to a 400 px widget: 361 px
  // inside, 337 after the row of dots.
  const int w = static_cast<int>(std::min(measured.width(), lineWidth) + 50);
  const int h = static_cast<int>(std::min<qreal>(measured.height() + 40, kMaxHeight));
  const int parentW = parentWidget() != nullptr ? parentWidget()->width() : 0;
  const int parentH = parentWidget() != nullptr ? parentWidget()->height() : 0;
  qreal x = AX;
  qreal y = AY;
  // Opens on the other side of the point when it would cross the parent's edge: at x = 700 in a
  // parent 800 wide, a 200 px bubble starts at 500.
  if (AX + w > parentW) x = AX - w;
  if (AY + h > parentH) y = AY - h;
  setGeometry(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)), w, h);
  update();
  show();
}

void TRemarkLayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Inset at the left and top only, which holds the bubble off the point when it opens to the
  // right and below.
  const QRectF bubble = QRectF(rect()).adjusted(kRemarkBubbleInset, kRemarkBubbleInset, 0, 0);
  painter.setOpacity(0.9);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kRemarkBubbleColor));
  painter.drawRoundedRect(bubble, 3, 3);
  painter.setOpacity(1);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 1));
  // Half a pixel inwards puts the 1 px line on pixel centres, so it stays sharp under
  // antialiasing.
  painter.drawRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  QRectF textArea = bubble.adjusted(kRemarkTextMargin, kRemarkTextMargin, -kRemarkTextMargin, -kRemarkTextMargin);
  painter.setFont(TextFont());
  if (!FLastRowText.isEmpty()) {
    textArea.setBottom(textArea.bottom() - kRemarkLastRowHeight);
    const QRectF lastRow(textArea.left(), textArea.bottom(), textArea.width(), kRemarkLastRowHeight);
    painter.drawText(lastRow, Qt::AlignLeading | Qt::AlignVCenter, FLastRowText);
  }
  painter.save();
  // Cuts off lines that would run into the row of dots.
  painter.setClipRect(textArea);
  // Remarks come from project files: plain text, never markup.
  painter.drawText(textArea, Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap, FText);
  painter.restore();
}

// --- rubber band ---------------------------------------------------------------

TSelectLayer::TSelectLayer(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("SelectLayer"));
  setCursor(Qt::CrossCursor);
  hide();
}

void TSelectLayer::SetPageWorker(TFeskPageWorker* AWorker) { FPageWorker = AWorker; }

void TSelectLayer::mousePressEvent(QMouseEvent* event) {
  FMousePt = event->position();
  // Other buttons start no selection, but their release still hides the layer.
  if (event->button() != Qt::LeftButton) return;
  FSelRect = QRectF(FMousePt, QSizeF(0, 0));
  FSelComRectItems.clear();
  FSelAnchorPoint = FMousePt;
  FIsSelecting = true;
  update();
}

void TSelectLayer::mouseMoveEvent(QMouseEvent* event) {
  FMousePt = event->position();
  if (!FIsSelecting) return;
  // Normalized, so dragging up or left works too: from (100, 80) to (40, 20) gives a 60 x 60
  // rectangle at (40, 20).
  FSelRect = QRectF(FSelAnchorPoint, FMousePt).normalized();
  // Collected afresh on every move, so components drop out when the rectangle shrinks.
  FSelComRectItems.clear();
  const QGraphicsView* view = ItemView(FPageWorker);
  // A view is found only for a live worker, so the null check on it covers FPageWorker as well.
  if (view != nullptr && FPageWorker->GetActiveGroup() != nullptr) CollectTouched(FPageWorker->GetActiveGroup(), view);
  update();
}

// Walks nested groups too, whether or not the group itself is touched. Width and height are
// unscaled and take the zoom here: 100 x 20 at 1.5 covers 150 x 30. A rectangle without width or
// height intersects nothing.
void TSelectLayer::CollectTouched(TFeskGroup* AGroup, const QGraphicsView* AView) {
  const qreal zoom = FPageWorker->GetScaleValue();
  for (TFeskComponent* com : AGroup->Items()) {
    auto* text = qobject_cast<TFeskTextComponent*>(com);
    if (text != nullptr && !text->MultilineText().isEmpty()) {
      const QPointF topLeft = SceneToWidget(AView, this, com->mapToScene(QPointF(0, 0)));
      const QRectF bounds(topLeft, QSizeF(com->Width() * zoom, com->Height() * zoom));
      if (bounds.intersects(FSelRect)) FSelComRectItems.append(bounds);
    }
    if (auto* group = qobject_cast<TFeskGroup*>(com)) CollectTouched(group, AView);
  }
}

void TSelectLayer::mouseReleaseEvent(QMouseEvent* event) {
  FMousePt = event->position();
  if (FIsSelecting) {
    update();
    const QGraphicsView* view = ItemView(FPageWorker);
    // Cleared before the handler runs, so IsSelecting() is already false inside it. The handler
    // must not delete the layer, which is still hidden afterwards.
    FIsSelecting = false;
    if (FOnSelected) {
      QRectF onScene = FSelRect;
      if (view != nullptr) {
        // Without a view the rectangle goes out in widget coordinates.
        onScene = QRectF(WidgetToScene(view, this, FSelRect.topLeft()), WidgetToScene(view, this, FSelRect.bottomRight()));
      }
      FOnSelected(this, onScene);
    }
  }
  hide();
}

void TSelectLayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(kBackGroundFill));
  // Until a drag starts only the veil shows.
  if (!FIsSelecting) return;
  const QColor fill = QColor::fromRgba(kFill);
  painter.setPen(QPen(fill, 1));
  for (const QRectF& item : FSelComRectItems) {
    const QRectF inner = item.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setOpacity(0.2);
    painter.fillRect(inner, fill);
    painter.setOpacity(1);
    painter.drawRect(inner);
  }
  painter.setPen(QPen(QColor::fromRgba(kSelStroke), 1));
  painter.drawRect(FSelRect.adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace tavlo
