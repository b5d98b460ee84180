/*
 * Holds the undo and redo steps for grouping, page masters, group editing, interaction data and
 * turning a selection into a repeater. In these commands Execute takes the recorded action back
 * and UnExecute performs it again. Commands keep IDs, group paths and XML text instead of
 * component pointers, because undoing and redoing deletes and recreates components; each run looks
 * its components up anew through the page worker, which must be set beforehand. When a lookup
 * fails, the step that depends on it is skipped.
 */
#include "components/base/group_commands.h"

#include <QStringList>
#include <algorithm>
#include <sstream>
#include <pugixml.hpp>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/page_worker_interfaces.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

constexpr char kChildrenElement[] = "groupChildrenDescriptors";

QString KeyOf(TFeskComponent* ACom) {
  // The key is the group path and the ID joined by a bar, the form that ParseKey takes apart
  // again. No component gives an empty key, which ComByKey answers with null.
  return ACom != nullptr ? ACom->GetGroupPathToRootGroup() + u'|' + ACom->ID() : QString();
}

TFeskComponent* ComByKey(IFeskPageWorker* AWorker, const QString& AKey) {
  if (AKey.isEmpty()) return nullptr;
  QString path;
  QString id;
  TCommandBase::ParseKey(AKey, path, id);
  return AWorker->GetComByGroupIDPath(path, id, false);
}

TFeskGroup* GroupByKey(IFeskPageWorker* AWorker, const QString& AKey) {
  return qobject_cast<TFeskGroup*>(ComByKey(AWorker, AKey));
}

QString IDOfKey(const QString& AKey) {
  QString path;
  QString id;
  TCommandBase::ParseKey(AKey, path, id);
  return id;
}

void UpdateEditorSelection(IFeskPageWorker* AWorker) {
  // Workers that do not offer the editor interface have no selection display to refresh here and
  // are passed over.
  if (auto* editor = dynamic_cast<IWorkerEditor*>(AWorker)) editor->UpdateSelection(true);
}

// The component's own element as text, without its children.
QString OwnElementText(TFeskComponent* ACom) {
  // Works on a copy in a separate document, so removing the children does not touch the
  // component's live element.
  pugi::xml_document copy;
  pugi::xml_node own = copy.append_copy(ACom->GetXmlNode());
  own.remove_child(kChildrenElement);
  std::ostringstream out;
  copy.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

}  // namespace

// ------------------------------------------------------------------ TGroupCmd

void TGroupCmd::SetGroupCom(TFeskComponent* Com) {
  // The old values are cleared before the null check, so a command given no component keeps
  // nothing from an earlier one.
  FGroupComKey = KeyOf(Com);
  FMasterID.clear();
  FGroupSource.clear();
  if (Com == nullptr) return;
  const QString masterProp = QStringLiteral("MasterID");
  // Only kinds that publish the property are asked for it; for others the master ID stays empty.
  if (HasPublishedProperty(*Com->metaObject(), masterProp)) {
    FMasterID = Com->GetComponentPropValue(masterProp).toString();
  }
  FGroupSource = CompressUndoText(OwnElementText(Com));
}

void TGroupCmd::AddComponent(TFeskComponent* Com, const QString& AContent) {
  const int before = Count();
  TComponentCommandBase::AddComponent(Com, AContent);
  // The count is compared because the base may decline to add an entry, and back() would then
  // belong to another component. The recorded order is what RestoreZOrders returns to after the
  // group is taken apart.
  if (Count() > before && AContent.isEmpty()) FList.back().ZOrder = Com->ZOrder();
}

void TGroupCmd::Execute() {
  // FGroupType names the action that was recorded, so each case here calls its opposite: a
  // recorded grouping is undone by ungrouping, and a recorded ungrouping by grouping again.
  switch (FGroupType) {
    case TGroupType::GtGroup: DoUnGroup(); break;
    case TGroupType::GtUnGroup: DoGroup(); break;
    case TGroupType::GtEditGroup: DoEndEditGroup(); break;
    case TGroupType::GtUnEditGroup: DoEditGroup(); break;
    case TGroupType::GtMaster: DoUnMaster(); break;
    case TGroupType::GtUnMaster: DoMaster(); break;
  }
}

