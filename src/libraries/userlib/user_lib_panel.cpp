/*
 * Shows the libraries of a group as a stack of drawers, one grid of component cards per library,
 * under a search box and a row of buttons. BuildLibrary is the centre: it compares the drawers
 * with the group's shown libraries, remakes them when needed, refills the grids and the search
 * list, and sets the heights. Grids and their items hold identifiers rather than pointers, and
 * each action looks the library or component up again. Edits change the group first and then call
 * BuildLibrary, while presses, releases, double clicks and search hits go out through the
 * manager's event object. The group has to be set before a build can show anything.
 */
#include "libraries/userlib/user_lib_panel.h"

#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "foundation/user_manager.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/userlib/user_lib_dialogs.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_manager_dlg.h"
#include "libraries/userlib/user_lib_public_dlg.h"
#include "libraries/userlib/user_lib_sync_all.h"
#include "toolkit/drawer.h"
#include "toolkit/main_form.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

constexpr QRgb kPanelFill = 0xFFFAFAFA;
constexpr QRgb kCardFill = 0xFFF3F3F1;
constexpr QRgb kCardBorder = 0xFF999999;
constexpr QRgb kCardSelected = 0xFF2A8CFF;
constexpr int kCardInset = 6;
constexpr int kColumnWidth = 120;

// Sets both roles because item views and scroll areas paint with Base while plain widgets use
// Window. The palette colour shows on a plain widget only with auto-fill switched on.
void Fill(QWidget* widget, QRgb color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(color));
  palette.setColor(QPalette::Base, QColor::fromRgba(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Returns null when no manager exists, so callers test the result before dispatching.
TFeskUserLibEvent* Events() {
  TFeskUserLibManager* manager = ExistingUserLibManager();
  return manager != nullptr ? &manager->Event() : nullptr;
}

}  // namespace

// Search

ISearchData* TSearchAdapter::GetItem(int AIndex) const {
  return AIndex >= 0 && AIndex < FEntries.size() ? FEntries[AIndex] : nullptr;
}

// Flattens the shown libraries into one list of pointers that belong to the components. They go
// stale when components are removed, so the list is rebuilt with each BuildLibrary and emptied
// when the group is withdrawn.
void TSearchAdapter::Rebuild(const TFeskUserLibGroup* AGroup) {
  FEntries.clear();
  if (AGroup == nullptr) return;
  for (const TFeskUserLibAsset* lib : AGroup->ShowUserLibList()) {
    for (const TFeskUserLibComAsset* com : lib->AssetList()) {
      if (com->SearchEntry() != nullptr) FEntries << com->SearchEntry();
    }
  }
}

// Items

QRect userlib::TItemRender::CardRect(const QRect& AItem) {
  // Leaves 6 pixels free on each side, so an item 120 wide holds a card 108 wide. The selection
  // ring is drawn in that margin.
  return AItem.adjusted(kCardInset, kCardInset, -kCardInset, -kCardInset);
}

QRect userlib::TItemRender::NameRect(const QRect& AItem) {
  const QRect card = CardRect(AItem);
  // QRect::bottom() is the last row inside the rectangle, hence the corrections by one. For a card
  // with rows 0 to 107 the strip starts at 107 - 1 - 17 + 1 = 90 and ends at row 106, one row
  // above the card's last.
  return QRect(card.left() + 5, card.bottom() - 1 - 17 + 1, card.width() - 10, 17);
}

QRect userlib::TItemRender::ThumbRect(const QRect& AItem) {
  const QRect card = CardRect(AItem);
  const QRect name = NameRect(AItem);
  // Ends one row short of the name. With the card's top at 0 and the name at 90, the picture area
  // starts at 3 and is 90 - 1 - 3 = 86 high. A very low item gives a height below 1, which paint()
  // catches with isValid().
  return QRect(card.left() + 3, card.top() + 3, card.width() - 6, name.top() - 1 - (card.top() + 3));
}

void userlib::TItemRender::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  const QRect card = CardRect(option.rect);
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(QColor::fromRgba(kCardBorder), 1));
  painter->setBrush(QColor::fromRgba(kCardFill));
  // Half a pixel in, so the one-pixel border covers whole pixels.
  painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  if (option.state & QStyle::State_Selected) {
    painter->setPen(QPen(QColor::fromRgba(kCardSelected), 2));
    painter->setBrush(Qt::NoBrush);
    // The path runs 2 pixels outside the card and the pen is 2 wide, so the ring covers 1 to 3
    // pixels outside and stays within the 6-pixel margin.
    painter->drawRoundedRect(QRectF(card).adjusted(-2, -2, 2, 2), 6, 6);
  }
  const QPixmap thumb = index.data(kThumbRole).value<QPixmap>();
  const QRect area = ThumbRect(option.rect);
  if (!thumb.isNull() && area.isValid()) {
    // Scales up as well as down and keeps the proportions: a 200 x 100 picture in a 102 x 86 area
    // becomes 102 x 51, and the next lines centre it with (86 - 51) / 2 = 17 rows above.
    const QSize fitted = thumb.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.left() + (area.width() - fitted.width()) / 2,
                       area.top() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawPixmap(target, thumb);
  }
  QFont font = option.font;
  font.setPixelSize(11);
  painter->setFont(font);
  painter->setPen(QColor(0x33, 0x33, 0x33));
  const QRect name = NameRect(option.rect);
  const QString text = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, name.width());
  painter->drawText(name, Qt::AlignCenter | Qt::TextSingleLine, text);
  painter->restore();
}

QSize userlib::TItemRender::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // An item fills its cell of the grid.
  if (const auto* view = qobject_cast<const QListView*>(option.widget); view != nullptr && view->gridSize().isValid()) {
    return view->gridSize();
  }
  // Used when the delegate is asked by something other than a list view with a grid size.
  return QSize(kColumnWidth, TFrame_UserLibs::kItemHeight);
}

