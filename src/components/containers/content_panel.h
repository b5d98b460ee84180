/*
 * Declares the base for groups that stack several layers and show one at a time, and a panel built
 * on it whose layers are scroll areas holding pages. The base holds the selection both as an index
 * and as a guarded pointer, together with the kind, duration and interval of the transition.
 * Derived classes fill in the hooks that create, remove and react to layers, while the selection
 * itself stays in the base. The page panel adds a content layout and scroll settings, and offers
 * layer actions through the assist toolbar interface.
 */
#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>

#include "components/base/component_markers.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/group_kind_interfaces.h"
#include "core/assist_toolbar_com.h"
#include "core/editor_types.h"
#include "core/range.h"

namespace tavlo {

class TFeskScrollArea;
class __TFeskLink;

// The switching of the content panel and the carousel: one shown layer, the
// transition generated as the first entry's "atFire" commands.
class TFeskContentPanelBase : public TFeskPanelGroupBase,
                              public IStackCom,
                              public ICompositeCom,
                              public IMultiPanelContainer {
  Q_OBJECT
  Q_PROPERTY(tavlo::TStackPanelAniType AniType READ AniType WRITE SetAniType)
  Q_PROPERTY(int AniDuration READ AniDuration WRITE SetAniDuration)
  Q_PROPERTY(tavlo::TRange* PlayInterval READ PlayInterval WRITE SetPlayInterval)
  Q_PROPERTY(int SelectedIndex READ GetSelectedIndex WRITE SetSelectedIndex)
  // The layers' titles, for the property panel's selection row; never stored.
  Q_PROPERTY(QStringList Items READ LayerTitles)

 public:
  TFeskContentPanelBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                        int AZOrder);
  ~TFeskContentPanelBase() override;

  TStackPanelAniType AniType() const { return FAniType; }
  void SetAniType(TStackPanelAniType Value) { FAniType = Value; }
  int AniDuration() const { return FAniDuration; }
  void SetAniDuration(int Value) { FAniDuration = Value; }
  // The panel keeps ownership, so callers must neither delete the returned range nor hold it
  // longer than the panel lives.
  TRange* PlayInterval() const { return FPlayInterval.get(); }
  void SetPlayInterval(const TRange* Value);
  TFeskComponent* SelectedItem() const { return FSelectedItem; }
  void SetSelectedItem(TFeskComponent* ALayer);
  QStringList LayerTitles() const;

  // IStackCom
  int GetItemCount() override { return static_cast<int>(Items().size()); }
  int GetSelectedIndex() override { return FSelectedIndex; }
  void SetSelectedIndex(int Value) override;
  // IMultiPanelContainer
  void Refresh() override;
  // ICompositeCom
  bool IsCanTransToPopup() override { return true; }
  bool IsCanTransToMaster() override { return true; }

  void SetColor(TAlphaColor Value) override;
  // Does nothing here. A derived class overrides it to pass the settings of a link on to its
  // layers.
  virtual void SetLinktoChildren(__TFeskLink*) {}
  void SendPanelBackward(TFeskComponent* ALayer);
  void BringPanelForward(TFeskComponent* ALayer);

  // Hooks.
  virtual void PrepareSwitchTarget(int AIndex);
  // Callers must be ready for a null result; the carousel's AppendPanel tests for it before
  // setting up and selecting the layer.
  virtual TFeskComponent* CreatePanel(const QString& ATypeID);
  // IsAddUndo says whether the removal can be undone; the carousel passes true when the user
  // deletes the selected picture.
  virtual void RemovePanel(TFeskComponent* ALayer, bool IsAddUndo);
  // Empty by default. An override runs code that depends on which layer is current, such as the
  // carousel's visibility and link target.
  virtual void doSelectedIndexChanged(int) {}
  // Adding and deleting do nothing unless overridden, because only the derived class knows which
  // type of layer it holds.
  virtual void AppendPanel() {}
  virtual void DeleteSelectedPanel() {}
  virtual void BuildSwitchAnimation(int AFromIndex, int AToIndex);

  void doAfterNewComCreated() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  // Draws the current layer above the others without moving it in Items.
  void ShowOnTop(TFeskComponent* ALayer);
  void doSetIsPreview(bool Value) override;

  TStackPanelAniType FAniType = TStackPanelAniType::spaNone;
  int FAniDuration = 200;
  // The carousel reads the value through this pointer without a null test when it starts its timer
  // and when it saves, so it must be set before either happens.
  std::unique_ptr<TRange> FPlayInterval;
  // Turns null by itself when the layer is destroyed, even if FSelectedIndex still names a
  // position. Code that needs the layer must test it first or look it up again by index.
  QPointer<TFeskComponent> FSelectedItem;
  // Counts from 0 in the order of Items; -1 means that nothing is selected.
  int FSelectedIndex = -1;
};

// "ContentPanel": layers that each show another page of the project.
class TFeskContentPanel : public TFeskContentPanelBase, public IAssistToolbarCom, public IIncludePage {
  Q_OBJECT
  Q_PROPERTY(tavlo::TFeskContentLayout ContentLayout READ ContentLayout WRITE SetContentLayout)
  Q_PROPERTY(bool CanHoriScroll READ CanHoriScroll WRITE SetCanHoriScroll)
  Q_PROPERTY(bool CanVertScroll READ CanVertScroll WRITE SetCanVertScroll)
  Q_PROPERTY(bool ShowScrollBars READ ShowScrollBars WRITE SetShowScrollBars)

 public:
  TFeskContentPanel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                    int AZOrder);

  TFeskContentLayout ContentLayout() const { return FContentLayout; }
  void SetContentLayout(TFeskContentLayout Value);
  bool CanHoriScroll() const { return FCanHoriScroll; }
  void SetCanHoriScroll(bool Value);
  bool CanVertScroll() const { return FCanVertScroll; }
  void SetCanVertScroll(bool Value);
  bool ShowScrollBars() const { return FShowScrollBars; }
  void SetShowScrollBars(bool Value);
  // A scroll area is returned by position, so a caller should check the result before using it.
  TFeskScrollArea* Layer(int AIndex) const;
  TFeskScrollArea* CurrentLayer() const;
  void UpdateLayerTitle(const QString& APageID);

  void SetLinktoChildren(__TFeskLink* ALink) override;
  void PrepareSwitchTarget(int AIndex) override;
  void doSelectedIndexChanged(int AIndex) override;
  void AppendPanel() override;
  void DeleteSelectedPanel() override;

  // IAssistToolbarCom
  TFeskComAssistActionKinds GetKinds() override;
  void GetValue(TFeskComAssistActionKind Kind, QVariant& Value) override;
  void SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) override;
  // IIncludePage: the layers show the pages.
  void UpdateIncludeContent() override {}

  void doCreateNewComChildren() override;
  void doAfterNewComCreated() override;
  void doAfterInteractionFinish(bool ByTerminate) override;
  void doAfterLinkAdded(__TFeskLink* ALink) override;
  void InitInteractiveCmdsSupported() override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void Resize() override;
  void doSetIsPreview(bool Value) override;
  void DoSetIsShow(bool Value) override;

 private:
  void SetupLayer(TFeskScrollArea* ALayer);
  void LayAllLayers();

  bool FCanSwitch = true;
  bool FIsCreatingChildren = false;
  TFeskContentLayout FContentLayout = TFeskContentLayout::clAbsolute;
  bool FCanHoriScroll = true;
  bool FCanVertScroll = true;
  bool FShowScrollBars = true;
};

}  // namespace tavlo
