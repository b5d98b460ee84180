// The repeater's mirroring: while one item is edited, the editor messages of
// the components inside it are repeated on the counterparts (same repeat ID)
// in every other attached item.

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "components/base/com_xml_helper.h"
#include "components/base/fesk_text_component.h"
#include "components/basic/connector_kinds.h"
#include "components/containers/repeater.h"
#include "core/auto_fit_interfaces.h"
#include "core/component_state.h"
#include "core/dispatcher_messages.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

// Switches message class M off on the component for the scope.
template <typename M>
class TMirrorSuppress {
 public:
  // Changing a counterpart raises the same message class that the handlers here listen for, and
  // the copies have listeners too. Holding M off while the copy changes keeps its message from
  // being mirrored again as if it were a new edit.
  explicit TMirrorSuppress(TFeskComponent* ACom) : FCom(ACom) {
    if (FCom != nullptr) FCom->DisabledExecuteBy<M>();
  }
  ~TMirrorSuppress() {
    if (FCom != nullptr) FCom->EnabledExecuteBy<M>();
  }
  TMirrorSuppress(const TMirrorSuppress&) = delete;
  TMirrorSuppress& operator=(const TMirrorSuppress&) = delete;

 private:
  // A guarded pointer, because the work done inside the scope may delete the component; the
  // destructor then has nothing to switch back on.
  QPointer<TFeskComponent> FCom;
};

// The structural classes switched off on an item and every group in it.
class TMirrorStructureOff {
 public:
  // The groups are gathered once, before the edit, so the destructor switches on exactly those
  // that were switched off here, even if the tree under the item has changed meanwhile. A null
  // item leaves the list empty and both ends do nothing.
  explicit TMirrorStructureOff(TFeskGroup* AItem) {
    if (AItem == nullptr) return;
    FGroups << AItem;
    TFeskComList all;
    AItem->GetAllChildComs(all);
    for (TFeskComponent* com : all) {
      if (auto* group = qobject_cast<TFeskGroup*>(com)) FGroups << group;
    }
    for (const QPointer<TFeskGroup>& group : FGroups) {
      group->DisabledExecuteBy<TFeskUnGroupMessage>();
      group->DisabledExecuteBy<TFeskComRemovedFromRepeaterMessage>();
      group->DisabledExecuteBy<TFeskCreateNewComMessage>();
    }
  }
  ~TMirrorStructureOff() {
    for (const QPointer<TFeskGroup>& group : FGroups) {
      // Ungrouping or deleting inside the scope can destroy a collected group, so its entry may be
      // null by now.
      if (group == nullptr) continue;
      group->EnabledExecuteBy<TFeskUnGroupMessage>();
      group->EnabledExecuteBy<TFeskComRemovedFromRepeaterMessage>();
      group->EnabledExecuteBy<TFeskCreateNewComMessage>();
    }
  }
  TMirrorStructureOff(const TMirrorStructureOff&) = delete;
  TMirrorStructureOff& operator=(const TMirrorStructureOff&) = delete;

 private:
  QList<QPointer<TFeskGroup>> FGroups;
};

// Content that each item keeps for itself unless the change is forced.
bool IsMirrorContentProp(const QString& AName) {
  // OnComPropertyChanged stops at these names unless the message has IsForceApply set. A plain
  // "Text" edit therefore stays in the edited item, while a forced one is written to each
  // counterpart.
  static const QStringList kNames = {QStringLiteral("Text"),      QStringLiteral("MultilineText"),
                                     QStringLiteral("RemarkText"), QStringLiteral("IconData"),
                                     QStringLiteral("IconAsset"),  QStringLiteral("URL"),
                                     QStringLiteral("ExternalURL"), QStringLiteral("AlarmText")};
  return kNames.contains(AName);
}

// Position and size are kept out of the property path because OnComBoundsChanged mirrors them from
// the bounds message, with the conversions they need.
bool IsMirrorBoundsProp(const QString& AName) {
  return AName == QLatin1String("X") || AName == QLatin1String("Y") || AName == QLatin1String("Width") ||
         AName == QLatin1String("Height");
}

QRectF MirrorBoundsOf(TFeskComponent* ACom) { return QRectF(ACom->Position(), ACom->Size()); }

// Gives the text form used for the arrow points in XML: whole numbers in brackets, so 12.0 and
// 34.0 become "(12,34)".
QString MirrorPointText(QPointF APoint) {
  return QStringLiteral("(%1,%2)").arg(RoundHalfEvenInt(APoint.x())).arg(RoundHalfEvenInt(APoint.y()));
}

// Structural edits reorder or replace what the repeat-ID maps point at: they
// are dropped before and after.
class TRepeatIDMapsReset {
 public:
  // Handlers declare this guard as their first statement, so the maps are also dropped when they
  // return early or throw. The repeater must not be null here; the destructor checks it because
  // the repeater may be gone by then.
  explicit TRepeatIDMapsReset(TFeskRepeater* ARepeater) : FRepeater(ARepeater) { FRepeater->ClearRepeatIDMaps(); }
  ~TRepeatIDMapsReset() {
    if (FRepeater != nullptr) FRepeater->ClearRepeatIDMaps();
  }
  TRepeatIDMapsReset(const TRepeatIDMapsReset&) = delete;
  TRepeatIDMapsReset& operator=(const TRepeatIDMapsReset&) = delete;

