// The component library: the lists of the basic kinds and of the drawer's
// categories, filled from the catalogue, and how they answer the mouse.

#include "app/com_library_list.h"

#include <QEvent>
#include <QIcon>
#include <QListWidgetItem>
#include <QMargins>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/base/fesk_group.h"
#include "core/page_worker_interfaces.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "toolkit/drawer.h"
#include "toolkit/plain_tool_tip.h"
#include "toolkit/style_book.h"

namespace tavlo::app {

namespace {

// ColumnsForListWidth divides a drawer list's width by this.
constexpr int kColumnWidth = 120;
// Columns and ItemHeight are kept as dynamic properties on the list itself, so ListColumns and
// SetListColumns can work from the list alone, with no table beside it.
constexpr char kColumnsProperty[] = "Columns";
constexpr char kItemHeightProperty[] = "ItemHeight";
constexpr char kStyleProperty[] = "StyleLookup";
// Set by Attach on a list that already has its hook, so that a rebuild does not install a second
// one.
constexpr char kHookedProperty[] = "ComListHooked";
// Pixels added on each side of the press point in LstLibraryComsMouseDown.
constexpr float kMouseDownInflate = 4;
constexpr int kDragThumbSize = 40;

bool IsJapanese() { return GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::ja_JP; }
bool IsChinese() {
  const TFeskLangCode code = GetLanguageManager().CurrentLanguageCode();
  return code == TFeskLangCode::zh_CN || code == TFeskLangCode::zh_TW;
}

// The basic kinds stand in one row 32 pixels high: their tiles show the icon
// alone, the name being the tile's hint.
class TIconOnlyTileDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base class fills the option from the model first, so the text has to be cleared after it.
  // Only the painted copy changes: the item keeps its text, from which CreateListBoxItems makes
  // the hint.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.clear();
    option->features &= ~QStyleOptionViewItem::HasDisplay;
  }
};

}  // namespace

// The role holds the model as void*, exactly as CreateListBoxItems stores it; both casts must
// change together. A tile without the role yields an invalid variant and so a null pointer.
TFeskComModel* ComModelOfTile(const QListWidgetItem* AItem) {
  if (AItem == nullptr) return nullptr;
  return static_cast<TFeskComModel*>(AItem->data(kComModelRole).value<void*>());
}

// Qt gives -1 here for a font whose size was set in points; tiles made by CreateListBoxItems have
// a pixel size.
int TileNameSize(const QListWidgetItem* AItem) { return AItem->font().pixelSize(); }

void SetTileNameSize(QListWidgetItem* AItem, int ASize) {
  QFont font = AItem->font();
  font.setPixelSize(ASize);
  AItem->setFont(font);
}

int ListColumns(const TLSListBox* AList) {
  const QVariant columns = AList->property(kColumnsProperty);
  return columns.isValid() ? columns.toInt() : 1;
}

// The grid is worked out even when the column count stays the same, because the viewport may have
// changed its width. With a viewport of 360 and 3 columns a cell is 120 wide. A list without an
// ItemHeight property gets the basic height of 32.
void SetListColumns(TLSListBox* AList, int AColumns) {
  if (AColumns < 1) AColumns = 1;
  if (ListColumns(AList) != AColumns) AList->setProperty(kColumnsProperty, AColumns);
  const int height = AList->property(kItemHeightProperty).toInt();
  // Whole-number division could give 0 for a viewport narrower than its column count; the lower
  // bound keeps a cell at least one pixel wide.
  const int width = std::max(1, AList->viewport()->width() / AColumns);
  AList->setGridSize(QSize(width, height > 0 ? height : kBasicComItemHeight));
}

// Widths of 119, 120 and 250 give 1, 2 and 3 columns, so a list narrower than one column width
// still has one.
int ColumnsForListWidth(double AWidth) { return static_cast<int>(std::trunc(AWidth / kColumnWidth)) + 1; }

