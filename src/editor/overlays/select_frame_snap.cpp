// Where snapping puts a moved frame or a dragged grip.
#include <cmath>

#include "components/base/fesk_group.h"
#include "editor/overlays/select_frame.h"
#include "editor/overlays/snap_align_line.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// Turns a raw drag into a snapped one, for moves in GetSnapMovePos and for grips in
// GetSnapSizePoint. Both clear the page editor's alignment list, compute an alignment point and a
// grid point separately, and leave the choice to CombineSnapPoints. That method reads the same
// list again, so it must run after the list has been built. The grid size must be above zero in
// the helpers here, which the callers check first.
bool IsOffGrid(double p, int G) { return std::fmod(p, G) != 0; }

// A coordinate off the grid goes to the next line once the travel passes it,
// to the previous one once the travel passes that, and stays otherwise.
double GridStep(double p, double d, int G) {
  // With p at 13 and a grid of 10 the lines are 10 and 20. A travel of 8 passes 7 and gives 20, a
  // travel of -4 passes -3 and gives 10, and a travel of 5 leaves 13.
  const double prev = std::trunc(p / G) * G;
  const double next = prev + G;
  if (d > next - p) return next;
  if (d < prev - p) return prev;
  return p;
}

}  // namespace

QPointF TFeskSelectFrame::CombineSnapPoints(QPointF Free, QPointF AlignPt, QPointF GridPt) const {
  const TFeskWorkerParams* params = FPageWorker->Params();
  QPointF result = Free;
  if (params->IsSnapAlign() && params->IsSnapToGrid()) {
    // One axis only takes the alignment.
    result = GridPt;
    if (FPageWorker->HasSnapAlignValues()) {
      if (FPageWorker->IsSnapAlignHori()) {
        result.setX(AlignPt.x());
      } else {
        result.setY(AlignPt.y());
      }
    }
  } else if (params->IsSnapAlign()) {
    result = AlignPt;
  } else if (params->IsSnapToGrid()) {
    result = GridPt;
  }
  // Rounding applies even when neither kind of snapping is on. Only callers that ignore snapping
  // return earlier and keep fractions.
  return QPointF(RoundHalfEven(result.x()), RoundHalfEven(result.y()));
}

QPointF TFeskSelectFrame::GetSnapMovePos(bool IgnoreSnap, float dX, float dY, float W, float H) {
  // Clearing comes before the early return, so candidates of the previous mouse move do not linger
  // once snapping is ignored.
  FPageWorker->ClearSnapAlignList();
  const QPointF pos = Position();
  const QPointF target = pos + QPointF(dX, dY);
  if (IgnoreSnap) return target;
  const TFeskWorkerParams* params = FPageWorker->Params();
  TFeskGroup* group = GetActiveGroup();
  const QPointF offset = group != nullptr ? group->PosOffset() : QPointF();
  QPointF alignPt = pos;
  QPointF gridPt = pos;
  if (params->IsSnapAlign()) {
    // Starting from the target means that an axis without a matching record follows the pointer
    // freely.
    alignPt = target;
    FPageWorker->BuildMoveSnapAlignList(QRectF(target - offset, QSizeF(W, H)));
    for (const TSnapAlignRec* rec : FPageWorker->SnapAlignList()) {
      switch (rec->Align) {
        case TAlign::AlLeft: alignPt.setX(rec->Value); break;
        // The records name the edge or centre that should meet the value, while the result is the
        // left top corner. For a value of 300 and a width of 80, the right edge gives 220 and the
        // centre gives 260. A later record for the same axis overwrites an earlier one.
        case TAlign::AlRight: alignPt.setX(rec->Value - W); break;
        case TAlign::AlCenter: alignPt.setX(rec->Value - RoundHalfEven(W / 2.0)); break;
        case TAlign::AlTop: alignPt.setY(rec->Value); break;
        case TAlign::AlBottom: alignPt.setY(rec->Value - H); break;
        case TAlign::AlMiddle: alignPt.setY(rec->Value - RoundHalfEven(H / 2.0)); break;
      }
    }
  }
  const int G = params->SnapGridSize();
  if (params->IsSnapToGrid() && G > 0) {
    const bool offX = IsOffGrid(pos.x(), G);
    const bool offY = IsOffGrid(pos.y(), G);
    if (!FPageWorker->HasSnapAlignValues() && (offX || offY)) {
      // The frame first comes onto the grid, one axis at a time.
      if (offX) {
        gridPt.setX(GridStep(pos.x(), dX, G));
      } else {
        gridPt.setY(GridStep(pos.y(), dY, G));
      }
    } else {
      // Travel counts in whole grid steps only, so with a grid of 10 a drag of 17 moves 10 and a
      // drag of -9 moves nothing. A frame on the grid therefore stays on it.
      gridPt = pos + QPointF(std::trunc(dX / G) * G, std::trunc(dY / G) * G);
    }
  }
  return CombineSnapPoints(target, alignPt, gridPt);
}

QPointF TFeskSelectFrame::GetSnapSizePoint(bool IgnoreSnap, float X, float Y, float /*W*/,
                                           float /*H*/) {
  FPageWorker->ClearSnapAlignList();
  const QPointF free(X, Y);
  if (IgnoreSnap) return free;
  const TFeskWorkerParams* params = FPageWorker->Params();
  TFeskGroup* group = GetActiveGroup();
  const QPointF offset = group != nullptr ? group->PosOffset() : QPointF();
  // Grid lines and alignment values are compared in the parent's coordinates, so the point is
  // mapped there and each snapped result is mapped back into the frame.
  const QPointF P = mapToParent(free);
  QPointF alignPt = free;
  if (params->IsSnapAlign()) {
    // The direction is 1 for the left and right grips, 2 for top and bottom, and 3 for the
    // corners.
    const int Dir = (FCanSize_L || FCanSize_R) ? 1 : (FCanSize_T || FCanSize_B) ? 2 : 3;
    const QPointF p = P - offset;
    FPageWorker->BuildSizeSnapAlignList(QRectF(Position() - offset, Size()), Dir,
                                        static_cast<float>(p.x()), static_cast<float>(p.y()));
    if (FPageWorker->HasSnapAlignValues()) {
      QPointF a = P;
      for (const TSnapAlignRec* rec : FPageWorker->SnapAlignList()) {
        if (rec->Align == TAlign::AlLeft) a.setX(rec->Value);
        if (rec->Align == TAlign::AlTop) a.setY(rec->Value);
      }
      alignPt = mapFromParent(a);
    }
  }
  QPointF gridPt = free;
  const int G = params->SnapGridSize();
  // When alignment has found something, the grid point stays at the pointer, so CombineSnapPoints
  // snaps one axis and leaves the other free.
  if (params->IsSnapToGrid() && G > 0 && !FPageWorker->HasSnapAlignValues() &&
      (IsOffGrid(P.x(), G) || IsOffGrid(P.y(), G))) {
    // Right and bottom edges go to the line beyond the pointer, left and top
    // edges to the line before it.
    const double gx = (std::trunc(P.x() / G) + (IsRightSizingDirection() ? 1 : 0)) * G;
    const double gy = (std::trunc(P.y() / G) + (IsBottomSizingDirection() ? 1 : 0)) * G;
    gridPt = mapFromParent(QPointF(gx, gy));
  }
  return CombineSnapPoints(free, alignPt, gridPt);
}

}  // namespace tavlo