void TGroupCmd::UnExecute() {
  switch (FGroupType) {
    case TGroupType::GtGroup: DoGroup(); break;
    case TGroupType::GtUnGroup: DoUnGroup(); break;
    case TGroupType::GtEditGroup: DoEditGroup(); break;
    case TGroupType::GtUnEditGroup: DoEndEditGroup(); break;
    case TGroupType::GtMaster: DoMaster(); break;
    case TGroupType::GtUnMaster: DoUnMaster(); break;
  }
}

// Rebuilds the selection that grouping works on from the recorded entries. False tells the caller
// to stop, and the selection may by then be partly changed.
bool TGroupCmd::SelectEntries() {
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr || FList.empty()) return false;
  active->SelNone(false);
  TFeskComponent* first = FPageWorker->GetComByGroupIDPath(FList.front().GroupPath, FList.front().ControlID, false);
  if (first == nullptr) return false;
  // The first entry starts a new selection and the others are added to it.
  active->SelOneItem(first);
  for (size_t i = 1; i < FList.size(); ++i) {
    TFeskComponent* com = FPageWorker->GetComByGroupIDPath(FList[i].GroupPath, FList[i].ControlID, false);
    // Grouping only part of them would make a different group.
    if (com == nullptr) return false;
    active->AddComToSelItems(com);
  }
  UpdateEditorSelection(FPageWorker);
  return true;
}

void TGroupCmd::DoGroup() {
  if (!SelectEntries()) return;
  // The recorded ID is passed on so that the key still leads to the new group when DoUnGroup or
  // another command looks for it later.
  TFeskGroup* group = FPageWorker->Group(false, IDOfKey(FGroupComKey));
  RestoreOwnProperties(group);
  if (FRestoreBounds) RestoreBounds(group);
}

void TGroupCmd::DoMaster() {
  if (!SelectEntries()) return;
  // The result only tells whether the step succeeded; the component to restore is looked up by its
  // key, which works because the recorded ID was passed in.
  if (FPageWorker->MasterOfPage(false, IDOfKey(FGroupComKey), FMasterID) != nullptr) {
    RestoreOwnProperties(ComByKey(FPageWorker, FGroupComKey));
  }
}

// UnGroup and UnMaster are not handed the component, so it is made the sole selection first. Null
// means that nothing was selected and the caller must not go on.
TFeskComponent* TGroupCmd::SelectGroupCom() {
  TFeskComponent* com = ComByKey(FPageWorker, FGroupComKey);
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (com == nullptr || active == nullptr) return nullptr;
  active->SelNone(false);
  active->SelOneItem(com);
  return com;
}

void TGroupCmd::DoUnGroup() {
  if (SelectGroupCom() == nullptr) return;
  FPageWorker->UnGroup(false, true, nullptr);
  // Has to follow the ungrouping, since the entries' group paths are looked up as they stand once
  // the children are out of the group.
  RestoreZOrders();
}

void TGroupCmd::DoUnMaster() {
  if (SelectGroupCom() == nullptr) return;
  FPageWorker->UnMaster(false, true, nullptr);
  RestoreZOrders();
}

void TGroupCmd::RestoreZOrders() {
  // Sorts pointers instead of the entries, so FList keeps its own order for SelectEntries.
  std::vector<const TComEntry*> entries;
  for (const TComEntry& entry : FList) entries.push_back(&entry);
  // Lowest first: each move then leaves the places below it as they were.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TComEntry* a, const TComEntry* b) { return a->ZOrder < b->ZOrder; });
  for (const TComEntry* entry : entries) {
    TFeskComponent* com = FPageWorker->GetComByGroupIDPath(entry->GroupPath, entry->ControlID, false);
    // Entries whose component is gone are skipped, and one already in its place is not moved,
    // which would shift its neighbours for nothing.
    if (com != nullptr && com->ZOrder() != entry->ZOrder) com->DoChangeZOrder(entry->ZOrder, false);
  }
}

TFeskGroup* TGroupCmd::FindGroupCom() const { return GroupByKey(FPageWorker, FGroupComKey); }

void TGroupCmd::DoEditGroup() {
  if (TFeskGroup* group = FindGroupCom()) FPageWorker->EditGroup(group, false, nullptr);
}

