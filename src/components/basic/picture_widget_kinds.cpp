/*
 * Shows user-chosen pictures in two components: a cover flow that puts one still picture in a
 * window of its background, and a GIF player. Both keep a file path in URL, write it to XML and
 * restore it through SetURL, and both copy a picked file into the temporary folder before
 * recording the change as a command. The cover flow loads its picture at once, while the GIF only
 * marks itself unloaded and builds its player in doBeforePaint. The cover flow's DrawCom also
 * works out the rectangles that its getters report.
 */
#include "components/basic/picture_widget_kinds.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <cmath>

#include "components/base/com_model.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/basic/placeholder_drawing.h"
#include "core/image_import.h"
#include "core/published_props.h"
#include "foundation/app_folders.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "platform/canvas.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kGifPlaceholderLine = 0xFF666666u;

int AssetInt(const nlohmann::ordered_json& data, const char* key) {
  const auto it = data.find(key);
  return it != data.end() && it->is_number() ? it->get<int>() : 0;
}

}  // namespace

// --- Cover flow -------------------------------------------------------------------

TFeskCoverFlow::TFeskCoverFlow(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskCoverFlow::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSize(QSizeF(482, 197));
  FIsAutoDrawlSkin = false;
  if (Model() != nullptr && !Model()->ImageAssetData().empty()) {
    const TFeskModelAssetData& asset = *Model()->ImageAssetData().front();
    FBgBmp = asset.GetResourceBitmap().toImage();
    // The asset's right and bottom are exclusive edges, while QRect built from two points includes
    // both. Hence the -1: left 100 and right 300 store 299 as the right edge, which makes a width
    // of 200.
    FWindow = QRect(QPoint(AssetInt(asset.Data(), "left"), AssetInt(asset.Data(), "top")),
                    QPoint(AssetInt(asset.Data(), "right") - 1, AssetInt(asset.Data(), "bottom") - 1));
  }
  // Stays false until the first UpdatePropsEnabled, so pictures applied before then do not send
  // the Width notice.
  FHasInited = false;
}

void TFeskCoverFlow::SetURL(const QString& Value) {
  // An unchanged path is not read again, though the inspector is still refreshed. Because a failed
  // path is cleared, setting that same path later counts as a change and tries the file again.
  if (Value != FURL) {
    FURL = Value;
    QImage picture;
    if (!FURL.isEmpty() && QFile::exists(FURL)) picture.load(FURL);
    if (picture.isNull()) {
      FURL.clear();
      FPicture = QImage();
    } else {
      ApplyCoverPicture(picture);
    }
    Repaint();
  }
  SetPropInitiaToInspector();
}

// Leaves FURL alone, so the caller must set the matching path itself. A null picture empties the
// stored one and returns with no notice or repaint.
void TFeskCoverFlow::ApplyCoverPicture(const QImage& ABitmap) {
  FPicture = ABitmap;
  if (ABitmap.isNull()) return;
  if (FHasInited) NotifyPanelOfProperties({QStringLiteral("Width")});
  SetPropInitiaToInspector();
  Repaint();
}

void TFeskCoverFlow::LoadImage() {
  const QString oldURL = FURL;
  const bool mobile = PagePlatform() == TFeskPlatform::MtMobile || PagePlatform() == TFeskPlatform::MtPad;
  QSizeF pageSize;
  if (ParentGroup() != nullptr && ParentGroup()->RootGroup() != nullptr) pageSize = ParentGroup()->RootGroup()->Size();
  TImportImageAnswer answer;
  if (ImageImportDialog().ShowImportImage(pageSize, mobile, mobile, answer) && !answer.Bitmap.isNull() &&
      !answer.FileName.isEmpty()) {
    QDir().mkpath(GetTempPath());
    // A fresh GUID keeps each import from overwriting an earlier one. The suffix is carried over
    // because QImage::save picks the file format from it.
    FURL = QDir(GetTempPath()).filePath(GetGUID() + QStringLiteral(".") + QFileInfo(answer.FileName).suffix());
    if (answer.Bitmap.save(FURL)) {
      // The bitmap is already in memory, so it is applied directly instead of going through
      // SetURL, which would read the file back.
      ApplyCoverPicture(answer.Bitmap);
    } else {
      FURL.clear();
    }
    // Cancelling the dialog leaves FURL as it was, and then no command is recorded.
    if (FURL != oldURL) AddComponentToPropertyCmd(this, QStringLiteral("URL"), oldURL, FURL);
  }
  SetPropInitiaToInspector();
}

