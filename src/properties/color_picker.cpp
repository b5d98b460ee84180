/*
 * Lets the user take a colour from a still image of a window. TPicker::Start grabs the window,
 * covers it with a TPickPanel showing the capture and suspends the application status. The panel
 * only forwards mouse and key events to callbacks set by the picker, which reads the pixel under
 * the mouse into FColor and refreshes the magnifier and labels. A left release reports the colour
 * but leaves the panel up; Stop, also reached by Escape or another button, removes it and restores
 * the status.
 */
#include "properties/color_picker.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/control_bitmap.h"
#include "core/app_status.h"
#include "properties/color_edits.h"
#include "properties/color_pictures.h"
#include "toolkit/widget_fill.h"

namespace tavlo {

// --- TMagnifier -------------------------------------------------------------

TMagnifier::TMagnifier(QWidget* parent) : QWidget(parent) {
  resize(200, 200);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TMagnifier::SetMousePos(QPoint value) {
  FMousePos = value;
  update();
}

void TMagnifier::paintEvent(QPaintEvent*) {
  // The image belongs to the pick panel and is only pointed to here; without one nothing is
  // painted.
  if (!FBmpData) return;
  QPainter painter(this);
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      // Row and column 10 hold the pixel under the mouse. That cell starts at (100, 100), the
      // centre of the widget, where the red box is drawn.
      const QPoint src(FMousePos.x() + j - 10, FMousePos.y() + i - 10);
      // Positions beyond the edge of the capture show as black.
      const QColor c = FBmpData->rect().contains(src) ? QColor::fromRgba(FBmpData->pixel(src)) : QColor(Qt::black);
      painter.fillRect(10 * j, 10 * i, 10, 10, c);
    }
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(ToQColor(0xFFFF0000u), 1));
  const qreal cx = width() / 2.0, cy = height() / 2.0, h = 0.5;
  for (const QRectF& r : {QRectF(cx, cy, 10, 10), QRectF(cx + 5, cy - 10, 1, 10), QRectF(cx + 5, cy + 10, 1, 10),
                          QRectF(cx - 10, cy + 5, 10, 1), QRectF(cx + 10, cy + 5, 10, 1)})
    painter.drawRect(r.adjusted(h, h, -h, -h));
  painter.setPen(QPen(ToQColor(0xFF202020u), 1));
  painter.drawRect(QRectF(rect()).adjusted(h, h, -h, -h));
}

// --- TPickPanel -------------------------------------------------------------

TPickPanel::TPickPanel(QWidget* parent) : QWidget(parent) {
  // Focus is needed for Escape to reach keyPressEvent, and mouse tracking for moves to arrive with
  // no button held.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  FPickColorShower = new QWidget(this);
  FPickColorShower->setGeometry(0, 0, 208, 260);
  // The box lets mouse events through to the panel, which must see the mouse over the box in order
  // to move it away.
  FPickColorShower->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetWindowFill(FPickColorShower, 0xFFFFFFFF);
  FMagnifier = new TMagnifier(FPickColorShower);
  FMagnifier->move(4, 4);
  FColorBlock = new QWidget(FPickColorShower);
  FColorBlock->setGeometry(4, 210, 44, 44);
  FColorBlock->setAutoFillBackground(true);
  FLab_ColorValue = new QLabel(QStringLiteral("#FFFFFF"), FPickColorShower);
  FLab_ColorValue->move(64, 210);
  QFont big = FLab_ColorValue->font();
  big.setPixelSize(18);
  FLab_ColorValue->setFont(big);
  FLab_ColorValue->resize(140, 24);
  FLab_CursorPos = new QLabel(FPickColorShower);
  FLab_CursorPos->move(64, 236);
  QFont small = FLab_CursorPos->font();
  small.setPixelSize(12);
  FLab_CursorPos->setFont(small);
  FLab_CursorPos->resize(140, 18);
}

void TPickPanel::SetImage(QImage image) {
  FImage = std::move(image);
  update();
}

void TPickPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, FImage);
}

void TPickPanel::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void TPickPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
}

void TPickPanel::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown) OnKeyDown(event);
}

// --- TPicker ----------------------------------------------------------------

TPicker::TPicker(QWidget* parent) : TLSSpeedButton(parent) {
  resize(18, 18);
  SetBitmapSize(16);
  SetBitmap(ColorBoxPicture(QStringLiteral("color_box_picker")));
}

TPicker::~TPicker() {
  // Restores the application status and detaches the panel's callbacks, which hold a pointer to
  // this picker.
  if (FPickPanel) Stop();
}