void TGroupCmd::DoEndEditGroup() {
  if (TFeskGroup* group = FindGroupCom()) FPageWorker->EndEditGroup(group, false, nullptr);
}

// False for an empty source, as left by SetGroupCom(nullptr), and for text that does not load as
// XML.
bool TGroupCmd::LoadGroupSource(pugi::xml_document& ADoc) const {
  return !FGroupSource.isEmpty() && LoadXmlText(ADoc, DecompressUndoText(FGroupSource));
}

void TGroupCmd::RestoreBounds(TFeskComponent* ACom) const {
  auto* group = qobject_cast<TFeskGroup*>(ACom);
  pugi::xml_document stored;
  if (group == nullptr || !LoadGroupSource(stored)) return;
  const pugi::xml_node old = stored.document_element();
  const QRectF bounds(old.attribute("x").as_double(), old.attribute("y").as_double(), old.attribute("w").as_double(),
                      old.attribute("h").as_double());
  // Resizing a group lays out its children: their places are put back after.
  QList<QRectF> places;
  // The children's places are kept in the coordinates of the group's parent, so they hold while
  // the group itself moves. A child at (5, 5) in a group at (10, 10) is noted as (15, 15); if the
  // group goes back to (4, 4), the child is set to (11, 11) and stays where it was on the page.
  for (TFeskComponent* com : group->Items()) places << QRectF(com->Position() + group->Position(), com->Size());
  group->SetBounds(bounds);
  // Relies on SetBounds leaving the order of Items unchanged, because places are matched to
  // children by index.
  for (qsizetype i = 0; i < places.size(); ++i) group->Items()[i]->SetBounds(places[i].translated(-bounds.topLeft()));
}

// Gives a newly made group the settings its predecessor had. The stored element is first adjusted
// to the new group's identity and geometry, then copied over the live one and read back into the
// component.
void TGroupCmd::RestoreOwnProperties(TFeskComponent* ACom) const {
  pugi::xml_document stored;
  if (ACom == nullptr || !LoadGroupSource(stored)) return;
  pugi::xml_node old = stored.document_element();
  pugi::xml_node own = ACom->GetXmlNode();
  // Place, size and order are those of the group just made around its children.
  for (const char* name : {"controlID", "controlTypeID", "x", "y", "w", "h", "zOrder"}) {
    // The live values overwrite the stored ones here, so the copy below cannot bring back the old
    // ones.
    pugi::xml_attribute attr = old.attribute(name);
    if (!attr) attr = old.append_attribute(name);
    attr.set_value(own.attribute(name).value());
  }
  old.remove_child(kChildrenElement);
  CopyXMLNode(own, old);
  // The common properties only: a kind's own reading would rebuild its content.
  ACom->TFeskComponent::XMLToProperty(own);
}

// -------------------------------------------------------------- TEditGroupCmd

void TEditGroupCmd::SetGroupCom(TFeskComponent* ACom) { FEditGroupKey = KeyOf(ACom); }

void TEditGroupCmd::SetUnEditGroup(TFeskComponent* ACom) { FUnEditGroupKey = KeyOf(ACom); }

void TEditGroupCmd::Edit(const QString& AKey) {
  if (TFeskGroup* group = GroupByKey(FPageWorker, AKey)) FPageWorker->EditGroup(group, false, nullptr);
}

void TEditGroupCmd::EndEdit(const QString& AKey) {
  if (TFeskGroup* group = GroupByKey(FPageWorker, AKey)) FPageWorker->EndEditGroup(group, false, nullptr);
}

void TEditGroupCmd::Execute() {
  // A recorded entry into a group is undone by leaving it, and a recorded exit by entering again;
  // UnExecute does the reverse.
  if (FEditGroupType == TEditGroupType::egtEditGroup) {
    EndEdit(FUnEditGroupKey);
  } else {
    Edit(FEditGroupKey);
  }
}

void TEditGroupCmd::UnExecute() {
  if (FEditGroupType == TEditGroupType::egtEditGroup) {
    Edit(FEditGroupKey);
  } else {
    EndEdit(FUnEditGroupKey);
  }
}

// ------------------------------------------------------------------ TCmdArray

