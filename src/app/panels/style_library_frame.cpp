/*
 * Shows the saved component styles of one component type as a grid of thumbnail tiles, under a bar
 * that picks and manages style libraries. The frame hands itself to its presenter; the presenter
 * supplies libraries, styles and permissions, while the frame keeps the tiles, the hovered tile
 * and the floating preview. A selection arrives through SetComList and is reduced to one type ID;
 * ShowComStyles then rebuilds the tiles if that type differs from the shown one. Tiles only report
 * the mouse to the frame, which applies, adds or removes styles through the presenter. Tiles hold
 * plain pointers to style entries, so they must be rebuilt whenever the entries behind them are
 * replaced.
 */
#include "app/panels/style_library_frame.h"

#include <QComboBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "app/service_notes.h"
#include "components/base/fesk_component.h"
#include "core/editor_messages.h"
#include "foundation/app_option.h"
#include "foundation/deferred_call.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "libraries/stylelib/style_library_list_dialog.h"
#include "libraries/stylelib/style_library_manager.h"
#include "platform/message_bus.h"
#include "toolkit/alert.h"
#include "toolkit/dialog_form.h"

namespace tavlo {

namespace {

constexpr int kStyleBarHeight = 24;
constexpr int kStyleBottomStrip = 5;

// A thumbnail fitted into the area when it is at least as large in one
// direction, centred at its own size otherwise.
QRectF StyleTilePictureRect(const QSizeF& APicture, const QRectF& AArea) {
  // In an area of 92 by 60, a 200 by 50 picture shrinks to 92 by 23, while a 40 by 30 one keeps
  // its size. A picture equal to the area in one direction takes the scaling branch too, but comes
  // out unchanged if it fits in the other.
  QSizeF size = APicture;
  if (APicture.width() >= AArea.width() || APicture.height() >= AArea.height()) {
    size = APicture.scaled(AArea.size(), Qt::KeepAspectRatio);
  }
  QRectF rect(QPointF(0, 0), size);
  rect.moveCenter(AArea.center());
  return rect;
}

enum class TBarGlyph { Sync, Add, Manager };

// The bar's small buttons draw their own 16-pixel pictures.
QIcon BarGlyph(TBarGlyph AGlyph) {
  // 32 real pixels at a ratio of 2 give a 16-unit canvas, so the coordinates below run from 0 to
  // 16 and stay sharp on dense screens.
  QPixmap pixmap(32, 32);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xFF666666), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (AGlyph) {
    case TBarGlyph::Sync: {
      const QRectF circle(3, 3, 10, 10);
      // Qt counts arc angles in sixteenths of a degree. The two arcs cover 30 to 180 and 210 to
      // 360 degrees, and the 30-degree gaps between them leave room for the arrow heads.
      painter.drawArc(circle, 30 * 16, 150 * 16);
      painter.drawArc(circle, 210 * 16, 150 * 16);
      painter.drawPolyline(QPolygonF{QPointF(12.5, 2.5), QPointF(12.8, 5.6), QPointF(9.8, 5.9)});
      painter.drawPolyline(QPolygonF{QPointF(3.5, 13.5), QPointF(3.2, 10.4), QPointF(6.2, 10.1)});
      break;
    }
    case TBarGlyph::Add:
      painter.drawLine(QPointF(8, 3), QPointF(8, 13));
      painter.drawLine(QPointF(3, 8), QPointF(13, 8));
      break;
    case TBarGlyph::Manager:
      for (const double y : {4.0, 8.0, 12.0}) painter.drawLine(QPointF(3, y), QPointF(13, y));
      break;
  }
  return QIcon(pixmap);
}

QToolButton* NewBarButton(QWidget* AParent, const char* AName, int AWidth, TBarGlyph AGlyph) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setAutoRaise(true);
  button->setFixedSize(AWidth, 24);
  button->setIconSize(QSize(16, 16));
  button->setIcon(BarGlyph(AGlyph));
  return button;
}

}  // namespace

// ---- TComStyleListBoxItem