void TPicker::Start(QWidget* target) {
  // A second start during a pick is ignored.
  if (FPickPanel) return;
  QWidget* form = target ? target : window();
  // Grabbed before the panel exists, so the panel is not part of its own picture.
  QImage capture = form->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // With a ratio of 1 the capture is drawn one image pixel per widget unit, so a mouse position
  // serves directly as a pixel index.
  capture.setDevicePixelRatio(1);
  FPickPanel = new TPickPanel(form);
  FPickPanel->setGeometry(form->rect());
  FPickPanel->SetImage(std::move(capture));
  FMapBmdSuccess = !FPickPanel->Image().isNull();
  // Points at the panel's own image member, so the pointer holds only as long as the panel does.
  FPickPanel->Magnifier()->SetBmpData(FMapBmdSuccess ? &FPickPanel->Image() : nullptr);
  FPickPanel->show();
  FPickPanel->raise();
  FPickPanel->setCursor(Qt::CrossCursor);
  FPickPanel->OnMouseMove = [this](QMouseEvent* e) { PanelMouseMove(e); };
  FPickPanel->OnMouseUp = [this](QMouseEvent* e) { PanelMouseUp(e); };
  FPickPanel->OnKeyDown = [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) Stop();
  };
  FPickPanel->setFocus();
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asSuspend);
}

void TPicker::Stop() {
  GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asSuspend);
  if (FPickPanel) {
    FPickPanel->hide();
    // The panel outlives this call until its deferred deletion, and must not call back into the
    // picker in that time.
    FPickPanel->OnMouseMove = nullptr;
    FPickPanel->OnMouseUp = nullptr;
    FPickPanel->OnKeyDown = nullptr;
    // Deferred because Stop can run from inside one of the panel's own mouse or key handlers.
    FPickPanel->deleteLater();
  }
  // Cleared now rather than when the panel is deleted, so that Start can open a new one at once.
  FPickPanel = nullptr;
  FMapBmdSuccess = false;
}

void TPicker::ReadColor(QPointF pos) {
  // PanelMouseUp clears the flag after a pick, so later moves no longer change FColor. A position
  // outside the image leaves the last colour in place too.
  if (!FMapBmdSuccess || !FPickPanel) return;
  const QPoint p(static_cast<int>(std::nearbyint(pos.x())), static_cast<int>(std::nearbyint(pos.y())));
  if (FPickPanel->Image().rect().contains(p)) FColor = FPickPanel->Image().pixel(p);
}

void TPicker::PanelMouseMove(QMouseEvent* event) {
  const QPointF pos = event->position();
  ReadColor(pos);
  const QPoint p(static_cast<int>(std::nearbyint(pos.x())), static_cast<int>(std::nearbyint(pos.y())));
  FPickPanel->Magnifier()->SetMousePos(p);
  QPalette pal = FPickPanel->ColorBlock()->palette();
  pal.setColor(QPalette::Window, ToQColor(FColor | 0xFF000000u));
  FPickPanel->ColorBlock()->setPalette(pal);
  FPickPanel->ColorValueLabel()->setText(QStringLiteral("#") + ColorToHexDigits(FColor));
  FPickPanel->CursorPosLabel()->setText(QString::asprintf("x,y=(%d,%d)", p.x(), p.y()));
  QWidget* box = FPickPanel->PickColorShower();
  // When the mouse runs into the box, the box jumps to the opposite corner: in an 800 by 600 panel
  // the 208 by 260 box goes from (0, 0) to (592, 340), and back the next time.
  if (box->geometry().contains(p)) {
    if (box->x() != 0) box->move(0, 0);
    else box->move(FPickPanel->width() - box->width(), FPickPanel->height() - box->height());
  }
}

void TPicker::PanelMouseUp(QMouseEvent* event) {
  // Releasing any other button cancels without reporting a colour.
  if (event->button() != Qt::LeftButton) {
    Stop();
    return;
  }
  // Read again at the release point, so the pick does not depend on an earlier move.
  ReadColor(event->position());
  FMapBmdSuccess = false;
  if (OnPickColorChanged) OnPickColorChanged(this, FColor);
}

// --- screenshots ------------------------------------------------------------

QImage TMagnifier::MakeScreenshotWithNotScenceScale() const {
  return MakeControlBitmap(const_cast<TMagnifier*>(this));
}

QImage TMagnifier::MakeScreenshotScaleSize(QSizeF scale) const {
  return MakeControlBitmapScaled(const_cast<TMagnifier*>(this), scale);
}

}  // namespace tavlo
