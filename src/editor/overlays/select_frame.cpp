/*
 * Keeps one frame fitted over the selected components of the active group and turns pointer and
 * key input on it into selecting, moving, sizing, cloning and gap dragging. Refresh fits the frame
 * and has the page worker record how each component sits in it. A press chooses the kind of drag
 * and stores it in flags, moves act on the frame by those flags, and the release carries the
 * result to the components, sends the change messages and adds an undo command. Group and
 * selection are read afresh through the page worker, so they may change between calls.
 */
#include "editor/overlays/select_frame.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainterPath>
#include <cmath>

#include "components/base/component_commands.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_invisual_interactive_com.h"
#include "components/base/component_markers.h"
#include "components/base/group_kind_interfaces.h"
#include "components/data/table/table_undo.h"
#include "core/dispatcher_messages.h"
#include "core/undo_manager.h"
#include "components/containers/repeater.h"
#include "editor/overlays/gaper.h"
#include "editor/overlays/repeater_handles.h"
#include "editor/overlays/table_editor.h"
#include "editor/page_worker.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kFrameSelColor = 0xFF41C7D6u;

// Right and bottom edges are outside.
bool HalfOpenContains(const QRectF& rect, QPointF point) {
  // With half-open edges, two rectangles that touch never both claim the shared edge: for 0 to 10
  // and 10 to 20, x = 10 belongs to the second. A rectangle of zero width or height contains no
  // point.
  return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() &&
         point.y() < rect.bottom();
}

bool HasMode(TFeskComponent* com, TDirection mode) { return com->SizeModes().Contains(mode); }

// Empties the selection list without telling anyone.
void ClearSelectionQuietly(TFeskGroup* group) {
  // Loops over a copy of the list, because each pass takes an entry out of the group's own list
  // and would upset an iteration over it.
  for (TFeskComponent* selected : TFeskComList(group->SelItems())) {
    group->RemoveComToSelItems(selected);
  }
}

}  // namespace

TFeskSelectFrame::TFeskSelectFrame(QGraphicsItem* parent)
    : TSizeMoveControl(parent),
      SelGripFill(TBrushKind::Solid, 0xFFFFFFFFu),
      SelFill(TBrushKind::Solid, kFrameSelColor),
      SizeLabelFill(TBrushKind::Solid, 0xFF000000u),
      SelGripStroke(TBrushKind::Solid, 0xFFFFFFFFu),
      SelStroke(TBrushKind::Solid, kFrameSelColor) {
  // The restriction rectangle is the available area, taken at each press.
  FRestrictSizeWithParentControl = false;
  FRestrictSize = true;
  // Without this flag setFocus() in Refresh has no effect, and keyPressEvent would not get the
  // keys.
  setFlag(QGraphicsItem::ItemIsFocusable);
  FTableEditor = new table_views::TTableEditor(this);
  FHander = new THander(this);
  // The repeater is looked up when the handle fires, not when the callback is set, so it acts on
  // whatever is selected at that moment. SmVert adds a row; any other mode adds a column.
  FHander->OnDispatchHanderMode = [this](TDirection AMode) {
    TFeskGroup* group = GetActiveGroup();
    auto* repeater = group != nullptr ? qobject_cast<TFeskRepeater*>(group->GetSelOneItem()) : nullptr;
    if (repeater == nullptr) return;
    if (AMode == TDirection::SmVert) {
      repeater->AppendRow();
    } else {
      repeater->AppendColumn();
    }
  };
  FGaper = new TGaper(this);
  // A changed gap shifts the repeater's layout, so the handle's detached button has to be placed
  // again. The callback reads FHander when it runs, and FHander is created before the gaper.
  FGaper->OnChanged = [this] { FHander->PlaceDetachedButton(); };
}

TFeskSelectFrame::~TFeskSelectFrame() {
  // The table editor is deleted by hand, not left to the clean-up of child items. The exchange
  // clears the member before the delete begins, so code reached during it reads null instead of a
  // half-destroyed editor.
  MarkDestroying();
  // The overlay lets go of its table before the items go.
  delete std::exchange(FTableEditor, nullptr);
}

TFeskComponent* TFeskSelectFrame::WideSelBorderCom() const {
  TFeskGroup* group = GetActiveGroup();
  TFeskComponent* one = group != nullptr ? group->GetSelOneItem() : nullptr;
  // The cast yields null both for no single selection and for a component without the interface,
  // so callers can use the result as a plain yes or no.
  return dynamic_cast<IWideSelBorderCom*>(one) != nullptr ? one : nullptr;
}

ITable* TFeskSelectFrame::SelTable() const {
  TFeskGroup* group = GetActiveGroup();
  return group != nullptr ? dynamic_cast<ITable*>(group->GetSelOneItem()) : nullptr;
}

float TFeskSelectFrame::Zoom() const {
  // Callers divide by this value, so a missing page worker or a scale of zero or less falls back
  // to 1.
  const float zoom = FPageWorker != nullptr ? FPageWorker->GetScaleValue() : 1;
  return zoom > 0 ? zoom : 1;
}

// Dividing by the zoom gives the grip size in local units: a grip size of 8 becomes 4 at zoom 2
// and 16 at zoom 0.5, which keeps the grips equally large on screen.
float TFeskSelectFrame::GetGripSize2() { return FGripSize / Zoom(); }

TFeskGroup* TFeskSelectFrame::GetActiveGroup() const {
  return FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
}

TFeskComponent* TFeskSelectFrame::GetSelOneCom() const {
  TFeskGroup* group = GetActiveGroup();
  return group != nullptr ? group->GetSelOneItem() : nullptr;
}

void TFeskSelectFrame::SetMouseDownState(bool Value) {
  // Two flags are set because MouseMove rewrites FIsMouseDown on each move. FOriginIsMouseDown
  // keeps the choice made at the press, so it can be restored after the first move of a
  // handed-over press has been swallowed.
  FOriginIsMouseDown = Value;
  FIsMouseDown = Value;
}

void TFeskSelectFrame::UpdateRestrictSizeRect() {
  if (FPageWorker != nullptr) FRestrictSizeRect = FPageWorker->GetComsAvailablePositionArea();
}

void TFeskSelectFrame::SetIsPreview(bool Value) {
  FIsPreview = Value;
  Repaint();
}

// Showing and fitting.

