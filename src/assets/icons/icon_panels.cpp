/*
 * Shows the icon picker: a title bar with a menu that switches between a PNG picker and an
 * icon-font picker. The panel forwards calls to the current picker, which fills a list from the
 * current tag, feeds the search box through an adapter and shows a preview beside the list. A
 * shared base filters list and viewport events and turns them into calls on the event relay. Rows
 * and search entries borrow the libraries' assets, so they must not be used after a reload. Set
 * both libraries, call BuildInterface, then BuildLibrary.
 */
#include "assets/icons/icon_panels.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "assets/icons/icon_manager.h"
#include "assets/icons/icon_pictures.h"
#include "assets/icons/icon_tag_bar.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "toolkit/icon_zoomer.h"
#include "toolkit/list_box.h"
#include "toolkit/search_edit.h"
#include "toolkit/search_list_view.h"
#include "toolkit/speed_button.h"
#include "toolkit/widget_fill.h"

namespace tavlo {

namespace {

constexpr int kIconRowHeight = 46;
constexpr int kIconColumnWidth = 80;
constexpr int kIconPressReach = 4;

// Built from UCS-4 so that a code above U+FFFF becomes a surrogate pair rather than being cut to
// 16 bits.
QString GlyphText(const TFeskSvgAsset* asset) {
  const char32_t code = static_cast<char32_t>(asset->GetFontCode());
  return QString::fromUcs4(&code, 1);
}

// One search row over a borrowed asset. Glyphs show the full search key, PNG icons the display
// key; matching uses the full key for both. A picture that cannot be read gives an empty pixmap
// instead of an exception inside the search list.
class IconSearchEntry : public ISearchData {
 public:
  IconSearchEntry(TFeskBaseIconAsset* asset, bool vector) : FAsset(asset), FVector(vector) {}
  QString GetMatchContent() const override { return FAsset->SearchKey(); }
  QString GetDisplayName() const override { return FVector ? FAsset->SearchKey() : FAsset->DisplaySearchKey(); }
  QString GetKey() const override { return FAsset->ID(); }
  QPixmap GetBitmap() const override {
    auto* png = dynamic_cast<TFeskIconAsset*>(FAsset);
    if (!png) return {};
    try {
      return QPixmap::fromImage(png->GetBitmap());
    } catch (const Exception&) {
      return {};
    }
  }
  TFeskBaseIconAsset* GetAsset() const { return FAsset; }

 private:
  TFeskBaseIconAsset* FAsset;
  bool FVector;
};

}  // namespace

// The list's own delegate, opened up so that the list can ask where a row
// paints its picture exactly as painting does.
class TIconRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  using QStyledItemDelegate::initStyleOption;
};

// setItemDelegate does not take ownership; the list is the delegate's parent and frees it.
TIconListBox::TIconListBox(QWidget* parent) : TLSListBox(parent), FRowDelegate(new TIconRowDelegate(this)) {
  setItemDelegate(FRowDelegate);
}

// Works out the part of a row that holds its picture, relative to the row. initViewItemOption
// supplies the view's settings and initStyleOption the row's icon, text and font, so both must run
// before the style is asked for a rectangle. A null item gives an empty rectangle.
QRect TIconListBox::PicturePart(QListWidgetItem* item) {
  if (!item) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualItemRect(item);
  FRowDelegate->initStyleOption(&option, indexFromItem(item));
  QRect part;
  if (option.features.testFlag(QStyleOptionViewItem::HasDecoration)) {
    part = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    // A smaller picture is painted at its own size inside the decoration.
    const QSize drawn = option.icon.actualSize(part.size());
    part = QStyle::alignedRect(option.direction, option.decorationAlignment, drawn, part);
  } else {
    // The glyph is painted at its own size inside the text area.
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const QSize glyph = QFontMetrics(option.font).size(0, option.text).boundedTo(text.size());
    part = QStyle::alignedRect(option.direction, option.displayAlignment, glyph, text);
  }
  // Cut to the row, then moved to its origin: a part at (88, 60) in a row starting at (70, 46)
  // becomes (18, 14).
  return part.intersected(option.rect).translated(-option.rect.topLeft());
}

