/*
 * Builds the resource panel: a column of entity kinds, a list of sections holding resource tiles,
 * and a bar for adding sections. User actions travel upwards as callbacks, from a tile or button
 * through its section or bar to TResPanel and on to the panel's owner. Layout runs downwards:
 * TResPanel::Measure sizes and stacks the sections, and each section places its tiles.
 * LoadResWhenInViewPort and RecyclingResource compare those positions with the visible band to
 * load or release pictures, so they need a finished layout.
 */
#include "libraries/designsystem/design_sections.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "libraries/designsystem/lib_data.h"
#include "platform/resource_manager.h"
#include "toolkit/hint_manager.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

// Shared by the section titles and the add bar; in a section the content area starts this far
// down.
constexpr int kTitleHeight = 26;
const QColor kLine = QColor::fromRgba(0xFFCCCCCC);

// Indexed by the numeric value of TEntityType, so the order here must follow the enum.
const char* const kEntityPictures[kEntityTypeCount] = {"design_type_logo",     "design_type_color",
                                                       "design_type_icon",     "design_type_image",
                                                       "design_type_fontstyle", "design_type_component"};

// Every opaque pixel of the icon in the colour.
QPixmap EntityTinted(const QImage& mask, quint32 color) {
  // Format_ARGB32 gives 32-bit pixels that can be read as QRgb, with colour not premultiplied by
  // alpha, so the colour can be replaced while alpha stays.
  QImage image = mask.convertToFormat(QImage::Format_ARGB32);
  const QColor c = QColor::fromRgba(color);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Alpha is kept so that soft edges survive: a pixel of alpha 128 tinted with 0xFF009CFF
      // becomes (0, 156, 255) at alpha 128. The alpha of the tint itself is not used.
      if (qAlpha(line[x]) > 0) line[x] = qRgba(c.red(), c.green(), c.blue(), qAlpha(line[x]));
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

// ---- TSection ------------------------------------------------------------------------

TSection::TSection(QWidget* parent) : QWidget(parent) {
  FTitle = new QLabel(this);
  FTitle->setObjectName(QStringLiteral("Title"));
  // Mouse events over the title pass through the label to the section beneath.
  FTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
  FAddBtn = new TLSSpeedButton(this);
  FAddBtn->setObjectName(QStringLiteral("AddBtn"));
  try {
    FAddBtn->SetBitmap(platform::ResourceManager().GetPicRes(QStringLiteral("plus")));
  } catch (const platform::EResourcePictureError&) {
    // A missing picture leaves the button blank, not the panel unbuilt.
  }
  GetHintManager().SetHint(FAddBtn, Msg(TFeskMessageID::msgDesignSystemAddResource));
  // The three fields are read at the click, not here, because TResPanel::NewSection fills them in
  // after construction.
  FAddBtn->OnClick = [this](QObject*) {
    RaiseDesignFrame(this);
    if (OnAddRes) OnAddRes(FSectionID, FLibID, FResType);
  };
  FContent = new QWidget(this);
  FContent->setObjectName(QStringLiteral("ContentArea"));
  resize(parent ? parent->width() : 300, kTitleHeight);
}

void TSection::resizeEvent(QResizeEvent*) {
  // At a width of 300 the title spans x 5 to 269 and the button x 274 to 290, so the two do not
  // overlap.
  FTitle->setGeometry(5, 0, width() - 5 - 31, kTitleHeight);
  FAddBtn->setGeometry(width() - 10 - 16, 5, 16, kTitleHeight - 10);
  FContent->setGeometry(0, kTitleHeight, width(), height() - kTitleHeight);
}

void TSection::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The half-pixel offsets centre each 1-pixel line on a single row of pixels, here rows 0 and 25.
  p.setPen(QPen(kLine, 1));
  p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
  p.drawLine(QPointF(0, kTitleHeight - 0.5), QPointF(width(), kTitleHeight - 0.5));
}

void TSection::SetSectionName(const QString& value) {
  FSectionName = value;
  // An unnamed section shows the name of its entity kind, so FResType has to be set before this
  // call.
  FTitle->setText(value.isEmpty() ? EntityTypeText(FResType) : value);
}

