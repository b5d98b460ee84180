/*
 * Fills list widgets with template rows and gets the file of a chosen template, straight from disk
 * if it is already there and otherwise by download. A row is a list entry holding an index, with a
 * TTemplateListItem set over it; the download finds that widget again through the entry and
 * reports progress on it. The widgets are held through QPointer during the download, since they
 * may be destroyed before it answers.
 */
#include "app/dialogs/template_list_download.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPointer>

#include "assets/templates/template_list_item.h"
#include "assets/templates/template_manager.h"
#include "assets/templates/template_objects.h"
#include "toolkit/alert.h"
#include "toolkit/dialog_form.h"

namespace tavlo {

TTemplateListItem* AddTemplateRow(QListWidget* AList, std::unique_ptr<TAbstractTemplate> ATemplate, int ARole,
                                  int AIndex) {
  auto* item = new QListWidgetItem(AList);
  // An item widget does not size its row, so the entry needs this hint to make room for it.
  item->setSizeHint(QSize(TTemplateListItem::kItemWidth, TTemplateListItem::kItemHeight));
  item->setData(ARole, AIndex);
  auto* shown = new TTemplateListItem;
  shown->SetTemplate(std::move(ATemplate));
  AList->setItemWidget(item, shown);
  return shown;
}

void FillTemplateRows(QListWidget* AList, const QList<TTemplateInfo>& ATemplates, int ARole) {
  for (int i = 0; i < ATemplates.size(); ++i) AddTemplateRow(AList, ListedTemplateCopy(ATemplates[i]), ARole, i);
}

TTemplateListItem* TemplateRow(const QListWidget* AList, int ARow) {
  return qobject_cast<TTemplateListItem*>(AList->itemWidget(AList->item(ARow)));
}

void DownloadListedTemplate(TFrm_Dialog* ADialog, QListWidget* AList, QWidget* ABusy, QListWidgetItem* AItem,
                            const TTemplateInfo& ATemplate, std::function<void(const QString&)> AOnFile) {
  AList->setEnabled(false);
  ABusy->show();
  QPointer<QListWidget> list = AList;
  QPointer<QWidget> busy = ABusy;
  QPointer<TFrm_Dialog> dialog = ADialog;
  QPointer<TTemplateListItem> row = TemplateRow(AList, AList->row(AItem));
  GetTemplateManager().Download(
      ADialog, ATemplate,
      [dialog, row](qint64 received, qint64 total) {
        if (dialog != nullptr) dialog->setEnabled(false);
        // A total of zero or less gives no usable percentage, and zero would divide by zero; 512
        // of 2048 bytes shows 25.
        if (row != nullptr && total > 0) row->SetProcess(static_cast<int>(received * 100 / total));
      },
      [dialog, list, busy, AOnFile](const TTemplateResult& result, const QString& localFile) {
        if (dialog == nullptr) return;
        if (list != nullptr) list->setEnabled(true);
        if (busy != nullptr) busy->hide();
        dialog->setEnabled(true);
        if (result.Code != 0) {
          TAlert::Ok(result.Message);
          return;
        }
        // A result without an error still hands nothing over when the file is not on disk.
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
