/*
 * Holds what a component does in response to events as a tree: an entry with a link area owns
 * data, then events, behaviours, targets, commands and parameters. CreateNewTarget adds the
 * missing levels, AssignParam fills in commands, and removal by target ID prunes the levels it
 * empties. Assign and AssignTo make deep copies level by level. ExportXml writes the tree and
 * ImportXml rebuilds it through ReadEntry. Parameter values travel as text plus a type code, so
 * VariantVarType, VariantToStored and StoredToVariant must be changed together.
 */
#include "core/interaction_model.h"

#include <pugixml.hpp>

#include "core/interactive_commands.h"
#include "core/stored_values.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

// Only the rectangle with all four edges at exactly 0 counts, which is the state of an area never
// set or not readable. An empty rectangle elsewhere, such as one with every edge at 5, does not.
bool IsZeroArea(const QRectF& r) {
  return r.left() == 0 && r.top() == 0 && r.right() == 0 && r.bottom() == 0;
}

// Left and top edges belong to the area, right and bottom do not, so two areas sharing an edge
// never both claim a point. With x from 10 to 110, 10 is inside and 110 is outside.
bool InArea(const QRectF& r, QPointF p) {
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

QString Attr(const pugi::xml_node& node, const char* name) {
  return GetAttrStr(node, QString::fromLatin1(name));
}

bool AttrBool(const pugi::xml_node& node, const char* name) {
  return StoredToBool(Attr(node, name), false);
}

TInteractiveExecuteMode AttrExecMode(const pugi::xml_node& node) {
  return StoredToEnum<TInteractiveExecuteMode>(Attr(node, "execMode"));
}

void Put(pugi::xml_node node, const char* name, const QString& value) {
  SetAttrStr(node, QString::fromLatin1(name), value);
}

void PutBool(pugi::xml_node node, const char* name, bool value) {
  Put(node, name, BoolToStored(value));
}

// Rounds to single precision and back, because StoredToCoords reads floats. The number written is
// then one that a float holds exactly, without the extra digits of double arithmetic.
double Widened(qreal value) {
  return static_cast<double>(static_cast<float>(value));
}

// Runs f on every target of every behaviour of every event of that type.
template <class F>
void ForTargetsOf(const TInteractiveData& data, const QString& eventType, F f) {
  for (const auto& event : data.Events()) {
    if (event->EventType != eventType) continue;
    for (const auto& behaviour : event->Behaviours()) {
      for (const auto& target : behaviour->Targets()) f(*behaviour, target.get());
    }
  }
}

}  // namespace

// --------------------------------------------------------------- text forms

QString CoordsToStored(const QRectF& coords) {
  // The order is left, top, right, bottom, not width and height: a rectangle at 10, 20 that is 100
  // wide and 50 high is written with the edges 10, 20, 110 and 70.
  return QStringLiteral("(%1,%2,%3,%4)")
      .arg(FloatToStored(Widened(coords.left())), FloatToStored(Widened(coords.top())),
           FloatToStored(Widened(coords.right())), FloatToStored(Widened(coords.bottom())));
}

bool StoredToCoords(const QString& text, QRectF& coords) {
  // Cleared before anything can fail, so every false return leaves an all-zero rectangle. ReadArea
  // relies on this: it ignores the result, and IsValidEntry later rejects the zero area.
  coords = QRectF();
  QString inner = text.trimmed();
  if (!inner.startsWith(u'(') || !inner.endsWith(u')')) return false;
  const QStringList parts = inner.mid(1, inner.size() - 2).split(u',');
  // Exactly four numbers are required; "(1,2,3)" fails here, and an empty part fails in the
  // conversion below.
  if (parts.size() != 4) return false;
  float v[4];
  for (int i = 0; i < 4; ++i) {
    try {
      v[i] = static_cast<float>(StrToFloatInvariant(parts[i].trimmed()));
    } catch (const EConvertError&) {
      return false;
    }
  }
  // The last two numbers are the bottom right corner: 10, 20, 110, 70 becomes a rectangle 100 wide
  // and 50 high.
  coords = QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
  return true;
}

