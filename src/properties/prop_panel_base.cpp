/*
 * Builds a row with title, state button and editor for the entries taken from the property map,
 * then fills and shows the rows that suit the selected components. Initia has to run first, as it
 * creates the rows and the control cache that LoadProperties searches. LoadProperties lets the
 * builder turn the selection into property objects, matches them to cached editors by name, and
 * leaves the rows without an object hidden. RelayoutRows then places the rows inside accordion
 * groups, stacked, or side by side. Rows and buttons only borrow the builder's property objects,
 * so their pointers must be cleared before those objects go.
 */
#include "properties/prop_panel_base.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"
#include "core/page_links.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"
#include "platform/align_layout.h"
#include "properties/prop_editor_kinds.h"
#include "properties/prop_state_manager.h"
#include "properties/property_value_builder.h"
#include "properties/state_button.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"

namespace tavlo {

namespace {

constexpr int kRowHeight = 22;
constexpr int kRowGap = 4;
constexpr int kStateButtonWidth = 18;

}  // namespace

TFeskPropPanelBase::TFeskPropPanelBase(QWidget* AOwner)
    : TLsAccordion(AOwner), FBuilder(std::make_unique<TPropertyValueBuidler>()) {
  FBuilder->SetMasterPanel(this);
  OnExpandChange = [this](QObject*, bool isExpand, TLsAccordionItem* item) {
    QString typeID;
    // Only a selection of one type remembers what the user opened or closed.
    if (item == nullptr || !FBuilder->IsSelSameTypeCom(typeID)) return;
    // The key joins title and type, such as "Layout_Button" for a group titled Layout and a type
    // ID of Button. ApplyGroupExpandState builds the same key to read the state back, so the two
    // must change together.
    GetAppOption().Worker().PropPanelCategoryExpandState().Push(item->Title() + QLatin1Char('_') + typeID,
                                                               isExpand);
  };
}

// FBuilder is destroyed right after this body, while the rows, being child widgets, are deleted
// later by the QWidget destructor.
TFeskPropPanelBase::~TFeskPropPanelBase() {
  // Rows point into the builder's objects; they go first.
  for (TPropLayout* row : std::as_const(FRows)) row->SetPropObject(nullptr);
}

// Decides whether an entry gets a row, ignoring case in names. An empty include list means no
// restriction, and both exclude lists win over it: including Width and Height while excluding
// height leaves only Width. Names starting with an underscore and names already taken are refused
// too.
bool TFeskPropPanelBase::IsTakenEntry(const TPropMapEntry& AEntry, const QStringList& ATaken) const {
  const QString& name = AEntry.Name;
  if (FBuilder->ExcludeDefaultPropsList().contains(name, Qt::CaseInsensitive)) return false;
  const QStringList& include = FBuilder->IncludeOnlyPropsList();
  if (!include.isEmpty() && !include.contains(name, Qt::CaseInsensitive)) return false;
  if (FBuilder->ExcludePropsList().contains(name, Qt::CaseInsensitive)) return false;
  if (name.startsWith(QLatin1Char('_'))) return false;
  return !ATaken.contains(name, Qt::CaseInsensitive);
}

// Compares IDs exactly, case included, and gives null when no group matches.
TLsAccordionItem* TFeskPropPanelBase::GroupOf(const QString& ACategory) const {
  for (TLsAccordionItem* item : Items()) {
    if (item->ID() == ACategory) return item;
  }
  return nullptr;
}

// Reads the builder's include and exclude lists once, so they must be set before this call. The
// entries are copied, which is why ResetPropTitleString has to fetch changed titles later.
void TFeskPropPanelBase::Initia() {
  QStringList taken;
  for (const auto& entry : TPropMap::GetItems()) {
    if (!IsTakenEntry(*entry, taken)) continue;
    taken << entry->Name;
    FPropEntryList.push_back(*entry);
  }
  // Entries without a category join that of the map's first item, even if that item was itself
  // refused for this panel.
  const TPropMapEntry* first = TPropMap::GetFirstItem();
  const QString defaultCategory = first != nullptr ? first->CategoryID : QString();

  if (FIsUseGroup) {
    QStringList categories;
    for (const TPropMapEntry& entry : FPropEntryList) {
      const QString category = entry.CategoryID.isEmpty() ? defaultCategory : entry.CategoryID;
      // Groups appear in the order in which their categories first occur among the taken entries.
      if (!categories.contains(category)) categories << category;
    }
    for (const QString& category : std::as_const(categories)) {
      TLsAccordionItem* item = AddAccordionItem(category, false);
      // The first group gets no top margin and later ones get 4. RelayoutRows reads the right
      // margin of 6 back when it sets the row width.
      item->Content()->setContentsMargins(0, Items().size() == 1 ? 0 : 4, 6, 4);
    }
  }

  const QString stateHint = MessageStrs()[TFeskMessageID::msgStateSetState];
  for (const TPropMapEntry& entry : FPropEntryList) {
    QWidget* host = this;
    if (FIsUseGroup) {
      // Uses the same fallback for an empty category as the loop that made the groups; if the two
      // differed, the lookup would fail and raise.
      TLsAccordionItem* item = GroupOf(entry.CategoryID.isEmpty() ? defaultCategory : entry.CategoryID);
      if (item == nullptr) RaiseErrorText(QStringLiteral("Prop' AccordionItem can not found."));
      host = item->Content();
    }
    auto* row = new TPropLayout(host);
    // The name goes in before the appearance call, so that code can already tell which property
    // the row is for.
    row->SetPropName(entry.Name);
    doSetPropLayoutAppearancee(row);
    row->TextControl()->setText(entry.Title);
    TStateButton* button = row->StateButton();
    GetHintManager().SetHint(button, stateHint);
    button->OnClick = [this, button, name = entry.Name](QObject*) {
      // The popup edits this panel's components through the same change path.
      TFeskPropStateManager& states = GetPropStateManager();
      // Handed over at click time, because the selection may have changed many times since the row
      // was made.
      states.Builder()->SetCurrentComList(FBuilder->ComList());
      states.Builder()->OnPropertyValueChange = FBuilder->OnPropertyValueChange;
      states.Popup(name, button, button->mapTo(button->window(), QPoint(0, button->height())));
      if (OnStateButtonClick) OnStateButtonClick(button);
      setCursor(Qt::ArrowCursor);
    };
    QWidget* editor = FBuilder->CreatePropControl(row, entry.Name);
    // The cache ties the property name to its editor and button. An entry with a null editor is
    // still stored, but LoadProperties passes over it.
    FPropControlCacheList.push_back({editor, entry.Name, button});
    // ArrowPointShowModes gets a row of 44 pixels, the others 22.
    row->resize(row->width(), entry.Name == QLatin1String("ArrowPointShowModes") ? 2 * kRowHeight : kRowHeight);
    row->hide();
    FRows << row;
  }
  ApplyGroupExpandState();
  if (FLayoutMode == TPropLayoutMode::lmHorizontal) resize(width(), kRowHeight);
  RelayoutRows();
}

// A selection of mixed types has no single key to look up, so its groups are all opened.
void TFeskPropPanelBase::ApplyGroupExpandState() {
  if (!FIsUseGroup) return;
  QString typeID;
  const bool same = FBuilder->IsSelSameTypeCom(typeID);
  const TMapBoolean& states = GetAppOption().Worker().PropPanelCategoryExpandState();
  for (TLsAccordionItem* item : Items()) {
    item->SetIsExpand(same ? states.Get(item->Title() + QLatin1Char('_') + typeID) : true);
  }
}

// The result points into FPropEntryList and is valid only as long as that list is not changed.
const TPropMapEntry* TFeskPropPanelBase::EntryOf(const QString& APropName) const {
  for (const TPropMapEntry& entry : FPropEntryList) {
    if (entry.Name.compare(APropName, Qt::CaseInsensitive) == 0) return &entry;
  }
  return nullptr;
}

TPropLayout* TFeskPropPanelBase::FindRow(const QString& APropName) const {
  for (TPropLayout* row : FRows) {
    if (row->PropName().compare(APropName, Qt::CaseInsensitive) == 0) return row;
  }
  return nullptr;
}

void TFeskPropPanelBase::LoadProperties(const QList<TFeskComponent*>& AComList) {
  // A text edit's own report must not rebuild the panel under it.
  if (FBuilder->IsPropNotifyPageWorker()) return;
  // Runs before ClearPropObjects so that no row or button is left holding an object the builder
  // has dropped.
  for (TPropLayout* row : std::as_const(FRows)) {
    row->SetPropObject(nullptr);
    row->StateButton()->SetPropObject(nullptr);
  }
  FBuilder->ClearPropObjects();
  FBuilder->SetCurrentComList(AComList);
  // An empty selection ends here: the rows keep their present visibility and OnLoadFinished is not
  // called.
  if (AComList.isEmpty()) return;
  FBuilder->BuildComPropjects();
  ApplyGroupExpandState();

  // State buttons need a selection in which every component is not composite and has exactly one
  // link; a single exception hides them all.
  const bool statesAllowed = std::all_of(AComList.cbegin(), AComList.cend(), [](TFeskComponent* com) {
    return dynamic_cast<ICompositeCom*>(com) == nullptr && com->Links() != nullptr && com->Links()->Count() == 1;
  });
  // One component that cannot be sized in the direction is enough to disable the row for the whole
  // selection.
  const auto allCanSize = [&AComList](TDirection direction) {
    return std::all_of(AComList.cbegin(), AComList.cend(),
                       [direction](TFeskComponent* com) { return com->SizeModes().Contains(direction); });
  };
  for (TPropLayout* row : std::as_const(FRows)) row->hide();

  TFeskComponent* last = AComList.last();
  for (const auto& obj : FBuilder->PropObjects()) {
    const auto cached =
        std::find_if(FPropControlCacheList.cbegin(), FPropControlCacheList.cend(), [&obj](const TPropControlCache& c) {
          return c.Control != nullptr && c.Name.compare(obj->GetPropName(), Qt::CaseInsensitive) == 0;
        });
    // A property without a cached editor reports itself and ends the load, so later rows stay
    // hidden and OnLoadFinished is not called.
    if (cached == FPropControlCacheList.cend()) {
      TAlert::Ok(QStringLiteral("TPropertyValueBuidler.PropControlAssignValue, LControl not found from cache.\n") +
                 QStringLiteral("Com's ClassName: ") + ShortClassName(*last) + QStringLiteral("\nProperty Name: ") +
                 obj->GetPropName() + QStringLiteral("\nCurrent Panel: ") + ShortClassName(*this));
      return;
    }
    FBuilder->AssignValueToPropControl(cached->Control, obj.get());
    auto* row = qobject_cast<TPropLayout*>(cached->Control->parentWidget());
    if (row == nullptr) continue;
    const QString& name = obj->GetPropName();
    if (name == QLatin1String("Width")) row->setEnabled(allCanSize(TDirection::SmHori));
    if (name == QLatin1String("Height")) row->setEnabled(allCanSize(TDirection::SmVert));
    TStateButton* button = cached->StateButton;
    const bool showButton = obj->Entry()->IsSupportState && statesAllowed;
    // Visibility is settled before the row is laid out, because LayoutRow takes the button into
    // account. A hidden button keeps the null object it was given at the start of the load.
    button->setVisible(showButton);
    if (showButton) {
      button->SetPropObject(obj.get());
      button->UpdateFlag(last);
    }
    // Passes false so that the rows are not all placed again for each property; one RelayoutRows
    // after the loop does it.
    SetPropVisible(name, true, false);
    if (FLayoutMode == TPropLayoutMode::lmVertical) LayoutRow(row);
  }
  RelayoutRows();
  RefreshLayoutAfterLoadProperties();
  if (OnLoadFinished) OnLoadFinished(this);
}

// A title width of 0 counts as 100. In vertical mode that gives a left area of 120 (100 + 18 + 2)
// whether or not the button shows, so the editors line up; an untitled row gets 20 or 2. In
// horizontal mode the button takes room only when shown: without it the left area is 102, and an
// item size of 100 makes the row 202 wide.
void TFeskPropPanelBase::LayoutRow(TPropLayout* ARow) {
  const TPropMapEntry* entry = EntryOf(ARow->PropName());
  if (entry == nullptr) return;
  const bool hasTitle = !entry->Title.isEmpty();
  const int w = !hasTitle ? 0 : (entry->TitleWidth > 0 ? static_cast<int>(entry->TitleWidth) : 100);
  const int s = entry->PropItemSize > 0 ? static_cast<int>(entry->PropItemSize) : 100;
  const int b = ARow->StateButton()->isVisibleTo(ARow) ? kStateButtonWidth : 0;
  ARow->TextControl()->setVisible(hasTitle);
  if (FLayoutMode == TPropLayoutMode::lmVertical) {
    ARow->SetLeftWidth(hasTitle ? w + kStateButtonWidth + 2 : b + 2);
  } else {
    const int left = w + b + (w > 0 ? 2 : 0);
    ARow->SetLeftWidth(left);
    ARow->resize(left + s, ARow->height());
  }
}

void TFeskPropPanelBase::RelayoutRows() {
  if (FIsUseGroup) {
    for (TLsAccordionItem* item : Items()) {
      // Only width is settled here, for instance 294 in a panel 300 wide with a right margin of 6;
      // ReCalcLayout is called once the rows have their sizes.
      const int rowWidth = qMax(0, width() - item->Content()->contentsMargins().right());
      item->Content()->resize(width(), item->Content()->height());
      for (TPropLayout* row : std::as_const(FRows)) {
        if (row->parentWidget() != item->Content()) continue;
        row->resize(rowWidth, row->height());
        LayoutRow(row);
      }
    }
    ReCalcLayout();
    return;
  }
  int pos = 0;
  bool any = false;
  for (TPropLayout* row : std::as_const(FRows)) {
    // isHidden tests the row's own flag, so the layout also works while the panel is not on
    // screen. The gap goes between shown rows only: three rows of 22 end at 74.
    if (row->isHidden()) continue;
    if (any) pos += kRowGap;
    any = true;
    if (FLayoutMode == TPropLayoutMode::lmVertical) {
      row->setGeometry(0, pos, width(), row->height());
      LayoutRow(row);
      pos += row->height();
    } else {
      LayoutRow(row);
      row->setGeometry(pos, 0, row->width(), height());
      pos += row->width();
    }
  }
  // A vertical panel takes the height of its rows; a horizontal one keeps its size.
  if (FLayoutMode == TPropLayoutMode::lmVertical) resize(width(), pos);
}

// Refreshes the named editors without rebuilding the property objects. Names that have no object
// or no editor in the current selection are skipped.
void TFeskPropPanelBase::UpdatePropControlValue(const QStringList& PropNameArr) {
  const QList<TFeskComponent*>& coms = FBuilder->ComList();
  if (coms.isEmpty() || coms.last()->IsDestroying()) return;
  for (const QString& name : PropNameArr) {
    TFeskPropObject* obj = FBuilder->FindPropObject(name);
    if (obj == nullptr || obj->PropControl() == nullptr) continue;
    FBuilder->RefreshPropControl(obj);
  }
}

// Fetches titles and categories from the map again, by entry name. A category serves as both ID
// and title of its group, so the group is looked up by the old one and renamed. The first entry of
// a group does this; later ones no longer find the old ID and leave it alone.
void TFeskPropPanelBase::ResetPropTitleString() {
  for (TPropMapEntry& entry : FPropEntryList) {
    const TPropMapEntry* current = TPropMap::GetItem(entry.Name);
    if (current == nullptr) continue;
    entry.Title = current->Title;
    const QString oldCategory = entry.CategoryID;
    entry.CategoryID = current->CategoryID;
    if (TPropLayout* row = FindRow(entry.Name)) row->TextControl()->setText(entry.Title);
    if (!FIsUseGroup) continue;
    if (TLsAccordionItem* item = GroupOf(oldCategory)) {
      item->SetID(entry.CategoryID);
      item->SetTitle(entry.CategoryID);
    }
  }
}

// Works on the whole row, title included, and does nothing unless the current selection has an
// object with an editor for the property.
void TFeskPropPanelBase::SetPropEnable(const QString& PropName, bool Value) {
  TFeskPropObject* obj = FBuilder->FindPropObject(PropName);
  if (obj == nullptr || obj->PropControl() == nullptr) return;
  QWidget* row = obj->PropControl()->parentWidget();
  if (row == nullptr) return;
  row->setEnabled(Value);
  row->update();
}

// Returns false if the panel has no such row. A caller changing several rows can pass false for
// IsUpdateAtOnce and place them once at the end.
bool TFeskPropPanelBase::SetPropVisible(const QString& PropName, bool Value, bool IsUpdateAtOnce) {
  TPropLayout* row = FindRow(PropName);
  if (row == nullptr) return false;
  row->setVisible(Value);
  const bool vertical = FLayoutMode == TPropLayoutMode::lmVertical;
  platform::SetControlMargins(row, !Value ? QMargins() : vertical ? QMargins(0, 0, 0, 1) : QMargins(0, 0, 4, 0));
  if (IsUpdateAtOnce) RelayoutRows();
  return true;
}

void TFeskPropPanelBase::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(0xFFE5E5E5));
}

void TFeskPropPanelBase::resizeEvent(QResizeEvent* event) {
  TLsAccordion::resizeEvent(event);
  // Only the row widths follow the panel. Calling RelayoutRows here would resize the panel from
  // within its own resize event.
  if (FLayoutMode == TPropLayoutMode::lmVertical && !FIsUseGroup) {
    for (TPropLayout* row : std::as_const(FRows)) row->resize(width(), row->height());
  }
}

}  // namespace tavlo
