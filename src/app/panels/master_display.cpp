/*
 * Shows the master pages of the open project as a grid of thumbnail tiles, with a search box, a
 * sort menu, rename and delete, and an enlarged preview beside the list. RefreshMasters rebuilds
 * the tiles from the document's master module; a tile holds a plain pointer to its page and
 * reports rename and delete through callbacks to the frame. The frame's event filter watches the
 * search box, the list and the list's viewport, and turns what happens there into preview changes,
 * search refreshes and project events. Tiles let the mouse through to the list except while their
 * title is being edited. A factory function registered at the end lets the project manager create
 * the panel.
 */
#include "app/panels/master_display.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/panels/panel_pictures.h"
#include "assets/icons/icon_pictures.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "foundation/deferred_call.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "platform/align_layout.h"
#include "toolkit/alert.h"
#include "toolkit/list_box.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"
#include "toolkit/widget_fill.h"

namespace tavlo {

namespace {

// The tile side is both the height of a grid cell and the width by which columns are counted.
constexpr int kMasterTileSide = 120;
constexpr int kMasterZoomSide = 164;
constexpr int kMasterZoomImageHeight = 108;
constexpr QRgb kMasterPanelFill = 0xFFFAFAFA;

QString MasterText(TFeskMessageID AID) { return MessageStrs()[AID]; }

bool IsChineseInterface() {
  const TFeskLangCode language = GetLanguageManager().CurrentLanguageCode();
  return language == TFeskLangCode::zh_CN || language == TFeskLangCode::zh_TW;
}

// Gives a null pixmap when there is no master or no thumbnail yet; callers test for that before
// scaling.
QPixmap MasterThumbPixmap(TFeskMasterPage* AMaster) {
  const QImage* thumb = AMaster != nullptr ? AMaster->GetThumb() : nullptr;
  return thumb != nullptr ? QPixmap::fromImage(*thumb) : QPixmap();
}

}  // namespace

// ---------------------------------------------------------------- search

TMasterSearchData::TMasterSearchData(TFeskMasterPage* AMasterPage)
    : FID(AMasterPage->ID()), FSearchText(AMasterPage->Title()), FDisplayName(AMasterPage->GetTreePath(QStringLiteral("/"))) {
  // In a Chinese interface the converted title follows the original after a comma, so a search can
  // match either form. The language is read when the entry is made, and entries are made anew at
  // each refresh.
  if (IsChineseInterface()) FSearchText += QLatin1Char(',') + ConvertStringToEnString(AMasterPage->Title());
}

// The old entries are freed first, so pointers handed out by GetItem are no longer valid after
// this call. Without a project or document the list is left empty.
void TMasterSearchAdapter::RefreshAdapters(TProjectManager* AProjectManager) {
  FList.clear();
  TFeskDocument* document = AProjectManager != nullptr ? AProjectManager->GetDocument() : nullptr;
  if (document == nullptr) return;
  document->TraverseAllNodes(
      [this](TFeskAbstractNode* node) {
        if (auto* master = dynamic_cast<TFeskMasterPage*>(node)) FList.push_back(std::make_unique<TMasterSearchData>(master));
      },
      TNodeDataTypes{TNodeDataType::ndtMasterPageData}, false);
}

// The entry stays owned by the adapter. An index outside the list gives null.
ISearchData* TMasterSearchAdapter::GetItem(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) return nullptr;
  return FList[static_cast<size_t>(AIndex)].get();
}

// ---------------------------------------------------------------- tile