QWidget* userlib::TItemRender::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QStringLiteral("ItemRenameEdit"));
  edit->setMaxLength(50);
  edit->setFrame(true);
  return edit;
}

void userlib::TItemRender::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* edit = static_cast<QLineEdit*>(editor);
  edit->setText(index.data(Qt::DisplayRole).toString());
  edit->selectAll();
}

// Leaves the model untouched: the new name goes out through OnRename, and the item gets its text
// from the rebuild that follows. A blank name, or one that differs only in outer spaces, is
// dropped, so "Box" edited to " Box " changes nothing.
void userlib::TItemRender::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
  if (text == index.data(Qt::DisplayRole).toString().trimmed() || text.isEmpty()) return;
  // The identifiers are copied now because the index would no longer be valid once the grid has
  // been refilled.
  const QString lib = index.data(kLibIDRole).toString();
  const QString com = index.data(kComIDRole).toString();
  // The grid is rebuilt by the rename: it runs once the editor has closed.
  QTimer::singleShot(10, parent(), [this, lib, com, text] {
    if (OnRename) OnRename(lib, com, text);
  });
}

void userlib::TItemRender::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
  // Two pixels more above and below give the line edit 21 rows in place of the 17 of the name
  // strip.
  editor->setGeometry(NameRect(option.rect).adjusted(0, -2, 0, 2));
}

// Grids

TUserLibGrid::TUserLibGrid(TFrame_UserLibs* APanel, const QString& ALibID, bool AIsOwn)
    : FPanel(APanel), FLibID(ALibID), FIsOwn(AIsOwn) {
  setObjectName(QStringLiteral("UserLibGrid"));
  setViewMode(QListView::IconMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  // Icon mode would otherwise let the user move items about freely.
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Double clicks are dispatched as an event of their own, so the view must not open an editor by
  // itself. Renaming starts from StartRename, which calls editItem after checking permission.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A grid does not scroll itself: LayoutDrawers makes the drawer group tall enough for its
  // content and the surrounding scroll box does the scrolling.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setSpacing(0);
  setProperty("TagString", QStringLiteral("AutoDrag"));
  SetAllowDrag(true);
  SetDragThumbType(TDragThumbType::TbLeftTop);
  SetThumbSize(QSize(50, 50));
  Fill(this, kPanelFill);
  UpdateGrid();
}

// Looks the component up by its stored identifiers on each call, so an item that outlives its
// component yields null rather than a dangling pointer. No item, no group and an unknown library
// give null too.
TFeskUserLibComAsset* TUserLibGrid::ComOf(const QListWidgetItem* AItem) const {
  if (AItem == nullptr || FPanel->UserLibGroup() == nullptr) return nullptr;
  TFeskUserLibAsset* lib = FPanel->UserLibGroup()->FindLib(AItem->data(userlib::TItemRender::kLibIDRole).toString());
  return lib != nullptr ? lib->FindComAsset(AItem->data(userlib::TItemRender::kComIDRole).toString()) : nullptr;
}

TFeskUserLibComAsset* TUserLibGrid::ComAt(QPoint APoint) const { return ComOf(itemAt(APoint)); }

void TUserLibGrid::SetColumns(int AColumns) {
  // UpdateGrid and ContentHeight divide by this, so it must not fall below 1.
  FColumns = std::max(1, AColumns);
  UpdateGrid();
}

void TUserLibGrid::UpdateGrid() {
  // Rounds down so that the columns fit in one row: 250 pixels in 3 columns gives cells of 83, 249
  // together. Rounding up would push the last column to the next line.
  const int width = std::max(1, viewport()->width() / FColumns);
  setGridSize(QSize(width, TFrame_UserLibs::kItemHeight));
}

int TUserLibGrid::ContentHeight() const {
  if (count() == 0) return 20;
  // A partly filled row counts in full: 7 items in 3 columns need 3 rows. An empty grid keeps 20
  // pixels, as returned above.
  return static_cast<int>(std::ceil(static_cast<double>(count()) / FColumns) * TFrame_UserLibs::kItemHeight);
}

void TUserLibGrid::resizeEvent(QResizeEvent* event) {
  TLSListBox::resizeEvent(event);
  // The cell width follows from the viewport's width, so it is worked out again after the base
  // class has handled the new size.
  UpdateGrid();
}

void TUserLibGrid::mousePressEvent(QMouseEvent* event) {
  // The base class goes first, so this grid's selection is up to date before the panel clears the
  // other grids and dispatches the press.
  TLSListBox::mousePressEvent(event);
  FPanel->GridPressed(this, event->position().toPoint());
}

void TUserLibGrid::mouseReleaseEvent(QMouseEvent* event) {
  TLSListBox::mouseReleaseEvent(event);
  FPanel->GridReleased(this, event->position().toPoint());
}

void TUserLibGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  TLSListBox::mouseDoubleClickEvent(event);
  FPanel->GridDoubleClicked(this, event->position().toPoint());
}

bool TUserLibGrid::event(QEvent* event) {
  // Delete and F2 belong to the focused grid, not to the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver the key to this grid as a normal key press. With a
    // modifier held, as in Shift+Delete, the key is left to the shortcuts.
    if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_F2) && key->modifiers() == Qt::NoModifier) {
      event->accept();
      return true;
    }
  }
  return TLSListBox::event(event);
}

void TUserLibGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Delete && key != Qt::Key_F2) {
    TLSListBox::keyPressEvent(event);
    return;
  }
  // Both keys are consumed here even when nothing can be done with them, so they do not travel on
  // to a parent widget.
  event->accept();
  if (!FIsOwn || selectedItems().isEmpty()) return;
  if (key == Qt::Key_Delete) {
    // Delete takes the whole selection, while F2 needs exactly one selected item. The panel checks
    // the permissions again in either case.
    FPanel->DeleteSelected(this);
  } else if (selectedItems().size() == 1) {
    FPanel->StartRename(this);
  }
}

