/*
 * Replaces components on the page with a picture, a popup panel or a repeater and records the
 * change for undo. The entry points for the selection check that the page is editable before they
 * start, and the picture and panel ones also hold back z-order notifications. Each conversion
 * saves what it needs from the originals, as XML or as a snapshot, before deleting them, because
 * the replacement and the undo record are built from that. Commands reach the undo manager through
 * one helper, and a picture conversion gathers its steps into a single compound command.
 */
#include "editor/page_worker_transforms.h"

#include <QScopeGuard>
#include <memory>

#include "components/base/com_sheet_packer.h"
#include "components/base/com_xml_helper.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_commands.h"
#include "components/base/group_kind_interfaces.h"
#include "components/basic/image_kind.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "editor/export_bitmap_util.h"
#include "editor/page_worker.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "toolkit/dialog_form.h"

namespace tavlo {

namespace {

// Raises or lowers a group's z-order notifications for the scope of one conversion.
class TZOrderHold {
 public:
  explicit TZOrderHold(TFeskGroup* AGroup) : FGroup(AGroup) {
    if (FGroup != nullptr) FGroup->SetIsStopZOrdeChangedNotify(true);
  }
  ~TZOrderHold() {
    if (FGroup != nullptr) FGroup->SetIsStopZOrdeChangedNotify(false);
  }
  // A copy would switch the notifications back on a second time, possibly in the middle of another
  // hold.
  TZOrderHold(const TZOrderHold&) = delete;
  TZOrderHold& operator=(const TZOrderHold&) = delete;

