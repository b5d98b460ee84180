#pragma once

// What groups and the factory ask of container and connector kinds that are
// built on top of the group. Each kind implements its interface; until a kind
// exists nothing implements it and every test of it answers false.

#include <QPointF>
#include <QSizeF>
#include <QString>

#include "core/editor_types.h"

namespace tavlo {
class ICurvedLineAdujster;
class IGaper;
class TFeskGroup;
}

namespace tavlo {

// An item of a repeater: one copy of the repeated content.
class IRepeaterItem {
 public:
  virtual ~IRepeaterItem() = default;
  // Refused (nothing changes) when it would leave no attached item.
  virtual void SetIsDetached(bool Value) = 0;
  virtual bool GetIsDetached() = 0;
};

// The repeater: copies one seed group into items.
class IRepeater {
 public:
  virtual ~IRepeater() = default;
  // Builds the first item from the seed group's copy sheet, AWidth x AHeight.
  // Raises "Error. Repeater''s seed cannot create." when no item comes of it.
  virtual void CreateSeed(const QString& ASeedSheet, float AWidth, float AHeight) = 0;
  // Applies a drag of the gap handle: AMode true for rows; AGap is the new gap
  // for the far edges and the distance moved for the near ones.
  virtual void ResetLayout(bool AMode, TGaperDownMode ADownPos, float AGap) = 0;
  // The item under the last press in the editor; none when there is none.
  virtual IRepeaterItem* DownItem() = 0;
  // Places the gap handle for a pointer at APos (the repeater's coordinates)
  // in a selection frame of AFrameSize; answers gmVert when a row stretch was
  // found, else gmHori for a column stretch, else gmNone.
  virtual TGaperMode UpdateGaperRect(IGaper* AGaper, QSizeF AFrameSize, QPointF APos) = 0;
};

// The base of the pop-up panels (pop-up panel, menu, drawer, alert, hover panel).
class IPopupPanelBase {
 public:
  virtual ~IPopupPanelBase() = default;
  // The state ("Popup State Change" value) the panel's own run plays next.
  virtual void SetCurrentCmdParamValue(int AValue) = 0;
  // The group that holds the panel's components; none for a panel without one.
  virtual TFeskGroup* GetContentGroup() { return nullptr; }
};

// The hover panel: shows and hides as the pointer enters and leaves its source.
class IHoverPanel {
 public:
  virtual ~IHoverPanel() = default;
  virtual void SetCurrentCmdParamValue(int AValue) = 0;
};

// The stack panel: shows one of its layers.
class IStackPanel {
 public:
  virtual ~IStackPanel() = default;
  virtual int GetItemCount() = 0;
  virtual int GetItemIndex() = 0;
  // The layer index the panel's own run switches to next.
  virtual void SetCurrentCmdParamValue(int AIndex) = 0;
};

// Switchable containers that show one of their items (the content panels).
class IStackCom {
 public:
  virtual ~IStackCom() = default;
  virtual int GetItemCount() = 0;
  virtual int GetSelectedIndex() = 0;
  virtual void SetSelectedIndex(int AIndex) = 0;
};

// The composite combo box, whose drop-down holds components.
class ICompositeComboBox {
 public:
  virtual ~ICompositeComboBox() = default;
};

// The base of the composite containers, which keep their own size modes.
class ICompositeComBase {
 public:
  virtual ~ICompositeComBase() = default;
};

// Arrows and lines: hit areas around them are grown so that a thin stroke can
// be caught; the editor binds its curve adjuster to the selected one.
class IArrowCom {
 public:
  virtual ~IArrowCom() = default;
  // Binds the adjuster (not owned) and gives it the connector's points.
  virtual void SetCurveAdjuster(ICurvedLineAdujster* AAdjuster) = 0;
  // Set: the connector stays straight (control point mid-segment).
  virtual bool GetIsCurved() = 0;
  virtual void SetIsCurved(bool AValue) = 0;
  // Enables the size properties and resize modes that fit the connector.
  virtual void WHVisibleOnInspector() = 0;
  // The caption is drawn only while allowed.
  virtual void SetIsDrawTextAllowed(bool AValue) = 0;
};

// A border layer drawn over a container; never an interaction target.
class IBorderLayer {
 public:
  virtual ~IBorderLayer() = default;
};

// The scroll view as the "Scroll Position" command reads and moves it.
class IScrollView {
 public:
  virtual ~IScrollView() = default;
  // The content's width and height.
  virtual QSizeF GetMaxValue() = 0;
  // The visible window's width and height.
  virtual QSizeF GetViewPortSize() = 0;
  virtual bool CanScrollVert() = 0;
  virtual float GetVertPosition() = 0;
  virtual void SetVertPosition(float Value) = 0;
};

// The base of the content panels: lays its panels out again after panels
// were added or taken away.
class IMultiPanelContainer {
 public:
  virtual ~IMultiPanelContainer() = default;
  virtual void Refresh() = 0;
};

// A component that must let go of what it shows before a delayed release
// (page clearing keeps the components of one clear until the next).
class IComponentDelayReleaseNotify {
 public:
  virtual ~IComponentDelayReleaseNotify() = default;
  virtual void DoComponentRemovedUINotification() = 0;
};

}  // namespace tavlo
