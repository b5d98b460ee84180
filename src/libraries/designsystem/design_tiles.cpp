/*
 * Draws the resource tiles and turns mouse input on them into a click that applies a resource or a
 * drag that carries it. CreateResourceTile picks the tile class from the data's type and hands
 * over the data, which for image kinds starts a cache query. When the query answers, SVG and
 * component tiles load at once, while bitmap and GIF tiles decode only if they lie in the panel's
 * visible band; otherwise they keep the file names for a later LoadSource. Presses on inner
 * controls travel up to the tile, whose base class decides between click and drag.
 */
#include "libraries/designsystem/design_tiles.h"

#include <QEnterEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include "core/page_worker_interfaces.h"
#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "foundation/svg_utils.h"
#include "libraries/designsystem/design_caches.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "libraries/designsystem/design_sections.h"
#include "libraries/designsystem/lib_data.h"
#include "toolkit/fesk_form.h"
#include "toolkit/hint_manager.h"
#include "toolkit/main_form.h"
#include "toolkit/plain_tool_tip.h"

// Kept outside the namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void InitDesignPictureResources() { Q_INIT_RESOURCE(design_pictures); }

namespace tavlo {

// The static's initialiser runs on the first call only, so repeated calls cost nothing. The comma
// expression gives the void function a value to store.
void InitDesignPictures() {
  static const bool loaded = (InitDesignPictureResources(), true);
  Q_UNUSED(loaded);
}

namespace {

QColor TileArgb(quint32 c) { return QColor::fromRgba(c); }

// Registers the pictures before reading one. When the loader returns null the result is a null
// pixmap, which a label shows as empty.
QPixmap ResourcePicture(const QString& key) {
  InitDesignPictures();
  std::unique_ptr<QImage> image = LoadBitmapFromResourceKey(key);
  return image ? QPixmap::fromImage(*image) : QPixmap();
}

}  // namespace

// Starts with the widget itself and stops at the nearest match by object name; with no such
// ancestor nothing is raised.
void RaiseDesignFrame(QWidget* inside) {
  for (QWidget* w = inside; w; w = w->parentWidget()) {
    if (w->objectName() == QLatin1String("FrameDesign")) {
      w->raise();
      return;
    }
  }
}

// ---- TResContent ---------------------------------------------------------------

TResContent::TResContent(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void TResContent::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), TileArgb(Fill));
  p.setPen(QPen(TileArgb(Stroke), 1));
  // Insetting by half a pixel centres the 1 pixel pen on the outermost pixels, so the border stays
  // whole inside the widget instead of being cut at its edge.
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TResContent::resizeEvent(QResizeEvent*) {
  for (QObject* child : children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Only children marked with the fillContent property are placed here. Others, such as the
    // colour tile's strip and the SVG control, get their geometry from their own tile.
    if (w && w->property("fillContent").toBool()) w->setGeometry(PaddedRect());
  }
}

// Reached only where mouse transparency has been turned off, as the colour tile does. The callback
// runs before the tile sees the press.
void TResContent::mousePressEvent(QMouseEvent* event) {
  if (OnPress) OnPress(event);
  // The tile takes the press, so that the release completes a click on it.
  event->ignore();
}

void TResContent::enterEvent(QEnterEvent*) {
  if (OnEnter) OnEnter();
}

void TResContent::leaveEvent(QEvent*) {
  if (OnLeave) OnLeave();
}

// ---- TResImage -------------------------------------------------------------------

TResImage::TResImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setProperty("fillContent", true);
}

void TResImage::SetImage(const QImage& image) {
  FImage = image;
  update();
}