void TSection::SetEditEnabled(bool value) {
  FEditEnabled = value;
  FAddBtn->setVisible(value);
}

// Tiles that already exist get the handler here, and AppendRes gives it to later ones, so the
// order of filling a section and setting its handler does not matter.
void TSection::SetOnApplyRes(TApplyResEvent handler) {
  FOnApplyRes = std::move(handler);
  for (TCustomResource* tile : Tiles()) tile->OnAppRes = FOnApplyRes;
}

// The tiles are looked up in the widget tree, so there is no second list to keep in step when
// tiles come or go.
QList<TCustomResource*> TSection::Tiles() const {
  return FContent->findChildren<TCustomResource*>(Qt::FindDirectChildrenOnly);
}

void TSection::BuilderRes(const std::vector<TResDataBase*>* resList) {
  if (!resList) return;
  for (TResDataBase* res : *resList) AppendRes(res);
}

void TSection::AppendRes(TResDataBase* res) {
  // A resource for which no tile is made is skipped.
  if (TCustomResource* tile = CreateResourceTile(res, FContent)) tile->OnAppRes = FOnApplyRes;
}

// Lays out the tiles and then fits the section's height to them. With a width of 300 and tiles of
// 80 x 80, three go at x 12, 116 and 220, and the fourth wraps to x 12, y 104. The content is then
// 104 + 80 + 12 = 196 high and the section 26 + 196 = 222.
void TSection::MeasureSize() {
  FContent->resize(width(), FContent->height());
  const QList<TCustomResource*> tiles = Tiles();
  int h = 0;
  int x = 12;
  int y = 12;
  int rowY = 0;
  for (TCustomResource* tile : tiles) {
    // Qt keeps a child hidden when it is added to a parent that is already visible, so later tiles
    // must be shown explicitly.
    tile->setVisible(true);
    if (qobject_cast<TTileResourceBase*>(tile)) {
      tile->MeasureSize();
      tile->move(x, y);
      x += tile->width() + 24;
      // The height is taken before the wrap below, so a last row that is exactly full adds no
      // empty row under it.
      h = y + tile->height() + 12;
      // The width of the tile just placed stands in for that of the next one when deciding whether
      // another fits.
      if (width() < x + tile->width()) {
        x = 12;
        y += tile->height() + 12;
      }
    } else {
      // Rows fill the width and stack from the top without gaps.
      tile->resize(width(), tile->height());
      // The width is set before measuring so that MeasureSize sees the final width, and the height
      // is read only afterwards.
      tile->MeasureSize();
      tile->move(0, rowY);
      rowY += tile->height();
      h += tile->height();
    }
  }
  // A changed size triggers resizeEvent, which gives the content area its new height.
  resize(width(), kTitleHeight + h);
}

// ---- TAddSectionBar ------------------------------------------------------------------

TAddSectionButton::TAddSectionButton(QWidget* parent) : QWidget(parent) {
  FTxt = new QLabel(Msg(TFeskMessageID::msgDesignSystemCreateNewSection), this);
  FTxt->setAttribute(Qt::WA_TransparentForMouseEvents);
  FEff = new QVariantAnimation(this);
  FEff->setDuration(10);
  FEff->setStartValue(QColor(Qt::white));
  FEff->setEndValue(QColor::fromRgba(0xFFFBFBF9));
  // The animation only updates FFill and asks for a repaint; paintEvent does the drawing.
  connect(FEff, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    FFill = v.value<QColor>();
    update();
  });
  setCursor(Qt::PointingHandCursor);
}

void TAddSectionButton::Animate(bool over) {
  // Starting from the stopped state makes each run a full pass: forwards from white, backwards
  // from the end colour.
  FEff->stop();
  FEff->setDirection(over ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
  FEff->start();
}

void TAddSectionButton::enterEvent(QEnterEvent*) { Animate(true); }
void TAddSectionButton::leaveEvent(QEvent*) { Animate(false); }

void TAddSectionButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FFill);
  p.setPen(QPen(kLine, 1));
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TAddSectionButton::mousePressEvent(QMouseEvent* event) {
  RaiseDesignFrame(this);
  // Accepting the press makes this widget receive the matching release, on which the click
  // depends.
  event->accept();
}