// Gives the type code stored beside a value, which StoredToVariant uses to choose the conversion
// back. Both floating types share 4, and anything not listed, text and null included, gets 256.
// These codes are part of the saved XML, so changing one breaks the reading of existing data.
int VariantVarType(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return 11;
    case QMetaType::Float:
    case QMetaType::Double:
      return 4;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
      return 3;
    // Unsigned 32-bit values take the wide code because they may exceed int: 3000000000 would be
    // refused under code 3 but reads well under 20.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return 20;
    default:
      return 256;
  }
}

QString VariantToStored(const QVariant& value) {
  // A null value becomes empty text. GetValue can return such a variant for an unknown parameter,
  // valid but holding nullptr, so both tests are needed.
  if (!value.isValid() || value.isNull()) return QString();
  switch (VariantVarType(value)) {
    case 11:
      return BoolToStored(value.toBool());
    case 4:
      // A float is widened from its own precision, while a double is written without being
      // narrowed first.
      return FloatToStored(value.metaType().id() == QMetaType::Float ? Widened(value.toFloat())
                                                                    : value.toDouble());
    case 3:
    case 20:
      return value.metaType().id() == QMetaType::ULongLong ? QString::number(value.toULongLong())
                                                          : QString::number(value.toLongLong());
    default:
      return value.toString();
  }
}

// The inverse of VariantToStored for the codes of VariantVarType. Text that does not fit the code
// throws EConvertError instead of giving a default; during an import this costs the whole entry
// that holds the value.
QVariant StoredToVariant(const QString& text, int varType) {
  bool ok = true;
  switch (varType) {
    case 3: {
      // toInt also checks the range, so "3000000000" throws here just as "12a" does.
      const int v = text.trimmed().toInt(&ok);
      if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
      return QVariant(v);
    }
    case 20: {
      const qint64 v = text.trimmed().toLongLong(&ok);
      if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
      return QVariant(v);
    }
    case 11: {
      // Accepts true and false in any letter case, then any whole number: "TRUE" and "2" give
      // true, "0" gives false, and "yes" or empty text throws.
      const QString t = text.trimmed();
      if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return QVariant(true);
      if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return QVariant(false);
      const qint64 n = t.toLongLong(&ok);
      if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
      return QVariant(n != 0);
    }
    case 4:
      return QVariant(StrToFloatInvariant(text.trimmed()));
    default:
      // Text keeps its surrounding blanks, unlike the numeric and boolean cases, which trim. A
      // code not listed above also ends here.
      return QVariant(text);
  }
}

// --------------------------------------------------------------- parameters

void TInteractiveCommandParam::Assign(const TInteractiveCommandParam& Source) {
  ParamName = Source.ParamName;
  Value = Source.Value;
  Description = Source.Description;
}

TInteractiveCommandParam* TInteractiveCmdParamList::Find(const QString& ParamName) const {
  for (const auto& param : FItems) {
    if (param->ParamName == ParamName) return param.get();
  }
  return nullptr;
}

// ----------------------------------------------------------------- commands

void TInteractiveCommand::Assign(const TInteractiveCommand& Source) {
  IsChecked = Source.IsChecked;
  CmdName = Source.CmdName;
  Descrition = Source.Descrition;
  // Parameters are cloned, so later edits of one command leave the other alone. Source must be a
  // different object, since the list is cleared before Source's parameters are read. Callbacks,
  // component links and RecoveryValueArray are not copied.
  FParams.Clear();
  for (const auto& param : Source.FParams) {
    auto copy = std::make_unique<TInteractiveCommandParam>();
    copy->Assign(*param);
    FParams.Add(std::move(copy));
  }
}

// A parameter that is present wins. A missing "Delay" reads as 0, so commands without one need no
// special case in the caller; any other missing name gives a null variant, to be tested with
// isNull.
QVariant TInteractiveCommand::GetValue(const QString& AParam) const {
  if (const TInteractiveCommandParam* param = FParams.Find(AParam)) return param->Value;
  if (AParam == QStringLiteral("Delay")) return QVariant(0);
  return QVariant::fromValue(nullptr);
}

// Changes an existing parameter only: an unknown name is ignored, not added; AssignParam is the
// call that adds. An equal value returns early, so neither callback runs without a real change.
void TInteractiveCommand::SetValue(const QString& AParam, const QVariant& AValue) {
  TInteractiveCommandParam* param = FParams.Find(AParam);
  if (param == nullptr || param->Value == AValue) return;
  if (OnValueChangeBefore) OnValueChangeBefore(this);
  // Read after OnValueChangeBefore, so if that handler changed the value, the old value reported
  // below is the one actually replaced. The handler must not remove this parameter, as param is
  // still used afterwards.
  const QVariant old = param->Value;
  param->Value = AValue;
  if (OnValueChange) OnValueChange(AParam, AValue, old);
}