void TFeskSelectFrame::TriggerRepeaterMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  TFeskGroup* group = GetActiveGroup();
  auto* repeater = group != nullptr ? qobject_cast<TFeskRepeater*>(group->GetSelOneItem()) : nullptr;
  if (repeater == nullptr) return;
  // The point goes through scene coordinates, since the repeater and the frame need not share a
  // parent item. The handle's own press step comes after the repeater has seen the press.
  const QPointF local = repeater->mapFromScene(mapToScene(point));
  repeater->TriggerMouseDown(button, shift, static_cast<float>(local.x()), static_cast<float>(local.y()));
  FHander->MouseDownStep();
}

void TFeskSelectFrame::HideFrame() {
  FHander->HideHander();
  SetVisible(false);
  // Besides being hidden, the frame gives up its area: with zero size its rectangle contains no
  // point until Refresh fits it again.
  SetBounds(QRectF(0, 0, 0, 0));
}

void TFeskSelectFrame::Refresh() {
  // The table editor is settled before the early return for an empty selection, so that
  // deselecting a table also detaches the editor from it.
  if (ITable* table = SelTable()) {
    FTableEditor->SetMaster(table);
  } else {
    FTableEditor->HideSelf();
    FTableEditor->SetMaster(nullptr);
  }
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr || group->SelItems().isEmpty()) {
    HideFrame();
    return;
  }
  prepareGeometryChange();  // the grips' reach follows the zoom
  // The selection's rectangle is in the group's coordinates, and adding PosOffset brings it into
  // the frame's. Further down PosOffset is taken off again to get the offset for the components.
  SetBounds(group->GetAvailableComsRect(group->SelItems()).translated(group->PosOffset()));
  ConfirmSizeModeAndMinSize();
  const QPointF offset = Position() - group->PosOffset();
  // The ratios must be recorded after SetBounds, because the offset and the frame passed along
  // have to be the fitted ones. LayOutSelection later places the components with the same kind of
  // arguments.
  for (TFeskComponent* com : group->SelItems()) {
    FPageWorker->RecordComLayoutRatios(com, static_cast<float>(offset.x()),
                                       static_cast<float>(offset.y()), this);
  }
  if (auto* repeater = qobject_cast<TFeskRepeater*>(group->GetSelOneItem())) {
    FHander->SetBounds(LocalRect());
    FHander->SetCom(repeater);
    FHander->SetVisible(true);
  } else {
    FHander->HideHander();
  }
  SetHitTest(true);
  SetVisible(true);
  setZValue(1);  // above the components and the lines on the content
  Repaint();
  // While a value is coming from the inspector, the focus stays where it is; taking it here would
  // interrupt the typing.
  if (!FPageWorker->GetIsValueFromInspector()) {
    setFocus();
    if (FOnFocused) FOnFocused(this);
  }
}

void TFeskSelectFrame::ConfirmSizeModeAndMinSize() {
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr || group->SelItems().isEmpty()) return;
  const TFeskComList& sel = group->SelItems();
  // A single component brings its own minimum size. An axis it cannot be sized on needs no care
  // here, because GripAvailable does not offer the grips for it.
  if (sel.size() == 1) {
    FAllComsIsFixedSize = sel.first()->SizeModes().IsEmpty();
    FMinSize = sel.first()->MinSize();
    return;
  }
  qreal minW = 0, minH = 0;
  FAllComsIsFixedSize = true;
  // For several components, the minimum on each axis is the largest need among them, and a
  // component that cannot be sized on an axis counts with its current size there. A fixed
  // component 120 wide beside a sizable one with minimum width 40 gives 120. One sizable component
  // is enough to clear FAllComsIsFixedSize.
  for (TFeskComponent* com : sel) {
    const bool hori = HasMode(com, TDirection::SmHori);
    const bool vert = HasMode(com, TDirection::SmVert);
    const QSizeF comMin = com->MinSize();
    if (!hori && !vert) {
      minW = std::max<qreal>(minW, com->Width());
      minH = std::max<qreal>(minH, com->Height());
    } else if (hori && !vert) {
      minW = std::max(minW, comMin.width());
      minH = std::max({minH, static_cast<qreal>(com->Height()), comMin.height()});
    } else if (vert && !hori) {
      minW = std::max({minW, static_cast<qreal>(com->Width()), comMin.width()});
      minH = std::max(minH, comMin.height());
    } else {
      minW = std::max(minW, comMin.width());
      minH = std::max(minH, comMin.height());
    }
    if (hori || vert) FAllComsIsFixedSize = false;
  }
  FMinSize = QSizeF(minW, minH);
}

void TFeskSelectFrame::LayOutSelection() {
  // Needs an active group and a page worker; the callers here have checked for the group. The
  // frame must already have its final bounds, since the components are placed from its position
  // and size.
  TFeskGroup* group = GetActiveGroup();
  const QPointF offset = Position() - group->PosOffset();
  for (TFeskComponent* com : group->SelItems()) {
    FPageWorker->AdjustComBound(com, static_cast<float>(offset.x()),
                                static_cast<float>(offset.y()), this);
  }
}

void TFeskSelectFrame::ChangeSelComBound(const QString& APropName, int Value) {
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr) return;
  const TFeskComList& sel = group->SelItems();
  if (APropName == QLatin1String("X")) {
    // Each component moves by the frame's own difference, which keeps the distances between them.
    // With the frame at 100 and Value 130, d is 30 and a component at 110 goes to 140. The
    // difference has to be taken before SetPosition changes the frame.
    const float d = Value - static_cast<float>(Position().x());
    for (TFeskComponent* com : sel) com->SetX(com->GetX() + d);
    SetPosition(QPointF(Value, Position().y()));
  } else if (APropName == QLatin1String("Y")) {
    const float d = Value - static_cast<float>(Position().y());
    for (TFeskComponent* com : sel) com->SetY(com->GetY() + d);
    SetPosition(QPointF(Position().x(), Value));
  } else if (APropName == QLatin1String("Width") && Value >= 1) {
    SetSize(QSizeF(Value, Height()));
    LayOutSelection();
  } else if (APropName == QLatin1String("Height") && Value >= 1) {
    SetSize(QSizeF(Width(), Value));
    LayOutSelection();
  }
  group->Repaint();
}

// Grips.

QPointF TFeskSelectFrame::GripPoint(TGrip grip) const {
  const qreal w = Width(), h = Height();
  switch (grip) {
    case TGrip::L: return {0, h / 2};
    case TGrip::T: return {w / 2, 0};
    case TGrip::R: return {w, h / 2};
    case TGrip::B: return {w / 2, h};
    case TGrip::LT: return {0, 0};
    case TGrip::RT: return {w, 0};
    case TGrip::RB: return {w, h};
    case TGrip::LB: return {0, h};
  }
  return {};
}