TItemRender::TItemRender(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("MasterTile"));
  // Presses go through to the list, which selects and drags the tile.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(this);
  // Nine pixels on the left, top and right leave room for the frame that paintEvent draws 6.5
  // pixels in from the edge.
  column->setContentsMargins(6 + 3, 6 + 3, 6 + 3, 6);
  column->setSpacing(1);
  FImage = new QLabel(this);
  FImage->setObjectName(QStringLiteral("FImage"));
  FImage->setAlignment(Qt::AlignCenter);
  // The tiny minimum and the ignored size policy keep the picture's own size from stretching the
  // tile.
  FImage->setMinimumSize(1, 1);
  FImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  column->addWidget(FImage, 1);
  FText = new QLabel(this);
  FText->setObjectName(QStringLiteral("FText"));
  FText->setFixedHeight(17);
  FText->setAlignment(Qt::AlignCenter);
  QFont font = FText->font();
  font.setPixelSize(11);
  FText->setFont(font);
  FText->setFocusPolicy(Qt::NoFocus);
  column->addWidget(FText);
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("FEdit"));
  FEdit->setFixedHeight(17);
  FEdit->setMaxLength(50);
  FEdit->hide();
  // Lets this tile see Enter, Escape and the loss of focus before the editor handles them.
  FEdit->installEventFilter(this);
  column->addWidget(FEdit);
}

void TItemRender::SetMasterPage(TFeskMasterPage* AMaster) {
  FPage = AMaster;
  FText->setText(AMaster != nullptr ? AMaster->Title() : QString());
  const QPixmap thumb = MasterThumbPixmap(AMaster);
  // Scales into a box of 102 by 84. In height a tile of 120 loses 15 to margins, 1 to spacing and
  // 17 to the title, which leaves 87, so the picture fits.
  FImage->setPixmap(thumb.isNull() ? QPixmap() : thumb.scaled(kMasterTileSide - 18, kMasterTileSide - 36, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
}

// Called by the frame when a key is released in the list, for the selected tile.
void TItemRender::DoKeyUP(int AKey) {
  if (AKey == Qt::Key_Delete) {
    if (OnDelete) OnDelete(FPage);
  } else if (AKey == Qt::Key_F2) {
    StartRename();
  }
}

void TItemRender::StartRename() {
  if (FPage == nullptr) return;
  // Cleared before the editor takes the focus, so that losing it later counts as an ordinary end
  // of editing.
  HasExited = false;
  // The editor needs the mouse for placing the cursor and selecting text; every way out of editing
  // lets the mouse through again.
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  FEdit->setText(FPage->Title());
  FText->hide();
  FEdit->show();
  FEdit->setFocus(Qt::OtherFocusReason);
  FEdit->selectAll();
}

// Ends editing without a rename. Callers set HasExited first, because hiding the focused editor
// can raise a focus loss that would otherwise be taken as a commit.
void TItemRender::CloseEditing() {
  FText->show();
  FEdit->hide();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The parent is the list's viewport, where setItemWidget puts the tile. Giving it the focus lets
  // the list receive keys such as F2 and Delete again.
  if (QWidget* list = parentWidget()) list->setFocus(Qt::OtherFocusReason);
}

void TItemRender::ScheduleRename(const QString& AText) {
  // Page and text are captured now, so the delayed call uses what was edited even if the tile is
  // given another page meanwhile.
  TFeskMasterPage* master = FPage;
  // The list may be rebuilt before then; a freed tile runs nothing.
  CallByTimeOut(10, [this, master, AText] {
    if (OnRename) OnRename(master, AText);
  }, this);
}

// Enter and a loss of focus commit the trimmed text, and Escape drops it. In either commit an
// unchanged title schedules nothing.
bool TItemRender::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FEdit || FPage == nullptr) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Set before the editor is hidden, so that the focus loss this may cause does not schedule
      // the same rename a second time.
      HasExited = true;
      const QString text = FEdit->text().trimmed();
      if (text != FPage->Title()) {
        FEdit->hide();
        FText->show();
        setAttribute(Qt::WA_TransparentForMouseEvents);
        ScheduleRename(text);
      } else {
        CloseEditing();
      }
      // The key is used up here, so neither the editor nor the list acts on it as well.
      return true;
    }
    if (key == Qt::Key_Escape) {
      HasExited = true;
      CloseEditing();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut && FEdit->isVisible()) {
    // After Enter or Escape the outcome is already settled, so the focus loss that follows is
    // ignored.
    if (!HasExited) {
      const QString text = FEdit->text().trimmed();
      FEdit->hide();
      FText->show();
      setAttribute(Qt::WA_TransparentForMouseEvents);
      if (text != FPage->Title()) ScheduleRename(text);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TItemRender::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half pixel puts the one-pixel pen on pixel centres, which keeps the straight edges sharp.
  // A tile of 120 by 120 gets a frame of 107 by 107.
  const QRectF area = QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5);
  painter.setPen(QPen(QColor::fromRgba(0xFF999999), 1));
  painter.setBrush(QColor::fromRgba(0xFFF3F3F1));
  painter.drawRoundedRect(area, 5, 5);
}

