/*
 * Declares a window component and the view port inside it, which together show one included page
 * and let it scroll in preview. The window reaches the view port and the scroll layer through
 * guarded pointers, and both can be null: the first until creation has finished, the second
 * outside preview. Property setters store their value first and then pass it to whatever part
 * exists. The include, composite and stack interfaces are mostly answered with constants, because
 * there is a single window.
 */
#pragma once

#include <QPointer>
#include <QString>

#include "components/base/component_markers.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/group_kind_interfaces.h"
#include "components/containers/scroll_layer.h"
#include "core/editor_types.h"
#include "platform/message_bus.h"

namespace tavlo {

class __TFeskLink;

// "ScrollViewPort": the window's content; its first link names the included
// page, whose components it receives in preview.
class TFeskScrollViewPort : public TFeskPanelGroupBase {
  Q_OBJECT

 public:
  TFeskScrollViewPort(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                      int AZOrder);

 protected:
  // Calls the base first, then stops a mouse release on the view port itself from triggering
  // interactions.
  void doSetIsPreview(bool Value) override;
};

// "ScrollArea": a content panel's layer, a clipped window onto one included page.
class TFeskScrollArea : public TFeskPanelGroupBase, public IIncludePage, public ICompositeCom, public IStackCom {
  Q_OBJECT
  Q_PROPERTY(bool CanHoriScroll READ CanHoriScroll WRITE SetCanHoriScroll)
  Q_PROPERTY(bool CanVertScroll READ CanVertScroll WRITE SetCanVertScroll)
  Q_PROPERTY(bool ShowScrollBars READ ShowScrollBars WRITE SetShowScrollBars)
  Q_PROPERTY(tavlo::TFeskContentLayout ContentLayout READ ContentLayout WRITE SetContentLayout)
  Q_PROPERTY(QString PromptTextWhenEmpty READ PromptTextWhenEmpty WRITE SetPromptTextWhenEmpty)

 public:
  TFeskScrollArea(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskScrollArea() override;

  // Null until doAfterNewComCreated has found the child, so callers must check it.
  TFeskScrollViewPort* ViewPort() const { return FViewPort; }
  // Null while the area is not in preview. The area deletes the layer, so callers should not hold
  // on to it.
  TScrollLay* ScrollLayer() const { return FScrollLayer; }
  bool CanHoriScroll() const { return FCanHoriScroll; }
  void SetCanHoriScroll(bool Value);
  bool CanVertScroll() const { return FCanVertScroll; }
  void SetCanVertScroll(bool Value);
  bool ShowScrollBars() const { return FShowScrollBars; }
  void SetShowScrollBars(bool Value);
  TFeskContentLayout ContentLayout() const { return FContentLayout; }
  void SetContentLayout(TFeskContentLayout Value);
  QString PromptTextWhenEmpty() const { return FPromptTextWhenEmpty; }
  void SetPromptTextWhenEmpty(const QString& Value);
  // The view port's include link; none without a view port or link.
  __TFeskLink* ViewPortLink() const;

  // Resolves the view port's stored children once (preview).
  void LoadContent();
  void ClearContent() {}
  // Does nothing while the view port has no children, which leaves its size and the scroll range
  // as they were.
  void LayoutViewPort();

  // IIncludePage
  void UpdateIncludeContent() override { LayoutViewPort(); }
  // ICompositeCom
  bool IsCanTransToPopup() override { return false; }
  bool IsCanTransToMaster() override { return false; }
  // IStackCom: a single window.
  int GetItemCount() override { return 1; }
  int GetSelectedIndex() override { return 0; }
  void SetSelectedIndex(int) override {}
  // Reads just the target page from ALink; the view port keeps a link of its own.
  void SetLinktoChildren(__TFeskLink* ALink);

  void DoSetIsShowInParent(bool Value) override;
  void doCreateNewComChildren() override;
  void doAfterNewComCreated() override;
  // Marks a link on the area itself as an include that is not applied, unlike the view port's
  // link.
  void doAfterLinkAdded(__TFeskLink* ALink) override;

 protected:
  void DrawCom() override;
  void Resize() override;
  void doSetIsPreview(bool Value) override;

 private:
  void SetupScrollLayer();
  // Does nothing without a layer, so leaving preview and then destroying the area is fine.
  void FreeScrollLayer();

  // QPointer turns null when the object is deleted elsewhere, which the null checks in the methods
  // rely on.
  QPointer<TFeskScrollViewPort> FViewPort;
  QPointer<TScrollLay> FScrollLayer;
  // These settings are the lasting copy: SetupScrollLayer hands them to a layer that it creates.
  bool FCanHoriScroll = false;
  bool FCanVertScroll = false;
  bool FShowScrollBars = true;
  TFeskContentLayout FContentLayout = TFeskContentLayout::clAbsolute;
  QString FPromptTextWhenEmpty;
  // Holds the subscription to the loaded message, whose handler runs LayoutViewPort.
  platform::Subscription FMessageId;
};

}  // namespace tavlo
