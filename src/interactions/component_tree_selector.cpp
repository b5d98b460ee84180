/*
 * Lets the user pick a component of the page as an interaction target, from a popup holding a link
 * to the current selection and a tree of components. Popup builds the window, and the tree fills
 * itself from the page worker's root group. A pick in the tree passes through PickItem and
 * ClickProc to Choose, which the link calls directly, and Choose reports to the selector's
 * callbacks. Picking does not close the popup. When the user closes it, the event filter queues a
 * call to CloseSelf, whereas ClosePopup closes it without that call.
 */
#include "interactions/component_tree_selector.h"
#include "interactions/interaction_pictures.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_kind_interfaces.h"
#include "components/base/text_interfaces.h"
#include "core/page_worker_interfaces.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/small_controls.h"

namespace tavlo {

namespace {
// The item data holds the component as a void pointer, which ComOf turns back.
constexpr int kComTreeComRole = Qt::UserRole + 1;
constexpr int kComTreeMarkedRole = Qt::UserRole + 2;
// The limit includes the ellipsis: a text of 40 characters is shown as its first 31 plus the
// ellipsis.
constexpr int kShownTextLength = 32;
}  // namespace

// Adds the typed text to the caption so that components with equal captions can be told apart:
// caption Edit with text Hello gives Edit "Hello". Whitespace runs are collapsed first, so a line
// break cannot split the row, and a text that is empty or equals the caption adds nothing.
QString InteractionTargetName(TFeskComponent* ACom) {
  const QString caption = ACom->Caption();
  auto* text = dynamic_cast<IComTextInputer*>(ACom);
  if (text == nullptr) return caption;
  QString shown = text->GetInputerText().simplified();
  if (shown.isEmpty() || shown == caption) return caption;
  if (shown.size() > kShownTextLength) shown = shown.left(kShownTextLength - 1) + QChar(0x2026);
  return caption + QStringLiteral(" \"") + shown + QLatin1Char('"');
}

TComponentTreeView::TComponentTreeView(QWidget* owner) : QTreeWidget(owner), FSelectedBmp(InteractionPicture(QStringLiteral("tree_circle"))) {
  setProperty("StyleLookup", QStringLiteral("treeviewcomponentstyle"));
  setHeaderHidden(true);
  setIndentation(17);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ItemDoubleClicked(item); });
}

void TComponentTreeView::SetPageWorker(IFeskPageWorker* Value) {
  FPageWorker = Value;
  FillTree();
}

// The cast is valid only because the pointer was stored as exactly a TFeskComponent pointer. An
// item neither owns its component nor notices its deletion.
TFeskComponent* TComponentTreeView::ComOf(const QTreeWidgetItem* AItem) {
  return AItem != nullptr ? static_cast<TFeskComponent*>(AItem->data(0, kComTreeComRole).value<void*>()) : nullptr;
}

bool TComponentTreeView::IsMarked(const QTreeWidgetItem* AItem) {
  return AItem != nullptr && AItem->data(0, kComTreeMarkedRole).toBool();
}

// The const_cast is needed because the Qt iterator takes a non-const widget; nothing is changed
// here.
QTreeWidgetItem* TComponentTreeView::FindItem(const TFeskComponent* ACom) const {
  QTreeWidgetItemIterator it(const_cast<TComponentTreeView*>(this));
  for (; *it != nullptr; ++it) {
    if (ComOf(*it) == ACom) return *it;
  }
  return nullptr;
}

// Rebuilds all rows with painting off, to avoid flicker. The first selected component of the
// active group gets the mark; without a page worker or root group the tree stays empty.
void TComponentTreeView::FillTree() {
  setUpdatesEnabled(false);
  clear();
  TFeskGroup* root = FPageWorker != nullptr ? FPageWorker->GetRootGroup() : nullptr;
  if (root != nullptr) {
    TFeskGroup* active = FPageWorker->GetActiveGroup();
    TFeskComponent* selected = active != nullptr && !active->SelItems().isEmpty() ? active->SelItems().first() : nullptr;
    SetGroupTreeViewItem(nullptr, root, selected);
  }
  expandAll();
  setUpdatesEnabled(true);
}