// ---------------------------------------------------------------- zoom panel

TMasterZoomer::TMasterZoomer(QWidget* AParent) : QFrame(AParent) {
  setObjectName(QStringLiteral("MasterZoomer"));
  // The preview never takes the mouse, so widgets under it keep getting their events.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(5, 5, 5, 5);
  column->setSpacing(5);
  FImage = new QLabel(this);
  FImage->setAlignment(Qt::AlignCenter);
  FImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  column->addWidget(FImage);
  FTitle = new QLabel(this);
  FTitle->setWordWrap(true);
  FTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  column->addWidget(FTitle, 1);
  resize(kMasterZoomSide, kMasterZoomSide);
  hide();
}

void TMasterZoomer::SetSource(TFeskMasterPage* AMaster) {
  // Mouse moves over one tile pass the same master again and again; returning here spares
  // rescaling its picture each time.
  if (AMaster != nullptr && AMaster == FMaster) return;
  if (AMaster != nullptr) {
    resize(kMasterZoomSide, kMasterZoomSide);
    // With margins of 5 and a spacing of 5, the picture's 108 pixels leave 164 - 10 - 108 - 5 = 41
    // for the wrapped title.
    FImage->setFixedHeight(kMasterZoomImageHeight);
    const QPixmap thumb = MasterThumbPixmap(AMaster);
    FImage->setPixmap(thumb.isNull() ? QPixmap()
                                     : thumb.scaled(kMasterZoomSide - 10, kMasterZoomImageHeight, Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
    FTitle->setText(AMaster->Title());
    FMaster = AMaster;
  }
  update();
}

void TMasterZoomer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The opacity covers only the background and border drawn here; the labels are child widgets and
  // paint themselves in full.
  painter.setOpacity(0.8);
  painter.setPen(QPen(QColor::fromRgba(0xFF393939), 1));
  painter.setBrush(QColor::fromRgba(0xFFF3F3F3));
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---------------------------------------------------------------- panel

TFrame_MasterDisplay::TFrame_MasterDisplay(QWidget* AOwner, TProjectManager* AProjectManager)
    : QFrame(AOwner), FProjectManager(AProjectManager), FAdapter(std::make_unique<TMasterSearchAdapter>()) {
  setObjectName(QStringLiteral("Frame_MasterDisplay"));
  SetWindowFill(this, kMasterPanelFill);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* titleRow = new QHBoxLayout();
  titleRow->setContentsMargins(0, 0, 0, 0);
  Lab_MasterTitle = new QLabel(this);
  Lab_MasterTitle->setObjectName(QStringLiteral("Lab_MasterTitle"));
  Lab_MasterTitle->setStyleSheet(QStringLiteral("color: #707070; margin-left: 6px;"));
  Lab_MasterTitle->setFixedHeight(28);
  titleRow->addWidget(Lab_MasterTitle, 1);
  BtnMasterSort = new TLSSpeedButton(this);
  BtnMasterSort->setObjectName(QStringLiteral("BtnMasterSort"));
  BtnMasterSort->setFixedSize(36, 24);
  BtnMasterSort->SetArrowVisible(true);
  BtnMasterSort->SetBitmapSize(16);
  BtnMasterSort->SetBitmap(app::PanelPicture(QStringLiteral("BtnMasterSort")));
  titleRow->addWidget(BtnMasterSort);
  titleRow->addSpacing(6);
  column->addLayout(titleRow);

  Edt_Search = new TLsSearchEdit(this);
  Edt_Search->setObjectName(QStringLiteral("Edt_Search"));
  Edt_Search->setFixedHeight(22);
  Edt_Search->SetDropItemHeight(30);
  Edt_Search->SetDropDownCount(10);
  Edt_Search->SetDropBackgoundColor(0xFFF0F0F0);
  // The frame keeps ownership of the adapter, which is why the destructor takes it off the search
  // box again.
  Edt_Search->SetAdapter(FAdapter.get());
  Edt_Search->installEventFilter(this);
  auto* searchRow = new QHBoxLayout();
  searchRow->setContentsMargins(6, 4, 6, 6);
  searchRow->addWidget(Edt_Search);
  column->addLayout(searchRow);

  Lst_Master = new TLSListBox(this);
  Lst_Master->setObjectName(QStringLiteral("Lst_Master"));
  Lst_Master->setViewMode(QListView::IconMode);
  Lst_Master->setResizeMode(QListView::Adjust);
  Lst_Master->setMovement(QListView::Static);
  // Holds because LayoutColumns and RefreshMasters give every item the grid size as its size hint.
  Lst_Master->setUniformItemSizes(true);
  Lst_Master->setFrameShape(QFrame::NoFrame);
  Lst_Master->SetAllowDrag(true);
  Lst_Master->SetDragThumbType(TDragThumbType::TbCenter);
  // Marks the list as a source whose drops the page accepts.
  Lst_Master->setProperty("TagString", QStringLiteral("AutoDrag"));
  // Without tracking, Qt reports moves only while a button is held, and the preview could not
  // follow a hovering pointer.
  Lst_Master->setMouseTracking(true);
  Lst_Master->viewport()->setMouseTracking(true);
  // Both are watched because resizes and keys arrive at the list itself, while mouse, enter and
  // leave events arrive at its viewport.
  Lst_Master->installEventFilter(this);
  Lst_Master->viewport()->installEventFilter(this);
  column->addWidget(Lst_Master, 1);

  Popup_Options = new QMenu(this);
  Popup_Options->setObjectName(QStringLiteral("Popup_Options"));
  Mem_SortByName = Popup_Options->addAction(QString());
  Mem_SortByName->setObjectName(QStringLiteral("Mem_SortByName"));
  Mem_SortByDate = Popup_Options->addAction(QString());
  Mem_SortByDate->setObjectName(QStringLiteral("Mem_SortByDate"));
  Popup_Items = new QMenu(this);
  Popup_Items->setObjectName(QStringLiteral("Popup_Items"));
  Mem_Rename = Popup_Items->addAction(QString());
  Mem_Rename->setObjectName(QStringLiteral("Mem_Rename"));
  Mem_Delete = Popup_Items->addAction(QString());
  Mem_Delete->setObjectName(QStringLiteral("Mem_Delete"));

  connect(Popup_Options, &QMenu::aboutToShow, this, [this] { SortMenuShowing(); });
  connect(Mem_SortByName, &QAction::triggered, this, [this] { ChooseSort(true); });
  connect(Mem_SortByDate, &QAction::triggered, this, [this] { ChooseSort(false); });
  // The item menu also opens over an empty part of the list, so its commands are switched by the
  // selection each time it is shown.
  connect(Popup_Items, &QMenu::aboutToShow, this, [this] {
    const bool selected = SelectedTile() != nullptr;
    Mem_Rename->setEnabled(selected);
    Mem_Delete->setEnabled(selected);
  });
  connect(Mem_Rename, &QAction::triggered, this, [this] {
    if (TItemRender* tile = SelectedTile(); tile != nullptr && tile->MasterPage() != nullptr) tile->StartRename();
  });
  connect(Mem_Delete, &QAction::triggered, this, [this] {
    if (TItemRender* tile = SelectedTile()) DeleteMaster(tile->MasterPage());
  });
  BtnMasterSort->OnClick = [this](QObject*) { ShowSortMenu(); };
  Edt_Search->OnSearchResult = [this](ISearchData* data) {
    auto* entry = dynamic_cast<TMasterSearchData*>(data);
    TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
    if (entry == nullptr || document == nullptr) return;
    // A search entry holds an ID instead of a page pointer, so a master removed since the last
    // refresh is just not found. A hit raises the same event as a double click on a tile.
    if (TFeskMasterPage* master = document->FindMasterByID(entry->ID())) {
      FProjectManager->Events()->DoProjectCreateMasterEvent(master);
    }
  };

  // Sets the grid size that RefreshMasters later copies into each new item.
  LayoutColumns();
  ResetStrings();
  // The preview is a child of the owner's window and not of this frame, so it can extend beyond
  // the list's right edge without being clipped.
  FMasterZoomer = new TMasterZoomer(AOwner != nullptr ? AOwner->window() : nullptr);
  platform::SetControlAlign(this, platform::TAlignLayout::Client);
}

TFrame_MasterDisplay::~TFrame_MasterDisplay() {
  // FAdapter is a member and is destroyed before Qt deletes the child widgets, so the search box
  // must let go of it now.
  Edt_Search->SetAdapter(nullptr);
  // The window is the preview's Qt parent, so it would outlive this frame if it were not deleted
  // here.
  delete FMasterZoomer.data();
}

// Only sets texts on existing widgets, so it can be run again for another language. The
// constructor must have made the labels and menu entries first.
void TFrame_MasterDisplay::ResetStrings() {
  Lab_MasterTitle->setText(MasterText(TFeskMessageID::msgMaster));
  Edt_Search->SetPromptText(MasterText(TFeskMessageID::msgSearch));
  Mem_Rename->setText(MasterText(TFeskMessageID::msgRename));
  Mem_Delete->setText(MasterText(TFeskMessageID::msgDelete));
  Mem_SortByName->setText(MasterText(TFeskMessageID::msgSortByName));
  Mem_SortByDate->setText(MasterText(TFeskMessageID::msgSortByTime));
}

// A width of 119 gives 1 column, 120 gives 2 and 300 gives 3. The result is at least 1 for a real
// width, so LayoutColumns can divide by it.
int TFrame_MasterDisplay::ColumnsForWidth(int AWidth) { return AWidth / kMasterTileSide + 1; }

void TFrame_MasterDisplay::LayoutColumns() {
  FColumnCount = ColumnsForWidth(Lst_Master->width());
  // The view wraps a row that would reach its last pixel, and keeps room for a scroll bar.
  int room = Lst_Master->maximumViewportSize().width();
  room -= Lst_Master->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Lst_Master);
  // For a list 300 wide without a frame and with a 16 pixel scroll bar, room is 284 and each of
  // the 3 columns gets 282 / 3 = 94. The lower limit of 1 keeps the cell valid while the list is
  // still very narrow.
  Lst_Master->setGridSize(QSize(std::max(1, (room - 2) / FColumnCount), kMasterTileSide));
  // Size hints are stored per item, so tiles already in the list need the new cell size too.
  for (int row = 0; row < Lst_Master->count(); ++row) Lst_Master->item(row)->setSizeHint(Lst_Master->gridSize());
}

// Rebuilds the list from nothing, so the selection is lost and so is a rename still waiting on an
// old tile. Painting is held back until the new tiles are in place.
void TFrame_MasterDisplay::RefreshMasters() {
  Lst_Master->setUpdatesEnabled(false);
  Lst_Master->clear();
  if (FMasterZoomer) {
    FMasterZoomer->SetSource(nullptr);
    FMasterZoomer->hide();
  }
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  TFeskMainMasterModule* module = document != nullptr ? document->GetMasterModule() : nullptr;
  if (module != nullptr) {
    for (TFeskMasterPage* master : module->ToArray()) {
      // In team projects DeleteMaster only marks a master and leaves it in the module, so it has
      // to be skipped here.
      if (master->IsDeleted()) continue;
      auto* item = new QListWidgetItem(Lst_Master);
      item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("MasterID"), master->ID()}});
      item->setSizeHint(Lst_Master->gridSize());
      // Made without a parent because setItemWidget hands the tile to the list, which then owns
      // it.
      auto* tile = new TItemRender(nullptr);
      tile->SetMasterPage(master);
      tile->OnRename = [this](TFeskMasterPage* m, const QString& title) { RenameMaster(m, title); };
      tile->OnDelete = [this](TFeskMasterPage* m) { DeleteMaster(m); };
      Lst_Master->setItemWidget(item, tile);
    }
  }
  Lst_Master->setUpdatesEnabled(true);
}