TComStyleListBoxItem::TComStyleListBoxItem(TFrameComStyleLibrary* AFrame, TComStyleEntry* AEntry, QWidget* AParent)
    : QWidget(AParent), FFrame(AFrame), FEntry(AEntry) {
  setObjectName(QStringLiteral("listboxitemcomstyle"));
  setMouseTracking(true);
  FDelete = new QToolButton(this);
  FDelete->setObjectName(QStringLiteral("delete"));
  FDelete->setText(QStringLiteral("\u00D7"));
  FDelete->setToolTip(Msg(TFeskMessageID::msgDelete));
  FDelete->setAutoRaise(true);
  FDelete->setCursor(Qt::ArrowCursor);
  FDelete->resize(18, 18);
  FDelete->hide();
  // The click goes to the frame with the tile itself, because the frame owns the question to the
  // user and the removal. The button is a child of the tile, so moving the mouse onto it does not
  // count as leaving the tile.
  connect(FDelete, &QToolButton::clicked, this, [this] { FFrame->OnItemDelClick(this); });
}

void TComStyleListBoxItem::SetBitmap(const QImage& AValue) {
  FBitmap = AValue;
  update();
}

void TComStyleListBoxItem::SetDeleteVisible(bool AValue) {
  FDelete->setVisible(AValue);
  if (AValue) FDelete->raise();
}

// The button keeps 3 pixels from the top and right edges; in a tile 92 wide the 18-pixel button
// sits at x = 71.
void TComStyleListBoxItem::resizeEvent(QResizeEvent*) { FDelete->move(width() - FDelete->width() - 3, 3); }

void TComStyleListBoxItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the one-pixel border on a pixel row or column; a whole number
  // would smear it over two when antialiased.
  const QRectF box = QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5);
  painter.setPen(QPen(FFrame->HoveredItem() == this ? QColor(0xFF999999) : QColor(0xFFDDDDDD), 1));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(box, 3, 3);
  if (!FBitmap.isNull()) {
    painter.drawImage(StyleTilePictureRect(FBitmap.size(), box.adjusted(4, 4, -4, -4)), FBitmap);
  }
}

void TComStyleListBoxItem::enterEvent(QEnterEvent*) { FFrame->HoverItem(this); }

void TComStyleListBoxItem::leaveEvent(QEvent*) {
  // Clears the hover only while this tile still holds it, so a late leave cannot wipe out a tile
  // that has taken over since.
  if (FFrame->HoveredItem() == this) FFrame->HoverItem(nullptr);
}

// Qt sends the release to the widget that was pressed, even when the mouse has moved off it. The
// position test lets the user cancel a click by dragging away.
void TComStyleListBoxItem::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint())) FFrame->ItemClicked(this);
}

// ---- TAddListBoxItem

TAddListBoxItem::TAddListBoxItem(TFrameComStyleLibrary* AFrame, QWidget* AParent) : QWidget(AParent), FFrame(AFrame) {
  setObjectName(QStringLiteral("AddListBoxItem"));
  setCursor(Qt::PointingHandCursor);
}

void TAddListBoxItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(5.5, 5.5, -5.5, -5.5);
  QPen dashed(QColor(0xFF999999), 1);
  dashed.setDashPattern({4, 4});
  painter.setPen(dashed);
  painter.setBrush(QColor(0xFFF3F3F1));
  painter.drawRoundedRect(box, 4, 4);
  // Rounding keeps the plus sign's arms a whole number of units long. A tile 92 wide has a box of
  // 81, and 81 / 4 = 20.25 gives arms of 20.
  const double arm = std::nearbyint(box.width() / 4);
  const QPointF centre = box.center();
  painter.setPen(QPen(QColor(0xFFB9B9B9), 6, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
  painter.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

// This tile has no picture to preview, so entering it takes the hover, the delete button and the
// preview away from any style tile.
void TAddListBoxItem::enterEvent(QEnterEvent*) { FFrame->HoverItem(nullptr); }

void TAddListBoxItem::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint())) FFrame->ItemClicked(this);
}

// ---- TFrameComStyleLibrary

