#pragma once

// The download step the page-template and sample dialogs share: the list is
// disabled and the busy label shown, the item shows the progress, and the
// answer either alerts the service's text (the dialog stays) or hands over
// the downloaded file.

#include <QString>
#include <functional>

#include "core/template_service.h"

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace tavlo {

class TFrm_Dialog;

void DownloadListedTemplate(TFrm_Dialog* ADialog, QListWidget* AList, QWidget* ABusy, QListWidgetItem* AItem,
                            const TTemplateInfo& ATemplate, std::function<void(const QString&)> AOnFile);
// A template already on disk is handed over at once; any other is downloaded first.
void TakeListedTemplate(TFrm_Dialog* ADialog, QListWidget* AList, QWidget* ABusy, QListWidgetItem* AItem,
                        const TTemplateInfo& ATemplate, const std::function<void(const QString&)>& AOnFile);

}  // namespace tavlo
