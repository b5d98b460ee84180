// The outline panel and the link dragging in the main window, with the link
// drag manager and the no-target prompt they use.

#include <QCheckBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "app/dialogs/set_link_prompt.h"
#include "app/link_drag_manager.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "app/outline_panel_sizer.h"
#include "app/panels/fesk_tree_view.h"
#include "app/panels/page_link_panel.h"
#include "app/panels/prop_panel_container.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_kind_interfaces.h"
#include "components/containers/content_panel.h"
#include "components/containers/stack_panel.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "editor/overlays/outline_tree.h"
#include "editor/overlays/page_link_sniffer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/runtime_options.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "platform/align_layout.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/splitter.h"

namespace tavlo {

namespace {

// A point of a widget in the form's coordinates, through the screen: the
// project tree need not lie inside the form (mapTo crashes on one that does not).
QPoint LinkFormPoint(const QWidget* AForm, const QWidget* AWidget, QPoint APoint) {
  // With the form's corner at screen point (100, 100) and the widget's at (500, 300), the widget's
  // point (10, 5) is (510, 305) on screen and (410, 205) in the form.
  return AForm->mapFromGlobal(AWidget->mapToGlobal(APoint));
}

}  // namespace

TFeskLinkDragManager::TFeskLinkDragManager(QWidget* AForm) : QObject(AForm), FForm(AForm) {}

// The sniffer's callbacks capture this manager, so it has to go with it and not wait for the form.
TFeskLinkDragManager::~TFeskLinkDragManager() { delete FLinkSniffer.data(); }

void TFeskLinkDragManager::SetPageWorker(TFeskPageWorker* Value) { FPageWorker = Value; }

void TFeskLinkDragManager::SetCanvasView(QGraphicsView* Value) { FView = Value; }

void TFeskLinkDragManager::HookButtonBar(TFeskComponent* ASelCom,
                                         const QList<TFeskLinkDragButtonBar*>& ALinkDragButtonList) {
  // The selected component is the source of a later drag or hover; the buttons themselves do not
  // carry it. HookButtons sets it too, so callers that hook both kinds must pass the same
  // component.
  FSelCom = ASelCom;
  for (TFeskLinkDragButtonBar* bar : ALinkDragButtonList) {
    if (bar != nullptr) DoHookButton(bar->DragBtn());
  }
}

void TFeskLinkDragManager::HookButtons(TFeskComponent* ASelCom, const QList<TFeskLinkDragButton*>& ALinkDragBtnItems) {
  FSelCom = ASelCom;
  for (TFeskLinkDragButton* button : ALinkDragBtnItems) DoHookButton(button);
}

// Gives a button its press, enter and leave handlers. Hooking a known button again just replaces
// them, so repeated calls for one selection do no harm.
void TFeskLinkDragManager::DoHookButton(TFeskLinkDragButton* AButton) {
  if (AButton == nullptr) return;
  // The link list remakes its buttons at each selection.
  FLinkDragButtonItems.removeIf([](const QPointer<TFeskLinkDragButton>& item) { return item.isNull(); });
  // Buttons that have been destroyed were dropped just above; this test keeps a living one from
  // being listed twice.
  if (!FLinkDragButtonItems.contains(AButton)) FLinkDragButtonItems.append(AButton);
  AButton->OnDragMouseDown = [this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, float x,
                                    float y) { DragButtonMouseDown(sender, button, shift, x, y); };
  AButton->OnDragMouseEnter = [this](QObject* sender) {
    auto* button = qobject_cast<TFeskLinkDragButton*>(sender);
    if (button == nullptr) return;
    // Link and entry are read when the pointer enters, so the indicators follow what the button
    // holds then and not what it held when hooked.
    TTriggerRecord trigger;
    trigger.Link = button->Link();
    trigger.Entry = button->Entry();
    ShowLinkTargetIndicator(FSelCom, trigger, true, true);
  };
  AButton->OnDragMouseLeave = [this](QObject*) { HideLinkTargetIndicator(); };
}

// Also closes the page thumbnail. The indicators are hidden, not freed; they stay in the list
// until ShowLinkTargetIndicator clears it.
void TFeskLinkDragManager::HideLinkTargetIndicator() {
  if (FProjectManager != nullptr && FProjectManager->Display() != nullptr) FProjectManager->Display()->CloseZoomer();
  for (const auto& indicator : FIndicatorList) indicator->HideSelf();
}

TFeskLinkTargetIndicator* TFeskLinkDragManager::NewLinkTargetIndicator() {
  // The list owns the indicator, so the pointer returned is valid only until the next clear.
  FIndicatorList.push_back(std::make_unique<TFeskLinkTargetIndicator>(FForm));
  return FIndicatorList.back().get();
}

// Rebuilds the indicators for one source: first the page its link leads to, as a line from the
// project tree, then each component its interactions address, as a line and frame over the canvas.
// It needs a page worker, a tree display and a canvas view, and otherwise leaves things as they
// are.
void TFeskLinkDragManager::ShowLinkTargetIndicator(TFeskComponent* ASourceCom, const TTriggerRecord& ATrigger,
                                                   bool IsShowPageTarget, bool IsShowComTarget) {
  IProjectDisplay* display = FProjectManager != nullptr ? FProjectManager->Display() : nullptr;
  auto* tree = display != nullptr ? dynamic_cast<TFeskTreeView*>(display->GetControl()) : nullptr;
  if (FPageWorker == nullptr || tree == nullptr || FView == nullptr) return;
  if (!GetAppOption().Worker().IsShowComInteractiveTargetFlag) {
    // With the option switched off, indicators still on screen must go too.
    HideLinkTargetIndicator();
    return;
  }
  if (auto* group = dynamic_cast<TFeskGroup*>(ASourceCom); group != nullptr && group->IsEditingGroup()) return;
  // Hover errors never reach the user.
  try {
    // Cleared before the test for a missing source, so passing none leaves no old indicators
    // behind.
    FIndicatorList.clear();
    FLinkTargetIndicatorLineMode = TLinkTargetIndicatorLineMode::imShowNear;
    if (ASourceCom == nullptr) return;
    const QPointF start(LinkFormPoint(FForm, tree, QPoint(0, 0)));
    // The line ends in the project tree, so it is drawn only while the left panel and the project
    // panel in it are shown.
    if (ATrigger.Link != nullptr && IsShowPageTarget && GetAppOption().IsLeftPanelVisible && FProjectPanelVisible) {
      ShowPageTargetIndicator(ASourceCom, ATrigger.Link, start);
    }
    if (ATrigger.Entry == nullptr || !IsShowComTarget || ATrigger.Entry->Data() == nullptr) return;
    TFeskRootGroup* root = FPageWorker->GetRootGroup();
    if (root == nullptr) return;
    // Needed for sizes only: mapping a point through the view already includes the zoom, while
    // width and height do not. A component of 200 by 100 at a zoom of 1.5 gets a frame of 300 by
    // 150.
    const float zoom = FPageWorker->GetScaleValue();
    const QRect editor(LinkFormPoint(FForm, FView->viewport(), QPoint(0, 0)), FView->viewport()->size());
    const auto toForm = [this](TFeskComponent* com, QPointF local) {
      return QPointF(LinkFormPoint(FForm, FView->viewport(), FView->mapFromScene(com->mapToScene(local))));
    };
    for (const auto& event : ATrigger.Entry->Data()->Events()) {
      if (event->Behaviours().Count() == 0) continue;
      // Of each event just the first behaviour is drawn; the count test above keeps Items(0)
      // within range.
      for (const auto& target : event->Behaviours().Items(0)->Targets()) {
        TFeskComponent* com = root->GetComByID(target->TargetID, true);
        // The target is looked up by ID in the current page, so an ID with no component there is
        // passed over.
        if (com == nullptr) continue;
        TFeskLinkTargetIndicator* indicator = NewLinkTargetIndicator();
        indicator->SetLineMode(FLinkTargetIndicatorLineMode);
        indicator->SetInteractiveCmdText(GetCmdText(ASourceCom, com));
        const double half = RoundHalfEven(com->Width() / 2);
        // A short vertical line above the middle of the target: for a width of 200 it runs from
        // (100, -30) to (100, 0) in the component's own coordinates, ending on its top edge.
        indicator->SetLineStartPos(toForm(com, QPointF(half, -30)));
        indicator->SetLineEndPos(toForm(com, QPointF(half, 0)));
        const QRectF bound(toForm(com, QPointF(0, 0)), QSizeF(com->Width() * zoom, com->Height() * zoom));
        indicator->SetTargetBound(bound);
        indicator->SetTargetIsPage(false);
        // A target that lies wholly outside the visible canvas keeps its indicator hidden, so no
        // frame is drawn over the panels around it.
        if (bound.intersects(QRectF(editor))) {
          indicator->ShowSelf();
        } else {
          indicator->HideSelf();
        }
      }
    }
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("ShowLinkTargetIndicator: ") + QString::fromUtf8(e.what()));
  }
}

