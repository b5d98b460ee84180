/*
 * Records edits on a page as undo commands and replays them in both directions. The recording
 * routines at the end build a command from live components and hand it to the undo manager of the
 * component's page worker. Commands keep group paths and IDs rather than component pointers for
 * the lookups shown here, because a component may be deleted and recreated between two replays.
 * Added, deleted and multi-panel components are stored as compressed XML snapshots, which are
 * unpacked when the components are built again. Replays look components up afresh and mostly end
 * by restoring a selection.
 */
#include "components/base/component_commands.h"

#include <zlib.h>

#include <QStringList>
#include <algorithm>
#include <functional>
#include <sstream>
#include <pugixml.hpp>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_kind_interfaces.h"
#include "components/base/group_commands.h"
#include "core/published_props.h"
#include "foundation/assertions.h"
#include "foundation/logger.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

// Output space added per inflate round, 65536 bytes or 32768 UTF-16 units. A text of 100000 units
// is 200000 bytes and takes four rounds.
constexpr int kInflateChunk = 64 * 1024;

// Writes the low byte first by hand, so the result does not depend on the byte order of the
// machine: U+20AC becomes AC 20.
QByteArray Utf16LittleEndian(const QString& AText) {
  QByteArray bytes(AText.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char16_t unit = AText.at(i).unicode();
    bytes[2 * i] = static_cast<char>(unit & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(unit >> 8);
  }
  return bytes;
}

QString FromUtf16LittleEndian(const QByteArray& ABytes) {
  QString text(ABytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The cast to an unsigned byte matters where char is signed: AC would otherwise become a
    // negative int and its sign bits would overwrite the high byte in the OR below.
    const auto low = static_cast<quint8>(ABytes[2 * i]);
    const auto high = static_cast<quint8>(ABytes[2 * i + 1]);
    text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
  }
  return text;
}

int StrictInt(const pugi::xml_attribute& attr) {
  bool ok = false;
  const int value = QString::fromUtf8(attr.value()).trimmed().toInt(&ok);
  // An absent attribute has the value "" and fails like any unreadable text. Falling back to 0
  // would hide the problem, since 0 is a usable order and would sort the entry to a wrong place.
  if (!attr || !ok) RaiseOlvarError(QStringLiteral("The snapshot has no valid \"zOrder\"."));
  return value;
}

// Joins path and ID into one string, such as "g1,g2|c5", by which TPropertyCmd groups the values
// of one component. ApplyValues takes it apart again with ParseKey, so both must agree on the
// separator.
QString ComKey(TFeskComponent* Com) { return Com->GetGroupPathToRootGroup() + u'|' + Com->ID(); }

TFeskComponent* FindCom(IFeskPageWorker* AWorker, const QString& AGroupPath, const QString& AComID) {
  return AWorker->GetComByGroupIDPath(AGroupPath, AComID, false);
}

IFeskPageWorker* WorkerOf(TFeskComponent* Com) { return Com != nullptr ? Com->PageWorker() : nullptr; }

// The failure of a recording routine is dropped with its command.
void RecordQuietly(TFeskComponent* Com, const std::function<std::unique_ptr<TCommandBase>()>& AFill) {
  // AFill runs inside the try because taking snapshots can fail, for example on a missing
  // "zOrder". The command is complete before it is handed over, so a failure while filling adds
  // nothing to the undo list.
  try {
    RecordComCommand(Com, AFill());
  } catch (const std::exception& e) {
    TLogger::GetInstance().Debug(QStringLiteral("Undo command not recorded: %1").arg(QString::fromUtf8(e.what())));
  }
}

}  // namespace

// ------------------------------------------------------------------ snapshots

QByteArray CompressUndoText(const QString& AText) {
  const QByteArray raw = Utf16LittleEndian(AText);
  // compressBound gives the largest size the result can have, so compress2 cannot run out of room.
  // The call then replaces size with the number of bytes written, to which the buffer is cut. Even
  // an empty text yields a complete, non-empty stream.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
  const int result = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                               reinterpret_cast<const Bytef*>(raw.constData()),
                               static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION);
  if (result != Z_OK) RaiseOlvarError(QStringLiteral("Undo text could not be compressed."));
  out.resize(static_cast<qsizetype>(size));
  return out;
}