// The role holds a void pointer made from a TFeskBaseIconAsset*, so it must be cast back to that
// same type; storing a derived pointer instead could give a wrong address here. A row without data
// gives null.
TFeskBaseIconAsset* IconRowAsset(const QListWidgetItem* item) {
  return item ? static_cast<TFeskBaseIconAsset*>(item->data(kIconAssetRole).value<void*>()) : nullptr;
}

// A width of 300 gives 300 / 80 + 1 = 4 columns. The added one keeps the result at 1 or more, so
// eventFilter can divide by it.
int IconListColumns(int width) { return width / kIconColumnWidth + 1; }

void TIconSearchAdapter::Fill(const QList<TFeskBaseIconAsset*>& assets) {
  FItems.clear();
  FItems.reserve(static_cast<size_t>(assets.size()));
  for (TFeskBaseIconAsset* asset : assets) FItems.push_back(std::make_unique<IconSearchEntry>(asset, FVector));
}

ISearchData* TIconSearchAdapter::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

// ---- Glyph preview ----

TIconFontZoomer::TIconFontZoomer(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("IconFontZoomer"));
  // The size is set first, since the geometry below is computed from it: at 164 by 164 the glyph
  // area is 144 by 76, and the text is 75 high from y = 85, which leaves 4 pixels below it.
  resize(164, 164);
  FLayout = new QWidget(this);
  FLayout->setGeometry(10, 5, width() - 20, 76);
  FLabel_Icon = new QLabel(FLayout);
  FLabel_Icon->setAlignment(Qt::AlignCenter);
  FLabel_Icon->setGeometry(FLayout->rect());
  FDisplayText = new TIconZoomerText(this);
  FDisplayText->setGeometry(10, 5 + 76 + 4, width() - 20, height() - 5 - 76 - 8);
  hide();
}

// A null asset keeps the glyph and text shown before.
void TIconFontZoomer::SetSourceData(TFeskSvgAsset* asset) {
  if (asset) {
    FAsset = asset;
    resize(164, 164);
    QFont font(asset->LibName());
    font.setPixelSize(60);
    FLabel_Icon->setFont(font);
    FLabel_Icon->setText(GlyphText(asset));
    FDisplayText->SetText(asset->DisplaySearchKey());
  }
  update();
}

void TIconFontZoomer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(0.8);
  painter.fillRect(rect(), QColor::fromRgba(0xFFF3F3F3));
  painter.setPen(QColor::fromRgba(0xFF393939));
  // A one-pixel outline from drawRect reaches one pixel past the rectangle's width and height, so
  // the rectangle is shrunk to keep the right and bottom edges visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- What both pickers share ----

TIconPickerBase::TIconPickerBase(QWidget* parent, TFeskIconEvent* event, bool vector)
    : QFrame(parent), FEvent(event), FAdapter(vector) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FContainer = new QWidget(this);
  FContainer->setObjectName(QStringLiteral("Lay_Container"));
  outer->addWidget(FContainer);
  auto* column = new QVBoxLayout(FContainer);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  FSearch = new TLsSearchEdit(FContainer);
  FSearch->setObjectName(vector ? QStringLiteral("Edt_SearchKey") : QStringLiteral("Edt_Search"));
  FSearch->setFixedHeight(22);
  FSearch->SetPromptText(Msg(TFeskMessageID::msgSearch));
  FSearch->SetDropItemHeight(30);
  FSearch->SetDropDownCount(10);
  FSearch->SetDropBackgoundColor(0xFFF0F0F0);
  FSearch->SetDropNavigationBarHeight(50);
  FSearch->SetAdapter(&FAdapter);
  auto* searchRow = new QHBoxLayout();
  searchRow->setContentsMargins(6, 4, 6, 6);
  searchRow->addWidget(FSearch);
  column->addLayout(searchRow);
}

