/*
 * Runs the side panel that shows either the selected components' properties or the page's own.
 * LoadComProperties and LoadPageProperties take in what to show and keep it in the FCurrent
 * fields, and SwitchView picks between the two views. Inside the component view the switch bar
 * chooses rows, links or interactions, and ShowComPropChildPanel turns that choice into visible
 * widgets. The row panels sit in FPropPanelList, so values, titles and enabled states reach them
 * through one loop. The list is filled at the end of BuildInteractionPage, which therefore has to
 * run after BuildPropertyPage.
 */
#include "app/panels/prop_panel_container.h"

#include <QFrame>
#include <QScrollArea>

#include "app/panels/layout_panel.h"
#include "app/panels/page_link_panel.h"
#include "app/panels/prop_page_fitter.h"
#include "app/panels/style_library_frame.h"
#include "components/base/fesk_component.h"
#include "core/editor_messages.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "document/document_globals.h"
#include "editor/lock_layer.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "interactions/interactive_panel.h"
#include "platform/align_layout.h"
#include "platform/control_bitmap.h"
#include "properties/prop_icon_navigate_bar.h"
#include "properties/prop_panels.h"
#include "properties/property_value_builder.h"

namespace tavlo::app {

using platform::SetControlAlign;
using platform::SetControlMargins;
using platform::TAlignLayout;

namespace {

constexpr int kSwitchBarWidth = 24;
constexpr int kSidePadding = 6;
constexpr int kGap = 6;
constexpr int kLayoutBarHeight = 44;
constexpr int kSizePosRowHeight = 46;
// Position and size stand side by side: 116 + 26 + 116 makes the pair 258 wide.
constexpr int kSizePosPanelWidth = 116;
constexpr int kSizePosPanelGap = 26;
constexpr int kTextRowHeight = 22;

QWidget* Separator(QWidget* parent, const char* name) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background-color: #B9B9B9;"));
  return line;
}

// Looks the property up in the Qt meta-object, so inherited declarations count, while dynamic
// properties set on a single object do not.
bool PublishesText(const TFeskComponent* com) {
  const QMetaObject* meta = com->metaObject();
  return meta->indexOfProperty("Text") >= 0 || meta->indexOfProperty("MultilineText") >= 0;
}

}  // namespace

TPagePropertyPanel::TPagePropertyPanel(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("PagePropertyPanel"));
  FContent = new TFrame_PageProperty(this);
  SetControlAlign(FContent, TAlignLayout::Client);
}

QImage TPagePropertyPanel::MakeScreenshotWithNotScenceScale() { return MakeControlBitmap(this); }

QImage TPagePropertyPanel::MakeScreenshotScaleSize(QSizeF ASize) { return MakeControlBitmapScaled(this, ASize); }

// show() and hide() both come through here, so hiding the panel by any of these calls also lets go
// of its page. LoadPageProperties must set the page again before each showing.
void TPagePropertyPanel::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (!visible) FContent->SetPage(nullptr);
}