// In a 66 by 66 control, a 132 by 66 picture with fit on is drawn 66 by 33 at (0, 16.5); a 20 by
// 20 picture with fit off is drawn at (23, 23) in its own size. Fit would also enlarge a small
// picture, which is why ShowImage turns it on only for large ones.
QRectF TResImage::DrawRect() const {
  if (FImage.isNull()) return {};
  const QSizeF natural = FImage.size();
  if (!FFit) return QRectF(QPointF((width() - natural.width()) / 2, (height() - natural.height()) / 2), natural);
  const QSizeF fitted = natural.scaled(size(), Qt::KeepAspectRatio);
  return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void TResImage::paintEvent(QPaintEvent*) {
  if (FImage.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(DrawRect(), FImage);
}

// ---- TCustomResource -------------------------------------------------------------

TCustomResource::TCustomResource(QWidget* parent) : QWidget(parent) { hide(); }

// The ID and name are copied before DoSetData because the overrides build the title from FResName.
// Null data clears both.
void TCustomResource::SetData(TResDataBase* value) {
  FData = value;
  FResID = value ? value->FResID : QString();
  FResName = value ? value->FResName : QString();
  DoSetData(value);
}

QPixmap TCustomResource::GetDragBitmap() { return grab(); }

// Any button brings the frame forward, but only the left one arms a click or drag. The top layer
// shown here for draggable tiles is hidden again in mouseReleaseEvent.
void TCustomResource::mousePressEvent(QMouseEvent* event) {
  RaiseDesignFrame(this);
  if (event->button() != Qt::LeftButton) return;
  FPressed = true;
  FDragged = false;
  FPressPos = event->position();
  if (FIsSupportDrag) {
    if (IFeskPageWorker* worker = TDesignSystemPluginManager::I().PageWorker()) worker->ShowTopLayer();
  }
}

void TCustomResource::mouseMoveEvent(QMouseEvent* event) {
  if (!FPressed || FDragged || !FIsSupportDrag || !(event->buttons() & Qt::LeftButton) || !FData) return;
  // Small jitter still counts as a click: a move of (1, 1) has length 2 and is ignored, while (2,
  // 1) has length 3 and starts the drag.
  if ((event->position() - FPressPos).manhattanLength() < 3) return;
  auto* form = dynamic_cast<TFeskForm*>(MainForm());
  if (!form) return;
  // Set before the drag begins, so later moves return early and the release is not taken for a
  // click. Without a form it stays false and the press can still end as a click.
  FDragged = true;
  // The drop looks the resource up again: one that left the library meanwhile drops nothing.
  const QString libID = FData->FLib ? FData->FLib->LibID() : FData->FLibID;
  form->FMBeginDragDrop(this, GetDragBitmap(), 1, DesignDragData(libID, FResID));
}

void TCustomResource::mouseReleaseEvent(QMouseEvent* event) {
  if (IFeskPageWorker* worker = TDesignSystemPluginManager::I().PageWorker()) worker->HideTopLayer();
  // A click needs a left press on this tile and a left release inside it with no drag between. A
  // tile without drag support never sets FDragged, so there the distance moved does not matter.
  const bool click = FPressed && !FDragged && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  FPressed = false;
  if (click && FIsSupportApplyWhenClick && OnAppRes && FData) OnAppRes(FData, GetApplyPropName());
}

// ---- TTileResourceBase -----------------------------------------------------------

TTileResourceBase::TTileResourceBase(QWidget* parent) : TCustomResource(parent) {
  FTitle = new QLabel(this);
  FTitle->setObjectName(QStringLiteral("Title"));
  FTitle->setAlignment(Qt::AlignCenter);
  FTitle->setStyleSheet(QStringLiteral("color: #1B1B1B;"));
  FTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
  FContent = new TResContent(this);
  FContent->setObjectName(QStringLiteral("Content"));
  // Inside this constructor the virtual call runs this class's own version and gives 70 by 100.
  // Title and content are created first because resizeEvent places both.
  MeasureSize();
}

void TTileResourceBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Title: bottom-aligned, 20 high, margins top 6, left and right 5, bottom 4.
  FTitle->setGeometry(5, height() - 4 - 20, width() - 10, 20);
  // The 30 pixels left below are the title's 20 plus its margins of 6 and 4. In a 70 by 100 tile
  // the content is 70 by 70 and the title starts at y 76.
  FContent->setGeometry(0, 0, width(), height() - 30);
  // Elides from the full FResName and not from the label's text; otherwise a name once cut could
  // not grow back when the tile widens.
  FTitle->setText(FTitle->fontMetrics().elidedText(FResName, Qt::ElideRight, FTitle->width()));
}

// The title is elided here as well as in resizeEvent, because new data may arrive without a change
// of size.
void TTileResourceBase::DoSetData(TResDataBase*) {
  FTitle->setText(FTitle->fontMetrics().elidedText(FResName, Qt::ElideRight, FTitle->width()));
  FTitle->setToolTip(PlainToolTip(FResName));
}

// ---- TColorResource --------------------------------------------------------------

TColorResource::TColorResource(QWidget* parent) : TTileResourceBase(parent) {
  FIsSupportApplyWhenClick = true;
  FContent->Padding = 0;
  // Undoes the transparency set by TResContent; without this the content would get no press, enter
  // or leave, and the strip would not appear.
  FContent->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  FMask = new QWidget(FContent);
  FMask->setObjectName(QStringLiteral("Mask"));
  FMask->setAutoFillBackground(true);
  QPalette pal = FMask->palette();
  pal.setColor(QPalette::Window, TileArgb(0x80000000));
  FMask->setPalette(pal);
  FMask->hide();
  auto makeButton = [this](const QString& key, TFeskMessageID hint, int index) {
    auto* button = new QLabel(FMask);
    button->setPixmap(ResourcePicture(key));
    button->setAlignment(Qt::AlignCenter);
    // Buttons are 20 wide at steps of 24, so indexes 0, 1 and 2 start at x 2, 26 and 50.
    button->setGeometry(2 + index * 24, 0, 20, 24);
    button->installEventFilter(this);
    GetHintManager().SetHint(button, Msg(hint));
    return button;
  };
  FBorderBtn = makeButton(QStringLiteral("design_color_border"), TFeskMessageID::msgDesignSystemBorderColor, 0);
  FTextBtn = makeButton(QStringLiteral("design_color_text"), TFeskMessageID::msgDesignSystemTextColor, 1);
  FFillBtn = makeButton(QStringLiteral("design_color_fill"), TFeskMessageID::msgDesignSystemFillColor, 2);
  FBorderBtn->setObjectName(QStringLiteral("BorderBtn"));
  FTextBtn->setObjectName(QStringLiteral("TextBtn"));
  FFillBtn->setObjectName(QStringLiteral("FillBtn"));
  FContent->OnPress = [this](QMouseEvent* event) { ContentPress(event); };
  FContent->OnEnter = [this] { FMask->show(); };
  FContent->OnLeave = [this] { ContentLeave(); };
  // Lets eventFilter place the strip on resize, since the strip has no fillContent mark. The
  // buttons share the same filter.
  FContent->installEventFilter(this);
}

bool TColorResource::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FContent && event->type() == QEvent::Resize) {
    // Leaves the 1 pixel border visible at the left, right and bottom: a 70 by 70 content puts the
    // strip at (1, 45), 68 wide and 24 high.
    FMask->setGeometry(1, FContent->height() - 1 - 24, FContent->width() - 2, 24);
  } else if (watched == FFillBtn || watched == FTextBtn || watched == FBorderBtn) {
    if (event->type() == QEvent::MouseButtonPress) {
      // Chosen on the press because the base class reads it through GetApplyPropName on the
      // release.
      FApplyProp = watched == FFillBtn   ? QStringLiteral("Color")
                   : watched == FTextBtn ? QStringLiteral("TextColor")
                                         : QStringLiteral("BorderColor");
      event->ignore();
      // The press is not consumed: it goes on up through the strip and the content to the tile,
      // which needs it to recognise the click.
      return false;
    }
    if (event->type() == QEvent::Leave) ContentLeave();
  }
  return TTileResourceBase::eventFilter(watched, event);
}