QRectF TFeskSelectFrame::GripHotRect(TGrip grip) {
  QRectF rect = GripRectAt(GripPoint(grip));
  InflateGripHotRect(rect);
  return rect;
}

// Returns a reference so that callers can read and write the flag through one lookup. LB leaves
// the switch for the final return, so every path ends in a real flag.
bool& TFeskSelectFrame::HotFlag(TGrip grip) {
  switch (grip) {
    case TGrip::L: return FHot_L;
    case TGrip::T: return FHot_T;
    case TGrip::R: return FHot_R;
    case TGrip::B: return FHot_B;
    case TGrip::LT: return FHot_LT;
    case TGrip::RT: return FHot_RT;
    case TGrip::RB: return FHot_RB;
    case TGrip::LB: break;
  }
  return FHot_LB;
}

// Unlike the hot flags, which follow the pointer, these mark the grip that a press has taken.
// ConfirmActiveGrip sets the flag through this reference.
bool& TFeskSelectFrame::CanSizeFlag(TGrip grip) {
  switch (grip) {
    case TGrip::L: return FCanSize_L;
    case TGrip::T: return FCanSize_T;
    case TGrip::R: return FCanSize_R;
    case TGrip::B: return FCanSize_B;
    case TGrip::LT: return FCanSize_LT;
    case TGrip::RT: return FCanSize_RT;
    case TGrip::RB: return FCanSize_RB;
    case TGrip::LB: break;
  }
  return FCanSize_LB;
}

bool TFeskSelectFrame::GripAvailable(TGrip grip) const {
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr || group->SelItems().isEmpty()) return false;
  // Several components can be sized freely as soon as one of them is sizable; otherwise the modes
  // of the first decide. A single component with just SmHori offers L and R but no corners. Under
  // proportional sizing the edges drop out, because pulling one edge alone would change the ratio.
  const bool freeMulti = group->SelItems().size() >= 2 && !FAllComsIsFixedSize;
  TFeskComponent* first = group->SelItems().first();
  const bool hori = freeMulti || HasMode(first, TDirection::SmHori);
  const bool vert = freeMulti || HasMode(first, TDirection::SmVert);
  switch (grip) {
    case TGrip::L:
    case TGrip::R: return hori && !FIsProportionSizing;
    case TGrip::T:
    case TGrip::B: return vert && !FIsProportionSizing;
    default: return freeMulti || (hori && vert);
  }
}

bool TFeskSelectFrame::AnyGripHot() const {
  return FHot_L || FHot_T || FHot_R || FHot_B || FHot_LT || FHot_RT || FHot_RB || FHot_LB;
}

bool TFeskSelectFrame::IsPosChangeByHotPoint() const {
  // These are the grips that move the left or top edge and so shift the frame's origin. R, B and
  // RB leave the origin in place. MouseUp uses this to tell whether sizing also moved the
  // components.
  return FCanSize_L || FCanSize_LT || FCanSize_LB || FCanSize_T || FCanSize_RT;
}

// Tests FMouseDownPos, so the press must have stored it, and any change of selection must be done
// before the call. At most one grip is taken. False means that the press is free for moving,
// cloning or the gap handle.
bool TFeskSelectFrame::ConfirmActiveGrip() {
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr) return false;
  if (group->SelItems().size() >= 2 && !FAllComsIsFixedSize && FIsPreview) return false;
  // Edges first: they win where hit rectangles overlap.
  for (TGrip grip : {TGrip::L, TGrip::T, TGrip::R, TGrip::B, TGrip::LT, TGrip::RT, TGrip::RB,
                     TGrip::LB}) {
    if (GripAvailable(grip) && HalfOpenContains(GripHotRect(grip), FMouseDownPos)) {
      CanSizeFlag(grip) = true;
      return true;
    }
  }
  return false;
}

bool TFeskSelectFrame::IsKeepRatio() {
  TFeskComponent* com = GetSelOneCom();
  // Without a single selected component the answer is false. A component can refuse proportional
  // sizing even while Shift asks for it.
  return com != nullptr && FIsProportionSizing && com->IsSizingProportionAllowed();
}

void TFeskSelectFrame::UpdateHotGrips(QPointF point) { DoUpdateHotGrips(point); }

void TFeskSelectFrame::DoUpdateHotGrips(QPointF point) {
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr || group->SelItems().isEmpty()) return;
  TFeskComponent* one = group->GetSelOneItem();
  // With several components selected there is no one set of size modes to ask, so the position
  // alone decides which grip is hot.
  auto tested = [&](TGrip grip) {
    if (one == nullptr) return true;
    const bool hori = HasMode(one, TDirection::SmHori);
    const bool vert = HasMode(one, TDirection::SmVert);
    switch (grip) {
      case TGrip::L:
      case TGrip::R: return hori;
      case TGrip::T:
      case TGrip::B: return vert;
      default: return hori && vert;
    }
  };
  // Changes are collected over all the grips, so moves that leave the highlights alone do not
  // repaint the frame each time.
  bool changed = false;
  for (TGrip grip : {TGrip::L, TGrip::T, TGrip::R, TGrip::B}) {
    const bool hot = tested(grip) && HalfOpenContains(GripHotRect(grip), point);
    changed |= HotFlag(grip) != hot;
    HotFlag(grip) = hot;
  }
  const struct {
    TGrip grip;
    bool& old;
  } corners[] = {{TGrip::LT, FHot_LT_Old}, {TGrip::RT, FHot_RT_Old}, {TGrip::LB, FHot_LB_Old},
                 {TGrip::RB, FHot_RB_old}};
  for (const auto& corner : corners) {
    bool hot = HotFlag(corner.grip);
    // During a proportional drag the corner that was hot stays hot, even when the pointer strays
    // off it because the ratio holds the corner elsewhere. The remembered flags are updated just
    // outside such drags, so they still name the corner the drag began on.
    if (!FIsProportionSizing || !FSizing) {
      hot = tested(corner.grip) && HalfOpenContains(GripHotRect(corner.grip), point);
      corner.old = hot;
    } else if (corner.old) {
      hot = true;
    }
    changed |= HotFlag(corner.grip) != hot;
    HotFlag(corner.grip) = hot;
  }
  if (FIsProportionSizing) FHot_L = FHot_T = FHot_R = FHot_B = false;
  if (changed) Repaint();

  // In proportional mode a sizing cursor shows when the component allows its ratio to be kept; in
  // free mode this test always passes.
  const bool keep = FIsProportionSizing ? IsKeepRatio() : true;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  if (one != nullptr) {
    const bool hori = HasMode(one, TDirection::SmHori);
    const bool vert = HasMode(one, TDirection::SmVert);
    if ((FHot_LT || FHot_RB) && hori && vert && keep) {
      cursor = Qt::SizeFDiagCursor;
    } else if ((FHot_RT || FHot_LB) && hori && vert && keep) {
      cursor = Qt::SizeBDiagCursor;
    } else if ((FHot_L || FHot_R) && hori && keep) {
      cursor = Qt::SizeHorCursor;
    } else if ((FHot_T || FHot_B) && vert && keep) {
      cursor = Qt::SizeVerCursor;
    }
    // A point outside the frame's rectangle with no grip cursor lies on the wide band, where a
    // press drags the component.
    if (cursor == Qt::ArrowCursor && dynamic_cast<IWideSelBorderCom*>(one) != nullptr &&
        !HalfOpenContains(LocalRect(), point)) {
      cursor = Qt::SizeAllCursor;
    }
    // The grips' cursors come first; inside, a repeater's stretches.
    const Qt::CursorShape gap = PlaceGaper(point);
    // PlaceGaper has run whatever the cursor was, because it also updates the bounds of the gap
    // handle. Its cursor alone gives way to a grip's.
    if (cursor == Qt::ArrowCursor) cursor = gap;
  } else if (FHot_LT || FHot_RB) {
    cursor = Qt::SizeFDiagCursor;
  } else if (FHot_RT || FHot_LB) {
    cursor = Qt::SizeBDiagCursor;
  } else if (FHot_L || FHot_R) {
    cursor = Qt::SizeHorCursor;
  } else if (FHot_T || FHot_B) {
    cursor = Qt::SizeVerCursor;
  }
  SetCursor(cursor);
}

