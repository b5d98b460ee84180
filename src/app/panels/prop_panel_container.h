#pragma once

// The property side panel of the main window: the selection's properties, its
// links, or the current page's properties, switched by an icon bar at the
// right edge.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/prop_object.h"
#include "foundation/option_types.h"
#include "platform/message_bus.h"
#include "properties/page_property_frame.h"

class QScrollArea;

namespace tavlo {

class TCommonPropertyPanel;
class TFeskComponent;
class TFeskPage;
class TFeskPageWorker;
class TFeskPropPanelBase;
class TFrame_PropIconNavigateBar;
class TPositionPropertyPanel;
class TProjectManager;
class TSizePropertyPanel;
class TTextPropertyPanel;
class TTextPropertyPanel2;

class TFeskLockLayer;
class TFrameComStyleLibrary;
class TFrame_InteractivePanel;

namespace app {

class TLayoutPanel;
class TLinkListBox;
class TPageLinkPanel;

// The page view of the side panel: the page property frame, filling it. Hidden,
// it lets go of the page.
class TPagePropertyPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TPagePropertyPanel(QWidget* AOwner);

  TFrame_PageProperty* Content() const { return FContent; }
  TFeskPage* Page() const { return FContent->Page(); }
  void SetPage(TFeskPage* Value) { FContent->SetPage(Value); }
  void SetOnApply(const TApplyPagePropertiesEvent& Value) { FContent->OnApply = Value; }
  void SetProjectManager(TProjectManager* Value) { FContent->SetProjectManager(Value); }
  void RefreshPageSize(TFeskPage* APage) { FContent->RefreshPageSize(APage); }
  QImage MakeScreenshotWithNotScenceScale();
  QImage MakeScreenshotScaleSize(QSizeF ASize);
  void setVisible(bool visible) override;

 private:
  TFrame_PageProperty* FContent = nullptr;
};

class TFeskPropPanelContainer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTopAreaWithText = 172;
  static constexpr int kTopAreaWithoutText = 110;

  explicit TFeskPropPanelContainer(QWidget* AOwner);
  ~TFeskPropPanelContainer() override;

  void LoadComProperties(TFeskPage* APage, const QList<TFeskComponent*>& AComList);
  // The page view: the page property frame, made on first use, shows APage.
  void LoadPageProperties(TFeskPage* APage);
  void RefreshPageSizeProperty(TFeskPage* APage);
  void UpdatePropControlValue(const QStringList& PropNameArr);
  // Bold, the weight style and the family are one font choice seen in three
  // rows: the names of the other two when APropName is one of them, else none.
  static QStringList OtherFontChoiceRows(const QString& APropName);
  void SetComPropEnable(const QString& PropName, bool IsEnabled);
  void SetComPropVisible(const QString& PropName, bool IsVisible, bool IsUpdateAtOnce);
  // -1 counts as the property page.
  void SwitchComPropChildPanel(int AType);
  void ChangeSelectedLinkIndex(int AIndex, bool IsChanged);
  void ClearBuilderComListAfterSelComsDelete();
  void NotifyLanguageChanged();
  void SetOnPropertyValueChangeEvents(const TFeskPropertyChangeEvent& Value);
  void SetOnPagePropApplyChange(const TApplyPagePropertiesEvent& Value);
  void SetPageWorker(TFeskPageWorker* Value);
  void SetProjectManager(TProjectManager* Value);
  void HideSelf();
  void ShowSelf();

  bool IsPageView() const { return FIsPageView; }
  TFrame_PropIconNavigateBar* SwitchBar() const { return FSwitchBar; }
  TLayoutPanel* LayoutPanel() const { return FLayoutPanel; }
  TPageLinkPanel* PageLinkPanel() const { return FPageLinkPanel; }
  // Made once with the interaction page.
  TFrame_InteractivePanel* InteractivePanel() const { return FInteractivePanel; }
  TLinkListBox* LinkListBox() const { return FLinkListBox; }
  TFrameComStyleLibrary* ComStylePanel() const { return FComStylePanel; }
  // Made by the first page view.
  TPagePropertyPanel* PagePropertyPanel() const { return FPagePropertyPanel; }
  QWidget* LayoutProp() const { return FLayout_Prop; }
  QWidget* LayoutInteraction() const { return FLayout_Interaction; }
  QWidget* LayoutTopProp() const { return FLayout_Top_Prop; }
  TCommonPropertyPanel* CommonPropPanel() const { return FCommonPropPanel; }
  TSizePropertyPanel* SizePanel() const { return FSizePanel; }
  TPositionPropertyPanel* PositionPanel() const { return FPositionPanel; }
  TTextPropertyPanel* TextFontNamePanel() const { return FTextFontNamePanel; }
  TTextPropertyPanel2* TextPanel2() const { return FTextPanel2; }
  const QList<TFeskPropPanelBase*>& PropPanelList() const { return FPropPanelList; }
  const QList<TFeskComponent*>& CurrentComList() const { return FCurrentComList; }

 private:
  void BuildPropertyPage();
  void BuildInteractionPage();
  void PlaceTopArea();
  void ShowComPropChildPanel(TFeskComPropPanelType AType);
  void SwitchView(bool APageView);
  void SwitchBarChanged();
  void LinkListChange();
  void SetBuildersUpdating(bool AValue);
  // The interaction panel shows the entry chosen in the link list.
  void UpdateInteractivePanel();

  QWidget* FLine_sp_Text = nullptr;
  QWidget* FLine_sp_SizePos = nullptr;
  QList<TFeskComponent*> FCurrentComList;
  TFeskPage* FCurrentPage = nullptr;
  TFrame_PropIconNavigateBar* FSwitchBar = nullptr;
  QScrollArea* FCommonPropPanelScrollBox = nullptr;
  QWidget* FLayout_Prop = nullptr;
  QWidget* FLayout_Interaction = nullptr;
  QWidget* FLayout_Top_Prop = nullptr;
  TFrameComStyleLibrary* FComStylePanel = nullptr;
  QWidget* FLayout_SizePos_Prop = nullptr;
  TPageLinkPanel* FPageLinkPanel = nullptr;
  TFrame_InteractivePanel* FInteractivePanel = nullptr;
  TLayoutPanel* FLayoutPanel = nullptr;
  TCommonPropertyPanel* FCommonPropPanel = nullptr;
  TPositionPropertyPanel* FPositionPanel = nullptr;
  TSizePropertyPanel* FSizePanel = nullptr;
  TTextPropertyPanel* FTextFontNamePanel = nullptr;
  TTextPropertyPanel2* FTextPanel2 = nullptr;
  TPagePropertyPanel* FPagePropertyPanel = nullptr;
  TApplyPagePropertiesEvent FOnPagePropApplyChange;
  QPointer<TFeskPageWorker> FPageWorker;
  TProjectManager* FProjectManager = nullptr;
  QList<TFeskPropPanelBase*> FPropPanelList;
  TLinkListBox* FLinkListBox = nullptr;
  QPointer<TFeskComponent> FCurrentCom;
  bool FIsPageView = false;
  bool FHasSelection = false;
  bool FTextPanelsShown = true;
  bool FLinkListChangeDetached = false;
  std::vector<platform::Subscription> FSubscriptions;
  // Covers the panel while a team page may not be edited.
  TFeskLockLayer* FLockLayer = nullptr;

 public:
  TFeskLockLayer* LockLayer() const { return FLockLayer; }
};

}  // namespace app
}  // namespace tavlo
