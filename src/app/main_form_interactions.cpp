// Linking a source's interaction entry to a target component from the window.

#include "app/main_form.h"
#include "app/panels/prop_panel_container.h"
#include "components/base/fesk_component.h"
#include "components/base/group_commands.h"
#include "core/undo_manager.h"
#include "editor/page_worker.h"
#include "interactions/interaction_set_dialog.h"

namespace tavlo::app {

namespace {

const QString kInteractiveTargetSelectorName = QStringLiteral("InteractiveTargetComSelector");

// Lives and dies with the window.
class TInteractiveTargetSelectorHolder : public QObject {
 public:
  explicit TInteractiveTargetSelectorHolder(QObject* owner) : QObject(owner) {
    setObjectName(kInteractiveTargetSelectorName);
  }
  TInteractiveTargetComSelector Selector;
};

}  // namespace

TInteractiveTargetComSelector* TFrm_Main::InteractiveTargetComSelector() {
  auto* holder = static_cast<TInteractiveTargetSelectorHolder*>(
      findChild<QObject*>(kInteractiveTargetSelectorName, Qt::FindDirectChildrenOnly));
  if (holder == nullptr) holder = new TInteractiveTargetSelectorHolder(this);
  return &holder->Selector;
}

void TFrm_Main::OnInteractiveTargetSelect(QObject* /*Sender*/, TFeskComponent* ASourceCom,
                                          const QVariant& AValue, const QString& AParamName,
                                          const QString& ANewTargetID, TInteractiveEntry* AEntry) {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr) return;
  if (ASourceCom != nullptr && AEntry != nullptr && AEntry->Data() != nullptr) {
    TInteractiveData oldData;
    AEntry->Data()->AssignTo(&oldData);
    TInteractiveTargetComSelector* selector = InteractiveTargetComSelector();
    selector->SetPageWorker(worker);
    TInteractiveRecord record;
    if (selector->Done(ASourceCom, AEntry, record, AValue, AParamName, ANewTargetID)) {
      CopyInteractiveRecord(record, ASourceCom->LastInteractiveRec());
      // The interaction panel is refreshed here once it exists.
      if (TUndoManager* undo = worker->GetUndoManager()) {
        undo->AddCommand(std::make_unique<TInteractiveCmd>(ASourceCom, &oldData, AEntry));
      }
      if (FPropPanelContainer != nullptr) {
        FPropPanelContainer->SwitchComPropChildPanel(static_cast<int>(TFeskComPropPanelType::PtInteraction));
      }
    }
  }
  if (IFeskSelectFrame* frame = worker->GetSelFrame()) frame->AsControl()->setFocus();
}

}  // namespace tavlo::app