TFrameComStyleLibrary::TFrameComStyleLibrary(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("ComStylePanel"));
  setAttribute(Qt::WA_StyledBackground, false);
  FLaySetting = new QWidget(this);
  FLaySetting->setObjectName(QStringLiteral("Lay_Setting"));
  FCmbLibrary = new QComboBox(FLaySetting);
  FCmbLibrary->setObjectName(QStringLiteral("Cmb_Library"));
  connect(FCmbLibrary, &QComboBox::currentIndexChanged, this, [this](int index) { LibraryChosen(index); });
  FBtnSync = NewBarButton(FLaySetting, "Btn_Sync", 22, TBarGlyph::Sync);
  FBtnAddLibrary = NewBarButton(FLaySetting, "Btn_AddLibrary", 24, TBarGlyph::Add);
  FBtnManager = NewBarButton(FLaySetting, "Btn_Manager", 22, TBarGlyph::Manager);
  connect(FBtnSync, &QToolButton::clicked, this, [this] {
    if (!SaidServiceMissing()) FPresenter->Cloud();
  });
  connect(FBtnAddLibrary, &QToolButton::clicked, this, [this] { Btn_AddLibraryClick(); });
  connect(FBtnManager, &QToolButton::clicked, this, [this] { Btn_ManagerClick(); });
  FLstStyles = new QScrollArea(this);
  FLstStyles->setObjectName(QStringLiteral("Lst_Styles"));
  FLstStyles->setFrameShape(QFrame::NoFrame);
  FLstStyles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FLstStyles->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FLstStyles->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // Created without a parent because setWidget below makes the scroll area its owner.
  FListContent = new QWidget();
  FListContent->setObjectName(QStringLiteral("Lst_StylesContent"));
  FListContent->setMouseTracking(true);
  FLstStyles->setWidget(FListContent);
  // LayoutTiles sets the content's size from the number of rows; a resizable content widget would
  // have that size overruled by the scroll area.
  FLstStyles->setWidgetResizable(false);
  // Without the account service the empty tile area says what would fill it.
  FLabServiceNote = new QLabel(this);
  FLabServiceNote->setObjectName(QStringLiteral("Lab_ServiceNote"));
  FLabServiceNote->setTextFormat(Qt::PlainText);
  FLabServiceNote->setWordWrap(true);
  FLabServiceNote->setAlignment(Qt::AlignCenter);
  FLabServiceNote->setContentsMargins(12, 8, 12, 8);
  FLabServiceNote->setStyleSheet(QStringLiteral("color: #666666;"));
  FLabServiceNote->setAttribute(Qt::WA_TransparentForMouseEvents);
  FLabServiceNote->hide();
  // Runs before the presenter exists, so SetHints and what it calls must not use FPresenter. It
  // does need the bar's controls and the note label created above.
  SetHints();
  FPresenter = std::make_unique<TComStyleLibraryPresenter>(this);
  // Registered once the presenter is in place, since a language notice can lead to
  // RefreshLibraries, which needs it.
  GetLanguageManager().Observable().RegObserver(this);
  resize(width(), kFrameHeight);
}

TFrameComStyleLibrary::~TFrameComStyleLibrary() {
  // Unregistering comes first so that no language notice can reach the frame once its presenter is
  // gone.
  GetLanguageManager().Observable().UnRegObserver(this);
  FPresenter.reset();
  HideThumb();
  // The preview is a child of the window, not of this frame, so it would otherwise outlive the
  // frame. If the window has already destroyed it, the guarded pointer is null and the delete does
  // nothing.
  delete FThumbCtl.data();
}

void TFrameComStyleLibrary::DoObserverNotify(TMessage*) {
  SetHints();
  // RefreshLibraries clears this flag, so a language change reloads the combo's texts only after
  // the libraries have been loaded once.
  if (!FIsFirstLoaded) RefreshLibraries();
}

void TFrameComStyleLibrary::SetHints() {
  // Without the account service each button's hint says what would make it work.
  const QString note = app::AccountServiceMissing() ? QStringLiteral("\n") + app::AccountServiceNote() : QString();
  FBtnSync->setToolTip(Msg(TFeskMessageID::msgUserLibSync) + note);
  FBtnManager->setToolTip(Msg(TFeskMessageID::msgUserLibManageUserLibs) + note);
  FBtnAddLibrary->setToolTip(Msg(TFeskMessageID::msgComStyleLibraryInfoNew) + note);
  const QString missing = app::AccountServiceMissing() ? app::AccountServiceNote() : QString();
  FCmbLibrary->setToolTip(missing);
  FLabServiceNote->setText(missing);
  ShowServiceNote();
}