 private:
  QPointer<TFeskRepeater> FRepeater;
};

}  // namespace

// Registration.

void TFeskRepeater::AttachMirrorListeners(TFeskComponent* ACom) {
  // Walks the whole subtree, since a group attaches its children before its own group messages.
  // Other handlers call it again on a target group after adding copies, so that the new children
  // get listeners too.
  if (ACom == nullptr) return;
  // A dispatch reaches handlers only on a watched control.
  ACom->AddFreeNotify(this, [](TControl*) {});
  // Changes to an item's own properties, state, order or bounds are not mirrored. As a group, the
  // item still gets the structural listeners further down.
  if (qobject_cast<TFeskRepeaterItem*>(ACom) == nullptr) {
    ACom->AddEventListener<TFeskComPropertyChangeMessage>(MessageEvent(this, &TFeskRepeater::OnComPropertyChanged));
    ACom->AddEventListener<TFeskComStateChangedMessage>(MessageEvent(this, &TFeskRepeater::OnComStateChanged));
    ACom->AddEventListener<TFeskComZOrderChangedMessage>(MessageEvent(this, &TFeskRepeater::OnComZOrderChanged));
    ACom->AddEventListener<TFeskComBoundsChangeMessage>(MessageEvent(this, &TFeskRepeater::OnComBoundsChanged));
  }
  if (qobject_cast<TFeskArrowBase*>(ACom) != nullptr) {
    ACom->AddEventListener<TFeskArrowPointChangedMessage>(MessageEvent(this, &TFeskRepeater::OnArrowPointChanged));
  }
  // Auto-fit support is an interface and not a component class, so it is tested with dynamic_cast,
  // apart from the group and arrow checks.
  if (dynamic_cast<IAutoFitCom*>(ACom) != nullptr) {
    ACom->AddEventListener<TFeskAutoFitMessage>(MessageEvent(this, &TFeskRepeater::OnAutoFit));
  }
  if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    for (TFeskComponent* child : group->Items()) AttachMirrorListeners(child);
    group->AddEventListener<TFeskCreateNewComMessage>(MessageEvent(this, &TFeskRepeater::OnComCreated));
    group->AddEventListener<TFeskGroupMessage>(MessageEvent(this, &TFeskRepeater::OnComsGrouped));
    group->AddEventListener<TFeskUnGroupMessage>(MessageEvent(this, &TFeskRepeater::OnComsUnGrouped));
    group->AddEventListener<TFeskGroupChangeComsZOrderMessage>(MessageEvent(this, &TFeskRepeater::OnComsZOrderChanged));
    group->AddEventListener<TFeskComRemovedFromRepeaterMessage>(MessageEvent(this, &TFeskRepeater::OnComsRemoved));
    group->AddEventListener<TFeskCreateComsFromXMLMessage>(MessageEvent(this, &TFeskRepeater::OnComsAddFromXML));
    group->AddEventListener<TFeskGroupEditChangedMessage>(MessageEvent(this, &TFeskRepeater::OnGroupEditChanged));
  }
}

// Removes each handler without testing the component's type, so the list must stay the union of
// what AttachMirrorListeners can add. A listener added there and not removed here would stay
// registered on the component.
void TFeskRepeater::DetachMirrorListeners(TFeskComponent* ACom) {
  if (ACom == nullptr) return;
  ACom->RemoveEventListener<TFeskComPropertyChangeMessage>(MessageEvent(this, &TFeskRepeater::OnComPropertyChanged));
  ACom->RemoveEventListener<TFeskComStateChangedMessage>(MessageEvent(this, &TFeskRepeater::OnComStateChanged));
  ACom->RemoveEventListener<TFeskComZOrderChangedMessage>(MessageEvent(this, &TFeskRepeater::OnComZOrderChanged));
  ACom->RemoveEventListener<TFeskComBoundsChangeMessage>(MessageEvent(this, &TFeskRepeater::OnComBoundsChanged));
  ACom->RemoveEventListener<TFeskArrowPointChangedMessage>(MessageEvent(this, &TFeskRepeater::OnArrowPointChanged));
  ACom->RemoveEventListener<TFeskCreateNewComMessage>(MessageEvent(this, &TFeskRepeater::OnComCreated));
  ACom->RemoveEventListener<TFeskGroupMessage>(MessageEvent(this, &TFeskRepeater::OnComsGrouped));
  ACom->RemoveEventListener<TFeskUnGroupMessage>(MessageEvent(this, &TFeskRepeater::OnComsUnGrouped));
  ACom->RemoveEventListener<TFeskGroupChangeComsZOrderMessage>(MessageEvent(this, &TFeskRepeater::OnComsZOrderChanged));
  ACom->RemoveEventListener<TFeskComRemovedFromRepeaterMessage>(MessageEvent(this, &TFeskRepeater::OnComsRemoved));
  ACom->RemoveEventListener<TFeskCreateComsFromXMLMessage>(MessageEvent(this, &TFeskRepeater::OnComsAddFromXML));
  ACom->RemoveEventListener<TFeskGroupEditChangedMessage>(MessageEvent(this, &TFeskRepeater::OnGroupEditChanged));
  ACom->RemoveEventListener<TFeskAutoFitMessage>(MessageEvent(this, &TFeskRepeater::OnAutoFit));
  ACom->RemoveFreeNotify(this);
  if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    for (TFeskComponent* child : group->Items()) DetachMirrorListeners(child);
  }
}

