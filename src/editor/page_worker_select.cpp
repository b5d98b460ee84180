// Placeholder bodies so that every branch links; replaced by their owner.
#include "editor/page_worker.h"

#include "editor/page_worker_content.h"

namespace tavlo {

void TFeskPageWorker::UpdateSelection(bool) {}
TFeskComponent* TFeskPageWorker::GetComByGroupIDPath(const QString&, const QString&, bool) {
  return nullptr;
}
void TFeskPageWorker::SelComsInSpecifiedGroup(const QString&, const QString&) {}
void TFeskPageWorker::CreateComInSpecifiedGroup(const QString&, const QString&,
                                                QList<TFeskComponent*>*) {}
void TFeskPageWorker::HideTextInputer(int) {}
void TFeskPageWorker::ShowTopLayer() {}
void TFeskPageWorker::HideTopLayer() {}
void TFeskPageWorker::ShowPageWorkerSizer() {}
void TFeskPageWorker::HidePageWorkerSizer() {}
void TFeskPageWorker::CurveAdjusterNotSelfAreaMouseDownProc(QObject*, Qt::MouseButton,
                                                            Qt::KeyboardModifiers, float, float,
                                                            bool&) {}
void TFeskPageWorker::ResetChildLayout() {}
void TFeskPageWorker::updateAssistToolbar() {}
QString TFeskPageWorker::GetComsText(bool, bool, const QRectF&) { return QString(); }
QSizeF TFeskPageWorker::GetActiveGroupComsExtent() { return QSizeF(); }
void TFeskPageWorker::DblClick() {}

}  // namespace tavlo
