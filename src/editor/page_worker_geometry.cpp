// Placeholder bodies so that every branch links; replaced by their owner.
#include "editor/page_worker.h"

#include "editor/page_worker_content.h"

namespace tavlo {

QRectF TFeskPageWorker::GetComsAvailablePositionArea() { return FContent->LocalRect(); }
QPointF TFeskPageWorker::VerifyComPos(float posX, float PosY, float, float) {
  return QPointF(posX, PosY);
}
QPointF TFeskPageWorker::LimitPosToAvailableArea(float X, float Y, float, float) {
  return QPointF(X, Y);
}
QPointF TFeskPageWorker::LimitPosToRect(QPointF, QPointF, float X, float Y, float, float) {
  return QPointF(X, Y);
}
QRectF TFeskPageWorker::GetComsValidBound() { return QRectF(); }
QRectF TFeskPageWorker::GetAbsoluteRect() { return mapRectToScene(LocalRect()); }
TFeskComponent* TFeskPageWorker::GetTopMostCom(float, float, bool, bool, bool) { return nullptr; }
TFeskComponent* TFeskPageWorker::GetTopMostCom2(float, float, bool) { return nullptr; }
bool TFeskPageWorker::IsTopComOnPos(QPointF) { return false; }
void TFeskPageWorker::RecordComLayoutRatios(TFeskComponent*, float, float, TControl*) {}
void TFeskPageWorker::AdjustComBound(TFeskComponent*, float, float, TControl*) {}

}  // namespace tavlo