// Adds a row for each accepted component of the group and recurses into subgroups. A rejected
// component takes its whole subtree with it, because the loop moves on before the recursion.
void TComponentTreeView::SetGroupTreeViewItem(QTreeWidgetItem* AParent, TFeskGroup* AGroup,
                                              TFeskComponent* ASelected) {
  const QString groupType = AGroup->TypeID();
  const bool listsAll = groupType == QLatin1String("Panel") || groupType == QLatin1String("ContentPanel");
  const bool composite = dynamic_cast<ICompositeComBase*>(AGroup) != nullptr && groupType != QLatin1String("ScrollView");
  for (TFeskComponent* com : AGroup->Items()) {
    const QString type = com->TypeID();
    if (type == QLatin1String("Border")) continue;
    // Panels and content panels list everything but borders. Elsewhere a component must support
    // being a target and its group must not be composite, so a composite's button is dropped, yet
    // a ScrollView inside it stays.
    const bool kept = listsAll || type == QLatin1String("ScrollView") ||
                      type == QLatin1String("ScrollViewContentPanel");
    if ((!com->IsSupportSetAsTarget() || composite) && !kept) continue;
    auto* item = AParent != nullptr ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(this);
    item->setText(0, InteractionTargetName(com));
    item->setData(0, kComTreeComRole, QVariant::fromValue(static_cast<void*>(com)));
    const bool marked = com == ASelected;
    item->setData(0, kComTreeMarkedRole, marked);
    if (marked) item->setIcon(0, QIcon(FSelectedBmp));
    auto* group = qobject_cast<TFeskGroup*>(com);
    // A Master gets a row but is not opened, and neither is a __group__ unless it is the active
    // group.
    if (group != nullptr && type != QLatin1String("Master") &&
        (type != QLatin1String("__group__") || group == FPageWorker->GetActiveGroup())) {
      SetGroupTreeViewItem(item, group, ASelected);
    }
  }
}

// Picks on the second left press on the same item within the double-click interval, without
// waiting for a double-click event. Another button or an empty spot resets the pair.
void TComponentTreeView::mousePressEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = event->button() == Qt::LeftButton ? itemAt(event->position().toPoint()) : nullptr;
  const bool second = item != nullptr && item == FLastPressItem && FLastPress.isValid() &&
                      FLastPress.elapsed() <= QApplication::doubleClickInterval();
  // Forgotten after a pick, so a third quick press starts a new pair instead of picking again.
  FLastPressItem = second ? nullptr : item;
  FPickedByPress = second;
  FLastPress.start();
  QTreeWidget::mousePressEvent(event);
  // Comes after the base handler, so the view has finished with the press before ClickProc runs.
  if (second) PickItem(item);
}

void TComponentTreeView::ItemDoubleClicked(QTreeWidgetItem* AItem) {
  // The double-click event that follows a second press: already picked.
  if (std::exchange(FPickedByPress, false)) return;
  PickItem(AItem);
}

// A ScrollViewContentPanel is listed so that its children can be reached, but it is refused as a
// target with a toast.
void TComponentTreeView::PickItem(QTreeWidgetItem* AItem) {
  TFeskComponent* com = ComOf(AItem);
  if (!ClickProc || com == nullptr) return;
  if (com->TypeID() == QLatin1String("ScrollViewContentPanel")) {
    TToast::ShowToast(FormatArgs(Msg(TFeskMessageID::msgInteractionTargetIsInvalid), {com->Caption()}));
    return;
  }
  ClickProc(com);
}

TInteractiveComSelector::TInteractiveComSelector(QObject* owner) : QObject(owner) {}

TInteractiveComSelector::~TInteractiveComSelector() {
  // Cleared first, since deleting a visible popup hides it and the filter would otherwise request
  // a release from a selector already being destroyed.
  FAutoRelease = false;
  delete FPopup.data();
}

