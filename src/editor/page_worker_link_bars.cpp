/*
 * Gives each link of the one selected component its own small button bar, placed above the link or
 * beside it. Bars and links are paired by index, so changed links call for new bars. Creation
 * drops the old bars, then the reset decides whether the links form one row, the layout sets
 * positions and a can-show flag, and the refresh turns that flag into visibility. A layout alone
 * shows a bar whenever its link is enabled, so the refresh has to come last.
 */
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/basic/legacy_text_kinds.h"
#include "components/containers/fesk_master.h"
#include "components/mobile/bar_kinds.h"
#include "core/assist_toolbar_com.h"
#include "core/drag_button_rules.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/deferred_call.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// The one selected component of the active group, or none.
TFeskComponent* SingleSelectedForBars(TFeskGroup* AGroup) {
  if (AGroup == nullptr || AGroup->SelItems().size() != 1) return nullptr;
  return AGroup->SelItems().first();
}

}  // namespace

void TFeskPageWorker::CreateLinkDragButtonbars() {
  RemoveLinkDragButtonbars();
  TFeskComponent* com = SingleSelectedForBars(FActiveGroup);
  if (com == nullptr || !com->IsShow() || FSelFrame == nullptr || com->Links() == nullptr) return;
  TFeskLinks* links = com->Links();
  TInteractiveEntries* entries = com->InteractiveEntries();
  for (int i = 0; i < links->Count(); ++i) {
    auto* bar = new TFeskLinkDragButtonBar(FSelFrame, FCurrentPage);
    bar->SetVisible(false);
    bar->SetLink(links->Items(i));
    if (entries != nullptr && i < entries->GetCount()) bar->SetInteractiveEntry(entries->Items(i));
    FLinkDragButtonbarList.append(bar);
  }
  if (!FLinkDragButtonbarList.isEmpty()) {
    ResetLinkDragButtonbars(false);
    RefreshLinkDragButtonbars();
  }
  if (OnLinkDragButtonbarsCreated) OnLinkDragButtonbarsCreated(this);
}

void TFeskPageWorker::RefreshLinkDragButtonbars() {
  for (TFeskLinkDragButtonBar* bar : FLinkDragButtonbarList) {
    if (bar->Link() == nullptr) return;
  }
  TFeskComponent* com = SingleSelectedForBars(FActiveGroup);
  if (com == nullptr || FLinkDragButtonbarList.isEmpty()) return;
  LayoutLinkDragButtonbars();
  const bool master = qobject_cast<TFeskMaster*>(com) != nullptr;
  for (TFeskLinkDragButtonBar* bar : FLinkDragButtonbarList) {
    // The layout has just shown bars by Enabled alone; this narrows it to bars that have room, and
    // hides them all on a master instance.
    bar->SetVisible(bar->IsCanShow() && bar->Link()->Enabled && !master);
  }
}

void TFeskPageWorker::ResetLinkDragButtonbars(bool isNeedDelay) {
  TFeskComponent* com = SingleSelectedForBars(FActiveGroup);
  if (com == nullptr || com->Links() == nullptr) return;
  TFeskLinks* links = com->Links();
  if (links->Count() == 1 || qobject_cast<TFeskComboBox*>(com) != nullptr) {
    FIsAllLinkItemsHoriLayout = false;
  } else {
    FIsAllLinkItemsHoriLayout = true;
    const double top = links->HasLinks() ? links->Items(0)->Area().Coords.top() : 0;
    for (int i = 0; i < links->Count() && FIsAllLinkItemsHoriLayout; ++i) {
      // Tops must match exactly, and the first mismatch ends the loop: tops 0, 0, 30 do not make a
      // row.
      FIsAllLinkItemsHoriLayout = links->Items(i)->Area().Coords.top() == top;
    }
  }
  if (isNeedDelay) {
    // Owned by the editor: a close in the meantime runs nothing.
    CallByTimeOut(1, [this] { RefreshLinkDragButtonbars(); }, this);
  } else {
    // This branch places the bars but does not apply the can-show flag; the caller has to refresh
    // afterwards, as creation does.
    LayoutLinkDragButtonbars();
  }
}

