/*
 * Creates components by type name and answers which components may be turned into a pop-up, a
 * repeater or a master. Creators are registered per type name, and only names from one fixed list
 * are accepted; creating a kind without a registered creator is logged and raises. The conversion
 * tests change nothing: they look at the type name, the interfaces a component implements, its
 * repeat ID and its chain of parent groups. One shared factory serves the program and can be
 * replaced as a whole.
 */
#include "components/base/fesk_factory.h"

#include <memory>

#include "components/base/component_markers.h"
#include "components/base/fesk_childable_group.h"
#include "components/base/fesk_group.h"
#include "components/base/group_kind_interfaces.h"
#include "components/base/table_interfaces.h"
#include "foundation/assertions.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

const QString kMasterTypeID = QStringLiteral("Master");

bool IsMasterInstance(const TFeskComponent* ACom) { return ACom->TypeID() == kMasterTypeID; }

bool IsRepeater(const TFeskComponent* ACom) { return dynamic_cast<const IRepeater*>(ACom) != nullptr; }

// Only groups can answer yes; a component that is not a group is treated as visual.
bool FactoryIsInvisual(const TFeskComponent* ACom) {
  const auto* group = qobject_cast<const TFeskGroup*>(ACom);
  return group != nullptr && group->IsInvisualInteractiveCom();
}

bool DeniesChildChanges(TModeGroupEditMode AMode) {
  return AMode == TModeGroupEditMode::emCreateDeleteChildDeny || AMode == TModeGroupEditMode::emReadonly;
}

// These container kinds are refused by name, wherever they sit in the selection or inside a
// selected group.
bool IsRepeaterExcluded(const QString& TypeID) {
  static const QStringList excluded{QStringLiteral("ScrollView"), QStringLiteral("ContentPanel"),
                                    QStringLiteral("ImageCarousel"), QStringLiteral("Panel"),
                                    QStringLiteral("ImageSlider"), QStringLiteral("StackPanel")};
  return excluded.contains(TypeID);
}

// The repeater test of one component (and of a plain group's children).
bool CanBeRepeated(TFeskComponent* C) {
  if (FactoryIsInvisual(C) || IsMasterInstance(C) || IsRepeater(C) || dynamic_cast<ITable*>(C) != nullptr) {
    return false;
  }
  if (IsRepeaterExcluded(C->TypeID()) || !C->RepeatID().isEmpty()) return false;
  TFeskGroup* parent = C->ParentGroup();
  if (parent != nullptr) {
    const TModeGroupEditMode mode = parent->EditMode();
    if (DeniesChildChanges(mode)) return false;
    // Enough siblings must stay unselected. In a parent of 4 items, 2 selected ones pass (2 < 3)
    // and 3 are refused (3 >= 3). With a single item the test is 0 >= 0 or more, so it is refused
    // whatever the selection.
    if (mode == TModeGroupEditMode::emDeleteLastChildDeny &&
        parent->SelItems().size() >= parent->Items().size() - 1) {
      return false;
    }
  }
  if (TFeskFactory::HasMasterParent(C)) return false;
  // One unfit descendant refuses the whole group, since the check recurses through nested groups.
  // A group that denies child changes is not looked into: its children would fail the parent mode
  // test above, so checking them would refuse the group itself.
  if (auto* group = qobject_cast<TFeskGroup*>(C); group != nullptr && !DeniesChildChanges(group->EditMode())) {
    for (TFeskComponent* child : group->Items()) {
      if (!CanBeRepeated(child)) return false;
    }
  }
  return true;
}

// Returned as a reference to the owning pointer, so that ResetFeskFactory can swap the object. The
// first factory is made on first use.
std::unique_ptr<TFeskFactory>& FactoryInstance() {
  static std::unique_ptr<TFeskFactory> factory = std::make_unique<TFeskFactory>();
  return factory;
}

}  // namespace