TFeskPropPanelContainer::TFeskPropPanelContainer(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("PropPanelContainer"));
  FSwitchBar = new TFrame_PropIconNavigateBar(this);
  FSwitchBar->setObjectName(QStringLiteral("SwitchBar"));
  FSwitchBar->resize(kSwitchBarWidth, FSwitchBar->height());
  SetControlAlign(FSwitchBar, TAlignLayout::Right);
  FSwitchBar->SetFillColor(0xFFD9D9D9);
  FSwitchBar->SetSelColor(0xFFE5E5E5);
  FSwitchBar->SetStrokeColor(0xFF999999);
  FSwitchBar->SetBitmapSize(16);
  FSwitchBar->OnChanged = [this](QObject*) { SwitchBarChanged(); };

  BuildPropertyPage();
  BuildInteractionPage();

  // Initia waits until both pages are built, because the link rows belong to FPageLinkPanel, which
  // the second build creates.
  FCommonPropPanel->Initia();
  FPageLinkPanel->LinkPropPanel()->Initia();
  FTextFontNamePanel->Initia();
  FTextPanel2->Initia();
  FSizePanel->Initia();
  FPositionPanel->Initia();

  FSwitchBar->SetPropType(TFeskComPropPanelType::PtProperty);
  // Both pages stay hidden until a selection is loaded; ShowComPropChildPanel shows neither while
  // FHasSelection is false.
  FLayout_Prop->hide();
  FLayout_Interaction->hide();
  // Created after the two pages, so it stacks above them. The page property panel comes later
  // still, which is why LoadPageProperties raises a locked layer again.
  FLockLayer = new TFeskLockLayer(this);
  FLockLayer->SetFillParent(true);
  FLockLayer->SetIsLocked(false);
  FSubscriptions.emplace_back(platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>(
      [this](const TFeskPageLockedMessage& message) {
        // Only a team project can be locked; in other project types the same message unlocks the
        // panel, whatever FIsCanEdit says.
        FLockLayer->SetIsLocked(GetCurrentProjectType() == TFeskProjectType::ptTeamProject && !message.FIsCanEdit);
      }));
  FSubscriptions.emplace_back(platform::MessageBus::Default().Subscribe<TFeskEntryIndexChangedMessage>(
      [this](const TFeskEntryIndexChangedMessage& message) { ChangeSelectedLinkIndex(message.FEntryIndex, true); }));
}

TFeskPropPanelContainer::~TFeskPropPanelContainer() = default;

void TFeskPropPanelContainer::BuildPropertyPage() {
  FLayout_Prop = new QWidget(this);
  FLayout_Prop->setObjectName(QStringLiteral("Layout_Prop"));
  SetControlAlign(FLayout_Prop, TAlignLayout::Client);
  FComStylePanel = new TFrameComStyleLibrary(FLayout_Prop);
  FComStylePanel->resize(FComStylePanel->width(), TFrameComStyleLibrary::kFrameHeight);
  SetControlMargins(FComStylePanel, QMargins(0, 0, 0, 2));
  SetControlAlign(FComStylePanel, TAlignLayout::MostTop);
  FLayout_Top_Prop = new QWidget(FLayout_Prop);
  FLayout_Top_Prop->setObjectName(QStringLiteral("Layout_Top_Prop"));
  FLayout_Top_Prop->resize(FLayout_Top_Prop->width(), kTopAreaWithText);
  SetControlAlign(FLayout_Top_Prop, TAlignLayout::Top);
  FLayoutPanel = new TLayoutPanel(FLayout_Top_Prop);
  FLine_sp_SizePos = Separator(FLayout_Top_Prop, "Line_sp_SizePos");
  FLayout_SizePos_Prop = new QWidget(FLayout_Top_Prop);
  FLayout_SizePos_Prop->setObjectName(QStringLiteral("Layout_SizePos_Prop"));
  FPositionPanel = new TPositionPropertyPanel(FLayout_SizePos_Prop);
  FPositionPanel->setObjectName(QStringLiteral("PositionPanel"));
  FSizePanel = new TSizePropertyPanel(FLayout_SizePos_Prop);
  FSizePanel->setObjectName(QStringLiteral("SizePanel"));
  FLine_sp_Text = Separator(FLayout_Top_Prop, "Line_sp_Text");
  FTextFontNamePanel = new TTextPropertyPanel(FLayout_Top_Prop);
  FTextFontNamePanel->setObjectName(QStringLiteral("TextFontNamePanel"));
  FTextPanel2 = new TTextPropertyPanel2(FLayout_Top_Prop);
  FTextPanel2->setObjectName(QStringLiteral("TextPanel2"));

  FCommonPropPanelScrollBox = new QScrollArea(FLayout_Prop);
  FCommonPropPanelScrollBox->setObjectName(QStringLiteral("CommonPropPanelScrollBox"));
  FCommonPropPanelScrollBox->setFrameShape(QFrame::NoFrame);
  FCommonPropPanelScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content follows the viewport's width, but its height cannot drop below the minimum that
  // the fitter sets from the rows, and that minimum is what makes the box scroll.
  FCommonPropPanelScrollBox->setWidgetResizable(true);
  SetControlAlign(FCommonPropPanelScrollBox, TAlignLayout::Client);
  // Made without a parent because setWidget below takes ownership of it.
  auto* scrolled = new QWidget;
  scrolled->setObjectName(QStringLiteral("CommonPropPanelContent"));
  FCommonPropPanel = new TCommonPropertyPanel(scrolled);
  FCommonPropPanel->setObjectName(QStringLiteral("CommonPropPanel"));
  FCommonPropPanelScrollBox->setWidget(scrolled);
  // The top area needs its real height, and the scroll box its content widget, before the fitter
  // is made: its constructor reads both at once.
  PlaceTopArea();
  // Shares the page's height between the style frame and the rows; owned by the page.
  new TPropPageFitter(FLayout_Prop, FComStylePanel, FLayout_Top_Prop, FCommonPropPanelScrollBox, FCommonPropPanel,
                      kSidePadding);
}