void TFeskLinkDragManager::ShowPageTargetIndicator(TFeskComponent* ASourceCom, const __TFeskLink* ALink,
                                                   QPointF AStart) {
  // Used without tests, since the caller has already reached the tree through this manager and
  // display.
  IProjectDisplay* display = FProjectManager->Display();
  auto* tree = dynamic_cast<TFeskTreeView*>(display->GetControl());
  TFeskDocument* document = FProjectManager->GetDocument();
  TFeskPage* page = document != nullptr ? document->FindPageByID(ALink->TargetPageID()) : nullptr;
  TFeskTreeViewItem* item = page != nullptr ? tree->FindTreeViewItem(page) : nullptr;
  if (item == nullptr || item->ParentItem() == nullptr) return;
  // A page inside collapsed folders: the outermost collapsed one stands for it.
  TFeskTreeViewItem* shown = item;
  for (TFeskTreeViewItem* parent = item->ParentItem(); parent != nullptr && !parent->isExpanded();
       parent = parent->ParentItem()) {
    // With a collapsed folder inside another collapsed folder, the loop first takes the inner one,
    // then the outer one, whose row is the one on screen.
    shown = parent;
  }
  const TItemInVisualAreaMode state = tree->IsItemInVisualAreaDetail(item);
  const QRect row = tree->visualItemRect(shown);
  const QPointF rowTopLeft(LinkFormPoint(FForm, tree->viewport(), row.topLeft()));
  QPointF end;
  // 0 means the row is in view, 1 that it lies above the visible part and 2 that it lies below.
  // The line then ends at the row's left edge, the tree's top corner or its bottom corner. A row
  // at (20, 300) with a height of 24 gets the end point (20, 312).
  int mode = 0;
  if (state == TItemInVisualAreaMode::amContain) {
    end = rowTopLeft + QPointF(0, row.height() / 2.0);
  } else if (state == TItemInVisualAreaMode::amUpOver) {
    mode = 1;
    end = QPointF(LinkFormPoint(FForm, tree, QPoint(0, 0)));
  } else {
    mode = 2;
    end = QPointF(LinkFormPoint(FForm, tree, QPoint(0, tree->height())));
  }
  // The source's frame in form coordinates, with the size scaled by the zoom, handed to the zoomer
  // along with the page.
  const QRectF source(LinkFormPoint(FForm, FView->viewport(), FView->mapFromScene(ASourceCom->mapToScene(QPointF(0, 0)))),
                      QSizeF(ASourceCom->Width() * FPageWorker->GetScaleValue(),
                             ASourceCom->Height() * FPageWorker->GetScaleValue()));
  display->DisplayThumbInZoomer(page, source);
  TFeskLinkTargetIndicator* indicator = NewLinkTargetIndicator();
  indicator->SetLineMode(FLinkTargetIndicatorLineMode);
  indicator->SetLineStartPos(AStart);
  indicator->SetLineEndPos(end);
  indicator->SetTargetBound(QRectF(rowTopLeft, QSizeF(row.size())));
  indicator->SetTargetIsPage(true);
  indicator->SetTargetInTreeViewMode(mode);
  indicator->ShowSelf();
}