void TFeskPageWorker::LayoutLinkDragButtonbars() {
  TFeskComponent* com = SingleSelectedForBars(FActiveGroup);
  if (com == nullptr || com->Links() == nullptr) return;
  com->Repaint();
  TFeskLinks* links = com->Links();
  // Bars are scaled by 1 / z and their gaps divided by z, so both keep their screen size: at z = 2
  // a gap of 6 becomes 3 units, seen as 6.
  const float z = FScaleValue > 0 ? FScaleValue : 1;
  const float W = TFeskLinkDragButtonBar::kBarSize;
  const float H = TFeskLinkDragButtonBar::kBarSize;
  // The links may have changed in number since the bars were made, so the pairing stops at the
  // shorter of the two lists.
  const int n = std::min(links->Count(), static_cast<int>(FLinkDragButtonbarList.size()));
  const bool oneLink = links->Count() == 1;
  const bool assist = dynamic_cast<IAssistToolbarCom*>(com) != nullptr;
  const bool ignoreTop = InvalidComOverTopRule(com);
  const bool ignoreRight = InvalidComOverRightRule(com);
  const QPointF abs = com->mapToScene(QPointF(0, 0));
  const QRectF view = ScrollAreaAbsoluteClientRect();
  const bool passesTop = abs.y() - 2 - H < view.top();
  const bool passesRight = abs.x() + z * com->Width() + 6 + W > view.right();
  for (int i = 0; i < n; ++i) {
    __TFeskLink* link = links->Items(i);
    TFeskLinkDragButtonBar* bar = FLinkDragButtonbarList[i];
    bar->SetVisible(link->Enabled);
    bar->SetScale(1 / z, 1 / z);
    const QRectF area = link->Area().Coords;
    bool aboveRow = (FIsAllLinkItemsHoriLayout || oneLink) && !assist;
    if (qobject_cast<TFeskTopActionBar*>(com) != nullptr) aboveRow = true;
    bool overTop = false;
    bool overRight = false;
    double y = 0;
    double x = 0;
    if (aboveRow) {
      overTop = passesTop && !ignoreTop;
      y = overTop ? com->Height() + 2 / z : area.top() - (H + 2) / z;
      // Several links centre the bar: with W = 20, z = 2, left 10 and width 50, x is 10 + (50 -
      // 10) / 2 = 30. A single link puts it at the right end, 4 screen units in.
      x = oneLink ? area.right() - (W + 4) / z : area.left() + (area.width() - W / z) / 2;
    } else {
      y = oneLink ? area.top() : area.top() + (area.height() - H / z) / 2;
      overRight = passesRight && !ignoreRight;
      x = overRight ? -(W + 6) / z : area.right() + 6 / z;
    }
    const QPointF pos(RoundHalfEven(x), RoundHalfEven(y));
    bar->SetPosition(pos);
    const QRectF b(pos, QSizeF(W, H));
    bool canShow = false;
    // A link whose area is all zeros has no place on the component, so its bar is not shown even
    // when it is the single link.
    if (area.left() == 0 && area.top() == 0 && area.right() == 0 && area.bottom() == 0) {
      canShow = false;
    } else if (oneLink) {
      canShow = true;
    } else if (overRight) {
      canShow = com->Height() >= b.bottom();
    } else if (overTop) {
      canShow = com->Width() >= b.right();
    } else {
      // Bars past the component's bottom edge stay hidden: at height 100, a bar with its bottom at
      // 110 is not shown, nor is one whose link reaches past the right edge.
      canShow = com->Height() >= b.bottom() && com->Width() >= area.right();
    }
    bar->SetIsCanShow(canShow);
  }
}

void TFeskPageWorker::HideLinkDragButtonbars() {
  if (FLinkDragButtonbarList.isEmpty() || !FLinkDragButtonbarList.first()->Visible()) return;
  if (FContent != nullptr) FContent->update();
  for (TFeskLinkDragButtonBar* bar : FLinkDragButtonbarList) bar->SetVisible(false);
}

void TFeskPageWorker::RemoveLinkDragButtonbars() {
  for (TFeskLinkDragButtonBar* bar : FLinkDragButtonbarList) {
    bar->SetVisible(false);
    bar->Release();
  }
  FLinkDragButtonbarList.clear();
}

void TFeskPageWorker::ShowLinkTargetPageThumbPanel(TFeskAbstractPage* TargetPage, QPointF Pos) {
  if (TargetPage == nullptr || FLinkTargetPagethumbPanel == nullptr) return;
  // The same size on the screen at every zoom.
  FLinkTargetPagethumbPanel->setScale(scale() > 0 ? 1.0 / scale() : 1.0);
  FLinkTargetPagethumbPanel->ShowThumb(TargetPage, Pos);
}

void TFeskPageWorker::HideLinkTargetPagePanel() {
  if (FLinkTargetPagethumbPanel != nullptr) FLinkTargetPagethumbPanel->HideThumb();
}

}  // namespace tavlo