// Searches depth first and tests the root itself before its children, so with a duplicate ID the
// first in that order wins. An empty ID finds nothing; otherwise components without an ID would
// count as counterparts of each other.
TFeskComponent* TFeskRepeater::FindByRepeatID(TFeskComponent* ARoot, const QString& ARepeatID) {
  if (ARoot == nullptr || ARepeatID.isEmpty()) return nullptr;
  if (ARoot->RepeatID() == ARepeatID) return ARoot;
  if (auto* group = qobject_cast<TFeskGroup*>(ARoot)) {
    for (TFeskComponent* child : group->Items()) {
      if (TFeskComponent* found = FindByRepeatID(child, ARepeatID)) return found;
    }
  }
  return nullptr;
}

// Answers from a map kept per root and falls back to the walk in FindByRepeatID. Handlers that
// change the structure call that walk directly, because their edits make the map outdated while
// they run.
TFeskComponent* TFeskRepeater::FindMirrored(TFeskComponent* ARoot, const QString& ARepeatID) {
  if (ARoot == nullptr || ARepeatID.isEmpty()) return nullptr;
  // Climbs the parent groups from the component; reaching ARoot proves that it still belongs to
  // this item.
  const auto inside = [ARoot](TFeskComponent* ACom) {
    for (TFeskComponent* at = ACom; at != nullptr; at = at->ParentGroup()) {
      if (at == ARoot) return true;
    }
    return false;
  };
  auto it = FRepeatIDMaps.find(ARoot);
  if (it != FRepeatIDMaps.end()) {
    // A map entry is only a hint. It counts if the component is still alive, still carries the ID
    // and still sits under this root, since it may have been deleted, given another ID or moved
    // after the map was built.
    TFeskComponent* known = it->value(ARepeatID).data();
    if (known != nullptr && known->RepeatID() == ARepeatID && inside(known)) return known;
  }
  // Unknown or outdated: the tree changed; the walk answers and the map is
  // built again from it.
  TFeskComponent* found = FindByRepeatID(ARoot, ARepeatID);
  QHash<QString, QPointer<TFeskComponent>>& map = FRepeatIDMaps[ARoot];
  map.clear();
  QList<TFeskComponent*> pending{ARoot};
  while (!pending.isEmpty()) {
    TFeskComponent* com = pending.takeFirst();
    // Depth first, so the first component with an ID is the one kept.
    if (!com->RepeatID().isEmpty() && !map.contains(com->RepeatID())) map.insert(com->RepeatID(), com);
    if (auto* group = qobject_cast<TFeskGroup*>(com)) {
      const TFeskComList& children = group->Items();
      // Children go to the front in reverse, so they come off in their own order and before the
      // group's siblings. With G holding A and B, and C next to G, the list goes from G, C to A,
      // B, C. This is the order of FindByRepeatID, so both keep the same component for a duplicate
      // ID.
      for (qsizetype i = children.size() - 1; i >= 0; --i) pending.prepend(children[i]);
    }
  }
  return found;
}

// Helpers.

QList<TFeskRepeaterItem*> TFeskRepeater::OtherItems() const {
  QList<TFeskRepeaterItem*> others;
  for (TFeskRepeaterItem* item : RepeaterItems()) {
    if (item != FEditingItem && !item->GetIsDetached()) others << item;
  }
  return others;
}

// The check at the head of most handlers: edits in a detached item stay in that item and are not
// repeated elsewhere.
bool TFeskRepeater::EditingItemAttached() const { return FEditingItem != nullptr && !FEditingItem->GetIsDetached(); }

// An auto-sized text keeps its own size, as its text may differ from the edited one, and is only
// aligned inside the rectangle. With left 10, width 100 and a text 40 wide, x becomes 10 for left,
// 40 for centre (60 - 20) and 70 for right (110 - 40). Anything else simply takes the rectangle.
void TFeskRepeater::PlaceByTextAlign(TFeskComponent* ACom, const QRectF& ARect) {
  auto* text = qobject_cast<TFeskTextComponent*>(ACom);
  if (text == nullptr || !ACom->IsAutoSize()) {
    ACom->SetBounds(ARect);
    return;
  }
  const qreal w = ACom->Width();
  const qreal h = ACom->Height();
  qreal x = ARect.left();
  // Centring can give a fraction, such as half of an odd width, so the result is rounded; the left
  // and right cases use the edges as they are.
  if (text->TextHAlign() == THoriAlign::HaCenter) x = RoundHalfEven(ARect.center().x() - w / 2);
  if (text->TextHAlign() == THoriAlign::HaRight) x = ARect.right() - w;
  qreal y = ARect.top();
  if (text->TextVAlign() == TVertAlign::VaMiddle) y = RoundHalfEven(ARect.center().y() - h / 2);
  if (text->TextVAlign() == TVertAlign::VaBottom) y = ARect.bottom() - h;
  ACom->SetPosition(QPointF(x, y));
}