void TInteractiveCommand::ValueFromCurrent(bool IsFromCurrent) {
  SetValue(QStringLiteral("ValueFromCurrent"), QVariant(IsFromCurrent));
}

void TInteractiveCommand::SetAni(TAniInterpolationType AniType, int Duration, bool Loop,
                                 bool AutoReverse) {
  // Stored as a plain integer so that it gets type code 3 and survives a save and load. Each of
  // the four calls affects only a parameter the command already has, and each real change sends
  // its own notification.
  SetValue(QStringLiteral("AniInterpolation"), QVariant(static_cast<int>(AniType)));
  SetValue(QStringLiteral("AniDuration"), QVariant(Duration));
  SetValue(QStringLiteral("AniAutoReverse"), QVariant(AutoReverse));
  SetValue(QStringLiteral("AniLoop"), QVariant(Loop));
}

QString TInteractiveCommand::GetTitle() const {
  return GetCommandTitle(CmdName);
}

QVariant TInteractiveCommand::GetRecoveryValue(const QString& Key) const {
  for (const TKeyValue& item : RecoveryValueArray) {
    if (item.Key == Key) return item.Value;
  }
  return QVariant::fromValue(nullptr);
}

TInteractiveCommand* TInteractiveCommandList::FindByName(const QString& ACmdName) const {
  for (const auto& command : FItems) {
    if (command->CmdName == ACmdName) return command.get();
  }
  return nullptr;
}

void TInteractiveCommandList::AssignParam(const QString& ACmdName, const QString& AParamName,
                                          const QString& ACmdDescription, const QVariant& AValue) {
  // Pending deferred initialisations are carried out first, so that the search below runs on the
  // finished list.
  if (FDeferring || !FDeferred.empty()) RealiseDeferredInits();
  // An empty parameter name stands for the command's own name, the convention for commands with
  // one main value. GetCmdParamValue and SetCmdParamValue apply the same rule, so the three reach
  // the same parameter.
  const QString paramName = AParamName.isEmpty() ? ACmdName : AParamName;
  TInteractiveCommand* command = FindByName(ACmdName);
  // The description is used only when the command is created; a later call for the same command
  // does not replace it.
  if (command == nullptr) {
    auto created = std::make_unique<TInteractiveCommand>();
    created->CmdName = ACmdName;
    created->Descrition = ACmdDescription;
    command = Add(std::move(created));
  }
  TInteractiveCommandParam* param = command->Params().Find(paramName);
  if (param == nullptr) {
    auto created = std::make_unique<TInteractiveCommandParam>();
    created->ParamName = paramName;
    param = command->Params().Add(std::move(created));
  }
  // Written directly and not through SetValue, so this assignment triggers no change callbacks.
  param->Value = AValue;
}

bool TInteractiveCommandList::GetCmdParamValue(const QString& ACmdName, const QString& AParamName,
                                               QVariant& AValue) const {
  const TInteractiveCommand* command = FindByName(ACmdName);
  if (command == nullptr) return false;
  // The result tells whether the command exists, not the parameter: for a missing parameter AValue
  // becomes null, or 0 for "Delay", and the answer is still true. When the command is missing,
  // AValue is left as it was.
  AValue = command->GetValue(AParamName.isEmpty() ? ACmdName : AParamName);
  return true;
}

void TInteractiveCommandList::SetCmdParamValue(const QString& ACmdName, const QString& AParamName,
                                               const QVariant& AValue) {
  // Every command of that name is updated, whereas FindByName and the calls built on it stop at
  // the first.
  for (const auto& command : FItems) {
    if (command->CmdName == ACmdName) {
      command->SetValue(AParamName.isEmpty() ? ACmdName : AParamName, AValue);
    }
  }
}

bool TInteractiveCommandList::RemoveCmd(const QString& ACmdName) {
  TInteractiveCommand* command = FindByName(ACmdName);
  if (command == nullptr) return false;
  Remove(command);
  return true;
}

// ------------------------------------------------------------------ targets

