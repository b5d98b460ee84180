/*
 * Turns a free-hand drawing into text and back, paints it, and gives an editor access to it
 * through a callback. The point list and its text are kept in step: an editor's result comes in
 * through SetPointList, stored text through SetPointListContent, and both drop the cached picture
 * when they replace the points. doBeforePaint then builds the picture again with
 * StrokeGraffitiPoints, and DrawCom copies it to the canvas. Colour and thickness are baked into
 * the picture, so changing them drops it too.
 */
#include "components/basic/graffiti_kind.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "components/base/com_model_manager.h"
#include "components/base/component_commands.h"
#include "components/basic/graffiti_canvas.h"
#include "core/page_worker_interfaces.h"
#include "core/range.h"
#include "core/undo_manager.h"
#include "foundation/message_strs.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

// Stored coordinates beyond this are not a drawing anyone made.
constexpr double kGraffitiCoordinateLimit = 1000000;

// Nine significant digits are enough to read a float back unchanged, so 15 lose nothing. The
// widening to double shows in the text: 0.1f is written as 0.100000001490116.
QString GraffitiNumberText(float AValue) { return QString::number(static_cast<double>(AValue), 'g', 15); }

}  // namespace

QString TGraffitiPoint::WriteString() const {
  return QLatin1Char('(') + GraffitiNumberText(X) + QLatin1Char(',') + GraffitiNumberText(Y) + QLatin1Char(',') +
         QString::number(CoordinateType) + QLatin1Char(')');
}

// Brackets are required at both ends but stripped wherever they stand, and parts after the third
// are ignored. The type must be an integer, while an X or Y that is no number counts as 0:
// (10,abc,2) gives (10, 0) of type 2.
bool TGraffitiPoint::ReadString(const QString& AText) {
  const auto fail = [this] {
    X = 0;
    Y = 0;
    CoordinateType = 1;
    return false;
  };
  if (!AText.startsWith(QLatin1Char('(')) || !AText.endsWith(QLatin1Char(')'))) return fail();
  QString inner = AText;
  inner.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
  const QStringList parts = inner.split(QLatin1Char(','));
  if (parts.size() < 3) return fail();
  bool ok = false;
  const int type = parts[2].trimmed().toInt(&ok);
  if (!ok) return fail();
  const auto number = [](const QString& APart) {
    bool isNumber = false;
    const double value = APart.trimmed().toDouble(&isNumber);
    return isNumber ? value : 0.0;
  };
  const double x = number(parts[0]);
  const double y = number(parts[1]);
  if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kGraffitiCoordinateLimit ||
      std::abs(y) > kGraffitiCoordinateLimit) {
    return fail();
  }
  X = static_cast<float>(x);
  Y = static_cast<float>(y);
  CoordinateType = type;
  return true;
}

QString GraffitiPointListText(const TGraffitiPointList& AList) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(AList.size()));
  for (const TGraffitiPoint& point : AList) texts << point.WriteString();
  return texts.join(QLatin1Char('|'));
}

// An empty text splits into one empty piece, which ReadString refuses, so it gives an empty list.
TGraffitiPointList ParseGraffitiPointList(const QString& AText) {
  TGraffitiPointList list;
  for (const QString& piece : AText.split(QLatin1Char('|'))) {
    TGraffitiPoint point;
    if (point.ReadString(piece)) list.push_back(point);
  }
  return list;
}