void TFeskCoverFlow::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("HScrollProgress"), ShowHorizontalScrollBar());
  FHasInited = true;
}

void TFeskCoverFlow::DoDoubleClickAfterSelected(float AX, float AY) {
  TFeskComponent::DoDoubleClickAfterSelected(AX, AY);
  LoadImage();
}

bool TFeskCoverFlow::DoExecuteReturnKey() {
  DoDoubleClickAfterSelected(0, 0);
  return false;
}

void TFeskCoverFlow::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  // The background gives up the scroll bar's width plus 2 at the bottom, so the two do not
  // overlap.
  QRectF R = GetSkinInnerRect();
  if (ShowHorizontalScrollBar()) R.setBottom(R.bottom() - (GetScrollBarWidth() + 2));
  FBackgroundRect = R;
  if (!FBgBmp.isNull()) canvas->DrawBitmap(FBgBmp, FBgBmp.rect(), R, 1);
  if (!FBgBmp.isNull() && R.width() > 0 && R.height() > 0) {
    // sx and sy are bitmap pixels per drawn unit. With a bitmap 964 wide drawn 482 wide, sx is 2,
    // and a window from 100 to the stored 299 lands at 50 to 150; the +1 restores the exclusive
    // edge. The size test above prevents a division by zero.
    const qreal sx = FBgBmp.width() / R.width();
    const qreal sy = FBgBmp.height() / R.height();
    FImageRect = QRectF(QPointF(FWindow.left() / sx, FWindow.top() / sy),
                        QPointF((FWindow.right() + 1) / sx, (FWindow.bottom() + 1) / sy));
  }
  if (!FPicture.isNull()) canvas->DrawBitmap(FPicture, FPicture.rect(), FImageRect, 1);
  if (ShowHorizontalScrollBar()) {
    // The bar takes the middle two thirds of the width: at 600 it runs from 100 to 500.
    const qreal w = Width();
    SetHorizontalScrollBarRect(QRectF(QPointF(w / 6, LocalRect().bottom() - GetScrollBarWidth()),
                                      QPointF(5 * w / 6, LocalRect().bottom())));
  }
}

void TFeskCoverFlow::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("URL"), FURL);
}

void TFeskCoverFlow::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  SetURL(ReadXmlString(QStringLiteral("URL")));
}

// --- GIF ------------------------------------------------------------------------------

TFeskGif::TFeskGif(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

// Defined here because the header only forward-declares QMovie, and the unique_ptr needs the full
// type to delete it.
TFeskGif::~TFeskGif() { ClearPlayer(); }

void TFeskGif::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSize(QSizeF(150, 150));
}

// The cheap tests come first, and frames are decoded only for a file within both limits. Exactly
// 512000 bytes and exactly 50 frames still pass.
TGIFState TFeskGif::ValidateGIF(const QString& AFileName, QSize& ASize) {
  const QFileInfo info(AFileName);
  if (!info.exists() || !info.isFile()) return TGIFState::gsNoFile;
  if (info.size() > kGifMaxFileSize) return TGIFState::gsFileSizeOut;
  QImageReader reader(AFileName, "gif");
  // A file that cannot be read as GIF shares its result with one that has too many frames, so
  // CheckGifFile shows the same alert for both.
  if (!reader.canRead()) return TGIFState::gsCountOut;
  const QSize screen = reader.size();
  const int count = reader.imageCount();
  if (count > kGifMaxFrameCount) return TGIFState::gsCountOut;
  int frames = 0;
  // Decoding each frame also refuses a file whose header is good but whose later frames are
  // damaged. With a count of 0 the loop does not run and the file passes with ASize untouched.
  for (int i = 0; i < count; ++i) {
    if (reader.read().isNull()) return TGIFState::gsCountOut;
    ++frames;
  }
  if (frames > 0 && screen.isValid()) ASize = screen;
  return TGIFState::gsNormal;
}