void TCmdArray::AddCommand(std::unique_ptr<TCommandBase> CmdBase) {
  // Null commands are dropped, so the loops below can use each element without a check. The page
  // worker is not passed on here: SetPageWorker reaches only the commands already in the list.
  if (CmdBase != nullptr) FList.push_back(std::move(CmdBase));
}

void TCmdArray::SetPageWorker(IFeskPageWorker* Worker) {
  TCommandBase::SetPageWorker(Worker);
  for (const auto& cmd : FList) cmd->SetPageWorker(Worker);
}

void TCmdArray::Execute() {
  // Undoing runs backwards, because a later command may build on what an earlier one did. Commands
  // added as A, B, C are taken back as C, B, A and performed again by UnExecute as A, B, C.
  for (auto it = FList.rbegin(); it != FList.rend(); ++it) (*it)->Execute();
}

void TCmdArray::UnExecute() {
  for (const auto& cmd : FList) cmd->UnExecute();
}

QString TCmdArray::ToString() const {
  QStringList parts;
  for (const auto& cmd : FList) parts << cmd->ToString();
  return QStringLiteral("TCmdArray [%1]").arg(parts.join(QStringLiteral("; ")));
}

// ----------------------------------------------------------- TInteractiveCmd

TInteractiveCmd::TInteractiveCmd(TFeskComponent* ACom, const TInteractiveData* AOldData,
                                 TInteractiveEntry* AEntry)
    : FOldData(std::make_unique<TInteractiveData>()), FNewData(std::make_unique<TInteractiveData>()) {
  // Both states are copied into the command's own objects, so later edits to the entry do not
  // alter what undo and redo apply. A null source leaves the respective state empty.
  if (AOldData != nullptr) AOldData->AssignTo(FOldData.get());
  if (AEntry != nullptr) {
    if (AEntry->Data() != nullptr) AEntry->Data()->AssignTo(FNewData.get());
    FEntryTitle = AEntry->Title;
  }
  if (ACom != nullptr) {
    FComID = ACom->ID();
    SaveLastRecord(ACom);
  }
}

TInteractiveCmd::~TInteractiveCmd() = default;

void TInteractiveCmd::Execute() { ApplyData(*FOldData); }

void TInteractiveCmd::UnExecute() { ApplyData(*FNewData); }

// Notes the last used event, target and command by name instead of by pointer, because the objects
// belong to data that ApplyData overwrites. Where the record has no event or target, the first one
// in the component's first entry stands in.
void TInteractiveCmd::SaveLastRecord(TFeskComponent* ACom) {
  const TInteractiveRecord& record = ACom->LastInteractiveRec();
  FLastEntryIndex = 0;
  FLastEventType.clear();
  FLastTargetID.clear();
  FLastCmdName.clear();
  TInteractiveEntries* entries = ACom->InteractiveEntries();
  const TInteractiveData* data =
      entries != nullptr && entries->GetCount() > 0 ? entries->Items(0)->Data() : nullptr;

  const TInteractiveTarget* target = nullptr;
  const TInteractiveCommand* command = nullptr;
  if (record.Event != nullptr) {
    FLastEventType = record.Event->EventType;
    target = record.Target;
  } else if (data != nullptr && data->Events().Count() > 0) {
    FLastEventType = data->Events().Items(0)->EventType;
  }
  // Each name depends on the one before it: without an event there is no target to look for, and
  // without a target no command. The early returns leave the remaining names empty.
  if (FLastEventType.isEmpty()) return;

  if (target != nullptr) {
    command = record.Command;
  } else if (data != nullptr) {
    const TInteractiveEvent* event = data->GetEvent(FLastEventType);
    if (event != nullptr && event->Behaviours().Count() > 0 &&
        event->Behaviours().Items(0)->Targets().Count() > 0) {
      target = event->Behaviours().Items(0)->Targets().Items(0);
    }
  }
  if (target == nullptr || target->TargetID.isEmpty()) return;
  FLastTargetID = target->TargetID;

  // A target without a recorded command falls back to its first command.
  if (command == nullptr && target->Commands().Count() > 0) command = target->Commands().Items(0);
  if (command != nullptr) FLastCmdName = command->CmdName;
}

