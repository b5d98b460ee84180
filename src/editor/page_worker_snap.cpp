// Snapping: the candidates a dragged frame or grip is pulled onto, and the
// alignment lines shown for them.
#include <optional>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/snap_align_line.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

bool IsHoriAlign(TAlign Align) {
  return Align == TAlign::AlLeft || Align == TAlign::AlCenter || Align == TAlign::AlRight;
}

bool IsRelativeGroup(const TFeskGroup* AGroup) {
  return AGroup->ChildrenCoordinateMode() == TGroupChildCoordinateMode::cmRelative;
}

// One axis of a component as the list builders see it.
struct TSnapAxis {
  double Pos = 0;
  double Size = 0;
};

}  // namespace

void TFeskPageWorker::TSnapAlignRecFree::operator()(TSnapAlignRec* ARec) const { delete ARec; }

void TFeskPageWorker::ClearSnapAlignList() {
  FSnapAlignList.clear();
  FSnapAlignRecs.clear();
}

void TFeskPageWorker::AddSnapAlignRec(double Value, TAlign Align, bool IsShowLine) {
  std::unique_ptr<TSnapAlignRec, TSnapAlignRecFree> rec(
      new TSnapAlignRec{RoundHalfEvenInt(Value), Align, IsShowLine});
  FSnapAlignList.append(rec.get());
  FSnapAlignRecs.push_back(std::move(rec));
}

void TFeskPageWorker::ShiftSnapAlignList(QPointF AOffset) {
  const int dx = RoundHalfEvenInt(AOffset.x());
  const int dy = RoundHalfEvenInt(AOffset.y());
  for (TSnapAlignRec* rec : FSnapAlignList) rec->Value += IsHoriAlign(rec->Align) ? dx : dy;
}

bool TFeskPageWorker::IsSnapAlignWithin(double A, double B) const {
  return B - FSnapAlignTolerance <= A && A <= B + FSnapAlignTolerance;
}

bool TFeskPageWorker::IsSnapAlignWithinHalf(double A, double B) const {
  const double half = FSnapAlignTolerance / 2.0;
  return B - half <= A && A <= B + half;
}

bool TFeskPageWorker::IsSnapAlignHori() const {
  for (const TSnapAlignRec* rec : FSnapAlignList) {
    if (IsHoriAlign(rec->Align)) return true;
  }
  return false;
}

bool TFeskPageWorker::IsHoriRangeOverlapped(const QRectF& R, TFeskComponent* ACom) const {
  const double cx = ACom->GetX();
  const double right = cx + ACom->Width();
  return (R.left() <= right && right <= R.right()) || (cx <= R.left() && R.right() <= right) ||
         (R.left() <= cx && cx <= R.right());
}

bool TFeskPageWorker::IsVertRangeOverlapped(const QRectF& R, TFeskComponent* ACom) const {
  const double cy = ACom->GetY();
  const double bottom = cy + ACom->Height();
  return (R.top() <= bottom && bottom <= R.bottom()) || (cy <= R.top() && R.bottom() <= bottom) ||
         (R.top() <= cy && cy <= R.bottom());
}

void TFeskPageWorker::AddGuideSnapAlignRecs(float X, float Y, bool IsMoving, float Width,
                                            float Height) {
  if (FGuideLineList == nullptr) return;
  for (const TGuideLineValue& guide : *FGuideLineList) {
    const double v = guide.Value;
    if (guide.IsHori) {
      // A line standing at x = v.
      if (IsSnapAlignWithin(X, v)) AddSnapAlignRec(v, TAlign::AlLeft, !IsMoving);
      if (IsMoving && IsSnapAlignWithin(X + Width, v)) AddSnapAlignRec(v, TAlign::AlRight, false);
    } else {
      if (IsSnapAlignWithin(Y, v)) AddSnapAlignRec(v, TAlign::AlTop, !IsMoving);
      if (IsMoving && IsSnapAlignWithin(Y + Height, v)) AddSnapAlignRec(v, TAlign::AlBottom, false);
    }
  }
}