void TFeskPropPanelContainer::BuildInteractionPage() {
  FLayout_Interaction = new QWidget(this);
  FLayout_Interaction->setObjectName(QStringLiteral("Layout_Interaction"));
  SetControlAlign(FLayout_Interaction, TAlignLayout::Client);
  FLinkListBox = new TLinkListBox(FLayout_Interaction);
  FLinkListBox->setProperty("StyleLookup", QStringLiteral("listboxInvertstyle"));
  FLinkListBox->resize(FLinkListBox->width(), 116);
  SetControlAlign(FLinkListBox, TAlignLayout::Top);
  SetControlMargins(FLinkListBox, QMargins(kSidePadding, kSidePadding, kSidePadding, kSidePadding));
  // The flag lets ChangeSelectedLinkIndex move the highlight without loading the link.
  connect(FLinkListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!FLinkListChangeDetached) LinkListChange();
  });
  FPageLinkPanel = new TPageLinkPanel(FLayout_Interaction);
  SetControlAlign(FPageLinkPanel, TAlignLayout::Client);
  SetControlMargins(FPageLinkPanel, QMargins(kSidePadding, 0, kSidePadding, 12));
  FInteractivePanel = new TFrame_InteractivePanel(FLayout_Interaction);
  SetControlAlign(FInteractivePanel, TAlignLayout::Client);
  FInteractivePanel->hide();
  // Panels outside this list, such as FInteractivePanel, FLayoutPanel and FComStylePanel, miss the
  // loops and have to be loaded and cleared by separate calls.
  FPropPanelList = {FPositionPanel, FSizePanel, FTextFontNamePanel, FTextPanel2, FCommonPropPanel,
                    FPageLinkPanel->LinkPropPanel()};
}

// Stacks the parts from the top with a running y: the layout bar ends at 44, the first line sits
// at 50, the position and size row at 57, the second line at 109, and the two text rows at 116 and
// 144, the last ending at 166. The text rows get their places even when hidden; only the area's
// height depends on FTextPanelsShown.
void TFeskPropPanelContainer::PlaceTopArea() {
  const int width = FLayout_Top_Prop->width() - 2 * kSidePadding;
  int y = 0;
  FLayoutPanel->setGeometry(kSidePadding, y, width, kLayoutBarHeight);
  y += kLayoutBarHeight + kGap;
  FLine_sp_SizePos->setGeometry(kSidePadding, y, width, 1);
  y += 1 + kGap;
  FLayout_SizePos_Prop->setGeometry(kSidePadding, y, width, kSizePosRowHeight);
  FPositionPanel->setGeometry(0, 0, kSizePosPanelWidth, kSizePosRowHeight);
  FSizePanel->setGeometry(kSizePosPanelWidth + kSizePosPanelGap, 0, kSizePosPanelWidth, kSizePosRowHeight);
  y += kSizePosRowHeight + kGap;
  FLine_sp_Text->setGeometry(kSidePadding, y, width, 1);
  y += 1 + kGap;
  FTextFontNamePanel->setGeometry(kSidePadding, y, width, kTextRowHeight);
  y += kTextRowHeight + kGap;
  FTextPanel2->setGeometry(kSidePadding, y, width, kTextRowHeight);
  const int height = FTextPanelsShown ? kTopAreaWithText : kTopAreaWithoutText;
  // The page's layout is redone only when the height really changes. The resize also reaches the
  // fitter, which shares out the page's height again.
  if (FLayout_Top_Prop->height() != height) {
    FLayout_Top_Prop->resize(FLayout_Top_Prop->width(), height);
    if (FLayout_Prop->layout() != nullptr) FLayout_Prop->layout()->invalidate();
  }
}