void TInteractiveTarget::SetTargetCom(TFeskComponent* Value) {
  // The link is repeated in each command, so it must be changed through this setter to keep the
  // two levels equal. The loop reaches only commands present now.
  FTargetCom = Value;
  for (const auto& command : FCommandItems) command->TargetCom = Value;
}

void TInteractiveTarget::SetSourceCom(TFeskComponent* Value) {
  FSourceCom = Value;
  for (const auto& command : FCommandItems) command->SourceCom = Value;
}

void TInteractiveTarget::SetRootSourceCom(TFeskComponent* Value) {
  FRootSourceCom = Value;
  for (const auto& command : FCommandItems) command->RootSourceCom = Value;
}

void TInteractiveTarget::AssignTo(TInteractiveTarget* DestTarget) const {
  if (DestTarget == nullptr) RaiseOlvarError(QStringLiteral("TInteractiveTarget is nil"));
  // Existing commands are dropped so the copy replaces them rather than adding to them; DestTarget
  // must therefore not be this object. It keeps its own Master and component links, which are not
  // part of the copied settings.
  DestTarget->FCommandItems.Clear();
  DestTarget->TargetID = TargetID;
  DestTarget->IsChecked = IsChecked;
  DestTarget->IsLoop = IsLoop;
  DestTarget->ExecMode = ExecMode;
  DestTarget->IsAutoRecovery = IsAutoRecovery;
  for (const auto& command : FCommandItems) {
    auto copy = std::make_unique<TInteractiveCommand>();
    copy->Assign(*command);
    DestTarget->FCommandItems.Add(std::move(copy));
  }
}

void TInteractiveTarget::AssignParam(const QString& ACmdName, const QString& AParamName,
                                     const QString& ACmdDescription, const QVariant& AValue) {
  FCommandItems.AssignParam(ACmdName, AParamName, ACmdDescription, AValue);
}

// --------------------------------------------------------------- behaviours

void TInteractiveBehaviour::AssignTo(TInteractiveBehaviour* DestBehaviour) const {
  if (DestBehaviour == nullptr) RaiseOlvarError(QStringLiteral("TInteractiveBehaviour is nil"));
  DestBehaviour->FTargetItems.Clear();
  DestBehaviour->Title = Title;
  DestBehaviour->IsChecked = IsChecked;
  DestBehaviour->IsWait = IsWait;
  DestBehaviour->IsLoop = IsLoop;
  DestBehaviour->ExecMode = ExecMode;
  for (const auto& target : FTargetItems) {
    auto copy = std::make_unique<TInteractiveTarget>();
    target->AssignTo(copy.get());
    DestBehaviour->FTargetItems.Add(std::move(copy));
  }
}

void TInteractiveBehaviour::RemoveTargetByID(const QString& TargetID) {
  // Runs backwards because deleting an item moves the later ones down; going forwards would skip
  // the neighbour of a deleted target. All targets with the ID are removed, not just the first.
  for (int i = FTargetItems.Count() - 1; i >= 0; --i) {
    if (FTargetItems.Items(i)->TargetID == TargetID) FTargetItems.Delete(i);
  }
}

bool TInteractiveBehaviour::ReplaceTarget(const QString& AOldTargetID, const QString& ANewTargetID) {
  for (const auto& target : FTargetItems) {
    if (target->TargetID == AOldTargetID) target->TargetID = ANewTargetID;
  }
  return true;
}

// ------------------------------------------------------------------- events

TInteractiveEvent::TInteractiveEvent() {
  // A new event starts with one empty behaviour, which gives CreateNewTarget a place to put its
  // target. Code that fills an event from another source must clear this one first, as AssignTo
  // and ReadEntry do.
  FBehaviourItems.Add(std::make_unique<TInteractiveBehaviour>());
}

void TInteractiveEvent::AssignTo(TInteractiveEvent* DestEvent) const {
  if (DestEvent == nullptr) RaiseOlvarError(QStringLiteral("TInteractiveEvent is nil"));
  // Removes the behaviour made by the constructor as well; without this a copied event would have
  // one behaviour more than its source.
  DestEvent->FBehaviourItems.Clear();
  DestEvent->EventType = EventType;
  DestEvent->IsChecked = IsChecked;
  for (const auto& behaviour : FBehaviourItems) {
    auto copy = std::make_unique<TInteractiveBehaviour>();
    behaviour->AssignTo(copy.get());
    DestEvent->FBehaviourItems.Add(std::move(copy));
  }
}