// Turns the saved names back into pointers into the present data. A name that is no longer found
// ends the chain, and the record's later parts keep their initial values.
void TInteractiveCmd::RestoreLastRecord(TFeskComponent* ACom) {
  TInteractiveRecord record;
  InitiaInteractiveRecord(record);
  record.EntryIndex = FLastEntryIndex;
  TInteractiveEntries* entries = ACom->InteractiveEntries();
  const TInteractiveData* data = entries != nullptr && FLastEntryIndex < entries->GetCount()
                                     ? entries->Items(FLastEntryIndex)->Data()
                                     : nullptr;
  if (data != nullptr) {
    record.Event = data->GetEvent(FLastEventType);
    if (record.Event != nullptr && record.Event->Behaviours().Count() > 0) {
      record.Behaviour = record.Event->Behaviours().Items(0);
      record.Target = data->FindTarget(FLastEventType, FLastTargetID);
      if (record.Target != nullptr) record.Command = record.Target->Commands().FindByName(FLastCmdName);
    }
  }
  ACom->LastInteractiveRec() = record;

  TFeskGroup* parent = ACom->ParentGroup();
  // Selects the component only if it is not already the sole selection. The interaction panel data
  // is refreshed afterwards, when record and selection are both in place.
  if (parent != nullptr && (!ACom->IsSelected() || parent->SelItems().size() > 1)) parent->SelOneItem(ACom);
  FPageWorker->UpdateInteractiveFaceData();
}

void TInteractiveCmd::ApplyData(const TInteractiveData& AData) {
  TFeskGroup* root = FPageWorker->GetRootGroup();
  TFeskComponent* com = root != nullptr ? root->GetComByID(FComID, true) : nullptr;
  if (com == nullptr) return;
  // The entry is found by its title, so the data goes to whichever entry bears that title now.
  TInteractiveEntry* entry = FindEntryByTitle(com, FEntryTitle);
  if (entry != nullptr && entry->Data() != nullptr) AData.AssignTo(entry->Data());
  // Must come after the assignment, because the record points into the data just overwritten. It
  // also runs when no entry was found, so the component still gets selected.
  RestoreLastRecord(com);
}

// ---------------------------------------------------- TTranstateToRepeaterCmd

namespace {

// True when AGroup is ACom or holds it at any depth.
bool LiesIn(TFeskComponent* ACom, TFeskGroup* AGroup) {
  for (TFeskComponent* com = ACom; com != nullptr; com = com->ParentGroup()) {
    if (com == AGroup) return true;
  }
  return false;
}

// The child of AActive on the way down to ATarget; ATarget itself when it has
// no parent.
TFeskGroup* GetNextEditChildGroup(TFeskGroup* ATarget, TFeskGroup* AActive) {
  TFeskGroup* group = ATarget;
  while (group->ParentGroup() != nullptr && group->ParentGroup() != AActive) group = group->ParentGroup();
  return group;
}

// Selects the components of AList that are direct children of AGroup.
void SelectChildren(TFeskGroup* AGroup, const TFeskComList& AList) {
  AGroup->SelNone(false);
  for (TFeskComponent* com : AList) {
    // Components that are not direct children are left out, because a group's selection holds its
    // own items.
    if (AGroup->Items().contains(com)) AGroup->AddComToSelItems(com);
  }
  AGroup->SelCurrentItems();
}

TFeskComList DirectChildren(TFeskGroup* AGroup, const QStringList& AIDs) {
  TFeskComList result;
  for (const QString& id : AIDs) {
    // Keeps the order of the IDs and drops those that no longer name a direct child.
    if (TFeskComponent* com = AGroup->GetComByID(id, false); com != nullptr && com->ParentGroup() == AGroup) {
      result.append(com);
    }
  }
  return result;
}

}  // namespace

TTranstateToRepeaterCmd::TTranstateToRepeaterCmd(const QString& ARepeatParentID, const QString& AOldEditGroupID,
                                                 const QString& AOldData, const QString& ARepeatData,
                                                 std::unique_ptr<QStringList> ASelComIDs, const QString& ARepeatID)
    : FGroupID(ARepeatParentID),
      FOldData(AOldData),
      FRepeatData(ARepeatData),
      FSelComIDs(ASelComIDs != nullptr ? std::move(ASelComIDs) : std::make_unique<QStringList>()),
      FRepeatID(ARepeatID),
      FOldEditGroupID(AOldEditGroupID) {}