void TColorResource::ContentPress(QMouseEvent* event) {
  // A press on one of the strip's buttons has chosen its property already.
  QWidget* under = FContent->childAt(event->position().toPoint());
  if (under == FFillBtn || under == FTextBtn || under == FBorderBtn) return;
  // Sets the property afresh on each press, so a "TextColor" picked earlier from the strip does
  // not linger. Shift chooses the border, a plain press the fill.
  FApplyProp = event->modifiers() & Qt::ShiftModifier ? QStringLiteral("BorderColor") : QStringLiteral("Color");
}

// Called when the pointer leaves the content or a button. It asks for the global cursor position
// because a leave event carries none.
void TColorResource::ContentLeave() {
  // Moving onto a button of the strip is no leaving of the colour.
  if (FContent->rect().contains(FContent->mapFromGlobal(QCursor::pos()))) return;
  FMask->hide();
}

void TColorResource::DoSetData(TResDataBase* value) {
  auto* color = dynamic_cast<TColorResData*>(value);
  // A nameless colour gets its hex text as its name. This must come before the base call, which
  // writes the title from FResName.
  if (color && FResName.isEmpty()) FResName = ColorToHexText(color->FColor, QString());
  TTileResourceBase::DoSetData(value);
  if (color) {
    FContent->Fill = color->FColor;
    FContent->update();
  }
}