// ARect is in the coordinates of the counterpart's parent group. AChildrenFollow tells whether a
// resized group may change its children along with it; callers pass false when the children are to
// keep their own bounds or are placed one by one. Nothing happens if the item has no counterpart.
void TFeskRepeater::ApplyMirroredBounds(TFeskRepeaterItem* AItem, const QString& ARepeatID, const QRectF& ARect,
                                        bool AChildrenFollow) {
  TFeskComponent* counterpart = FindMirrored(AItem, ARepeatID);
  if (counterpart == nullptr) return;
  auto* group = qobject_cast<TFeskGroup*>(counterpart);
  // The group's own setting is remembered so that it can be put back after the bounds are set; it
  // may have been off already.
  const bool follow = group != nullptr && group->IsAllowChildChangeByResize();
  if (group != nullptr && !AChildrenFollow) group->SetIsAllowChildChangeByResize(false);
  {
    TMirrorSuppress<TFeskComBoundsChangeMessage> off(counterpart);
    const QString type = counterpart->TypeID();
    // These types can size themselves to their text, so they go through the alignment code, which
    // falls back to plain bounds when auto-size is off.
    if (type == QLatin1String("Label") || type == QLatin1String("Link") || type == QLatin1String("Button")) {
      PlaceByTextAlign(counterpart, ARect);
    } else {
      counterpart->SetBounds(ARect);
    }
  }
  if (group != nullptr && !AChildrenFollow) group->SetIsAllowChildChangeByResize(follow);
}

// While a group is being edited its children's positions include an offset that the counterparts'
// groups do not have. Taking it off gives a position valid in the other items: a child at (130,70)
// with an offset of (100,50) is at (30,20).
QPointF TFeskRepeater::PositionInItem(TFeskComponent* ACom) {
  QPointF pos = ACom->Position();
  TFeskGroup* parent = ACom->ParentGroup();
  if (parent != nullptr && parent->IsEditing()) pos -= parent->ItemsOldAvailablePosBeforeEdit();
  return pos;
}

// Common end of most handlers: lay out the items, then fit the repeater to the resulting grid.
// FCanCreateItems is held false during this and then gets back its earlier value, not simply true.
// Passing false for ARefreshSeed leaves FSeedDirty as it was and does not clear it.
void TFeskRepeater::Finish(bool ARefreshSeed) {
  const bool canCreate = FCanCreateItems;
  FCanCreateItems = false;
  RelayoutItems();
  FitSizeToGrid();
  if (IFeskPageWorker* worker = PageWorker()) worker->updateAssistToolbar();
  FCanCreateItems = canCreate;
  if (ARefreshSeed) FSeedDirty = true;
}

// Handlers.

void TFeskRepeater::OnComPropertyChanged(TFeskCustomMessage* AMessage) {
  auto* message = static_cast<TFeskComPropertyChangeMessage*>(AMessage);
  auto* sender = qobject_cast<TFeskComponent*>(message->Sender());
  if (sender == nullptr || !EditingItemAttached()) return;
  const QString name = message->PropName();
  // Tested before the value is read, so skipped names cost nothing and trigger no new layout.
  if (IsMirrorBoundsProp(name)) return;
  if (IsMirrorContentProp(name) && !message->IsForceApply()) return;
  const bool isLocked = name == QLatin1String("Locked");
  const bool isSizeLocked = name == QLatin1String("SizeLocked");
  QVariant value;
  // The value is read from the sender, not from the message, and only once for all items. The two
  // lock properties are copied through their own setters below and need no value here.
  if (!isLocked && !isSizeLocked) value = ReadPublishedProperty(*sender, name, sender->TypeID());
  // Drawing stays suspended until all items have changed. The try block sits inside the loop so
  // that a failed write cannot jump past ResumeDrawing.
  SuspendDrawing();
  for (TFeskRepeaterItem* item : OtherItems()) {
    TFeskComponent* counterpart = FindMirrored(item, sender->RepeatID());
    if (counterpart == nullptr) continue;
    TMirrorSuppress<TFeskComPropertyChangeMessage> off(counterpart);
    try {
      if (isLocked) {
        counterpart->SetIsLocked(sender->Locked(), false);
      } else if (isSizeLocked) {
        counterpart->SetSizeLocked(sender->SizeLocked());
      } else {
        WritePublishedProperty(*counterpart, name, value);
      }
    } catch (const std::exception& e) {
      // One item's failure leaves the others to follow.
      TLogger::GetInstance().Warn(QStringLiteral("Repeater: \"%1\" not copied: %2").arg(name, QString::fromUtf8(e.what())));
    }
  }
  ResumeDrawing();
  Finish(true);
}

// Hands the changed state to the counterpart's own state set. A component without states is passed
// over, and no layout follows.
void TFeskRepeater::OnComStateChanged(TFeskCustomMessage* AMessage) {
  auto* message = static_cast<TFeskComStateChangedMessage*>(AMessage);
  auto* sender = qobject_cast<TFeskComponent*>(message->Sender());
  if (sender == nullptr || message->State() == nullptr || !EditingItemAttached()) return;
  for (TFeskRepeaterItem* item : OtherItems()) {
    TFeskComponent* counterpart = FindMirrored(item, sender->RepeatID());
    if (counterpart != nullptr && counterpart->States() != nullptr) counterpart->States()->UpdateItem(message->State());
  }
}