// Focus arriving at the search box also refills its adapter, through eventFilter.
void TFrame_MasterDisplay::SetSearchFocus() { Edt_Search->setFocus(Qt::OtherFocusReason); }

// A row outside the list gives null, as QListWidget has no item there.
TItemRender* TFrame_MasterDisplay::Tile(int ARow) const {
  QListWidgetItem* item = Lst_Master->item(ARow);
  return item != nullptr ? qobject_cast<TItemRender*>(Lst_Master->itemWidget(item)) : nullptr;
}

// Gives -1 when no tile shows the master, for example after a rebuild left it out.
int TFrame_MasterDisplay::RowOf(const TFeskMasterPage* AMaster) const {
  for (int row = 0; row < Lst_Master->count(); ++row)
    if (TItemRender* tile = Tile(row); tile != nullptr && tile->MasterPage() == AMaster) return row;
  return -1;
}

TItemRender* TFrame_MasterDisplay::SelectedTile() const {
  const QList<QListWidgetItem*> selected = Lst_Master->selectedItems();
  if (selected.isEmpty()) return nullptr;
  return qobject_cast<TItemRender*>(Lst_Master->itemWidget(selected.constFirst()));
}

// The point is in viewport coordinates; a spot without a tile gives null.
TFeskMasterPage* TFrame_MasterDisplay::MasterAt(const QPoint& AViewportPoint) const {
  QListWidgetItem* item = Lst_Master->itemAt(AViewportPoint);
  auto* tile = item != nullptr ? qobject_cast<TItemRender*>(Lst_Master->itemWidget(item)) : nullptr;
  return tile != nullptr ? tile->MasterPage() : nullptr;
}

