#pragma once

#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "components/base/component_markers.h"
#include "components/base/fesk_invisual_interactive_com.h"
#include "components/base/group_kind_interfaces.h"

namespace tavlo {

class TInteractiveEntry;

// "Timer": an invisible component that, once started in preview, waits its
// interval and then follows its page link or runs its interactions.
class TFeskTimer : public TFeskInvisualInteractiveCom,
                   public IComponentDelayReleaseNotify,
                   public ICompositeCom {
  Q_OBJECT
  Q_PROPERTY(tavlo::TRange* Interval READ Interval WRITE SetInterval)

 public:
  struct TEventConfig {
    TEventConfig(const QString& AEventType, const QString& AEventName)
        : EventType(AEventType), EventName(AEventName) {}
    QString EventType;
    QString EventName;
  };

  TFeskTimer(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);
  ~TFeskTimer() override;

  TRange* Interval() const { return FInterval.get(); }
  void SetInterval(const TRange* Value);
  const QString& TriggerEventType() const { return FTriggerEventType; }
  // The platform timer, none before the first start.
  QTimer* PlatformTimer() const { return FTimer.get(); }

  void Start();
  void Stop();
  // Ignores events the timer does not offer; without an entry holding the
  // event the timer restarts with no trigger type, so that firing follows only
  // its page link.
  void StartInteraction(const QString& AEventType, TInteractiveEntry* AEntry,
                        TFeskComponent* RootSource) override;
  // Leaving preview stops the timer.
  void doSetIsPreview(bool Value) override;

  void GetSourceEvents(TEventRecoList& AList) override;
  void doAfterInteractionFinish(bool ByTerminate) override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void Open() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

  // IComponentDelayReleaseNotify
  void DoComponentRemovedUINotification() override { Stop(); }
  // ICompositeCom
  bool IsCanTransToPopup() override { return false; }
  bool IsCanTransToMaster() override { return false; }

 protected:
  void DrawLinkAreas() override {}

 private:
  void StartTimer();
  void Fire();

  std::unique_ptr<QTimer> FTimer;
  std::unique_ptr<TRange> FDelay;
  std::unique_ptr<TRange> FInterval;
  QString FTriggerEventType;
  std::vector<TEventConfig> FSuporrtEvents;
};

}  // namespace tavlo