bool TFeskSelectFrame::IsSizeHotContainPoint(QPointF AbsolutePos) {
  // Takes a scene point. All eight grips are tested, including ones the selection cannot be sized
  // by, so a hit does not promise that a press there starts sizing.
  const QPointF point = mapFromScene(AbsolutePos);
  for (TGrip grip : {TGrip::L, TGrip::T, TGrip::R, TGrip::B, TGrip::LT, TGrip::RT, TGrip::RB,
                     TGrip::LB}) {
    if (HalfOpenContains(GripHotRect(grip), point)) return true;
  }
  return false;
}

// Area and hit testing.

QRectF TFeskSelectFrame::boundingRect() const {
  const qreal g = FGripSize / Zoom();
  qreal grow = (g + 4) / Zoom();
  // The wide band is repainted with the frame.
  if (WideSelBorderCom() != nullptr) grow = std::max<qreal>(grow, 9);
  return LocalRect().adjusted(-grow, -grow, grow, grow);
}

bool TFeskSelectFrame::PointInObjectLocal(QPointF point) const {
  // The whole inside counts as a hit, so presses on a component beneath land on the frame first;
  // MouseDown then looks up what lies under the point.
  if (HalfOpenContains(LocalRect(), point)) return true;
  // The band reaches 8 units beyond the frame. shape(), TestCanMove and MouseDown use the same 8
  // and must change together, or a press would be accepted in one place and refused in another.
  // boundingRect grows by at least 9 to cover it.
  if (WideSelBorderCom() != nullptr && HalfOpenContains(LocalRect().adjusted(-8, -8, 8, 8), point)) return true;
  const qreal g = FGripSize / Zoom();
  // Each grip answers in a square centred on its point and reaching g to either side: a grip size
  // of 8 at zoom 1 gives a square of 16 by 16.
  for (TGrip grip : {TGrip::L, TGrip::R, TGrip::T, TGrip::B, TGrip::LT, TGrip::LB, TGrip::RT,
                     TGrip::RB}) {
    const QPointF c = GripPoint(grip);
    if (HalfOpenContains(QRectF(c.x() - g, c.y() - g, 2 * g, 2 * g), point)) return true;
  }
  return false;
}

bool TFeskSelectFrame::contains(const QPointF& point) const { return PointInObjectLocal(point); }

QPainterPath TFeskSelectFrame::shape() const {
  QPainterPath path;
  path.addRect(WideSelBorderCom() != nullptr ? LocalRect().adjusted(-8, -8, 8, 8) : LocalRect());
  const qreal g = FGripSize / Zoom();
  for (TGrip grip : {TGrip::L, TGrip::R, TGrip::T, TGrip::B, TGrip::LT, TGrip::LB, TGrip::RT,
                     TGrip::RB}) {
    const QPointF c = GripPoint(grip);
    path.addRect(QRectF(c.x() - g, c.y() - g, 2 * g, 2 * g));
  }
  // The grip squares overlap the body. Under the default odd-even rule those overlaps would count
  // as outside and leave holes at the grips.
  path.setFillRule(Qt::WindingFill);
  return path;
}

// Qt event plumbing.

QPointF TFeskSelectFrame::ScreenPointOf(QPointF point) const {
  if (scene() == nullptr || scene()->views().isEmpty()) return mapToScene(point);
  const QGraphicsView* view = scene()->views().first();
  // Screen points stay comparable while the frame moves along under the pointer, which local
  // points do not. MouseUp compares the press and the release this way.
  return view->viewport()->mapToGlobal(view->mapFromScene(mapToScene(point)));
}

void TFeskSelectFrame::TakeMouseEvent(QGraphicsSceneMouseEvent* event) {
  // MouseMove has no argument for the buttons, so the held ones are kept here for it to read.
  FButtons = event->buttons();
  // The scene maps the point with the transform of the last repaint; the
  // frame moves between two events of one drag.
  event->setPos(sceneTransform().inverted().map(event->scenePos()));
}

void TFeskSelectFrame::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  TakeMouseEvent(event);
  TSizeMoveControl::mousePressEvent(event);
}

void TFeskSelectFrame::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  TakeMouseEvent(event);
  TSizeMoveControl::mouseMoveEvent(event);
}

void TFeskSelectFrame::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  TakeMouseEvent(event);
  // Gives back the grab that MouseDown took for a handed-over press, once the last button is up.
  // With another button still held the frame keeps the mouse.
  if (FIsMouseCaptured && event->buttons() == Qt::NoButton) {
    FIsMouseCaptured = false;
    ungrabMouse();
  }
  TSizeMoveControl::mouseReleaseEvent(event);
}