void TInteractiveComSelector::Popup(QWidget* AParent, QWidget* APlacementTarget, const QString& /*AEventType*/,
                                    IFeskPageWorker* APageWorker) {
  FPageWorker = APageWorker;
  delete FPopup.data();
  FPopup = new QWidget(AParent, Qt::Popup | Qt::FramelessWindowHint);
  FPopup->setObjectName(QStringLiteral("InteractiveComSelectorPopup"));
  FPopup->setAttribute(Qt::WA_DeleteOnClose, false);
  // Sized before placement, because the position above the target is computed from this height.
  FPopup->resize(300, 400);
  InitPopupContent();
  FPopup->installEventFilter(this);
  if (APlacementTarget != nullptr) {
    const QPoint top = APlacementTarget->mapToGlobal(QPoint(0, 0));
    QPoint at(top.x(), top.y() - FPopup->height());
    // Kept on the screen: below the button when there is no room above it.
    if (QScreen* screen = APlacementTarget->screen()) {
      const QRect area = screen->availableGeometry();
      if (at.y() < area.top()) at.setY(top.y() + APlacementTarget->height());
      // QRect::right() is one less than the true edge, hence the + 1: on an area from 0 to 1919 a
      // popup 300 wide starts at 1620 at most. The inner max keeps the upper bound from falling
      // below the lower one, which std::clamp requires, when the popup is larger than the area.
      at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - FPopup->width())));
      at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - FPopup->height())));
    }
    FPopup->move(at);
  }
  // Armed only now, so that hide events during the set-up cannot request a release.
  FAutoRelease = true;
  FPopup->show();
}

TFeskComponent* TInteractiveComSelector::FirstSelected() const {
  TFeskGroup* active = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  return active != nullptr && !active->SelItems().isEmpty() ? active->SelItems().first() : nullptr;
}

void TInteractiveComSelector::InitPopupContent() {
  // The rule selects by the object name set in Popup; renaming one without the other loses the
  // border and background.
  FPopup->setStyleSheet(QStringLiteral("#InteractiveComSelectorPopup { border: 1px solid #393939; background: white; }"));
  auto* layout = new QVBoxLayout(FPopup);
  layout->setContentsMargins(2, 0, 2, 2);
  layout->setSpacing(2);
  auto* header = new QWidget(FPopup);
  header->setFixedHeight(30);
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(10, 2, 10, 2);
  auto* link = new TLslabel(header);
  link->setObjectName(QStringLiteral("Lab_LinkToSelf"));
  link->SetIsLink(true);
  link->SetIsUnderLineAlways(true);
  link->SetFontNormalColor(0xFF333333);
  link->SetLinkColor(0xFFF95555);
  link->setWordWrap(false);
  link->setCursor(Qt::PointingHandCursor);
  QString text = Msg(TFeskMessageID::msgInteractionLinkToSelf);
  if (TFeskComponent* selected = FirstSelected()) text += QStringLiteral(" (") + selected->Caption() + u')';
  link->setText(text);
  link->installEventFilter(this);
  headerLayout->addWidget(link);
  headerLayout->addStretch();
  FSelfLink = link;
  layout->addWidget(header);
  FTree = new TComponentTreeView(FPopup);
  FTree->SetPageWorker(FPageWorker);
  FTree->ClickProc = [this](TFeskComponent* com) { Choose(com); };
  layout->addWidget(FTree);
}

bool TInteractiveComSelector::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FSelfLink && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    // The selection is read again at the click, so it may differ from the caption put in the link
    // when the popup was built. The release is consumed even when nothing is selected.
    if (TFeskComponent* selected = FirstSelected()) Choose(selected);
    return true;
  }
  if (AWatched == FPopup && AEvent->type() == QEvent::Hide && FAutoRelease) {
    // Closed by the user; the owner frees the selector after this event.
    FAutoRelease = false;
    // Queued because the popup is still handling its Hide event, and freeing the selector here
    // would delete that popup. Qt drops the call if the selector is destroyed first.
    QMetaObject::invokeMethod(this, [this] { Release(); }, Qt::QueuedConnection);
  }
  return QObject::eventFilter(AWatched, AEvent);
}

void TInteractiveComSelector::Choose(TFeskComponent* ACom) {
  if (ACom == nullptr) return;
  if (OnSelected) OnSelected(this, ACom);
  if (SelectedProc) SelectedProc(ACom);
}

// Disarms the release before closing, so the resulting Hide event does not lead to CloseSelf.
void TInteractiveComSelector::ClosePopup() {
  FAutoRelease = false;
  if (FPopup != nullptr) FPopup->close();
}

// CloseSelf may destroy this selector, so nothing should follow the call.
void TInteractiveComSelector::Release() {
  if (CloseSelf) CloseSelf();
}

}  // namespace tavlo