TIconListBox* TIconPickerBase::NewList(const QString& name) {
  auto* list = new TIconListBox(FContainer);
  list->setObjectName(name);
  list->setViewMode(QListView::IconMode);
  list->setResizeMode(QListView::Adjust);
  list->setMovement(QListView::Static);
  list->setUniformItemSizes(true);
  list->setFocusPolicy(Qt::StrongFocus);
  list->SetAllowDrag(true);
  list->SetDragThumbType(TDragThumbType::TbLeftTop);
  // Marks the list as a source whose drops the page accepts.
  list->setProperty("TagString", QStringLiteral("AutoDrag"));
  // Mouse tracking delivers moves without a pressed button, which the hover preview in eventFilter
  // depends on.
  list->setMouseTracking(true);
  list->viewport()->setMouseTracking(true);
  // The filter goes on both the list and its viewport, because keys and resizes are taken from the
  // list and mouse events from the viewport.
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  static_cast<QVBoxLayout*>(FContainer->layout())->addWidget(list, 1);
  return list;
}

void TIconPickerBase::EnsureTagPanel() {
  if (FIconTagPanel) return;
  FIconTagPanel = new TFeskIconTagPanel(FContainer);
  FIconTagPanel->setObjectName(QStringLiteral("IconTagPanel"));
  auto* row = new QHBoxLayout();
  row->setContentsMargins(6, 2, 6, 0);
  row->addWidget(FIconTagPanel);
  // Index 1 lies between the search row at 0 and the lists, which the pickers' constructors have
  // already added.
  static_cast<QVBoxLayout*>(FContainer->layout())->insertLayout(1, row);
  FIconTagPanel->OnTagChange = [this](TIconTagSource* tag) {
    if (!FIconTags) return;
    FIconTags->SetCurrent(tag);
    BuildLibrary();
  };
  FIconTagPanel->SetIconTags(FIconTags);
}

void TIconPickerBase::SetSearchFocus() { FSearch->setFocus(Qt::OtherFocusReason); }

// Matches by identifier and stops at the first hit. When no list is visible or the asset is not
// under the current tag, the selection stays as it was.
void TIconPickerBase::SelectAssetRow(const TFeskBaseIconAsset* asset) {
  TLSListBox* list = VisibleList();
  if (!list || !asset) return;
  for (int row = 0; row < list->count(); ++row) {
    TFeskBaseIconAsset* own = IconRowAsset(list->item(row));
    if (own && own->ID() == asset->ID()) {
      list->setCurrentRow(row);
      list->scrollToItem(list->item(row));
      return;
    }
  }
}