// The complete set of names RegisterKind accepts. A new kind has to be added here before its
// creator can be registered; being listed does not mean that a creator exists.
const QStringList& TFeskFactory::FormatTypeIDs() {
  static const QStringList ids{
      "__group__", "Master", "PopupPanel", "HoverPanel", "StackPanel", "ScrollView", "Panel",
      "CanEmptyGroup", "AlertWindow", "PopupMenu", "ImageSlider", "SlidingDrawer",
      "PopupPanelContent", "ScrollViewContentPanel", "CompositeComboBox", "Arrow", "Line", "Button",
      "Label", "Shape", "Menu", "Alert", "HRule", "VRule", "Icon", "Image", "Gif", "TextInput",
      "RedX", "BreadCrumbs", "List", "ToolTip", "QRCode", "Link", "Switch", "Webcam", "HSplitter",
      "VSplitter", "Slider", "TextArea", "CheckBox", "RadioButton", "CallOut", "Calendar",
      "Media_Control", "ModalScreen", "PieChart", "ScratchOut", "CoverFlow", "VolumeSlider",
      "VideoPlayer", "ColorPicker", "GroupBox", "HorizontalScrollBar", "VerticalScrollbar",
      "ProgressBar", "BigTitle", "ButtonBar", "HCurly", "VCurly", "IconButton", "IconButtonCommon",
      "StickyNote", "Map", "Search", "ComboBox", "LinkBar", "NumericStepper", "VerticalTabBar",
      "DateTimePicker", "IconLabel", "IconLabel2", "IconButton2", "AlarmIcon2", "MenuBar", "Tab",
      "RadioButtonGroup", "HSlider", "VSlider", "LetterNavigation", "LineChart", "BrowserWindow",
      "TextField", "Spinner", "ScopeBar", "IconBar", "LabelTextInput", "SiteMap", "AlarmIcon",
      "TableView", "Graffiti", "Tabs", "Tree", "IPad", "TabletPC", "IPhone", "Phone", "SwitchIOS",
      "Avatar(Mobile)", "StatusBar(IOS)", "StatusBar(Android)", "NavigationBar", "QuickContact",
      "Keyboard", "TimePicker", "TimePicker2", "PageControl", "ColumnChart", "Top ActionBar",
      "Contexual ActionBar", "TitleWindow", "BarChart", "Accordion", "CheckBoxGroup",
      "PointyButton", "Control PopOver", "Subtitle", "HotSpot", "DataGrid", "EditToolbar",
      "FormattingToolbar", "Form", "CircleProgressBar", "ScrollArea", "ScrollViewPort",
      "ContentPanel", "ImageCarousel", "ImageBackground", "Border", "TopField", "BottomField",
      "IPad2", "TabletPC2", "IPhone2", "Android", "PageControlEx", "ColumnChartEx", "BarChartEx",
      "PieChartEx", "LineChartEx", "AvatarEx2", "Repeater", "RepeaterItem", "Circle", "Triangle",
      "Timer", "Table", "Svg"};
  return ids;
}

bool TFeskFactory::IsFormatTypeID(const QString& TypeID) { return FormatTypeIDs().contains(TypeID); }

void TFeskFactory::RegisterKind(const QString& TypeID, TComCreator ACreator) {
  if (!IsFormatTypeID(TypeID)) {
    RaiseErrorText(TypeID + QStringLiteral(" is not a component type."));
  }
  // Registering a name again replaces its earlier creator.
  FCreators.insert(TypeID, std::move(ACreator));
}

void TFeskFactory::UnregisterKind(const QString& TypeID) { FCreators.remove(TypeID); }

TFeskComponent* TFeskFactory::CreateComponent(const QString& TypeID, TFeskGroup* AGroup,
                                              IPageWorkerLayer* APageLayer, int AZOrder) const {
  return Create(TypeID, AGroup, APageLayer, AZOrder, false);
}

TFeskComponent* TFeskFactory::CreateSuspendedComponent(const QString& TypeID, TFeskGroup* AGroup,
                                                       IPageWorkerLayer* APageLayer, int AZOrder) const {
  return Create(TypeID, AGroup, APageLayer, AZOrder, true);
}

// Shared by both public create methods, which differ only in the Suspended flag. The returned
// pointer is raw, and this factory keeps no hold on the component.
TFeskComponent* TFeskFactory::Create(const QString& TypeID, TFeskGroup* AGroup, IPageWorkerLayer* APageLayer,
                                     int AZOrder, bool Suspended) const {
  const auto creator = FCreators.constFind(TypeID);
  if (creator == FCreators.constEnd()) {
    TLogger::GetInstance().Error(TypeID + QStringLiteral(" not found"));
    RaiseErrorText(TypeID + QStringLiteral(" not found."));
  }
  // Held by a unique_ptr until the end, so a component whose AfterConstruction raises is destroyed
  // instead of leaking.
  std::unique_ptr<TFeskComponent> com((*creator)(AGroup, TypeID, APageLayer, AZOrder));
  // Suspended before AfterConstruction so that drawing is already off while it runs. Nothing here
  // resumes it, so that is left to the caller of CreateSuspendedComponent.
  if (Suspended) com->SuspendDrawing();
  com->AfterConstruction();
  return com.release();
}

bool TFeskFactory::IsInvisualInteractiveCom(const QString& TypeID) {
  static const QStringList ids{QStringLiteral("PopupPanel"), QStringLiteral("HoverPanel"),
                               QStringLiteral("AlertWindow"), QStringLiteral("PopupMenu"),
                               QStringLiteral("SlidingDrawer"), QStringLiteral("Timer")};
  return ids.contains(TypeID);
}

