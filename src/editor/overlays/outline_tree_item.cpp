/*
 * Keeps a tree of rows in step with a tree of components: a row owns its child rows, watches one
 * component, and answers layout, hit-test and click questions for the tree view. SetComData hooks
 * the listeners, and their callbacks then add, drop, reorder, select or expand rows. Child rows
 * are stored in ascending ZOrder but laid out from the last to the first, so the topmost component
 * heads the list. Heights are computed from the children up, so a change in one row has to be
 * carried through its ancestors before positions are right. The view's TreeState gates this:
 * layout and selection updates are skipped unless it is tsNormal.
 */
#include <QFontMetricsF>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <stdexcept>

#include "components/base/component_types.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "editor/overlays/outline_tree.h"
#include "editor/page_worker.h"
#include "foundation/deferred_call.h"
#include "platform/tick_count.h"

namespace tavlo {

namespace {

constexpr float kOutlineIndent = 20;

// Runs a listener body; a failure becomes an error naming the listener.
template <typename F>
void OutlineGuarded(const char* AName, F&& ABody) {
  try {
    ABody();
  } catch (const std::exception&) {
    // The text of the caught exception is dropped and only the listener's name travels on;
    // anything not derived from std::exception passes through untouched.
    throw std::runtime_error(AName);
  }
}

// The listener PropertyChangeEvent makes (equal to it), without its heap
// allocations: the method's name is made once and the call holds only the row.
// A large outline hooks one per row.
template <auto AMethod>
TComPropertyChangeEvent RowPropertyListener(TOutlineTreeItem* ARow) {
  // The null row only selects the overload's type, and just the Method of the result is kept. One
  // static exists per AMethod, so adding and removing a listener both carry the same name.
  static const QByteArray method = PropertyChangeEvent(static_cast<TOutlineTreeItem*>(nullptr), AMethod).Method;
  TComPropertyChangeEvent event;
  event.Object = ARow;
  event.Method = method;
  event.Call = [ARow](TFeskComponent* ACom, const QString& AName, const QVariant& AValue) {
    (ARow->*AMethod)(ACom, AName, AValue);
  };
  return event;
}

}  // namespace

// Orders by ZOrder, lowest first. A null or dead row on either side gives -1 whichever way round
// the two are passed, so callers that need a consistent order must test for that themselves, as
// SortChildren does.
int TOutlineTreeItemComparer::Compare(const TOutlineTreeItem* Left, const TOutlineTreeItem* Right) {
  if (Left == nullptr || Right == nullptr || !Left->IsAlive() || !Right->IsAlive()) return -1;
  const int l = Left->ComData()->ZOrder();
  const int r = Right->ComData()->ZOrder();
  if (l == r) return 0;
  return l > r ? 1 : -1;
}

TOutlineTreeItem::TOutlineTreeItem(TOutlineTreeView* ATree, TOutlineTreeItem* AParent)
    : FParentNode(AParent), FTreeView(ATree) {
  // Depth in the tree, one more than the parent's; UpdateOrignalWidth turns it into indentation.
  if (AParent != nullptr) FLeave = AParent->FLeave + 1;
}

// Child rows are destroyed first, while this row is still whole. The tree then forgets the row
// before its listeners are removed.
TOutlineTreeItem::~TOutlineTreeItem() {
  FChildrenNodes.clear();
  if (FTreeView != nullptr) FTreeView->ForgetRow(this);
  UnhookComData();
}

// The root has no title of its own: with a title height of 0 its children start at y 0, and
// SetItemHeight keeps it that way.
TOutlineTreeRootItem::TOutlineTreeRootItem(TOutlineTreeView* ATree) : TOutlineTreeItem(ATree, nullptr) {
  FIsRoot = true;
  FIsExpanded = true;
  FIsLeafItem = false;
  FTitleHeight = 0;
}

void TOutlineTreeItem::SetComData(TFeskComponent* Value) {
  // Must come before FComData is replaced, because UnhookComData removes the listeners from
  // whatever FComData points to. Setting the same component again keeps the hooks and only
  // refreshes the copied state.
  if (FComData != nullptr && FComData != Value) UnhookComData();
  FComData = Value;
  if (Value == nullptr) return;
  FCaption = Value->Caption();
  FIsLocked = Value->Locked();
  FLockVisible = FIsLocked && Value->CanEdited();
  FIsEditing = Value->ParentGroup() != nullptr && Value->ParentGroup()->IsEditing();
  FHasMenu = !FIsLocked && FIsEditing;
  HookComData();
}

void TOutlineTreeItem::HookComData() {
  // FHooked keeps the listeners from being added twice when the same component is set again.
  if (FComData == nullptr || FHooked) return;
  FHooked = true;
  FComData->AddPropertyChangeNotify(RowPropertyListener<&TOutlineTreeItem::OnPropertyChange>(this));
  if (auto* group = qobject_cast<TFeskGroup*>(FComData)) {
    group->AddComsAddNotify(GroupEvent(this, &TOutlineTreeItem::OnAddCom));
    group->AddComsRemoveNotify(GroupEvent(this, &TOutlineTreeItem::OnRemoveCom));
    group->AddComsZOrderChangedNotify(GroupEvent(this, &TOutlineTreeItem::OnComsZOrderChanged));
    group->AddComsSelectedChangedNotify(GroupEvent(this, &TOutlineTreeItem::OnComSelChanged));
    group->AddGroupEditChangedNotify(GroupEvent(this, &TOutlineTreeItem::OnGroupEditChanged));
  }
  // The component tells the row when it goes.
  FComData->AddFreeNotify(this, [this](TControl*) { OnComFreed(); });
}

// Mirrors HookComData: each listener added there is built again here to be removed, so a new one
// has to be entered in both methods.
void TOutlineTreeItem::UnhookComData() {
  if (FComData == nullptr || !FHooked) return;
  FHooked = false;
  // A component already being destroyed is left alone; clearing FHooked above is all the row needs
  // then.
  if (FComData->IsDestroying()) return;
  FComData->RemoveFreeNotify(this);
  FComData->RemovePropertyChangeNotify(RowPropertyListener<&TOutlineTreeItem::OnPropertyChange>(this));
  if (auto* group = qobject_cast<TFeskGroup*>(FComData)) {
    group->RemoveComsAddNotify(GroupEvent(this, &TOutlineTreeItem::OnAddCom));
    group->RemoveComsRemoveNotify(GroupEvent(this, &TOutlineTreeItem::OnRemoveCom));
    group->RemoveComsZOrderChangedNotify(GroupEvent(this, &TOutlineTreeItem::OnComsZOrderChanged));
    group->RemoveComsSelectedChangedNotify(GroupEvent(this, &TOutlineTreeItem::OnComSelChanged));
    group->RemoveGroupEditChangedNotify(GroupEvent(this, &TOutlineTreeItem::OnGroupEditChanged));
  }
}

void TOutlineTreeItem::OnComFreed() {
  // Cleared first so that no later UnhookComData, such as the one in the destructor, reaches for
  // the component that is going. The row itself stays in its parent's list, marked released, and
  // layout and hit tests skip it.
  FHooked = false;
  FComDataIsReleased = true;
  if (FTreeView != nullptr) FTreeView->HideEditor();
  FComData = nullptr;
}

void TOutlineTreeItem::SetIsExpanded(bool Value) {
  // A leaf can't be expanded, so asking for it counts as a collapse.
  const bool effective = Value && !FIsLeafItem;
  if (effective == FIsExpanded) return;
  FIsExpanded = effective;
  // Expanding also opens the parent, which does the same in turn, stopping at the first one
  // already open. Collapsing leaves the ancestors as they are.
  if (effective && FParentNode != nullptr) FParentNode->SetIsExpanded(true);
  UpdateLayout();
}

void TOutlineTreeItem::SetIsSelected(bool Value) {
  // Repainting only on a real change lets OnComSelChanged call this for its whole list of children
  // cheaply.
  if (FIsSelected == Value) return;
  FIsSelected = Value;
  if (FTreeView != nullptr) FTreeView->Repaint();
}

void TOutlineTreeItem::SetIsLocked(bool Value) {
  FIsLocked = Value;
  FHasMenu = !FIsLocked && FIsEditing;
}

// A square as high as the title at the right end of the content, in the row's own coordinates,
// which is how MouseClick tests it.
QRectF TOutlineTreeItem::LockRect() const {
  return QRectF(FTreeView->ContentWidth() - FTitleHeight, 0, FTitleHeight, FTitleHeight);
}

// FTop is measured from below the parent's title, so each step up adds that title too. A row with
// FTop 24 whose parent has FTop 48 and a 24 high title, directly under the root, lies at 24 + 24 +
// 48 + 0 = 96.
float TOutlineTreeItem::AbsoluteTop() const {
  float y = 0;
  for (const TOutlineTreeItem* row = this; row->FParentNode != nullptr; row = row->FParentNode) {
    y += row->FTop + row->FParentNode->FTitleHeight;
  }
  return y;
}

QRectF TOutlineTreeItem::TitleAbsoluteRect() const {
  return QRectF(FTitleRect.left(), AbsoluteTop(), FTreeView->ContentWidth() - FTitleRect.left(), FTitleHeight);
}

// Caption "Title" with name "Text1" gives "Title (Text1)"; equal texts are shown once, an empty
// caption leaves the name, and a dead row gives an empty string.
QString TOutlineTreeItem::GetDisplayText() const {
  if (!IsAlive()) return {};
  const QString caption = FComData->Caption();
  const QString name = FComData->DisplayName();
  if (caption.isEmpty()) return name;
  if (caption != name) return caption + QStringLiteral(" (") + name + QStringLiteral(")");
  return caption;
}

// APoint is relative to this row's top, while x is never shifted. With a 24 high title, y 60
// becomes 36 below the title, and a child with FTop 24 is asked about y 12. Ranges include their
// top and exclude their bottom, so a border belongs to the lower row.
TOutlineTreeItem* TOutlineTreeItem::ItemByPoint(QPointF APoint) {
  if (APoint.y() < 0 || APoint.y() >= FHeight || APoint.x() < 0) return nullptr;
  if (APoint.y() < FTitleHeight) return this;
  if (!FIsExpanded) return nullptr;
  const QPointF inner(APoint.x(), APoint.y() - FTitleHeight);
  for (const auto& child : FChildrenNodes) {
    if (child->FComDataIsReleased) continue;
    if (inner.y() >= child->FTop && inner.y() < child->FTop + child->FHeight) {
      if (TOutlineTreeItem* found = child->ItemByPoint(QPointF(inner.x(), inner.y() - child->FTop))) return found;
    }
  }
  return nullptr;
}

// Sets title heights down the whole subtree but leaves FHeight and FTop alone; those follow from
// UpdateChildRect or MeasureBounds.
void TOutlineTreeItem::SetItemHeight(float Value) {
  FItemHeight = Value;
  FTitleHeight = FIsRoot ? 0 : Value;
  for (const auto& child : FChildrenNodes) child->SetItemHeight(Value);
}

void TOutlineTreeItem::DoLoad() {
  auto* group = qobject_cast<TFeskGroup*>(FComData);
  if (group == nullptr) return;
  // Rows are built once. A later call goes on only while the group is being edited and the row
  // count differs from its item count, and then adds just the components that have no row yet.
  if (FIsLoaded && !(group->IsEditing() && Count() != group->Items().size())) return;
  FIsLoaded = true;
  // The rows there already, looked up once: a scan per component made a large group's load quadratic.
  QSet<const TFeskComponent*> shown;
  shown.reserve(static_cast<qsizetype>(FChildrenNodes.size()));
  for (const auto& row : FChildrenNodes) shown.insert(row->FComData);
  FChildrenNodes.reserve(static_cast<size_t>(group->Items().size()));
  for (TFeskComponent* com : group->Items()) {
    if (!shown.contains(com)) CreateChildItem(com);
  }
  // Without delayed loading the whole subtree is built now. FIsExpanded is set directly, so no
  // layout runs for each row; the caller has to measure afterwards.
  if (FTreeView != nullptr && !FTreeView->DelayLoad()) {
    for (const auto& child : FChildrenNodes) {
      if (child->FIsLeafItem) continue;
      child->DoLoad();
      if (FTreeView->AutoExpand()) child->FIsExpanded = true;
    }
  }
}

void TOutlineTreeItem::CreateChildItem(TFeskComponent* ACom) {
  auto row = std::make_unique<TOutlineTreeItem>(FTreeView, this);
  TOutlineTreeItem* raw = row.get();
  raw->SetComData(ACom);
  raw->FIsSelected = ACom->IsSelected();
  const int z = ACom->ZOrder();
  // ZOrder serves as the insert position when it falls inside the list: 1 among three rows goes
  // before the second. A negative or too large value appends, so the order is only provisional
  // until SortChildren runs.
  if (z >= 0 && z < Count()) {
    FChildrenNodes.insert(FChildrenNodes.begin() + z, std::move(row));
  } else {
    FChildrenNodes.push_back(std::move(row));
  }
  raw->SetItemHeight(FItemHeight);
  // A new row starts collapsed, so its full height is just its title.
  raw->FHeight = FItemHeight;
  auto* group = qobject_cast<TFeskGroup*>(ACom);
  // A read-only group is shown as a leaf, which also keeps SetIsExpanded from opening it.
  raw->FIsLeafItem = group == nullptr || group->EditMode() == TModeGroupEditMode::emReadonly;
  raw->FIsExpanded = false;
  raw->FOnLongDblClick = FOnLongDblClick;
  // Runs last because the width includes FItemHeight, set a few steps above.
  raw->UpdateOrignalWidth();
}

void TOutlineTreeItem::Clear() {
  FChildrenNodes.clear();
  // Lets the next DoLoad fill the row again. Only this row's height is updated here, not its
  // ancestors'.
  FIsLoaded = false;
  UpdateChildRect();
}

void TOutlineTreeItem::UpdateChildRect() {
  float h = 0;
  if (FIsExpanded) {
    // Walks backwards so the highest ZOrder gets the top place. Three children of height 24 get
    // FTop 48, 24 and 0, and with a 24 high title FHeight becomes 96. A collapsed row keeps only
    // its title height.
    for (auto it = FChildrenNodes.rbegin(); it != FChildrenNodes.rend(); ++it) {
      if ((*it)->FComDataIsReleased) continue;
      (*it)->FTop = h;
      h += (*it)->FHeight;
    }
  }
  FHeight = FTitleHeight + h;
}

// Children are measured before their parent, whose height is the sum of theirs.
void TOutlineTreeItem::MeasureBounds() {
  for (const auto& child : FChildrenNodes) {
    if (!child->FComDataIsReleased) child->MeasureBounds();
  }
  UpdateChildRect();
}

void TOutlineTreeItem::UpdateLayout() {
  if (FTreeView == nullptr || FTreeView->TreeState() != TTreeState::tsNormal) return;
  // A changed height moves everything below it at each level, so the ancestors are recomputed from
  // here up to the root. Subtrees are not measured again; MeasureBounds does that.
  for (TOutlineTreeItem* row = this; row != nullptr; row = row->FParentNode) row->UpdateChildRect();
  FTreeView->Repaint();
}

void TOutlineTreeItem::UpdateOrignalWidth() {
  // One indent per level, one more for the row, and a square of the row height: level 2 with
  // height 24 needs 40 + 20 + 24 = 84 before the text, which gets 5 percent of slack.
  FOrignalWidth = FLeave * kOutlineIndent + kOutlineIndent + FItemHeight;
  const QString text = GetDisplayText();
  if (!text.isEmpty() && FTreeView != nullptr) {
    QFont font = FTreeView->font();
    font.setPixelSize(12);
    FOrignalWidth += static_cast<float>(QFontMetricsF(font).horizontalAdvance(text) * 1.05);
  }
}

void TOutlineTreeItem::RemoveInvalidateItem() {
  // Runs from the end so that an erase shifts only rows already looked at.
  for (size_t i = FChildrenNodes.size(); i-- > 0;) {
    TOutlineTreeItem* row = FChildrenNodes[i].get();
    if (row == nullptr || row->FParentNode != this || row->FComDataIsReleased) {
      FChildrenNodes.erase(FChildrenNodes.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void TOutlineTreeItem::SortChildren() {
  try {
    RemoveInvalidateItem();
    std::stable_sort(FChildrenNodes.begin(), FChildrenNodes.end(), [](const auto& a, const auto& b) {
      // Compare gives -1 for a dead row in both directions, which would put each of two rows
      // before the other and break the strict ordering std::stable_sort demands; the alive tests
      // turn such pairs into equals. Equal ZOrders keep their present order.
      return TOutlineTreeItemComparer::Compare(a.get(), b.get()) < 0 && a->IsAlive() && b->IsAlive();
    });
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("TOutlineTreeItem.SortChildren.\r\n") + e.what());
  }
}

void TOutlineTreeItem::ChangeItemIndexByZOrder() {
  OutlineGuarded("TOutlineTreeItem.ChangeItemIndexByZOrder", [&] {
    if (FComDataIsReleased) return;
    SortChildren();
    UpdateChildRect();
  });
}

// ----------------------------------------------------------------- listeners

void TOutlineTreeItem::OnAddCom(TFeskGroup*, const TFeskComList& AComs) {
  if (FTreeView == nullptr || FTreeView->FStopCreate || !IsAlive()) return;
  auto* group = qobject_cast<TFeskGroup*>(FComData);
  // With delayed loading, a group not being edited ignores additions; DoLoad creates the rows when
  // they are needed.
  if (!FIsRoot && FTreeView->DelayLoad() && (group == nullptr || !group->IsEditing())) return;
  // While this state is set, UpdateLayout and OnComSelChanged return early, so half-added rows are
  // neither laid out nor selected. It has to be tsNormal again before the UpdateLayout below.
  FTreeView->FTreeState = TTreeState::tsAddNode;
  for (TFeskComponent* com : AComs) {
    const bool has = std::any_of(FChildrenNodes.begin(), FChildrenNodes.end(),
                                 [com](const auto& row) { return row->FComData == com; });
    if (!has && com != nullptr) CreateChildItem(com);
  }
  FIsLoaded = true;
  FTreeView->FTreeState = TTreeState::tsNormal;
  // Inserting one by one can misplace rows: adding ZOrder 5 and then 2 to an empty list appends
  // both as 5, 2, and only the sort gives 2, 5.
  SortChildren();
  UpdateLayout();
  FTreeView->UpdateItemsWidth();
}

void TOutlineTreeItem::ReleaseRow() {
  FHasMenu = false;
  if (FTreeView != nullptr) {
    FTreeView->ForgetRow(this);
    FTreeView->HideEditor();
  }
  // Needs FComData, so it comes before the pointer is cleared. The destructor's own unhook then
  // finds nothing left to do.
  UnhookComData();
  FComData = nullptr;
  FComDataIsReleased = true;
  ResetSlowClick();
}

void TOutlineTreeItem::OnRemoveCom(TFeskGroup*, const TFeskComList& AComs) {
  OutlineGuarded("TOutlineTreeItem.OnRemoveCom", [&] {
    for (size_t i = FChildrenNodes.size(); i-- > 0;) {
      TOutlineTreeItem* row = FChildrenNodes[i].get();
      if (row->FComData == nullptr || !AComs.contains(row->FComData)) continue;
      row->ReleaseRow();
      // The row listens only to its own component, so it can go at once.
      FChildrenNodes.erase(FChildrenNodes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    UpdateLayout();
    if (FTreeView != nullptr) FTreeView->UpdateItemsWidth();
  });
}

void TOutlineTreeItem::OnComsZOrderChanged(TFeskGroup*) {
  ChangeItemIndexByZOrder();
  if (FTreeView == nullptr) return;
  UpdateLayout();
  FTreeView->ScrollToItems(FTreeView->MultiSelectedItems());
}

void TOutlineTreeItem::OnComSelChanged() {
  OutlineGuarded("TOutlineTreeItem.OnComSelChanged", [&] {
    // The state test keeps selection changes that arrive while OnAddCom is creating rows from
    // touching the unfinished list.
    if (FTreeView == nullptr || FTreeView->TreeState() != TTreeState::tsNormal || !IsAlive()) return;
    auto* group = qobject_cast<TFeskGroup*>(FComData);
    if (group == nullptr) return;
    const TFeskComList sel = group->SelItems();
    if (sel.isEmpty()) {
      if (FTreeView->IsEditing) FTreeView->EndEditName();
      for (const auto& child : FChildrenNodes) child->SetIsSelected(false);
    } else {
      // A selected component may have no row yet, so missing rows are loaded and the group opened
      // before the selection is matched to rows.
      if (!FIsLoaded || Count() != group->Items().size()) DoLoad();
      SetIsExpanded(true);
    }
    // The view's list is emptied and refilled from this group's children alone, so it follows the
    // group whose selection changed last.
    FTreeView->ClearSelectedItems(false);
    QList<TOutlineTreeItem*> selected;
    for (const auto& child : FChildrenNodes) {
      const bool on = child->FComData != nullptr && sel.contains(child->FComData);
      if (on) {
        FTreeView->FMultiSelectedItems.append(child.get());
        selected.append(child.get());
      }
      child->SetIsSelected(on);
    }
    if (!FTreeView->IsMultiSelect()) FTreeView->SetSelected(selected.isEmpty() ? nullptr : selected.first());
    FTreeView->Repaint();
    FTreeView->ScrollToItems(selected);
  });
}

void TOutlineTreeItem::OnGroupEditChanged() {
  OutlineGuarded("TOutlineTreeItem.OnGroupEditChanged", [&] {
    if (!IsAlive() || FTreeView == nullptr) return;
    auto* group = qobject_cast<TFeskGroup*>(FComData);
    if (group == nullptr) return;
    const bool editing = group->IsEditing();
    if (editing) {
      // Loading comes before the loop below so that new rows get the editing and menu flags too.
      DoLoad();
      SetIsSelected(false);
    }
    for (const auto& child : FChildrenNodes) {
      child->FIsEditing = editing;
      child->FHasMenu = !child->FIsLocked && editing;
    }
    if (!group->IsRootGroup()) {
      if (editing) {
        SetIsExpanded(true);
      } else if (FIsExpanded) {
        FIsExpanded = false;
        UpdateLayout();
      }
    }
    MeasureBounds();
    if (FTreeView->RootItem() != nullptr) FTreeView->RootItem()->MeasureBounds();
    FTreeView->UpdateItemsWidth();
    // Entering a group scrolls to its selected children or, if there are none, to all of them in
    // display order, top row first. Leaving it scrolls to the group's own row.
    QList<TOutlineTreeItem*> show;
    if (editing) {
      for (const auto& child : FChildrenNodes) {
        if (child->FComData != nullptr && group->SelItems().contains(child->FComData)) show.append(child.get());
      }
      if (show.isEmpty()) {
        for (auto it = FChildrenNodes.rbegin(); it != FChildrenNodes.rend(); ++it) show.append(it->get());
      }
    } else {
      show.append(this);
    }
    FTreeView->ScrollToItems(show);
    // Drops the double-click mark that DblClick set, in case no click on a child used it up first.
    CallByTimeOut(31, [this] { IsDoubleClicking = false; }, this);
  });
}

void TOutlineTreeItem::OnPropertyChange(TFeskComponent*, const QString& APropName, const QVariant& AValue) {
  if (FTreeView == nullptr) return;
  if (APropName == QLatin1String("Caption")) {
    UpdateOrignalWidth();
    FTreeView->UpdateItemsWidth();
    FTreeView->Repaint();
  } else if (APropName == QLatin1String("IsShow")) {
    FTreeView->Repaint();
  } else if (APropName == QLatin1String("Locked")) {
    // The lock state comes from the event's value; SetIsLocked also recomputes FHasMenu. The
    // padlock shows only if the component can be edited.
    SetIsLocked(AValue.toBool());
    FLockVisible = AValue.toBool() && FComData != nullptr && FComData->CanEdited();
    FTreeView->Repaint();
  }
}

// ----------------------------------------------------------------- clicks

void TOutlineTreeItem::MouseDown(QPointF APos, Qt::MouseButton, Qt::KeyboardModifiers) {
  FDownPos = APos;
  if (!IsAlive()) {
    FCanDblClick = false;
    FIsCanDrag = false;
    return;
  }
  const bool onEye = FVisibleRect.contains(APos);
  FCanDblClick = !onEye;
  TFeskPageWorker* worker = FTreeView->PageWorker();
  // Dragging needs an unlocked row whose component sits directly in the worker's active group,
  // with the press outside FVisibleRect.
  FIsCanDrag = !FIsLocked && worker != nullptr && FComData->ParentGroup() == worker->GetActiveGroup() && !onEye;
}

void TOutlineTreeItem::MouseClick(QPointF APos, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift,
                                  bool APressedHere) {
  try {
    if (!IsAlive()) return;
    // After a double click on the parent row, one click on a child is swallowed and clears the
    // mark, so it doesn't act as a click of its own.
    if (FParentNode != nullptr && FParentNode->IsDoubleClicking) {
      FParentNode->IsDoubleClicking = false;
      return;
    }
    // The padlock acts on its own and takes the click.
    if (FLockVisible && LockRect().contains(APos)) {
      FTreeView->UnlockItem(this);
      return;
    }
    // Has to follow the padlock test, or a locked row could never be unlocked by clicking it.
    if (FIsLocked) return;
    if (!FIsSelected) ResetSlowClick();
    if (!APressedHere) return;
    if (FVisibleRect.contains(APos)) {
      FTreeView->ChangeComVisible(this);
    } else if (!FExpandRect.contains(APos)) {
      FTreeView->ItemClick(this, AShift);
    }
    // Only an unmodified click inside the title with a button other than the right one counts
    // towards the slow double click.
    const bool plain = !(AShift & (Qt::ControlModifier | Qt::ShiftModifier)) && AButton != Qt::RightButton;
    if (FTitleRect.contains(APos) && plain) {
      CheckLongDblClick();
    } else {
      ResetSlowClick();
    }
  } catch (const std::exception&) {
    // Clicks on a row never end the event loop.
  }
}

// Detects two slow clicks more than 400 and less than 2000 ticks apart. A click outside that
// window becomes the first of a new pair: at 1000, 1300 and 2000 the second is too early, but the
// third comes 700 after it and fires.
void TOutlineTreeItem::CheckLongDblClick() {
  if (!FCanDblClick) return;
  ++FClickCount;
  const quint32 now = platform::GetTickCount();
  // Unsigned subtraction stays right when the counter wraps: from 4294966796 to 100 is 600.
  const quint32 elapsed = now - FLongDblClickInterval;
  // The count alone says a first click was taken: the clock may read 0 then.
  if (FClickCount % 2 == 0 && elapsed > 400 && elapsed < 2000) {
    FClickCount = 0;
    FLongDblClickInterval = 0;
    DoLongDblClick();
    return;
  }
  FClickCount = 1;
  FLongDblClickInterval = now;
}

void TOutlineTreeItem::DoLongDblClick() {
  // The component must still sit in a group that is being edited; the state may have changed since
  // the first click.
  if (FIsLocked || !IsAlive() || FComData->ParentGroup() == nullptr || !FComData->ParentGroup()->IsEditing()) return;
  if (FOnLongDblClick) FOnLongDblClick(this, FTitleRect);
}

void TOutlineTreeItem::DblClick(QPointF APos) {
  ResetSlowClick();
  if (FIsLocked || FVisibleRect.contains(APos)) return;
  // Set before the tree is told, so the mark is already in place for whatever ItemDblClick sets
  // off. MouseClick on a child row or the delayed call in OnGroupEditChanged clears it.
  IsDoubleClicking = true;
  FTreeView->ItemDblClick(this);
}

}  // namespace tavlo