// Handles two kinds of watched object: first the list itself, for resize and Enter, then its
// viewport, for mouse events. What is handled here still goes on to its target, except Return and
// Enter, which are consumed.
bool TIconPickerBase::eventFilter(QObject* watched, QEvent* event) {
  auto* list = qobject_cast<TLSListBox*>(watched);
  if (list) {
    if (event->type() == QEvent::Resize) {
      const int columns = IconListColumns(list->width());
      if (list->property("ColumnCount").toInt() != columns) list->setProperty("ColumnCount", columns);
      // The view lays rows out in the viewport less a vertical scroll bar it keeps room for,
      // and wraps a row that would reach the last pixel.
      int room = list->maximumViewportSize().width();
      if (list->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        room -= list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
      // For a list 300 wide with 284 pixels of room, 4 columns get (284 - 2) / 4 = 70 pixels; the
      // row then takes 280 and stays clear of the last pixel.
      list->setGridSize(QSize(std::max(1, (room - 2) / columns), kIconRowHeight));
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A list can have a current item that is not selected; such a row is not entered.
        QListWidgetItem* item = list->currentItem();
        if (item && item->isSelected()) ListEnter(list, IconRowAsset(item));
        return true;
      }
    }
    return QFrame::eventFilter(watched, event);
  }
  list = watched->parent() ? qobject_cast<TLSListBox*>(watched->parent()) : nullptr;
  if (!list || watched != list->viewport()) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      // A press at (100, 50) gives a square from (96, 46) to (104, 54), both corners included. The
      // release is compared with it: let go at x = 105 and the end event carries a null asset.
      FListBoxMouseDownPosRange = QRect(at - QPoint(kIconPressReach, kIconPressReach),
                                        at + QPoint(kIconPressReach, kIconPressReach));
      QListWidgetItem* item = list->itemAt(at);
      // The drag shows the row's picture part only.
      if (auto* icons = dynamic_cast<TIconListBox*>(list); icons && item) {
        const QRect part = icons->PicturePart(item);
        list->SetDragThumbOffset(part.topLeft());
        list->SetThumbSize(part.size());
      }
      FEvent->DispatchStartDragEvent(list, IconRowAsset(item));
      break;
    }
    case QEvent::MouseButtonRelease: {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      TFeskBaseIconAsset* asset =
          FListBoxMouseDownPosRange.contains(at) ? IconRowAsset(list->itemAt(at)) : nullptr;
      FEvent->DispatchEndDragEvent(list, asset);
      break;
    }
    case QEvent::MouseMove:
      if (TFeskBaseIconAsset* asset = IconRowAsset(list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())))
        ShowPreview(asset);
      break;
    case QEvent::Enter:
      // Nothing pops up before BuildLibrary has given the preview a parent, nor for a tag without
      // icons. mapTo needs an ancestor of the list, here the window, and the preview lands at the
      // list's top right corner.
      if (Preview() && FIconTags && !FIconTags->GetCurrent()->List().isEmpty() && Preview()->parentWidget()) {
        QWidget* form = Preview()->parentWidget();
        Preview()->move(list->mapTo(form, QPoint(list->width(), 0)));
        Preview()->show();
        Preview()->raise();
      }
      break;
    case QEvent::Leave:
      if (Preview()) Preview()->hide();
      break;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

// ---- PNG picker ----

TFrame_ClassicIcons::TFrame_ClassicIcons(QWidget* parent, TFeskIconEvent* event, TPngIconLibrary* library)
    : TIconPickerBase(parent, event, false), FLibrary(library) {
  setObjectName(QStringLiteral("Frame_ClassicIcons"));
  Lst_Icons = NewList(QStringLiteral("Lst_Icons"));
  // Made without a parent, as the frame may not sit in its window yet; BuildLibrary attaches it to
  // window() so that it can extend beyond the picker.
  FIconZoomer = new TIconZoomer(nullptr);
  FIconZoomer->hide();
  FSearch->OnSearchResult = [this](ISearchData* data) {
    // The key is the asset's id, so the asset is looked up in the library; no data or an unknown
    // id ends the search here.
    TFeskIconAsset* asset = data ? FLibrary->FindAsset(data->GetKey()) : nullptr;
    if (!asset) return;
    FEvent->DispatchSearchEvent(asset);
    SelectAssetRow(asset);
  };
}

// The preview is not a child of this frame, so the frame deletes it itself.
TFrame_ClassicIcons::~TFrame_ClassicIcons() { delete FIconZoomer.data(); }

TIconZoomer* TFrame_ClassicIcons::Zoomer() const { return FIconZoomer; }

void TFrame_ClassicIcons::SetAllAssets(const QList<TFeskIconAsset*>& assets) {
  FAdapter.Fill(QList<TFeskBaseIconAsset*>(assets.begin(), assets.end()));
}

QWidget* TFrame_ClassicIcons::Preview() const { return FIconZoomer; }

// Refills the whole list on each call, so a change to the recent list shows up on the next one.
// Without tags the list ends up empty.
void TFrame_ClassicIcons::BuildLibrary() {
  if (!FIconZoomer->parentWidget()) FIconZoomer->setParent(window());
  EnsureTagPanel();
  Lst_Icons->SetDragThumbType(TDragThumbType::TbLeftTop);
  Lst_Icons->setUpdatesEnabled(false);
  Lst_Icons->clear();
  if (FIconTags) {
    for (TFeskBaseIconAsset* asset : FIconTags->GetCurrent()->List()) {
      auto* item = new QListWidgetItem(Lst_Icons);
      QImage bitmap;
      try {
        bitmap = static_cast<TFeskIconAsset*>(asset)->GetBitmap();
      } catch (const Exception&) {
        // A picture that cannot be read shows an empty row.
      }
      if (!bitmap.isNull()) item->setIcon(QIcon(QPixmap::fromImage(bitmap)));
      item->setData(kIconAssetRole, QVariant::fromValue(static_cast<void*>(asset)));
    }
  }
  Lst_Icons->setUpdatesEnabled(true);
}

