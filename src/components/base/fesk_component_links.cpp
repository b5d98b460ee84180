// Page links, interaction entries, trigger events and target commands of the
// component base.

#include "components/base/external_url.h"
#include "components/base/fesk_component.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

// Lets a component carry clickable areas and works out what a press on them may start. Links and
// interaction entries sit in two lists, FLinks and FInteractiveEntries, that are paired by index,
// and UpdateDefaultLinkArea and SyncEntryAreaWithLink keep the paired areas equal. The events
// offered for a source and a target are the source's list, cut down to the captions the target
// also has. AddInteractiveCmd then hangs a target and a command on an existing entry, with the
// command copied from what the target says it supports.
int TEventRecoList::IndexOfCaption(const QString& ACaption) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i]->EventCaption == ACaption) return static_cast<int>(i);
  }
  return -1;
}

// Item i of the result is the type of item i in the list, so an index from IndexOfCaption fits
// here too.
QStringList TEventRecoList::EventTypes() const {
  QStringList types;
  for (const auto& reco : FItems) types << reco->EventType;
  return types;
}

// Page links.

__TFeskLink* TFeskComponent::AddLink(const QString& TargetPageID, const TFeskLinkArea* Area) {
  auto link = std::make_unique<__TFeskLink>();
  link->SetTargetPageID(TargetPageID);
  if (Area != nullptr) {
    link->Area().Assign(*Area);
  } else {
    // Without an area the link covers the whole component.
    link->Area().Coords = LocalRect();
  }
  // The handler is attached after the target and area are filled in, so those two steps cannot
  // call it.
  link->OnLinkChange = [this](__TFeskLink*) { Repaint(); };
  // Ownership passes to FLinks here; the pointer handed back stays the list's property.
  __TFeskLink* added = FLinks->Add(std::move(link));
  doAfterLinkAdded(added);
  return added;
}

void TFeskComponent::doAfterLinkAdded(__TFeskLink* ALink) { ALink->LinkType = TFeskLinkType::ltPageLink; }

void TFeskComponent::EmptyLink(const QString& LinkTargetPageID) {
  // An empty ID would match links that have no target yet, so it is turned away first.
  if (LinkTargetPageID.isEmpty()) return;
  for (int i = 0; i < FLinks->Count(); ++i) {
    __TFeskLink* link = FLinks->Items(i);
    if (link->TargetPageID() == LinkTargetPageID) link->Clear();
  }
  Repaint();
}

__TFeskLink* TFeskComponent::GetPageLinkByPoint(QPointF LocalPoint) const {
  return FLinks->GetLinkByPoint(LocalPoint);
}

// The flag is the 16 by 16 square in the bottom right corner: an area from (0, 0) to (100, 50)
// gives (84, 34) to (100, 50).
QRectF TFeskComponent::GetLinkFlagRect(const __TFeskLink* ALink) {
  const QRectF& area = ALink->Area().Coords;
  return QRectF(QPointF(area.right() - 16, area.bottom() - 16), area.bottomRight());
}

TPageLinkEventType TFeskComponent::GetLinkEvent() const { return FLinks->EventType(); }

void TFeskComponent::SetLinkEvent(TPageLinkEventType Value) { FLinks->SetEventType(Value); }

// The duration itself lives in FLinks. FLinkAniDuration is refreshed from it on each read, and the
// returned object still belongs to the component.
TRange* TFeskComponent::GetLinkAniDuration() {
  FLinkAniDuration->Value = static_cast<float>(FLinks->AnimateDuration());
  return FLinkAniDuration.get();
}

void TFeskComponent::SetLinkAniDuration(TRange* Value) {
  if (Value == nullptr) return;
  // Halves round to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4.
  FLinks->SetAnimateDuration(RoundHalfEvenInt(Value->Value));
  FLinkAniDuration->CopyFrom(Value);
}

QString TFeskComponent::GetLinkListXMLStr() const { return FLinks->ToXmlStr(); }