void TInteractiveEvent::RemoveTargetByID(const QString& TargetID) {
  for (int i = FBehaviourItems.Count() - 1; i >= 0; --i) {
    TInteractiveBehaviour* behaviour = FBehaviourItems.Items(i);
    behaviour->RemoveTargetByID(TargetID);
    // A behaviour without targets is dropped, including one that was already empty before the
    // call. The event may end up with no behaviours, which TInteractiveEntry::RemoveTargetByID
    // checks next.
    if (behaviour->Targets().Count() == 0) FBehaviourItems.Delete(i);
  }
}

TInteractiveEvent* TInteractiveEventList::Find(const QString& AEventType) const {
  for (const auto& event : FItems) {
    if (event->EventType == AEventType) return event.get();
  }
  return nullptr;
}

// --------------------------------------------------------------------- data

void TInteractiveData::AssignTo(TInteractiveData* DestData) const {
  if (DestData == nullptr) RaiseOlvarError(QStringLiteral("TInteractiveData is nil"));
  DestData->FEventItems.Clear();
  DestData->Title = Title;
  for (const auto& event : FEventItems) {
    auto copy = std::make_unique<TInteractiveEvent>();
    event->AssignTo(copy.get());
    DestData->FEventItems.Add(std::move(copy));
  }
}

TInteractiveTarget* TInteractiveData::FindTarget(const QString& AEventType,
                                                 const QString& ATargetID) const {
  TInteractiveTarget* found = nullptr;
  for (const auto& event : FEventItems) {
    if (event->EventType != AEventType) continue;
    for (const auto& behaviour : event->Behaviours()) {
      for (const auto& target : behaviour->Targets()) {
        if (target->TargetID == ATargetID) {
          found = target.get();
          break;
        }
      }
    }
  }
  return found;
}

bool TInteractiveData::ExistTargetCmdName(const QString& AEventType, const QString& ACmdName) const {
  bool exists = false;
  ForTargetsOf(*this, AEventType, [&](const TInteractiveBehaviour&, TInteractiveTarget* target) {
    if (target->Commands().FindByName(ACmdName) != nullptr) exists = true;
  });
  return exists;
}

void InitiaInteractiveRecord(TInteractiveRecord& ARecord) {
  ARecord = TInteractiveRecord();
}

void CopyInteractiveRecord(const TInteractiveRecord& ASource, TInteractiveRecord& ADest) {
  // Copies the references only: both records then point to the same event, behaviour and target,
  // which remain owned by the entry's tree.
  ADest = ASource;
}

// ------------------------------------------------------------------ entries

TInteractiveEntry::TInteractiveEntry() : FData(std::make_unique<TInteractiveData>()) {}

TInteractiveEntry::~TInteractiveEntry() = default;

bool TInteractiveEntry::IsValidEntry() const {
  // An entry needs at least one event and an area other than all zeros. Entries that fail this are
  // kept and exported, but GetEntryByMousePoint passes over them.
  return FData->Events().Count() > 0 && !IsZeroArea(FArea.Coords);
}

bool TInteractiveEntry::ContainsPoint(QPointF APoint) const {
  return InArea(FArea.Coords, APoint);
}

// Finds or builds the path from event to target and returns its parts. Repeating a call with the
// same type and ID adds nothing. IsSetChecked can only switch marks on for the event and its first
// behaviour; a target that already exists keeps its own mark.
TInteractiveRecord TInteractiveEntry::CreateNewTarget(const QString& AEventType,
                                                      const QString& ATargetID,
                                                      bool IsSetChecked) {
  if (ATargetID.isEmpty()) RaiseErrorText(QStringLiteral("TargetID can not be a null string."));
  TInteractiveEvent* event = FData->Events().Find(AEventType);
  if (event == nullptr) {
    auto created = std::make_unique<TInteractiveEvent>();
    created->EventType = AEventType;
    event = FData->Events().Add(std::move(created));
  }
  // Needed although new events have a behaviour, since an event can lose all of them through its
  // own RemoveTargetByID.
  if (event->Behaviours().Count() == 0) {
    event->Behaviours().Add(std::make_unique<TInteractiveBehaviour>());
  }
  TInteractiveBehaviour* behaviour = event->Behaviours().Items(0);
  if (IsSetChecked) {
    event->IsChecked = true;
    behaviour->IsChecked = true;
  }
  TInteractiveTarget* target = FindTarget(AEventType, ATargetID);
  if (target == nullptr) {
    auto created = std::make_unique<TInteractiveTarget>();
    // Master is a plain back pointer to the owning behaviour, so the target must not outlive it.
    created->Master = behaviour;
    created->IsChecked = IsSetChecked;
    created->TargetID = ATargetID;
    target = behaviour->Targets().Add(std::move(created));
  }
  TInteractiveRecord record;
  record.Event = event;
  record.Behaviour = behaviour;
  record.Target = target;
  return record;
}