void TFeskSelectFrame::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  TakeMouseEvent(event);
  // The flag holds just while the base class handles this event. In preview, MouseDown reads it to
  // tell the second press of a double click from an ordinary one.
  FIsDoubleClickPress = true;
  TSizeMoveControl::mouseDoubleClickEvent(event);
  FIsDoubleClickPress = false;
}

void TFeskSelectFrame::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
  // Qt sends hover moves while no button is down. Clearing the buttons keeps MouseMove from
  // reading those left over from the last drag.
  FButtons = Qt::NoButton;
  event->setPos(sceneTransform().inverted().map(event->scenePos()));
  TSizeMoveControl::hoverMoveEvent(event);
}

void TFeskSelectFrame::keyPressEvent(QKeyEvent* event) {
  // The editor's key bindings further up see every key the frame leaves.
  event->setAccepted(KeyDown(event->key(), event->modifiers()));
}

QMenu* TFeskSelectFrame::PopupMenu() const { return qobject_cast<QMenu*>(FPopupMenu.data()); }

void TFeskSelectFrame::SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

void TFeskSelectFrame::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  // The right press has already chosen what the menu acts on.
  QMenu* menu = PopupMenu();
  // An ignored event is offered onward by Qt, so without a menu, or in preview, something beneath
  // the frame can still answer it.
  if (menu == nullptr || FIsPreview) {
    event->ignore();
    return;
  }
  menu->popup(event->screenPos());
}

// Pointer.

bool TFeskSelectFrame::HitAvailable(Qt::MouseButton button, Qt::KeyboardModifiers shift) {
  // Picks the presses that may select, move, size or clone: plain left or right, any button with
  // Alt, and Shift on a hot corner. The rest, such as Ctrl, or Shift away from the corners, go to
  // the branch of MouseDown that adds to or takes from the selection.
  if (shift == Qt::NoModifier && (button == Qt::LeftButton || button == Qt::RightButton)) {
    return true;
  }
  if (shift.testFlag(Qt::AltModifier)) return true;
  return shift.testFlag(Qt::ShiftModifier) && (FHot_LT || FHot_RT || FHot_RB || FHot_LB);
}

bool TFeskSelectFrame::TestCanMove() {
  TFeskGroup* group = GetActiveGroup();
  bool result = group != nullptr && group->SelItemsCanMove();
  // For a component with the wide border the press must also lie within the band or on a grip,
  // here with 2 units to spare. If it does and the component is a table, the table is switched
  // over as a side effect. The result gates sizing as well as moving, since MouseMove stops early
  // without FCanMove.
  if (result && WideSelBorderCom() != nullptr) {
    bool inGrip = false;
    const qreal g = GetGripSize2() + 2;
    for (TGrip grip : {TGrip::L, TGrip::R, TGrip::T, TGrip::B, TGrip::LT, TGrip::LB, TGrip::RT, TGrip::RB}) {
      const QPointF c = GripPoint(grip);
      inGrip = inGrip || HalfOpenContains(QRectF(c.x() - g, c.y() - g, 2 * g, 2 * g), FMouseDownPos);
    }
    result = HalfOpenContains(LocalRect().adjusted(-8, -8, 8, 8), FMouseDownPos) || inGrip;
    if (result) {
      if (ITable* table = SelTable()) table->SwitchToCheckTable();
    }
  }
  return result;
}