// Collects the titles of the commands that the source sends to this one target, across all its
// entries and events, for the indicator's text.
QString TFeskLinkDragManager::GetCmdText(TFeskComponent* ASourceCom, TFeskComponent* ATarget) {
  QString text;
  if (ASourceCom == nullptr || ATarget == nullptr || ASourceCom->InteractiveEntries() == nullptr) return text;
  TInteractiveEntries* entries = ASourceCom->InteractiveEntries();
  for (int i = 0; i < entries->GetCount(); ++i) {
    TInteractiveData* data = entries->Items(i)->Data();
    if (data == nullptr) continue;
    for (const auto& event : data->Events()) {
      for (const auto& behaviour : event->Behaviours()) {
        for (const auto& target : behaviour->Targets()) {
          if (target->TargetID != ATarget->ID()) continue;
          const TInteractiveCommandList& commands = target->Commands();
          // At most three titles for each match: five commands A to E give "A , B , C...". The
          // separator depends on the whole text, so a later match is joined on in the same way.
          for (int c = 0; c < commands.Count() && c < 3; ++c) {
            if (!text.isEmpty()) text += QStringLiteral(" , ");
            text += commands.Items(c)->GetTitle();
          }
          if (commands.Count() > 3) text += QStringLiteral("...");
          // Ends the search in this behaviour only; other behaviours may still add their titles
          // for the same target.
          break;
        }
      }
    }
  }
  return text;
}

QPointF TFeskLinkDragManager::ButtonCentre(TFeskLinkDragButton* AButton) const {
  if (AButton == nullptr || FForm == nullptr) return {};
  // A button hosted in a widget outside the canvas supplies its own screen position. Without that
  // callback the button is taken as a canvas item and mapped through the view.
  if (AButton->HostGlobalCentre) return QPointF(FForm->mapFromGlobal(AButton->HostGlobalCentre()));
  if (FView == nullptr) return {};
  const QPointF scene = AButton->mapToScene(QPointF(AButton->Width() / 2, AButton->Height() / 2));
  return LinkFormPoint(FForm, FView->viewport(), FView->mapFromScene(scene));
}

void TFeskLinkDragManager::UpdateStartPos() {
  if (FLinkSniffer != nullptr && FCurrentLnkDragBtn != nullptr) FLinkSniffer->SetStartPos(ButtonCentre(FCurrentLnkDragBtn));
}

void TFeskLinkDragManager::DragButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers, float,
                                               float) {
  // Cleared before any return, so a press that starts no drag leaves no candidate from an earlier
  // one.
  FCandidateCom = nullptr;
  FBeforActiveItem = nullptr;
  TFeskLinkDragButton* button = nullptr;
  if (auto* bar = qobject_cast<TFeskLinkDragButtonBar*>(Sender)) {
    button = bar->DragBtn();
  } else {
    button = qobject_cast<TFeskLinkDragButton*>(Sender);
  }
  // A link is required even if the drag later ends on a component, which uses the button's entry
  // instead.
  if (button == nullptr || button->Link() == nullptr) return;
  HideLinkTargetIndicator();
  // Other mouse buttons have hidden the indicators by now but start no drag.
  if (Button != Qt::LeftButton) return;
  // One drag at a time: a sniffer left from the drag before is removed before its replacement is
  // made.
  delete FLinkSniffer.data();
  FLinkSniffer = new TPageLinkSniffer(FForm);
  FLinkSniffer->OnAnchorMove = [this](QObject*, Qt::KeyboardModifiers, float x, float y) {
    SnifferAnchorMove(QPointF(x, y));
  };
  FLinkSniffer->OnStop = [this](QObject*) { SnifferStop(); };
  auto* tree = FProjectManager != nullptr && FProjectManager->Display() != nullptr
                   ? dynamic_cast<TFeskTreeView*>(FProjectManager->Display()->GetControl())
                   : nullptr;
  if (tree != nullptr) {
    // Both modes are switched off again in SnifferStop, which has to run for each drag started
    // here.
    tree->OpenSlideMode();
    tree->OpenMoveOverMode();
  }
  // Set before Start, because the move and stop handlers read the button from this field.
  FCurrentLnkDragBtn = button;
  const QPointF start = ButtonCentre(button);
  FLinkSniffer->SetStartPos(start);
  // Start and anchor are the same point, so the line has no length until the pointer moves.
  FLinkSniffer->SetAnchorPos(start);
  FLinkSniffer->Start();
  if (OnLinkDragManagerStart) OnLinkDragManagerStart(this);
}