void TFrameComStyleLibrary::ShowServiceNote() {
  // The note needs both a text and an empty tile area. It is therefore checked again from
  // SetHints, which changes the text, and from LayoutTiles, which runs after the tiles change.
  FLabServiceNote->setVisible(!FLabServiceNote->text().isEmpty() && Tiles().isEmpty());
  if (FLabServiceNote->isVisibleTo(this)) FLabServiceNote->raise();
}

// Returns true after telling the user, so a caller must stop on true. With the service present it
// shows nothing and returns false.
bool TFrameComStyleLibrary::SaidServiceMissing() {
  if (!app::AccountServiceMissing()) return false;
  TAlert::Ok(app::AccountServiceNote());
  return true;
}

void TFrameComStyleLibrary::Btn_AddLibraryClick() {
  if (SaidServiceMissing()) return;
  TFormComStyleLibraryInfo info(window());
  const int result = info.exec();
  if (result != modal::mrOk && result != modal::mrYes) return;
  // The dialog hands over ownership of the record, which lives only to the end of this block;
  // CreateNewLibrary gets just a reference. Failures end here so that no exception passes through
  // Qt's event handling.
  if (std::unique_ptr<TLibraryRec> rec = info.Lib()) {
    try {
      FPresenter->CreateNewLibrary(*rec);
    } catch (const std::exception&) {
      // Logged by the manager.
    }
  }
}

void TFrameComStyleLibrary::Btn_ManagerClick() {
  if (SaidServiceMissing()) return;
  TFormComStyleLibrarys dialog(window());
  dialog.exec();
}

// Also called directly with a null event by UpdateButtons, so the parameter must stay unused.
void TFrameComStyleLibrary::resizeEvent(QResizeEvent*) {
  FLaySetting->setGeometry(0, 0, width(), kStyleBarHeight);
  // The combo, then the sync, new-library and manager buttons at the right.
  const int buttonTop = (kStyleBarHeight - 24) / 2;
  int right = width() - 10;
  // Places the buttons from right to left, skipping hidden ones so they leave no gap. At width 240
  // with all three shown, the manager lands at 208, the new-library button at 182 and sync at 158.
  // The combo then gets 156 - 10 = 146 pixels and ends at 152.
  for (QToolButton* button : {FBtnManager, FBtnAddLibrary, FBtnSync}) {
    if (!button->isVisibleTo(FLaySetting)) continue;
    right -= button->width();
    button->move(right, buttonTop);
    right -= 2;
  }
  FCmbLibrary->setGeometry(6, 2, std::max(0, right - 6 - 4), kStyleBarHeight - 4);
  // The list starts below the bar and its one-pixel line and stops above the bottom strip: a frame
  // 300 high leaves it 300 - 24 - 1 - 5 = 270.
  FLstStyles->setGeometry(0, kStyleBarHeight + 1, width(), std::max(0, height() - kStyleBarHeight - 1 - kStyleBottomStrip));
  FLabServiceNote->setGeometry(FLstStyles->geometry());
  LayoutTiles();
  update();
}

void TFrameComStyleLibrary::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The line under the bar, and the strip at the bottom with its edge.
  painter.fillRect(QRect(0, kStyleBarHeight, width(), 1), QColor(0xFFB9B9B9));
  const QRect strip(0, height() - kStyleBottomStrip, width(), kStyleBottomStrip);
  painter.fillRect(strip, QColor(0xFFEEEEEE));
  // Drawn after the strip because it covers the strip's last row.
  painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0xFFB9B9B9));
}

QList<QWidget*> TFrameComStyleLibrary::Tiles() const {
  QList<QWidget*> tiles;
  for (TComStyleListBoxItem* item : FItems) tiles << item;
  // Asks whether the add tile would show inside its parent, not whether it is on screen. While the
  // whole panel is hidden, isVisible would be false and the layout would lose the tile.
  if (FAddItm != nullptr && FAddItm->isVisibleTo(FListContent)) tiles << FAddItm;
  return tiles;
}