// ---- TFontStyleResource ----------------------------------------------------------

TFontStyleResource::TFontStyleResource(QWidget* parent) : TCustomResource(parent) {
  FImgComType = TResDataType::dtTEXT;
  FIsSupportApplyWhenClick = true;
  FIsSupportDrag = true;
  FText = new QLabel(this);
  FText->setObjectName(QStringLiteral("Text"));
  FText->setAttribute(Qt::WA_TransparentForMouseEvents);
  FText->setWordWrap(false);
}

namespace {
// Shared by DoSetData and MeasureSize, so the height is measured with the same font that is drawn.
// A size of 0 or less keeps the default, as setPixelSize needs a positive value.
QFont FontOfStyle(const TFontStyleResData& d) {
  QFont font(d.FFontFamily);
  if (d.FFontSize > 0) font.setPixelSize(d.FFontSize);
  font.setBold(d.FFontStyles & fsBold);
  font.setItalic(d.FFontStyles & fsItalic);
  font.setUnderline(d.FFontStyles & fsUnderline);
  font.setStrikeOut(d.FFontStyles & fsStrikeOut);
  return font;
}
}  // namespace

void TFontStyleResource::DoSetData(TResDataBase* value) {
  auto* d = dynamic_cast<TFontStyleResData*>(value);
  if (!d) return;
  FText->setFont(FontOfStyle(*d));
  QPalette pal = FText->palette();
  // WindowText is the palette role in which a label draws its text.
  pal.setColor(QPalette::WindowText, TileArgb(d->FTextColor));
  FText->setPalette(pal);
  Qt::Alignment align = Qt::AlignVCenter;
  align |= d->FTextAlign == TDesignTextAlign::Leading    ? Qt::AlignLeft
           : d->FTextAlign == TDesignTextAlign::Trailing ? Qt::AlignRight
                                                         : Qt::AlignHCenter;
  FText->setAlignment(align);
  FText->setText(d->FText);
  FBackgroundColor = d->FBackgroundColor;
  // Comes last and reads FData, which SetData has stored by now.
  MeasureSize();
}

void TFontStyleResource::MeasureSize() {
  auto* d = dynamic_cast<TFontStyleResData*>(FData);
  if (!d) return;
  const QFontMetricsF metrics(FontOfStyle(*d));
  const float textHeight = std::ceil(metrics.size(Qt::TextSingleLine, QStringLiteral("Pj")).height()) + d->FLineHeight;
  const int h = static_cast<int>(std::ceil(textHeight + 10 + 10));
  // Only the height is decided here; the width stays as it was. The height is also written back to
  // the data.
  resize(width(), h);
  d->FMeasureHeight = h;
}