void TFeskRepeater::OnComZOrderChanged(TFeskCustomMessage* AMessage) {
  const TRepeatIDMapsReset mapsReset(this);
  auto* message = static_cast<TFeskComZOrderChangedMessage*>(AMessage);
  auto* sender = qobject_cast<TFeskComponent*>(message->Sender());
  if (sender == nullptr || !EditingItemAttached()) return;
  for (TFeskRepeaterItem* item : OtherItems()) {
    // The plain walk is used because each move changes the tree that a map would describe.
    TFeskComponent* counterpart = FindByRepeatID(item, sender->RepeatID());
    if (counterpart == nullptr || counterpart->ParentGroup() == nullptr) continue;
    TMirrorSuppress<TFeskComZOrderChangedMessage> off(counterpart);
    // The new order is applied as an absolute place within the counterpart's own parent group.
    counterpart->ParentGroup()->MoveComToZOrder(counterpart, message->NewZOrder());
  }
}

void TFeskRepeater::OnComBoundsChanged(TFeskCustomMessage* AMessage) {
  auto* sender = qobject_cast<TFeskComponent*>(AMessage->Sender());
  if (sender == nullptr || !EditingItemAttached()) return;
  TFeskGroup* parent = sender->ParentGroup();
  if (parent == nullptr) return;
  // The parent's remembered bounds take the size that its children now occupy but keep their
  // top-left corner, so they match the auto-sized layout while the group is still being edited.
  if (parent->IsChildrenLayoutAutoSize()) {
    const QRectF children = parent->GetAvailableComsRect(parent->Items());
    parent->SetOldBoundBeforeEdit(QRectF(parent->OldBoundBeforeEdit().topLeft(), children.size()));
  }
  QRectF rect = MirrorBoundsOf(sender);
  // Must be read before the branch below, which may set the sender's position to the origin.
  const QPointF pos = PositionInItem(sender);
  // Example: the repeater is at (100,200) and its only component is moved to (15,5). The component
  // goes back to (0,0), the repeater moves to (115,205) and its remembered bounds shift by the
  // same (15,5). The counterparts then get the new size at the origin.
  if (parent == FEditingItem && parent->Items().size() == 1) {
    // The only component moves the repeater; it stays at the item's origin.
    {
      // Without this, putting the component back would raise another bounds message and run this
      // handler again from inside itself.
      TMirrorSuppress<TFeskComBoundsChangeMessage> off(sender);
      sender->SetPosition(QPointF(0, 0));
    }
    SetPosition(Position() + pos);
    SetOldBoundBeforeEdit(OldBoundBeforeEdit().translated(pos));
    rect.moveTopLeft(QPointF(0, 0));
  } else {
    rect.moveTopLeft(pos);
  }
  SuspendDrawing();
  for (TFeskRepeaterItem* item : OtherItems()) ApplyMirroredBounds(item, sender->RepeatID(), rect, true);
  ResumeDrawing();
  Finish(true);
}

void TFeskRepeater::OnArrowPointChanged(TFeskCustomMessage* AMessage) {
  auto* message = static_cast<TFeskArrowPointChangedMessage*>(AMessage);
  auto* sender = qobject_cast<TFeskComponent*>(message->Sender());
  if (sender == nullptr || !EditingItemAttached()) return;
  for (TFeskRepeaterItem* item : OtherItems()) {
    auto* arrow = qobject_cast<TFeskArrowBase*>(FindMirrored(item, sender->RepeatID()));
    if (arrow == nullptr) continue;
    // The points are changed through the counterpart's XML: the three point elements are rewritten
    // in its node and the arrow is reloaded from it. An arrow that gives no node is skipped.
    pugi::xml_node node = arrow->GetXmlNode();
    if (!node) continue;
    const auto setChild = [&node](const char* AName, const QString& AText) {
      pugi::xml_node child = node.child(AName);
      // An element that is not there yet is appended, so the point is written either way.
      if (!child) child = node.append_child(AName);
      child.text().set(AText.toUtf8().constData());
    };
    setChild("controlPoint", MirrorPointText(message->ControllPoint()));
    setChild("startPoint", MirrorPointText(message->StartPoint()));
    setChild("endPoint", MirrorPointText(message->EndPoint()));
    arrow->Reload(node);
  }
}

