#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "components/base/component_markers.h"
#include "components/base/fesk_childable_group.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/group_kind_interfaces.h"
#include "core/editor_types.h"
#include "core/range.h"

namespace tavlo {

// The alias of the border layer a panel or scroll view keeps as its last child.
inline const QString kBorderLayerAlias = QStringLiteral("borderLayer");

// A fixed part of a container: never a hit, never an interaction end, locked.
class TFeskStaticComBase : public TFeskComponent {
  Q_OBJECT
 public:
  using TFeskComponent::TFeskComponent;

  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void doSetIsPreview(bool Value) override;
};

// "Border": the frame a panel or a scroll view draws above its content.
class TFeskBorder : public TFeskStaticComBase, public IBorderLayer {
  Q_OBJECT
  Q_PROPERTY(float Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)

 public:
  using TFeskStaticComBase::TFeskStaticComBase;

  float Thickness() const { return FThickness; }
  void SetThickness(float Value);
  TFeskStrokeDash DashMode() const { return FDashMode; }
  void SetDashMode(TFeskStrokeDash Value);
  bool VirtualBorderVisible() const { return FVirtualBorderVisible; }
  void SetVirtualBorderVisible(bool Value);

  QString GetDisplayName() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  float FThickness = 1;
  TFeskStrokeDash FDashMode = TFeskStrokeDash::SdSolid;
  bool FVirtualBorderVisible = false;
};

// Sets up the border layer of a panel or a scroll view: no hit, not editable,
// no interactions, covering its owner.
void SetupBorderLayer(TFeskComponent* ABorder, TFeskComponent* AOwner);

// "Panel": a container the designer fills, framed by its border layer.
class TFeskPanel : public TFeskPanelGroupBase, public ICompositeCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)

 public:
  TFeskPanel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);

  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  TFeskStrokeDash DashMode() const { return FDashMode; }
  void SetDashMode(TFeskStrokeDash Value);
  bool IsShowTip() const { return FIsShowTip; }
  void SetIsShowTip(bool Value);
  bool IsHoverShowTip() const { return FIsHoverShowTip; }
  bool IsRecursionSetChildIsShow() const { return FIsRecursionSetChildIsShow; }
  void SetIsRecursionSetChildIsShow(bool Value) { FIsRecursionSetChildIsShow = Value; }
  TFeskComponent* BorderLayer() const { return FBorderLayer; }

  void SetBorderColor(TAlphaColor Value) override;
  QRectF GetContentAbsoluteBounds() override;
  void doCreateNewComChildren() override;
  void doAfterNewComCreated() override;
  void doSetIsEditing(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

  // ICompositeCom
  bool IsCanTransToPopup() override { return true; }
  bool IsCanTransToMaster() override { return true; }

 protected:
  void DoSetBorderVisible(bool Value) override;
  void DoSetIsShow(bool Value) override;
  void DrawCom() override;
  void Resize() override;

 private:
  std::unique_ptr<TRange> FThickness;
  TFeskStrokeDash FDashMode = TFeskStrokeDash::SdSolid;
  QPointer<TFeskComponent> FBorderLayer;
  bool FIsShowTip = true;
  bool FIsHoverShowTip = true;
  bool FIsRecursionSetChildIsShow = true;
};

// The prompt of an empty container in the editor, word-wrapped and centred in
// ARect, black on a light AColor and white otherwise.
void DrawContainerPrompt(TCanvas* ACanvas, const QRectF& ARect, const QString& AText, TAlphaColor AColor);

// One fixed child of a composite: its type and alias.
struct TChildMap {
  QString TypeID;
  QString Alias;
};

// A panel made of fixed, named children that behaves as one component.
class TFeskCompositeComBase : public TFeskPanelGroupBase, public ICompositeComBase, public ICompositeCom {
  Q_OBJECT
 public:
  TFeskCompositeComBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                        int AZOrder);

  // Pairs of type identifier and alias; an odd count raises an error.
  void SetChildComMap(const QStringList& APairs);
  const QList<TChildMap>& ChildMapList() const { return FChildMapList; }
  TFeskComponent* GetChildCom(const QString& AAlias);
  bool HasAllChildComs();
  TFeskComponent* CreateChildCom(const QString& ATypeID, const QString& AAlias);

  void doCreateNewComChildren() override;
  void doAfterNewComCreated() override;

  // ICompositeCom
  bool IsCanTransToPopup() override { return true; }
  bool IsCanTransToMaster() override { return true; }

 protected:
  void DrawCom() override {}

 private:
  QList<TChildMap> FChildMapList;
};

// "IconBar": four icon buttons spread evenly across a bar.
class TFeskIconbar : public TFeskCompositeComBase {
  Q_OBJECT

 public:
  TFeskIconbar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);

  TRange* HoriMargin() const { return FHoriMargin.get(); }
  // test seam: sets the margin and re-lays the buttons, as a margin row would.
  void SetHoriMargin(const TRange* Value);
  // Spreads the children over equal slots between the margins.
  void LayoutButtons();

  void doAfterNewComCreated() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void Resize() override;

 private:
  std::unique_ptr<TRange> FHoriMargin;
};

// The rapid groups: can-be-empty groups without behaviour of their own.
class TFeskAlignContainerGroup : public TFeskCanEmptyGroup {
  Q_OBJECT
 public:
  using TFeskCanEmptyGroup::TFeskCanEmptyGroup;
};

// "TopField".
class TFeskTopField : public TFeskAlignContainerGroup {
  Q_OBJECT
 public:
  using TFeskAlignContainerGroup::TFeskAlignContainerGroup;
};

// "BottomField".
class TFeskBottomField : public TFeskAlignContainerGroup {
  Q_OBJECT
 public:
  using TFeskAlignContainerGroup::TFeskAlignContainerGroup;
};

}  // namespace tavlo