void TFontStyleResource::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), TileArgb(FBackgroundColor));
  // A tile at the very top of its parent gets no separating line.
  if (y() > 0) {
    p.setPen(QPen(TileArgb(0xFFCCCCCC), 1));
    p.drawLine(QPointF(0.5, 0.5), QPointF(width() - 0.5, 0.5));
  }
}

void TFontStyleResource::resizeEvent(QResizeEvent*) { FText->setGeometry(rect().adjusted(10, 10, -10, -10)); }

// ---- TImageResource --------------------------------------------------------------

TImageResource::TImageResource(QWidget* parent) : TTileResourceBase(parent) { FIsSupportDrag = true; }

// The QPointer held by a pending query turns null only later, in the base destructors; this flag
// covers the time between.
TImageResource::~TImageResource() { FIsDestory = true; }

// Grabs the picture alone, without the title. After a failed SVG load the control is the error
// label.
QPixmap TImageResource::GetDragBitmap() { return FImgControl ? FImgControl->grab() : grab(); }

void TImageResource::DoSetData(TResDataBase* value) {
  TTileResourceBase::DoSetData(value);
  auto* d = dynamic_cast<TImageResData*>(value);
  if (!d) return;
  FURL = d->FURL;
  FExtesion = d->FExtension;
  // Only bitmap data carries a thumbnail address; for other image kinds the field stays as it was.
  if (auto* b = dynamic_cast<TBitmapResData*>(value)) FThumbURL = b->FThumbURL;
  FContent->Fill = d->FBackground;
  // Started last, once the tile's own fields are filled, because a cached picture may be answered
  // during this call.
  DownloadSource();
}

void TImageResource::DownloadSource() {
  auto* d = dynamic_cast<TImageResData*>(FData);
  if (!d) return;
  // The answer may come after the tile is gone, so the callback holds a guarded pointer and not a
  // bare this.
  QPointer<TImageResource> self(this);
  TDesignImgCache::I().QueryImageCache(this, *d, [self](const QString& file, const QString& thumb) {
    if (self.isNull() || self->FIsDestory) return;
    self->FilesKnown(file, thumb);
  });
}

void TImageResource::FilesKnown(const QString& file, const QString& thumb) {
  // The names are stored before any early return, so that a later LoadSource can decode without a
  // new query.
  FImageFileName = file;
  FThumbFileName = thumb;
  auto* bitmap = dynamic_cast<IBitmapResource*>(this);
  if (!bitmap) {
    LoadSource();
    return;
  }
  QWidget* content = parentWidget();
  QWidget* section = content ? content->parentWidget() : nullptr;
  // Fails while the tile has no parent yet, as during SetData in CreateResourceTile; the bitmap is
  // then left undecoded.
  auto* panel = section ? qobject_cast<TResPanel*>(section->parentWidget()) : nullptr;
  if (!panel) return;
  const int offset = y() + content->y() + section->y();
  const QRectF view = panel->ViewPort();
  // Loads when any part of the tile is inside the band. With a band from 500 to 900 and a tile 100
  // high, offsets above 400 and below 900 qualify; at 400 the tile only touches the band and is
  // skipped.
  if (offset < view.bottom() && offset > view.top() - height()) bitmap->LoadSource();
}

// The overrides call this before they look for a file, so the flag records that a load was asked
// for, not that a picture was decoded.
void TImageResource::LoadSource() { FIsLoaded = true; }

void TImageResource::ShowImage(TResImage* control, const QImage& image) {
  control->SetImage(image);
  // Both sides are compared with the width because the tile's height includes the title. In a 70
  // by 100 tile a 64 by 90 picture is fitted, since 90 exceeds 70.
  control->SetFitWrap(image.width() > width() || image.height() > width());
}

