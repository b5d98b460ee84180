/*
 * Declares a panel group that keeps one current index and one item count, and lets the property
 * system, toolbar, commands and link dragging all work on that pair. Writes by name come in as
 * QVariant and go through SetItemIndex and SetItemCount, as a link-drag preview does, while the
 * step-forward call goes through MoveToIndex. A preview changes the real index, so FOldItemIndex
 * has to hold the index to return to before the preview ends. Subclasses can hook in through
 * AppendItem and doItemIndexChanged.
 */
#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "components/base/component_markers.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/group_kind_interfaces.h"
#include "core/assist_toolbar_com.h"
#include "core/editor_types.h"

namespace tavlo {

// "StackPanel": scroll views stacked; the current one is drawn on top.
class TFeskStackPanel : public TFeskPanelGroupBase, public IStackPanel, public IAssistToolbarCom, public ICompositeCom {
  Q_OBJECT
  Q_PROPERTY(tavlo::TStackPanelAniType AniType READ AniType WRITE SetAniType)
  // Read and written by name (the run time restores the current panel) but
  // kept out of the property panel, whose table has no row for them.
  Q_PROPERTY(QVariant ItemIndex READ ItemIndexValue WRITE SetItemIndexValue)
  Q_PROPERTY(QVariant ItemCount READ ItemCountValue WRITE SetItemCountValue)
  Q_PROPERTY(QStringList ChildTags READ ChildTags)

 public:
  TFeskStackPanel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);

  TStackPanelAniType AniType() const { return FAniType; }
  // Only stores the value; this call neither repaints nor rebuilds a transition.
  void SetAniType(TStackPanelAniType Value) { FAniType = Value; }
  TFeskComponent* GetItem(int AIndex) const;
  TFeskGroup* VisibleItem() const;
  QStringList ChildTags() const;

  virtual TFeskComponent* AppendItem();
  void RemoveCurrentItem();
  void MoveToIndex(int Value);
  // Does no range check here: with index 2 of 3 items it asks for 3, so the bound is left to
  // MoveToIndex.
  void ToFrontward() { MoveToIndex(FItemIndex + 1); }
  void ToBackward();
  void SetItemIndex(int Value);
  void SetItemCount(int Value);
  QVariant ItemIndexValue() const { return FItemIndex; }
  // QVariant::toInt gives 0 for a value it can't convert, so an unreadable value asks for the
  // first index instead of being ignored.
  void SetItemIndexValue(const QVariant& Value) { SetItemIndex(Value.toInt()); }
  QVariant ItemCountValue() const { return FItemCount; }
  void SetItemCountValue(const QVariant& Value) { SetItemCount(Value.toInt()); }
  // Told after the current panel changed (an image slider inside follows it).
  std::function<void(TFeskStackPanel*)> OnItemIndexChange;

  // Link-drag sniffing.
  void BeginWhenSnifferLinkTarget();
  QList<QRectF> ChildLaySniffRects() const;
  void PreviewWithLinkDrag(int Value) { SetItemIndex(Value); }
  // Needs FOldItemIndex to have been set first; until then it holds -1, and that is what would be
  // passed on.
  void StopPreviewWithLinkDrag() { SetItemIndex(FOldItemIndex); }
  void EndWhenSnifferLinkTarget();

  // IStackPanel
  int GetItemCount() override { return FItemCount; }
  int GetItemIndex() override { return FItemIndex; }
  void SetCurrentCmdParamValue(int AIndex) override;
  // IAssistToolbarCom
  TFeskComAssistActionKinds GetKinds() override;
  void GetValue(TFeskComAssistActionKind Kind, QVariant& Value) override;
  void SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) override;
  // ICompositeCom
  bool IsCanTransToPopup() override { return true; }
  bool IsCanTransToMaster() override { return true; }

  // Hands out the same group as VisibleItem, so the two can't disagree about which child is meant.
  TFeskGroup* GetChildGroupIfIgnoreSelfEdit() override { return VisibleItem(); }
  TFeskComponent* DoFindTopInteractiveTargetCom(TFeskComponent* ASelCom, QPointF AbsolutePos) override;
  void SetColor(TAlphaColor Value) override;
  void SetBorderColor(TAlphaColor Value) override;
  void doCreateNewComChildren() override;
  void doAfterNewComCreated() override;
  void doBeforeInteractionStart() override;
  void InitInteractiveCmdsSupported() override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoSetBorderVisible(bool Value) override;
  void Resize() override;
  void doSetIsPreview(bool Value) override;
  // The current panel changed.
  virtual void doItemIndexChanged() {}

  int FItemIndex = 0;
  int FItemCount = 0;
  // -1 lies outside the valid indexes, so it can't be mistaken for a remembered panel.
  int FOldItemIndex = -1;
  bool FIsBeginSniffer = false;
  bool FAddStatus = false;
  int FCurrentCmdParamValue = 0;
  TStackPanelAniType FAniType = TStackPanelAniType::spaNone;
};

}  // namespace tavlo