TInteractiveTarget* TInteractiveEntry::FindTarget(const QString& AEventType,
                                                  const QString& ATargetID) const {
  return FData ? FData->FindTarget(AEventType, ATargetID) : nullptr;
}

bool TInteractiveEntry::ExistTargetCmdName(const QString& AEventType, const QString& ACmdName) const {
  return FData && FData->ExistTargetCmdName(AEventType, ACmdName);
}

void TInteractiveEntry::RemoveTargetByID(const QString& TargetID) {
  TInteractiveEventList& events = FData->Events();
  for (int i = events.Count() - 1; i >= 0; --i) {
    TInteractiveEvent* event = events.Items(i);
    event->RemoveTargetByID(TargetID);
    // Completes the pruning: an event emptied by the removal goes too, so IsValidEntry turns false
    // once the last event is gone. The backward loop keeps the remaining indexes right.
    if (event->Behaviours().Count() == 0) events.Delete(i);
  }
}

bool TInteractiveEntry::RemoveInteractiveCmd(const QString& AEventType,
                                             const QString& ATargetComID,
                                             const QString& ACmdName) {
  TInteractiveTarget* target = FindTarget(AEventType, ATargetComID);
  // Only the command is taken out; a target left without commands stays, as do its behaviour and
  // event. False means that either the target or the command was not found.
  return target != nullptr && target->Commands().RemoveCmd(ACmdName);
}

void TInteractiveEntry::EditInteractiveCmdParam(const QString& AEventType,
                                                const QString& ATargetComID,
                                                const QString& ACmdName, const QString& AParamName,
                                                const QVariant& AValue) {
  TInteractiveTarget* target = FindTarget(AEventType, ATargetComID);
  if (target == nullptr) return;
  if (TInteractiveCommand* command = target->Commands().FindByName(ACmdName)) {
    // SetValue applies its own rules here: a parameter the command lacks is not created, and an
    // equal value causes no notification. The name must be given in full, since an empty one is
    // not replaced by the command name.
    command->SetValue(AParamName, AValue);
  }
}

void TInteractiveEntry::Clear() {
  // Only the events go; the titles and the area stay. The entry remains in its list but is no
  // longer valid until an event is added.
  FData->Events().Clear();
}

TInteractiveEntries::TInteractiveEntries() = default;

TInteractiveEntries::~TInteractiveEntries() = default;

TInteractiveEntry* TInteractiveEntries::GetEntryByMousePoint(QPointF MousePos) const {
  // When areas overlap, the first valid entry in list order wins, so the order of the list acts as
  // priority.
  for (const auto& entry : FItems) {
    if (entry->IsValidEntry() && entry->ContainsPoint(MousePos)) return entry.get();
  }
  return nullptr;
}

bool TInteractiveEntries::HasAvailableEntry() const {
  for (const auto& entry : FItems) {
    if (entry->IsValidEntry()) return true;
  }
  return false;
}