// Finds what lies under the pointer on each move. The candidates are reset first and at most one
// is set: a page in the project tree, a component on the canvas or a row in the outline.
// SnifferStop acts on whichever the last move left.
void TFeskLinkDragManager::SnifferAnchorMove(QPointF P) {
  if (FProjectManager == nullptr || FProjectManager->Display() == nullptr || FLinkSniffer == nullptr) return;
  FLinkSniffer->ClearActive();
  FCandidatePage = nullptr;
  FCandidateCom = nullptr;
  FCandidateRow = nullptr;
  TFeskLinkDragButton* button = FCurrentLnkDragBtn;
  if (button == nullptr) return;
  IProjectDisplay* display = FProjectManager->Display();
  auto* tree = dynamic_cast<TFeskTreeView*>(display->GetControl());
  const auto rectInForm = [this](QWidget* w) { return QRectF(LinkFormPoint(FForm, w, QPoint(0, 0)), QSizeF(w->size())); };
  const bool overTree = FProjectPanelVisible && tree != nullptr && tree->isVisible() && rectInForm(tree).contains(P);
  if (overTree) {
    // Returns without trying the canvas: over the tree, a button that may not link to pages has no
    // target.
    if (!button->IsDragToPageAllowed) return;
    const QPoint local = tree->viewport()->mapFrom(FForm, P.toPoint());
    TFeskTreeViewItem* item = tree->ItemByPoint(local);
    tree->SetMoveOverItem(item);
    if (item == nullptr) {
      // Over the empty part of the tree, the thumbnail of the last page must not stay open.
      display->CloseZoomer();
      return;
    }
    // Rows that stand for something other than a page are marked by the tree but give no
    // candidate, so a drop on them counts as no target.
    if (auto* page = dynamic_cast<TFeskPage*>(item->DataSource())) {
      FCandidatePage = page;
      const QRect r = tree->visualItemRect(item);
      FLinkSniffer->SetActive(tree, QRectF(LinkFormPoint(FForm, tree->viewport(), r.topLeft()), QSizeF(r.size())));
      display->DisplayThumbInZoomer(page, QRectF());
    }
    return;
  }
  if (!button->IsDragToComAllowed) return;
  // For these two kinds of source a component is not offered as a target; the page rows handled
  // above still are.
  if (dynamic_cast<IStackCom*>(FSelCom.data()) != nullptr || dynamic_cast<IIncludePage*>(FSelCom.data()) != nullptr)
    return;
  display->CloseZoomer();
  if (FPageWorker != nullptr && FView != nullptr && rectInForm(FView->viewport()).contains(P)) {
    const QPointF scene = FView->mapToScene(FView->viewport()->mapFrom(FForm, P.toPoint()));
    TFeskComponent* found = nullptr;
    // FindTopInteractiveTargetCom reports through its second argument, so without a root group
    // found stays null.
    if (FPageWorker->GetRootGroup() != nullptr) FPageWorker->GetRootGroup()->FindTopInteractiveTargetCom(scene, found);
    if (found != nullptr) {
      FCandidateCom = found;
      const QRectF sceneRect = found->mapRectToScene(found->LocalRect());
      // Cut to the viewport, so a component reaching past the edge is framed only where it can be
      // seen: one from -50 to 150 across is framed from 0 to 150.
      const QRect view = FView->mapFromScene(sceneRect).boundingRect() & FView->viewport()->rect();
      FLinkSniffer->SetActive(found, QRectF(LinkFormPoint(FForm, FView->viewport(), view.topLeft()), QSizeF(view.size())));
      // Only a change of component counts; otherwise each small move would start the panel's mode
      // again.
      if (found != FBeforActiveItem) {
        // A stack panel shows its layers under the pointer only while it is the candidate.
        if (auto* before = qobject_cast<TFeskStackPanel*>(FBeforActiveItem.data())) {
          // Climbs the parents of the new candidate. When the pointer moves to something inside
          // the panel, the panel must keep its mode, or the layer just reached would vanish.
          bool inside = false;
          for (TFeskComponent* c = found->ParentGroup(); c != nullptr && !inside; c = c->ParentGroup()) {
            inside = c == before;
          }
          if (!inside) before->EndWhenSnifferLinkTarget();
        }
        FBeforActiveItem = found;
        if (auto* stack = qobject_cast<TFeskStackPanel*>(found)) stack->BeginWhenSnifferLinkTarget();
      }
    }
  } else if (TOutlineTreeView* outline = TOutlineTreeView::Current();
             outline != nullptr && outline->isVisible() && rectInForm(outline).contains(P)) {
    // The outline looks rows up by screen position, so the form point is converted back.
    TOutlineTreeItem* row = outline->FindInteractiveTargetItemByAbsolutePoint(FForm->mapToGlobal(P.toPoint()));
    if (row != nullptr && row->ComData() != nullptr) {
      FCandidateRow = row;
      const QRectF title = row->TitleAbsoluteRect();
      QWidget* viewport = outline->ContentScollBox()->viewport();
      // The title's rectangle is in the outline's scrolled content; it goes to the viewport first
      // and then to the form, like the other frames.
      const QPointF topLeft = outline->ContentToViewport(title.topLeft());
      FLinkSniffer->SetActive(row, QRectF(LinkFormPoint(FForm, viewport, topLeft.toPoint()), title.size()));
    }
  }
  UpdateStackPanelSniffIndex(P);
}