// The unpacked length is not stored with the data, so the buffer grows by one chunk per round
// until zlib reports the end of the stream.
QString DecompressUndoText(const QByteArray& AData) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) RaiseOlvarError(QStringLiteral("Out of memory"));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.constData()));
  stream.avail_in = static_cast<uInt>(AData.size());
  QByteArray raw;
  int result = Z_OK;
  while (result == Z_OK) {
    const qsizetype used = raw.size();
    raw.resize(used + kInflateChunk);
    // Has to be taken again in each round, since the resize may have moved the buffer.
    stream.next_out = reinterpret_cast<Bytef*>(raw.data() + used);
    stream.avail_out = kInflateChunk;
    result = inflate(&stream, Z_NO_FLUSH);
    // Cuts off the unused part of the chunk. A text of 1000 units fills 2000 bytes and leaves
    // avail_out at 63536, so the size becomes 0 + 65536 - 63536 = 2000.
    raw.resize(used + kInflateChunk - static_cast<qsizetype>(stream.avail_out));
    if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  // Released before the result is judged, so the zlib state is freed on the error path too.
  inflateEnd(&stream);
  // Anything but a proper end is an error: cut-off data stops with Z_BUF_ERROR and a checksum
  // mismatch with Z_DATA_ERROR. An empty array fails as well, so an entry recorded without a
  // snapshot cannot be unpacked.
  if (result != Z_STREAM_END) RaiseOlvarError(QStringLiteral("Undo data is damaged."));
  return FromUtf16LittleEndian(raw);
}