 private:
  // Turns null if the group is destroyed during the conversion, and the destructor then does
  // nothing.
  QPointer<TFeskGroup> FGroup;
};

void AddUndo(TFeskPageWorker* AWorker, std::unique_ptr<TCommandBase> ACmd) {
  // Without an undo manager the command is destroyed here and the change stands without an undo
  // step.
  if (TUndoManager* undo = AWorker->GetUndoManager()) undo->AddCommand(std::move(ACmd));
}

bool IsEmptyArea(const QRectF& ACoords) {
  return ACoords.left() == 0 && ACoords.top() == 0 && ACoords.right() == 0 && ACoords.bottom() == 0;
}

// The component's first link, added when it has none.
__TFeskLink* FirstLink(TFeskComponent* ACom) {
  if (ACom->Links()->Count() == 0) ACom->AddLink(QString(), nullptr);
  return ACom->Links()->Items(0);
}

// The data of the component's first interaction entry, made when missing.
TInteractiveData* FirstEntryData(TFeskComponent* ACom) {
  TInteractiveEntries* entries = ACom->InteractiveEntries();
  if (entries->GetCount() == 0) entries->Add(std::make_unique<TInteractiveEntry>());
  return entries->Items(0)->Data();
}

// The data of entry AIndex, or none; a link without an entry carries empty data.
const TInteractiveData* EntryData(TFeskComponent* ACom, int AIndex) {
  TInteractiveEntries* entries = ACom->InteractiveEntries();
  return AIndex < entries->GetCount() ? entries->Items(AIndex)->Data() : nullptr;
}

void CopyData(const TInteractiveData* ASource, TInteractiveData* ADest) {
  if (ADest == nullptr) return;
  // A missing source empties the destination's events, so the result matches the source in both
  // cases.
  if (ASource != nullptr) {
    ASource->AssignTo(ADest);
  } else {
    ADest->Events().Clear();
  }
}

// What one picture conversion works with.
struct TImageConversion {
  TFeskPageWorker* Worker = nullptr;
  TFeskComponent* X = nullptr;
  TFeskGroup* Q = nullptr;
  QImage Snapshot;
  // Borrowed from TransComToImage, which keeps ownership until its exit guard passes the commands
  // on.
  TCmdArray* Undo = nullptr;
};

TFeskImage* CreateSnapImage(TImageConversion& C, TFeskGroup* AGroup) {
  // The picture later takes over the identifier of the component it replaces, so interactions
  // aimed at that identifier will reach it. Commands that set text or colours have no meaning for
  // a picture and are removed first, with their undo steps.
  RemoveTextColorCmds(C.Worker->GetRootGroup(), C.X->ID(), C.Undo);
  auto* image = qobject_cast<TFeskImage*>(AGroup->CreateNewCom(QStringLiteral("Image"), QPointF(0, 0), false, QString()));
  // The exception leaves through TransComToImage, whose guard still records the commands gathered
  // so far.
  if (image == nullptr) throw std::runtime_error("no Image kind");
  image->SetNewBitmap(C.Snapshot, QStringLiteral(".png"));
  image->SetRemarkFlagVisible(C.X->RemarkFlagVisible());
  image->SetLinkFlagVisible(C.X->LinkFlagVisible());
  image->SetInteractiveFlagVisible(C.X->InteractiveFlagVisible());
  return image;
}

TFeskComponent* CreateLinkedImage(TImageConversion& C) {
  TFeskImage* image = CreateSnapImage(C, C.Q);
  TInteractiveData* data = FirstEntryData(image);
  if (C.X->InteractiveEntries()->GetCount() == 0) return image;
  CopyData(EntryData(C.X, 0), data);
  // Reading link 0 is valid because this path is chosen only when OnlyOneLink holds.
  FirstLink(image)->Assign(*C.X->Links()->Items(0));
  return image;
}

TFeskComponent* CreateHotSpotGroup(TImageConversion& C) {
  auto* group = qobject_cast<TFeskGroup*>(C.Q->CreateNewCom(QStringLiteral("__group__"), QPointF(0, 0), false, QString()));
  if (group == nullptr) throw std::runtime_error("no group kind");
  TFeskImage* image = CreateSnapImage(C, group);
  group->SetPosition(C.X->Position());
  group->SetSize(C.X->Size());
  group->SetIsCommentCom(C.X->IsCommentCom());
  group->SetExternalURL(C.X->ExternalURL());
  group->SetRemarkText(C.X->RemarkText());
  // The group stands where the component stood, so the picture fills it from the origin and link
  // areas can serve as hot spot positions unchanged.
  image->SetPosition(QPointF(0, 0));
  image->SetSize(C.X->Size());
  image->SetHitTest(false);
  image->SetIsSelected(false);
  TFeskLinks* links = C.X->Links();
  for (int i = 0; i < links->Count(); ++i) {
    __TFeskLink* link = links->Items(i);
    const QRectF coords = link->Area().Coords;
    // A link without an area gets no hot spot, but i still advances, which keeps links and
    // interaction entries paired by index. With areas on links 1 and 2 only, the two spots take
    // entries 1 and 2.
    if (IsEmptyArea(coords)) continue;
    const QRectF area(QPointF(coords.left(), coords.top()), QPointF(coords.right(), coords.bottom()));
    TFeskComponent* spot = group->CreateNewCom(QStringLiteral("HotSpot"), area.topLeft(), false, QString());
    if (spot == nullptr) throw std::runtime_error("no HotSpot kind");
    FirstLink(spot)->Assign(*link);
    // The area is relative to the component: edges 10, 20, 60, 50 become a spot at (10, 20) sized
    // 50 by 30.
    spot->SetPosition(area.topLeft());
    spot->SetSize(area.size());
    CopyData(EntryData(C.X, i), FirstEntryData(spot));
    spot->SetHitTest(false);
    spot->SetIsSelected(false);
  }
  group->SelNone(true);
  group->SetIsEditing(false);
  return group;
}

}  // namespace

bool IsPlainGroup(const TFeskComponent* ACom) {
  // The type identifier is compared rather than the class, so group-derived kinds with an
  // identifier of their own do not count as plain.
  return ACom != nullptr && ACom->TypeID() == QLatin1String("__group__");
}

void RemoveTextColorCmds(TFeskComponent* AC, const QString& ATargetID, TCmdArray* AUndo) {
  if (AC == nullptr) return;
  auto* asGroup = qobject_cast<TFeskGroup*>(AC);
  // A group without a parent is the root: its own interactions are left alone, but its children
  // are still visited.
  const bool isRoot = asGroup != nullptr && asGroup->ParentGroup() == nullptr;
  if (!isRoot && AC->IsSupportSetAsSource()) {
    try {
      TInteractiveEntries* entries = AC->InteractiveEntries();
      for (int e = entries->GetCount() - 1; e >= 0; --e) {
        TInteractiveEntry* entry = entries->Items(e);
        TInteractiveData* data = entry->Data();
        if (data == nullptr) continue;
        // The copy is taken before anything is removed from the entry, giving the undo command the
        // earlier state to return to.
        auto before = std::make_unique<TInteractiveData>();
        data->AssignTo(before.get());
        bool changed = false;
        // Walking backwards keeps the remaining indexes valid when an event is deleted at v.
        for (int v = data->Events().Count() - 1; v >= 0; --v) {
          TInteractiveEvent* event = data->Events().Items(v);
          const QString type = event->EventType;
          TInteractiveTarget* target = entry->FindTarget(type, ATargetID);
          if (target == nullptr) continue;
          InitiaInteractiveRecord(AC->LastInteractiveRec());
          for (const char* name : {"Set Text", "Set Color", "Set Text Color"}) {
            if (entry->RemoveInteractiveCmd(type, ATargetID, QString::fromLatin1(name))) changed = true;
          }
          // The target is looked up again because removing commands may have taken it away as
          // well.
          target = entry->FindTarget(type, ATargetID);
          if (target != nullptr && target->Commands().Count() == 0 && event->Behaviours().Count() > 0) {
            event->Behaviours().Items(0)->RemoveTargetByID(ATargetID);
            changed = true;
          }
          // Emptiness spreads upwards: if Set Text was the sole command of an event's sole target,
          // the target goes, and then the event. Events that never referred to ATargetID were
          // skipped above and are kept.
          if (event->Behaviours().Count() > 0 && event->Behaviours().Items(0)->Targets().Count() == 0) {
            data->Events().Delete(v);
            changed = true;
          }
        }
        if (changed && AUndo != nullptr)
          AUndo->AddCommand(std::make_unique<TInteractiveCmd>(AC, before.get(), entry));
      }
    } catch (const std::exception&) {
      // One component's damaged interactions end its own step only.
    }
  }
  if (asGroup != nullptr) {
    // The recursion runs over a local list of the children, passing the same identifier and undo
    // array down the tree.
    const TFeskComList children = asGroup->Items();
    for (TFeskComponent* child : children) RemoveTextColorCmds(child, ATargetID, AUndo);
  }
}

TFeskComponent* TransComToImage(TFeskPageWorker* AWorker, TFeskComponent* AX) {
  if (AWorker == nullptr || AX == nullptr || AX->ParentGroup() == nullptr) return nullptr;
  TImageConversion C;
  C.Worker = AWorker;
  C.X = AX;
  C.Q = AX->ParentGroup();
  auto undo = std::make_unique<TCmdArray>();
  C.Undo = undo.get();
  // Whatever happens, what was gathered is recorded and the z-order hold released.
  const auto finish = qScopeGuard([&] {
    AddUndo(AWorker, std::move(undo));
    if (TFeskGroup* active = AWorker->GetActiveGroup()) active->SetIsStopZOrdeChangedNotify(false);
  });
  C.Q->SelNone(true);
  const bool shown = AX->IsShow();
  // The component is shown for the snapshot even if it is normally hidden; the earlier state is
  // put back before its XML is taken for undo.
  AX->SetIsShow(true);
  C.Snapshot = TExportBitmapUtil::SnapBitmap(AX, 1);
  const int zOrder = AX->ZOrder();
  const QString id = AX->ID();
  // A single link fits on the picture itself, while any other case needs a group with a hot spot
  // for each linked area.
  TFeskComponent* Y = AX->Links()->OnlyOneLink() ? CreateLinkedImage(C) : CreateHotSpotGroup(C);
  Y->SetPosition(AX->Position());
  Y->SetSize(AX->Size());
  Y->SetIsCommentCom(AX->IsCommentCom());
  Y->SetExternalURL(AX->ExternalURL());
  Y->SetRemarkText(AX->RemarkText());
  Y->SetRemarkFlagVisible(AX->RemarkFlagVisible());
  Y->SetLinkFlagVisible(AX->LinkFlagVisible());
  Y->SetInteractiveFlagVisible(AX->InteractiveFlagVisible());
  AX->SetIsShow(shown);
  auto removed = std::make_unique<TDeleteCmd>();
  removed->SetIsAutoUnGroup(false);
  // The XML must be taken while the component is still on the page, as undo rebuilds it from this
  // text.
  removed->AddComponent(AX, ComXmlText(AX));
  C.Undo->AddCommand(std::move(removed));
  C.Q->DeleteCom2(AX, false, false, false);
  // The identifier is reassigned only after the old component is deleted, so two components never
  // share it, and interactions aimed at the old one now find its replacement.
  Y->ResetID(id);
  Y->DoChangeZOrder(zOrder, false);
  Y->SetIsShow(shown);
  C.Q->SelOneItem(Y);
  auto added = std::make_unique<TAddCmd>();
  added->SetIsAutoUnGroup(false);
  // The XML is taken last so that redo brings back the final identifier, z-order and visibility.
  added->AddComponent(Y, ComXmlText(Y));
  C.Undo->AddCommand(std::move(added));
  return Y;
}

TFeskComponent* TransGroupToImage(TFeskPageWorker* AWorker, TFeskComponent* AX) {
  if (AWorker == nullptr || AX == nullptr || !AWorker->IsCurrentPageEditable()) return nullptr;
  // Turning a group into a picture loses its separate parts, so the user is asked first; other
  // components are converted without a question.
  if (qobject_cast<TFeskGroup*>(AX) != nullptr) {
    TAlert::YesNo(Msg(TFeskMessageID::msgTransToImageTips));
    if (TAlert::ModalResult != modal::mrYes) return nullptr;
  }
  TZOrderHold hold(AWorker->GetActiveGroup());
  return TransComToImage(AWorker, AX);
}

TFeskComponent* TransSelectionToPopupPanel(TFeskPageWorker* AWorker) {
  if (AWorker == nullptr || !AWorker->IsCurrentPageEditable()) return nullptr;
  TZOrderHold hold(AWorker->GetActiveGroup());
  return TransComsToPopupPanel(AWorker, nullptr);
}

TFeskComponent* TransComsToPopupPanel(TFeskPageWorker* AWorker, TFeskComponent* ACom) {
  TFeskGroup* active = AWorker->GetActiveGroup();
  TFeskRootGroup* root = AWorker->GetRootGroup();
  if (active == nullptr || root == nullptr) return nullptr;
  // A given component is converted alone; null means the current selection.
  const TFeskComList list = ACom != nullptr ? TFeskComList{ACom} : active->SelItems();
  if (list.isEmpty()) return nullptr;
  const QRectF R = active->GetAvailableComsRect(list);
  // The rectangle is in the active group's coordinates, while the panel is created in the root
  // group, so the corner is carried over through the scene.
  const QPointF P = root->mapFromScene(active->mapToScene(R.topLeft()));
  TFeskComponent* panel = nullptr;
  {
    TZOrderHold rootHold(root);
    panel = root->CreateNewCom(QStringLiteral("PopupPanel"), P, false, QString());
  }
  // Notifications were held while the panel was created, so the root group reports the new order
  // once here.
  root->NotificationComsZOrderChanged();
  auto* popup = dynamic_cast<IPopupPanelBase*>(panel);
  TFeskGroup* content = popup != nullptr ? popup->GetContentGroup() : nullptr;
  if (content == nullptr) {
    // A kind without a content group cannot take the selection.
    if (panel != nullptr) root->DeleteCom2(panel, false, false, false);
    return nullptr;
  }
  panel->SetPosition(R.topLeft());
  QString sheet = TComSheetPacker().PackCopyData(AWorker, list);
  content->SetPosition(R.topLeft());
  content->SetSize(R.size());
  // The originals are still on the page at this point, so the copies need new identifiers to avoid
  // duplicates.
  TComXmlHelper::RenewComIDsInXml(sheet, 0);
  // The offset moves the copies to the content group's origin: with a selection starting at (100,
  // 50), a component at (130, 90) lands at (30, 40).
  content->CreateComItemsByXMLStr(sheet, nullptr, -R.topLeft(), TCreateComFromXMLZOrderMode::zmForceEqualEx, false);
  if (ACom != nullptr) {
    active->DeleteCom2(ACom, true, false, true);
  } else {
    active->DeleteSelComs(true);
  }
  if (panel->ParentGroup() != nullptr) panel->ParentGroup()->SelOneItem(panel);
  auto added = std::make_unique<TAddCmd>();
  added->SetIsUseRootGroup(true);
  added->AddComponent(panel, ComXmlText(panel));
  AddUndo(AWorker, std::move(added));
  return panel;
}

TFeskComponent* TransSelectionToRepeater(TFeskPageWorker* AWorker) {
  if (AWorker == nullptr || !AWorker->IsCurrentPageEditable()) return nullptr;
  TFeskGroup* active = AWorker->GetActiveGroup();
  if (active == nullptr || active->SelItems().isEmpty()) return nullptr;
  // Remembered before the edited group may be closed below, since the undo command needs the group
  // where the user began as well as the one that receives the repeater.
  const QString startGroupID = active->ID();
  // If the whole content of a group that may not be empty is selected, deleting it would break
  // that rule. Editing ends first and the work continues in whichever group is active then.
  if (active->SelItems().size() == active->Items().size() && !active->IsAllowEmpty() &&
      active->ParentGroup() != nullptr) {
    AWorker->EndEditGroup(active, false, nullptr);
    active = AWorker->GetActiveGroup();
  }
  TFeskGroup* seed = nullptr;
  bool made = false;
  // A single plain group can serve as the seed as it is; any other selection is grouped
  // temporarily, and made marks that for undoing below.
  if (active->SelItems().size() == 1 && IsPlainGroup(active->SelItems().front())) {
    seed = qobject_cast<TFeskGroup*>(active->SelItems().front());
  } else {
    seed = AWorker->Group(false, QString());
    made = true;
  }
  if (seed == nullptr) return nullptr;
  const QPointF seedPos = seed->Position();
  const bool seedCanMove = seed->CanMove();
  const TComSizeModes seedSizeModes = seed->SizeModes();
  // The seed is written to XML at the origin, fixed and without size modes, because its place
  // inside the repeater no longer depends on the page. A seed at (120, 80) is saved at (0, 0) and
  // then gets its own values back.
  seed->SetPosition(QPointF(0, 0));
  seed->SetSizeModes(TComSizeModes());
  seed->SetCanMove(false);
  const QString seedSheet = seed->ParentGroup()->GetComXmlDataSheet(seed);
  seed->SetPosition(seedPos);
  seed->SetCanMove(seedCanMove);
  seed->SetSizeModes(seedSizeModes);
  const QRectF R = active->GetAvailableComsRect({seed});
  const QPointF A = active->mapToScene(R.topLeft());
  if (made) {
    active->SelOneItem(seed);
    // The temporary group is dissolved before the originals are recorded, so undo restores the
    // components the user had selected and not the helper group.
    AWorker->UnGroup(false, true, nullptr);
  }
  auto ids = std::make_unique<QStringList>();
  for (TFeskComponent* com : active->SelItems()) *ids << com->ID();
  // Identifiers and XML are both read before DeleteSelComs removes the components they describe.
  const QString replaced = active->GetComsXmlDataSheet(active->SelItems());
  const QString groupID = active->ID();
  const bool allowEmpty = active->IsAllowEmpty();
  if (active->SelItems().size() != active->Items().size()) active->SetIsAllowEmpty(true);
  active->DeleteSelComs(false);
  TFeskComponent* repeater = active->CreateNewCom(QStringLiteral("Repeater"), active->mapFromScene(A), false, QString());
  auto* asRepeater = dynamic_cast<IRepeater*>(repeater);
  if (asRepeater == nullptr) {
    if (repeater != nullptr) active->DeleteCom2(repeater, false, false, false);
    active->SetIsAllowEmpty(allowEmpty);
    return nullptr;
  }
  repeater->SetSize(R.size());
  asRepeater->CreateSeed(seedSheet, static_cast<float>(R.width()), static_cast<float>(R.height()));
  // Taken after the size and the seed are set, so the saved repeater is complete.
  const QString repeaterSheet = active->GetComXmlDataSheet(repeater);
  if (active->ID() == groupID) active->SetIsAllowEmpty(allowEmpty);
  active->SelOneItem(repeater);
  // One command carries the XML of the replaced components and of the repeater, along with the
  // identifiers needed to find either side.
  AddUndo(AWorker, std::make_unique<TTranstateToRepeaterCmd>(active->ID(), startGroupID, replaced, repeaterSheet,
                                                             std::move(ids), repeater->ID()));
  return repeater;
}

}  // namespace tavlo