// Gives the candidate if it is a panel whose children can be chosen, taken from the canvas first
// and the outline second. Null stands for any other component as well as for no candidate.
TFeskComponent* TFeskLinkDragManager::PanelCandidate() const {
  TFeskComponent* com = FCandidateCom;
  if (com == nullptr && FCandidateRow != nullptr) com = FCandidateRow->ComData();
  if (qobject_cast<TFeskStackPanel*>(com) != nullptr || qobject_cast<TFeskContentPanel*>(com) != nullptr) return com;
  return nullptr;
}

// Needs the canvas view; the caller has tested for it.
QPointF TFeskLinkDragManager::ComFormTopLeft(TFeskComponent* ACom) const {
  return QPointF(LinkFormPoint(FForm, FView->viewport(), FView->mapFromScene(ACom->mapToScene(QPointF(0, 0)))));
}

void TFeskLinkDragManager::UpdateStackPanelSniffIndex(QPointF P) {
  // -1 means that no child is under the pointer. It is set anew on each move, so leaving a child
  // also takes back the choice.
  FLinkSniffer->StackPanelSniffIndex = -1;
  // Only canvas candidates are sniffed by child; an outline row takes the first.
  TFeskComponent* com = FCandidateCom;
  if (com == nullptr || FView == nullptr) return;
  const QPointF topLeft = ComFormTopLeft(com);
  if (auto* stack = qobject_cast<TFeskStackPanel*>(com)) {
    QList<QRectF> squares = stack->ChildLaySniffRects();
    // The panel gives its rectangles relative to itself; they are moved to form coordinates to be
    // compared with the pointer and drawn.
    for (QRectF& square : squares) square.translate(topLeft);
    for (int i = 0; i < squares.size(); ++i) {
      if (!squares[i].contains(P)) continue;
      // The first match wins. With the pointer in the third square the index is 2, and the panel
      // previews that child at once.
      FLinkSniffer->StackPanelSniffIndex = i;
      stack->PreviewWithLinkDrag(i);
      break;
    }
    // All squares are passed on even when none is hit, so the user can see where a drop would
    // count.
    FLinkSniffer->SetPanelTargets(squares, {}, false);
  } else if (auto* panel = qobject_cast<TFeskContentPanel*>(com)) {
    const double width = com->Width() * FPageWorker->GetScaleValue();
    QList<QRectF> rows;
    QStringList titles;
    for (int i = 0; i < panel->GetItemCount(); ++i) {
      // Rows of 20 high, one every 30, starting 10 in from the panel's corner. With the corner at
      // (100, 50), the row with index 2 starts at (110, 120).
      const QRectF hit(topLeft.x() + 10, topLeft.y() + 10 + 30 * i, 200, 20);
      if (FLinkSniffer->StackPanelSniffIndex < 0 && hit.contains(P)) FLinkSniffer->StackPanelSniffIndex = i;
      // The drawn row is kept 10 short of the panel's width and at most 200 wide: a panel 150 wide
      // on screen shows rows of 140.
      rows << QRectF(hit.topLeft(), QSizeF(std::min(width - 10, 200.0), 20));
      titles << panel->Items()[i]->Alias();
    }
    FLinkSniffer->SetPanelTargets(rows, titles, true);
  }
}

// Ends a drag: closes the modes opened for it, then applies the one candidate the last move left,
// or reports that there was no target. Errors are logged and shown as a toast, and the cleanup at
// the end still runs.
void TFeskLinkDragManager::SnifferStop() {
  try {
    if (auto* before = qobject_cast<TFeskStackPanel*>(FBeforActiveItem.data())) before->EndWhenSnifferLinkTarget();
    FBeforActiveItem = nullptr;
    auto* tree = FProjectManager != nullptr && FProjectManager->Display() != nullptr
                     ? dynamic_cast<TFeskTreeView*>(FProjectManager->Display()->GetControl())
                     : nullptr;
    if (tree != nullptr) {
      tree->CloseSlideMode();
      tree->CloseMoveOverMode();
    }
    HideLinkTargetIndicator();
    // Without a callback the page counts as editable.
    const bool editable = !IsPageEditable || IsPageEditable();
    // The candidate is tested before the right to edit, so a drop on a target in a locked page is
    // ignored without the prompt for a missing target.
    if (FCandidateCom != nullptr) {
      // A panel takes the drop only on one of its children.
      const bool onChild = PanelCandidate() == nullptr || FLinkSniffer->StackPanelSniffIndex >= 0;
      if (editable && onChild) SetInteractiveTarget(FCandidateCom->ID());
    } else if (FCandidatePage != nullptr && FCurrentLnkDragBtn != nullptr) {
      if (editable) UpdateComLink(FCandidatePage->ID(), FCandidatePage->Title());
    } else if (FCandidateRow != nullptr && FCandidateRow->ComData() != nullptr) {
      // Rows in the outline offer no children to point at, so the first child is chosen; this must
      // precede the call that reads the index.
      if (PanelCandidate() != nullptr) FLinkSniffer->StackPanelSniffIndex = 0;
      if (editable) SetInteractiveTarget(FCandidateRow->ComData()->ID());
    } else if (OnNoTarget) {
      OnNoTarget();
    }
    if (auto* stack = qobject_cast<TFeskStackPanel*>(FCandidateCom.data())) stack->StopPreviewWithLinkDrag();
  } catch (const std::exception& e) {
    const QString text = QStringLiteral("The link could not be set: ") + QString::fromUtf8(e.what());
    TLogger::GetInstance().Error(text);
    TToast::ShowToast(text);
  }
  // Outside the try block, so a failed link leaves no candidates behind and the end is still
  // announced.
  FCandidatePage = nullptr;
  FCandidateCom = nullptr;
  FCandidateRow = nullptr;
  if (OnLinkDragManagerEnd) OnLinkDragManagerEnd(this);
}

