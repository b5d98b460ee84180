#pragma once

// What the template dialogs share: rows that show a template's list item
// (thumbnail, title, download progress), and the download step of the
// page-template and sample dialogs: the list is disabled and the busy label
// shown, the row shows the progress, and the answer either alerts the
// service's text (the dialog stays) or hands over the downloaded file.

#include <QString>
#include <functional>
#include <memory>

#include "core/template_service.h"

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace tavlo {

class TAbstractTemplate;
class TFrm_Dialog;
class TTemplateListItem;

// Appends a row showing the template; the row's entry keeps AIndex in ARole.
TTemplateListItem* AddTemplateRow(QListWidget* AList, std::unique_ptr<TAbstractTemplate> ATemplate, int ARole,
                                  int AIndex);
// One row per template, each keeping its index in ATemplates.
void FillTemplateRows(QListWidget* AList, const QList<TTemplateInfo>& ATemplates, int ARole);
// The list item shown on a row; nullptr when there is none.
TTemplateListItem* TemplateRow(const QListWidget* AList, int ARow);

void DownloadListedTemplate(TFrm_Dialog* ADialog, QListWidget* AList, QWidget* ABusy, QListWidgetItem* AItem,
                            const TTemplateInfo& ATemplate, std::function<void(const QString&)> AOnFile);
// A template already on disk is handed over at once; any other is downloaded first.
void TakeListedTemplate(TFrm_Dialog* ADialog, QListWidget* AList, QWidget* ABusy, QListWidgetItem* AItem,
                        const TTemplateInfo& ATemplate, const std::function<void(const QString&)>& AOnFile);

}  // namespace tavlo
