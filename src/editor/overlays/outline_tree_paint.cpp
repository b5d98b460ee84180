/*
 * Paints the outline rows. A row draws its title, then its visible children, then the dashed lines
 * that join them. PaintTitle also computes the rectangles that hit testing, the name editor and
 * the joining lines read later, so those depend on the row having been painted. Child lists run
 * from the bottom row to the top one. The horizontal scroll is handed down so the eye column can
 * stay pinned while the painter is shifted. Thumb reuses PaintTitle for the drag picture.
 */
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "editor/overlays/outline_tree.h"

namespace tavlo {

namespace {

constexpr QRgb kOutlineSelectedStroke = 0xFF41C7D6;
constexpr QRgb kOutlineText = 0xFF1B1B1B;
constexpr QRgb kOutlineTextLocked = 0xFF999999;
constexpr QRgb kOutlineEyeCell = 0xFFE5E5E5;
constexpr QRgb kOutlineEyeBorder = 0xFFB9B9B9;
constexpr QRgb kOutlineSelectedFill = 0x4041C7D6;
constexpr QRgb kOutlineHoverFill = 0x1541C7D6;

// Goes through fromRgba because constructing a QColor straight from a QRgb drops the alpha, which
// the two translucent fills need.
QColor OutlineArgb(QRgb value) { return QColor::fromRgba(value); }

// The row shown above a child is the next entry of its parent's list.
bool OutlineNeighbourSelected(const TOutlineTreeItem* AItem, int AStep) {
  const TOutlineTreeItem* parent = AItem->ParentNode();
  if (parent == nullptr) return false;
  const auto& rows = parent->ChildNodes();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].get() != AItem) continue;
    // Signed arithmetic lets the first entry look below itself: index 0 with step -1 gives -1 and
    // returns false, where size_t would wrap.
    const auto j = static_cast<std::ptrdiff_t>(i) + AStep;
    if (j < 0 || j >= static_cast<std::ptrdiff_t>(rows.size())) return false;
    return rows[static_cast<size_t>(j)]->IsSelected();
  }
  return false;
}

}  // namespace

void TOutlineTreeItem::Paint(QPainter& p, QPointF AOrigin, float AWidth, float AScrollX) {
  if (!FIsRoot) PaintTitle(p, AOrigin, AWidth, AScrollX);
  if (!FIsExpanded) return;
  const QPointF content(AOrigin.x(), AOrigin.y() + FTitleHeight);
  const QRectF clip = p.clipBoundingRect();
  for (auto it = FChildrenNodes.rbegin(); it != FChildrenNodes.rend(); ++it) {
    TOutlineTreeItem* child = it->get();
    if (child->FComDataIsReleased) continue;
    const float top = static_cast<float>(content.y()) + child->FTop;
    // Skips subtrees outside the clip. An empty clip means the painter has none, so then nothing
    // is skipped.
    if (!clip.isEmpty() && (top > clip.bottom() || top + child->FHeight < clip.top())) continue;
    child->Paint(p, QPointF(content.x(), top), AWidth, AScrollX);
  }
  // Comes after the children because their PaintTitle sets the FLeavePoint values that the lines
  // end on.
  PaintLeaveLines(p, AOrigin);
}