TFeskGroup* TTranstateToRepeaterCmd::FindGroup(const QString& AGroupID) const {
  TFeskGroup* root = FPageWorker->GetRootGroup();
  if (root == nullptr) return nullptr;
  // The root is compared separately, as the search by ID runs over what it contains. An ID that
  // belongs to a component other than a group gives null.
  if (root->ID() == AGroupID) return root;
  return qobject_cast<TFeskGroup*>(root->GetComByID(AGroupID, true));
}

void TTranstateToRepeaterCmd::RestoreEditGroup(const QString& AGroupID) {
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr || active->ID() == AGroupID) return;
  TFeskGroup* target = FindGroup(AGroupID);
  if (target == nullptr) return;
  // Up to the nearest group that holds the target (the target itself when it
  // holds the active group), then down along the target's parents. A step
  // that changes nothing (a read-only group, a refused prompt) ends the walk.
  while (!LiesIn(target, active)) {
    // With A > B being edited and C as the target, both A and C under the root, B and then A are
    // left until the root is active, and the second loop then enters C.
    FPageWorker->EndEditGroup(active, false, nullptr);
    TFeskGroup* now = FPageWorker->GetActiveGroup();
    if (now == active || now == nullptr) return;
    active = now;
  }
  // From here on the active group holds the target, which GetNextEditChildGroup needs in order to
  // stop at a child of the active group.
  while (active != target) {
    FPageWorker->EditGroup(GetNextEditChildGroup(target, active), false, nullptr);
    TFeskGroup* now = FPageWorker->GetActiveGroup();
    // Entering may pass on to a child off the way: stop there too.
    if (now == active || now == nullptr || !LiesIn(target, now)) return;
    active = now;
  }
}

void TTranstateToRepeaterCmd::Execute() {
  if (TFeskGroup* group = FindGroup(FGroupID)) {
    // The parent is checked as well, so only a repeater placed directly in this group is deleted.
    if (TFeskComponent* repeater = group->GetComByID(FRepeatID, false); repeater != nullptr &&
                                                                          repeater->ParentGroup() == group) {
      group->DeleteCom2(repeater, false, false, false);
    }
    TFeskComList created;
    group->CreateComItemsByXMLStr(FOldData, &created, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmForceEqual,
                                  false);
    group->NotificationComsAdd(created);
    // Follows the recreation because the group edited before may itself be among the components
    // just created and could not be found earlier.
    RestoreEditGroup(FOldEditGroupID);
  }
  // Read again after the walk: the recorded selection belongs to the group now being edited. If
  // none of its components is found there, everything in the group is selected.
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr) return;
  const TFeskComList selected = DirectChildren(active, *FSelComIDs);
  if (selected.isEmpty()) {
    active->SelAll();
  } else {
    SelectChildren(active, selected);
  }
}

void TTranstateToRepeaterCmd::UnExecute() {
  TFeskGroup* group = FindGroup(FGroupID);
  // The repeater's parent has to be the edited group before its children are selected and deleted
  // below.
  RestoreEditGroup(FGroupID);
  if (group == nullptr) return;
  SelectChildren(group, DirectChildren(group, *FSelComIDs));
  // The selection may be all the group holds; the repeater takes its place.
  const bool allowEmpty = group->IsAllowEmpty();
  group->SetIsAllowEmpty(true);
  try {
    group->DeleteSelComs(false);
  } catch (...) {
    // The flag is put back on failure too; otherwise the group would go on accepting to be empty
    // after an exception.
    group->SetIsAllowEmpty(allowEmpty);
    throw;
  }
  group->SetIsAllowEmpty(allowEmpty);
  TFeskComList created;
  // The repeater is rebuilt from its stored text, which is expected to carry the ID in FRepeatID
  // that Execute uses to find and delete it.
  group->CreateComItemsByXMLStr(FRepeatData, &created, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmForceEqual,
                                false);
  group->NotificationComsAdd(created);
  SelectChildren(group, created);
}

}  // namespace tavlo