bool TInteractiveEntries::HasTerminateCmd(const TFeskComponent* ATargetCom) const {
  for (const auto& entry : FItems) {
    for (const auto& event : entry->Data()->Events()) {
      for (const auto& behaviour : event->Behaviours()) {
        for (const auto& target : behaviour->Targets()) {
          // Compares resolved component links, not IDs, so SetTargetCom must have been called on
          // the targets beforehand. Events of every type are searched, and the check marks play no
          // part.
          if (target->TargetCom() == ATargetCom &&
              target->Commands().FindByName(QStringLiteral("Terminate")) != nullptr) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------------- XML

namespace {

void WriteArea(pugi::xml_node node, const TFeskLinkArea& area) {
  pugi::xml_node element = node.append_child("area");
  Put(element, "shape", QString::number(static_cast<int>(area.Shape)));
  Put(element, "alt", area.Alt);
  Put(element, "ID", area.ID);
  Put(element, "coords", CoordsToStored(area.Coords));
}

void ReadArea(const pugi::xml_node& node, TFeskLinkArea& area) {
  const pugi::xml_node element = node.child("area");
  if (!element) return;
  // Only 1 selects the second shape; a missing, malformed or larger number falls back to 0, so no
  // value outside these two can enter the enumeration.
  area.Shape = static_cast<TFeskLinkAreaShape>(StoredToInt(Attr(element, "shape"), 0) == 1 ? 1 : 0);
  area.Alt = Attr(element, "alt");
  area.ID = Attr(element, "ID");
  QRectF coords;
  // The result can be ignored because a failure leaves coords at zero; the entry is then kept but
  // never matches a point.
  StoredToCoords(Attr(element, "coords"), coords);
  area.Coords = coords;
}

// Builds one entry completely before anyone else sees it. Below "events" each nesting level is
// recognised by its depth, not by its element name, and comments or text between elements are
// skipped. An exception releases the half-built parts through their unique_ptrs.
std::unique_ptr<TInteractiveEntry> ReadEntry(const pugi::xml_node& node) {
  auto entry = std::make_unique<TInteractiveEntry>();
  entry->Title = StoredToText(Attr(node, "title"));
  ReadArea(node, entry->Area());
  const pugi::xml_node events = node.child("events");
  // An entry without events is still returned with its title and area, although IsValidEntry will
  // be false for it.
  if (!events) return entry;
  entry->Data()->Title = StoredToText(Attr(events, "title"));
  for (pugi::xml_node eventNode : events.children()) {
    if (eventNode.type() != pugi::node_element) continue;
    auto event = std::make_unique<TInteractiveEvent>();
    event->EventType = Attr(eventNode, "eventType");
    // An event stored without a type is read as a click.
    if (event->EventType.isEmpty()) event->EventType = QStringLiteral("atClick");
    event->IsChecked = AttrBool(eventNode, "isChecked");
    // Drops the behaviour the constructor added; otherwise every load would put an empty one in
    // front of the stored ones.
    event->Behaviours().Clear();
    for (pugi::xml_node behaviourNode : eventNode.children()) {
      if (behaviourNode.type() != pugi::node_element) continue;
      auto behaviour = std::make_unique<TInteractiveBehaviour>();
      behaviour->Title = StoredToText(Attr(behaviourNode, "title"));
      behaviour->IsChecked = AttrBool(behaviourNode, "isChecked");
      behaviour->IsWait = AttrBool(behaviourNode, "isWait");
      behaviour->IsLoop = AttrBool(behaviourNode, "isLoop");
      behaviour->ExecMode = AttrExecMode(behaviourNode);
      for (pugi::xml_node targetNode : behaviourNode.children()) {
        if (targetNode.type() != pugi::node_element) continue;
        auto target = std::make_unique<TInteractiveTarget>();
        // The pointer stays good after the behaviour is moved into the list below, because moving
        // a unique_ptr does not move the object it owns.
        target->Master = behaviour.get();
        target->TargetID = Attr(targetNode, "targetID");
        target->IsChecked = AttrBool(targetNode, "isChecked");
        target->IsAutoRecovery = AttrBool(targetNode, "isAutoRecovery");
        target->IsLoop = AttrBool(targetNode, "isLoop");
        target->ExecMode = AttrExecMode(targetNode);
        for (pugi::xml_node commandNode : targetNode.children()) {
          if (commandNode.type() != pugi::node_element) continue;
          auto command = std::make_unique<TInteractiveCommand>();
          command->CmdName = Attr(commandNode, "name");
          command->IsChecked = AttrBool(commandNode, "isChecked");
          command->Descrition = StoredToText(Attr(commandNode, "descrition"));
          for (pugi::xml_node paramNode : commandNode.children()) {
            if (paramNode.type() != pugi::node_element) continue;
            auto param = std::make_unique<TInteractiveCommandParam>();
            param->ParamName = Attr(paramNode, "name");
            param->Description = StoredToText(Attr(paramNode, "description"));
            // A missing type code falls back to 0, which StoredToVariant treats as text. A value
            // that does not match its code throws from here up to ImportXml.
            param->Value =
                StoredToVariant(Attr(paramNode, "value"), StoredToInt(Attr(paramNode, "varType"), 0));
            command->Params().Add(std::move(param));
          }
          target->Commands().Add(std::move(command));
        }
        behaviour->Targets().Add(std::move(target));
      }
      event->Behaviours().Add(std::move(behaviour));
    }
    // Events without behaviours are dropped, matching the test in ExportXml.
    if (event->Behaviours().Count() > 0) entry->Data()->Events().Add(std::move(event));
  }
  return entry;
}

}  // namespace

void TInteractiveEntries::ExportXml(pugi::xml_node AXmlNode, const QString& ComID) const {
  ClearXMLNode(AXmlNode);
  for (const auto& entry : FItems) {
    pugi::xml_node entryNode = AXmlNode.append_child("entry");
    // Titles and descriptions pass through TextToStored here and StoredToText in ReadEntry; names
    // and IDs are written as they are. A new attribute must use the same form on both sides.
    Put(entryNode, "title", TextToStored(entry->Title));
    WriteArea(entryNode, entry->Area());
    pugi::xml_node eventsNode = entryNode.append_child("events");
    Put(eventsNode, "title", TextToStored(entry->Data()->Title));
    for (const auto& event : entry->Data()->Events()) {
      // Skipped because ReadEntry would discard such an event anyway.
      if (event->Behaviours().Count() == 0) continue;
      pugi::xml_node eventNode = eventsNode.append_child("event");
      Put(eventNode, "eventType", event->EventType);
      PutBool(eventNode, "isChecked", event->IsChecked);
      for (const auto& behaviour : event->Behaviours()) {
        pugi::xml_node behaviourNode = eventNode.append_child("behaviour");
        Put(behaviourNode, "title", TextToStored(behaviour->Title));
        PutBool(behaviourNode, "isChecked", behaviour->IsChecked);
        PutBool(behaviourNode, "isWait", behaviour->IsWait);
        PutBool(behaviourNode, "isLoop", behaviour->IsLoop);
        Put(behaviourNode, "execMode", EnumToStored(behaviour->ExecMode));
        for (const auto& target : behaviour->Targets()) {
          pugi::xml_node targetNode = behaviourNode.append_child("target");
          Put(targetNode, "targetID", target->TargetID);
          // Written only for targets whose ID equals ComID; on the others the attribute is absent
          // rather than false.
          if (target->TargetID == ComID) PutBool(targetNode, "IsNeedReplaceAsSelfID", true);
          PutBool(targetNode, "isChecked", target->IsChecked);
          PutBool(targetNode, "isAutoRecovery", target->IsAutoRecovery);
          PutBool(targetNode, "isLoop", target->IsLoop);
          Put(targetNode, "execMode", EnumToStored(target->ExecMode));
          for (const auto& command : target->Commands()) {
            pugi::xml_node commandNode = targetNode.append_child("command");
            Put(commandNode, "name", command->CmdName);
            PutBool(commandNode, "isChecked", command->IsChecked);
            Put(commandNode, "descrition", TextToStored(command->Descrition));
            for (const auto& param : command->Params()) {
              pugi::xml_node paramNode = commandNode.append_child("param");
              Put(paramNode, "name", param->ParamName);
              Put(paramNode, "value", VariantToStored(param->Value));
              // The code is taken from the value's current type, so a parameter whose value
              // changed from whole number to text is also read back as text.
              Put(paramNode, "varType", QString::number(VariantVarType(param->Value)));
              Put(paramNode, "description", TextToStored(param->Description));
            }
          }
        }
      }
    }
  }
}

void TInteractiveEntries::ImportXml(const pugi::xml_node& AXmlNode, const QString& ComID) {
  // The import replaces the list, and pointers to earlier entries become invalid even if nothing
  // can be read.
  FItems.Clear();
  for (pugi::xml_node entryNode : AXmlNode.children()) {
    if (entryNode.type() != pugi::node_element) continue;
    // The try block sits inside the loop so that one bad entry does not stop the ones after it: of
    // three entries with a faulty second, the first and third are loaded.
    try {
      FItems.Add(ReadEntry(entryNode));
    } catch (const Exception&) {
      // A value that does not fit its type: that entry is left out.
    }
  }
}

}  // namespace tavlo
