#include "components/base/fesk_component.h"

#include <QCache>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/base/com_xml_reader.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_group.h"
#include "core/component_state.h"
#include "core/published_props.h"
#include "document/page_document.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

// The type-identifier check runs before the control itself is made.
QGraphicsItem* CheckedNoOwner(const QString& AComTypeID) {
  if (AComTypeID.isEmpty()) RaiseErrorText(QStringLiteral("Com type ID error. "));
  return nullptr;
}

std::unique_ptr<TRange> NewRange(float value, float min, float max, float step) {
  return std::make_unique<TRange>(value, min, max, step);
}

// The stored elements of the components a thread makes live in one document of
// that thread: a document each cost every component an allocator page of the
// XML library, and the heap grew slower to serve the more components a page
// held. Never freed, as components may outlive static objects.
pugi::xml_node StoredControls() {
  thread_local pugi::xml_document* const document = new pugi::xml_document();
  return *document;
}

// Copies a range into a field (ranges are copied, never shared).
void CopyRange(TRange& target, const TRange* source) { target.CopyFrom(source); }

// Past this many device pixels (a 4K screen) a component is drawn without its
// shadow.
constexpr qreal kMaxShadowPixels = 3840.0 * 2160.0;
// A shadow is blurred over at most this many pixels: a larger one is blurred
// at a smaller scale and stretched back.
constexpr qreal kMaxBlurPixels = 1024.0 * 1024.0;
// Blurred shadows kept for reuse, in bytes: identical shapes share one blur and
// a repaint of an unchanged shadow skips it.
constexpr qsizetype kShadowCacheBytes = 32 * 1024 * 1024;

// A blur whose reach is this many pixels of the image it runs on is run at
// half the scale (a shadow has no detail finer than its blur).
constexpr qreal kMaxBlurReach = 4.0;

// The exponential blur of the drop shadow on an 8-bit alpha image: along each
// row forth and back, then along each column forth and back, a pixel at the
// radius from a full one keeping 2/255 of it (fixed point, 12 bits for the
// factor and 10 for the value). Rows go eight at a time and the column pass
// walks the image row by row, one running value per column, so that the
// running values do not wait on one another.
void ExpBlurAlpha(QImage& AImage, qreal ARadius) {
  constexpr int kFactorBits = 12, kValueBits = 10, kRows = 8;
  const int factor = ARadius <= 1e-5 ? (1 << kFactorBits) - 1
                                     : qRound((1 << kFactorBits) * (1 - std::pow(2.0 / 255.0, 1.0 / ARadius)));
  const auto step = [factor](int& z, uchar& pixel) {
    z += factor * ((int(pixel) << kValueBits) - (z >> kFactorBits));
    pixel = static_cast<uchar>(z >> (kValueBits + kFactorBits));
  };
  const int w = AImage.width(), h = AImage.height();
  if (w == 0 || h == 0) return;
  for (int y0 = 0; y0 < h; y0 += kRows) {
    const int rows = std::min(kRows, h - y0);
    uchar* row[kRows];
    int z[kRows] = {};
    for (int i = 0; i < rows; ++i) row[i] = AImage.scanLine(y0 + i);
    for (int x = 0; x < w; ++x)
      for (int i = 0; i < rows; ++i) step(z[i], row[i][x]);
    for (int x = w - 2; x >= 0; --x)
      for (int i = 0; i < rows; ++i) step(z[i], row[i][x]);
  }
  std::vector<int> z(static_cast<size_t>(w), 0);
  for (int y = 0; y < h; ++y) {
    uchar* row = AImage.scanLine(y);
    for (int x = 0; x < w; ++x) step(z[static_cast<size_t>(x)], row[x]);
  }
  for (int y = h - 2; y >= 0; --y) {
    uchar* row = AImage.scanLine(y);
    for (int x = 0; x < w; ++x) step(z[static_cast<size_t>(x)], row[x]);
  }
}

// The premultiplied colour times each alpha of the image, rounded as Qt's
// composition does.
QImage Tinted(const QImage& AAlpha, const QColor& AColor) {
  const QRgb color = qPremultiply(AColor.rgba());
  QImage out(AAlpha.size(), QImage::Format_ARGB32_Premultiplied);
  const auto times = [](uint value, uint alpha) {
    const uint t = value * alpha + 0x80;
    return (t + (t >> 8)) >> 8;
  };
  for (int y = 0; y < AAlpha.height(); ++y) {
    const uchar* in = AAlpha.constScanLine(y);
    QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < AAlpha.width(); ++x) {
      const uint a = in[x];
      to[x] = qRgba(int(times(qRed(color), a)), int(times(qGreen(color), a)), int(times(qBlue(color), a)),
                    int(times(qAlpha(color), a)));
    }
  }
  return out;
}