void TFeskRepeater::OnComCreated(TFeskCustomMessage* AMessage) {
  const TRepeatIDMapsReset mapsReset(this);
  auto* message = static_cast<TFeskCreateNewComMessage*>(AMessage);
  TFeskGroup* group = message->Group();
  TFeskComponent* created = message->NewCom();
  if (group == nullptr || created == nullptr || !EditingItemAttached()) return;
  // IDs must be assigned before the XML is taken below. The copies get their repeat ID from that
  // XML, and the bounds step finds them by it.
  AssignMissingRepeatIDs(group);
  AttachMirrorListeners(created);
  // Measured in the edited item's coordinates, which every other item shares, whatever group the
  // component was created in.
  const QPointF pos = FEditingItem->mapFromItem(created, QPointF(0, 0));
  const QSizeF size = created->Size();
  const QString sheet = created->ParentGroup() != nullptr ? created->ParentGroup()->GetComXmlDataSheet(created) : QString();
  if (sheet.isEmpty()) return;
  for (TFeskRepeaterItem* item : OtherItems()) {
    TFeskComponent* found = FindByRepeatID(item, group->RepeatID());
    auto* target = qobject_cast<TFeskGroup*>(found);
    // An item without the matching group gets the copy directly at its top level.
    if (target == nullptr) target = item;
    // Converts from item to group coordinates. With the group at (20,10) in its item and no
    // scaling, (50,40) in the item becomes (30,30) in the group.
    const QPointF place = target == item ? pos : target->mapFromItem(item, pos);
    TMirrorSuppress<TFeskCreateNewComMessage> off(target);
    QString copy = sheet;
    // Each item starts from the untouched sheet and renews the component IDs in its own copy, so
    // no two items receive the same ones.
    TComXmlHelper::RenewComIDsInXml(copy, -1);
    try {
      TFeskComList made;
      target->CreateComItemsByXMLStr(copy, &made, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmAuto, false);
      // Only the edited item's components should react to the mouse, so the copies are taken out
      // of hit testing.
      for (TFeskComponent* com : made) com->SetHitTest(false);
    } catch (const std::exception&) {
      // A copy that cannot be made is left out in that item.
    }
    // The copy was created at (0,0) and gets its real place here. The children keep the bounds
    // they had in the XML. If creation failed there is no counterpart and nothing happens.
    ApplyMirroredBounds(item, created->RepeatID(), QRectF(place, size), false);
    AttachMirrorListeners(target);
  }
  Finish(true);
}

void TFeskRepeater::OnComsAddFromXML(TFeskCustomMessage* AMessage) {
  const TRepeatIDMapsReset mapsReset(this);
  auto* message = static_cast<TFeskCreateComsFromXMLMessage*>(AMessage);
  auto* group = qobject_cast<TFeskGroup*>(message->Sender());
  if (group == nullptr || !EditingItemAttached()) return;
  // The pasted components are already in the sender's group but have no listeners yet; attaching
  // the group again reaches them.
  AttachMirrorListeners(group);
  int failures = 0;
  for (TFeskRepeaterItem* item : OtherItems()) {
    auto* target = qobject_cast<TFeskGroup*>(FindByRepeatID(item, group->RepeatID()));
    if (target == nullptr) continue;
    QString copy = message->XMLStr();
    TComXmlHelper::RenewComIDsInXml(copy, static_cast<int>(target->Items().size()));
    try {
      target->CreateComItemsByXMLStr(copy, nullptr, message->Point(), message->ZorderMode(), false);
    } catch (const std::exception&) {
      // Failures are only counted here, so that the remaining items still get their components;
      // the exception is thrown after the loop and the new layout.
      ++failures;
    }
    AttachMirrorListeners(target);
    for (TFeskComponent* child : target->Items()) child->SetHitTest(false);
    for (TFeskComponent* com : group->SelItems()) {
      QPointF at = FEditingItem->mapFromItem(com, QPointF(0, 0));
      TFeskComponent* counterpart = FindByRepeatID(item, com->RepeatID());
      // The position is in item coordinates, so it needs converting when the counterpart sits in a
      // nested group and not directly in the item.
      if (counterpart != nullptr && counterpart->ParentGroup() != item && counterpart->ParentGroup() != nullptr) {
        at = counterpart->ParentGroup()->mapFromItem(item, at);
      }
      ApplyMirroredBounds(item, com->RepeatID(), QRectF(at, com->Size()), false);
    }
  }
  Finish(false);
  if (failures > 0) throw EOlvarError(QStringLiteral("TFeskRepeater.OnComsAddFromXML : The XML data is too old !!!"));
}

void TFeskRepeater::OnComsGrouped(TFeskCustomMessage* AMessage) {
  const TRepeatIDMapsReset mapsReset(this);
  auto* message = static_cast<TFeskGroupMessage*>(AMessage);
  auto* sender = qobject_cast<TFeskGroup*>(message->Sender());
  TFeskGroup* made = message->NewGroup();
  IFeskPageWorker* worker = PageWorker();
  if (sender == nullptr || made == nullptr || worker == nullptr || !EditingItemAttached()) return;
  // The new group gets its ID first, and the same ID is later set on the group made in each other
  // item. That shared ID is what makes them counterparts for later edits.
  made->SetRepeatID(GetGUID());
  AttachMirrorListeners(made);
  QStringList ids;
  // The members are noted by repeat ID, since the components in the message belong to the edited
  // item and must be looked up afresh in each of the others.
  for (TFeskComponent* com : message->ComList()) ids << com->RepeatID();
  for (TFeskRepeaterItem* item : OtherItems()) {
    // The item itself serves as the container unless a group with the sender's repeat ID is found
    // in it.
    TFeskGroup* container = item;
    if (!sender->RepeatID().isEmpty()) {
      if (auto* found = qobject_cast<TFeskGroup*>(FindByRepeatID(item, sender->RepeatID()))) container = found;
    }
    // Grouping takes the members out of the container and puts a new group in, so the group,
    // removed and created messages are all held off on it.
    TMirrorSuppress<TFeskGroupMessage> offGroup(container);
    TMirrorSuppress<TFeskComRemovedMessage> offRemoved(container);
    TMirrorSuppress<TFeskCreateNewComMessage> offCreated(container);
    TFeskComList members;
    for (const QString& id : ids) {
      if (TFeskComponent* com = FindByRepeatID(item, id)) members << com;
    }
    if (members.isEmpty()) continue;
    TFeskGroup* copy = worker->GroupItem(members, false, QString());
    if (copy == nullptr) continue;
    copy->SetRepeatID(made->RepeatID());
    copy->SetHitTest(false);
    AttachMirrorListeners(copy);
  }
  const bool canCreate = FCanCreateItems;
  RelayoutItems();
  FitSizeToGrid();
  worker->updateAssistToolbar();
  FCanCreateItems = canCreate;
}

