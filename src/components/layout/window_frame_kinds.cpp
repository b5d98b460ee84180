/*
 * Paints two window mock-ups, a title window and a browser window, from their text, their colours
 * and pictures taken from the model by index. DrawCom() is also the layout step: it stores the
 * button, title and address rectangles and places the scroll bar, so these describe the latest
 * paint and not a later change of size. The browser window cuts its text into FStrList in
 * doTextChanged(), and DrawCom() then reads the title from entry 0 and the address from entry 1.
 */
#include "components/layout/window_frame_kinds.h"

#include <cmath>

#include "components/base/com_model.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "foundation/url_helper.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/sides.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kWindowBarColor = 0xFFDDDDDDu;
// The browser picture: slice rectangle, address field and scroll band.
const QRectF kBrowserSlice(QPointF(148, 73), QPointF(416, 375));
// Left, top and bottom are positions from the top left corner, while the right gap counts back
// from the right edge. In a frame 450 wide the field runs from x 148 to 412 and from y 42 to 60.
constexpr qreal kBrowserUrlLeft = 148, kBrowserUrlTop = 42, kBrowserUrlRightGap = 38, kBrowserUrlBottom = 60;
constexpr qreal kBrowserScrollTop = 72, kBrowserScrollBottomGap = 29;

// A crisp one-pixel horizontal line at y.
void WindowCrispLine(TCanvas& canvas, qreal left, qreal right, qreal y, TAlphaColor color) {
  // A one-pixel line centred on a whole number would straddle two pixel rows. Here y = 29 and y =
  // 29.7 both give 29.5, which fills just the row from 29 to 30.
  const qreal crisp = std::floor(y) + 0.5;
  canvas.DrawLine(QPointF(left, crisp), QPointF(right, crisp), 1, TStrokeBrush(TBrushKind::Solid, color, 1));
}

// Gives an empty image when there is no model or the index is out of range, so callers test
// isNull() or rely on a width and height of 0.
QImage ModelAsset(const TFeskComModel* model, int index) {
  if (model == nullptr || index < 0 || index >= static_cast<int>(model->ImageAssetData().size())) return {};
  return model->ImageAssetData()[static_cast<size_t>(index)]->GetResourceBitmap().toImage();
}

}  // namespace

// --- Title window ---------------------------------------------------------------------

TFeskTitleWindow::TFeskTitleWindow(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                   IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FTopHeight(std::make_unique<TRange>(30, 20, 60, 1)),
      FBottomHeight(std::make_unique<TRange>(24, 0, 40, 1)) {}

void TFeskTitleWindow::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetSize(QSizeF(450, 400));
}

void TFeskTitleWindow::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskTitleWindow::InitDefaultText() {
  // Writes FText directly, so doTextChanged() is not run from here.
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextTitleWindow];
}

// DrawCom() uses 0 for minimise, 1 for maximise, 2 for close and 3 for the drag corner, so the
// model's pictures must keep this order.
QImage TFeskTitleWindow::Asset(int AIndex) const { return ModelAsset(Model(), AIndex); }

void TFeskTitleWindow::SetShowMin(bool Value) {
  FShowMin = Value;
  Repaint();
}
void TFeskTitleWindow::SetShowMax(bool Value) {
  FShowMax = Value;
  Repaint();
}
void TFeskTitleWindow::SetShowClose(bool Value) {
  FShowClose = Value;
  Repaint();
}
void TFeskTitleWindow::SetShowDrag(bool Value) {
  FShowDrag = Value;
  Repaint();
}

void TFeskTitleWindow::SetTopHeight(const TRange* Value) {
  // Copies into the range the frame already owns, so Value stays the caller's.
  FTopHeight->CopyFrom(Value);
  Repaint();
}

void TFeskTitleWindow::SetBottomHeight(const TRange* Value) {
  FBottomHeight->CopyFrom(Value);
  Repaint();
}

QRectF TFeskTitleWindow::GetSnapAlignInnerRect() {
  const qreal m = PageWorker() != nullptr ? PageWorker()->GetSnapAlignMargin() : 0;
  // For a 450 by 400 frame with heights 30 and 24 and a margin of 10, this spans (10, 40) to (440,
  // 366). Without a page worker the margin is 0.
  return QRectF(QPointF(m, FTopHeight->Value + m), QPointF(Width() - m, Height() - FBottomHeight->Value - m));
}