void TOutlineTreeItem::PaintTitle(QPainter& p, QPointF AOrigin, float AWidth, float AScrollX) {
  const float h = FTitleHeight;
  const bool alive = IsAlive();
  const bool eyeColumn = FTreeView->ShowVisibleIcon();
  p.save();
  p.translate(AOrigin);
  p.setClipRect(QRectF(0, 0, AWidth, h));
  float x0 = eyeColumn ? h : 0;
  p.fillRect(QRectF(x0, 0, AWidth - x0, h), Qt::transparent);

  QRectF icon;
  if (eyeColumn) {
    // Adding AScrollX cancels the caller's shift to the left, which keeps the eye at the
    // viewport's edge.
    icon = QRectF((h - 16) / 2 + AScrollX, (h - 16) / 2, 16, 16);
    if (FShowVisibleIcon) FVisibleRect = icon;
    x0 = static_cast<float>(icon.right()) + 4;
  } else {
    x0 = 2;
    FVisibleRect = QRectF();
  }
  // Each level indents by 20. With h 24, FLeave 2, the eye column shown and no scroll, x0 is 24
  // and the dot spans 69 to 79.
  const QRectF dot(FLeave * 20 + x0 + 5, (h - 10) / 2, 10, 10);
  if (alive && !FIsLeafItem) {
    FExpandRect = dot.adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(OutlineArgb(FIsLocked ? 0xFF999999 : 0xFF1B1B1B));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.drawEllipse(FExpandRect);
    p.setRenderHint(QPainter::Antialiasing, false);
  } else {
    // An empty rectangle contains no point, so a leaf or dead row offers no expand spot.
    FExpandRect = QRectF();
  }
  // A leaf has no circle, so its joining line runs on to the dot's right edge; a group's line
  // stops at the left edge.
  FLeavePoint = FIsLeafItem ? QPointF(dot.right(), dot.center().y()) : QPointF(dot.left(), dot.center().y());
  FTitleRect = QRectF(dot.right(), 0, AWidth - dot.right(), h);
  // A live row is highlighted only when its component agrees that it is selected; a dead row has
  // just its own flag.
  const bool selected = FIsSelected && (!alive || FComData->IsSelected());
  if (selected) {
    p.fillRect(FTitleRect, OutlineArgb(kOutlineSelectedFill));
    p.setPen(QPen(OutlineArgb(kOutlineSelectedStroke), 1));
    const QRectF r = FTitleRect.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.drawLine(r.topRight(), r.bottomRight());
    // The edge shared with a selected neighbour is left out, so a run of selected rows gets one
    // common outline.
    if (!OutlineNeighbourSelected(this, +1)) p.drawLine(r.topLeft(), r.topRight());
    if (!OutlineNeighbourSelected(this, -1)) p.drawLine(r.bottomLeft(), r.bottomRight());
  } else if (FIsHoverd) {
    p.fillRect(FTitleRect, OutlineArgb(kOutlineHoverFill));
  }
  if (alive) {
    QFont font = FTreeView->font();
    font.setPixelSize(12);
    font.setBold(selected);
    p.setFont(font);
    p.setPen(OutlineArgb(FIsLocked ? kOutlineTextLocked : kOutlineText));
    // Keeps h - 4 free at the right: with AWidth 200, h 24 and dot.right() 79, the text runs from
    // 84 to 180.
    const QRectF text(dot.right() + 5, 0, AWidth - (h - 4) - (dot.right() + 5), h);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, GetDisplayText());
  }
  if (FLockVisible) {
    const QRectF lock = LockRect();
    const QRectF glyph(lock.center().x() - 6, lock.center().y() - 6, 12, 12);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRect(glyph.left() + 1.5, glyph.top() + 5, 9, 7);
    QPainterPath shackle;
    shackle.addRoundedRect(QRectF(glyph.left() + 3.5, glyph.top(), 5, 7), 2.5, 2.5);
    // Cutting this hole from the rounded shape leaves a shackle 1.25 thick, which is then merged
    // with the body into a single path.
    QPainterPath hole;
    hole.addRoundedRect(QRectF(glyph.left() + 4.75, glyph.top() + 1.25, 2.5, 6), 1.25, 1.25);
    path = path.united(shackle.subtracted(hole));
    p.fillPath(path, OutlineArgb(0xFF1B1B1B));
    p.setRenderHint(QPainter::Antialiasing, false);
  }
  // Drawn after the title so that the pinned cell covers whatever lies beneath it.
  if (eyeColumn) {
    const QRectF cell(AScrollX, 0, h, h);
    p.fillRect(cell, OutlineArgb(kOutlineEyeCell));
    p.setPen(QPen(OutlineArgb(kOutlineEyeBorder), 1));
    p.drawLine(QPointF(cell.right() - 0.5, 0), QPointF(cell.right() - 0.5, h));
    if (alive && FShowVisibleIcon) {
      if (FComData->IsShow()) {
        FVisibleRect = icon;
        const QPixmap& pic = FTreeView->EyePicture(FComData->IsShowInParent(), FComData->Locked());
        if (!pic.isNull()) p.drawPixmap(icon.adjusted(0.5, 0.5, -0.5, -0.5).toRect(), pic);
      } else {
        // A hidden component shows an empty box of 11 by 11, darker at the top and left than at
        // the bottom and right.
        const QRectF sq = icon.adjusted(-0.5 + 3, -0.5 + 3, 0.5 - 3, 0.5 - 3);
        p.setOpacity(FComData->Locked() ? 0.8 : 1.0);
        p.setPen(QPen(OutlineArgb(0xFF999999), 1));
        p.drawLine(sq.topLeft(), sq.topRight());
        p.drawLine(sq.topLeft(), sq.bottomLeft());
        p.setPen(QPen(OutlineArgb(0xFFFAFAFA), 1));
        p.drawLine(sq.topRight(), sq.bottomRight());
        p.drawLine(sq.bottomLeft(), sq.bottomRight());
        p.setOpacity(1);
      }
    }
  }
  p.restore();
}