void TFrame_ClassicIcons::ListEnter(TLSListBox*, TFeskBaseIconAsset* asset) { FEvent->DispatchSearchEvent(asset); }

void TFrame_ClassicIcons::ShowPreview(TFeskBaseIconAsset* asset) {
  try {
    FIconZoomer->SetSourceData(static_cast<TFeskIconAsset*>(asset)->GetBitmap(), asset->DisplaySearchKey());
  } catch (const Exception&) {
    // No picture: the preview keeps what it showed.
  }
}

// ---- Icon-font picker ----

TFrame_VectorIcons::TFrame_VectorIcons(QWidget* parent, TFeskIconEvent* event)
    : TIconPickerBase(parent, event, true) {
  setObjectName(QStringLiteral("Frame_VectorIcons"));
  FSearch->SetSearchMode(TSearchMode::siFontIcon);
  FSearch->SetNavigationBarMode(TNavigationBarMode::nbmUseBar);
  Lst_AllIconFont = NewList(QStringLiteral("Lst_AllIconFont"));
  Lst_RecentIconFont = NewList(QStringLiteral("Lst_RecentIconFont"));
  Lst_IconFonts = NewList(QStringLiteral("Lst_IconFonts"));
  // With all three hidden, VisibleList returns null until BuildLibrary shows one.
  for (TLSListBox* list : {Lst_AllIconFont, Lst_RecentIconFont, Lst_IconFonts}) list->hide();
  FIconFontZoomer = new TIconFontZoomer(nullptr);
  FSearch->OnDropItemApplyStyle = [](TSearchListViewItem* item, ISearchData* data) {
    // The casts hold because FAdapter creates IconSearchEntry objects and this picker fills it
    // with the glyph assets from SetAllAssets.
    auto* entry = static_cast<IconSearchEntry*>(data);
    auto* glyph = static_cast<TFeskSvgAsset*>(entry->GetAsset());
    item->SetItemOpacity(1);
    item->SetFontIconFamily(glyph->LibName());
    item->SetFontIconCode(GlyphText(glyph));
    item->SetText(glyph->SearchKey());
  };
  FSearch->OnSearchResult = [this](ISearchData* data) {
    TFeskBaseIconAsset* asset = data ? static_cast<IconSearchEntry*>(data)->GetAsset() : nullptr;
    if (!asset) return;
    SelectAssetRow(asset);
    FEvent->DispatchSearchEvent(asset);
  };
}

TFrame_VectorIcons::~TFrame_VectorIcons() { delete FIconFontZoomer.data(); }

TIconFontZoomer* TFrame_VectorIcons::Zoomer() const { return FIconFontZoomer; }

void TFrame_VectorIcons::SetAllAssets(const QList<TFeskSvgAsset*>& assets) {
  FAllAssest = QList<TFeskBaseIconAsset*>(assets.begin(), assets.end());
  // Empties the adapter rather than filling it: BuildLibrary does that on its first run, so a
  // picker that is not opened creates no search entries.
  FAdapter.Fill({});
}

QWidget* TFrame_VectorIcons::Preview() const { return FIconFontZoomer; }

// isHidden reports the list's own flag, so the chosen list is found even while the panel around it
// is not on screen.
TLSListBox* TFrame_VectorIcons::VisibleList() const {
  for (TLSListBox* list : {Lst_AllIconFont, Lst_RecentIconFont, Lst_IconFonts})
    if (!list->isHidden()) return list;
  return nullptr;
}

