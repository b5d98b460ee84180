// The selection of the page editor, finding components by group path, and the
// collection of the page's texts.

#include <QGraphicsSceneMouseEvent>
#include <algorithm>

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/base/group_kind_interfaces.h"
#include "editor/overlays/curve_adjuster.h"
#include "components/base/text_interfaces.h"
#include "core/app_status.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/page_worker_sizer.h"
#include "foundation/deferred_call.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

QStringList SplitIDList(const QString& AText) {
  QStringList ids;
  DelimiteText(ids, 1, AText);
  return ids;
}

// Each identifier names a direct child group of the group reached so far.
TFeskGroup* ResolveGroupPath(TFeskGroup* ARoot, const QString& AGroupIDPath) {
  TFeskGroup* group = ARoot;
  for (const QString& id : SplitIDList(AGroupIDPath)) {
    group = qobject_cast<TFeskGroup*>(group->GetComByID(id, false));
    // The cast gives null both for an unknown identifier and for a component that is not a group,
    // and either one ends the search. Without this the next step would use a null group.
    if (group == nullptr) return nullptr;
  }
  return group;
}

// Walks the groups depth first in item order. A hidden or outlying group is skipped with all its
// children. AbsoluteRect is in scene coordinates and counts only when IsWhole is false; a text
// that it merely overlaps is taken in full.
void CollectTexts(TFeskGroup* AGroup, bool IsWhole, bool IsIncludeHideCom,
                  const QRectF& AbsoluteRect, QString& AResult) {
  for (TFeskComponent* com : AGroup->Items()) {
    if (!IsIncludeHideCom && !com->IsShow()) continue;
    if (!IsWhole && !com->mapRectToScene(com->LocalRect()).intersects(AbsoluteRect)) continue;
    if (auto* text = qobject_cast<TFeskTextComponent*>(com)) {
      if (!text->MultilineText().isEmpty()) {
        // The break goes before a text and only when something is already there, so "A", an empty
        // text and "B" give two lines with no blank one between or after.
        if (!AResult.isEmpty()) AResult += QStringLiteral("\r\n");
        AResult += text->MultilineText();
      }
    } else if (auto* group = qobject_cast<TFeskGroup*>(com)) {
      CollectTexts(group, IsWhole, IsIncludeHideCom, AbsoluteRect, AResult);
    }
  }
}

}  // namespace

// Refreshes the frame, toolbar and mask on each call in normal state, but reports a new selection
// only when IsTrigerChangeEvent is true. AssignComPropValue passes false, because there the
// components changed and not the selection.
void TFeskPageWorker::UpdateSelection(bool IsTrigerChangeEvent) {
  if (FWorkerStatus != TPageWorkerStatus::WsNormal) return;
  if (GetAppStatusManager().AppStatus() == TFeskAppStatus::asClosingProject) return;
  if (IFeskSelectFrame* frame = GetSelFrame()) frame->Refresh();
  RefreshAssistToolbar();
  RefreshEditGroupMaskLayer(false);
  if (FActiveGroup != nullptr) FActiveGroup->Repaint();
  if (!IsTrigerChangeEvent || !OnSelectedItemChange || FActiveGroup == nullptr) return;
  RemoveLinkDragButtonbars();
  HideLinkTargetPagePanel();

  const TFeskComList& selected = FActiveGroup->SelItems();
  if (selected.isEmpty()) {
    if (ICurvedLineAdujster* adjuster = GetCurveAdjuster()) adjuster->CloseSelf();
    OnSelectedItemChange(nullptr);
    return;
  }
  // ShowArrowCurveAdjuster does not hide anything when it returns false, so an adjuster left from
  // an earlier arrow is closed here.
  if (!ShowArrowCurveAdjuster()) {
    if (ICurvedLineAdujster* adjuster = GetCurveAdjuster()) adjuster->CloseSelf();
  }
  if (selected.size() == 1 && selected.first()->IsSupportSetAsSource()) {
    _FSelComForCreateLinkDragButtonbars = selected.first();
    // The delay holds for one use: the flag is cleared here, so the next selection gets its
    // buttons at once unless SelComsInSpecifiedGroup sets it again.
    if (_FIsDelayDisplayLinkDragBtn) {
      _FIsDelayDisplayLinkDragBtn = false;
      CallByTimeOut(10, [this] { CreateLinkDragButtonbars(); }, this);
    } else {
      CreateLinkDragButtonbars();
    }
  }
  // The sender stands for the selection list: the group that holds it.
  OnSelectedItemChange(FActiveGroup);
}

// An empty AComID asks for the group itself, which is how the other methods here look up a group.
// ACreateIfNotExist creates nothing and only decides whether a missing path is logged. Callers
// must expect null for a missing root group, path or component.
TFeskComponent* TFeskPageWorker::GetComByGroupIDPath(const QString& AGroupIDPath,
                                                     const QString& AComID,
                                                     bool ACreateIfNotExist) {
  if (FRootGroup == nullptr) return nullptr;
  TFeskGroup* group = ResolveGroupPath(FRootGroup, AGroupIDPath);
  if (group == nullptr) {
    // A group that no longer exists is never made up: what was meant to go in
    // it would land somewhere else.
    if (ACreateIfNotExist) {
      TLogger::GetInstance().Warn(
          QStringLiteral("TFeskPageWorker.GetComByGroupIDPath group path not found: ") +
          AGroupIDPath);
    }
    return nullptr;
  }
  if (AComID.isEmpty()) return group;
  return group->GetComByID(AComID, false);
}