void TOutlineTreeItem::PaintLeaveLines(QPainter& p, QPointF AOrigin) {
  if (!FTreeView->ShowLeaveLine() || !FIsExpanded || FChildrenNodes.empty() || FIsRoot) return;
  QPen pen(OutlineArgb(0xFFB9B9B9), 1);
  pen.setCapStyle(Qt::FlatCap);
  pen.setDashPattern({2, 2});
  p.save();
  p.translate(AOrigin);
  p.setPen(pen);
  // For an expand circle spanning 71 to 77 across and ending at 15, this gives (75.5, 16.5); the
  // half pixel centres a line of width 1.
  const QPointF start(std::round(FExpandRect.center().x() + FExpandRect.width() / 5) + 0.5,
                      std::round(FExpandRect.bottom() + 1) + 0.5);
  // The front entry is the lowest row, so a line down to it passes the other children.
  const TOutlineTreeItem* first = FChildrenNodes.front().get();
  p.drawLine(start, QPointF(start.x(), first->FTop + first->FLeavePoint.y() + FItemHeight));
  for (const auto& child : FChildrenNodes) {
    const double y = std::round(child->FTop + FItemHeight + child->FLeavePoint.y()) + 0.5;
    p.drawLine(QPointF(start.x(), y), QPointF(child->FLeavePoint.x(), y));
  }
  p.restore();
}

QPixmap TOutlineTreeItem::Thumb() {
  const bool eye = FShowVisibleIcon;
  const bool leaf = FIsLeafItem;
  // Both flags are changed only while painting, to leave out the eye and the expand circle, and
  // are put back below.
  FShowVisibleIcon = false;
  FIsLeafItem = true;
  const float width = FTreeView->ContentWidth();
  QPixmap pic(QSize(static_cast<int>(std::ceil(width)), static_cast<int>(FTitleHeight)));
  pic.fill(Qt::transparent);
  {
    QPainter p(&pic);
    PaintTitle(p, QPointF(0, 0), width, 0);
  }
  FShowVisibleIcon = eye;
  FIsLeafItem = leaf;
  return pic;
}

// ------------------------------------------------------------ eye pictures

namespace {

// An eye drawn into 16 x 16: open for shown, struck through for a hidden
// parent; greyed for locked components.
QPixmap DrawOutlineEye(bool ADeny, bool ADisabled) {
  QPixmap pic(16, 16);
  pic.fill(Qt::transparent);
  QPainter p(&pic);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink = QColor::fromRgba(ADisabled ? 0xFFB0B0B0 : 0xFF4A4A4A);
  QPainterPath lid;
  lid.moveTo(1.5, 8);
  // The control point at 1.5 pulls the curve up only to 4.75, halfway between it and the ends at
  // 8.
  lid.quadTo(8, 1.5, 14.5, 8);
  lid.quadTo(8, 14.5, 1.5, 8);
  p.setPen(QPen(ink, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(lid);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawEllipse(QPointF(8, 8), 2.3, 2.3);
  if (ADeny) {
    p.setPen(QPen(QColor::fromRgba(ADisabled ? 0xFFE0A0A0 : 0xFFD9534F), 1.6));
    p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
  }
  return pic;
}

}  // namespace

// The four parameters share one type, so a swapped order at the call would compile and show the
// wrong pictures.
void LoadOutlineEyePictures(QPixmap& ANormal, QPixmap& ADisabled, QPixmap& ADeny, QPixmap& ADisabledDeny) {
  ANormal = DrawOutlineEye(false, false);
  ADisabled = DrawOutlineEye(false, true);
  ADeny = DrawOutlineEye(true, false);
  ADisabledDeny = DrawOutlineEye(true, true);
}

}  // namespace tavlo