void TFeskPageWorker::BuildMoveSnapAlignList(const QRectF& R) {
  ClearSnapAlignList();
  TFeskGroup* group = FActiveGroup;
  if (group == nullptr || FContent == nullptr) return;
  const double m = FSnapAlignMargin;
  double W = 0, H = 0;
  bool centres = true;
  if (IsRelativeGroup(group)) {
    W = group->Width();
    H = group->Height();
  } else {
    W = FContent->Width();
    H = FContent->Height();
    const TFeskPlatform platform = FProjectParams.FeskPlatform;
    centres = platform != TFeskPlatform::MtBlank && platform != TFeskPlatform::MtCustom;
  }
  const double r = R.x(), s = R.y(), w = R.width(), h = R.height();
  if (centres) {
    if (IsSnapAlignWithin(r + w / 2, W / 2)) AddSnapAlignRec(W / 2, TAlign::AlCenter);
    if (IsSnapAlignWithin(s + h / 2, H / 2)) AddSnapAlignRec(H / 2, TAlign::AlMiddle);
  }
  // One page edge or margin per axis: the near ones first.
  auto pageEdge = [&](double start, double size, double extent, TAlign nearAlign, TAlign farAlign) {
    for (double v : {0.0, m, 2 * m}) {
      if (IsSnapAlignWithin(start, v)) return AddSnapAlignRec(v, nearAlign);
    }
    for (double v : {extent - m, extent - 2 * m, extent}) {
      if (IsSnapAlignWithin(start + size, v)) return AddSnapAlignRec(v, farAlign);
    }
  };
  pageEdge(r, w, W, TAlign::AlLeft, TAlign::AlRight);
  pageEdge(s, h, H, TAlign::AlTop, TAlign::AlBottom);
  AddGuideSnapAlignRecs(static_cast<float>(r), static_cast<float>(s), true, static_cast<float>(w),
                        static_cast<float>(h));

  const TFeskComList& sel = group->SelItems();
  for (TFeskComponent* com : group->Items()) {
    if (sel.contains(com)) continue;
    const bool hasInner = com->IsSnapAlignInnerRect();
    const QRectF inner = hasInner ? com->GetSnapAlignInnerRect() : QRectF();
    // Edges, spacings beside an overlapping neighbour, inner edges and the
    // centre of one axis.
    auto axis = [&](TSnapAxis c, double start, double size, bool overlapped, double innerNear,
                    double innerFar, bool innerNearNeedsOverlap, TAlign nearAlign, TAlign farAlign,
                    TAlign centreAlign) {
      if (IsSnapAlignWithin(start, c.Pos)) AddSnapAlignRec(c.Pos, nearAlign);
      if (overlapped) {
        if (IsSnapAlignWithin(start, c.Pos + c.Size)) AddSnapAlignRec(c.Pos + c.Size, nearAlign);
        if (IsSnapAlignWithin(start, c.Pos + c.Size + m)) AddSnapAlignRec(c.Pos + c.Size + m, nearAlign);
      }
      if (hasInner && (overlapped || !innerNearNeedsOverlap) &&
          IsSnapAlignWithin(start, c.Pos + innerNear)) {
        AddSnapAlignRec(c.Pos + innerNear, nearAlign);
      }
      const double end = start + size;
      if (IsSnapAlignWithin(end, c.Pos + c.Size)) AddSnapAlignRec(c.Pos + c.Size, farAlign);
      if (overlapped) {
        if (IsSnapAlignWithin(end, c.Pos)) AddSnapAlignRec(c.Pos, farAlign);
        if (IsSnapAlignWithin(end, c.Pos - m)) AddSnapAlignRec(c.Pos - m, farAlign);
      }
      if (hasInner && IsSnapAlignWithin(end, c.Pos + innerFar)) AddSnapAlignRec(c.Pos + innerFar, farAlign);
      if (IsSnapAlignWithinHalf(start + size / 2, c.Pos + c.Size / 2)) {
        AddSnapAlignRec(c.Pos + c.Size / 2, centreAlign);
      }
    };
    axis({com->GetX(), com->Width()}, r, w, IsVertRangeOverlapped(R, com), inner.left(), inner.right(),
         false, TAlign::AlLeft, TAlign::AlRight, TAlign::AlCenter);
    axis({com->GetY(), com->Height()}, s, h, IsHoriRangeOverlapped(R, com), inner.top(), inner.bottom(),
         true, TAlign::AlTop, TAlign::AlBottom, TAlign::AlMiddle);
  }
  ShiftSnapAlignList(group->PosOffset());
}