void TFeskPropPanelContainer::SetBuildersUpdating(bool AValue) {
  for (TFeskPropPanelBase* panel : std::as_const(FPropPanelList)) panel->Builder()->SetIsUpdateProperties(AValue);
}

// Order matters here: the selection fields are set first, then the view is switched, then the
// panels are filled, and the saved tab is applied near the end. An empty list clears just the
// style panel and keeps the previous selection; ClearBuilderComListAfterSelComsDelete is the call
// that drops it.
void TFeskPropPanelContainer::LoadComProperties(TFeskPage* APage, const QList<TFeskComponent*>& AComList) {
  FComStylePanel->SetComList(AComList);
  if (AComList.isEmpty()) return;
  FCurrentComList = AComList;
  FCurrentPage = APage;
  FCurrentCom = AComList.first();
  // Must be set before SwitchView, which would otherwise hide both component pages.
  FHasSelection = true;
  const int remembered = FCurrentCom->LastInteractiveRec().EntryIndex;
  const int entries = FCurrentCom->InteractiveEntries() != nullptr ? FCurrentCom->InteractiveEntries()->GetCount() : 0;
  // A remembered entry that no longer exists falls back to the first: 3 remembered with 2 entries
  // left gives 0, as does -1.
  const int entryIndex = remembered < 0 || remembered >= entries ? 0 : remembered;

  SetBuildersUpdating(true);
  // The destructor takes the updating mark off the builders however the method is left, so a later
  // return or an exception cannot leave them marked.
  struct TClearAfterLoad {
    TFeskPropPanelContainer* self;
    ~TClearAfterLoad() { self->SetBuildersUpdating(false); }
  } clear{this};

  SwitchView(false);
  ShowSelf();
  // The text rows appear only if every selected component has a text property; one without hides
  // them for the whole selection.
  bool allText = true;
  for (TFeskComponent* com : AComList) allText = allText && PublishesText(com);
  FTextPanelsShown = allText;
  FTextFontNamePanel->setVisible(allText);
  FTextPanel2->setVisible(allText);
  FLine_sp_Text->setVisible(allText);
  PlaceTopArea();

  FLinkListBox->LoadProperties(AComList, APage);
  if (FLinkListBox->count() == 0) {
    FLayout_Interaction->hide();
  } else {
    FLayout_Interaction->show();
    const int index = entryIndex < FLinkListBox->count() ? entryIndex : 0;
    // setCurrentRow emits no signal when the row is already current, so the link is loaded
    // directly in that case. Otherwise the signal calls LinkListChange.
    if (FLinkListBox->currentRow() == index) {
      LinkListChange();
    } else {
      FLinkListBox->setCurrentRow(index);
    }
  }
  FPageLinkPanel->LoadProperties(AComList);
  for (TFeskPropPanelBase* panel : std::as_const(FPropPanelList)) {
    // The link rows were already loaded through FPageLinkPanel above, so they are skipped here.
    if (panel != FPageLinkPanel->LinkPropPanel()) panel->LoadProperties(AComList);
  }
  if (AComList.size() == 1) {
    FInteractivePanel->Update(FCurrentCom, FCurrentCom->LastInteractiveRec(), true);
  } else {
    FInteractivePanel->Clear();
  }
  // Applies the tab saved by SwitchBarChanged. It settles which page is visible, overriding the
  // show and hide calls made while the link list was loaded.
  SwitchComPropChildPanel(static_cast<int>(GetAppOption().Properties().ComPropertiesShow));
  FLayoutPanel->Update(AComList);
}