// The radius of the blur on an image ASmall times the device's size that,
// with the spread of drawing at that scale and stretching back, spreads a
// shadow as far as the blur of ARadius over device pixels (the spreads'
// variances add: a one-pole pass forth and back 2d/(1-d)^2, the drawing's box
// and the stretch's tent 1/(4 scale^2) together).
qreal SmallRadius(qreal ARadius, qreal AScale) {
  if (AScale >= 1 || ARadius <= 0) return ARadius;
  const qreal cut = std::log(2.0 / 255.0);
  const qreal d = std::exp(cut / ARadius);
  const qreal v = 2 * d / ((1 - d) * (1 - d)) * AScale * AScale - 0.25;
  if (v <= 0.01) return 0;
  const qreal smallD = (v + 1 - std::sqrt(2 * v + 1)) / v;
  return cut / std::log(smallD);
}

// A shadow blurred and tinted, with a second checksum of the shape it came
// from (the first is its key) and its parameters.
struct TBlurredShadow {
  quint64 check = 0;
  QSize size;  // the device pixels it is drawn over
  qreal radius = 0;
  QRgb color = 0;
  // Where the shadow is all of its colour it is filled as such (device pixels
  // from the shadow's corner), and only the pieces around that are kept, as
  // drawn on the device; without such a part, the whole shadow as blurred.
  QRect solid;
  std::vector<std::pair<QPoint, QImage>> around;
  QImage shadow;
};

// A large rectangle of pixels whose neighbours a pixel away (and the next
// ones right and down, which a smooth stretch samples) are all of full alpha,
// found in blocks of 4 x 4 pixels (a block is full when the pixels from one
// before it to two past it are; columns of full blocks are stacked row by row,
// and the largest rectangle under each row's columns is found with a stack).
QRect SolidRect(const QImage& ABlurred) {
  constexpr int kBlock = 4;
  const int w = ABlurred.width(), h = ABlurred.height();
  const int columns = (w - 3) / kBlock, rows = (h - 3) / kBlock;  // blocks from pixel 1
  QRect best;
  if (columns <= 0 || rows <= 0) return best;
  const size_t blockColumns = static_cast<size_t>(columns);
  std::vector<int> notFull(static_cast<size_t>(w) + 1);  // non-full pixels before x
  std::vector<uchar> rowFull(blockColumns), blockFull(blockColumns);
  std::vector<int> heights(blockColumns + 1, 0);  // a last column of 0 empties the stack
  std::vector<int> stack;
  for (int row = 0; row < rows; ++row) {
    std::fill(blockFull.begin(), blockFull.end(), uchar(1));
    const int top = 1 + row * kBlock;
    for (int y = top - 1; y < top + kBlock + 2; ++y) {
      const uchar* in = ABlurred.constScanLine(y);
      for (size_t x = 0; x < static_cast<size_t>(w); ++x) notFull[x + 1] = notFull[x] + (in[x] != 255);
      for (size_t j = 0; j < blockColumns; ++j) {
        const size_t from = j * kBlock, to = from + kBlock + 3;  // pixels 1 + j * kBlock - 1 ..
        blockFull[j] &= notFull[to] == notFull[from];
      }
    }
    for (size_t j = 0; j < blockColumns; ++j) heights[j] = blockFull[j] ? heights[j] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= columns; ++x) {
      const int height = heights[static_cast<size_t>(x)];
      while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= height) {
        const int tall = heights[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        if (qint64(tall) * (x - left) * kBlock * kBlock > qint64(best.width()) * best.height())
          best = QRect(1 + left * kBlock, 1 + (row - tall + 1) * kBlock, (x - left) * kBlock, tall * kBlock);
      }
      stack.push_back(x);
    }
  }
  // Then grown to single pixels on each side while they qualify.
  const auto full = [&ABlurred](int x0, int x1, int y0, int y1) {  // inclusive
    if (x0 < 0 || y0 < 0 || x1 >= ABlurred.width() || y1 >= ABlurred.height()) return false;
    for (int y = y0; y <= y1; ++y) {
      const uchar* in = ABlurred.constScanLine(y);
      for (int x = x0; x <= x1; ++x)
        if (in[x] != 255) return false;
    }
    return true;
  };
  for (bool grown = !best.isEmpty(); grown;) {
    const QRect was = best;
    if (full(best.left() - 2, best.left() - 2, best.top() - 1, best.bottom() + 2)) best.setLeft(best.left() - 1);
    if (full(best.right() + 3, best.right() + 3, best.top() - 1, best.bottom() + 2)) best.setRight(best.right() + 1);
    if (full(best.left() - 1, best.right() + 2, best.top() - 2, best.top() - 2)) best.setTop(best.top() - 1);
    if (full(best.left() - 1, best.right() + 2, best.bottom() + 3, best.bottom() + 3))
      best.setBottom(best.bottom() + 1);
    grown = best != was;
  }
  return best;
}