// ---- TBitmapResource -------------------------------------------------------------

TBitmapResource::TBitmapResource(QWidget* parent) : TImageResource(parent) {
  FImg = new TResImage(FContent);
  FImg->setObjectName(QStringLiteral("Img"));
  FImgControl = FImg;
}

// The file names are kept. A null image is what LoadSource checks for, so the next call decodes
// again.
void TBitmapResource::ReleaseBitmap() { FImg->SetImage(QImage()); }

void TBitmapResource::LoadSource() {
  TImageResource::LoadSource();
  const QString file = SourceFile();
  // The last test stops a second decode while a picture is held.
  if (file.isEmpty() || !QFile::exists(file) || !FImg->Image().isNull()) return;
  QImageReader reader(file);
  const QImage image = reader.read();
  if (!image.isNull()) ShowImage(FImg, image);
}

TGIFResource::TGIFResource(QWidget* parent) : TBitmapResource(parent) { FImgComType = TResDataType::dtGIF; }

void TGIFResource::LoadSource() {
  TImageResource::LoadSource();
  const QString file = SourceFile();
  if (file.isEmpty() || !FImg->Image().isNull()) return;
  QImageReader reader(file, "gif");
  const QImage first = reader.read();  // the first frame only
  // A file that cannot be read gives a null image, which leaves the control empty.
  if (!first.isNull()) ShowImage(FImg, first);
}

TComResource::TComResource(QWidget* parent) : TBitmapResource(parent) { FImgComType = TResDataType::dtCOM; }

// Uses only the thumbnail and loads it as soon as it is known, without the test against the
// visible band that FilesKnown makes.
void TComResource::DownloadSource() {
  auto* d = dynamic_cast<TComResData*>(FData);
  if (!d) return;
  QPointer<TComResource> self(this);
  TDesignImgCache::I().QueryComCache(this, *d, [self](const QString&, const QString& thumb) {
    if (self.isNull() || self->FIsDestory) return;
    self->FThumbFileName = thumb;
    self->LoadSource();
  });
}

void TComResource::LoadSource() {
  TImageResource::LoadSource();
  if (FThumbFileName.isEmpty() || !QFile::exists(FThumbFileName) || !FImg->Image().isNull()) return;
  const QImage image = QImageReader(FThumbFileName).read();
  if (!image.isNull()) ShowImage(FImg, image);
}

// ---- TSVGResource ----------------------------------------------------------------