// Shows one of three lists and fills it on a change of tag. Going from all to recent and back to
// all fills twice: the full list is kept after its first fill, while the recent list and the one
// shared by the other tags are refilled on each switch. A call with the tag unchanged returns
// early and leaves the rows as they are.
void TFrame_VectorIcons::BuildLibrary() {
  if (FAdapter.IsEmpty()) FAdapter.Fill(FAllAssest);
  EnsureTagPanel();
  if (!FIconFontZoomer->parentWidget()) {
    FIconFontZoomer->setParent(window());
    FIconFontZoomer->hide();
  }
  if (!FIconTags) return;
  TIconTagSource* current = FIconTags->GetCurrent();
  if (current == FOldCurrentShowTag) return;
  for (TLSListBox* list : {Lst_AllIconFont, Lst_RecentIconFont, Lst_IconFonts}) list->hide();
  TLSListBox* list = current == FIconTags->GetAll()      ? Lst_AllIconFont
                     : current == FIconTags->GetRecent() ? Lst_RecentIconFont
                                                         : Lst_IconFonts;
  list->show();
  FOldCurrentShowTag = current;
  if (list == Lst_AllIconFont && FAllFilled) return;
  FAllFilled = FAllFilled || list == Lst_AllIconFont;
  ++FFillCount;
  list->SetDragThumbType(TDragThumbType::TbLeftTop);
  list->setUpdatesEnabled(false);
  list->clear();
  for (TFeskBaseIconAsset* asset : current->List()) {
    auto* glyph = static_cast<TFeskSvgAsset*>(asset);
    auto* item = new QListWidgetItem(GlyphText(glyph), list);
    QFont font(glyph->LibName());
    font.setPixelSize(24);
    item->setFont(font);
    item->setTextAlignment(Qt::AlignCenter);
    item->setData(kIconAssetRole, QVariant::fromValue(static_cast<void*>(asset)));
  }
  list->setUpdatesEnabled(true);
}

// Enter on a glyph is reported as the end of a drag, where the PNG picker reports a search hit.
void TFrame_VectorIcons::ListEnter(TLSListBox* list, TFeskBaseIconAsset* asset) {
  FEvent->DispatchEndDragEvent(list, asset);
}

void TFrame_VectorIcons::ShowPreview(TFeskBaseIconAsset* asset) {
  FIconFontZoomer->SetSourceData(static_cast<TFeskSvgAsset*>(asset));
}

// ---- The panel ----

TFrame_IconPanel::TFrame_IconPanel(QWidget* parent, TFeskIconEvent* event) : QFrame(parent), FEvent(event) {
  setObjectName(QStringLiteral("Frame_IconPanel"));
  SetWindowFill(this, 0xFFFAFAFA);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("Layout1"));
  bar->setFixedHeight(28);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(6, 0, 0, 0);
  Lab_IconTitle = new QLabel(Msg(TFeskMessageID::msgIcon), bar);
  Lab_IconTitle->setObjectName(QStringLiteral("Lab_IconTitle"));
  Lab_IconTitle->setStyleSheet(QStringLiteral("color: #707070"));
  row->addWidget(Lab_IconTitle, 1);
  Btn_IconLibMenu = new TLSSpeedButton(bar);
  Btn_IconLibMenu->setObjectName(QStringLiteral("Btn_IconLibMenu"));
  Btn_IconLibMenu->setFixedSize(36, 24);
  Btn_IconLibMenu->SetArrowVisible(true);
  row->addWidget(Btn_IconLibMenu);
  row->addSpacing(6);
  column->addWidget(bar);
  Rect_FontIconLib = new QWidget(this);
  Rect_FontIconLib->setObjectName(QStringLiteral("Rect_FontIconLib"));
  Rect_IconLib = new QWidget(this);
  Rect_IconLib->setObjectName(QStringLiteral("Rect_IconLib"));
  // Both areas get the same stretch; a hidden widget takes no room in a layout, so the visible one
  // fills the panel.
  for (QWidget* rect : {Rect_FontIconLib, Rect_IconLib}) {
    auto* fillLayout = new QVBoxLayout(rect);
    fillLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rect, 1);
  }
  Rect_IconLib->hide();
  Pop_IconLib = new QMenu(this);
  MenuItem_VectorIcon = Pop_IconLib->addAction(Msg(TFeskMessageID::msgMainVectorIcon));
  MenuItem_ClassicIcon = Pop_IconLib->addAction(Msg(TFeskMessageID::msgMainClassicIcon));
  // The mark starts on the vector item to agree with Rect_IconLib being hidden and with the type
  // BuildInterface sets.
  if (std::unique_ptr<QImage> mark = LoadIconPicture(QStringLiteral("checkmark")))
    MenuItem_VectorIcon->setIcon(QIcon(QPixmap::fromImage(*mark)));
  connect(MenuItem_VectorIcon, &QAction::triggered, this, [this] { MenuItem_VectorIconClick(); });
  connect(MenuItem_ClassicIcon, &QAction::triggered, this, [this] { MenuItem_ClassicIconClick(); });
  Btn_IconLibMenu->OnClick = [this](QObject*) {
    Pop_IconLib->popup(Btn_IconLibMenu->mapToGlobal(QPoint(0, Btn_IconLibMenu->height())));
  };
}

