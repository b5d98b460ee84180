/*
 * Shows an SVG file as a single-colour picture fitted into a component. Setting a path only
 * records it and asks for a repaint; the file is read in the step before painting, and a failed
 * read is remembered until another path is set. Loading wraps the drawing in one group whose
 * bounds become the view box, so empty margins in the file disappear. Painting renders the result
 * into an image, tints it and puts it on the canvas, or draws a placeholder when nothing is
 * loaded.
 */
#include "components/basic/svg_kind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <pugixml.hpp>
#include <sstream>

#include "components/basic/placeholder_drawing.h"
#include "core/interaction_model.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/svg_utils.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

const char kFitGroupID[] = "tavlo-svg-fit";

// Qt's renderer needs a view box; the stripped file has none. All drawing is
// wrapped in one group so that its bounds can be asked for.
QByteArray WrapInFitGroup(const QByteArray& svg) {
  // An empty result stands for text that does not parse or has no root element; LoadFile then
  // treats the file as bad.
  pugi::xml_document doc;
  if (!doc.load_buffer(svg.constData(), static_cast<size_t>(svg.size()))) return {};
  pugi::xml_node root = doc.document_element();
  if (!root) return {};
  pugi::xml_node group = root.append_child("g");
  group.append_attribute("id") = kFitGroupID;
  // The group was appended last, so moving the first child until the group itself comes first
  // empties the root in document order. SVG paints later shapes over earlier ones, so that order
  // has to survive.
  while (root.first_child() != group) {
    pugi::xml_node child = root.first_child();
    group.append_move(child);
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

}  // namespace

TFeskSvg::TFeskSvg(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  FColor = 0xFF666666u;
  SetIsProportionAlways(true);
  SetMinSize(QSizeF(8, 8));
}

// Defined here, where QSvgRenderer is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TFeskSvg::~TFeskSvg() = default;

void TFeskSvg::SetURL(const QString& Value) {
  if (Value == FURL || Value.isEmpty() || !QFileInfo(Value).isFile()) return;
  FURL = Value;
  // A new path gets a fresh attempt; while this flag is set, doBeforePaint does not load.
  FIsBadSVG = false;
  FPropChangeActions.Include(TBasicIconPropChangeAction::paSetfontIcon);
  Repaint();
}

void TFeskSvg::SetSourceURL(const QString& Value) {
  if (QFileInfo(Value).suffix().toLower() != QLatin1String("svg")) return;
  const QString copy = QDir(GetTempPath()).filePath(GetGUID() + QStringLiteral(".svg"));
  // QFile::copy does not create folders, so the target one has to exist first.
  QDir().mkpath(GetTempPath());
  if (!QFile::copy(Value, copy)) return;
  SetURL(copy);
}

void TFeskSvg::SetColor(TAlphaColor Value) {
  // Compared before the base setter runs, while FColor is still the old value.
  if (Value != FColor) FPropChangeActions.Include(TBasicIconPropChangeAction::paSetColor);
  TFeskComponent::SetColor(Value);
}

void TFeskSvg::InitInteractiveCmdsSupported() {
  InteractiveCmdsSupported()->InitVisibilityCmd();
  InteractiveCmdsSupported()->InitMoveCmd();
  InteractiveCmdsSupported()->InitScaleCmd();
  InteractiveCmdsSupported()->InitResizeCmd();
  InteractiveCmdsSupported()->InitSetColorCmd(GetColor());
}

void TFeskSvg::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("URL"), FURL);
}

void TFeskSvg::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // Goes through SetURL, so a stored path that names no file leaves the current one in place.
  SetURL(ReadXmlString(QStringLiteral("URL")));
}

void TFeskSvg::LoadFile() {
  // A file that cannot be read or parsed leaves the placeholder in the bad state.
  try {
    QFile file(FURL);
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read ") + FURL);
    const QByteArray wrapped = WrapInFitGroup(StripSvgSizeAttributes(file.readAll()));
    auto renderer = std::make_unique<QSvgRenderer>();
    if (wrapped.isEmpty() || !renderer->load(wrapped) || !renderer->isValid()) {
      throw Exception(QStringLiteral("Bad SVG ") + FURL);
    }
    const QRectF bounds = renderer->boundsOnElement(QString::fromLatin1(kFitGroupID));
    if (bounds.isEmpty()) throw Exception(QStringLiteral("Empty SVG ") + FURL);
    renderer->setViewBox(bounds);
    // Reached only after all checks have passed, so the member never holds a half-prepared
    // renderer.
    FSvgImage = std::move(renderer);
    FLoadedURL = FURL;
  } catch (const std::exception&) {
    FSvgImage.reset();
    FLoadedURL.clear();
    FIsBadSVG = true;
  }
}

void TFeskSvg::doBeforePaint() {
  TFeskComponent::doBeforePaint();
  if (FIsBadSVG) return;
  if (FURL.isEmpty()) {
    FSvgImage.reset();
    FLoadedURL.clear();
    return;
  }
  // A path changed and set back between two paints still equals FLoadedURL and is not read again.
  if (FPropChangeActions.Contains(TBasicIconPropChangeAction::paSetfontIcon) && FURL != FLoadedURL) {
    LoadFile();
  }
  FPropChangeActions = {};
}

QRectF TFeskSvg::DrawingRect() const {
  const QRectF local = LocalRect();
  if (!FSvgImage) return local;
  // A 200 x 100 view box in an 80 x 80 component scales to 80 x 40 and, once centred, starts 20
  // below the top.
  const QSizeF own = FSvgImage->viewBoxF().size().scaled(local.size(), Qt::KeepAspectRatio);
  return QRectF(local.center().x() - own.width() / 2, local.center().y() - own.height() / 2,
                own.width(), own.height());
}

void TFeskSvg::DrawCom() {
  TFeskComponent::DrawCom();
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  if (FURL.isEmpty() || !FSvgImage) {
    DrawPlaceholder();
    return;
  }
  // Drawn once in its own colours, then every drawn pixel takes the component colour.
  const QRectF target = DrawingRect();
  const qreal scale = canvas->Scale();
  // Rendered at canvas resolution to stay sharp when zoomed: an 80 x 40 target at scale 2 gives a
  // 160 x 80 image.
  const QSize pixels = (target.size() * scale).toSize();
  if (pixels.isEmpty()) return;
  QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    FSvgImage->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // SourceIn keeps the alpha already in the image and replaces its colour, so transparent areas
    // stay transparent and soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), QColor::fromRgba(FColor));
  }
  canvas->DrawBitmap(picture, QRectF(picture.rect()), target, 1);
}

void TFeskSvg::DrawPlaceholder() {
  TCanvas& canvas = *Canvas();
  TStrokeBrush stroke(TBrushKind::Solid, FBorderColor, 0.5f);
  const QRectF inner = GetSkinInnerRect();
  DrawCrossedFrame(canvas, inner, stroke, 0xFFFFFFFFu);
  stroke.Thickness = 1;
  // Half the line width, 0.5 here; insetting the outline by it keeps the whole stroke inside the
  // component.
  const qreal half = stroke.Thickness / 2;

  const QRectF local = LocalRect();
  const qreal t = stroke.Thickness;
  if (DrawCaptionBox(canvas, local, Caption(), t, FIsBadSVG ? 0xFFFF0000u : 0xFFFFFFFFu)) {
    stroke.Color = 0xFF000000u;
  }
  if (local.width() > t && local.height() > t) {
    canvas.DrawRect(local.adjusted(half, half, -half, -half), 0, 0, AllCorners(), 1, stroke);
  }
}

}  // namespace tavlo