void TUserLibGrid::contextMenuEvent(QContextMenuEvent* event) {
  TLSListBox::contextMenuEvent(event);
  FPanel->ShowComMenu(this, event->globalPos());
}

// The panel

namespace {

// The panel's drawn glyphs: manager (a gear-like ring), sync (two arcs) and
// public libraries (a globe).
TLSSpeedButton* NewPanelButton(QWidget* AParent, const char* AName, char AKind) {
  // The letter picks the drawing: 'm' and 's' have their own, and any other letter gives the
  // globe.
  auto* button = new TLSSpeedButton(AParent);
  button->setObjectName(QLatin1String(AName));
  button->setFixedSize(26, 26);
  QPixmap glyph(16, 16);
  glyph.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is handed to the button; a pixmap should
    // not be copied while it is being painted on.
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.6));
    if (AKind == 'm') {
      p.drawEllipse(QRectF(4, 4, 8, 8));
      for (int i = 0; i < 8; ++i) {
        // Eight spokes 45 degrees apart, each running from radius 4, the edge of the circle, to
        // radius 6.5 around the centre (8, 8).
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(8 + 4 * std::cos(a), 8 + 4 * std::sin(a)), QPointF(8 + 6.5 * std::cos(a), 8 + 6.5 * std::sin(a)));
      }
    } else if (AKind == 's') {
      // Qt counts arc angles in sixteenths of a degree. The two arcs run from 30 to 180 and from
      // 210 to 360 degrees, which leaves two gaps of 30 degrees.
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
      p.drawLine(QPointF(2.5, 8), QPointF(1, 5.5));
      p.drawLine(QPointF(13.5, 8), QPointF(15, 10.5));
    } else {
      p.drawEllipse(QRectF(2, 2, 12, 12));
      p.drawEllipse(QRectF(5.5, 2, 5, 12));
      p.drawLine(2, 8, 14, 8);
    }
  }
  button->SetBitmapSize(16);
  button->SetBitmap(glyph);
  return button;
}

}  // namespace

TFrame_UserLibs::TFrame_UserLibs(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("Frame_UserLibs"));
  Fill(this, kPanelFill);
  if (AOwner != nullptr) {
    // Uses the owner's layout when it has one, since a widget can hold only one layout.
    auto* hostLayout = AOwner->layout() != nullptr ? AOwner->layout() : new QVBoxLayout(AOwner);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(this);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FTitle = new QLabel(this);
  FTitle->setObjectName(QStringLiteral("Lab_LibsTitle"));
  FTitle->setFixedHeight(30);
  FTitle->setContentsMargins(10, 0, 0, 0);
  layout->addWidget(FTitle);
  auto* edit = new QWidget(this);
  edit->setObjectName(QStringLiteral("Lay_Edit"));
  auto* editLayout = new QHBoxLayout(edit);
  editLayout->setContentsMargins(6, 2, 6, 4);
  FSearch = new TLsSearchEdit(edit);
  FSearch->setObjectName(QStringLiteral("Edt_SearchComs"));
  // The search box is given a pointer to a member of the panel, which is why the destructor takes
  // it back.
  FSearch->SetAdapter(&FSearchAdapter);
  // Nothing of the panel is captured: a chosen result goes to the manager's event object, and is
  // dropped when there is no manager or the entry is of another type.
  FSearch->OnSearchResult = [](ISearchData* AData) {
    auto* entry = dynamic_cast<TSearchEntry*>(AData);
    if (entry != nullptr && Events() != nullptr) Events()->DispatchSearchEvent(entry->GetCom());
  };
  editLayout->addWidget(FSearch, 1);
  FBtnMenu = new TLSSpeedButton(edit);
  FBtnMenu->setObjectName(QStringLiteral("Btn_Menu"));
  FBtnMenu->setFixedSize(26, 26);
  // Three bars: the menu of the libraries.
  QPixmap bars(16, 16);
  bars.fill(Qt::transparent);
  {
    QPainter painter(&bars);
    for (int y : {3, 7, 11}) painter.fillRect(QRect(2, y, 12, 2), QColor(0x55, 0x55, 0x55));
  }
  FBtnMenu->SetBitmapSize(16);
  FBtnMenu->SetBitmap(bars);
  FBtnMenu->OnClick = [this](QObject*) { Btn_MenuClick(); };
  FBtnManager = NewPanelButton(edit, "Btn_Manager", 'm');
  FBtnManager->OnClick = [this](QObject*) { Btn_ManagerClick(); };
  FBtnSync = NewPanelButton(edit, "Btn_Sync", 's');
  FBtnSync->OnClick = [this](QObject*) { Btn_SyncClick(); };
  FBtnSubscribe = NewPanelButton(edit, "Btn_Subscribe", 'p');
  FBtnSubscribe->OnClick = [this](QObject*) { Btn_SubscribeClick(); };
  FSyncAll = new TUserLibSyncAll(this);
  editLayout->addWidget(FBtnManager);
  editLayout->addWidget(FBtnSync);
  editLayout->addWidget(FBtnMenu);
  editLayout->addWidget(FBtnSubscribe);
  layout->addWidget(edit);
  FScrollBox = new QScrollArea(this);
  FScrollBox->setObjectName(QStringLiteral("ScrollBox_Coms"));
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // LayoutDrawers sets the drawer group's size itself; a resizable widget would be resized by the
  // scroll area instead.
  FScrollBox->setWidgetResizable(false);
  Fill(FScrollBox, kPanelFill);
  Fill(FScrollBox->viewport(), kPanelFill);
  // The viewport's own resize: by then the scroll box has placed it.
  FScrollBox->viewport()->installEventFilter(this);
  layout->addWidget(FScrollBox, 1);

  FRender = new userlib::TItemRender(this);
  FRender->OnRename = [this](const QString& ALib, const QString& ACom, const QString& AName) {
    RenameCom(ALib, ACom, AName);
  };
  FPopMyLib = new QMenu(this);
  FPopMyLib->setObjectName(QStringLiteral("Pop_MyLib"));
  // The entries of this menu are created without text, which InitStringResource fills in. Rename
  // and delete act on FCurrentListBox, the grid of the open drawer.
  MenuItem_RenameLibCom = FPopMyLib->addAction(QString(), this, [this] { StartRename(FCurrentListBox); });
  MenuItem_DeleteLibCom = FPopMyLib->addAction(QString(), this, [this] { DeleteSelected(FCurrentListBox); });
  MenuItem_ImportPictures = FPopMyLib->addAction(QString(), this, [this] { ImportImages(); });
  // Runs just before the menu appears, so its entries match the selection and permissions of that
  // moment.
  connect(FPopMyLib, &QMenu::aboutToShow, this, [this] { Pop_MyLibPopup(); });
  FPopUserLib = new QMenu(this);
  FPopUserLib->setObjectName(QStringLiteral("Pop_UserLib"));
  MenuItem_CreateNewLib = FPopUserLib->addAction(QString(), this, [this] { CreateNewLib(); });
  MenuItem_ImportExistLibs = FPopUserLib->addAction(QString(), this, [this] { ImportExistLibs(); });
  FPopUserLib->addSeparator();
  MenuItem_ImportImages = FPopUserLib->addAction(QString(), this, [this] { ImportImages(); });
  MenuItem_EditLibInfo = FPopUserLib->addAction(QString(), this, [this] { EditLibInfo(); });
  MenuItem_DisplayLib = FPopUserLib->addAction(QString(), this, [this] { DisplayLib(); });
  MenuItem_DisplayLib->setCheckable(true);
  connect(FPopUserLib, &QMenu::aboutToShow, this, [this] { Pop_UserLibPopup(); });
  // Has to come after the widgets and actions it writes to have been created. It runs before the
  // registration, so a language notice cannot find the panel half made.
  InitStringResource();
  GetLanguageManager().Observable().RegObserver(this);
}