void TFeskComponent::SetXMLStrToLinkList(const QString& Value) {
  FLinks->ImportFromXMLStr(Value);
  // The notice follows the import, so a panel that reads the property back gets the new links.
  NotifyPanelOfProperties({QStringLiteral("LinkContent")});
}

// Only the first link and the first entry follow the padded rectangle; areas further down the
// lists keep their own coordinates.
void TFeskComponent::UpdateDefaultLinkArea() {
  const QRectF area = PaddedRect();
  if (FLinks->HasLinks()) FLinks->Items(0)->Area().Coords = area;
  if (FInteractiveEntries->GetCount() > 0) FInteractiveEntries->Items(0)->Area().Coords = area;
}

// Interaction entries.

TInteractiveEntry* TFeskComponent::AddEntry(const TFeskLinkArea* Area) {
  auto entry = std::make_unique<TInteractiveEntry>();
  if (Area != nullptr) {
    entry->Area().Assign(*Area);
  } else {
    entry->Area().Coords = LocalRect();
  }
  return FInteractiveEntries->Add(std::move(entry));
}

// Leaves one fresh entry over the whole component rather than an empty list, so index 0 stays
// usable.
void TFeskComponent::ClearInteractiveDatas() {
  FInteractiveEntries->Clear();
  AddEntry(nullptr);
}

void TFeskComponent::RemoveInteractiveTargetByID(const QString& TargetID) {
  // The last record points at a target that the loop below may remove, so it is reset first. A
  // record without a target is reset as well.
  if (FLastInteractiveRec.Target == nullptr || FLastInteractiveRec.Target->TargetID == TargetID) {
    InitiaInteractiveRecord(FLastInteractiveRec);
  }
  for (int i = 0; i < FInteractiveEntries->GetCount(); ++i) {
    FInteractiveEntries->Items(i)->RemoveTargetByID(TargetID);
  }
}

bool TFeskComponent::HasTerminteCmd(const TFeskComponent* TargetCom) const {
  return FInteractiveEntries->HasTerminateCmd(TargetCom);
}

// Events and commands.

void TFeskComponent::GetSourceEvents(TEventRecoList& AList) {
  struct Event {
    const char* type;
    TFeskMessageID caption;
  };
  const bool mobile = IsMobilePlatform();
  // Desktop gets click, right click, double click and load; mobile gets click, long press and
  // load. AList is appended to, so a caller that wants just these events clears it first.
  QList<Event> events{{"atClick", TFeskMessageID::msgEventClick}};
  if (mobile) {
    events.append({"atLongPress", TFeskMessageID::msgEventLongPress});
  } else {
    events.append({"atRightClick", TFeskMessageID::msgEventRightClick});
    events.append({"atDoubleClick", TFeskMessageID::msgEventDoubleClick});
  }
  events.append({"atLoad", TFeskMessageID::msgEventLoad});
  for (const Event& e : events) {
    auto reco = std::make_unique<TEventReco>();
    reco->EventType = QString::fromLatin1(e.type);
    // QueryInteractiveEventsSupported matches source and target by this caption, so a kind that
    // renames an event on one side drops it from the offer.
    reco->EventCaption = MessageStrs()[e.caption];
    reco->EventCategory = TEventCategory::ecBasic;
    // An event that is not a must can be struck out when the target lacks it.
    reco->IsMust = false;
    AList.Add(std::move(reco));
  }
}

// As a target, the base accepts the same events it raises as a source.
void TFeskComponent::GetTargetEvents(TEventRecoList& AList) { GetSourceEvents(AList); }

void TFeskComponent::QueryInteractiveEventsSupported(TEventRecoList& AEvents,
                                                     TFeskComponent* ATargetCom) {
  AEvents.Clear();
  GetSourceEvents(AEvents);
  if (ATargetCom == nullptr) return;
  TEventRecoList targetEvents;
  ATargetCom->GetTargetEvents(targetEvents);
  // Walking backwards keeps the indexes still to be visited valid after a Delete.
  for (int i = AEvents.Count() - 1; i >= 0; --i) {
    const TEventReco* reco = AEvents.Items(i);
    if (targetEvents.IndexOfCaption(reco->EventCaption) < 0 && !reco->IsMust) AEvents.Delete(i);
  }
}