void TFeskTitleWindow::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  QRectF R = LocalRect();
  canvas->FillRect(R, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (BorderVisible()) {
    // A stroke 2 wide on a rectangle set in by 1 covers the outer two pixels. R then shrinks by 2
    // so that the bars painted later do not cover the border.
    canvas->DrawRect(R.adjusted(1, 1, -1, -1), 0, 0, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), 2));
    R.adjust(2, 2, -2, -2);
  }
  const qreal topHeight = std::trunc(FTopHeight->Value);
  QRectF bar(R.left(), R.top(), R.width(), topHeight);
  // A frame lower than its bar cuts the bar off: with a height of 20 and a top height of 30 the
  // bar ends at 20, and its line is still drawn inside it.
  if (bar.bottom() > Height()) bar.setBottom(Height());
  canvas->FillRect(bar, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kWindowBarColor));
  WindowCrispLine(*canvas, R.left(), R.right(), bar.bottom() - 1, BorderColor());
  // A bottom height of 0 leaves out both the bar and its line.
  if (FBottomHeight->Value > 0) {
    const QRectF bottom(R.left(), std::trunc(R.bottom() - FBottomHeight->Value), R.width(),
                        std::trunc(FBottomHeight->Value));
    canvas->FillRect(bottom, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kWindowBarColor));
    WindowCrispLine(*canvas, R.left(), R.right(), bottom.top(), BorderColor());
  }
  // Rebuilt on each paint, from right to left and for shown buttons only, so an index here does
  // not stand for a fixed button.
  FButtonRects.clear();
  qreal x = R.right();
  const struct {
    bool shown;
    int asset;
  } buttons[] = {{FShowClose, 2}, {FShowMax, 1}, {FShowMin, 0}};
  for (const auto& button : buttons) {
    if (!button.shown) continue;
    const QImage picture = Asset(button.asset);
    // With x = 448, a top height of 30 and a picture 20 by 16, the button lands at (422, 7) and x
    // becomes 422 for the next one. A missing picture still adds an empty rectangle and moves x by
    // 6.
    const QRectF place(x - 6 - picture.width(), (FTopHeight->Value - picture.height()) / 2.0, picture.width(),
                       picture.height());
    if (!picture.isNull()) canvas->DrawBitmap(picture, QRectF(picture.rect()), place, 1, true);
    FButtonRects.append(place);
    x -= picture.width() + 6;
  }
  // The third value is a width, so the title ends at x, the left edge of the last button placed.
  // This is why the buttons come first. When they leave no room the rectangle is empty and no text
  // is drawn.
  const QRectF title(4, R.top(), x - 4, FTopHeight->Value);
  if (!title.isEmpty()) {
    ApplyCanvasFont();
    canvas->FillText(title, FText, false, 1, TFillTextFlags(), TTextAlign::Leading, TTextAlign::Center);
  }
  if (FShowDrag) {
    const QImage drag = Asset(3);
    if (!drag.isNull()) {
      canvas->DrawBitmap(drag, QRectF(drag.rect()),
                         QRectF(R.right() - drag.width(), R.bottom() - drag.height(), drag.width(), drag.height()), 1,
                         true);
    }
  }
  if (ShowVerticalScrollBar()) {
    // With a 450 by 400 frame, heights 30 and 24, a border and a bar 16 wide, the final area is x
    // 433 to 449 and y 31 to 374.
    QRectF bar2(QPointF(Width() - GetScrollBarWidth(), FTopHeight->Value),
                QPointF(Width(), Height() - FBottomHeight->Value - 1));
    if (BorderVisible()) bar2.translate(-1, 0);
    SetVerticalScrollBarRect(bar2.adjusted(0, 1, 0, -1));
  }
}

// The names must match those in XMLToProperty(), or a value will not survive saving and loading.
void TFeskTitleWindow::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("showMin"), FShowMin);
  WriteXmlBoolean(QStringLiteral("showMax"), FShowMax);
  WriteXmlBoolean(QStringLiteral("showClose"), FShowClose);
  WriteXmlBoolean(QStringLiteral("showDrag"), FShowDrag);
  WriteXmlFloat(QStringLiteral("topHeight"), FTopHeight->Value);
  WriteXmlFloat(QStringLiteral("bottomHeight"), FBottomHeight->Value);
}

void TFeskTitleWindow::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  FShowMin = ReadXmlBoolean(QStringLiteral("showMin"));
  FShowMax = ReadXmlBoolean(QStringLiteral("showMax"));
  FShowClose = ReadXmlBoolean(QStringLiteral("showClose"));
  FShowDrag = ReadXmlBoolean(QStringLiteral("showDrag"));
  // Fields are set directly instead of through the setters, which would repaint once per property.
  // Clamping applies the range's limits to heights read from the file.
  FTopHeight->Value = FTopHeight->Clamped(ReadXmlFloat(QStringLiteral("topHeight")));
  FBottomHeight->Value = FBottomHeight->Clamped(ReadXmlFloat(QStringLiteral("bottomHeight")));
  Repaint();
}