void TFrame_MasterDisplay::ShowSortMenu() {
  // Opens just below the button, aligned with its left edge. Showing the menu runs SortMenuShowing
  // first, which sets the check mark.
  Popup_Options->popup(BtnMasterSort->mapToGlobal(QPoint(0, BtnMasterSort->height())));
}

void TFrame_MasterDisplay::SortMenuShowing() {
  // Both marks are cleared first, so the previous choice does not stay marked beside the current
  // one.
  Mem_SortByName->setIcon(QIcon());
  Mem_SortByDate->setIcon(QIcon());
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr) return;
  QAction* current = nullptr;
  switch (document->GetMasterModule()->SortType()) {
    case TAssetSortType::stSortByName: current = Mem_SortByName; break;
    case TAssetSortType::stSortByDate: current = Mem_SortByDate; break;
    default: throw Exception(QStringLiteral("UnKnown Error."));
  }
  // If the picture cannot be loaded the menu still opens, just without a mark.
  if (std::unique_ptr<QImage> mark = LoadIconPicture(QStringLiteral("checkmark"))) {
    current->setIcon(QIcon(QPixmap::fromImage(*mark)));
  }
}

void TFrame_MasterDisplay::ChooseSort(bool AByName) {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr) return;
  document->GetMasterModule()->SetSortType(AByName ? TAssetSortType::stSortByName : TAssetSortType::stSortByDate);
  // The refresh goes through the project manager's registered display, and tiles then follow the
  // order the module returns.
  if (IMasterDisplay* masters = FProjectManager->Masters()) masters->RefreshMasters();
}