void TFeskPropPanelContainer::LoadPageProperties(TFeskPage* APage) {
  ShowSelf();
  // The panel is built on first use, so the apply handler stored earlier by
  // SetOnPagePropApplyChange is handed over here.
  if (FPagePropertyPanel == nullptr) {
    FPagePropertyPanel = new TPagePropertyPanel(this);
    SetControlAlign(FPagePropertyPanel, TAlignLayout::Client);
    FPagePropertyPanel->SetOnApply(FOnPagePropApplyChange);
    if (FLockLayer->IsLocked()) FLockLayer->raise();
  }
  FPagePropertyPanel->SetProjectManager(FProjectManager);
  // The page is set before SwitchView shows the panel. SwitchView(false) later hides it, and that
  // releases the page.
  FPagePropertyPanel->SetPage(APage);
  FCurrentPage = APage;
  SwitchView(true);
}

void TFeskPropPanelContainer::RefreshPageSizeProperty(TFeskPage* APage) {
  ShowSelf();
  if (FPagePropertyPanel != nullptr) FPagePropertyPanel->RefreshPageSize(APage);
}

// Gives the other two font rows when one of the three is named: "FontWeightStyle" returns
// "StylesEnum" and "TextFontFamily". Any other name returns an empty list.
QStringList TFeskPropPanelContainer::OtherFontChoiceRows(const QString& APropName) {
  QStringList names = {QStringLiteral("StylesEnum"), QStringLiteral("FontWeightStyle"), QStringLiteral("TextFontFamily")};
  if (!names.contains(APropName)) return {};
  names.removeAll(APropName);
  return names;
}

void TFeskPropPanelContainer::UpdatePropControlValue(const QStringList& PropNameArr) {
  for (TFeskPropPanelBase* panel : std::as_const(FPropPanelList)) panel->UpdatePropControlValue(PropNameArr);
}

// The container does not look up which panel holds the row; the name is offered to each panel in
// the list, as in SetComPropVisible.
void TFeskPropPanelContainer::SetComPropEnable(const QString& PropName, bool IsEnabled) {
  for (TFeskPropPanelBase* panel : std::as_const(FPropPanelList)) {
    panel->SetPropEnable(PropName, IsEnabled);
    panel->update();
  }
}

void TFeskPropPanelContainer::SetComPropVisible(const QString& PropName, bool IsVisible, bool IsUpdateAtOnce) {
  for (TFeskPropPanelBase* panel : std::as_const(FPropPanelList)) {
    panel->SetPropVisible(PropName, IsVisible, IsUpdateAtOnce);
    panel->update();
  }
}

// A negative type counts as 0. The page shown follows the type read back from the bar, so the two
// agree.
void TFeskPropPanelContainer::SwitchComPropChildPanel(int AType) {
  const auto type = static_cast<TFeskComPropPanelType>(AType < 0 ? 0 : AType);
  FSwitchBar->SetPropType(type);
  ShowComPropChildPanel(FSwitchBar->GetPropType());
}

void TFeskPropPanelContainer::ShowComPropChildPanel(TFeskComPropPanelType AType) {
  if (!FHasSelection || FIsPageView) {
    FLayout_Prop->hide();
    FLayout_Interaction->hide();
    return;
  }
  FLayout_Prop->setVisible(AType == TFeskComPropPanelType::PtProperty);
  if (AType == TFeskComPropPanelType::PtProperty) {
    FLayout_Interaction->hide();
    return;
  }
  // Links and interactions need exactly one selected component that can act as a source. With two
  // selected, the interaction page stays hidden on both of those tabs.
  const bool oneSource = FCurrentComList.size() == 1 && FCurrentCom != nullptr && FCurrentCom->IsSupportSetAsSource();
  FLayout_Interaction->setVisible(oneSource);
  FPageLinkPanel->setVisible(AType == TFeskComPropPanelType::PtLink);
  FInteractivePanel->setVisible(AType == TFeskComPropPanelType::PtInteraction);
}