// Both limits belong to the narrower case: 120 gives 3, 121 and 200 give 4, and from just above
// 200 the tiles stand in a single row. An empty list then counts as one column, so the result can
// be divided by.
int BasicColumnsForPanelWidth(double APanelWidth, int AItemCount) {
  if (APanelWidth <= 120) return 3;
  if (APanelWidth <= 200) return 4;
  return std::max(1, AItemCount);
}

QPixmap TListBoxItemDragThumbImpl::GetDragThumb(QListWidgetItem* AItem) {
  TFeskComModel* model = ComModelOfTile(AItem);
  if (model == nullptr) return {};
  return QPixmap::fromImage(model->ThumbBmp2x().isNull() ? model->ThumbBmp() : model->ThumbBmp2x());
}

// Looks through the list's direct children, where CreateListBoxItems puts the provider by
// parenting it to the list. A dynamic_cast is used since the class has no Q_OBJECT for
// qobject_cast.
TListBoxItemDragThumbImpl* ItemDragThumbOf(const TLSListBox* AList) {
  for (QObject* child : AList->children()) {
    if (auto* provider = dynamic_cast<TListBoxItemDragThumbImpl*>(child)) return provider;
  }
  return nullptr;
}

TComListEventHook::TComListEventHook(TLSListBox* AList, THandlers AHandlers)
    : QObject(AList), FList(AList), FHandlers(std::move(AHandlers)) {}

// A second call for the same list returns at once and drops its handlers; the first set stays. The
// filter goes on two objects because mouse events arrive at the viewport, while the resize of
// interest is the list's own.
void TComListEventHook::Attach(TLSListBox* AList, THandlers AHandlers) {
  if (AList->property(kHookedProperty).toBool()) return;
  AList->setProperty(kHookedProperty, true);
  auto* hook = new TComListEventHook(AList, std::move(AHandlers));
  AList->installEventFilter(hook);
  AList->viewport()->installEventFilter(hook);
}

