// The page editor's side of the component clipboard.

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "components/base/fesk_group.h"
#include "editor/copy_helper.h"
#include "editor/export_bitmap_util.h"
#include "editor/page_worker.h"

namespace tavlo {

bool TFeskPageWorker::CopyComToClipboard() {
  if (FActiveGroup == nullptr) return false;
  const TFeskComList& selected = FActiveGroup->SelItems();
  FCurrentSourceStyleCom = selected.size() == 1 ? selected.first() : nullptr;
  const QString sheet = FActiveGroup->GetSelComXmlDataSheets();
  if (sheet.isEmpty()) return false;
  GetCopyHelper().Copy(sheet, FActiveGroup->GetSelComsRect());
  return true;
}

void TFeskPageWorker::PasteComFromClipboard(QList<TFeskComponent*>& List, bool IsAutoLocalPoint,
                                            QPointF AOffSetPos) {
  if (FActiveGroup == nullptr) return;
  if (FActiveGroup->EditMode() == TModeGroupEditMode::emCreateDeleteChildDeny && !FActiveGroup->IsForceCreateChild()) {
    return;
  }
  GetCopyHelper().Paste(this, List, IsAutoLocalPoint, AOffSetPos);
}

void TFeskPageWorker::CopyComBitmapToClipoard(bool IsCopyContent) {
  Q_UNUSED(IsCopyContent);
  if (FActiveGroup == nullptr || FActiveGroup->SelItems().isEmpty()) return;
  const QImage picture = TExportBitmapUtil::SnapBitmap(FActiveGroup->SelItems(), false, 1);
  if (picture.isNull()) return;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setImage(picture);
}

}  // namespace tavlo