// The list is expected to begin with a type 1 point: last starts at (0, 0), and any other first
// point draws a line from there. The half-pixel shift applies to stroke starts alone, so (10, 10)
// of type 1 and (20, 10) of type 2 give a line from (10.5, 10.5) to (20, 10).
void StrokeGraffitiPoints(QPainter& APainter, const TGraffitiPointList& AList, QRgb AColor, qreal AThickness) {
  // Each segment is stroked on its own: Qt fills a stroked path's whole outline as one polygon, so a long
  // drawing as one path costs far more than its points. Opaque segments joined by round caps cover what
  // round joins would; a translucent colour is applied afterwards so overlaps do not darken.
  const int alpha = qAlpha(AColor);
  const bool layered = alpha < 255;
  QImage layer;
  QPainter* painter = &APainter;
  std::optional<QPainter> layerPainter;
  if (layered) {
    // The layer is as large as the target device and takes over the painter's transform, so the
    // strokes land on the pixels they would hit directly.
    const QRect target = APainter.device() != nullptr ? QRect(0, 0, APainter.device()->width(), APainter.device()->height())
                                                      : QRect();
    layer = QImage(target.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    layerPainter.emplace(&layer);
    layerPainter->setTransform(APainter.transform());
    painter = &*layerPainter;
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(QColor(qRed(AColor), qGreen(AColor), qBlue(AColor)), AThickness, Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin));
  painter->setBrush(Qt::NoBrush);
  QPointF last;
  bool single = false;
  for (const TGraffitiPoint& point : AList) {
    if (point.CoordinateType == 1) {
      // A line to itself: the smallest step Qt still draws, so a click shows a dot.
      if (single) painter->drawLine(QLineF(last, last + QPointF(0.001, 0)));
      last = QPointF(point.X + 0.5, point.Y + 0.5);
      single = true;
      continue;
    }
    const QPointF next(point.X, point.Y);
    painter->drawLine(QLineF(last, next));
    last = next;
    single = false;
  }
  if (single) painter->drawLine(QLineF(last, last + QPointF(0.001, 0)));
  painter->restore();
  if (!layered) return;
  // DestinationIn multiplies what the layer holds by the fill's alpha. With alpha 128 a fully
  // covered pixel ends at about half opacity even where segments cross; stroked directly in that
  // colour, a crossing would reach about three quarters. The transform is reset so that the fill
  // covers the whole layer.
  layerPainter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
  layerPainter->resetTransform();
  layerPainter->fillRect(layer.rect(), QColor(0, 0, 0, alpha));
  layerPainter->end();
  APainter.save();
  // The layer already holds device pixels, so the transform must not be applied a second time.
  APainter.resetTransform();
  APainter.drawImage(0, 0, layer);
  APainter.restore();
}

// ---------------------------------------------------------------- callback

TGraffitiCallback::TGraffitiCallback(TFeskGraffiti* AGraffiti) : FGraffiti(AGraffiti) {}

// FGraffiti is a QPointer, which turns null when the component is destroyed. The methods that use
// it then give a neutral answer: no value here, thickness 1, colour 0, zoom 1.
QVariant TGraffitiCallback::GetComponentValue() {
  return FGraffiti ? QVariant::fromValue(FGraffiti->PointList()) : QVariant();
}

// A value that holds no point list is passed on as null: the drawing stays, but SetPointList still
// enables the undo manager.
void TGraffitiCallback::SetComponentValue(const QVariant& AValue) {
  if (!FGraffiti) return;
  if (!AValue.canConvert<TGraffitiPointList>()) {
    FGraffiti->SetPointList(nullptr);
    return;
  }
  const TGraffitiPointList list = AValue.value<TGraffitiPointList>();
  FGraffiti->SetPointList(&list);
}

void TGraffitiCallback::BeforeCloseEditor() {
  if (!FGraffiti) return;
  IFeskPageWorker* worker = FGraffiti->PageWorker();
  if (worker == nullptr) return;
  if (TUndoManager* undo = worker->GetUndoManager()) undo->SetEnable(true);
  worker->SetCurrentPageIsModified(true);
  ContentChanged(worker, TPageContentChangedType::CcComProperyChanged);
}

float TGraffitiCallback::GetStrokeThickness() {
  return FGraffiti && FGraffiti->StrokeThickness() ? FGraffiti->StrokeThickness()->Value : 1;
}

TAlphaColor TGraffitiCallback::GetStrokeColor() { return FGraffiti ? FGraffiti->Color() : 0; }

float TGraffitiCallback::GetMasterScaleValue() {
  IFeskPageWorker* worker = FGraffiti ? FGraffiti->PageWorker() : nullptr;
  return worker != nullptr ? worker->GetScaleValue() : 1;
}

// ---------------------------------------------------------------- TFeskGraffiti

TFeskGraffiti::TFeskGraffiti(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                             int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  FStrokeThickness = std::make_unique<TRange>(6, 1, 20, 1);
}

TFeskGraffiti::~TFeskGraffiti() { MarkDestroying(); }

void TFeskGraffiti::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetColor(0xFFFF0000u);
  SetSize(QSizeF(400, 400));
  FCallback = std::make_shared<TGraffitiCallback>(this);
}

// The old text is saved before the points change, because the command at the end takes both texts.
// Value must not point at this component's own list, which is cleared before Value is read.
void TFeskGraffiti::SetPointList(const TGraffitiPointList* Value) {
  IFeskPageWorker* worker = PageWorker();
  if (worker != nullptr && worker->GetUndoManager() != nullptr) worker->GetUndoManager()->SetEnable(true);
  const QString old = FPointListContent;
  if (Value != nullptr) {
    FPointList.clear();
    FPointList.reserve(Value->size());
    // The 2 makes up for the indent the editor took off and must match GetMasterIndentSize: a
    // stored (10, 10) is edited as (8, 8) and comes back as (10, 10).
    for (const TGraffitiPoint& point : *Value) FPointList.push_back(point.Clone(2, 2));
    DropPicture();
    Repaint();
  }
  FPointListContent = GraffitiPointListText(FPointList);
  if (FPointListContent != old) {
    AddComponentToPropertyCmd(this, QStringLiteral("PointListContent"), old, FPointListContent);
  }
}