void TAddSectionButton::mouseReleaseEvent(QMouseEvent* event) {
  // The click fires on release inside the button, so dragging out before letting go cancels it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

TAddSectionBar::TAddSectionBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AddSectionBar"));
  FTitle = new QLabel(Msg(TFeskMessageID::msgDesignSystemNewSection), this);
  FTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
  FBtn = new TAddSectionButton(this);
  FBtn->setObjectName(QStringLiteral("AddSectionButton"));
  FBtn->OnClick = [this] {
    if (OnAddSection) OnAddSection();
  };
  resize(300, kTitleHeight);
}

// Sizes the button to its text but not below 80: a text 50 wide gives a button of 80 with the
// label at x 15, and one 100 wide gives 112 with the label at x 6. The title takes the space left
// of the button.
void TAddSectionBar::Measure() {
  QLabel* label = FBtn->Label();
  const int textWidth = static_cast<int>(std::ceil(label->fontMetrics().horizontalAdvance(label->text())));
  const int buttonWidth = std::max(textWidth + 12, 80);
  FBtn->setGeometry(width() - 10 - buttonWidth, 3, buttonWidth, kTitleHeight - 6);
  label->setGeometry((buttonWidth - textWidth) / 2, 0, textWidth, FBtn->height());
  // On a very narrow bar the button's x can fall below 5; the lower bound keeps the title's width
  // from going negative.
  FTitle->setGeometry(5, 0, std::max(0, FBtn->x() - 5), kTitleHeight);
}

void TAddSectionBar::resizeEvent(QResizeEvent*) { Measure(); }

void TAddSectionBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(kLine, 1, Qt::DashLine));
  p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
  p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

// ---- TEntityBar ----------------------------------------------------------------------

TEntityBar::TEntityItem::TEntityItem(QWidget* parent, TEntityType type) : QWidget(parent), FResType(type) {
  // Has to run before the icon is looked up by its key.
  InitDesignPictures();
  std::unique_ptr<QImage> icon = LoadBitmapFromResourceKey(QString::fromLatin1(kEntityPictures[static_cast<int>(type)]));
  // Without an icon the mask stays null, tinting it yields a null pixmap, and paintEvent then
  // draws no picture.
  if (icon) FMaskImage = *icon;
  FShown = EntityTinted(FMaskImage, 0xFF000000);
  setToolTip(EntityTypeText(type));
}

void TEntityBar::TEntityItem::SetIsSelected(bool value) {
  FIsSelected = value;
  // Tints from the untouched mask, so switching back and forth does not wear the icon down.
  FShown = EntityTinted(FMaskImage, value ? 0xFF009CFF : 0xFF000000);
  update();
}

void TEntityBar::TEntityItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (FIsSelected) {
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(kLine, 1));
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
  }
  if (!FShown.isNull()) p.drawPixmap(QRectF((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16), FShown, FShown.rect());
}

void TEntityBar::TEntityItem::mousePressEvent(QMouseEvent* event) {
  // Remembers whether the left button started the press; a release after any other button is not a
  // click.
  FPressed = event->button() == Qt::LeftButton;
  event->accept();
  BubbleMouseDown(this, event->button(), event->modifiers(), event->position().x(), event->position().y());
}

void TEntityBar::TEntityItem::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = FPressed && rect().contains(event->position().toPoint());
  // Cleared before OnClick runs, so the item is already back at rest whatever the handler does.
  FPressed = false;
  if (click && OnClick) OnClick(this);
}

TEntityBar::TEntityBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EntityBar"));
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  for (int i = 0; i < kEntityTypeCount; ++i) {
    auto* item = new TEntityItem(this, static_cast<TEntityType>(i));
    item->setObjectName(QStringLiteral("EntityItem%1").arg(i));
    // Goes through SetSelectedType, so a click and a call from code share one path and both raise
    // OnChanged.
    item->OnClick = [this](TEntityItem* clicked) { SetSelectedType(clicked->ResType()); };
    FItems.append(item);
  }
  // The first item is highlighted directly, without raising OnChanged during construction.
  FLastSelected = FItems.front();
  FLastSelected->SetIsSelected(true);
  resize(22, 25 + 40 * kEntityTypeCount);
}

