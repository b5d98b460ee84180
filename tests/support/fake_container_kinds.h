/*
 * Lets a test run a command against a container and then read what reached it. The stack and popup
 * panels log calls as text in order, name and argument joined by a colon, while the scroll view
 * just keeps the resulting position. The public fields set what the getters answer.
 */
#pragma once

// Stand-ins for the container kinds that interaction commands act on: each is
// a plain component implementing the kind's interface and recording what the
// commands ask of it.

#include <QStringList>

#include "components/base/fesk_component.h"
#include "components/base/group_kind_interfaces.h"

namespace tavlo::test {

class FakeStackPanel : public TFeskComponent, public IStackPanel {
 public:
  using TFeskComponent::TFeskComponent;
  int itemCount = 3;
  int itemIndex = 0;
  QStringList calls;

  int GetItemCount() override { return itemCount; }
  int GetItemIndex() override { return itemIndex; }
  // Moves the index without leaving an entry in calls.
  void SetItemIndex(int AValue) { itemIndex = AValue; }
  void SetCurrentCmdParamValue(int AIndex) override {
    calls << QStringLiteral("SetCurrentCmdParamValue:%1").arg(AIndex);
    // The index follows the command, so a later GetItemIndex answers with the new value, even one
    // beyond itemCount.
    itemIndex = AIndex;
  }
  // Only the event type is logged; the entry and the source are ignored.
  void StartInteraction(const QString& AEventType, TInteractiveEntry* AEntry, TFeskComponent* RootSource) override {
    calls << QStringLiteral("StartInteraction:") + AEventType;
  }
};

class FakePopupPanel : public TFeskComponent, public IPopupPanelBase {
 public:
  using TFeskComponent::TFeskComponent;
  QStringList calls;
  void SetCurrentCmdParamValue(int AValue) override {
    calls << QStringLiteral("SetCurrentCmdParamValue:%1").arg(AValue);
  }
  void StartInteraction(const QString& AEventType, TInteractiveEntry* AEntry, TFeskComponent* RootSource) override {
    calls << QStringLiteral("StartInteraction:") + AEventType;
  }
};

class FakeScrollView : public TFeskComponent, public IScrollView {
 public:
  using TFeskComponent::TFeskComponent;
  float contentHeight = 1000;
  float viewPortHeight = 300;
  float position = 0;
  bool canScroll = true;

  QSizeF GetMaxValue() override { return QSizeF(200, contentHeight); }
  QSizeF GetViewPortSize() override { return QSizeF(200, viewPortHeight); }
  bool CanScrollVert() override { return canScroll; }
  float GetVertPosition() override { return position; }
  // Kept exactly as given, with no clamping: by default the content exceeds the viewport by 700,
  // yet 900 would be stored as 900.
  void SetVertPosition(float AValue) override { position = AValue; }
};

}  // namespace tavlo::test
