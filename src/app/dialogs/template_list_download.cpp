#include "app/dialogs/template_list_download.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPointer>

#include "toolkit/alert.h"
#include "toolkit/dialog_form.h"

namespace tavlo {

void DownloadListedTemplate(TFrm_Dialog* ADialog, QListWidget* AList, QWidget* ABusy, QListWidgetItem* AItem,
                            const TTemplateInfo& ATemplate, std::function<void(const QString&)> AOnFile) {
  AList->setEnabled(false);
  ABusy->show();
  const QString title = AItem->text();
  const int row = AList->row(AItem);
  QPointer<QListWidget> list = AList;
  QPointer<QWidget> busy = ABusy;
  QPointer<TFrm_Dialog> dialog = ADialog;
  GetTemplateManager().Download(
      ADialog, ATemplate,
      [dialog, list, row, title](qint64 received, qint64 total) {
        if (dialog != nullptr) dialog->setEnabled(false);
        if (list == nullptr || total <= 0) return;
        if (QListWidgetItem* item = list->item(row)) item->setText(QStringLiteral("%1 %2%").arg(title).arg(received * 100 / total));
      },
      [dialog, list, busy, row, title, AOnFile](const TTemplateResult& result, const QString& localFile) {
        if (dialog == nullptr) return;
        if (list != nullptr) {
          list->setEnabled(true);
          if (QListWidgetItem* item = list->item(row)) item->setText(title);
        }
        if (busy != nullptr) busy->hide();
        dialog->setEnabled(true);
        if (result.Code != 0) {
          TAlert::Ok(result.Message);
          return;
        }
        if (QFileInfo::exists(localFile) && AOnFile) AOnFile(localFile);
      });
}

void TakeListedTemplate(TFrm_Dialog* ADialog, QListWidget* AList, QWidget* ABusy, QListWidgetItem* AItem,
                        const TTemplateInfo& ATemplate, const std::function<void(const QString&)>& AOnFile) {
  if (ATemplate.IsDownloaded()) {
    AOnFile(ATemplate.LocalFile);
    return;
  }
  DownloadListedTemplate(ADialog, AList, ABusy, AItem, ATemplate, AOnFile);
}

}  // namespace tavlo