void TFrameComStyleLibrary::LayoutTiles() {
  // The list's own width: its viewport follows only once the list has laid
  // itself out, which may come after the tiles are placed.
  QScrollBar* bar = FLstStyles->verticalScrollBar();
  const int width = FLstStyles->width() - (bar->isVisibleTo(FLstStyles) ? bar->sizeHint().width() : 0);
  // Whole-number division can leave a few unused pixels at the right. The minimum of 1 keeps the
  // geometry valid before the list has a width.
  const int tileWidth = std::max(1, width / kColumns);
  const QList<QWidget*> tiles = Tiles();
  for (int i = 0; i < tiles.size(); ++i) {
    tiles[i]->setGeometry((i % kColumns) * tileWidth, (i / kColumns) * kItemHeight, tileWidth, kItemHeight);
  }
  // Rounds up so that a partly filled last row still gets its height; with 3 columns, 7 tiles give
  // (7 + 3 - 1) / 3 = 3 rows.
  const int rows = (static_cast<int>(tiles.size()) + kColumns - 1) / kColumns;
  FListContent->resize(width, rows * kItemHeight);
  ShowServiceNote();
}

void TFrameComStyleLibrary::ClearTiles() {
  for (TComStyleListBoxItem* item : std::as_const(FItems)) {
    // Hidden at once but deleted later, because a rebuild may be running inside one of these
    // tiles' own mouse handlers. Callers must drop the hover first, or FHoverdItem would point to
    // a deleted tile.
    item->hide();
    item->deleteLater();
  }
  FItems.clear();
}

// A new style is taken from exactly one component, so a multiple selection hides the tile even
// when all the components share a type.
bool TFrameComStyleLibrary::AddTileVisible() {
  return FComList.size() == 1 && TComStyleLibraryPresenter::SupportCacheStyle(FComTypeID) &&
         FPresenter->CanSupportAddStyle();
}

void TFrameComStyleLibrary::SetComList(const QList<TFeskComponent*>& AValue) {
  FComList = AValue;
  QString type = FComList.isEmpty() ? QString() : FComList.first()->TypeID();
  for (TFeskComponent* com : std::as_const(FComList)) {
    // One differing component clears the type for good, as later type IDs do not match the empty
    // string either. A mixed selection therefore shows no styles, just like an empty one.
    if (com->TypeID() != type) type.clear();
  }
  FPresenter->LoadComStyles(type);
  HoverItem(nullptr);
  HideThumb();
}

void TFrameComStyleLibrary::ShowComStyles(const QString& AComTypeID) {
  // Tiles are rebuilt only for another type; changed styles of the same type need RefreshStyles.
  // The add tile is checked every time, because going from one selected component to two of the
  // same type must hide it.
  if (AComTypeID != FComTypeID) {
    FComTypeID = AComTypeID;
    RefreshStyles();
  }
  if (FAddItm != nullptr) {
    FAddItm->setVisible(AddTileVisible());
    LayoutTiles();
  }
}

void TFrameComStyleLibrary::RefreshStyles() {
  // Must come before ClearTiles, since HoverItem still touches the old hovered tile to hide its
  // delete button.
  HoverItem(nullptr);
  // Read before the tiles go, because laying out a shorter list can move the bar. Setting it back
  // at the end is limited to the new range, so a list that shrank stops at its end.
  const int scroll = FLstStyles->verticalScrollBar()->value();
  ClearTiles();
  if (FComTypeID.isEmpty()) {
    if (FAddItm != nullptr) FAddItm->hide();
    LayoutTiles();
    return;
  }
  TComStyleList* list = nullptr;
  if (FPresenter->FilterComStylesByTypeID(FComTypeID, list)) {
    for (const auto& owned : list->ComStyleEntryList()) {
      TComStyleEntry* entry = owned.get();
      // Entries marked as deleted stay in the list but get no tile, so tile positions and list
      // indexes can differ.
      if (entry->IsDeleted()) continue;
      // Decoded once per style and kept with it.
      if (entry->Thumb().isNull()) entry->SetThumb(FPresenter->LoadComStyleThumb(*entry));
      auto* item = new TComStyleListBoxItem(this, entry, FListContent);
      item->SetBitmap(entry->Thumb());
      item->show();
      FItems << item;
    }
  }
  if (FAddItm == nullptr) FAddItm = new TAddListBoxItem(this, FListContent);
  FAddItm->setVisible(AddTileVisible());
  LayoutTiles();
  if (scroll >= 0) FLstStyles->verticalScrollBar()->setValue(scroll);
}