// Buffers shapes are drawn in, kept per thread so that a repaint does not map
// fresh memory for every shadow (at most kMaxBlurPixels of each). A shadow
// drawn while another is drawn (a group's around its children's) takes
// buffers of its own.
struct TShapeBuffers {
  std::vector<QRgb> argb;
  std::vector<uchar> alpha;
  bool busy = false;
};

TShapeBuffers& ShapeBuffers() {
  thread_local TShapeBuffers buffers;
  return buffers;
}

// Cost-bounded, per thread (pages are painted on the threads that own them).
QCache<quint64, TBlurredShadow>& ShadowCache() {
  thread_local QCache<quint64, TBlurredShadow> cache(kShadowCacheBytes);
  return cache;
}

// A checksum of the shape as drawn and the parameters; two seeds give the key
// and the check, 128 bits in all.
quint64 ShapeSum(const QImage& AShape, QSize ASize, qreal ARadius, QRgb AColor, size_t ASeed) {
  size_t seed = qHashMulti(ASeed, AShape.width(), AShape.height(), ASize.width(), ASize.height(),
                           qRound(ARadius * 1000), AColor);
  for (int y = 0; y < AShape.height(); ++y)
    seed = qHashBits(AShape.constScanLine(y), static_cast<size_t>(AShape.width()), seed);
  return seed;
}

// The blurred shape tinted with the colour, stretched over ASize device pixels
// when it is smaller.
std::unique_ptr<TBlurredShadow> BlurShadow(const QImage& AShape, QSize ASize, qreal ARadius, const QColor& AColor) {
  auto made = std::make_unique<TBlurredShadow>();
  made->size = ASize;
  made->radius = ARadius;
  made->color = AColor.rgba();
  QImage alpha = AShape.copy();  // AShape lies in a buffer drawn over again
  if (ARadius > 0) ExpBlurAlpha(alpha, ARadius);
  const QRect solid = SolidRect(alpha);
  const bool stretched = alpha.size() != ASize;
  if (solid.isEmpty() || stretched) made->shadow = Tinted(alpha, AColor);
  if (solid.isEmpty()) return made;
  // Device pixel d samples the small image about (d + 0.5) * small / size - 0.5.
  const qreal kx = qreal(ASize.width()) / alpha.width(), ky = qreal(ASize.height()) / alpha.height();
  const auto device = [](int at, qreal k) { return static_cast<int>(std::ceil((at + 0.5) * k - 0.5)); };
  made->solid = QRect(QPoint(device(solid.left(), kx), device(solid.top(), ky)),
                      QPoint(device(solid.right() + 1, kx) - 1, device(solid.bottom() + 1, ky) - 1));
  const QRect box(QPoint(), ASize), in = made->solid;
  const QRect pieces[] = {QRect(box.topLeft(), QPoint(box.right(), in.top() - 1)),
                          QRect(QPoint(box.left(), in.top()), QPoint(in.left() - 1, in.bottom())),
                          QRect(QPoint(in.right() + 1, in.top()), QPoint(box.right(), in.bottom())),
                          QRect(QPoint(box.left(), in.bottom() + 1), box.bottomRight())};
  for (const QRect& piece : pieces) {
    if (piece.isEmpty()) continue;
    if (!stretched) {
      made->around.emplace_back(piece.topLeft(), Tinted(alpha.copy(piece), AColor));
      continue;
    }
    // Each piece is the one whole stretch seen through it: they meet exactly.
    QImage part(piece.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::transparent);
    QPainter painter(&part);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(-piece.topLeft()), QSizeF(ASize)), made->shadow);
    painter.end();
    made->around.emplace_back(piece.topLeft(), std::move(part));
  }
  made->shadow = QImage();
  return made;
}

qsizetype Cost(const TBlurredShadow& AShadow) {
  qsizetype cost = AShadow.shadow.sizeInBytes();
  for (const auto& piece : AShadow.around) cost += piece.second.sizeInBytes();
  return cost;
}

