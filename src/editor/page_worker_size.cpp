// Placeholder bodies so that every branch links; replaced by their owner.
#include "editor/page_worker.h"

#include "editor/page_worker_content.h"

namespace tavlo {

void TFeskPageWorker::SetContentSize(const QSizeF& Value, bool) {
  FContent->SetSize(Value);
  SetSize(Value);
}
QSizeF TFeskPageWorker::GetContentSize() { return FContent->Size(); }
void TFeskPageWorker::RefreshSize(QPointF) {}
void TFeskPageWorker::DoAdjustSize(const QSizeF&, const QSizeF&) {}
void TFeskPageWorker::ApplyPageSizeOnLoad(const QSizeF&) {}
void TFeskPageWorker::SetContentBorderColor(TAlphaColor Value) { FContentBorderColor = Value; }
void TFeskPageWorker::SetScreenOrientation(TFeskScreenOrientation) {}
TFeskScreenOrientation TFeskPageWorker::GetScreenOrientation() {
  return TFeskScreenOrientation::MoPortrait;
}
QSizeF TFeskPageWorker::ConvertMobilePageSizeByOrientation(TFeskScreenOrientation, QSizeF DSize) {
  return DSize;
}
void TFeskPageWorker::ApplyScreenOrientation() {}
void TFeskPageWorker::SetViewAreaSize(const QSizeF& Value) { FViewAreaSize = Value; }
void TFeskPageWorker::CreateRotateButton() {}
void TFeskPageWorker::PlaceRotateButton() {}
void TFeskPageWorker::AttachTopLayerToScrollArea() {}
void TFeskPageWorker::DoShellFrameChange(TFeskShellFrame*) {}
void TFeskPageWorker::CreateSnapAlignLines() {}
void TFeskPageWorker::ApplySnapAlignLinesColor() {}
void TFeskPageWorker::UpdateSnapAlignLinesThickness() {}
void TFeskPageWorker::RepaintComsInPreview(TFeskGroup*) {}
void TFeskPageWorker::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) {}
void TFeskPageWorker::MouseMove(Qt::KeyboardModifiers, QPointF) {}

}  // namespace tavlo