QString MakeComSnapshotText(const QString& AContent) {
  pugi::xml_document parsed;
  if (!LoadXmlText(parsed, AContent)) RaiseOlvarError(QStringLiteral("The component XML is not valid."));
  pugi::xml_document snapshot;
  // The copy is deep and belongs to the new document, so it does not depend on parsed.
  // AddComponent looks for "control" directly below this "FeskAsset" root.
  snapshot.append_child("FeskAsset").append_copy(parsed.document_element());
  std::ostringstream out;
  snapshot.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

QString ComXmlText(TFeskComponent* ACom) {
  std::ostringstream out;
  ACom->GetXmlNode().print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

TFeskGroup* GroupByIDPath(IFeskPageWorker* AWorker, const QString& AGroupIDPath) {
  if (AGroupIDPath.isEmpty()) return AWorker->GetRootGroup();
  // The last ID in the path names the group itself and the rest its parents: "a,b,c" looks for "c"
  // under "a,b". Without a comma the parent path is empty and the whole text is the ID. A
  // component that is not a group gives null.
  const qsizetype comma = AGroupIDPath.lastIndexOf(u',');
  const QString parentPath = comma < 0 ? QString() : AGroupIDPath.left(comma);
  const QString groupID = AGroupIDPath.mid(comma + 1);
  return qobject_cast<TFeskGroup*>(AWorker->GetComByGroupIDPath(parentPath, groupID, false));
}

// ------------------------------------------------------- TComponentCommandBase

void TComponentCommandBase::AddComponent(TFeskComponent* Com, const QString& AContent) {
  if (Com == nullptr) return;
  TComEntry entry;
  entry.CtrlName = Com->TypeID();
  entry.GroupPath = Com->GetGroupPathToRootGroup();
  entry.ControlID = Com->ID();
  // Without content only type, path and ID are kept, and entries stay in call order. Lock commands
  // work this way, because their components still exist at undo.
  if (AContent.isEmpty()) {
    FList.push_back(std::move(entry));
    return;
  }
  const QString text = MakeComSnapshotText(AContent);
  pugi::xml_document check;
  LoadXmlText(check, text);
  // Read before the list is touched, so a snapshot without a valid order raises its error and
  // leaves FList as it was.
  entry.ZOrder = StrictInt(check.child("FeskAsset").child("control").attribute("zOrder"));
  entry.Source = CompressUndoText(text);
  auto place = FList.begin();
  while (place != FList.end() && place->ZOrder <= entry.ZOrder) ++place;
  // Keeps the list ascending by z-order, with equal orders in call order: adding 5, 2, 5 gives 2,
  // 5, 5 with the first 5 still ahead of the second. Replays that walk the list therefore create
  // the lowest component first.
  FList.insert(place, std::move(entry));
}

QString TComponentCommandBase::ToString() const {
  QStringList names;
  for (const TComEntry& entry : FList) names << entry.CtrlName;
  return QStringLiteral("%1 [%2]").arg(ClassName(), names.join(u','));
}

// -------------------------------------------------------------------- TAddCmd

void TAddCmd::DeleteRecorded() {
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  TFeskGroup* deleter = FUseRootGroup ? FPageWorker->GetRootGroup() : active;
  for (const TComEntry& entry : FList) {
    // Looked up inside the loop, as an earlier deletion may have changed the groups. Entries that
    // are already gone are skipped.
    TFeskComponent* com = FindCom(FPageWorker, entry.GroupPath, entry.ControlID);
    if (com == nullptr) continue;
    // Only the group holding a component can take it out.
    TFeskGroup* owner = deleter != nullptr && deleter->Items().contains(com) ? deleter : com->ParentGroup();
    if (owner != nullptr) owner->DeleteCom2(com, false, FAutoUnGroup, false);
  }
  // Deleting may have dissolved the group that was active.
  active = FPageWorker->GetActiveGroup();
  if (active != nullptr) active->SelNone(true);
}

void TAddCmd::CreateRecorded() {
  if (FList.empty()) return;
  TFeskGroup* first = GroupByIDPath(FPageWorker, FList.front().GroupPath);
  // Z-order notifications of the first entry's group are held back while components are created
  // one by one. They are released only after the add notification, and a single z-order
  // notification then covers the whole batch.
  if (first != nullptr) first->SetIsStopZOrdeChangedNotify(true);
  TFeskComList created;
  QStringList ids;
  for (const TComEntry& entry : FList) {
    // An entry whose group no longer exists is left out, both from creation and from the selection
    // below.
    if (GroupByIDPath(FPageWorker, entry.GroupPath) == nullptr) continue;
    TFeskComList made;
    FPageWorker->CreateComInSpecifiedGroup(entry.GroupPath, DecompressUndoText(entry.Source), &made);
    created << made;
    // The selection uses the recorded IDs, so it relies on recreated components keeping the ID
    // from their snapshot.
    ids << entry.ControlID;
  }
  if (first != nullptr) {
    first->NotificationComsAdd(created);
    first->SetIsStopZOrdeChangedNotify(false);
    first->NotificationComsZOrderChanged();
  }
  if (!ids.isEmpty()) FPageWorker->SelComsInSpecifiedGroup(FList.back().GroupPath, ids.join(u','));
}

// --------------------------------------------------------------- TPropertyCmd

void TPropertyCmd::AddPropValue(TFeskComponent* Com, const QString& PropName, const QVariant& OldValue,
                                const QVariant& NewValue, bool IsCompress, bool IsCompareEqual) {
  if (Com == nullptr) return;
  // With IsCompareEqual off, a pair of equal values is recorded too.
  if (IsCompareEqual && OldValue == NewValue) return;
  const QString key = ComKey(Com);
  // A linear search over a list keeps components in the order they were first recorded, which
  // ApplyValues follows.
  auto found = std::find_if(FPropContent.begin(), FPropContent.end(),
                            [&](const auto& item) { return item.first == key; });
  if (found == FPropContent.end()) {
    FPropContent.emplace_back(key, std::vector<TPropEntry>());
    found = std::prev(FPropContent.end());
  } else if (std::any_of(found->second.begin(), found->second.end(),
                         [&](const TPropEntry& e) { return e.PropName == PropName; })) {
    // One entry per property and component: a repeated call keeps the pair recorded first.
    return;
  }
  TPropEntry entry{Com->TypeID(), PropName, NewValue, OldValue, IsCompress};
  if (IsCompress) {
    // Compressed values pass through toString, so only values that survive the trip through text
    // suit IsCompress. ApplyValues sets them as strings.
    entry.Value = CompressUndoText(NewValue.toString());
    entry.OldValue = CompressUndoText(OldValue.toString());
  }
  found->second.push_back(std::move(entry));
}

bool TPropertyCmd::HasContent() {
  for (const auto& item : FPropContent) {
    for (const TPropEntry& entry : item.second) {
      // Compressed entries count as content without a comparison; one plain entry with differing
      // values is enough as well.
      if (entry.IsCompress || entry.Value != entry.OldValue) return true;
    }
  }
  return false;
}

void TPropertyCmd::ApplyValues(bool IsOld) {
  QStringList ids;
  QString path;
  for (const auto& [key, entries] : FPropContent) {
    QString id;
    ParseKey(key, path, id);
    if (TFeskComponent* com = FindCom(FPageWorker, path, id)) {
      for (const TPropEntry& entry : entries) {
        QVariant value = IsOld ? entry.OldValue : entry.Value;
        // Unpacked before use, so that the setter and the change message both receive the text and
        // not the compressed bytes.
        if (entry.IsCompress) value = DecompressUndoText(value.toByteArray());
        com->SetComponentPropValue(entry.PropName, value);
        com->DispatchEvent(
            std::make_unique<TFeskComPropertyChangeMessage>(entry.PropName, value, nullptr, false), false);
      }
    }
    ids << id;
  }
  // After the loop path holds the group path of the last key, so the selection is made in that
  // component's group.
  if (FIsAutoSelected && !ids.isEmpty()) FPageWorker->SelComsInSpecifiedGroup(path, ids.join(u','));
}

QString TPropertyCmd::ToString() const {
  QStringList parts;
  for (const auto& item : FPropContent) {
    for (const TPropEntry& entry : item.second) parts << entry.CtrlName + u'.' + entry.PropName;
  }
  return QStringLiteral("TPropertyCmd [%1]").arg(parts.join(u','));
}

// ------------------------------------------------------------------ TOrderCmd

void TOrderCmd::AddComponent(TFeskComponent* Com, int OldZOrder, int NewZOrder) {
  // A move that ends where it began needs no undo and is not listed.
  if (Com == nullptr || OldZOrder == NewZOrder) return;
  FContentList.push_back({Com->GetGroupPathToRootGroup(), Com->ID(), OldZOrder, NewZOrder});
}

void TOrderCmd::ApplyOrders(bool IsOld) {
  QStringList ids;
  // Undo takes the moves back from the last made, so redo makes them again
  // from the first.
  std::vector<const TOrderEntry*> moves;
  for (const TOrderEntry& entry : FContentList) moves.push_back(&entry);
  if (!IsOld) std::reverse(moves.begin(), moves.end());
  for (const TOrderEntry* entry : moves) {
    TFeskComponent* com = FindCom(FPageWorker, entry->GroupPath, entry->ControlID);
    // The orders of the others depend on this one: without it none is right.
    if (com == nullptr) return;
    com->DoChangeZOrder(IsOld ? entry->OldOrder : entry->NewOrder, false);
    ids << entry->ControlID;
  }
  // Reached only when no component was missing. After an early return the moves already made stay,
  // and the selection is not touched.
  if (!ids.isEmpty()) FPageWorker->SelComsInSpecifiedGroup(FContentList.back().GroupPath, ids.join(u','));
}

// ------------------------------------------------------------------- TLockCmd

void TLockCmd::Lock(TFeskComponent* Com) { Com->SetIsLocked(true, true); }

void TLockCmd::UnLock(TFeskGroup* AGroup, TFeskComponent* Com) { AGroup->UnLockCom(Com, false); }

// The size variants of the two steps change the size lock and leave the full lock alone.
void TLockSizeCmd::Lock(TFeskComponent* Com) { Com->SetSizeLocked(true); }

void TLockSizeCmd::UnLock(TFeskGroup* AGroup, TFeskComponent* Com) { AGroup->UnLockComSize(Com, false); }

void TLockCmd::Apply(bool IsUndo) {
  // Undoing a lock and redoing an unlock both unlock; the other two cases lock. With LtUnLock, for
  // example, IsUndo true gives false here, so undo locks the components again.
  const bool unlock = (IsUndo && FLockType == TLockType::LtLock) || (!IsUndo && FLockType == TLockType::LtUnLock);
  QStringList ids;
  for (const TComEntry& entry : FList) {
    TFeskComponent* com = FindCom(FPageWorker, entry.GroupPath, entry.ControlID);
    if (com == nullptr) continue;
    if (unlock) {
      // Unlocking goes through the active group rather than the component, so nothing is unlocked
      // when no group is active.
      if (TFeskGroup* active = FPageWorker->GetActiveGroup()) UnLock(active, com);
    } else {
      Lock(com);
      if (!IsUndo) com->Repaint();
    }
    ids << entry.ControlID;
  }
  // Only undoing a lock restores a selection; the other three cases leave it as it is.
  if (IsUndo && FLockType == TLockType::LtLock && !ids.isEmpty()) {
    FPageWorker->SelComsInSpecifiedGroup(FList.back().GroupPath, ids.join(u','));
  }
}

// ---------------------------------------------------------- TMultiPanelAddCmd

void TMultiPanelAddCmd::AddComponent(TFeskComponent* Com, const QString& AContent) {
  const int before = Count();
  TComponentCommandBase::AddComponent(Com, AContent);
  // An unchanged count means that the base class recorded nothing, which is the case for a null
  // Com. Testing it first keeps the ParentGroup call from running on null.
  if (Count() == before || Com->ParentGroup() == nullptr) return;
  FList.back().GroupPath = Com->ParentGroup()->ID();
}

TFeskGroup* TMultiPanelAddCmd::FindContainer() const {
  TFeskGroup* root = FPageWorker->GetRootGroup();
  // Searched by ID on each replay, because the container may have been recreated since the command
  // was recorded. The result is null when it is gone or not a group.
  return root != nullptr ? qobject_cast<TFeskGroup*>(root->GetComByID(FParentGroupID, true)) : nullptr;
}

void TMultiPanelAddCmd::SelectContainer(TFeskGroup* AContainer) const {
  // A group that does not implement the panel interface yields null here and skips the refresh,
  // but is still selected.
  if (auto* panel = dynamic_cast<IMultiPanelContainer*>(AContainer)) panel->Refresh();
  TFeskGroup* parent = AContainer->ParentGroup();
  // The selection belongs to the parent group, so a container without one cannot be selected.
  if (parent == nullptr) return;
  parent->SelOneItem(AContainer);
  IPageWorkerLayer* layer = AContainer->PageLayer();
  if (layer != nullptr && layer->GetWorkerEditor() != nullptr) layer->GetWorkerEditor()->UpdateSelection(true);
}

void TMultiPanelAddCmd::RemovePanels() {
  TFeskGroup* container = FindContainer();
  if (container == nullptr) return;
  for (const TComEntry& entry : FList) {
    TFeskComponent* com = container->GetComByID(entry.ControlID, true);
    // The deletion goes through the component's own parent, since it may sit in a group nested
    // inside the container.
    if (com != nullptr && com->ParentGroup() != nullptr) com->ParentGroup()->DeleteCom2(com, false, false, false);
  }
  SelectContainer(container);
}

void TMultiPanelAddCmd::RestorePanels() {
  TFeskGroup* container = FindContainer();
  if (container == nullptr) return;
  for (const TComEntry& entry : FList) {
    // GroupPath is compared as a single group ID here, not as a comma-separated path. The lookup
    // happens inside the loop, so a group restored by an earlier entry can be the target of a
    // later one.
    TFeskGroup* target = entry.GroupPath == FParentGroupID
                             ? container
                             : qobject_cast<TFeskGroup*>(container->GetComByID(entry.GroupPath, true));
    if (target == nullptr) continue;
    target->CreateComItemsByXMLStr(DecompressUndoText(entry.Source), nullptr, QPointF(0, 0),
                                   TCreateComFromXMLZOrderMode::zmForceEqual, false);
  }
  SelectContainer(container);
}

// --------------------------------------------------------- recording routines

void RecordComCommand(TFeskComponent* Com, std::unique_ptr<TCommandBase> Cmd) {
  IFeskPageWorker* worker = WorkerOf(Com);
  // Without a worker or undo manager the command is simply destroyed, as Cmd is owned by this
  // function.
  if (worker == nullptr || worker->GetUndoManager() == nullptr) return;
  worker->GetUndoManager()->AddCommand(std::move(Cmd));
}

void AddComponentToPropertyCmd(TFeskComponent* Com, const QString& PropName, const QVariant& OldValue,
                               const QVariant& NewValue) {
  if (Com == nullptr || PropName.isEmpty() || OldValue == NewValue) return;
  // The check uses the runtime class, so properties published by a derived component type are
  // found. Others are not recorded.
  if (!HasPublishedProperty(*Com->metaObject(), PropName)) return;
  auto cmd = std::make_unique<TPropertyCmd>();
  cmd->AddPropValue(Com, PropName, OldValue, NewValue, false, true);
  RecordComCommand(Com, std::move(cmd));
}

namespace {

// One command holding every listed component, on the editor of the first.
template <class TCmd>
void RecordComList(const QList<TFeskComponent*>& List, bool AWithSnapshots,
                   const std::function<void(TCmd&)>& ASetUp = {}) {
  if (List.isEmpty()) return;
  // The first component alone decides which undo manager receives the command, so the list should
  // come from one page.
  RecordQuietly(List.first(), [&] {
    auto cmd = std::make_unique<TCmd>();
    if (ASetUp) ASetUp(*cmd);
    // Snapshots are read from the live components at this moment. A deletion must therefore be
    // recorded before the components are destroyed.
    for (TFeskComponent* com : List) cmd->AddComponent(com, AWithSnapshots ? ComXmlText(com) : QString());
    return std::unique_ptr<TCommandBase>(std::move(cmd));
  });
}

template <class TCmd>
void RecordLocks(const QList<TFeskComponent*>& List, TLockType Value) {
  // No snapshots are needed, since locking leaves the components in place and Apply finds them by
  // path and ID.
  RecordComList<TCmd>(List, false, [Value](TCmd& cmd) { cmd.SetLockType(Value); });
}

}  // namespace

void AddComponentToAddCmd(TFeskComponent* Com) {
  if (Com != nullptr) RecordComList<TAddCmd>({Com}, true);
}

void AddListComponentToAddCmd(const QList<TFeskComponent*>& List) { RecordComList<TAddCmd>(List, true); }

void AddListComponentToDeleteCmd(const QList<TFeskComponent*>& List) {
  RecordComList<TDeleteCmd>(List, true);
}

void AddComponentToEditGroupCmd(TFeskGroup* AGroup, TEditGroupType AType, TFeskGroup* AUnGroup) {
  if (AGroup == nullptr) return;
  // AGroup supplies the undo manager; AUnGroup is only passed on to the command.
  RecordQuietly(AGroup, [&] {
    auto cmd = std::make_unique<TEditGroupCmd>();
    cmd->SetEditGroupType(AType);
    cmd->SetGroupCom(AGroup);
    cmd->SetUnEditGroup(AUnGroup);
    return std::unique_ptr<TCommandBase>(std::move(cmd));
  });
}

void AddComponentToLockCmd(TFeskComponent* Com, TLockType Value) {
  if (Com != nullptr) RecordLocks<TLockCmd>({Com}, Value);
}

void AddListComponentToLockCmd(const QList<TFeskComponent*>& List, TLockType Value) {
  RecordLocks<TLockCmd>(List, Value);
}

void AddComponentToLockSizeCmd(TFeskComponent* Com, TLockType Value) {
  if (Com != nullptr) RecordLocks<TLockSizeCmd>({Com}, Value);
}

void AddComponentToOrderCmd(TFeskComponent* Com, int OldZOrder) {
  if (Com == nullptr) return;
  RecordQuietly(Com, [&] {
    auto cmd = std::make_unique<TOrderCmd>();
    // The new order is read from the component, so this must be called after the move. With
    // OldZOrder 3 and a current order of 5, undo sets 3 and redo sets 5; equal orders leave the
    // command without an entry.
    cmd->AddComponent(Com, OldZOrder, Com->ZOrder());
    return std::unique_ptr<TCommandBase>(std::move(cmd));
  });
}

TInteractiveEntry* FindEntryByTitle(TFeskComponent* Com, const QString& Title) {
  if (Com == nullptr || Com->InteractiveEntries() == nullptr) return nullptr;
  TInteractiveEntries* entries = Com->InteractiveEntries();
  for (int i = 0; i < entries->GetCount(); ++i) {
    // The comparison is exact, including letter case, and the first of several equal titles wins.
    if (entries->Items(i)->Title == Title) return entries->Items(i);
  }
  return nullptr;
}

}  // namespace tavlo