// The list is completed on demand, so a caller outside the deferring phase gets it with its
// deferred commands realised.
TInteractiveCommandList* TFeskComponent::InteractiveCmdsSupported() const {
  // The kinds' builders reach the list through here while they note.
  if (!FInteractiveCmdsSupported->IsDeferring()) FInteractiveCmdsSupported->RealiseDeferredInits();
  return FInteractiveCmdsSupported.get();
}

void TFeskComponent::InitInteractiveCmdsSupported() {
  FInteractiveCmdsSupported->InitVisibilityCmd();
  FInteractiveCmdsSupported->InitMoveCmd();
  FInteractiveCmdsSupported->InitScaleCmd();
  FInteractiveCmdsSupported->InitResizeCmd();
  FInteractiveCmdsSupported->InitRotateCmd();
  // The colour command takes the component's colour as it is at this moment.
  FInteractiveCmdsSupported->InitSetColorCmd(GetColor());
}

// An empty result means the target is accepted; other text is the refusal to show. A null target
// is accepted.
QString TFeskComponent::QueryCanSetAsInteractiveTarget(TInteractiveEntry* AEntry,
                                                       const QString& AEventType,
                                                       const QString& ACmdName,
                                                       TFeskComponent* ATargetCom) {
  // The refusal of a second link to one pop-up panel comes with the pop-up kinds.
  if (ATargetCom != nullptr && !ATargetCom->IsSupportSetAsTarget()) {
    return MessageStrs()[TFeskMessageID::msgInteractionNotSuportAsTarget];
  }
  return QString();
}

TInteractiveRecord TFeskComponent::AddInteractiveCmd(TInteractiveEntry* AEntry,
                                                     const QString& AEventType, bool IsChecked,
                                                     const QString& ACmdName,
                                                     TFeskComponent* ATargetCom) {
  if (AEntry == nullptr || ATargetCom == nullptr) {
    RaiseErrorText(QStringLiteral("A entry parameter must be assigned."));
  }
  TInteractiveRecord record = AEntry->CreateNewTarget(AEventType, ATargetCom->ID(), IsChecked);
  record.EntryIndex = FInteractiveEntries->GetIndexByItem(AEntry);
  auto command = std::make_unique<TInteractiveCommand>();
  // A name the target does not support still yields a command, which then carries just the name
  // and the settings below.
  if (const TInteractiveCommand* supported = ATargetCom->InteractiveCmdsSupported()->FindByName(ACmdName)) {
    command->Assign(*supported);
  }
  // Set after Assign, so the requested name stands whatever the template held.
  command->CmdName = ACmdName;
  // The flag is only ever raised here: with IsChecked false the command keeps the value it got
  // from the template.
  if (IsChecked) command->IsChecked = true;
  record.Target->SetTargetCom(ATargetCom);
  record.Target->IsAutoRecovery = false;
  // The target's command list takes ownership, and the record keeps the pointer that Add returns.
  record.Command = record.Target->Commands().Add(std::move(command));
  record.Command->TargetCom = ATargetCom;
  return record;
}

// External link.

void TFeskComponent::SetExternalURL(const QString& Value) { FExternalURL = NormaliseExternalURL(Value); }

// The link's area is the master copy. An index missing from either list is ignored.
void TFeskComponent::SyncEntryAreaWithLink(int AIndex) {
  if (AIndex < 0 || AIndex >= FLinks->Count() || AIndex >= FInteractiveEntries->GetCount()) return;
  FInteractiveEntries->Items(AIndex)->Area().Assign(FLinks->Items(AIndex)->Area());
}

}  // namespace tavlo