void TFeskRepeater::OnComsUnGrouped(TFeskCustomMessage* AMessage) {
  const TRepeatIDMapsReset mapsReset(this);
  auto* message = static_cast<TFeskUnGroupMessage*>(AMessage);
  IFeskPageWorker* worker = PageWorker();
  if (worker == nullptr || !EditingItemAttached()) return;
  for (TFeskRepeaterItem* item : RepeaterItems()) {
    if (item->GetIsDetached()) continue;
    TMirrorStructureOff off(item);
    if (item == FEditingItem) continue;
    // The group is looked up by the ID carried in the message, so this does not depend on the
    // edited item's group still existing.
    if (auto* group = qobject_cast<TFeskGroup*>(FindByRepeatID(item, message->UnGroupRepeatID()))) {
      // The search can return the item itself, which must never be dissolved.
      if (group != item) worker->UnGroupItem(group, false, nullptr, false);
    }
  }
  RelayoutItems();
  FitSizeToGrid();
  worker->updateAssistToolbar();
}

void TFeskRepeater::OnComsZOrderChanged(TFeskCustomMessage* AMessage) {
  const TRepeatIDMapsReset mapsReset(this);
  auto* message = static_cast<TFeskGroupChangeComsZOrderMessage*>(AMessage);
  auto* group = qobject_cast<TFeskGroup*>(message->Sender());
  if (group == nullptr || !EditingItemAttached()) return;
  for (TFeskRepeaterItem* item : OtherItems()) {
    auto* counterpart = qobject_cast<TFeskGroup*>(FindByRepeatID(item, group->RepeatID()));
    if (counterpart == nullptr) continue;  // an item without it is left alone
    TMirrorSuppress<TFeskGroupChangeComsZOrderMessage> off(counterpart);
    // The change works on the selection, so the counterpart's selection is cleared, filled with
    // the matches, used once and cleared again.
    counterpart->SelNone(false);
    for (TFeskComponent* com : group->SelItems()) {
      // The search covers the whole subtree, but only direct children of this group can be
      // reordered in it, hence the parent check.
      if (TFeskComponent* match = FindByRepeatID(counterpart, com->RepeatID());
          match != nullptr && match->ParentGroup() == counterpart) {
        counterpart->AddComToSelItems(match);
      }
    }
    counterpart->ChangeComsZOrder(message->ZorderMode());
    counterpart->SelNone(false);
  }
}

void TFeskRepeater::OnComsRemoved(TFeskCustomMessage* AMessage) {
  const TRepeatIDMapsReset mapsReset(this);
  auto* message = static_cast<TFeskComRemovedFromRepeaterMessage*>(AMessage);
  auto* group = qobject_cast<TFeskGroup*>(message->Sender());
  IFeskPageWorker* worker = PageWorker();
  // Unlike most handlers, this one goes on with a detached item, because a removal there still has
  // to be carried out in that item.
  if (group == nullptr || FEditingItem == nullptr) return;
  QStringList names;
  for (TFeskComponent* com : message->ComList()) names << com->RepeatID();
  const auto removeFrom = [&](TFeskRepeaterItem* AItem) {
    TMirrorStructureOff off(AItem);
    auto* holder = qobject_cast<TFeskGroup*>(FindByRepeatID(AItem, group->RepeatID()));
    if (holder == nullptr) return;
    for (const QString& name : names) {
      TFeskComponent* com = FindByRepeatID(AItem, name);
      // A component that now lives in another group was moved and not removed, so it is left
      // alone; the item itself is never deleted here.
      if (com == nullptr || com == AItem || com->ParentGroup() != holder) continue;
      try {
        holder->DeleteCom2(com, false, true, false);
      } catch (const std::exception&) {
        // One item's failure leaves the others to follow.
      }
    }
  };
  // A removal in a detached item touches that item only. Otherwise it is carried out in every
  // attached item, the edited one included.
  if (FEditingItem->GetIsDetached()) {
    removeFrom(FEditingItem);
  } else {
    for (TFeskRepeaterItem* item : RepeaterItems()) {
      if (!item->GetIsDetached()) removeFrom(item);
    }
  }
  if (EditingItemAttached() && FEditingItem->Items().isEmpty()) {
    // Nothing is left to repeat: the repeater goes, but only after the
    // dispatch that brought this message has returned.
    TFeskGroup* parent = ParentGroup();
    if (worker != nullptr && parent != nullptr) {
      // Leaves the nested edits one level at a time until the repeater's parent or the root group
      // is active. The break ends the loop if closing a group did not change the active one.
      while (worker->GetActiveGroup() != nullptr && worker->GetActiveGroup() != parent &&
             !worker->GetActiveGroup()->IsRootGroup()) {
        TFeskGroup* before = worker->GetActiveGroup();
        worker->EndEditGroup(before, false, nullptr);
        if (worker->GetActiveGroup() == before) break;
      }
      parent->SelNone(false);
      // The deletion runs later from the event loop, when either object may be gone or the
      // repeater may have another parent, so both are guarded and checked again. With the worker's
      // control as context, Qt drops the call if that control is destroyed first.
      const QPointer<TFeskRepeater> self(this);
      const QPointer<TFeskGroup> owner(parent);
      TControl* control = worker->GetWorkerControl();
      QTimer::singleShot(0, control, [self, owner] {
        if (self != nullptr && owner != nullptr && self->ParentGroup() == owner) owner->DeleteCom2(self, false, false, false);
      });
    }
    return;
  }
  if (EditingItemAttached() && worker != nullptr) {
    // The components that remain in the active group are placed again in the other items, in case
    // their positions or sizes changed with the removal.
    TFeskGroup* active = worker->GetActiveGroup();
    if (active != nullptr) {
      for (TFeskRepeaterItem* item : OtherItems()) {
        for (TFeskComponent* child : active->Items()) {
          ApplyMirroredBounds(item, child->RepeatID(), QRectF(PositionInItem(child), child->Size()), false);
        }
      }
    }
  }
  Finish(false);
}