bool TFeskFactory::IsContentIncludePageLinkCom(const QString& TypeID) {
  return TypeID == QLatin1String("ContentPanel");
}

// Only plain groups and masters have a name here; other types get the "unknown" message followed
// by dots.
QString TFeskFactory::GetGroupDisplayName(const QString& TypeID) {
  if (TypeID == QLatin1String("__group__")) return MessageStrs()[TFeskMessageID::msgGroup];
  if (TypeID == kMasterTypeID) return MessageStrs()[TFeskMessageID::msgMaster];
  return MessageStrs()[TFeskMessageID::msgUnknown] + QStringLiteral("...");
}

bool TFeskFactory::HasPopupParentGroup(const TFeskComponent* ACom) {
  const TFeskGroup* parent = ACom->ParentGroup();
  // A composite combo box counts only as the direct parent, while the loop below accepts a pop-up
  // panel at any depth. The component itself is not tested.
  if (parent != nullptr && dynamic_cast<const ICompositeComboBox*>(parent) != nullptr) return true;
  for (; parent != nullptr; parent = parent->ParentGroup()) {
    if (dynamic_cast<const IPopupPanelBase*>(parent) != nullptr) return true;
  }
  return false;
}

// Starts at the parent, so a master that lies in no other master gives false.
// IsContainMasterComponent, in contrast, also tests the component it is given.
bool TFeskFactory::HasMasterParent(const TFeskComponent* ACom) {
  for (const TFeskGroup* parent = ACom->ParentGroup(); parent != nullptr; parent = parent->ParentGroup()) {
    if (IsMasterInstance(parent)) return true;
  }
  return false;
}

bool TFeskFactory::IsContainMasterComponent(const TFeskComponent* ACom) {
  // The page's root group is never tested.
  for (const TFeskComponent* com = ACom; com != nullptr; com = com->ParentGroup()) {
    const auto* group = qobject_cast<const TFeskGroup*>(com);
    if (group != nullptr && group->IsRootGroup()) break;
    if (IsMasterInstance(com)) return true;
  }
  return false;
}

bool TFeskFactory::CanTranstlateToPopup(TFeskComponent* ACom) {
  if (!ACom->IsCanTransToOtherCom()) return false;
  if (IsMasterInstance(ACom) || IsRepeater(ACom)) return false;
  if (!ACom->RepeatID().isEmpty()) return false;
  if (HasPopupParentGroup(ACom)) return false;
  // A group is tested together with its ancestors, any other component through its parent group.
  // One without a parent has nothing to test and goes on.
  if (qobject_cast<TFeskGroup*>(ACom) != nullptr) {
    if (IsContainMasterComponent(ACom)) return false;
  } else if (ACom->ParentGroup() != nullptr && IsContainMasterComponent(ACom->ParentGroup())) {
    return false;
  }
  // A composite has the last word, but only after the general refusals above, so it cannot
  // override them.
  if (auto* composite = dynamic_cast<ICompositeCom*>(ACom)) return composite->IsCanTransToPopup();
  return true;
}

// An empty selection is refused, and a single unfit component refuses the whole selection.
bool TFeskFactory::CanTranstlateToRepeater(const QList<TFeskComponent*>& ASelComs) {
  if (ASelComs.isEmpty()) return false;
  for (TFeskComponent* com : ASelComs) {
    if (!CanBeRepeated(com)) return false;
  }
  return true;
}

bool TFeskFactory::CanTranstlateToMaster(TFeskComponent* ACom) {
  if (FactoryIsInvisual(ACom) || IsRepeater(ACom)) return false;
  if (!ACom->IsCanTransToOtherCom() || IsMasterInstance(ACom)) return false;
  // Only a direct child of the page's root group can become a master, matching
  // TFeskComponent::CanCreateComToHere, which accepts "Master" in the root group alone.
  if (ACom->ParentGroup() == nullptr || !ACom->ParentGroup()->IsRootGroup()) return false;
  if (auto* composite = dynamic_cast<ICompositeCom*>(ACom)) return composite->IsCanTransToMaster();
  return true;
}

TFeskFactory& FeskFactory() { return *FactoryInstance(); }

// Destroys the previous factory with its registered creators. References obtained earlier from
// FeskFactory() dangle after this, so they must be fetched again.
void ResetFeskFactory() { FactoryInstance() = std::make_unique<TFeskFactory>(); }

// Both names appear in FormatTypeIDs, as registration requires.
void RegisterBaseKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskGroup>(QStringLiteral("__group__"));
  AFactory.RegisterKind<TFeskCanEmptyGroup>(QStringLiteral("CanEmptyGroup"));
}

}  // namespace tavlo