// The text is rebuilt from the parsed points, so refused pieces vanish from it and SetPointList
// later compares texts of the same form.
void TFeskGraffiti::SetPointListContent(const QString& Value) {
  FPointList = ParseGraffitiPointList(Value);
  FPointListContent = GraffitiPointListText(FPointList);
  DropPicture();
  Repaint();
}

void TFeskGraffiti::SetStrokeThickness(const TRange* Value) {
  if (Value == nullptr) return;
  FStrokeThickness->Value = Value->Value;
  DropPicture();
  Repaint();
}

void TFeskGraffiti::SetColor(TAlphaColor Value) {
  TFeskComponent::SetColor(Value);
  DropPicture();
}

void TFeskGraffiti::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlFloat(QStringLiteral("strokeThickness"), FStrokeThickness->Value);
  WriteXmlString(QStringLiteral("pointList"), FPointListContent);
}

// The range is copied so that the stored number is clamped to this component's own limits;
// SetStrokeThickness itself does not clamp.
void TFeskGraffiti::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  TRange thickness;
  thickness.CopyFrom(FStrokeThickness.get());
  thickness.Value = thickness.Clamped(ReadXmlFloat(QStringLiteral("strokeThickness")));
  SetStrokeThickness(&thickness);
  SetPointListContent(ReadXmlString(QStringLiteral("pointList")));
}

// ShowEditor goes to the editor the host reports as current after the hand-over, so nothing is
// shown if it reports none.
void TFeskGraffiti::DoDoubleClickAfterSelected(float, float) {
  IFeskPageWorker* worker = PageWorker();
  IPageWorkerLayer* layer = PageLayer();
  IWorkerEditor* host = layer != nullptr ? layer->GetWorkerEditor() : nullptr;
  if (worker == nullptr || host == nullptr || worker->GetIsPreview()) return;
  auto* canvas = new TGraffitiCanvas(this, FCallback);
  host->SetCurrentComponentEditor(canvas);
  if (IComponentEditor* editor = host->GetCurrentComponentEditor()) editor->ShowEditor(this);
}

// The picture starts at (0, 0), so parts at negative coordinates are cut off. With maxX 100.5,
// thickness 6 and a component 400 wide it is trunc(106.5) + 1 = 107 wide; in a component 80 wide
// it is 80.
void TFeskGraffiti::doBeforePaint() {
  TFeskComponent::doBeforePaint();
  if (FPointList.empty() || FBitmap) return;
  float maxX = 0, maxY = 0;
  for (const TGraffitiPoint& point : FPointList) {
    maxX = std::max(maxX, point.X);
    maxY = std::max(maxY, point.Y);
  }
  const float thickness = FStrokeThickness->Value;
  // Only the part inside the component is ever drawn: the picture stops there.
  const int width = std::min(static_cast<int>(std::trunc(maxX + thickness)) + 1,
                             static_cast<int>(std::ceil(Width())));
  const int height = std::min(static_cast<int>(std::trunc(maxY + thickness)) + 1,
                              static_cast<int>(std::ceil(Height())));
  // At least 1 by 1, because a component of size 0 would give a null image, which cannot be
  // painted on.
  FBitmap = std::make_unique<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  FBitmap->fill(Qt::transparent);
  QPainter painter(FBitmap.get());
  StrokeGraffitiPoints(painter, FPointList, Color(), thickness);
}

void TFeskGraffiti::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  if (FPointList.empty()) {
    if (IsPaintingPreview()) return;
    QRectF frame = GetSkinInnerRect();
    // Moves an edge to the middle of a pixel: 3.2 and 3.5 become 3.5, while 3.7 is rounded up
    // first and becomes 4.5.
    const auto half = [](qreal v) {
      const qreal whole = std::floor(v);
      return (v - whole > 0.5 ? std::round(v) : whole) + 0.5;
    };
    frame.setLeft(half(frame.left()));
    frame.setTop(half(frame.top()));
    TStrokeBrush brush(TBrushKind::Solid, 0xFF41C7D6u, 0.5f);
    canvas->DrawRect(frame, 0, 0, AllCorners(), 1, brush);
    QFont font(ComModelManager().GetFontFamily());
    font.setPixelSize(12);
    canvas->Font() = font;
    canvas->Fill() = TBrush(TBrushKind::Solid, 0xFF000000u);
    canvas->FillText(LocalRect(), Msg(TFeskMessageID::msgComDefaultTextDoubleToEdit), true, 1, {},
                     TTextAlign::Center, TTextAlign::Center);
    return;
  }
  if (!FBitmap) return;
  // The component may have shrunk since the picture was built, so the part is cut to its present
  // size. Source and target are the same rectangle, so nothing is scaled.
  const QRectF part(0, 0, std::min<qreal>(FBitmap->width(), Width()), std::min<qreal>(FBitmap->height(), Height()));
  canvas->DrawBitmap(*FBitmap, part, part, 1);
}

}  // namespace tavlo