void TFeskLinkDragManager::UpdateComLink(const QString& ANewTargetID, const QString& ANewTargetTitle) {
  TFeskComponent* com = FSelCom;
  __TFeskLink* link = FCurrentLnkDragBtn != nullptr ? FCurrentLnkDragBtn->Link() : nullptr;
  if (com == nullptr || link == nullptr || com->Links() == nullptr) return;
  auto undo = std::make_shared<TUndoValueImpl>(QStringLiteral("LinkContent"));
  // The list is stored as text before the link is touched. Taken after the two assignments below,
  // it would hold the new target and undo would bring nothing back.
  undo->AddValue(com->GetLinkListXMLStr());
  link->SetTargetPageID(ANewTargetID);
  link->Title = ANewTargetTitle;
  // A content panel passes the changed link on to its children before the new text is read for the
  // callback.
  if (auto* panel = qobject_cast<TFeskContentPanelBase*>(com)) panel->SetLinktoChildren(link);
  // Position of the dragged link in the component's list, found by identity; it stays -1 if the
  // link is not in that list.
  int index = -1;
  for (int i = 0; i < com->Links()->Count(); ++i) {
    if (com->Links()->Items(i) == link) index = i;
  }
  if (OnLinkPropertyChange) {
    // The link itself is already changed at this point. The callback gets the new list as text,
    // with the old one in undo, and a flag that says whether the target was emptied.
    OnLinkPropertyChange({com}, QStringLiteral("LinkContent"), com->GetLinkListXMLStr(), index, ANewTargetID.isEmpty(),
                         nullptr, undo, true);
  }
}

// Reports an interaction target to the owner. The component is looked up again by ID, and nothing
// is reported if it is not in the current page.
void TFeskLinkDragManager::SetInteractiveTarget(const QString& ATargetID) {
  TFeskLinkDragButton* button = FCurrentLnkDragBtn;
  if (button == nullptr || button->Entry() == nullptr || FPageWorker == nullptr || !OnInteractiveTargetSelect) return;
  TFeskRootGroup* root = FPageWorker->GetRootGroup();
  TFeskComponent* target = root != nullptr ? root->GetComByID(ATargetID, true) : nullptr;
  if (target == nullptr) return;
  TFeskComponent* source = FSelCom;
  TInteractiveEntry* entry = button->Entry();
  // A switchable container links from its shown child.
  if (auto* stack = dynamic_cast<IStackCom*>(source); stack != nullptr) {
    auto* group = qobject_cast<TFeskGroup*>(source);
    const int index = stack->GetSelectedIndex();
    if (group == nullptr || index < 0 || index >= group->Items().size()) return;
    source = group->Items()[index];
    if (source->InteractiveEntries() == nullptr || source->InteractiveEntries()->GetCount() == 0) return;
    entry = source->InteractiveEntries()->Items(0);
  }
  const bool panel = qobject_cast<TFeskStackPanel*>(target) != nullptr || qobject_cast<TFeskContentPanel*>(target) != nullptr;
  // The index left by the last move, or set by SnifferStop for an outline row. It is sent along
  // only for the two panel kinds; other targets get an empty value and parameter name.
  const int index = FLinkSniffer != nullptr ? FLinkSniffer->StackPanelSniffIndex : -1;
  if (panel) {
    OnInteractiveTargetSelect(this, source, QVariant(index), QStringLiteral("SelecedIndex"), ATargetID, entry);
  } else {
    OnInteractiveTargetSelect(this, source, QVariant(QString()), QString(), ATargetID, entry);
  }
}

// ------------------------------------------------------------ link prompt