// The drop shadow, drawn with the look of Qt's own at any size but made from a
// picture of the component at most kMaxBlurPixels large, and kept per shape
// as drawn: identical shapes share one blur, an unchanged one is not blurred
// again, and a changed one is.
class TCappedDropShadowEffect final : public QGraphicsDropShadowEffect {
 protected:
  void draw(QPainter* painter) override {
    const QTransform world = painter->worldTransform();
    const QRectF device = world.mapRect(boundingRectFor(sourceBoundingRect()));
    if (device.width() * device.height() > kMaxShadowPixels || (blurRadius() <= 0 && offset().isNull())) {
      drawSource(painter);
      return;
    }
    // Like Qt's, the shadow lies a whole number of device pixels from its
    // component, with the blur's radius of room each side, and two pixels of
    // the smaller image it is blurred in.
    const qreal radius = std::max<qreal>(0, blurRadius());
    const QPoint shift = offset().toPoint();
    const QRect source = world.mapRect(sourceBoundingRect()).toAlignedRect().translated(shift);
    if (source.isEmpty()) {
      drawSource(painter);
      return;
    }
    qreal scale = std::min<qreal>(1, std::sqrt(kMaxBlurPixels / (qreal(source.width()) * source.height())));
    while (radius * scale >= kMaxBlurReach) scale /= 2;
    const int pad = static_cast<int>(std::ceil(std::max(radius, scale < 1 ? 2 / scale : 0.0)));
    const QRect box = source.adjusted(-pad, -pad, pad, pad);
    const QSize small(std::max(1, qRound(box.width() * scale)), std::max(1, qRound(box.height() * scale)));
    TShapeBuffers& shared = ShapeBuffers();
    TShapeBuffers own;
    TShapeBuffers& buffers = shared.busy ? own : shared;
    buffers.busy = true;
    const auto release = qScopeGuard([&buffers] { buffers.busy = false; });
    const int w = small.width(), h = small.height(), alphaLine = (w + 3) & ~3;
    buffers.argb.resize(static_cast<size_t>(w) * h);
    buffers.alpha.resize(static_cast<size_t>(alphaLine) * h);
    QImage drawn(reinterpret_cast<uchar*>(buffers.argb.data()), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
      QPainter shrunk(&drawn);
      shrunk.setRenderHint(QPainter::Antialiasing);
      shrunk.setWorldTransform(world * QTransform::fromTranslate(-box.x() + shift.x(), -box.y() + shift.y()) *
                               QTransform::fromScale(qreal(w) / box.width(), qreal(h) / box.height()));
      drawSource(&shrunk);
    }
    QImage shape(buffers.alpha.data(), w, h, alphaLine, QImage::Format_Alpha8);
    for (int y = 0; y < h; ++y) {
      const QRgb* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
      uchar* out = shape.scanLine(y);
      for (int x = 0; x < w; ++x) out[x] = static_cast<uchar>(qAlpha(in[x]));
    }
    const TBlurredShadow& blurred = Blurred(shape, box.size(), SmallRadius(radius, qreal(w) / box.width()));
    // Held to the effect's bounds, as Qt's own is, so that no trace is left
    // outside what a move repaints.
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setClipRect(device.toAlignedRect(), Qt::IntersectClip);
    if (!blurred.solid.isEmpty()) {
      painter->fillRect(blurred.solid.translated(box.topLeft()), color());
      for (const auto& [at, piece] : blurred.around) painter->drawImage(box.topLeft() + at, piece);
    } else if (small == box.size()) {
      painter->drawImage(box.topLeft(), blurred.shadow);
    } else {
      painter->setRenderHint(QPainter::SmoothPixmapTransform);
      painter->drawImage(QRectF(box), blurred.shadow);
    }
    painter->restore();
    drawSource(painter);
  }

 private:
  // The shape's shadow, from the cache when the same shape was blurred the
  // same way before.
  const TBlurredShadow& Blurred(const QImage& AShape, QSize ASize, qreal ARadius) {
    const QRgb rgba = color().rgba();
    const quint64 key = ShapeSum(AShape, ASize, ARadius, rgba, 0);
    const quint64 check = ShapeSum(AShape, ASize, ARadius, rgba, 0x5eed);
    QCache<quint64, TBlurredShadow>& cache = ShadowCache();
    if (TBlurredShadow* kept = cache.object(key); kept != nullptr && kept->check == check && kept->size == ASize &&
                                                  kept->radius == ARadius && kept->color == rgba)
      return *kept;
    std::unique_ptr<TBlurredShadow> made = BlurShadow(AShape, ASize, ARadius, color());
    made->check = check;
    const qsizetype cost = Cost(*made);
    if (cost > cache.maxCost()) {
      FUncached = std::move(made);
      return *FUncached;
    }
    TBlurredShadow* entry = made.release();
    cache.insert(key, entry, cost);
    return *entry;
  }

  std::unique_ptr<TBlurredShadow> FUncached;
};

}  // namespace

