#include "app/main_manager.h"

#include <QLabel>
#include <QLayout>

#include "app/external_link.h"
#include "app/main_form.h"
#include "app/panels/project_tree.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "core/page_worker_interfaces.h"
#include "document/abstract_document.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo::app {

namespace {

// Fills the "%s" and "%d" marks of a message in order.
QString FormatText(const QString& text, const QStringList& args) {
  QString result;
  int next = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('%') && i + 1 < text.size() && next < args.size() &&
        (text[i + 1] == QLatin1Char('s') || text[i + 1] == QLatin1Char('d'))) {
      result += args[next++];
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

void TMainManager::UpdatePageWorkStatus(bool ARepaint, bool ALargeCheck) {
  IFeskPageWorker* worker = FForm.PageWorker();
  IPageWorkerLayer* layer = FForm.PageWorkerLayer();
  TProjectManager* project = FForm.ProjectManager();
  if (worker == nullptr || layer == nullptr || worker->GetCurrentPage() == nullptr || project == nullptr) return;
  TFeskPage* page = worker->GetCurrentPage();
  const QString name = project->GetName();
  const QString path = page->GetTreePath(QStringLiteral(" - "));
  QString text;
  auto* tree = dynamic_cast<TFeskProjectTree*>(project->Display());
  if (ALargeCheck && tree != nullptr && tree->IsSavePropAlert()) {
    text = FormatText(MessageStrs()[TFeskMessageID::msgProjectSaving], {name});
  } else {
    switch (layer->GetPageDocumentPlatform()) {
      case TFeskPlatform::MtBlank:
        text = FormatText(QStringLiteral("%s - %s"), {name, path});
        break;
      case TFeskPlatform::MtWeb:
      case TFeskPlatform::MtDesktop:
      case TFeskPlatform::MtCustom: {
        const QSize size = layer->GetLayerContentSize();
        text = FormatText(QStringLiteral("%s - %s [ %d x %d ]"),
                          {name, path, QString::number(size.width()), QString::number(size.height())});
        break;
      }
      case TFeskPlatform::MtMobile:
      case TFeskPlatform::MtPad: {
        const QSize size = project->GetDocument()->ProjectParam().Params.FDefaultPageSize;
        if (size.width() != 0) {
          text = FormatText(QStringLiteral("%s - %s [ %d \u00D7 %d ]"),
                            {name, path, QString::number(size.width()), QString::number(size.height())});
        } else {
          text = FormatText(QStringLiteral("%s - %s ") + MessageStrs()[TFeskMessageID::msgNewProjectCustom],
                            {name, path});
        }
        break;
      }
    }
  }
  FForm.Control<QLabel>(QStringLiteral("Lab_PageWokeStatus"))->setText(text);
  if (ARepaint) FForm.RepaintPageWorker();
}

void TMainManager::UpdateSelComName() {
  IFeskPageWorker* worker = FForm.PageWorker();
  TFeskGroup* group = GetActiveGroup();
  if (worker == nullptr || group == nullptr) return;
  auto* label = FForm.Control<QLabel>(QStringLiteral("Tx_SelComName"));
  const TFeskComList& selected = group->SelItems();
  if (selected.isEmpty()) {
    label->setText(worker->GetCurrentPage() != nullptr ? worker->GetCurrentPage()->Title() : QString());
    return;
  }
  if (selected.size() == 1) {
    label->setText(selected.first()->GetDisplayName());
    return;
  }
  const QString first = selected.first()->GetDisplayName();
  bool same = true;
  for (TFeskComponent* com : selected) same = same && com->GetDisplayName() == first;
  const QString count = QString::number(selected.size());
  label->setText(same ? FormatText(MessageStrs()[TFeskMessageID::msgComSelectedMultiSameTips], {first, count})
                      : FormatText(MessageStrs()[TFeskMessageID::msgComSelectedMultiTips], {count}));
}

void TMainManager::SetStatusBarVisible(bool AVisible) {
  QWidget* bar = FForm.Control(QStringLiteral("Rect_StatusBar"));
  // A widget has whole pixels: the 0.01 of the flattened bar is no height at all.
  bar->resize(bar->width(), AVisible ? 26 : 0);
  if (bar->parentWidget() != nullptr && bar->parentWidget()->layout() != nullptr) {
    bar->parentWidget()->layout()->invalidate();
  }
}

TFeskGroup* TMainManager::GetActiveGroup() const {
  return FForm.PageWorker() != nullptr ? FForm.PageWorker()->GetActiveGroup() : nullptr;
}

void TMainManager::OnError(const QString& AErrorName) {
  // Only a page that failed to load is shown; the editor reports other errors itself.
  if (AErrorName == QStringLiteral("ErrLoadPage")) FForm.ShowPageErrorHint();
}

void TMainManager::OnTriggerExternalLinkEvent(TFeskComponent* ACom) {
  if (ACom != nullptr) OpenExternalLink(ACom->ExternalURL());
}

}  // namespace tavlo::app
