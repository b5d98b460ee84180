/*
 * Declares a scroll container as a pair: the view is the window, and the content panel inside it
 * holds the components and carries the scroll offset in its position. The view reaches the panel,
 * the border and the preview scroll layer through weak pointers, so each can be null and has to be
 * checked before use. The handler for added components is set on the view and passed down to the
 * panel once that is bound.
 */
#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>

#include "components/base/component_markers.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/group_kind_interfaces.h"
#include "components/containers/scroll_layer.h"
#include "core/editor_types.h"

namespace tavlo {

class TFeskScrollView;

using TFeskComAddedEvent = std::function<void(QObject* Sender)>;
using TFeskScrollChangeEvent = std::function<void(TFeskScrollView* Sender, float VertPos, float HoriPos)>;
using TFeskEditingChangeEvent = std::function<void(QObject* Sender, bool IsEditing)>;

// "ScrollViewContentPanel": the part of a scroll view that holds the
// designer's components and grows to contain them.
class TFeskScrollViewPanelContent : public TFeskPanelGroupBase {
  Q_OBJECT

 public:
  TFeskScrollViewPanelContent(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                              int AZOrder);
  ~TFeskScrollViewPanelContent() override;

  void SetOwnerPanel(TFeskGroup* AGroup) { FOwnerPanel = AGroup; }
  TFeskGroup* GetOwnerPanel() override;
  QPointF GetScrollPos() const { return FScrollPos; }
  // Stores the value and moves the remembered pre-edit bound to the panel's current position; the
  // panel itself does not move.
  void SetScrollPos(QPointF Value);
  bool IsSupportUsesScrollWhenEdit() const { return FIsSupportUsesScrollWhenEdit; }
  void SetIsSupportUsesScrollWhenEdit(bool Value) { FIsSupportUsesScrollWhenEdit = Value; }
  void SetOnComAdded(TFeskComAddedEvent Value) { FOnComAdded = std::move(Value); }
  void SetOnEditingChange(TFeskEditingChangeEvent Value) { FOnEditingChange = std::move(Value); }
  // The mouse position in the panel's coordinates.
  QPointF MousePos() const { return MousePoint(); }

  QRectF GetContentAbsoluteBounds() override;
  QString GetDisplayName() override;
  // Only grows the panel, never shrinks it, and does nothing in preview or without children.
  void AdjustChildRect() override;
  void doChildComMoved(TFeskComponent* ACom) override;
  void doChildComSized(TFeskComponent* ACom) override;
  void doSetIsEditing(bool Value) override;
  void doAfterNewComCreated() override;
  TFeskComponent* CreateNewCom(const QString& TypeID, QPointF Pos, bool IsAddUndo, const QString& AAlias) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void MouseEnter() override;
  void doSetIsPreview(bool Value) override;

 private:
  TFeskScrollView* OwnerView() const;
  void UnhookWheel();

  // Weak, so it clears itself when the owner is deleted; GetOwnerPanel then falls back to the
  // parent group.
  QPointer<TFeskGroup> FOwnerPanel;
  QPointF FScrollPos;
  TFeskComAddedEvent FOnComAdded;
  bool FIsSupportUsesScrollWhenEdit = true;
  TFeskEditingChangeEvent FOnEditingChange;
  // True from installing the wheel hook to removing it, which keeps either from happening twice.
  bool FWheelHooked = false;
};

// "ScrollView": a container whose components scroll inside a fixed window.
class TFeskScrollView : public TFeskPanelGroupBase, public ICompositeCom, public IScrollView {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(bool CanHoriScroll READ CanHoriScroll WRITE SetCanHoriScroll)
  Q_PROPERTY(bool CanVertScroll READ CanVertScroll WRITE SetCanVertScroll)
  Q_PROPERTY(bool ShowScrollBars READ ShowScrollBars WRITE SetShowScrollBars)

 public:
  TFeskScrollView(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                  int AZOrder);
  ~TFeskScrollView() override;

  // Never null: without a content panel the view returns itself.
  TFeskGroup* GetContentPanel() override;
  TFeskScrollViewPanelContent* ContentPanelCom() const { return FContentPanel; }
  TFeskComponent* BorderLayer() const { return FBorderLayer; }
  TScrollLay* ScrollLayer() const { return FScrollLayer; }
  // Set when doCreateNewComChildren makes the panel; it stays empty if the panel already existed.
  QRectF OldContentBound() const { return FOldContentBound; }