TFeskComponent::TFeskComponent(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskDispatcherControl(CheckedNoOwner(AComTypeID)),
      FPageLayer(APageLayer),
      FParentGroup(AParentGroup),
      FTypeID(AComTypeID) {
  InitTrigger(FCurrentHoverTrigger);
  InitTrigger(FLastHoverTrigger);
  InitTrigger(FOldTrigger);
  FModel = ComModelManager().GetModel(FTypeID);
  TControl::SetSize(GetDefaultSize());

  // Identity and place among the parent group's items.
  FID = FParentGroup != nullptr ? GetGUID() : kRootGroupID;
  if (FParentGroup != nullptr) FParentGroup->InsertConstructedCom(this, AZOrder);

  FAlpha = NewRange(1, 0, 1, 0.1f);

  FSelStroke = TStrokeBrush(TBrushKind::Solid, 0xFF41C7D6u, 1);
  FSelFill = TBrush(TBrushKind::Solid, 0xFF41C7D6u);
  FNoShowStroke = TStrokeBrush(TBrushKind::Solid, 0x30000000u, 1);
  FNoShowStroke.Dash = TStrokeDash::Dash;
  FNoShowFill = TBrush(TBrushKind::Solid, 0x30FFFF00u);

  // Links: the flags follow the editor option; the default link comes with
  // the creation routine, as it calls doAfterLinkAdded.
  const TWorkerData& worker = GetAppOption().Worker();
  FLinkFlagVisible = worker.IsShowComLinkFlag;
  FInteractiveFlagVisible = worker.IsShowComLinkFlag;
  FRemarkTextFlagVisible = worker.IsShowComLinkFlag;
  FLinks = std::make_unique<TFeskLinks>();
  FLinks->SetAnimate(FParentGroup == nullptr || IsMobilePlatform() ? worker.LastLinkAnimateType
                                                                    : TFeskLinkAnimateType::AmNone);

  InitiaInteractiveRecord(FLastInteractiveRec);
  FInteractiveEntries = std::make_unique<TInteractiveEntries>();
  AddEntry(nullptr);
  FInteractiveCmdsSupported = std::make_unique<TInteractiveCommandList>();

  FStates = std::make_unique<TFeskComStateList>(this);
  FStatesSupported.push_back(
      {QStringLiteral("state_mouseOver"), MessageStrs()[TFeskMessageID::msgStateMouseOver]});
  FStatesSupported.push_back(
      {QStringLiteral("state_mouseDown"), MessageStrs()[TFeskMessageID::msgStateMouseDown]});

  FXmlNode = StoredControls().append_child("control");
  FXmlReader = std::make_unique<TFeskComXmlReader>(FTypeID);

  FIsCommentCom = false;  // the marker is asked once the object is complete
  setFlag(ItemIsFocusable, false);
}

TFeskComponent::~TFeskComponent() {
  MarkDestroying();
  // A component freed on its own leaves its group's lists.
  auto* group = qobject_cast<TFeskGroup*>(parentObject());
  if (group != nullptr && !group->IsDestroying()) group->ForgetChild(this);
  // The effect belongs to the item and goes with it.
  FShadowEffect = nullptr;
  // Freed on the thread that made it, like every object of the scene.
  if (FXmlNode) FXmlNode.parent().remove_child(FXmlNode);
}

void TFeskComponent::AfterConstruction() {
  DoConstruct();
  FNormalSizeMode = FSizeModes;
  doAfterConstruction();
  FIsCreateRunning = false;
}

void TFeskComponent::DoConstruct() {
  RegisterPublishedEnum<TPageLinkEventType>();
  FCaption = GetDisplayName();
  AddLink(QString(), nullptr);
  {
    FInteractiveCmdsSupported->BeginDeferInits();
    const auto endDefer = qScopeGuard([this] { FInteractiveCmdsSupported->EndDeferInits(); });
    InitInteractiveCmdsSupported();
  }
  LoadModelDefaults();
  FIsCommentCom = dynamic_cast<ICommentCom*>(this) != nullptr;
}

QString TFeskComponent::GetDisplayName() {
  return FModel != nullptr ? FModel->GetDisplayName() : QString();
}

TFeskPlatform TFeskComponent::PagePlatform() const {
  return FPageLayer != nullptr ? FPageLayer->GetPageDocumentPlatform() : ComModelManager().Platforms();
}

bool TFeskComponent::IsMobilePlatform() const {
  const TFeskPlatform p = PagePlatform();
  return p == TFeskPlatform::MtMobile || p == TFeskPlatform::MtPad;
}

bool TFeskComponent::IsWebPlatform() const { return PagePlatform() == TFeskPlatform::MtWeb; }

bool TFeskComponent::IsLandscape() const {
  TFeskPageDocument* document = FPageLayer != nullptr ? FPageLayer->GetPageDocument() : nullptr;
  return document != nullptr && document->GetScreenOrientation() == TFeskScreenOrientation::MoLandscape;
}

float TFeskComponent::GetDefaultButtonHeight() const { return IsMobilePlatform() ? 48 : 28; }

float TFeskComponent::GetDefaultCheckBoxHeight() const {
  if (IsMobilePlatform()) return 36;
  return IsWebPlatform() ? 19 : 16;
}

float TFeskComponent::GetDefaultInputHeight() const { return IsMobilePlatform() ? 39 : 24; }

float TFeskComponent::GetDefaultItemHeight() const { return IsMobilePlatform() ? 48 : 25; }

int TFeskComponent::GetDefaultTextSize() const {
  return IsMobilePlatform() || IsWebPlatform() ? 14 : 12;
}

void TFeskComponent::LoadModelDefaults() {
  if (FModel == nullptr) return;
  FCanvasPadding = FModel->GetPadding();
  FMeasuredW = FModel->GetMeasureWidthByPlatform(PagePlatform());
  FMeasuredH = FModel->GetMeasureHeightByPlatform(PagePlatform());
}

QRectF TFeskComponent::PaddedRect() const {
  return LocalRect().adjusted(FCanvasPadding.left(), FCanvasPadding.top(), -FCanvasPadding.right(),
                              -FCanvasPadding.bottom());
}

void TFeskComponent::DispatchPropertyChange(const QString& APropName, const QVariant& AValue) {
  DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(APropName, AValue, nullptr, false),
                false);
}