// Runs a moment after editing ended, so it checks again that a tile is selected and that the
// master is still listed.
void TFrame_MasterDisplay::RenameMaster(TFeskMasterPage* AMaster, const QString& ATitle) {
  TItemRender* tile = SelectedTile();
  if (tile == nullptr || AMaster == nullptr || RowOf(AMaster) < 0) return;
  const QString title = ATitle.trimmed();
  // A refused title changes nothing: the tile's label was only hidden during editing and still
  // holds the old text.
  if (!CheckFileName(title, false)) return;
  AMaster->SetTitle(title);
  // The tile is looked up again after the title is set, in case the list was rebuilt in between.
  if (TItemRender* shown = Tile(RowOf(AMaster))) shown->SetMasterPage(AMaster);
}

// Works in a fixed order: save the open page, refuse if pages still use the master, ask the user,
// then mark or remove it and rebuild the list.
void TFrame_MasterDisplay::DeleteMaster(TFeskMasterPage* AMaster) {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (AMaster == nullptr || document == nullptr) return;
  // The open page is written back first, so its use of the master is counted.
  if (IProjectDisplay* tree = FProjectManager->Display()) {
    if (TFeskPage* open = tree->GetCurrentOpenPage()) {
      FProjectManager->Events()->DoProjectPageChangeEvent(open, TPageChangeMode::PmOnlySave);
    }
  }
  const QStringList users = AMaster->ToPageReferenceArray();
  if (!users.isEmpty()) {
    QString text = MasterText(TFeskMessageID::msgProjectMasterRemoverErrorByPageUsing);
    for (const QString& id : users) {
      TFeskAbstractNode* page = document->FindPageByID(id);
      // Pages in the trash count as users too, so an ID not found among the normal pages is looked
      // up there.
      if (page == nullptr && document->GetTrashModule() != nullptr) page = document->GetTrashModule()->FindNodeByID(id);
      // An ID found in neither place gets no line in the message, but the deletion is still
      // refused.
      if (page == nullptr) continue;
      text += QStringLiteral("\r\n") + page->GetTreePath(QStringLiteral("/"));
    }
    TAlert::Ok(text, MasterText(TFeskMessageID::msgProjectRemoverErrorTitle));
    return;
  }
  // Deleting a master cannot be undone: ask first.
  TAlert::YesNo(MasterText(TFeskMessageID::msgSureWantToDeleteSingle));
  if (TAlert::ModalResult != modal::mrYes && TAlert::ModalResult != modal::mrOk) return;
  if (document->IsTeamProject()) {
    // Team projects keep the master, marked, so the deletion reaches the server.
    AMaster->SetIsDeleted(true);
    AMaster->SetIsModified(true);
  } else {
    // AMaster must not be used after this removal. The tiles still hold its pointer until
    // RefreshMasters replaces them.
    document->GetMasterModule()->RemoveNode(AMaster, true);
  }
  RefreshMasters();
}