void TFrameComStyleLibrary::RefreshLibraries() {
  // Clearing, filling and selecting all fire the combo's index signal. The flag makes
  // LibraryChosen ignore these, or a mere reload would switch libraries.
  FComboUpdating = true;
  FCmbLibrary->clear();
  FIsFirstLoaded = false;
  QStringList texts;
  std::vector<TLibraryRec*> objects;
  int selected = -1;
  FPresenter->LoadLibrarysData(texts, objects, selected);
  FLibraryIDs.clear();
  // The IDs run parallel to the combo's rows, with an empty ID for a row without a record. Keeping
  // IDs instead of record pointers means a later choice does not depend on the records still
  // existing.
  for (TLibraryRec* rec : objects) FLibraryIDs << (rec != nullptr ? rec->ID : QString());
  FCmbLibrary->addItems(texts);
  FCmbLibrary->setCurrentIndex(selected);
  FComboUpdating = false;
}

void TFrameComStyleLibrary::UpdateButtons() {
  FBtnManager->setVisible(FPresenter->CanSupportManagerLib());
  FBtnAddLibrary->setVisible(FPresenter->CanSupportAddLib());
  FBtnSync->setVisible(FPresenter->CanSupportSync());
  // Hiding or showing a button does not resize the frame, so the bar is laid out again by hand to
  // close or open the gaps.
  resizeEvent(nullptr);
}

void TFrameComStyleLibrary::LibraryChosen(int AIndex) {
  if (FComboUpdating || AIndex < 0 || AIndex >= FLibraryIDs.size()) return;
  FPresenter->SwitchLibrary(FLibraryIDs[AIndex]);
}

// The one place that changes the hovered tile, which keeps at most one delete button visible. The
// old tile is reset before the pointer moves on. The preview is refreshed even when the tile is
// the same, and null hides it.
void TFrameComStyleLibrary::HoverItem(TComStyleListBoxItem* AItem) {
  if (AItem != FHoverdItem) {
    if (FHoverdItem != nullptr) {
      FHoverdItem->SetDeleteVisible(false);
      FHoverdItem->update();
    }
    FHoverdItem = AItem;
    if (FHoverdItem != nullptr) {
      FHoverdItem->SetDeleteVisible(FPresenter->CanSupportRemoveStyle());
      FHoverdItem->update();
    }
  }
  if (FHoverdItem != nullptr) {
    DoShowThumb(FHoverdItem->Bitmap());
  } else {
    HideThumb();
  }
}

void TFrameComStyleLibrary::leaveEvent(QEvent*) { HoverItem(nullptr); }