void TEntityBar::resizeEvent(QResizeEvent*) {
  // Item i starts at 25 + 40 * i, so item 2 is at y 105. The last pixel column stays free for the
  // vertical line drawn in paintEvent.
  for (int i = 0; i < FItems.size(); ++i) FItems[i]->setGeometry(0, 25 + 40 * i, width() - 1, 40);
}

void TEntityBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(0xFFDDDEDB));
  p.setPen(QPen(kLine, 1));
  p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
  p.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
}

void TEntityBar::SetSelectedType(TEntityType value) {
  // Choosing the current kind again does nothing, so OnChanged is not raised for it.
  if (value == FSelectedType) return;
  FSelectedType = value;
  if (FLastSelected) FLastSelected->SetIsSelected(false);
  // The position in FItems equals the enum value; value() gives null for an index outside the
  // list.
  FLastSelected = FItems.value(static_cast<int>(value));
  if (FLastSelected) FLastSelected->SetIsSelected(true);
  // Comes last, so that a handler reading the bar finds the new type and highlight in place.
  if (OnChanged) OnChanged();
}

// ---- TResPanel -----------------------------------------------------------------------

TResPanel::TResPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ResPanel"));
  FAdd = new TAddSectionBar(this);
  FAdd->OnAddSection = [this] {
    // The library and kind are read at the click, so they are the ones selected then.
    if (OnAddSection) OnAddSection(FSelLibID, FSelEntityType);
  };
}

TSection* TResPanel::NewSection(const TShownSection& shown) {
  TSectionData* data = shown.Data;
  auto* section = new TSection(this);
  FSections.append(section);
  section->resize(width(), section->height());
  section->SetEditEnabled(FEditEnabled);
  section->FLibID = FSelLibID;
  section->FSectionID = data->FID;
  // Must precede SetSectionName, which falls back to the name of this kind when data->FName is
  // empty.
  section->FResType = FSelEntityType;
  section->SetSectionName(data->FName);
  section->BuilderRes(&shown.Resources);
  section->OnAddRes = [this](const QString& sectionID, const QString& libID, TEntityType type) {
    if (OnAddResource) OnAddResource(sectionID, libID, type);
  };
  section->SetOnApplyRes([this](TResDataBase* res, const QString& prop) {
    if (OnApplyResource) OnApplyResource(res, prop);
  });
  section->show();
  return section;
}

// Call Clear first when sections are already shown: this only empties the list and does not remove
// their widgets. Measure must follow, as nothing is laid out here.
void TResPanel::BuilderSections(const std::vector<TShownSection>& sections) {
  FSections.clear();
  for (const TShownSection& shown : sections) NewSection(shown);
}

void TResPanel::AppendSection(TSectionData* data) {
  if (!data) return;
  // Takes all of the section's resources and, unlike BuilderSections, lays out the panel at once.
  TShownSection shown{data, {}};
  for (const auto& res : data->Resources()) shown.Resources.push_back(res.get());
  NewSection(shown);
  Measure();
}

void TResPanel::AppendRes(const QString& sectionID, TResDataBase* res) {
  for (TSection* section : FSections) {
    // The loop does not stop at the first match, so each section with this ID gets a tile.
    if (section->FSectionID != sectionID) continue;
    section->AppendRes(res);
    Measure();
  }
}

void TResPanel::Clear() {
  for (TSection* section : FSections) {
    // Hiding takes effect at once, while deleteLater waits for the event loop. A section whose own
    // button led to this call is therefore not destroyed while its handler still runs.
    section->hide();
    section->deleteLater();
  }
  FSections.clear();
}