// Each event is passed on to the base filter after the handler has run, so the list still selects
// and drags as usual. Resizes of the viewport are left out, or one change of size could be handled
// twice.
bool TComListEventHook::eventFilter(QObject* watched, QEvent* event) {
  const bool onViewport = watched == FList->viewport();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (onViewport && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && FHandlers.MouseDown) {
        FHandlers.MouseDown(FList, static_cast<QMouseEvent*>(event)->globalPosition());
      }
      break;
    // Unlike the press, the release is reported for whichever button. Qt sends a double click as
    // press, release, double click, release, so MouseUp also runs after DblClick without a
    // MouseDown between them.
    case QEvent::MouseButtonRelease:
      if (onViewport && FHandlers.MouseUp) FHandlers.MouseUp(FList);
      break;
    case QEvent::MouseButtonDblClick:
      if (onViewport && FHandlers.DblClick) FHandlers.DblClick(FList, static_cast<QMouseEvent*>(event)->position());
      break;
    case QEvent::Resize:
      if (!onViewport && FHandlers.Resize) FHandlers.Resize(FList);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// Within a category the models keep the order of AModels. A model without a category is left out
// of the result and so gets no tile.
TFrm_Main::TClassifyList TFrm_Main::GetClassifyList(const TComModelList& AModels) {
  TClassifyList result;
  for (TFeskComModel* model : AModels) {
    if (const auto classify = model->ComClassify()) result[*classify].push_back(model);
  }
  return result;
}

// Empty until the drawer exists; drawer items whose content is not a list are passed over.
QList<TLSListBox*> TFrm_Main::DrawerComLists() const {
  QList<TLSListBox*> lists;
  if (!FFeskComDrawer) return lists;
  for (TFeskDrawerItem* item : FFeskComDrawer->Items()) {
    if (auto* list = qobject_cast<TLSListBox*>(item->ContentTargetCtrl())) lists << list;
  }
  return lists;
}

// Sorts the models by category, creates the drawer, prepares and hooks its lists, and fills them
// last, when height, columns and handlers are in place.
void TFrm_Main::BuildComLibraryLists(const TComModelList& AModels) {
  const TClassifyList classify = GetClassifyList(AModels);
  CreateComDrawer();
  // The scroll bars of the categories' lists show on their pale panel.
  FFeskComDrawer->setStyleSheet(StyleSheetOf(QStringLiteral("scrollbarstyle")));
  // Null matches no list, so opening a category clears the selection everywhere. The opened index
  // goes to the options.
  FFeskComDrawer->OnItemOpened = [this](QObject*) {
    CancelOtherListBoxSelection(nullptr);
    GetAppOption().ComClassifyOpenedIndex = FFeskComDrawer->OpenItemIndex();
  };
  TComListEventHook::THandlers handlers;
  handlers.MouseDown = [this](TLSListBox* list, QPointF pos) { LstLibraryComsMouseDown(list, pos); };
  handlers.MouseUp = [this](TLSListBox* list) { LstLibraryComsMouseUp(list); };
  handlers.DblClick = [this](TLSListBox* list, QPointF pos) { Lst_ComsDblClick(list, pos); };
  Lst_BasicComs->setProperty(kItemHeightProperty, kBasicComItemHeight);
  // Attached before Resize is set: the basic list gets its own copy of the handlers with Resize
  // empty, so the column rule of the drawer lists never runs for it.
  TComListEventHook::Attach(Lst_BasicComs, handlers);
  handlers.Resize = [this](TLSListBox* list) { Lst_ComsResize(list); };
  for (TLSListBox* list : DrawerComLists()) {
    list->setProperty(kStyleProperty, QStringLiteral("listboxInvertstyle"));
    list->setProperty(kItemHeightProperty, IsJapanese() ? kComItemHeightJapanese : kComItemHeight);
    // Must follow the ItemHeight property, which SetListColumns reads for the grid.
    SetListColumns(list, kComListColumns);
    list->setIconSize(QSize(48, 48));
    // A long kind name takes a second line rather than being cut.
    list->setWordWrap(true);
    TComListEventHook::Attach(list, handlers);
  }
  Lay_LeftPanelResize();
  // A category without models gives an empty list, so its list box is still cleared and set up.
  const auto modelsOf = [&classify](TFeskComsClassify category) {
    const auto found = classify.find(category);
    return found != classify.end() ? found->second : TComModelList{};
  };
  CreateListBoxItems(Lst_BasicComs, modelsOf(TFeskComsClassify::McBasic));
  for (TFeskDrawerItem* item : FFeskComDrawer->Items()) {
    auto* list = qobject_cast<TLSListBox*>(item->ContentTargetCtrl());
    if (list == nullptr) continue;
    CreateListBoxItems(list, modelsOf(static_cast<TFeskComsClassify>(item->property("TagFloat").toInt())));
  }
}

// Can be called again for the same list: old tiles are cleared, while the delegate and the
// drag-picture provider are made once and kept.
void TFrm_Main::CreateListBoxItems(TLSListBox* AList, const TComModelList& AModels) {
  const bool basic = AList == Lst_BasicComs;
  if (basic) {
    AList->setProperty(kStyleProperty, QStringLiteral("listboxBasicComs"));
    AList->setViewMode(QListView::IconMode);
    AList->setIconSize(QSize(24, 24));
    if (dynamic_cast<TIconOnlyTileDelegate*>(AList->itemDelegate()) == nullptr) {
      // Qt does not take ownership of an item delegate, so the list is made its parent.
      AList->setItemDelegate(new TIconOnlyTileDelegate(AList));
    }
    AList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  AList->SetAllowDrag(true);
  AList->SetDragThumbType(TDragThumbType::TbLeftTop);
  AList->SetIsShowSnapToGuide(true);
  const bool japanese = IsJapanese();
  const int nameSize = IsChinese() ? kResizedNameSize : 10;
  // Painting is held back while the tiles are replaced, so the half-filled list is not drawn.
  AList->setUpdatesEnabled(false);
  AList->clear();
  for (TFeskComModel* model : AModels) {
    auto* item = new QListWidgetItem;
    item->setIcon(model->ThumbIcon());
    item->setText(model->GetDisplayName());
    SetTileNameSize(item, nameSize);
    if (japanese) item->setData(kNameMarginsRole, QVariant::fromValue(QMargins(10, 0, 10, 5)));
    item->setData(kTileStyleRole, basic ? QStringLiteral("listboxitemBasicCom") : QStringLiteral("listboxitemimagestyle"));
    // A bare pointer: the model must outlive the tile.
    item->setData(kComModelRole, QVariant::fromValue(static_cast<void*>(model)));
    item->setToolTip(PlainToolTip(item->text()));
    AList->addItem(item);
  }
  AList->setUpdatesEnabled(true);
  if (ItemDragThumbOf(AList) == nullptr) AList->RegisterItemDragThumb(new TListBoxItemDragThumbImpl(AList));
  // Comes after the fill, so the panel is laid out with the new tiles in place.
  if (basic) Lay_LeftPanelResize();
}

// Keeps one selection across the separate lists: each list but AList loses its current row. With
// null, the basic list is cleared too.
void TFrm_Main::CancelOtherListBoxSelection(TLSListBox* AList) {
  for (TLSListBox* list : DrawerComLists()) {
    if (list != AList) list->setCurrentRow(-1);
  }
  if (Lst_BasicComs != AList) Lst_BasicComs->setCurrentRow(-1);
}

void TFrm_Main::LstLibraryComsMouseDown(TLSListBox* AList, QPointF AScreenPos) {
  CancelOtherListBoxSelection(AList);
  // A square around the press point: a press at (100, 50) gives the range from (96, 46) to (104,
  // 54).
  FListBoxMouseDownPosRange = QRectF(AScreenPos, AScreenPos)
                                  .adjusted(-kMouseDownInflate, -kMouseDownInflate, kMouseDownInflate, kMouseDownInflate);
  AList->SetDragThumbOffset(QPoint(0, 0));
  AList->SetThumbSize(QSize(kDragThumbSize, kDragThumbSize));
  // The list keeps the mouse until the release (Qt grabs it on a press), so
  // the release always reaches it.
  if (FFeskPageWorker != nullptr) FFeskPageWorker->ShowTopLayer();
}

// Counterpart of the ShowTopLayer call made on the press; with no page worker there is no layer to
// hide.
void TFrm_Main::LstLibraryComsMouseUp(TLSListBox*) {
  if (FFeskPageWorker != nullptr) FFeskPageWorker->HideTopLayer();
}

// The hit test is needed beside the selection: a double click on blank space can leave an earlier
// tile selected, which must not be inserted.
void TFrm_Main::Lst_ComsDblClick(TLSListBox* AList, QPointF APos) {
  if (ImageToolRunning() || AList->itemAt(APos.toPoint()) == nullptr) return;
  const QList<QListWidgetItem*> selected = AList->selectedItems();
  TFeskComModel* model = selected.isEmpty() ? nullptr : ComModelOfTile(selected.first());
  if (model != nullptr) InsertLibraryComponent(model->GetTypeID());
}

void TFrm_Main::InsertLibraryComponent(const QString& ATypeID) {
  // At the view's corner, as one undo step.
  TMainManager(*this).InsertComponentFromLibrary(ATypeID, true, QPointF());
}

// Only the resized list gets new columns, but the name size is set on the tiles of each drawer
// list and of the basic list. For a list 250 wide with a viewport of 240 this makes 3 columns of
// 80: the count comes from the full width, the cell from the viewport.
void TFrm_Main::Lst_ComsResize(TLSListBox* AList) {
  SetListColumns(AList, ColumnsForListWidth(AList->width()));
  QList<TLSListBox*> lists = DrawerComLists();
  lists.prepend(Lst_BasicComs);
  for (TLSListBox* list : lists) {
    for (int i = 0; i < list->count(); ++i) SetTileNameSize(list->item(i), kResizedNameSize);
  }
}

}  // namespace tavlo::app