void TFrameComStyleLibrary::DoShowThumb(const QImage& ABitmap) {
  if (ABitmap.isNull() || ABitmap.width() == 0) {
    HideThumb();
    return;
  }
  QWidget* form = window();
  if (!FThumbCtl) {
    // Made a child of the window so it can extend past this frame's edges, and transparent to the
    // mouse so it never takes the hover from the tile that opened it.
    FThumbCtl = new QFrame(form);
    FThumbCtl->setObjectName(QStringLiteral("ComStyleThumb"));
    FThumbCtl->setAttribute(Qt::WA_TransparentForMouseEvents);
    FThumbCtl->setStyleSheet(
        QStringLiteral("#ComStyleThumb { background: #F0F0F0; border: 1px solid #999999; border-radius: 1px; }"));
    FThumbImg = new QLabel(FThumbCtl);
    FThumbImg->setAlignment(Qt::AlignCenter);
    FThumbImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(FThumbCtl);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 60));
    FThumbCtl->setGraphicsEffect(shadow);
    FThumbCtl->hide();
  }
  // Leaves a margin of 10 on each side: a 100 by 80 picture gets a frame of 120 by 100, placed 125
  // pixels left of the list's left edge.
  FThumbCtl->resize(ABitmap.width() + 20, ABitmap.height() + 20);
  FThumbImg->setGeometry(10, 10, ABitmap.width(), ABitmap.height());
  FThumbImg->setPixmap(QPixmap::fromImage(ABitmap));
  const QPoint listTopLeft = FLstStyles->mapTo(form, QPoint(0, 0));
  FThumbCtl->move(listTopLeft.x() - (FThumbCtl->width() + 5), listTopLeft.y());
  FThumbCtl->raise();
  FThumbCtl->show();
  FThumbCtl->update();
  // A floating panel of the window may want the thumbnail below itself.
  const QPointer<QFrame> thumb = FThumbCtl;
  // Whoever answers passes an index among the window's child widgets, so other child objects are
  // filtered out before counting. With a panel, a toolbar and the preview as children, index 1
  // puts the preview just under the toolbar. The guarded pointer makes a reply after the preview's
  // destruction do nothing.
  platform::MessageBus::Default().Publish(TQueryTopIndexMessage([thumb](int AIndex) {
    if (!thumb || thumb->parentWidget() == nullptr) return;
    QList<QWidget*> siblings;
    for (QObject* child : thumb->parentWidget()->children()) {
      if (auto* widget = qobject_cast<QWidget*>(child)) siblings << widget;
    }
    if (AIndex >= 0 && AIndex < siblings.size() && siblings[AIndex] != thumb) thumb->stackUnder(siblings[AIndex]);
  }));
}

void TFrameComStyleLibrary::HideThumb() {
  if (!FThumbCtl) return;
  FThumbCtl->hide();
  FThumbImg->clear();
}

void TFrameComStyleLibrary::ItemClicked(QWidget* AItem) {
  // The add tile stores the first selected component as a style, and a failure is both logged and
  // shown. Any other tile applies its style to the whole selection. Without a selection neither
  // does anything.
  if (AItem == FAddItm) {
    if (FComList.isEmpty()) return;
    try {
      FPresenter->AddCom2Style(FComList.first());
    } catch (const std::exception& error) {
      TLogger::GetInstance().Error(QStringLiteral("TComStyleLibraryManager.AddComStyle : ") +
                                   QString::fromUtf8(error.what()));
      TAlert::Ok(QString::fromUtf8(error.what()));
    }
    return;
  }
  auto* item = qobject_cast<TComStyleListBoxItem*>(AItem);
  if (item == nullptr || FComList.isEmpty()) return;
  // The library manager is shared, so it is given this frame's undo manager right before the style
  // is applied.
  TComStyleLibraryManager::I().SetUndoManager(FUndoManager);
  FPresenter->ApplyStyle2Com(FComList, item->Entry());
}

void TFrameComStyleLibrary::OnItemDelClick(TComStyleListBoxItem* AItem) {
  TComStyleEntry* entry = AItem->Entry();
  TComStyleLibraryData& options = GetAppOption().ComStyleLibrary();
  if (options.IsPromptRemoveComStyle) {
    bool promptAgain = true;
    const int result = TAlert::PromptAgain({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                                           Msg(TFeskMessageID::msgComStyleLibraryConfirmDeleteStyle), promptAgain,
                                           QString(), QString(), QString());
    // Cancelling leaves before the option is stored, so a changed "ask again" choice counts only
    // together with a confirmed removal.
    if (result != modal::mrOk && result != modal::mrYes) return;
    options.IsPromptRemoveComStyle = promptAgain;
  }
  DoRemove(entry);
}

void TFrameComStyleLibrary::DoRemove(TComStyleEntry* AEntry) {
  HoverItem(nullptr);
  // After the click has finished; the style is looked up again then, as the
  // list may have been rebuilt meanwhile.
  const QString styleID = AEntry->StyleID();
  const QString typeID = AEntry->ComTypeID();
  CallByTimeOut(
      10,
      [this, styleID, typeID] {
        TComStyleList* list = nullptr;
        if (!FPresenter->FilterComStylesByTypeID(typeID, list)) return;
        int index = -1;
        // The index is looked up at this moment and used at once. If the style has disappeared in
        // the meantime, nothing is removed.
        if (list->ContainerStyleID(styleID, index)) FPresenter->RemoveStyle(list->GetItemByIndex(index));
      },
      this);
}

}  // namespace tavlo