// Geometry.

void TFeskComponent::SetPoisition(float AX, float AY) {
  SetX(AX);
  SetY(AY);
}

void TFeskComponent::SetWidth(float Value) {
  const QSizeF min = GetMinSize();
  if (min.width() != 0 && min.height() != 0 && Value < min.width()) return;
  TControl::SetSize(QSizeF(Value, Height()));
}

void TFeskComponent::SetHeight(float Value) {
  const QSizeF min = GetMinSize();
  if (min.width() != 0 && min.height() != 0 && Value < min.height()) return;
  TControl::SetSize(QSizeF(Width(), Value));
}

void TFeskComponent::SetSize(const QSizeF& Value) { TControl::SetSize(Value); }

void TFeskComponent::SetScaleX(float Value) {
  FScaleX = Value;
  setTransform(QTransform::fromScale(FScaleX, FScaleY));
}

void TFeskComponent::SetScaleY(float Value) {
  FScaleY = Value;
  setTransform(QTransform::fromScale(FScaleX, FScaleY));
}

void TFeskComponent::SetRotationCenter(const QPointF& Value) {
  FRotationCenter = Value;
  setTransformOriginPoint(FRotationCenter.x() * Width(), FRotationCenter.y() * Height());
}

void TFeskComponent::Resize() {
  setTransformOriginPoint(FRotationCenter.x() * Width(), FRotationCenter.y() * Height());
}

void TFeskComponent::SetRotation(const TRange* Value) {
  CopyRange(*FRotation, Value);
  setRotation(FRotation.Value());
}

void TFeskComponent::SetSizeModes(const TComSizeModes& Value) {
  if (FSizeModes == Value) return;
  FSizeModes = Value;
  Repaint();
}

void TFeskComponent::DoSetSizeLocked(bool Value) {
  if (FSizeLocked == Value) return;
  FSizeLocked = Value;
  if (Value) {
    FNormalSizeMode = FSizeModes;
    FSizeModes = TComSizeModes();
  } else if (!FIsAutoSize) {
    FSizeModes = FNormalSizeMode;
  }
  DispatchPropertyChange(QStringLiteral("SizeLocked"), Value);
  NotifyPanelOfPublishedProperty("SizeLocked");
  for (const char* name : {"IsAutoSize", "Width", "Height"}) {
    SetPropEnabled(QString::fromLatin1(name), !Value);
  }
}

void TFeskComponent::SetIsAutoSize(bool Value) {
  FIsAutoSize = Value;
  DoSetIsAutoSize(Value);
  for (const char* name : {"SizeLocked", "Width", "Height"}) {
    SetPropEnabled(QString::fromLatin1(name), !Value);
  }
}

void TFeskComponent::SetHitTest(bool Value) {
  TControl::SetHitTest(FIsPreview ? Value && FIsShowInParent : Value);
}

QRectF TFeskComponent::GetValidBound() {
  const QRectF bounds = mapRectToParent(LocalRect());
  return QRectF(QPointF(GetX(), GetY()), bounds.bottomRight());
}

bool TFeskComponent::IntersectsWith(const QRectF& ARect) {
  return ARect.intersects(QRectF(GetX(), GetY(), Width(), Height()));
}

void TFeskComponent::GetCoreRect(QRectF& ARect) { ARect = LocalRect(); }

bool TFeskComponent::DoContainSelectionPoint(QPointF APoint) { return LocalRect().contains(APoint); }

// Property panel.

void TFeskComponent::SetPropVisible(const QString& APropName, bool AVisible, bool ARefresh) {
  if (FPageLayer == nullptr || FPageLayer->GetWorkerEditor() == nullptr) return;
  FPageLayer->GetWorkerEditor()->DisplayPropertiesInInspector(APropName, AVisible, ARefresh);
}

