#pragma once

#include <QList>
#include <QPointF>
#include <functional>

#include "components/base/fesk_group.h"

class QGraphicsItem;

namespace tavlo {

// The top group of one page editor or page preview: every component of the
// page is nested in it. It is always in the editing state, so its children are
// edited one by one.
class TFeskRootGroup : public TFeskGroup {
  Q_OBJECT
 public:
  using TRootGroupEvent = std::function<void(TFeskRootGroup* ARootGroup)>;

  // AParent shows the page. Raises "UnKnown Error." without a page layer.
  TFeskRootGroup(QGraphicsItem* AParent, IPageWorkerLayer* PageWorker);
  ~TFeskRootGroup() override;

  int BaseID() const { return FBaseID; }
  void SetBaseID(int Value) { FBaseID = Value; }
  const TRootGroupEvent& OnBeforeStopPreviewAllFinished() const { return FOnBeforeStopPreviewAllFinished; }
  void SetOnBeforeStopPreviewAllFinished(TRootGroupEvent Value) {
    FOnBeforeStopPreviewAllFinished = std::move(Value);
  }
  // Paint the background colour (snapshots, quick previews).
  bool IsApplyColor() const { return FIsApplyColor; }
  void SetIsApplyColor(bool Value);
  // The colour painted while IsApplyColor is set: the page's background.
  void SetApplyColor(TAlphaColor Value) { SetColor(Value); }
  // Components that finished their preview-stop work.
  int BeforeStopPreviewActionCount = 0;

  QPointF CenterPoint() const { return QPointF(Width() / 2, Height() / 2); }
  // Unlocks every editable nested component without touching the selection
  // display, records them as one undo step (none when nothing was locked) and
  // answers them.
  QList<TFeskComponent*> UnLockAllComs();
  QString GetDisplayName() override;
  bool IsRootGroup() const override { return true; }
  void DoBeforeStopPreviewAllFinished() override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  int FBaseID = 0;
  TRootGroupEvent FOnBeforeStopPreviewAllFinished;
  bool FIsApplyColor = false;
};

}  // namespace tavlo