void TFeskSelectFrame::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                 QPointF point) {
  TSizeMoveControl::MouseDown(button, shift, point);
  UpdateRestrictSizeRect();
  // The link-target thumbnail comes with the link bars.
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr || group->SelItems().isEmpty()) return;
  // Ended by EndSnapDrag in MouseUp, which the early return for the gap handle there calls too.
  FPageWorker->BeginSnapDrag();
  FMousePos = point;
  FScreenMouseDownPos = ScreenPointOf(point);
  FDownPosOfPageWorker = point + Position();
  // A press handed over by a component: the frame takes the rest of the drag.
  if (scene() != nullptr && scene()->mouseGrabberItem() != this && isVisible()) {
    grabMouse();
    FIsMouseCaptured = true;
  }
  TFeskComponent* com = GetSelOneCom();
  // In preview the press stops here: a plain left double click fires the component's interaction,
  // and nothing is selected, moved or sized.
  if (FIsPreview) {
    if (FIsDoubleClickPress && button == Qt::LeftButton && shift == Qt::NoModifier &&
        com != nullptr) {
      TTriggerRecord trigger;
      com->FillTrigger(trigger, com->mapFromItem(this, point));
      com->TriggerInteraction(QStringLiteral("atDoubleClick"), trigger, false);
    }
    return;
  }
  // The press point must be stored before TestCanMove and ConfirmActiveGrip, which both read it.
  // FOldPositionPoint is the start from which MouseUp measures how far the frame went.
  FMouseDownPos = point;
  FOldMouseDownPos = point;
  FOldPositionPoint = Position();
  // A press made with Shift decides between proportional and free sizing.
  FIsProportionSizing = com != nullptr
                            ? shift.testFlag(Qt::ShiftModifier) || com->IsProportionAlways()
                            : shift.testFlag(Qt::ShiftModifier);

  if (HitAvailable(button, shift)) {
    const QPointF absolute = mapToScene(point);
    TFeskComponent* under = group->GetTopZOrderCom(absolute, true);
    // A press picks another component if that one is not locked, not yet selected and no grip is
    // hot. The grip comes first, so a component lying beneath it does not steal the start of a
    // sizing drag.
    bool other = under != nullptr && !under->Locked() &&
                 !group->SelItems().contains(under) && !AnyGripHot();
    if (WideSelBorderCom() != nullptr && under != nullptr) {
      // Inside the frame the press reaches what lies under it; the band grabs the selection.
      other = !(HalfOpenContains(LocalRect().adjusted(-8, -8, 8, 8), point) &&
                !HalfOpenContains(LocalRect(), point));
    }
    if (other) {
      // The drag goes on with the new component, so the press point is restated in its
      // coordinates. A component at (200, 50) in the scene, unscaled and pressed at (210, 70),
      // gives (10, 20), and MouseMove then gets the right delta once the frame lies over it.
      FMouseDownPos = under->mapFromScene(absolute);
      if (group->ChildrenCoordinateMode() == TGroupChildCoordinateMode::cmRelative &&
          parentItem() != nullptr) {
        FOldPositionPoint = parentItem()->mapFromScene(under->mapToScene(QPointF(0, 0)));
      } else {
        FOldPositionPoint = under->Position();
      }
      // The swap is made now so that the tests below already see the new selection, and quietly so
      // that the announcement comes once, from SelOneItem.
      ClearSelectionQuietly(group);
      group->AddComToSelItems(under);
    }
    // Width over height, so 200 by 100 gives 2. Zero height gives 0 instead of a division by zero.
    FRatio = Height() > 0 ? Width() / Height() : 0;
    FCanMove = TestCanMove();
    if (!ConfirmActiveGrip()) {
      // A press can come without a hover move just before it, so the gap handle is placed for this
      // very point before its mode is read.
      if (button == Qt::LeftButton && shift == Qt::NoModifier && dynamic_cast<IRepeater*>(GetSelOneCom()) != nullptr) {
        PlaceGaper(point);
      }
      if (FGaper->Mode() != TGaperMode::gmNone && dynamic_cast<IRepeater*>(GetSelOneCom()) != nullptr &&
          button == Qt::LeftButton && shift == Qt::NoModifier) {
        // The press is the gap handle's until it is released.
        FGaper->ShowSelf();
        FGaper->SetRepeaterObj(dynamic_cast<IRepeater*>(GetSelOneCom()));
        FGaper->DispatchMouseDown(button, shift, mapToItem(FGaper, point));
        FIsGaperDragging = true;
        // The frame must not count as dragged while the gap handle has the press. Until the
        // release, MouseMove passes the moves on because of FIsGaperDragging.
        SetMouseDownState(false);
        return;
      }
      if (shift == Qt::NoModifier && button == Qt::RightButton) {
        SetMouseDownState(false);
        // A right press on a selected component keeps the selection for the
        // menu; empty space inside the frame still clears it.
        if (other || under == nullptr || !group->SelItems().contains(under)) group->SelOneItem(under);
      } else if (shift.testFlag(Qt::AltModifier)) {
        // Nothing is copied yet. The moves shift just the frame, and MouseUp decides whether
        // copies are made.
        FCloning = true;
      } else if (other) {
        SetMouseDownState(under->CanMove());
        group->SelOneItem(under);
      } else {
        SetMouseDownState(true);
      }
      // Comes after the selection has been settled, so the repeater told about the press is the
      // one that this press left selected.
      TriggerRepeaterMouseDown(button, shift, point);
    }
    // When a grip was hit, sizing starts with the next move.
    FPageWorker->IndexSnapCandidates();
  } else if (shift & (Qt::ShiftModifier | Qt::ControlModifier)) {
    // The flag and the page id were left by UpdateLinkFlagHover during a move with Ctrl held. On a
    // link flag the press follows the link and leaves the selection alone.
    if (FIsHoveredLinkFlag) {
      if (FPageWorker->OnSkipToTargetPage && com != nullptr) {
        FPageWorker->OnSkipToTargetPage(FPageWorker, com->ID(), FIsHoveredLinkTargetPageID);
      }
    } else {
      TFeskComponent* under = group->GetTopZOrderCom(mapToScene(point), true);
      if (under != nullptr) {
        if (group->SelItems().contains(under)) {
          group->RemoveComToSelItems(under);
        } else {
          // A component of this kind is selected alone, so the others are dropped before it is
          // added.
          if (qobject_cast<TFeskInvisualInteractiveCom*>(under) != nullptr) {
            ClearSelectionQuietly(group);
          }
          group->AddComToSelItems(under);
        }
      }
      // The list was changed piece by piece above; this one call makes the result the current
      // selection.
      group->SelCurrentItems();
    }
  }
}

void TFeskSelectFrame::UpdatePreviewCursor(QPointF point) {
  Qt::CursorShape cursor = Qt::ArrowCursor;
  if (TFeskComponent* com = GetSelOneCom()) {
    for (int i = 0; i < com->Links()->Count(); ++i) {
      const __TFeskLink* link = com->Links()->Items(i);
      // The first link in list order that contains the point and has a target wins. The frame
      // covers the one selected component, so the point needs no mapping.
      if (HalfOpenContains(link->Area().Coords, point) && !link->TargetPageID().isEmpty()) {
        cursor = Qt::PointingHandCursor;
        break;
      }
    }
  }
  SetCursor(cursor);
}

void TFeskSelectFrame::UpdateLinkFlagHover(QPointF point) {
  if (TFeskComponent* com = GetSelOneCom()) {
    for (int i = 0; i < com->Links()->Count(); ++i) {
      const __TFeskLink* link = com->Links()->Items(i);
      // A hit returns before the reset below, which leaves the target page for the next press.
      // Moving off the flag clears it again, so that a later Ctrl press is free to change the
      // selection.
      if (HalfOpenContains(TFeskComponent::GetLinkFlagRect(link), point) &&
          !link->TargetPageID().isEmpty()) {
        SetCursor(Qt::PointingHandCursor);
        FIsHoveredLinkFlag = true;
        FIsHoveredLinkTargetPageID = link->TargetPageID();
        return;
      }
    }
  }
  SetCursor(Qt::ArrowCursor);
  FIsHoveredLinkFlag = false;
  FIsHoveredLinkTargetPageID.clear();
}

Qt::CursorShape TFeskSelectFrame::PlaceGaper(QPointF point) {
  // The handle is emptied first, so that no old gap stays active when the point has left it, the
  // selection is no repeater or preview is on.
  FGaper->UpdateBounds(TGaperMode::gmNone, QRectF(), 0, TGaperDownMode::dpTop);
  TFeskComponent* one = GetSelOneCom();
  auto* repeater = dynamic_cast<IRepeater*>(one);
  if (repeater == nullptr || FIsPreview) return Qt::ArrowCursor;
  // The frame lies over the repeater: its coordinates are the repeater's.
  const QPointF local = one->mapFromScene(mapToScene(point));
  switch (repeater->UpdateGaperRect(FGaper, Size(), local)) {
    case TGaperMode::gmVert:
      return Qt::SizeVerCursor;
    case TGaperMode::gmHori:
      return Qt::SizeHorCursor;
    default:
      return Qt::ArrowCursor;
  }
}