bool TFeskGif::CheckGifFile(const QString& AFileName, QSize& ASize) {
  switch (ValidateGIF(AFileName, ASize)) {
    case TGIFState::gsNormal:
      return true;
    case TGIFState::gsNoFile:
      TAlert::Ok(MessageStrs()[TFeskMessageID::msgGifLoadFileFailedHint]);
      break;
    case TGIFState::gsFileSizeOut:
      TAlert::Ok(MessageStrs()[TFeskMessageID::msgGifMaxFileSizeHint]);
      break;
    case TGIFState::gsCountOut:
      TAlert::Ok(MessageStrs()[TFeskMessageID::msgGifMaxFrameCountHint]);
      break;
  }
  return false;
}

// Unlike the cover flow, this does not test the file, so a path that names nothing is kept. The
// old player stays until a later paint replaces it.
void TFeskGif::SetURL(const QString& Value) {
  if (Value != FURL) {
    FURL = Value;
    FIsLoaded = false;
    Repaint();
  }
  SetPropInitiaToInspector();
}

bool TFeskGif::IsPlaying() const {
  return FGifPlayer != nullptr && FGifPlayer->state() == QMovie::Running;
}

QSize TFeskGif::SourceBitmapSize() const {
  // The zero size counts as empty, which the fitting and sizing methods test before they divide or
  // resize.
  if (FGifPlayer == nullptr || FGifPlayer->frameCount() == 0) return QSize(0, 0);
  return FScreenSize;
}

QImage TFeskGif::CurrentFrame() const { return FGifPlayer != nullptr ? FGifPlayer->currentImage() : QImage(); }

// Does not reset FIsLoaded; doBeforePaint keeps that flag in step itself.
void TFeskGif::ClearPlayer() {
  if (FGifPlayer == nullptr) return;
  FGifPlayer->stop();
  FGifPlayer.reset();
  FScreenSize = QSize();
}

void TFeskGif::AutoSizeToGif() {
  const QSize size = SourceBitmapSize();
  if (IsAutoSize() && !size.isEmpty()) SetSize(QSizeF(size));
  if (PageLayer() != nullptr && PageLayer()->GetWorkerEditor() != nullptr) {
    PageLayer()->GetWorkerEditor()->UpdateSelection(true);
  }
}

// Loads at most once per URL: an empty URL drops the player, and a loaded one returns early, so
// the repaints of a running animation do not open the file again.
void TFeskGif::doBeforePaint() {
  TFeskComponent::doBeforePaint();
  if (FURL.isEmpty()) {
    ClearPlayer();
    FIsLoaded = false;
    return;
  }
  if (FIsLoaded || !QFile::exists(FURL)) return;
  ClearPlayer();
  auto player = std::make_unique<QMovie>(FURL, QByteArray("gif"));
  // A file that does not load stays unloaded and is tried again at the next paint.
  if (!player->isValid() || !player->jumpToFrame(0)) return;
  QImageReader reader(FURL, "gif");
  FScreenSize = reader.size();
  if (!FScreenSize.isValid()) FScreenSize = player->currentImage().size();
  FGifPlayer = std::move(player);
  // Connected after the jump to frame 0, so that first change asks for no repaint. Passing this as
  // the context ends the connection when the component is destroyed.
  connect(FGifPlayer.get(), &QMovie::frameChanged, this, [this] { Repaint(); });
  // The player and this flag must be in place before the calls below: AutoSizeToGif gets its size
  // through the player, and a further paint must find the file loaded.
  FIsLoaded = true;
  AutoSizeToGif();
  if (IsPreview() && IsShow()) Play();
  Repaint();
}

// Does nothing before loading. A request to play made too early is not lost, because doBeforePaint
// starts a shown preview once the file is loaded.
void TFeskGif::Play() {
  if (FGifPlayer != nullptr && FGifPlayer->state() != QMovie::Running) FGifPlayer->start();
}

void TFeskGif::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("IsAutoSize"), !FURL.isEmpty());
}

void TFeskGif::DoSetIsAutoSize(bool Value) {
  TFeskComponent::DoSetIsAutoSize(Value);
  if (!Value) {
    SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
    return;
  }
  SetSizeModes(TComSizeModes());
  // Without a loaded player the resize waits for doBeforePaint, which calls AutoSizeToGif itself.
  if (FGifPlayer != nullptr && FGifPlayer->frameCount() > 0) AutoSizeToGif();
}