void TResPanel::Measure() {
  int y = 0;
  for (TSection* section : FSections) {
    section->resize(width(), section->height());
    section->MeasureSize();
    section->move(0, y);
    y += section->height();
  }
  // isVisibleTo ignores whether the panel itself is shown, so the bar gets its space even when a
  // hidden panel is measured.
  if (FAdd->isVisibleTo(this)) {
    FAdd->setGeometry(0, y, width(), kTitleHeight);
    FAdd->Measure();
    y += FAdd->height();
  }
  resize(width(), y);
}

// Font styles have no bar for adding sections, even when editing is enabled.
void TResPanel::UpdateAddBar() { FAdd->setVisible(FEditEnabled && FSelEntityType != TEntityType::rtFontStyle); }

void TResPanel::SetSelEntityType(TEntityType value) {
  FSelEntityType = value;
  UpdateAddBar();
}

void TResPanel::SetEditEnabled(bool value) {
  FEditEnabled = value;
  UpdateAddBar();
}

// The parent's height serves as the height of the visible band; FViewPort is used only without a
// parent.
float TResPanel::BandHeight() const { return parentWidget() ? parentWidget()->height() : FViewPort.height(); }

QRectF TResPanel::TileExtent(TSection* section, QWidget* tile) {
  // Adds up the offsets from tile to content area to section to panel: a tile at 12 in a content
  // area at 26 in a section at 200 has its top at 238. The x is left at 0 because callers compare
  // only top and bottom.
  const double top = tile->y() + section->ContentArea()->y() + section->y();
  return QRectF(0, top, tile->width(), tile->height());
}

// Loads the bitmap tiles that overlap the visible band starting at position.y. Whole sections are
// ruled out first, so tiles are examined only where the section reaches the band.
void TResPanel::LoadResWhenInViewPort(QPointF position) {
  const double top = position.y();
  const double bottom = top + BandHeight();
  const QRectF band(0, top, width(), bottom - top);
  for (TSection* section : FSections) {
    const QRectF area(section->geometry());
    bool process = false;
    if (band.height() > area.height()) {
      process = area.top() < bottom && area.bottom() > top;
    } else {
      // The section is at least as tall as the band here, so if they overlap it must cover the
      // band's top or bottom edge. With a band from 400 to 900 and a section from 300 to 1100, the
      // shifted section runs from -100 to 700 and contains the top edge at 0.
      const QRectF moved = area.translated(0, -top);
      const QRectF local(0, 0, band.width(), band.height());
      process = moved.contains(QPointF(local.center().x(), local.top())) ||
                moved.contains(QPointF(local.center().x(), local.bottom()));
    }
    if (!process) continue;
    for (TCustomResource* tile : section->Tiles()) {
      auto* bitmap = dynamic_cast<IBitmapResource*>(tile);
      if (!bitmap) continue;
      const QRectF extent = TileExtent(section, tile);
      // Strict comparisons: a tile that merely touches the edge of the band is not loaded.
      if (extent.top() < bottom && extent.bottom() > top) bitmap->LoadSource();
    }
  }
}

void TResPanel::RecyclingResource(float top) {
  const double bottom = top + BandHeight();
  for (TSection* section : FSections) {
    // A section wholly inside the band has no tiles to release.
    if (section->y() >= top && section->y() + section->height() <= bottom) continue;
    for (TCustomResource* tile : section->Tiles()) {
      auto* bitmap = dynamic_cast<IBitmapResource*>(tile);
      if (!bitmap) continue;
      const QRectF extent = TileExtent(section, tile);
      // The exact opposite of the test in LoadResWhenInViewPort, so for the same top a tile is not
      // both loaded and released.
      if (!(extent.top() < bottom && extent.bottom() > top)) bitmap->ReleaseBitmap();
    }
  }
}

int TResPanel::DecodedCount() const {
  int count = 0;
  for (TSection* section : FSections) {
    for (TCustomResource* tile : section->Tiles()) {
      // Counts TBitmapResource tiles whose image is not null; other tiles add nothing, even if
      // they implement IBitmapResource.
      if (auto* bitmap = qobject_cast<TBitmapResource*>(tile); bitmap && !bitmap->Img()->Image().isNull()) ++count;
    }
  }
  return count;
}

}  // namespace tavlo