TFrame_UserLibs::~TFrame_UserLibs() {
  // The adapter is a member and is destroyed before the QWidget base deletes the child widgets, so
  // the search box must let go of it first.
  FSearch->SetAdapter(nullptr);
  GetLanguageManager().Observable().UnRegObserver(this);
}

void TFrame_UserLibs::InitStringResource() {
  FTitle->setText(Msg(TFeskMessageID::msgUserLibMyLibs));
  FSearch->SetPromptText(Msg(TFeskMessageID::msgSearch));
  MenuItem_RenameLibCom->setText(Msg(TFeskMessageID::msgRename));
  MenuItem_DeleteLibCom->setText(Msg(TFeskMessageID::msgDelete));
  MenuItem_ImportPictures->setText(Msg(TFeskMessageID::msgImportImage) + QStringLiteral("..."));
  MenuItem_CreateNewLib->setText(Msg(TFeskMessageID::msgUserLibCreateLib) + QStringLiteral("..."));
  MenuItem_ImportExistLibs->setText(Msg(TFeskMessageID::msgUserLibImportLib) + QStringLiteral("..."));
  MenuItem_ImportImages->setText(Msg(TFeskMessageID::msgImportImage) + QStringLiteral("..."));
  MenuItem_DisplayLib->setText(Msg(TFeskMessageID::msgUserLibShowUserLib));
  MenuItem_EditLibInfo->setText(Msg(TFeskMessageID::msgEdit));
  FBtnManager->setToolTip(Msg(TFeskMessageID::msgUserLibManageUserLibs));
  FBtnSync->setToolTip(Msg(TFeskMessageID::msgUserLibSync));
  FBtnSubscribe->setToolTip(Msg(TFeskMessageID::msgUserLibDownloadPublicLibs));
}

// The panel registers with the language manager, so a notice means new texts. They are replaced in
// place, and the drawers and grids stay as they are.
void TFrame_UserLibs::DoObserverNotify(TMessage*) { InitStringResource(); }

// A new group is just stored; BuildLibrary has to be called to show it. Null empties the search
// list and the grids at once, while the drawers stay until the next build.
void TFrame_UserLibs::SetUserLibGroup(TFeskUserLibGroup* AUserLibGroup) {
  FUserLibGroup = AUserLibGroup;
  if (AUserLibGroup != nullptr) return;
  // Nothing may point into a group that is going away.
  FSearchAdapter.Rebuild(nullptr);
  for (TUserLibGrid* grid : std::as_const(FGrids)) grid->clear();
}

void TFrame_UserLibs::SetSearchFocus() { FSearch->setFocus(Qt::ShortcutFocusReason); }

// Drawers and FGrids are filled in the same order, so the open drawer's index also finds its grid,
// and the grid's identifier finds the library. Null when no drawer is open, no group is set or the
// library is gone.
TFeskUserLibAsset* TFrame_UserLibs::OpenLibrary() const {
  if (FUserLibGroup == nullptr || FUserLibDrawer == nullptr) return nullptr;
  const int open = FUserLibDrawer->OpenItemIndex();
  if (open < 0 || open >= FGrids.size()) return nullptr;
  return FUserLibGroup->FindLib(FGrids[open]->LibID());
}