void TFeskPageWorker::SelComsInSpecifiedGroup(const QString& AGroupIDPath,
                                              const QString& AComIDs) {
  auto* group = qobject_cast<TFeskGroup*>(GetComByGroupIDPath(AGroupIDPath, QString(), false));
  if (group == nullptr) return;
  // Undo and redo select inside the group they changed: it opens with its
  // frame. While they run the undo manager records no step for the opening.
  if (!group->IsRootGroup() && !group->IsEditing()) EditGroup(group, true, nullptr);
  const QStringList ids = SplitIDList(AComIDs);
  // Without identifiers the present selection is kept, though the group may have been opened
  // above.
  if (ids.isEmpty()) return;
  group->SelNone(false);
  TFeskComList found;
  for (const QString& id : ids) {
    // Identifiers that no longer exist in the group are passed over, so the rest can still be
    // selected.
    if (TFeskComponent* com = group->GetComByID(id, false)) found.append(com);
  }
  // Components are added from back to front whatever the order of the identifiers: Z orders 5 and
  // 2 are added as 2, then 5. Equal ones keep the given order.
  std::stable_sort(found.begin(), found.end(), [](TFeskComponent* a, TFeskComponent* b) {
    return a->ZOrder() < b->ZOrder();
  });
  for (TFeskComponent* com : found) group->AddComToSelItems(com);
  // Must be set before UpdateSelection, which reads it to decide whether the link buttons come at
  // once or after a short delay.
  _FIsDelayDisplayLinkDragBtn = true;
  UpdateSelection(true);
  group->NotificationComsSelecteChanged();
  Repaint();
}

void TFeskPageWorker::CreateComInSpecifiedGroup(const QString& AGroupIDPath,
                                                const QString& AComXML,
                                                QList<TFeskComponent*>* ComList) {
  if (AComXML.isEmpty()) return;
  auto* group = qobject_cast<TFeskGroup*>(GetComByGroupIDPath(AGroupIDPath, QString(), true));
  if (group == nullptr) return;  // logged by the lookup
  TFeskComList created;
  group->CreateComItemsByXMLStr(AComXML, &created, QPointF(0, 0),
                                TCreateComFromXMLZOrderMode::zmForceEqual, false);
  // Appends without clearing, so one list can gather the components of several calls. A caller
  // that does not need them passes null.
  if (ComList != nullptr) ComList->append(created);
}

void TFeskPageWorker::ExecuteReturnKey() {
  if (FActiveGroup == nullptr) return;
  TFeskComponent* com = FActiveGroup->GetSelOneItem();
  if (com != nullptr && com->DoExecuteReturnKey()) EditComAfterReturnKey(com);
}

// Text input goes before entering a group. A component that offers input but has its inputer flag
// set still reaches the second test and is opened if it is a group.
void TFeskPageWorker::EditComAfterReturnKey(TFeskComponent* ACom) {
  auto* inputer = dynamic_cast<IComTextInputer*>(ACom);
  if (inputer != nullptr && !inputer->GetInputerFlag()) {
    ShowTextInputer();
  } else if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    EnterGroupForEdit(group);
  }
}

// Differs from the return key in that the point has to lie in the input area. A double click
// beside it enters the component when that is also a group.
void TFeskPageWorker::EditComAfterDblClick(TFeskComponent* ACom, float X, float Y) {
  auto* inputer = dynamic_cast<IComTextInputer*>(ACom);
  if (inputer != nullptr && !inputer->GetInputerFlag() && inputer->IsInputAtPoint(X, Y)) {
    ShowTextInputer();
  } else if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    EnterGroupForEdit(group);
  }
}

void TFeskPageWorker::EnterGroupForEdit(TFeskGroup* AGroup) {
  // The root group, a group already being edited and a read-only one are left alone, so the
  // callers need no tests of their own.
  if (AGroup == nullptr || AGroup->IsRootGroup() || AGroup->IsEditing() ||
      AGroup->EditMode() == TModeGroupEditMode::emReadonly) {
    return;
  }
  EditGroup(AGroup, true, nullptr);
}

// Succeeds only for a selection of exactly one arrow. On false nothing has been changed, and
// UpdateSelection closes the adjuster. The arrow is set before the adjuster is shown, so it does
// not appear with the previous one.
bool TFeskPageWorker::ShowArrowCurveAdjuster() {
  if (FActiveGroup == nullptr || FArrowCurveAdjuster == nullptr) return false;
  const TFeskComList& selected = FActiveGroup->SelItems();
  if (selected.size() != 1) return false;
  auto* arrow = dynamic_cast<IArrowCom*>(selected.first());
  if (arrow == nullptr) return false;
  FArrowCurveAdjuster->SetArrow(selected.first());
  FArrowCurveAdjuster->ShowSelf();
  arrow->SetCurveAdjuster(FArrowCurveAdjuster);
  // The control point is shown only for an arrow that is not curved.
  FArrowCurveAdjuster->SetIsControlPointVisible(!arrow->GetIsCurved());
  arrow->WHVisibleOnInspector();
  return true;
}