void TFeskRepeater::OnGroupEditChanged(TFeskCustomMessage* AMessage) {
  auto* message = static_cast<TFeskGroupEditChangedMessage*>(AMessage);
  auto* sender = qobject_cast<TFeskGroup*>(message->Sender());
  if (sender == nullptr) return;
  auto* item = qobject_cast<TFeskRepeaterItem*>(sender);
  // Opening an item for editing makes it the source that the other handlers mirror from. Opening a
  // nested group changes nothing and returns just below.
  if (item != nullptr && message->IsEdit()) {
    FEditingItem = item;
    SetIsOpen(true);
    FNeedAdjustItemPos = true;
    return;
  }
  if (message->IsEdit()) return;
  if (item != nullptr) {
    if (!item->Items().isEmpty()) {
      // Moves the content back to the item's origin and shifts the repeater by the same amount, so
      // nothing moves on the page. With content starting at (12,8), a child at (12,20) goes to
      // (0,12) and a repeater at (100,100) goes to (112,108).
      const QPointF origin = item->GetAvailableComsRect(item->Items()).topLeft();
      if (origin != QPointF(0, 0)) {
        for (TFeskComponent* child : item->Items()) {
          TMirrorSuppress<TFeskComBoundsChangeMessage> off(child);
          child->SetPosition(child->Position() - origin);
        }
        // While the repeater itself is being edited, the shift goes into its remembered bounds and
        // not into its position.
        if (IsEditing()) {
          SetOldBoundBeforeEdit(OldBoundBeforeEdit().translated(origin));
        } else {
          SetPosition(Position() + origin);
        }
      }
      if (EditingItemAttached()) {
        for (TFeskRepeaterItem* other : OtherItems()) {
          for (TFeskComponent* child : item->Items()) {
            ApplyMirroredBounds(other, child->RepeatID(), MirrorBoundsOf(child), false);
          }
        }
      }
    }
    // FEditingItem is cleared only after the bounds are mirrored and the seed is refreshed:
    // OtherItems uses it to leave out the source, and EditingItemAttached would already be false
    // without it.
    RefreshSeedXML();
    SetIsOpen(false);
    FEditingItem = nullptr;
    Finish(false);
    return;
  }
  if (!EditingItemAttached()) return;
  for (TFeskRepeaterItem* other : OtherItems()) {
    // The group goes first, with its children following the resize; then each child gets its exact
    // bounds, which replace whatever the resize gave it. The other order would let the resize
    // disturb bounds already set.
    ApplyMirroredBounds(other, sender->RepeatID(), QRectF(PositionInItem(sender), sender->Size()), true);
    for (TFeskComponent* child : sender->Items()) {
      ApplyMirroredBounds(other, child->RepeatID(), MirrorBoundsOf(child), false);
    }
  }
  Finish(false);
}

void TFeskRepeater::OnAutoFit(TFeskCustomMessage* AMessage) {
  // Filling reaches the other items whether or not the edited one is attached.
  auto* message = static_cast<TFeskAutoFitMessage*>(AMessage);
  auto* sender = qobject_cast<TFeskComponent*>(message->Sender());
  if (sender == nullptr || !message->AutoFitMethod()) return;
  // The method, its parameters and the ID are copied to locals, so the loop does not depend on the
  // message or the sender while the method runs.
  const TAutoFitOneComEvent method = message->AutoFitMethod();
  const TAutoFitParams params = message->AutoFitParams();
  const QString repeatID = sender->RepeatID();
  // The method may change the page, so the items are held by guarded pointers and one that
  // disappears on the way is skipped.
  QList<QPointer<TFeskRepeaterItem>> items;
  for (TFeskRepeaterItem* item : OtherItems()) items << item;
  for (const QPointer<TFeskRepeaterItem>& item : items) {
    if (item == nullptr) continue;
    TFeskComponent* counterpart = FindMirrored(item, repeatID);
    // When no item is being edited, OtherItems also returns the sender's own item, and the lookup
    // there finds the sender, which must not be filled a second time.
    if (counterpart == nullptr || counterpart == sender) continue;
    if (auto* fit = dynamic_cast<IAutoFitCom*>(counterpart)) method(fit, params, false);
  }
}

}  // namespace tavlo