  bool CanHoriScroll() const { return FCanHoriScroll; }
  // Only stored: the scroll layer gets this flag when preview creates it, so a change made during
  // preview does not reach a layer that already exists.
  void SetCanHoriScroll(bool Value) { FCanHoriScroll = Value; }
  bool CanVertScroll() const { return FCanVertScroll; }
  void SetCanVertScroll(bool Value) { FCanVertScroll = Value; }
  bool ShowScrollBars() const { return FShowScrollBars; }
  void SetShowScrollBars(bool Value) { FShowScrollBars = Value; }
  bool ShowScrollBarInEditing() const { return FShowScrollBarInEditing; }
  void SetShowScrollBarInEditing(bool Value) { FShowScrollBarInEditing = Value; }
  bool IsClipArea() const { return FIsClipArea; }
  void SetIsClipArea(bool Value) { FIsClipArea = Value; }
  // True for the whole of preview, whether or not the content is moving.
  bool IsScrolling() const { return FIsScrolling; }
  void SetOnComAdded(TFeskComAddedEvent Value);
  // The handler is called only while the view is a clip area.
  void SetOnScrollChange(TFeskScrollChangeEvent Value) { FOnScrollChange = std::move(Value); }

  // A component of the type inside the content panel; none without one.
  TFeskComponent* CreateNewContextCom(const QString& ATypeID, QPointF APoint, const QString& AAlias,
                                      bool IsAddUndo);
  QPointF GetScrollPos() const;
  void SetScrollPos(QPointF Value);

  // IScrollView
  QSizeF GetMaxValue() override;
  QSizeF GetViewPortSize() override;
  bool CanScrollVert() override { return FCanVertScroll; }
  float GetVertPosition() override { return FVertPosition; }
  void SetVertPosition(float Value) override;

  // The editing wheel hook: scrolls the content while it is edited.
  void EditingMouseWheel(QObject* Sender, Qt::KeyboardModifiers Shift, int WheelDelta, bool& Handled);

  void SetBorderColor(TAlphaColor Value) override;
  void DoSetIsShowInParent(bool Value) override;
  void doCreateNewComChildren() override;
  void doAfterNewComCreated() override;
  void doSetIsEditing(bool Value) override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

  // ICompositeCom
  bool IsCanTransToPopup() override { return true; }
  bool IsCanTransToMaster() override { return true; }

 protected:
  void DoSetBorderVisible(bool Value) override;
  void DrawCom() override;
  void Resize() override;
  void doSetIsPreview(bool Value) override;

 private:
  friend class TFeskScrollViewPanelContent;
  // Has an effect only in preview with both a layer and a content panel, so callers need no checks
  // of their own.
  void SyncScrollLayer();
  void SetupContentPanel();
  void FreeScrollLayer();
  void OnLayerVerScroll(QObject* Sender);

  // Found by alias in doAfterNewComCreated; null before that and after the panel is deleted.
  QPointer<TFeskScrollViewPanelContent> FContentPanel;
  QPointer<TFeskComponent> FBorderLayer;
  QRectF FOldContentBound;
  bool FCanHoriScroll = true;
  bool FCanVertScroll = true;
  bool FShowScrollBars = true;
  bool FShowScrollBarInEditing = true;
  // Lives only during preview: built by doSetIsPreview, deleted by FreeScrollLayer.
  QPointer<TScrollLay> FScrollLayer;
  bool FIsScrolling = false;
  // Refreshed on entering preview, where it decides whether the layer is set to mobile behaviour.
  TFeskPlatform FPlatform = TFeskPlatform::MtWeb;
  // Counts upwards from 0, the reverse of the content panel's y, which goes negative when
  // scrolled.
  float FVertPosition = 0;
  // When read from storage as true it also turns vertical scrolling on, and scroll changes are
  // then reported to the listener.
  bool FIsClipArea = false;
  bool FIsClipAreaAttribute = false;  // marked by the control's attribute
  TFeskComAddedEvent FOnComAdded;
  TFeskScrollChangeEvent FOnScrollChange;
};

}  // namespace tavlo