void TFeskPropPanelContainer::SwitchView(bool APageView) {
  // Stored first because ShowComPropChildPanel reads it; a stale true would keep the component
  // pages hidden.
  FIsPageView = APageView;
  if (FPagePropertyPanel != nullptr) FPagePropertyPanel->setVisible(APageView);
  FSwitchBar->setVisible(!APageView);
  if (APageView) {
    FLayout_Prop->hide();
    FLayout_Interaction->hide();
  } else {
    ShowComPropChildPanel(FSwitchBar->GetPropType());
  }
}

void TFeskPropPanelContainer::SwitchBarChanged() {
  const TFeskComPropPanelType type = FSwitchBar->GetPropType();
  ShowComPropChildPanel(type);
  // LinkListChange fills the interaction panel only while its tab is open, so it has to be brought
  // up to date when the user switches to it.
  if (type == TFeskComPropPanelType::PtInteraction) UpdateInteractivePanel();
  GetAppOption().Properties().ComPropertiesShow = type;
}

// Loads the link behind the current row. Rows are translated by LinkIndexOf, because the link
// panel works with link indexes.
void TFeskPropPanelContainer::LinkListChange() {
  const int row = FLinkListBox->currentRow();
  if (row < 0 || FCurrentCom == nullptr) return;
  const int index = FLinkListBox->LinkIndexOf(row);
  TFeskLinks* links = FCurrentCom->Links();
  const int last = links != nullptr ? links->Count() - 1 : -1;
  // With two links, last is 1, so an index of 2 moves the list to row 1, and the resulting signal
  // runs this method again. With no links, last is -1 and nothing is loaded.
  if (index > last) {
    if (last >= 0) FLinkListBox->setCurrentRow(last);
    return;
  }
  FPageLinkPanel->SelectLink(FCurrentPage, FCurrentCom, index);
  if (FSwitchBar->GetPropType() == TFeskComPropPanelType::PtInteraction) UpdateInteractivePanel();
}

// Builds a fresh record for the current entry and carries over what the component remembers, as
// far as it still fits. It does nothing unless exactly one component is selected and a row is
// current.
void TFeskPropPanelContainer::UpdateInteractivePanel() {
  TFeskComponent* com = FCurrentCom;
  const int row = FLinkListBox->currentRow();
  if (com == nullptr || row < 0 || FCurrentComList.size() != 1) return;
  TInteractiveRecord record;
  InitiaInteractiveRecord(record);
  record.EntryIndex = FLinkListBox->LinkIndexOf(row);
  const TInteractiveRecord& last = com->LastInteractiveRec();
  TInteractiveEntries* entries = com->InteractiveEntries();
  // An index outside the entries leaves data null; the panel is then updated with only the entry
  // index filled in.
  const TInteractiveData* data = entries != nullptr && record.EntryIndex >= 0 && record.EntryIndex < entries->GetCount()
                                     ? entries->Items(record.EntryIndex)->Data()
                                     : nullptr;
  if (data != nullptr) {
    // Without a remembered event, the entry's "atClick" event is asked for.
    record.Event = data->GetEvent(last.Event != nullptr ? last.Event->EventType : QStringLiteral("atClick"));
    // The remembered target and command only while they still belong to this entry.
    if (record.Event != nullptr && last.Event == record.Event && last.Target != nullptr &&
        data->FindTarget(record.Event->EventType, last.Target->TargetID) == last.Target) {
      record.Target = last.Target;
      if (last.Command != nullptr && last.Target->Commands().IndexOf(last.Command) >= 0) record.Command = last.Command;
    }
  }
  FInteractivePanel->Update(com, record, false);
}