TFrmSetLinkPrompt::TFrmSetLinkPrompt(const QString& AInfoText, QWidget* AOwner)
    : TFrm_Dialog(AOwner), FIntoText(AInfoText) {
  // Builds the prompt by hand. The link line stays empty until SetLinkDragType gives it its text,
  // so that has to be called before the prompt is shown.
  setObjectName(QStringLiteral("FrmSetLinkPrompt"));
  SetTitle(Msg(TFeskMessageID::msgPrompt));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 20, 20, 20);
  auto* top = new QHBoxLayout();
  Image1 = new QLabel(ContentArea());
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardPixmap(QStyle::SP_MessageBoxQuestion));
  top->addWidget(Image1);
  Lbl_Info = new QLabel(FIntoText, ContentArea());
  Lbl_Info->setObjectName(QStringLiteral("Lbl_Info"));
  Lbl_Info->setWordWrap(true);
  top->addWidget(Lbl_Info, 1);
  layout->addLayout(top);
  Lbl_LinkClick = new QLabel(ContentArea());
  Lbl_LinkClick->setObjectName(QStringLiteral("Lbl_LinkClick"));
  // Rich text makes the line a real anchor, which is what raises linkActivated.
  Lbl_LinkClick->setTextFormat(Qt::RichText);
  Lbl_LinkClick->setCursor(Qt::PointingHandCursor);
  Lbl_LinkClick->setStyleSheet(QStringLiteral("color: #D73300; text-decoration: underline;"));
  // The anchor's own address is a mere placeholder and is ignored; the page opened comes from
  // TURLHelper.
  connect(Lbl_LinkClick, &QLabel::linkActivated, this, [] { OpenURL(TURLHelper::URLs().FSkillPageLink); });
  layout->addWidget(Lbl_LinkClick);
  auto* bottom = new QHBoxLayout();
  Chk_DonotShowAgain = new QCheckBox(Msg(TFeskMessageID::msgDontPromptAgain), ContentArea());
  Chk_DonotShowAgain->setObjectName(QStringLiteral("Chk_DonotShowAgain"));
  connect(Chk_DonotShowAgain, &QCheckBox::toggled, this,
          [](bool checked) { GetAppOption().Worker().IsDisplayBadLinkFrm = !checked; });
  bottom->addWidget(Chk_DonotShowAgain, 1);
  Btn_Ok = new QPushButton(Msg(TFeskMessageID::msgOK), ContentArea());
  Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
  connect(Btn_Ok, &QPushButton::clicked, this, [this] {
    // Permission to close is given before done ends the modal loop.
    SetFormCanClose(true);
    done(1);
  });
  bottom->addWidget(Btn_Ok);
  layout->addLayout(bottom);
  SetContentSize(400, 160);
}

TFrmSetLinkPrompt::~TFrmSetLinkPrompt() = default;

void TFrmSetLinkPrompt::SetLinkDragType(TFeskLinkDragType Value) {
  FLinkDragType = Value;
  // The text is the same for every kind; the whole line is the link.
  Lbl_LinkClick->setText(QStringLiteral("<a href=\"#\" style=\"color:#D73300\">%1</a>")
                             .arg(Msg(TFeskMessageID::msgSetInteractionLinkHelper).toHtmlEscaped()));
}

}  // namespace tavlo