// Keeps the existing drawers when they match the shown libraries, so the open one stays open, and
// refills just the grids. The flag forces new drawers, which is needed when something in a title
// has changed, such as a library's name, because the comparison looks at identifiers alone.
void TFrame_UserLibs::BuildLibrary(bool AIsRefreshDrawerInfo, const QString& AShowLibGuid) {
  QList<TFeskUserLibAsset*> shown;
  if (FUserLibGroup != nullptr) shown = FUserLibGroup->ShowUserLibList();
  bool same = FUserLibDrawer != nullptr && FGrids.size() == shown.size();
  // The order counts too: drawers for A, B do not match shown libraries B, A and are remade.
  for (qsizetype i = 0; same && i < shown.size(); ++i) same = FGrids[i]->LibID() == shown[i]->ID();
  if (AIsRefreshDrawerInfo || !same) RebuildDrawers(AShowLibGuid);
  // Stops painting while the grids are emptied and refilled, so no half-filled state is drawn. The
  // matching call below has to be reached, or the scroll box would stay frozen.
  FScrollBox->setUpdatesEnabled(false);
  for (TUserLibGrid* grid : std::as_const(FGrids)) grid->clear();
  for (qsizetype i = 0; i < shown.size() && i < FGrids.size(); ++i) {
    TFeskUserLibAsset* lib = shown[i];
    TUserLibGrid* grid = FGrids[i];
    // Opens the requested library if another drawer, or none, is open. An identifier that matches
    // no shown library leaves the open drawer alone.
    if (lib->ID() == AShowLibGuid && FUserLibDrawer->OpenItemIndex() != i) {
      FUserLibDrawer->SetOpenItemIndex(static_cast<int>(i));
      GetAppOption().UserLibOpenedIndex = static_cast<int>(i);
      FCurrentListBox = grid;
    }
    for (const TFeskUserLibComAsset* com : lib->AssetList()) {
      // Giving the grid as parent appends the item to it and makes the grid its owner, so
      // grid->clear() deletes it.
      auto* item = new QListWidgetItem(com->Name(), grid);
      // The whole name, shown as the plain text it is.
      item->setToolTip(QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(com->Name().toHtmlEscaped()));
      item->setData(userlib::TItemRender::kLibIDRole, lib->ID());
      item->setData(userlib::TItemRender::kComIDRole, com->ID());
      item->setData(userlib::TItemRender::kThumbRole, QPixmap::fromImage(com->Thumb()));
      // What a drag carries: identifiers, resolved again at the drop.
      item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("UserLibID"), lib->ID()},
                                              {QStringLiteral("UserLibComID"), com->ID()}});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
  }
  // The old entries may belong to components that have since been removed, so the list is taken
  // anew from the group.
  FSearchAdapter.Rebuild(FUserLibGroup);
  FScrollBox->setUpdatesEnabled(true);
  LayoutDrawers();
  // This build covers a rebuild that was still pending, so the dialogs' closing code need not run
  // another for it.
  if (TFeskUserLibManager* manager = ExistingUserLibManager()) manager->SetIsNeedBuildLibrary(false);
}

void TFrame_UserLibs::RebuildDrawers(const QString& AShowLibGuid) {
  // The pointers to the old grids are dropped before their drawers go, so no loop over FGrids and
  // no menu action can reach a grid that is being deleted.
  FGrids.clear();
  FCurrentListBox = nullptr;
  if (QWidget* old = FScrollBox->takeWidget()) {
    old->hide();
    // takeWidget gives the old drawers back to the caller, who has to delete them. Deletion waits
    // for the event loop because a rebuild can be reached from an old grid's own key handler,
    // through DeleteSelected.
    old->deleteLater();
  }
  FUserLibDrawer = new TFeskDrawerGroup;
  FUserLibDrawer->setObjectName(QStringLiteral("UserLibDrawer"));
  FUserLibDrawer->SetAnimationDuration(0);
  Fill(FUserLibDrawer, kPanelFill);
  FUserLibDrawer->resize(FScrollBox->viewport()->width(), FScrollBox->viewport()->height());
  FScrollBox->setWidget(FUserLibDrawer);
  TAppOption& option = GetAppOption();
  const QString email = UserLibCurrentUserEmail();
  const QList<TFeskUserLibAsset*> shown =
      FUserLibGroup != nullptr ? FUserLibGroup->ShowUserLibList() : QList<TFeskUserLibAsset*>();
  for (qsizetype i = 0; i < shown.size(); ++i) {
    TFeskUserLibAsset* lib = shown[i];
    // Own means that the owner's address equals the current user's; without a current address no
    // grid counts as own. The flag governs the Delete and F2 keys, while the menus go by
    // CheckPermission.
    auto* grid = new TUserLibGrid(this, lib->ID(), !email.isEmpty() && lib->UserLibInfo().OwnerEmail() == email);
    // A view does not take ownership of its delegate. One delegate, a child of the panel, serves
    // the grids and outlasts each rebuild.
    grid->setItemDelegate(FRender);
    TFeskDrawerItem* item = FUserLibDrawer->AddItem(lib->Name(), grid);
    item->setProperty("TagString", lib->ID());
    item->SetTitleHeight(kTitleHeight);
    item->SetSides(TSides{TSide::Top});
    item->SetTitleBgColor(0);
    item->SetTitleBorderColor(0xFFB9B9B9);
    item->Title()->installEventFilter(this);
    FGrids << grid;
    // Stores the wanted index in the options first; the code after the loop reads it from there to
    // open the drawer.
    if (lib->ID() == AShowLibGuid) option.UserLibOpenedIndex = static_cast<int>(i);
  }
  // Connected once FGrids is complete, because the handler uses the open drawer's index to pick a
  // grid.
  FUserLibDrawer->OnItemOpened = [this](QObject*) { OnMyLibsOpenItemChanged(); };
  const int count = static_cast<int>(FGrids.size());
  const int index = option.UserLibOpenedIndex;
  // The stored index may come from a longer list: 4 with three libraries left becomes -1, which
  // means that no drawer is open.
  const int open = index >= 0 && index < count ? index : -1;
  FUserLibDrawer->SetOpenItemIndex(open);
  if (open >= 0) FCurrentListBox = FGrids[open];
  FUserLibDrawer->show();
}