void TFeskPageWorker::ShowPageWorkerSizer() {
  if (FPageWorkerSizer == nullptr) return;
  FPageWorkerSizer->SetSize(Size());
  const TFeskPlatform platform = FProjectParams.FeskPlatform;
  if (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad) {
    const QSize pageSize = FProjectParams.FDefaultPageSize;
    // When the present orientation differs from the project's, the page lies on its side and its
    // width becomes the height: a page of 360 by 640 then counts as 360 high.
    const int pageHeight = GetScreenOrientation() != FProjectParams.ScreenOrientation
                               ? pageSize.width()
                               : pageSize.height();
    // On phones and pads only the height has a lower limit, the page height plus the bottom
    // padding of the shell frame. The width may go down to 0.
    FPageWorkerSizer->SetMinSize(
        QSizeF(0, RoundHalfEven(pageHeight + FShellFramePadding.bottom())));
  } else {
    FPageWorkerSizer->SetMinSize(QSizeF(200, 200));
  }
  FPageWorkerSizer->SetVisible(true);
}

void TFeskPageWorker::HidePageWorkerSizer() {
  if (FPageWorkerSizer != nullptr) FPageWorkerSizer->SetVisible(false);
}

void TFeskPageWorker::CurveAdjusterNotSelfAreaMouseDownProc(QObject* Sender,
                                                            Qt::MouseButton Button,
                                                            Qt::KeyboardModifiers Shift, float X,
                                                            float Y, bool& Missed) {
  ICurvedLineAdujster* adjuster = GetCurveAdjuster();
  if (adjuster == nullptr) return;
  auto* com = qobject_cast<TFeskComponent*>(Sender);
  if (com == nullptr) return;
  // X and Y belong to the component that was pressed, while the handler expects the adjuster's
  // coordinates, so the point goes through the scene. Missed is passed by reference for the
  // handler to set and stays as it was when there is none.
  const QPointF point = adjuster->AsControl()->mapFromScene(com->mapToScene(QPointF(X, Y)));
  if (OnArrowCurveAdjusterNotSelfAreaMouseDown) {
    OnArrowCurveAdjusterNotSelfAreaMouseDown(adjuster->AsControl(), Button, Shift,
                                             static_cast<float>(point.x()),
                                             static_cast<float>(point.y()), Missed);
  }
}

void TFeskPageWorker::ResetChildLayout() {
  RefreshEditGroupMaskLayer(true);
  RefreshScrollViewController();
  UpdateAssistToolbarPos();
}

// Also marks the page as modified, so it is not suited to a mere redraw; UpdateSelection(false)
// refreshes the frame, toolbar and mask without that.
void TFeskPageWorker::updateAssistToolbar() {
  if (IFeskSelectFrame* frame = GetSelFrame()) frame->Refresh();
  ResetLinkDragButtonbars(true);
  RefreshAssistToolbar();
  RefreshEditGroupMaskLayer(false);
  SetCurrentPageIsModified(true);
}

QString TFeskPageWorker::GetComsText(bool IsWhole, bool IsIncludeHideCom,
                                     const QRectF& AbsoluteRect) {
  QString result;
  if (FRootGroup != nullptr) {
    CollectTexts(FRootGroup, IsWhole, IsIncludeHideCom, AbsoluteRect, result);
  }
  return result;
}

// Measured from the group's origin and not from the first component: one at X 50 with a width of
// 100 gives 150. Parts at negative positions add nothing, and an empty or missing group gives 0 by
// 0.
QSizeF TFeskPageWorker::GetActiveGroupComsExtent() {
  qreal right = 0;
  qreal bottom = 0;
  if (FActiveGroup != nullptr) {
    for (TFeskComponent* com : FActiveGroup->Items()) {
      right = std::max<qreal>(right, com->GetX() + com->Width());
      bottom = std::max<qreal>(bottom, com->GetY() + com->Height());
    }
  }
  return QSizeF(right, bottom);
}

void TFeskPageWorker::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  // DblClick gets no coordinates, so the point is stored before the base class handles the event.
  FDblClickPoint = event->pos();
  TSizeMoveControl::mouseDoubleClickEvent(event);
}

void TFeskPageWorker::DblClick() {
  TSizeMoveControl::DblClick();
  if (FIsPreview || FContent == nullptr || FActiveGroup == nullptr) return;
  const QRectF contentBounds(FContent->Position(), FContent->Size());
  // Only a double click outside the page content is passed to the active group from here.
  if (!contentBounds.contains(FDblClickPoint)) FActiveGroup->OnSelfDblClick(FActiveGroup);
}

}  // namespace tavlo