// Needs both libraries set and is meant to run once per panel, since a further call would add new
// pickers beside the old ones. The tags are handed over now and read in BuildLibrary; they are
// null when a group holds nothing after a failed load.
void TFrame_IconPanel::BuildInterface() {
  FClassicIcons = new TFrame_ClassicIcons(Rect_IconLib, FEvent, FIconLibrary);
  Rect_IconLib->layout()->addWidget(FClassicIcons);
  FClassicIcons->SetIconTags(FIconLibrary->GetIconTags());
  FClassicIcons->SetAllAssets(FIconLibrary->GetAllAssets());
  FVectorIcons = new TFrame_VectorIcons(Rect_FontIconLib, FEvent);
  Rect_FontIconLib->layout()->addWidget(FVectorIcons);
  FVectorIcons->SetIconTags(FSvgLibrary->GetIconTags());
  FVectorIcons->SetAllAssets(FSvgLibrary->GetAllAssets());
  FLibraryType = TFeskIconLibraryType::iltVectorIcon;
}

// To be called after BuildInterface, which creates both pickers dereferenced here. The throw
// covers a value outside the enumeration.
IIconDisplay& TFrame_IconPanel::Current() const {
  switch (FLibraryType) {
    case TFeskIconLibraryType::iltVectorIcon: return *FVectorIcons;
    case TFeskIconLibraryType::iltClassicIcon: return *FClassicIcons;
  }
  throw EOlvarError(QStringLiteral("UnKnown Error."));
}

void TFrame_IconPanel::BuildLibrary() { Current().BuildLibrary(); }
void TFrame_IconPanel::SetSearchFocus() { Current().SetSearchFocus(); }

// The check mark doubles as the state: a clicked item that already has an icon is the current
// library, and nothing happens. If the mark picture could not be loaded, both icons stay null and
// the switch runs on each click.
void TFrame_IconPanel::SwitchLibrary(QAction* clicked, QAction* other, QWidget* shown, QWidget* hidden,
                                     TFeskIconLibraryType type) {
  if (!clicked->icon().isNull()) return;
  clicked->setIcon(other->icon());
  other->setIcon(QIcon());
  shown->show();
  hidden->hide();
  FLibraryType = type;
  BuildLibrary();
}

void TFrame_IconPanel::MenuItem_VectorIconClick() {
  SwitchLibrary(MenuItem_VectorIcon, MenuItem_ClassicIcon, Rect_FontIconLib, Rect_IconLib,
                TFeskIconLibraryType::iltVectorIcon);
}

void TFrame_IconPanel::MenuItem_ClassicIconClick() {
  SwitchLibrary(MenuItem_ClassicIcon, MenuItem_VectorIcon, Rect_IconLib, Rect_FontIconLib,
                TFeskIconLibraryType::iltClassicIcon);
}

}  // namespace tavlo