// --- Browser window -------------------------------------------------------------------

TFeskBrowserWindow::TFeskBrowserWindow(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskBrowserWindow::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetMinSize(QSizeF(260, 200));
  // DrawCom() paints the skin itself, between the background fills and the text.
  FIsAutoDrawlSkin = false;
  SetSize(QSizeF(450, 400));
}

void TFeskBrowserWindow::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskBrowserWindow::InitDefaultText() {
  // The line break separates the title from the address, the two entries DrawCom() draws.
  FText = MessageStrs()[TFeskMessageID::msgComDefaultTextBrowser] + QStringLiteral("\r\n") +
          TURLHelper::URLs().FHomePage;
}

void TFeskBrowserWindow::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  // The list is cut from FText and not from Value, so what counts is the text FText holds after
  // the base call.
  DelimiteText(FStrList, 0, FText);
  // Removes at most one link and one interactive entry per call. With three links, the third moves
  // down to index 1 and stays.
  if (Links()->Count() > 1) Links()->Delete(1);
  if (InteractiveEntries()->GetCount() > 1) InteractiveEntries()->Delete(1);
  Repaint();
}

QRectF TFeskBrowserWindow::GetSnapAlignInnerRect() {
  // At 450 by 400 with a margin of 10 and no scroll bar, the result is (12, 83) to (438, 361). A
  // scroll bar 16 wide moves the right edge to 424.
  QRectF rect(QPointF(2, kBrowserSlice.top()), QPointF(Width() - 2, Height() - kBrowserScrollBottomGap));
  if (ShowVerticalScrollBar()) rect.setRight(Width() - GetScrollBarWidth());
  const qreal m = PageWorker() != nullptr ? PageWorker()->GetSnapAlignMargin() : 0;
  return rect.adjusted(m, m, -m, -m);
}

void TFeskBrowserWindow::DrawCom() {
  TCanvas* canvas = Canvas();
  // Cleared before the early return, so a paint without canvas or skin leaves empty rectangles
  // instead of old ones.
  FTitleRect = QRectF();
  FAddressRect = QRectF();
  const QImage skin = ModelAsset(Model(), 0);
  if (canvas == nullptr || skin.isNull()) return;
  const qreal W = Width(), H = Height();
  const QRectF U(QPointF(kBrowserUrlLeft, kBrowserUrlTop), QPointF(W - kBrowserUrlRightGap, kBrowserUrlBottom));
  // Both fills must come before the skin, which is drawn over them. At a height of 400 the white
  // part ends at y 65 and the body colour runs from there to 373.
  canvas->FillRect(QRectF(0, 0, W, U.bottom() + 5), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, 0xFFFFFFFFu));
  canvas->FillRect(QRectF(QPointF(1, U.bottom() + 5), QPointF(W - 2, H - 27)), 0, 0, AllCorners(), 1,
                   TBrush(TBrushKind::Solid, Color()));
  DrawBitmapWithScale9(*canvas, skin, kBrowserSlice, 1, LocalRect(), false, false, false, false, false,
                       TSides{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right});
  ApplyCanvasFont();
  // Measured after ApplyCanvasFont(), since the height depends on the font in use.
  const qreal lineHeight = canvas->TextHeight(QStringLiteral("j"));
  if (!FStrList.isEmpty()) {
    const qreal w = std::ceil(canvas->TextWidth(FStrList.at(0)));
    // Centres the title across the frame and in the 32 pixels above y 32. With W = 450, w = 100
    // and a line height of 20 it spans (175, 6) to (275, 26).
    FTitleRect = QRectF(QPointF(RoundHalfEven((W - w) / 2), 0), QPointF(RoundHalfEven((w + W) / 2), lineHeight))
                     .translated(0, (U.top() - 10 - lineHeight) / 2);
    canvas->FillText(FTitleRect, FStrList.at(0), false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                     TTextAlign::Center);
  }
  if (FStrList.size() > 1) {
    // Set only after the title has been measured and drawn, or the title would shrink too. The
    // address rectangle is the whole field, not just the width of its text.
    canvas->Font().setPixelSize(12);
    FAddressRect = U;
    canvas->FillText(U, FStrList.at(1), false, 1, TFillTextFlags(), TransTextHAlign(GetTextHAlign()),
                     TTextAlign::Center);
  }
  if (ShowVerticalScrollBar()) {
    SetVerticalScrollBarRect(
        QRectF(QPointF(W - GetScrollBarWidth(), kBrowserScrollTop), QPointF(W, H - kBrowserScrollBottomGap))
            .translated(-1, 0));
  }
}

}  // namespace tavlo