void TFeskPageWorker::BuildSizeSnapAlignList(const QRectF& R, int Dir, float Px, float Py) {
  ClearSnapAlignList();
  TFeskGroup* group = FActiveGroup;
  if (group == nullptr || FContent == nullptr) return;
  const double m = FSnapAlignMargin;
  const double W = FContent->Width(), H = FContent->Height();
  const bool hori = (Dir & 1) != 0, vert = (Dir & 2) != 0;
  auto pageEdge = [&](double p, double extent, TAlign align) {
    for (double v : {0.0, m, 2 * m, extent, extent - 2 * m, extent - m}) {
      if (IsSnapAlignWithin(p, v)) return AddSnapAlignRec(v, align);
    }
  };
  // The first of the component's values the pointer is near; a spacing or
  // inner edge found on the wrong side ends the search with none.
  auto comValue = [&](double p, TSnapAxis c, bool overlapped, bool nearSideDragged,
                      bool farSideDragged, bool hasInner, double innerFirst,
                      double innerSecond) -> std::optional<double> {
    if (IsSnapAlignWithin(p, c.Pos)) return c.Pos;
    if (IsSnapAlignWithin(p, c.Pos + c.Size)) return c.Pos + c.Size;
    if (IsSnapAlignWithinHalf(p, c.Pos + c.Size / 2)) return c.Pos + c.Size / 2;
    if (!overlapped) return std::nullopt;
    if (IsSnapAlignWithin(p, c.Pos + c.Size + m)) {
      return nearSideDragged ? std::optional<double>(c.Pos + c.Size + m) : std::nullopt;
    }
    if (IsSnapAlignWithin(p, c.Pos - m)) {
      return farSideDragged ? std::optional<double>(c.Pos - m) : std::nullopt;
    }
    if (!hasInner) return std::nullopt;
    if (IsSnapAlignWithin(p, c.Pos + innerFirst)) return c.Pos + innerFirst;
    if (IsSnapAlignWithin(p, c.Pos + innerSecond)) return c.Pos + innerSecond;
    return std::nullopt;
  };
  TFeskSelectFrame* frame = FSelFrame;
  const TFeskComList& sel = group->SelItems();
  // The page and guide tests repeat per item: the frame keeps the last
  // candidate of each axis, so an item's own candidate wins over them.
  for (TFeskComponent* com : group->Items()) {
    if (hori) pageEdge(Px, W, TAlign::AlLeft);
    if (vert) pageEdge(Py, H, TAlign::AlTop);
    AddGuideSnapAlignRecs(Px, Py, false, 0, 0);
    if (sel.contains(com)) continue;
    const bool hasInner = com->IsSnapAlignInnerRect();
    const QRectF inner = hasInner ? com->GetSnapAlignInnerRect() : QRectF();
    if (hori) {
      if (const auto v = comValue(Px, {com->GetX(), com->Width()}, IsVertRangeOverlapped(R, com),
                                  frame != nullptr && frame->IsLeftSizingDirection(),
                                  frame != nullptr && frame->IsRightSizingDirection(), hasInner,
                                  inner.right(), inner.left())) {
        AddSnapAlignRec(*v, TAlign::AlLeft);
      }
    }
    if (vert) {
      if (const auto v = comValue(Py, {com->GetY(), com->Height()}, IsHoriRangeOverlapped(R, com),
                                  frame != nullptr && frame->IsTopSizingDirection(),
                                  frame != nullptr && frame->IsBottomSizingDirection(), hasInner,
                                  inner.top(), inner.bottom())) {
        AddSnapAlignRec(*v, TAlign::AlTop);
      }
    }
  }
  ShiftSnapAlignList(group->PosOffset());
}

void TFeskPageWorker::ShowSnapAlignLines(bool IsSizing) {
  if (LeftSnapAlignLine == nullptr || FActiveGroup == nullptr) return;
  QPointF origin;
  QSizeF extent;
  if (IsRelativeGroup(FActiveGroup)) {
    origin = FActiveGroup->PosOffset();
    extent = FActiveGroup->Size();
  } else {
    // The whole editor, shell frame included.
    origin = QPointF(-FShellFramePadding.left(), -FShellFramePadding.top());
    extent = Size();
  }
  for (TSnapAlignLine* line : {LeftSnapAlignLine, RightSnapAlignLine, CenterSnapAlignLine}) {
    line->SetPosition(QPointF(line->Position().x(), origin.y()));
    line->SetSize(QSizeF(line->Width(), extent.height()));
  }
  for (TSnapAlignLine* line : {TopSnapAlignLine, BottomSnapAlignLine, MiddleAlignLine}) {
    line->SetPosition(QPointF(origin.x(), line->Position().y()));
    line->SetSize(QSizeF(extent.width(), line->Height()));
  }
  for (const TSnapAlignRec* rec : FSnapAlignList) {
    if (!rec->IsShowLine) continue;
    if (IsSizing && rec->Align != TAlign::AlLeft && rec->Align != TAlign::AlTop) continue;
    TSnapAlignLine* line = nullptr;
    switch (rec->Align) {
      case TAlign::AlLeft: line = LeftSnapAlignLine; break;
      case TAlign::AlRight: line = RightSnapAlignLine; break;
      case TAlign::AlCenter: line = CenterSnapAlignLine; break;
      case TAlign::AlTop: line = TopSnapAlignLine; break;
      case TAlign::AlBottom: line = BottomSnapAlignLine; break;
      case TAlign::AlMiddle: line = MiddleAlignLine; break;
    }
    if (IsHoriAlign(rec->Align)) {
      line->SetPosition(QPointF(rec->Value, line->Position().y()));
    } else {
      line->SetPosition(QPointF(line->Position().x(), rec->Value));
    }
    line->SetVisible(true);
  }
}

void TFeskPageWorker::HideSnapAlignlines() {
  for (TSnapAlignLine* line : SnapAlignLines()) line->SetVisible(false);
}

}  // namespace tavlo