void TFrame_MasterDisplay::ListMouseMove(const QPoint& AViewportPoint) {
  if (!FMasterZoomer) return;
  if (TFeskMasterPage* master = MasterAt(AViewportPoint)) {
    FMasterZoomer->SetSource(master);
    if (!FMasterZoomer->isVisible()) {
      FMasterZoomer->show();
      // Raised so that the window's other child widgets do not cover it.
      FMasterZoomer->raise();
    }
  } else {
    FMasterZoomer->hide();
  }
}

void TFrame_MasterDisplay::contextMenuEvent(QContextMenuEvent* event) {
  // The list selects the tile under the pointer and passes the event on.
  if (!Lst_Master->geometry().contains(event->pos())) return;
  // Reached only for points inside the list; elsewhere in the frame the request is ignored.
  Popup_Items->popup(event->globalPos());
  event->accept();
}

// Only observes: no branch reports an event as handled, so the widgets still do their own
// selecting, scrolling and dragging.
bool TFrame_MasterDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edt_Search) {
    // Entries are gathered each time the search box gets the focus, so a search sees the masters
    // and titles of that moment.
    if (event->type() == QEvent::FocusIn) FAdapter->RefreshAdapters(FProjectManager);
    return QFrame::eventFilter(watched, event);
  }
  if (watched == Lst_Master) {
    if (event->type() == QEvent::Resize) {
      LayoutColumns();
    } else if (event->type() == QEvent::KeyRelease) {
      // Acts on the release of the key and only with a tile selected; the tile decides what the
      // key means.
      if (TItemRender* tile = SelectedTile()) tile->DoKeyUP(static_cast<QKeyEvent*>(event)->key());
    }
    return QFrame::eventFilter(watched, event);
  }
  if (watched != Lst_Master->viewport()) return QFrame::eventFilter(watched, event);
  TProjectEventAdapter* events = FProjectManager != nullptr ? FProjectManager->Events() : nullptr;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A press counts only over a tile, so clicking an empty part of the list announces nothing.
      if (events != nullptr && Lst_Master->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != nullptr) {
        events->DoProjectMasterMouseEvent(Lst_Master, TMasterMouseEvent::evtMouseDown);
      }
      break;
    case QEvent::MouseButtonRelease:
      // Sent wherever the button is released, so a press that began on a tile gets its matching
      // end even when the pointer has moved off it.
      if (events != nullptr) events->DoProjectMasterMouseEvent(Lst_Master, TMasterMouseEvent::evtMouseUp);
      break;
    case QEvent::MouseButtonDblClick: {
      TFeskMasterPage* master = MasterAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      TItemRender* tile = SelectedTile();
      // Needs both a tile under the pointer and a selected one; the master announced is that of
      // the selected tile.
      if (events != nullptr && master != nullptr && tile != nullptr) {
        events->DoProjectCreateMasterEvent(tile->MasterPage());
      }
      break;
    }
    case QEvent::MouseMove: ListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint()); break;
    case QEvent::Enter:
      if (FMasterZoomer && FMasterZoomer->parentWidget() != nullptr) {
        // Places the preview at the list's top right corner. The point is converted to the
        // preview's parent, which mapTo requires to be an ancestor of the list; the owner's window
        // is one.
        FMasterZoomer->move(Lst_Master->mapTo(FMasterZoomer->parentWidget(), QPoint(Lst_Master->width(), 0)));
      }
      break;
    case QEvent::Leave:
      if (FMasterZoomer) FMasterZoomer->hide();
      break;
    default: break;
  }
  return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- registration

void RegisterMasterDisplay() {
  // Starts from a copy of the current factory and replaces one function, so creators registered
  // earlier for other displays are kept.
  TProjectDisplayFactory factory = GetProjectDisplayFactory();
  factory.CreateMasterDisplay = [](TProjectManager* AManager, QWidget* AParent) {
    // The caller owns the frame although AParent is also its Qt parent, so the pointer must be
    // released before AParent is destroyed, or the frame would be deleted twice.
    return std::unique_ptr<IMasterDisplay>(new TFrame_MasterDisplay(AParent, AManager));
  };
  RegisterProjectDisplayFactory(std::move(factory));
}

}  // namespace tavlo