void TFeskComponent::SetPropEnabled(const QString& APropName, bool AEnabled) {
  if (FPageLayer == nullptr || FPageLayer->GetWorkerEditor() == nullptr) return;
  FPageLayer->GetWorkerEditor()->EnabledPropertiesInInspector(APropName, AEnabled);
}

void TFeskComponent::UpdatePropsEnabled() {
  SetPropEnabled(QStringLiteral("SizeLocked"), !FIsAutoSize);
  SetPropEnabled(QStringLiteral("IsAutoSize"), !FSizeLocked);
  SetPropEnabled(QStringLiteral("VScrollProgress"), FIsShowVerticalbar);
  SetPropEnabled(QStringLiteral("HScrollProgress"), FIsShowHorizontalBar);
}

// Appearance.

TAlphaColor TFeskComponent::GetColor() { return FColor; }

void TFeskComponent::SetColor(TAlphaColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Repaint();
}

void TFeskComponent::SetBorderColor(TAlphaColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Repaint();
}

void TFeskComponent::SetBorderVisible(bool Value) {
  if (FBorderVisible == Value) return;
  FBorderVisible = Value;
  DoSetBorderVisible(Value);
}

void TFeskComponent::SetAlpha(const TRange* Value) {
  CopyRange(*FAlpha, Value);
  SetOpacity(FAlpha->Value);
  Repaint();
}

TRange* TFeskComponent::GetAlpha100() {
  FAlpha100->CopyFromNewDatas(FAlpha->Value * 100, FAlpha->Min * 100, FAlpha->Max * 100,
                              FAlpha->Frequency * 100);
  return FAlpha100.get();
}

void TFeskComponent::SetAlpha100(TRange* Value) {
  if (Value == nullptr) return;
  FAlpha->CopyFromNewDatas(Value->Value / 100, Value->Min / 100, Value->Max / 100,
                           Value->Frequency / 100);
  SetAlpha(FAlpha.get());
}

void TFeskComponent::SetStatus(TFeskComStatus2 Value) {
  if (FStatus == Value) return;
  FStatus = Value;
  Repaint();
}

void TFeskComponent::SetCanMove(bool Value) {
  if (FCanMove == Value) return;
  FCanMove = Value;
  Repaint();
}

void TFeskComponent::SetAlias(const QString& Value) {
  FAlias = Value;
  Repaint();
}

void TFeskComponent::SetIsCommentCom(bool Value) {
  FIsCommentCom = Value;
  Repaint();
}

void TFeskComponent::SetIsDrawNoShowState(bool Value) {
  FIsDrawNoShowState = Value;
  Repaint();
}

void TFeskComponent::SetIsMakingSnapShot(bool Value) {
  FIsMakeSnapshot = Value;
  Repaint();
}

void TFeskComponent::SetLinkFlagVisible(bool Value) {
  FLinkFlagVisible = Value;
  Repaint();
}

void TFeskComponent::SetInteractiveFlagVisible(bool Value) {
  FInteractiveFlagVisible = Value;
  Repaint();
}

void TFeskComponent::SetLinkAreaOpacity(float Value) {
  FLinkAreaOpacity = Value;
  doLinkAreaOpacityChanged();
  Repaint();
}

void TFeskComponent::SetIsHovered(bool Value) {
  FIsHovered = Value;
  if (Value && FParentGroup != nullptr) FParentGroup->ClearHoverExcept(this);
  Repaint();
}

void TFeskComponent::SetIsEditing(bool Value) {
  FIsEditing = Value;
  setFlag(ItemIsFocusable, Value);
  doSetIsEditing(Value);
}

// Shadow.

void TFeskComponent::SetUseShadowEffect(bool Value) {
  if (FIsUseShadowEffect == Value) return;
  FIsUseShadowEffect = Value;
  ApplyShadow();
}

void TFeskComponent::SetShadowAngle(const TRange* Value) {
  CopyRange(*FShadowAngle, Value);
  ApplyShadow();
}

void TFeskComponent::SetShadowBlur(const TRange* Value) {
  CopyRange(*FShadowBlur, Value);
  ApplyShadow();
}

void TFeskComponent::SetShadowOffset(const TRange* Value) {
  CopyRange(*FShadowOffset, Value);
  ApplyShadow();
}

void TFeskComponent::SetShadowColor(TAlphaColor Value) {
  if (FShadowColor == Value) return;
  FShadowColor = Value;
  ApplyShadow();
}