// Selects a row from code. IsChanged true also loads the link; false moves only the highlight.
// Indexes out of range and the row already selected are ignored.
void TFeskPropPanelContainer::ChangeSelectedLinkIndex(int AIndex, bool IsChanged) {
  if (FLinkListBox == nullptr || AIndex < 0 || AIndex >= FLinkListBox->count() ||
      FLinkListBox->currentRow() == AIndex) {
    return;
  }
  // currentRowChanged is emitted inside setCurrentRow, so the flag only has to hold for that one
  // call.
  FLinkListChangeDetached = !IsChanged;
  FLinkListBox->setCurrentRow(AIndex);
  FLinkListChangeDetached = false;
}

// Empties the panels and drops the stored component pointers, so that later calls do not reach
// deleted components. FCurrentPage is left alone, since the page can outlive its components.
void TFeskPropPanelContainer::ClearBuilderComListAfterSelComsDelete() {
  FComStylePanel->SetComList({});
  for (TFeskPropPanelBase* panel : std::as_const(FPropPanelList)) panel->LoadProperties({});
  FCurrentComList.clear();
  FCurrentCom = nullptr;
  FHasSelection = false;
  FInteractivePanel->Clear();
  FLayoutPanel->Update({});
}

void TFeskPropPanelContainer::NotifyLanguageChanged() {
  for (TFeskPropPanelBase* panel : std::as_const(FPropPanelList)) panel->ResetPropTitleString();
  FPageLinkPanel->ResetPropTitleString();
}

void TFeskPropPanelContainer::SetOnPropertyValueChangeEvents(const TFeskPropertyChangeEvent& Value) {
  for (TFeskPropPanelBase* panel : std::as_const(FPropPanelList)) {
    if (panel != FPageLinkPanel->LinkPropPanel()) panel->Builder()->OnPropertyValueChange = Value;
  }
  // The link rows report through the page-link panel, which passes them on unchanged.
  FPageLinkPanel->FOnPropertyValueChange = Value;
}

// Kept as well as passed on, because the page property panel may not exist yet.
void TFeskPropPanelContainer::SetOnPagePropApplyChange(const TApplyPagePropertiesEvent& Value) {
  FOnPagePropApplyChange = Value;
  if (FPagePropertyPanel != nullptr) FPagePropertyPanel->SetOnApply(Value);
}

void TFeskPropPanelContainer::SetPageWorker(TFeskPageWorker* Value) {
  // Cuts the destroyed connection to the previous worker; otherwise its later deletion would clear
  // the panels while they serve the new one.
  if (FPageWorker != nullptr) disconnect(FPageWorker, nullptr, this, nullptr);
  FPageWorker = Value;
  FInteractivePanel->FPageWorker = Value;
  FComStylePanel->SetUndoManager(Value != nullptr ? Value->GetUndoManager() : nullptr);
  if (Value != nullptr) {
    // Nothing of a freed editor's page may stay in the panels.
    connect(Value, &QObject::destroyed, this, [this] {
      FInteractivePanel->FPageWorker = nullptr;
      FComStylePanel->SetUndoManager(nullptr);
      ClearBuilderComListAfterSelComsDelete();
      FCurrentPage = nullptr;
      HideSelf();
    });
    // Phone and pad documents both count as mobile. A null worker leaves the previous setting in
    // place.
    const TFeskPlatform platform = Value->GetPageDocumentPlatform();
    FPageLinkPanel->SetIsMobilePlatForm(platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad);
  }
}

// The page property panel is not told here; it receives the manager on the next
// LoadPageProperties.
void TFeskPropPanelContainer::SetProjectManager(TProjectManager* Value) {
  FProjectManager = Value;
  FPageLinkPanel->SetProjectManager(Value);
}

void TFeskPropPanelContainer::HideSelf() { hide(); }

// Loading a selection or a page, or refreshing the page size, comes through here and so undoes the
// HideSelf that follows a worker's destruction.
void TFeskPropPanelContainer::ShowSelf() {
  show();
  update();
}

}  // namespace tavlo::app