void TFeskSelectFrame::MouseMove(Qt::KeyboardModifiers shift, QPointF point) {
  if (!isEnabled()) return;
  // While the gap handle has the press, it gets the moves and nothing else here runs, not even the
  // base class.
  if (FIsGaperDragging) {
    FGaper->DispatchMouseMove(shift, mapToItem(FGaper, point));
    return;
  }
  TSizeMoveControl::MouseMove(shift, point);
  if (FPageWorker->IsShowLinkDragButtonByMouseMove() && GetActiveGroup() != nullptr &&
      GetActiveGroup()->SelItems().size() == 1) {
    FPageWorker->SetIsShowLinkDragButtonByMouseMove(false);
    FPageWorker->ResetLinkDragButtonbars(false);
    FPageWorker->RefreshLinkDragButtonbars();
  }
  FMousePos = point;
  if (FIsMouseDownDispatchedFromCom) {
    // The first move after a press handed over by a component moves nothing.
    FIsMouseDown = false;
    FIsMouseDownDispatchedFromCom = false;
  } else {
    FIsMouseDown = FOriginIsMouseDown;
  }
  if (!FIsPreview && (FCloning || FIsMouseDown)) {
    // Pressing or letting go of Alt switches between duplicating and moving.
    FCloning = shift.testFlag(Qt::AltModifier);
    // Keeps the two states exclusive: with Alt held the drag is cloning, without it moving. The
    // enclosing test limits this to a drag that is already one or the other, so Alt does not turn
    // sizing into cloning.
    SetMouseDownState(!FCloning);
  }
  if (FIsPreview) {
    UpdatePreviewCursor(point);
    return;
  }
  if (shift.testFlag(Qt::ControlModifier)) {
    // Nothing moves or sizes while Ctrl is held.
    UpdateLinkFlagHover(point);
    return;
  }
  const QPointF delta = point - FMouseDownPos;
  // When the drag makes the view scroll, the page worker takes this move over and the frame is not
  // placed a second time.
  if (FIsMouseDown && FPageWorker->AutoScrollByDrag(point, static_cast<float>(delta.x()),
                                                     static_cast<float>(delta.y()))) {
    return;
  }
  FPageWorker->HideSnapAlignlines();
  TFeskComponent* one = GetSelOneCom();
  FIsProportionSizing = one != nullptr
                            ? shift.testFlag(Qt::ShiftModifier) || one->IsProportionAlways()
                            : shift.testFlag(Qt::ShiftModifier);
  const bool idle = FButtons == Qt::NoButton && shift == Qt::NoModifier;
  // Hot grips are refreshed on a plain hover or with Shift held, but not while the frame is moved
  // or cloned, so the highlight does not jump about during those drags.
  if ((idle || shift.testFlag(Qt::ShiftModifier)) && !FIsMouseDown && !FCloning) {
    UpdateHotGrips(point);
  }
  if (!FButtons.testFlag(Qt::LeftButton) || !FCanMove) return;
  FIsMoving = true;
  FPageWorker->HideAssistToolbar();
  FPageWorker->HideLinkDragButtonbars();
  // The left button is down, yet the frame is neither moving nor cloning, so the drag belongs to a
  // grip. Comparing p with point tells SizeByActiveGrips whether snapping left the pointer's point
  // as it was.
  if (!FIsMouseDown && !FCloning) {
    const QPointF p = GetSnapSizePoint(false, static_cast<float>(point.x()),
                                       static_cast<float>(point.y()), Width(), Height());
    SizeByActiveGrips(p, p == point);
    if (FPageWorker->HasSnapAlignValues()) FPageWorker->ShowSnapAlignLines(true);
    return;
  }
  if (auto* arrow = dynamic_cast<IArrowCom*>(GetSelOneCom())) arrow->SetIsDrawTextAllowed(false);
  QPointF pos = GetSnapMovePos(false, static_cast<float>(delta.x()), static_cast<float>(delta.y()),
                               Width(), Height());
  // Shift keeps the move on the axis with the larger travel. From (100, 100) to (130, 108) the
  // travel is 30 across and 8 down, so y goes back to 100. Equal travel stays horizontal.
  if (shift.testFlag(Qt::ShiftModifier)) {
    if (std::abs(FOldPositionPoint.y() - pos.y()) > std::abs(FOldPositionPoint.x() - pos.x())) {
      pos.setX(FOldPositionPoint.x());
    } else {
      pos.setY(FOldPositionPoint.y());
    }
  }
  if (FPageWorker->HasSnapAlignValues()) FPageWorker->ShowSnapAlignLines(false);
  // Just the frame is moved here; MouseUp adds the whole offset to the components at the end.
  SetPosition(pos);
  // The limit comes after snapping and the Shift lock, so it has the last word on the position.
  if (FPageWorker->IsAllowOverContentBounds()) {
    SetPosition(FPageWorker->LimitPosToAvailableArea(static_cast<float>(pos.x()),
                                                     static_cast<float>(pos.y()), Width(),
                                                     Height()));
  }
  FPageWorker->HideTextInputer(1);
}