void TFeskComponent::ApplyShadow() {
  if (!FIsUseShadowEffect) {
    if (FShadowEffect != nullptr) FShadowEffect->setEnabled(false);
    return;
  }
  if (FShadowEffect == nullptr) {
    FShadowEffect = new TCappedDropShadowEffect();
    setGraphicsEffect(FShadowEffect);  // the item owns it from here
  }
  FShadowEffect->setEnabled(true);
  FShadowParams.Direction = FShadowAngle.Value();
  FShadowParams.Opacity = FShadowBlur.Value();
  FShadowParams.Color = FShadowColor;
  FShadowParams.Softness = 0.3f;
  FShadowParams.Distance = FShadowOffset.Value();
  // Direction runs clockwise on a y-down canvas; the opacity scales the
  // colour's own alpha; softness 1 blurs over ten pixels.
  const double radians = qDegreesToRadians(static_cast<double>(FShadowParams.Direction));
  FShadowEffect->setOffset(FShadowParams.Distance * qCos(radians),
                           FShadowParams.Distance * qSin(radians));
  QColor color = ToQColor(FShadowParams.Color);
  // A stored opacity past 0..1 is kept as stored; the colour takes it within.
  color.setAlphaF(std::clamp(color.alphaF() * FShadowParams.Opacity, 0.0f, 1.0f));
  FShadowEffect->setColor(color);
  FShadowEffect->setBlurRadius(FShadowParams.Softness * 10);
  FShadowEffect->update();
}

// Scroll bars.

void TFeskComponent::SetShowHorizontalScrollBar(bool Value) {
  FIsShowHorizontalBar = Value;
  UpdatePropsEnabled();
  Repaint();
}

void TFeskComponent::SetShowVerticalScrollBar(bool Value) {
  FIsShowVerticalbar = Value;
  UpdatePropsEnabled();
  Repaint();
}

void TFeskComponent::SetHScrollProgress(const TRange* Value) {
  CopyRange(*FHorizontalProgress, Value);
  Repaint();
}

void TFeskComponent::SetVScrollProgress(const TRange* Value) {
  CopyRange(*FVerticalProgress, Value);
  Repaint();
}

void TFeskComponent::SetHorizontalScrollBarRect(const QRectF& ARect) {
  FHorizontalScrollBarRectF = ARect;
  FIsUseNewHorizontalRectF = true;
}

void TFeskComponent::SetVerticalScrollBarRect(const QRectF& ARect) {
  FVerticalScrollBarRectF = ARect;
  FIsUseNewVerticalRectF = true;
}

float TFeskComponent::GetScrollBarWidth() const {
  return FIsShowHorizontalBar || FIsShowVerticalbar ? 14 : 0;
}

// Remark.

void TFeskComponent::SetRemarkText(const QString& Value) {
  if (FRemarkText == Value) return;
  FRemarkText = Value;
  UpdateRemarkFlag();
  Repaint();
}

void TFeskComponent::SetRemarkFlagVisible(bool Value) {
  FRemarkTextFlagVisible = Value;
  UpdateRemarkFlag();
}

// Visibility and lock.

void TFeskComponent::SetIsShow(bool Value) {
  FIsShow = Value;
  const auto* parent = FParentGroup != nullptr ? qobject_cast<TFeskComponent*>(parentObject()) : nullptr;
  DoSetIsShowInParent(Value && (parent == nullptr || parent->IsShowInParent()));
  DoSetIsShow(Value);
  Repaint();
}

void TFeskComponent::DoSetIsShowInParent(bool Value) {
  FIsShowInParent = Value && FIsShow;
  // In preview a component shown by an interaction takes clicks again.
  if (!FIsPreview || !FHitTestChangedByIsShow) return;
  if (FIsShowInParent) {
    UpdateHitTestInPreview();
  } else {
    SetHitTest(false);
  }
}

void TFeskComponent::SetIsLocked(bool Value, bool IsUpdateSel) {
  FIsLocked = Value;
  if (FParentGroup != nullptr) {
    if (!FIsPreview && PageWorker() != nullptr && FParentGroup->IsEditing()) SetHitTest(!Value);
    if (IsUpdateSel) {
      if (Value) {
        FParentGroup->SelNone(true);
      } else {
        FParentGroup->SelOneItem(this);
      }
    }
  }
  NotifyPropertyChange(QStringLiteral("Locked"), Value);
  DispatchPropertyChange(QStringLiteral("Locked"), Value);
}

void TFeskComponent::ResumeDrawing() {
  --FSuspendDrawingCounter;
  if (FSuspendDrawingCounter != 0) return;
  doDrawingResumed();
  Repaint();
}

// Preview and interaction hooks.

void TFeskComponent::doBeforeStopPreviewAction() {
  if (FOnBeforeStopPreviewFinished) FOnBeforeStopPreviewFinished(this);
}

void TFeskComponent::doAfterInteractionFinish(bool ByTerminate) {
  if (FOnInteractionFinish) FOnInteractionFinish(this);
}

}  // namespace tavlo