// Works out the height of the drawer group from the open grid alone, as closed drawers show just
// their titles. It is called after each build, when another drawer opens and when the space
// changes.
void TFrame_UserLibs::LayoutDrawers() {
  if (FUserLibDrawer == nullptr) return;
  const int width = FScrollBox->viewport()->width();
  const int boxHeight = FScrollBox->viewport()->height();
  const int open = FUserLibDrawer->OpenItemIndex();
  int content = 0;
  if (open >= 0 && open < FGrids.size()) {
    TUserLibGrid* grid = FGrids[open];
    // The extra column makes 120 an upper limit for the cell width: 250 pixels give 250 / 120 + 1
    // = 3 columns. ContentHeight depends on the column count, so this has to come first.
    grid->SetColumns(FScrollBox->width() / kColumnWidth + 1);
    content = grid->ContentHeight();
  }
  FContentHeight = content;
  const int titles = static_cast<int>(kTitleHeight * FGrids.size());
  // The group fills the box at least; when it needs more it gets 10 pixels of extra room at the
  // end. Content of 380 and titles of 60 give 450 in a box of 400, but 500 in a box of 500.
  const int height = boxHeight < content + titles ? content + titles + 10 : boxHeight;
  FUserLibDrawer->resize(width, height);
}

void TFrame_UserLibs::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutDrawers();
}