TResSvg::TResSvg(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

// The renderer is created without a Qt parent, so it must be deleted here.
TResSvg::~TResSvg() { delete FRenderer; }

bool TResSvg::Load(const QByteArray& text) {
  auto renderer = std::make_unique<QSvgRenderer>();
  // The new renderer is tried on its own first; blank or broken text returns false and leaves the
  // earlier drawing and text in place.
  if (text.trimmed().isEmpty() || !renderer->load(text) || !renderer->isValid()) return false;
  delete FRenderer;
  FRenderer = renderer.release();
  FText = text;
  update();
  return true;
}

void TResSvg::paintEvent(QPaintEvent*) {
  if (!FRenderer) return;
  QPainter p(this);
  // The drawing is stretched over the whole control, so its proportions follow the geometry set by
  // PlaceSvg.
  FRenderer->render(&p, QRectF(rect()));
}

TSVGResource::TSVGResource(QWidget* parent) : TImageResource(parent) {
  FImgComType = TResDataType::dtSVG;
  FImg = new TResSvg(FContent);
  FImg->setObjectName(QStringLiteral("Svg"));
  FImgControl = FImg;
  FErrorLabel = new QLabel(Msg(TFeskMessageID::msgDesignSystemInvalidSVG), FContent);
  FErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
  FErrorLabel->setProperty("fillContent", true);
  FErrorLabel->setAlignment(Qt::AlignCenter);
  FErrorLabel->setWordWrap(true);
  FErrorLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  FErrorLabel->hide();
}

void TSVGResource::ShowError() {
  FImg->hide();
  // Placed by hand here; later resizes reach the label through its fillContent mark.
  FErrorLabel->setGeometry(FContent->PaddedRect());
  FErrorLabel->show();
  FImgControl = FErrorLabel;
}

void TSVGResource::LoadSource() {
  TImageResource::LoadSource();
  // A shown error label blocks further attempts, so a broken file is not parsed on each paint.
  // isHidden is used because it tells whether the label itself was hidden, even while the tile is
  // not yet on screen.
  if (FImageFileName.isEmpty() || !QFile::exists(FImageFileName) || FImg->HasText() || !FErrorLabel->isHidden()) return;
  QFile file(FImageFileName);
  bool loaded = false;
  try {
    // An empty file is no SVG either: it shows the same text as a broken one.
    loaded = file.open(QIODevice::ReadOnly) && FImg->Load(StripSvgSizeAttributes(file.readAll()));
  } catch (const std::exception&) {
    // An exception during reading or parsing counts as a broken file and leads to the error text.
    loaded = false;
  }
  if (!loaded) {
    ShowError();
    return;
  }
  FImg->show();
  PlaceSvg();
}

void TSVGResource::PlaceSvg() {
  auto* d = dynamic_cast<TImageResData*>(FData);
  if (!d || FImg->isHidden()) return;
  const double s = std::min(d->FSize.width(), d->FSize.height());
  const QRect area = FContent->PaddedRect();
  // A size of 0 or less, or one too large for the padded area, fills that area instead.
  if (s > 0 && s < width() - 2 * FContent->Padding) {
    const int side = static_cast<int>(s);
    // QRect::center rounds down for an even width, hence the + 1. For a size of 24 by 30 in a 70
    // wide tile the side is 24, the centre is 34 and the square starts at 35 - 12 = 23, with 21
    // pixels free on both sides.
    FImg->setGeometry(area.center().x() + 1 - side / 2, area.center().y() + 1 - side / 2, side, side);
  } else {
    FImg->setGeometry(area);
  }
}

void TSVGResource::resizeEvent(QResizeEvent* event) {
  // The base lays out the content first, because PlaceSvg reads its padded area.
  TImageResource::resizeEvent(event);
  PlaceSvg();
}

void TSVGResource::paintEvent(QPaintEvent* event) {
  // A tile that becomes visible without a drawing tries once more; LoadSource returns at once if
  // there is no file or the error is shown.
  if (!FImg->HasText()) LoadSource();
  TImageResource::paintEvent(event);
}

// ---- CreateResourceTile ----------------------------------------------------------

TCustomResource* CreateResourceTile(TResDataBase* data, QWidget* owner) {
  TCustomResource* tile = nullptr;
  if (dynamic_cast<TColorResData*>(data)) tile = new TColorResource(nullptr);
  else if (dynamic_cast<TFontStyleResData*>(data)) tile = new TFontStyleResource(nullptr);
  else if (dynamic_cast<TBitmapResData*>(data)) tile = new TBitmapResource(nullptr);
  else if (dynamic_cast<TSVGResData*>(data)) tile = new TSVGResource(nullptr);
  else if (dynamic_cast<TGIFResData*>(data)) tile = new TGIFResource(nullptr);
  else if (dynamic_cast<TComResData*>(data)) tile = new TComResource(nullptr);
  // Null data ends here too, since a dynamic_cast of null gives null.
  if (!tile) return nullptr;
  // The data comes first: a picture already cached loads only once the section
  // has laid the tile out and asks for it.
  tile->SetData(data);
  // From here the owner deletes the tile with its other children. The tile is returned still
  // hidden and without an OnAppRes handler, so the caller must show it and connect it.
  tile->setParent(owner);
  return tile;
}

}  // namespace tavlo
