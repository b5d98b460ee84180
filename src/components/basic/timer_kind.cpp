/*
 * A countdown that ends by either handing a page link to the link handler or running the
 * component's own interactions. Start and StartInteraction record a trigger event type and go
 * through StartTimer to Fire, which makes that choice. The trigger type is the shared state: Stop
 * clears it along with the pending timeout, so a caller that wants a typed run must set it after
 * Stop and before StartTimer.
 */
#include "components/basic/timer_kind.h"

#include <algorithm>

#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/range.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {
const QString kLoadEvent = QStringLiteral("atLoad");
const QString kFireEvent = QStringLiteral("atFire");
}  // namespace

TFeskTimer::TFeskTimer(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder)
    : TFeskInvisualInteractiveCom(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  FInterval = std::make_unique<TRange>(1000, 0, 100000, 100);
  FSuporrtEvents.emplace_back(kLoadEvent, MessageStrs()[TFeskMessageID::msgEventLoad]);
  SetEditMode(TModeGroupEditMode::emReadonly);
  FIsSupportSetAsTarget = false;
}

TFeskTimer::~TFeskTimer() {
  Stop();
  FSuporrtEvents.clear();
}

void TFeskTimer::SetInterval(const TRange* Value) { FInterval->CopyFrom(Value); }

void TFeskTimer::Start() {
  // This type is not among the offered events, so StartInteraction ignores it; it reaches Fire
  // only by this route.
  FTriggerEventType = kFireEvent;
  StartTimer();
}

void TFeskTimer::Stop() {
  if (FTimer) {
    // Dropping the connection as well as stopping keeps a timeout from reaching Fire after the
    // trigger type is cleared.
    FTimer->disconnect();
    FTimer->stop();
  }
  FTriggerEventType.clear();
}

void TFeskTimer::StartInteraction(const QString& AEventType, TInteractiveEntry* AEntry,
                                  TFeskComponent* /*RootSource*/) {
  const bool offered = std::any_of(FSuporrtEvents.begin(), FSuporrtEvents.end(),
                                   [&](const TEventConfig& e) { return e.EventType == AEventType; });
  if (!offered) return;
  if (AEntry == nullptr || AEntry->Data() == nullptr || AEntry->Data()->GetEvent(AEventType) == nullptr) {
    // Stop empties the trigger type, yet the countdown below still starts. Repeating the current
    // event takes neither branch and simply restarts the wait from the full interval.
    Stop();
  } else if (FTriggerEventType != AEventType) {
    Stop();
    FTriggerEventType = AEventType;
  }
  StartTimer();
}

void TFeskTimer::StartTimer() {
  if (!FTimer) {
    // The interval is taken once, when the platform timer is made.
    FTimer = std::make_unique<QTimer>();
    FTimer->setSingleShot(true);
    FTimer->setInterval(static_cast<int>(RoundHalfEven(FInterval->Value)));
  }
  // A zero interval fires inside this call, so the caller sees the link or interactions run before
  // StartTimer returns. Otherwise old connections are removed first, or each restart would add
  // another call of Fire per timeout.
  if (FTimer->interval() != 0) {
    FTimer->disconnect();
    connect(FTimer.get(), &QTimer::timeout, this, [this] { Fire(); });
    FTimer->start();
  } else {
    Fire();
  }
}

void TFeskTimer::Fire() {
  if (FTimer) FTimer->stop();
  __TFeskLink* link = Links() != nullptr && Links()->HasLinks() ? Links()->Items(0) : nullptr;
  if (link != nullptr) {
    // The link is handed over by itself, so the list's event type and animation settings are
    // copied onto it first.
    link->EventType = Links()->EventType();
    link->Animate = Links()->Animate();
    link->AnimateDuration = Links()->AnimateDuration();
    link->AnimateAutoDelay = Links()->AnimateAutoDelay();
  }
  // A link without a target page counts as no link. The interactions then need a trigger type, so
  // a restart that cleared it ends here with nothing done.
  if (link == nullptr || link->TargetPageID().isEmpty()) {
    if (FTriggerEventType.isEmpty()) return;
    TInteractiveEntry* entry = InteractiveEntries() != nullptr && InteractiveEntries()->GetCount() > 0
                                   ? InteractiveEntries()->Items(0)
                                   : nullptr;
    // The component's own run, not the timer's restart.
    TFeskInvisualInteractiveCom::StartInteraction(FTriggerEventType, entry, nullptr);
  } else if (OnTriggerLinkEvent()) {
    OnTriggerLinkEvent()(this, link);
  }
}

void TFeskTimer::doSetIsPreview(bool Value) {
  TFeskInvisualInteractiveCom::doSetIsPreview(Value);
  if (!Value) Stop();
}

void TFeskTimer::GetSourceEvents(TEventRecoList& AList) {
  for (const TEventConfig& e : FSuporrtEvents) {
    auto reco = std::make_unique<TEventReco>();
    reco->EventType = e.EventType;
    reco->EventCaption = e.EventName;
    reco->EventCategory = TEventCategory::ecBasic;
    reco->IsMust = false;
    AList.Add(std::move(reco));
  }
}

void TFeskTimer::doAfterInteractionFinish(bool ByTerminate) {
  TFeskInvisualInteractiveCom::doAfterInteractionFinish(ByTerminate);
  Stop();
}

void TFeskTimer::UpdatePropsEnabled() {
  TFeskInvisualInteractiveCom::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("LinkEvent"), false);
}

void TFeskTimer::InitInteractiveCmdsSupported() {}

void TFeskTimer::Open() {
  const bool preview = IsPreview() || (PageLayer() != nullptr && PageLayer()->GetIsPreview());
  if (preview) {
    // In preview the component shrinks to an empty rectangle and the base Open is skipped.
    SetBounds(QRectF(0, 0, 0, 0));
    return;
  }
  TFeskInvisualInteractiveCom::Open();
}

void TFeskTimer::PropertyToXML(pugi::xml_node ComNode) {
  TFeskInvisualInteractiveCom::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("interval"), RoundHalfEvenInt(FInterval->Value));
}

void TFeskTimer::XMLToProperty(pugi::xml_node ComNode) {
  TFeskInvisualInteractiveCom::XMLToProperty(ComNode);
  // A stored interval past the range would overflow when written back as an int.
  FInterval->Value = FInterval->Clamped(static_cast<float>(ReadXmlInteger(QStringLiteral("interval"))));
}

}  // namespace tavlo
