// Linking a source's interaction entry to a target component from the window.

#include "app/main_form.h"
#include "app/panels/prop_panel_container.h"
#include "components/base/fesk_component.h"
#include "components/base/group_commands.h"
#include "core/undo_manager.h"
#include "editor/page_worker.h"
#include "interactions/interaction_set_dialog.h"
#include "interactions/interactive_panel.h"

namespace tavlo::app {

namespace {

// The holder takes this name in its constructor and the accessor searches by it, so the two must
// keep sharing this one constant.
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
  // The holder is looked up as a plain QObject because it declares no Q_OBJECT of its own. The
  // downcast holds only while no other direct child of the window carries this name.
  auto* holder = static_cast<TInteractiveTargetSelectorHolder*>(
      findChild<QObject*>(kInteractiveTargetSelectorName, Qt::FindDirectChildrenOnly));
  // The first call creates the holder as a child of the window; later calls find that same one, so
  // the returned pointer stays valid as long as the window does.
  if (holder == nullptr) holder = new TInteractiveTargetSelectorHolder(this);
  return &holder->Selector;
}

void TFrm_Main::OnInteractiveTargetSelect(QObject* /*Sender*/, TFeskComponent* ASourceCom,
                                          const QVariant& AValue, const QString& AParamName,
                                          const QString& ANewTargetID, TInteractiveEntry* AEntry) {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr) return;
  if (ASourceCom != nullptr && AEntry != nullptr && AEntry->Data() != nullptr) {
    // The old data is captured before the selector runs, because the undo command built below
    // needs the state from before the change.
    TInteractiveData oldData;
    AEntry->Data()->AssignTo(&oldData);
    TInteractiveTargetComSelector* selector = InteractiveTargetComSelector();
    selector->SetPageWorker(worker);
    TInteractiveRecord record;
    // When Done returns false the page is not marked as modified, the panel is not refreshed and
    // no undo step is added.
    if (selector->Done(ASourceCom, AEntry, record, AValue, AParamName, ANewTargetID)) {
      CopyInteractiveRecord(record, ASourceCom->LastInteractiveRec());
      worker->SetCurrentPageIsModified(true);
      if (FPropPanelContainer != nullptr) {
        FPropPanelContainer->InteractivePanel()->Update(ASourceCom, ASourceCom->LastInteractiveRec(), true);
      }
      if (TUndoManager* undo = worker->GetUndoManager()) {
        undo->AddCommand(std::make_unique<TInteractiveCmd>(ASourceCom, &oldData, AEntry));
      }
      if (FPropPanelContainer != nullptr) {
        FPropPanelContainer->SwitchComPropChildPanel(static_cast<int>(TFeskComPropPanelType::PtInteraction));
      }
    }
  }
  // Focus goes back to the selection frame whether or not a target was linked, so the keyboard
  // works on the page again.
  if (IFeskSelectFrame* frame = worker->GetSelFrame()) frame->AsControl()->setFocus();
}

void TFrm_Main::BindInteractivePanel(TFeskPageWorker* AWorker) {
  if (FPropPanelContainer == nullptr) return;
  TFrame_InteractivePanel* panel = FPropPanelContainer->InteractivePanel();
  panel->FOnInteractiveTargetSelect = [this](QObject* sender, TFeskComponent* source, const QVariant& value,
                                             const QString& paramName, const QString& targetID,
                                             TInteractiveEntry* entry) {
    OnInteractiveTargetSelect(sender, source, value, paramName, targetID, entry);
  };
  // Undo and redo of an interaction step show the restored data.
  AWorker->OnComInteractiveDataChanged = [this](QObject*) {
    // The container is tested again here because the callback runs long after binding. With no
    // current component in the panel there is nothing to refresh.
    if (FPropPanelContainer == nullptr) return;
    TFrame_InteractivePanel* shown = FPropPanelContainer->InteractivePanel();
    if (TFeskComponent* com = shown->CurrentCom()) shown->Update(com, com->LastInteractiveRec(), true);
  };
}

}  // namespace tavlo::app