bool TFrame_UserLibs::eventFilter(QObject* watched, QEvent* event) {
  // A vertical scroll bar that appears or goes changes the viewport's width without resizing the
  // panel, so the panel's own resizeEvent would miss it.
  if (watched == FScrollBox->viewport() && event->type() == QEvent::Resize) {
    LayoutDrawers();
  } else if (event->type() == QEvent::ContextMenu && qobject_cast<TFeskDrawerTitle*>(watched) != nullptr) {
    // The entries look up the open library themselves, so the title is not passed on. Returning
    // true keeps the event from the title's own handling.
    FPopUserLib->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Keeps the stored index, the current grid and the layout in step with the open drawer. Selections
// are cleared so that none stays behind in a closed drawer.
void TFrame_UserLibs::OnMyLibsOpenItemChanged() {
  for (TUserLibGrid* grid : std::as_const(FGrids)) grid->clearSelection();
  const int open = FUserLibDrawer->OpenItemIndex();
  TAppOption& option = GetAppOption();
  option.UserLibOpenedIndex = open;
  FCurrentListBox = open >= 0 && open < FGrids.size() ? FGrids[open] : nullptr;
  if (TFeskUserLibAsset* lib = OpenLibrary(); lib != nullptr && lib->CheckPermission()) {
    // Changes only for a library the user may edit; opening any other, or closing the drawer,
    // keeps the earlier choice.
    option.UserLibAddComLibGuid = lib->ID();
  }
  LayoutDrawers();
}

void TFrame_UserLibs::GridPressed(TUserLibGrid* AGrid, QPoint APoint) {
  for (TUserLibGrid* grid : std::as_const(FGrids)) {
    // Lets only one grid at a time have a selection, although each grid is a list of its own.
    if (grid != AGrid) grid->clearSelection();
  }
  // Remembers a square of 8 x 8 around the press to tell a click from a drag at release. A press
  // at (50, 50) covers 46 to 53 in both directions, so a release at (53, 50) still counts as a
  // click and one at (54, 50) does not.
  FListBoxMouseDownPosRange = QRect(APoint.x() - 4, APoint.y() - 4, 8, 8);
  if (Events() != nullptr) Events()->DispatchStartDragEvent(AGrid, AGrid->ComAt(APoint));
}

void TFrame_UserLibs::GridReleased(TUserLibGrid* AGrid, QPoint APoint) {
  TFeskUserLibComAsset* com = FListBoxMouseDownPosRange.contains(APoint) ? AGrid->ComAt(APoint) : nullptr;
  // The end is dispatched even after a drag or a click on empty space, with a null component, so
  // that each dispatched start can be paired with an end.
  if (Events() != nullptr) Events()->DispatchEndDragEvent(AGrid, com);
}

void TFrame_UserLibs::GridDoubleClicked(TUserLibGrid* AGrid, QPoint APoint) {
  TFeskUserLibComAsset* com = AGrid->ComAt(APoint);
  if (com != nullptr && Events() != nullptr) Events()->DispatchDbClickEvent(com);
}

// Used by both the Delete key and the menu. The library's permission is checked once and then that
// of each component, so a mixed selection loses just the components the user may remove.
void TFrame_UserLibs::DeleteSelected(TUserLibGrid* AGrid) {
  if (AGrid == nullptr || FUserLibGroup == nullptr) return;
  TFeskUserLibAsset* lib = FUserLibGroup->FindLib(AGrid->LibID());
  if (lib == nullptr || !lib->CheckPermission()) return;
  // Identifiers first: a removal may not leave the others dangling.
  QStringList ids;
  const QList<QListWidgetItem*> selected = AGrid->selectedItems();
  for (auto it = selected.crbegin(); it != selected.crend(); ++it) ids << (*it)->data(userlib::TItemRender::kComIDRole).toString();
  if (ids.isEmpty()) return;
  for (const QString& id : std::as_const(ids)) {
    // Looked up afresh on each turn; a component that has gone in the meantime is skipped.
    TFeskUserLibComAsset* com = lib->FindComAsset(id);
    if (com != nullptr && com->CheckPermission()) lib->Remove(com);
  }
  lib->ReLoadIfStale();
  BuildLibrary(false, QString());
}

// Only opens the editor. The name comes back through the delegate's setModelData, its short timer
// and OnRename, and ends in RenameCom.
void TFrame_UserLibs::StartRename(TUserLibGrid* AGrid) {
  if (AGrid == nullptr || FUserLibGroup == nullptr || AGrid->selectedItems().size() != 1) return;
  TFeskUserLibAsset* lib = FUserLibGroup->FindLib(AGrid->LibID());
  QListWidgetItem* item = AGrid->selectedItems().first();
  TFeskUserLibComAsset* com = AGrid->ComOf(item);
  if (lib == nullptr || !lib->CheckPermission() || com == nullptr || !com->CheckPermission()) return;
  AGrid->setFocus();
  AGrid->editItem(item);
}

void TFrame_UserLibs::RenameCom(const QString& ALibID, const QString& AComID, const QString& AName) {
  if (FUserLibGroup == nullptr) return;
  TFeskUserLibAsset* lib = FUserLibGroup->FindLib(ALibID);
  TFeskUserLibComAsset* com = lib != nullptr ? lib->FindComAsset(AComID) : nullptr;
  // The editor may have been open for a while, so existence and permission are checked again. A
  // found component implies a found library, which is why lib is not tested separately.
  if (com == nullptr || !lib->CheckPermission() || !com->CheckPermission()) return;
  lib->Rename(com, AName);
  BuildLibrary(false, QString());
}

void TFrame_UserLibs::ShowComMenu(TUserLibGrid*, QPoint AGlobal) { FPopMyLib->popup(AGlobal); }

void TFrame_UserLibs::Pop_MyLibPopup() {
  // Starts with everything disabled, so each early return below leaves a menu in which just the
  // entries enabled so far can be used.
  for (QAction* action : {MenuItem_RenameLibCom, MenuItem_DeleteLibCom, MenuItem_ImportPictures}) {
    action->setEnabled(false);
  }
  TFeskUserLibAsset* lib = OpenLibrary();
  if (lib == nullptr || FCurrentListBox == nullptr || !lib->CheckPermission()) return;
  // Importing pictures needs an editable library but no selection.
  MenuItem_ImportPictures->setEnabled(true);
  const QList<QListWidgetItem*> selected = FCurrentListBox->selectedItems();
  if (selected.isEmpty()) return;
  bool allowed = true;
  for (const QListWidgetItem* item : selected) {
    const TFeskUserLibComAsset* com = FCurrentListBox->ComOf(item);
    // One component that is gone or not permitted disables both rename and delete for the whole
    // selection.
    allowed = allowed && com != nullptr && com->CheckPermission();
  }
  MenuItem_RenameLibCom->setEnabled(allowed && selected.size() == 1);
  MenuItem_DeleteLibCom->setEnabled(allowed);
}

void TFrame_UserLibs::Pop_UserLibPopup() {
  const bool drawers = FUserLibDrawer != nullptr;
  TFeskUserLibAsset* open = OpenLibrary();
  MenuItem_CreateNewLib->setEnabled(drawers);
  MenuItem_ImportExistLibs->setEnabled(drawers);
  MenuItem_ImportImages->setEnabled(open != nullptr && open->CheckPermission());
  // Editing the details and switching the display need just an open library; importing pictures
  // also needs permission.
  MenuItem_EditLibInfo->setEnabled(open != nullptr);
  MenuItem_DisplayLib->setEnabled(open != nullptr);
  MenuItem_DisplayLib->setChecked(open != nullptr && open->UserLibInfo().IsShow());
}

void TFrame_UserLibs::Btn_ManagerClick() {
  TFeskUserLibManager& manager = GetUserLibManager();
  if (!manager.CheckUserLibsAvailable()) {
    if (UserLibPrompts().Alert) UserLibPrompts().Alert(Msg(TFeskMessageID::msgUserLibLoadErrorHint));
    return;
  }
  // exec() runs its own event loop, so the button could be clicked again while the dialog is open.
  // The manager's flag turns that second call away.
  if (manager.IsShowManagerDlg()) return;
  manager.SetIsShowManagerDlg(true);
  {
    // The inner block destroys the dialog before the drawers are rebuilt below.
    TFrm_UserLibManagerDlg dialog(MainForm() != nullptr ? MainForm() : window());
    dialog.SetUserLibGroup(manager.UserLibGroup());
    dialog.exec();
  }
  manager.SetIsShowManagerDlg(false);
  // Changes made while the dialog was open are marked on the manager and brought into the panel
  // once, after it closes. The rebuild is forced because titles may have changed as well.
  if (manager.IsNeedBuildLibrary()) manager.BuildLibrary(true, QString());
  manager.SetIsNeedBuildLibrary(false);
}

void TFrame_UserLibs::Btn_SubscribeClick() {
  TFeskUserLibManager& manager = GetUserLibManager();
  if (!manager.CheckUserLibsAvailable()) {
    if (UserLibPrompts().Alert) UserLibPrompts().Alert(Msg(TFeskMessageID::msgUserLibLoadErrorHint));
    return;
  }
  // Same course as for the manager dialog, but the guard against a second opening is the panel's
  // own flag.
  if (FIsShowPublicDlg) return;
  FIsShowPublicDlg = true;
  {
    TFrm_PublicLibManagerDlg dialog(MainForm() != nullptr ? MainForm() : window());
    dialog.SetUserLibGroup(manager.UserLibGroup());
    dialog.exec();
  }
  FIsShowPublicDlg = false;
  if (manager.IsNeedBuildLibrary()) manager.BuildLibrary(true, QString());
  manager.SetIsNeedBuildLibrary(false);
}

void TFrame_UserLibs::Btn_SyncClick() {
  // Start also returns false while a run is already going on. That case passes silently, and the
  // failure text appears only when nothing is running.
  if (!FSyncAll->Start(&GetUserLibManager()) && !FSyncAll->IsRunning()) {
    if (UserLibPrompts().Toast) UserLibPrompts().Toast(Msg(TFeskMessageID::msgUserLibSyncFailedHint));
  }
}

void TFrame_UserLibs::Btn_MenuClick() {
  // The short delay lets the button finish handling its click before the menu opens below it.
  QTimer::singleShot(10, this, [this] { FPopUserLib->popup(FBtnMenu->mapToGlobal(QPoint(0, FBtnMenu->height()))); });
}

void TFrame_UserLibs::CreateNewLib() {
  TFeskUserLibManager* manager = ExistingUserLibManager();
  if (FUserLibGroup == nullptr || manager == nullptr || !manager->CheckUserLibsAvailable()) {
    UserLibPrompts().Alert(Msg(TFeskMessageID::msgUserLibLoadErrorHint));
    return;
  }
  if (FIsShowAddLibDlg) return;
  FIsShowAddLibDlg = true;
  // Resets the flag on each way out of the function, including the early returns; otherwise the
  // dialog could not be opened again.
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FIsShowAddLibDlg};
  TFrm_AddLibDlg dialog(MainForm() != nullptr ? MainForm() : window());
  dialog.SetTitle(Msg(TFeskMessageID::msgUserLibCreateLib));
  if (dialog.exec() != 1) return;
  // Add returns an identifier, and looking it up is the test of success: no library under it means
  // that creation failed.
  const QString id = FUserLibGroup->Add({dialog.LibName(), dialog.GetLibDescription(), QString()}, QString());
  TFeskUserLibAsset* lib = FUserLibGroup->FindLib(id);
  if (lib == nullptr) {
    UserLibPrompts().Toast(Msg(TFeskMessageID::msgUserLibCreateLibFailedHint));
    return;
  }
  // The picture as the dialog showed it, fitted into 150 x 150.
  if (dialog.IsThumbMotified()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (dialog.ThumbImage().save(&buffer, "PNG")) SaveFileAtomically(lib->GetThumbFile(), png);
  }
  // Comes after the thumbnail has been written. The new library changes the list of drawers, and
  // passing its identifier opens it.
  BuildLibrary(true, id);
}

void TFrame_UserLibs::ImportExistLibs() {
  if (FUserLibGroup == nullptr) return;
  TFeskUserLibAsset* lib = FUserLibGroup->ImportLib();
  // Null covers a cancelled choice as well as a failed import. ImportLibFile has already reported
  // its failures, so nothing is said here.
  if (lib == nullptr) return;
  BuildLibrary(true, lib->ID());
  UserLibPrompts().Toast(Msg(TFeskMessageID::msgUserLibImportLibCompletedHint));
  // Name the pictures the package lacks: their components insert without them.
  // The alert is plain text, so the names show as the package spells them.
  QStringList lines;
  int count = 0;
  for (const TFeskUserLibComAsset* com : lib->AssetList()) {
    for (const QString& picture : com->MissingPictures()) {
      // Counts every missing picture but lists the first ten, each cut to 120 characters. With 13
      // missing, ten lines are followed by "(+3)".
      if (++count <= 10) lines << com->Name() + QStringLiteral(": ") + picture.left(120);
    }
  }
  if (count > 10) lines << QStringLiteral("(+%1)").arg(count - 10);
  if (!lines.isEmpty() && UserLibPrompts().Alert) {
    UserLibPrompts().Alert(Msg(TFeskMessageID::msgAssetErrorByImageMissing) + QStringLiteral("\n\n") +
                           lines.join(u'\n'));
  }
}

void TFrame_UserLibs::ImportImages() {
  TFeskUserLibAsset* lib = OpenLibrary();
  // Does not import anything itself: the request goes out with the target library, and whoever
  // handles the event does the rest.
  if (lib != nullptr && lib->CheckPermission() && Events() != nullptr) Events()->DispatchImportImageToLibEvent(lib);
}

void TFrame_UserLibs::EditLibInfo() {
  TFeskUserLibAsset* lib = OpenLibrary();
  if (lib == nullptr || FIsShowEditDlg) return;
  FIsShowEditDlg = true;
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FIsShowEditDlg};
  // Kept because the library is looked up again after the edit, rather than trusting that the old
  // pointer is still valid.
  const QString id = lib->ID();
  TFrm_AddLibDlg dialog(MainForm() != nullptr ? MainForm() : window());
  dialog.SetUserLib(lib);
  dialog.SetTitle(Msg(TFeskMessageID::msgUserLibEditLibInfoTitle));
  dialog.Btn_Yes()->setText(Msg(TFeskMessageID::msgOK));
  if (dialog.exec() != 1) return;
  if (!FUserLibGroup->EditLibInfo(id, dialog.LibName(), dialog.IsThumbMotified(), dialog.GetLibDescription())) return;
  lib = FUserLibGroup->FindLib(id);
  if (lib == nullptr) return;
  if (dialog.IsThumbMotified()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (dialog.ThumbImage().save(&buffer, "PNG")) SaveFileAtomically(lib->GetThumbFile(), png);
  }
  // A library that is not shown has no drawer, so there is nothing to rebuild for it.
  if (lib->UserLibInfo().IsShow()) BuildLibrary(true, id);
}

void TFrame_UserLibs::DisplayLib() {
  TFeskUserLibAsset* lib = OpenLibrary();
  if (lib == nullptr || FUserLibGroup == nullptr) return;
  // The new state is the opposite of the library's stored one; the tick in the menu is set from
  // that same state each time it opens.
  FUserLibGroup->ShowLib(lib->ID(), !lib->UserLibInfo().IsShow());
  BuildLibrary(true, QString());
}

}  // namespace tavlo