void TFeskSelectFrame::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               QPointF point) {
  if (!isEnabled()) return;
  if (FIsGaperDragging) {
    // Cleared before the handle is told, so that code it sets off already finds the frame out of
    // the gap drag.
    FIsGaperDragging = false;
    FPageWorker->EndSnapDrag();
    FGaper->DispatchMouseUp(button, shift, mapToItem(FGaper, point));
    return;
  }
  TSizeMoveControl::MouseUp(button, shift, point);
  FPageWorker->EndSnapDrag();
  FIsMoving = false;
  FMousePos = point;
  FIsHoveredLinkFlag = false;
  FIsHoveredLinkTargetPageID.clear();
  FIsProportionSizing = false;
  TFeskGroup* group = GetActiveGroup();
  if (group == nullptr) return;
  // A copy, so that the steps below keep to the components that were dragged, in the same order,
  // even if one of them changes the group's selection.
  const TFeskComList sel = group->SelItems();
  for (TFeskComponent* com : sel) {
    if (auto* arrow = dynamic_cast<IArrowCom*>(com)) arrow->SetIsDrawTextAllowed(true);
  }
  QList<QRectF> oldBounds;
  // Taken before the offset is added and before LayOutSelection, because these are the values that
  // undo goes back to.
  for (TFeskComponent* com : sel) oldBounds << QRectF(com->Position(), com->Size());
  if (FHander->isVisible()) FHander->MouseUpStep();
  // The frame must have been dragged, or sized by a grip that shifts its origin, and the pointer
  // must have moved on screen. This has to be worked out before the active grips and the mouse
  // state are cleared just below.
  const bool moved = (FIsMouseDown || IsPosChangeByHotPoint()) &&
                     ScreenPointOf(point) != FScreenMouseDownPos;
  const bool wasSizing = FSizing;
  // The tables are recorded before the layout changes them, and Finish closes the record after it.
  // Without sizing the list is empty.
  TTableSizeRecord tables(wasSizing ? sel : TFeskComList());
  if (FIsMouseDown || IsAnyGripActive()) ClearActiveGrips();
  SetMouseDownState(false);
  if (moved) {
    // Each component gets the same offset: a frame dragged from (100, 100) to (130, 100) moves
    // them all 30 to the right. When the frame was sized as well, LayOutSelection then gives them
    // their final places.
    const QPointF offset = Position() - FOldPositionPoint;
    for (TFeskComponent* com : sel) com->SetPosition(com->Position() + offset);
  }
  if (FPageWorker->IsAutoScrolling()) FPageWorker->StopAutoScroll();
  FPageWorker->HideSnapAlignlines();
  if (FSizing) {
    FSizing = false;
    LayOutSelection();
    if (sel.size() == 1) sel.first()->Repaint();
  }
  // Sent after every component has its new bounds, so that a handler looking at a neighbour does
  // not find it half way.
  if (moved || wasSizing) {
    for (TFeskComponent* com : sel) {
      com->DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), true);
    }
  }
  for (TFeskComponent* com : sel) {
    group->doChildComMoved(com);
    group->doChildComSized(com);
  }
  // One undo step per release; a command whose values all stayed is dropped.
  auto cmd = std::make_unique<TPropertyCmd>();
  // oldBounds was filled from sel in the same order, so one index serves both lists.
  for (qsizetype i = 0; i < sel.size(); ++i) {
    TFeskComponent* com = sel[i];
    const QRectF& old = oldBounds[i];
    cmd->AddPropValue(com, QStringLiteral("X"), static_cast<float>(old.x()), com->GetX(), false, false);
    cmd->AddPropValue(com, QStringLiteral("Y"), static_cast<float>(old.y()), com->GetY(), false, false);
    cmd->AddPropValue(com, QStringLiteral("Width"), static_cast<float>(old.width()), com->Width(),
                      false, false);
    cmd->AddPropValue(com, QStringLiteral("Height"), static_cast<float>(old.height()), com->Height(),
                      false, false);
  }
  if (TUndoManager* undo = FPageWorker->GetUndoManager()) undo->AddCommand(tables.Finish(std::move(cmd)));
  // No component: the selection.
  if (moved && group->SelItemsCanMove()) {
    FPageWorker->NotifyPropertiesChange(nullptr, {QStringLiteral("X"), QStringLiteral("Y")});
  }
  if (wasSizing && group->SelItemsCanSize()) {
    FPageWorker->NotifyPropertiesChange(nullptr, {QStringLiteral("Width"), QStringLiteral("Height")});
  }
  if ((moved || wasSizing) && sel.size() == 1) FPageWorker->ResetLinkDragButtonbars(true);
  if (!FIsPreview && FCloning) {
    // Only a drop with Alt still held, 4 or more units away, copies; the frame
    // then follows the copies through the new selection.
    const QPointF offset = Position() - FOldPositionPoint;
    // The frame returns to the originals whatever comes next. An offset of (3, 3) ends there; (5,
    // 0) passes the test, and CloneCom gets it as the distance for the copies.
    SetPosition(FOldPositionPoint);
    FCloning = false;
    if (shift.testFlag(Qt::AltModifier) && (std::abs(offset.x()) >= 4 || std::abs(offset.y()) >= 4)) {
      group->CloneCom(offset);
    }
  }
  if (group->IsEditingGroup()) {
    group->Repaint();
    FPageWorker->RefreshScrollViewController();
    FPageWorker->RefreshEditGroupMaskLayer(false);
  }
  Repaint();
  if (!FPageWorker->GetIsPreview()) FPageWorker->RefreshAssistToolbar();
  FPageWorker->ShowArrowCurveAdjuster();
  FPageWorker->HideTopLayer();
  if (FPageWorker->GetIsPreview()) HideFrame();
  // A still left click on a selected table reaches its editor as a cell click.
  const QPointF screenMove = ScreenPointOf(point) - FScreenMouseDownPos;
  // The distance is taken on screen, so the zoom does not change what counts as a still click:
  // under 4 on both axes. The threshold for cloning above is in the frame's own units.
  if (shift == Qt::NoModifier && button == Qt::LeftButton && std::abs(screenMove.x()) < 4 &&
      std::abs(screenMove.y()) < 4) {
    HandleTableClick(button, shift, point);
  }
}

void TFeskSelectFrame::HandleTableClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  ITable* table = SelTable();
  if (table == nullptr || table->GetEditor() == nullptr) return;
  table->GetEditor()->DispatchCellClick(button, shift, static_cast<float>(point.x()), static_cast<float>(point.y()));
}

bool TFeskSelectFrame::KeyDown(int Key, Qt::KeyboardModifiers Shift) {
  // Shift asks for proportional sizing, which has no edge grips, so their highlight goes at once
  // and does not wait for the next move.
  if (Shift.testFlag(Qt::ShiftModifier) && AnyEdgeHot()) {
    FHot_L = FHot_T = FHot_R = FHot_B = false;
    SetCursor(Qt::ArrowCursor);
    Repaint();
  }
  // False leaves the key event unaccepted in keyPressEvent. In preview that holds for every key,
  // Return included.
  if (FPageWorker == nullptr || FPageWorker->GetIsPreview()) return false;
  // Components take no key events of their own yet.
  if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return false;
  FPageWorker->ExecuteReturnKey();
  return true;
}

void TFeskSelectFrame::DblClick() { DoFrameDblClick(); }

void TFeskSelectFrame::DoFrameDblClick() {
  if (FIsPreview) return;
  TFeskComponent* com = GetSelOneCom();
  if (com == nullptr) return;
  // A double click brings no point of its own, so the last one kept by the mouse handlers is used.
  // The component reacts first, and then the page worker may start editing it.
  const QPointF at = com->mapFromItem(this, FMousePos);
  com->DoDoubleClickAfterSelected(static_cast<float>(at.x()), static_cast<float>(at.y()));
  FPageWorker->EditComAfterDblClick(com, static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void TFeskSelectFrame::MouseEnter() {
  FShowHovered = true;
  Repaint();
}

void TFeskSelectFrame::DoMouseLeave() {
  SetCursor(Qt::ArrowCursor);
  FShowHovered = false;
  FHot_L = FHot_T = FHot_R = FHot_B = false;
  FHot_LT = FHot_RT = FHot_RB = FHot_LB = false;
  // The remembered corner flags go too; otherwise a proportional drag would light its corner up
  // again on the next update.
  FHot_LT_Old = FHot_LB_Old = FHot_RT_Old = FHot_RB_old = false;
  Repaint();
}

}  // namespace tavlo