void TFeskGif::doSetIsPreview(bool Value) {
  TFeskComponent::doSetIsPreview(Value);
  // A hidden GIF is left alone; DoSetIsShowInParent starts it when it is shown during preview.
  // After a stop, QMovie starts again from the first frame.
  if (!IsShow()) return;
  if (Value) {
    Play();
  } else if (FGifPlayer != nullptr) {
    FGifPlayer->stop();
  }
}

void TFeskGif::DoSetIsShowInParent(bool Value) {
  TFeskComponent::DoSetIsShowInParent(Value);
  if (Value && IsPreview() && !FURL.isEmpty()) Play();
}

void TFeskGif::DoDoubleClickAfterSelected(float AX, float AY) {
  TFeskComponent::DoDoubleClickAfterSelected(AX, AY);
  LoadImage();
}

QString TFeskGif::PickGifFile() {
  const QString picked = QFileDialog::getOpenFileName(nullptr, QString(), QString(), QStringLiteral("Gif Files (*.gif)"));
  if (picked.isEmpty()) return QString();
  QDir().mkpath(GetTempPath());
  const QString target = QDir(GetTempPath()).filePath(GetGUID() + QStringLiteral(".gif"));
  if (!QFile::copy(picked, target)) return QString();
  QSize size;
  // The copy is checked rather than the picked file, so the checked bytes are the ones URL will
  // name.
  if (!CheckGifFile(target, size)) return QString();
  // A file without frames gives no size: the component keeps its own.
  if (!size.isEmpty()) SetSize(QSizeF(size));
  return target;
}

void TFeskGif::LoadImage() {
  const QString oldURL = FURL;
  const QString path = PickGifFile();
  if (!path.isEmpty()) SetURL(path);
  // Each pick gets a new GUID name, so choosing the same GIF again is still a change and reloads
  // it.
  if (FURL != oldURL) {
    AddComponentToPropertyCmd(this, QStringLiteral("URL"), oldURL, FURL);
    NotifyPanelOfProperties({QStringLiteral("URL")});
  }
  Repaint();
}

void TFeskGif::FitToWidth() {
  const QSize source = SourceBitmapSize();
  if (source.isEmpty() || FURL.isEmpty()) return;
  // Multiplying by the float width first keeps the fraction, where dividing the two integer sizes
  // first would lose it. A 200 by 100 source at width 300 gives 300 * 100 / 200 = 150.
  SetHeight(Width() * source.height() / source.width());
}

void TFeskGif::FitToHeight() {
  const QSize source = SourceBitmapSize();
  if (source.isEmpty() || FURL.isEmpty()) return;
  SetWidth(Height() * source.width() / source.height());
}

void TFeskGif::ActualSize() {
  const QSize source = SourceBitmapSize();
  if (!source.isEmpty()) SetSize(QSizeF(source));
}

void TFeskGif::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  if (!FURL.isEmpty()) {
    const QImage frame = CurrentFrame();
    // The frame is drawn over the full local rectangle, whatever its proportions. While a URL is
    // set but no frame is ready, neither picture nor placeholder appears.
    if (!frame.isNull()) canvas->DrawBitmap(frame, frame.rect(), LocalRect(), 1);
    return;
  }
  const QRectF R = GetSkinInnerRect();
  TStrokeBrush stroke(TBrushKind::Solid, kGifPlaceholderLine, 0.5f);
  DrawCrossedFrame(*canvas, R, stroke, 0xFFFFFFFFu);
  DrawCaptionBox(*canvas, LocalRect(), QStringLiteral("Gif"), stroke.Thickness, 0xFFFFFFFFu);
}

void TFeskGif::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("URL"), FURL);
}

void TFeskGif::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  SetURL(ReadXmlString(QStringLiteral("URL")));
}

void RegisterPictureWidgetKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskCoverFlow>(QStringLiteral("CoverFlow"));
  AFactory.RegisterKind<TFeskGif>(QStringLiteral("Gif"));
}

}  // namespace tavlo