namespace tavlo::app {

// Creates the outline at the bottom of the right panel and the link drag manager, whose callbacks
// lead back into this window. The page worker and canvas come later, through
// OutlineTreeTakeWorker.
void TFrm_Main::CreateOutlineTree(QWidget* ARightPanel) {
  auto* panel = new QWidget(ARightPanel);
  panel->setObjectName(QStringLiteral("Lay_OutlineTree"));
  // Only the height is chosen here; docking at the bottom sets the width.
  panel->resize(panel->width(), 260);
  platform::SetControlAlign(panel, platform::TAlignLayout::Bottom);
  FOutlineTreeView = new TOutlineTreeView(panel);
  platform::SetControlAlign(FOutlineTreeView, platform::TAlignLayout::Client);
  FOutlineTreeView->SetOnExpandChanged([this](TLibsExpandState state) { OutlineTreeExpandChanged(state); });

  FLinkDragManager = new TFeskLinkDragManager(this);
  FLinkDragManager->SetProjectPanelVisible(GetAppOption().IsLeftPanelVisible);
  // Asked at the moment of the drop, so a lock that arrives during a drag still counts.
  FLinkDragManager->IsPageEditable = [this] { return !FPageIsLocked; };
  // The list index and both flags are not needed here: the whole link list travels as one property
  // value, with the old text as its undo.
  FLinkDragManager->OnLinkPropertyChange = [this](const QList<TFeskComponent*>& coms, const QString& name,
                                                  const QVariant& value, int, bool, TFeskComState* state,
                                                  const IUndoValuePtr& undo, bool) {
    TMainManager(*this).ApplyPropertyValueChange(coms, name, true, undo, state, value);
  };
  FLinkDragManager->OnInteractiveTargetSelect = [this](QObject* sender, TFeskComponent* source, const QVariant& value,
                                                       const QString& paramName, const QString& targetID,
                                                       TInteractiveEntry* entry) {
    OnInteractiveTargetSelect(sender, source, value, paramName, targetID, entry);
  };
  // Measured again as the drag begins, in case the button's position has changed since the press.
  FLinkDragManager->OnLinkDragManagerStart = [this](QObject*) { FLinkDragManager->UpdateStartPos(); };
  FLinkDragManager->OnNoTarget = [this] {
    // The prompt's own check box clears this option, after which a drop on nothing passes in
    // silence.
    if (!GetAppOption().Worker().IsDisplayBadLinkFrm) return;
    TFrmSetLinkPrompt prompt(Msg(TFeskMessageID::msgLinkNoTargetPage), this);
    prompt.SetLinkDragType(TFeskLinkDragType::soInteraction);
    // Modal and called from within SnifferStop, so the drag's end is announced only after the
    // prompt is closed.
    prompt.exec();
  };
}

void TFrm_Main::ComLinkEnter(TFeskComponent* ACom, const TTriggerRecord& ATrigger) {
  QWidget* right = Control(QStringLiteral("Lay_RightPanel"));
  // Targets are indicated only in the project view with the right panel visible.
  if (FLinkDragManager == nullptr || FCurrentFuncPanelType != TFuncPanelType::fpProject || right == nullptr ||
      !right->isVisible()) {
    return;
  }
  // Worker and project are passed again at each hover, so the manager works with the ones in use
  // now.
  FLinkDragManager->SetPageWorker(FFeskPageWorker);
  FLinkDragManager->SetProjectManager(FProjectManager);
  FLinkDragManager->ShowLinkTargetIndicator(ACom, ATrigger, true, true);
}

void TFrm_Main::ComLinkLeave() {
  if (FLinkDragManager != nullptr) FLinkDragManager->HideLinkTargetIndicator();
}

void TFrm_Main::HookLinkDragButtons() {
  if (FLinkDragManager == nullptr || FFeskPageWorker == nullptr) return;
  TFeskGroup* group = FFeskPageWorker->GetActiveGroup();
  // The buttons act for one source, so nothing is hooked unless exactly one component is selected;
  // first() relies on this test.
  if (group == nullptr || group->SelItems().size() != 1) return;
  FLinkDragManager->SetProjectManager(FProjectManager);
  FLinkDragManager->SetPageWorker(FFeskPageWorker);
  FLinkDragManager->HookButtonBar(group->SelItems().first(), FFeskPageWorker->LinkDragButtonbarList());
  if (FPropPanelContainer != nullptr) {
    // The link list in the property panel has buttons of its own; they get the same source as
    // those on the canvas.
    FLinkDragManager->HookButtons(group->SelItems().first(), FPropPanelContainer->LinkListBox()->LinkDragButtonItems());
  }
}

// Moves the outline and the link dragging to another page worker, or away from any when null is
// passed as a project closes.
void TFrm_Main::OutlineTreeTakeWorker(TFeskPageWorker* AWorker) {
  if (FOutlineTreeView == nullptr) return;
  if (FLinkDragManager != nullptr) {
    // Indicators on screen belong to components of the worker being left.
    FLinkDragManager->HideLinkTargetIndicator();
    FLinkDragManager->SetPageWorker(AWorker);
    FLinkDragManager->SetProjectManager(FProjectManager);
    if (FPageWorkContainer != nullptr) FLinkDragManager->SetCanvasView(FPageWorkContainer->ScrollArea()->View());
  }
  // The button bars do not exist yet at this point, so hooking waits until the worker says it has
  // made them.
  if (AWorker != nullptr) AWorker->OnLinkDragButtonbarsCreated = [this](QObject*) { HookLinkDragButtons(); };
  if (AWorker == nullptr) {
    // The project closes: a load still queued does nothing.
    FOutlineTreeView->SetOutlineState(TOutlineState::otsSuppend);
    // Suspended first, then emptied, then cut from the worker, so nothing refills the tree while
    // it is being taken down.
    FOutlineTreeView->Clear();
    FOutlineTreeView->SetPageWorker(nullptr);
    return;
  }
  if (FActions != nullptr) {
    // The outline works with the window's own actions, so its commands and their enabled state
    // agree with the menus.
    FOutlineTreeView->FCopyAction = FActions->Action("Act_CopyCom");
    FOutlineTreeView->FCutAction = FActions->Action("Act_CutCom");
    FOutlineTreeView->FPasteAction = FActions->Action("Act_PasteCom");
    FOutlineTreeView->FDelAction = FActions->Action("Act_DeleteCom");
    FOutlineTreeView->FCloneAction = FActions->Action("Act_CloneCom");
    FOutlineTreeView->FCopyImgAction = FActions->Action("Act_CopyComToBitmap");
    FOutlineTreeView->FForwardAction = FActions->Action("Act_MoveUpLayer");
    FOutlineTreeView->FBackWardAction = FActions->Action("Act_MoveDownLayer");
    FOutlineTreeView->FLockAction = FActions->Action("Act_LockCom");
    FOutlineTreeView->FUnLockAction = FActions->Action("Act_UnLockCom");
    // Comes after all the fields above are set, since it works from them.
    FOutlineTreeView->BindAction();
  }
  FOutlineTreeView->SetPageWorker(AWorker);
  // Set to working last, once the worker is in place; this also lifts the suspension from an
  // earlier close.
  FOutlineTreeView->SetOutlineState(TOutlineState::otsWorking);
}

void TFrm_Main::OutlineTreeAfterPageLoad() {
  // Previews and the viewer mode have no use for an outline, so no rows are built for them.
  if (FOutlineTreeView == nullptr || FFeskPageWorker == nullptr || FFeskPageWorker->GetIsPreview() || IsViewerMode())
    return;
  FOutlineTreeView->Load(FFeskPageWorker->GetRootGroup());
}

void TFrm_Main::OutlineTreeBeforePageSwitch() {
  // The rows point at components of the page being left, so they go before those components do.
  if (FOutlineTreeView != nullptr) FOutlineTreeView->Clear();
}

void TFrm_Main::OutlineTreeExpandChanged(TLibsExpandState AState) {
  // Before the sizer exists, a change of state is simply dropped.
  if (FOutlineSizer != nullptr) FOutlineSizer->Apply(AState);
}

}  // namespace tavlo::app
