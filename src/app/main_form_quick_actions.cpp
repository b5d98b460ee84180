/*
 * Binds the window's quick actions for styles, auto fit and conversions of the selection, and runs
 * the format painter. The handlers look up the page worker and active group when they run, so they
 * act on the page that is current then. Starting the painter disables display functions and the
 * undo and redo shortcuts. The layer's OnClose handler leads to FormatPainterClosed, which gives
 * both back, so every start needs that handler in place.
 */
#include "app/main_actions.h"
#include "assets/autofit/auto_fit_manager.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/overlays/format_painter_layer.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "editor/page_worker.h"
#include "editor/page_worker_transforms.h"
#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "toolkit/alert.h"

namespace tavlo::app {

void TFrm_Main::BindQuickActionHandlers() {
  TMainActions& actions = *FActions;
  actions.Bind(QStringLiteral("Act_PasteStyleExecute"), [this] {
    if (FFeskPageWorker != nullptr) FFeskPageWorker->PasteComStyleFromCurrent();
  });
  actions.Bind(QStringLiteral("Act_FormatPainterExecute"), [this] { FormatPainterStart(); });
  actions.Bind(QStringLiteral("Act_AutoFitExecute"), [this] {
    TAutoFitManager& autoFit = TAutoFitManager::I();
    // The action is a toggle: a second run hides the visible panel, repaints the work area and
    // stops there.
    if (autoFit.GetVisible()) {
      autoFit.Hide();
      if (QWidget* area = Control(QStringLiteral("Lay_WorkArea"))) area->update();
      return;
    }
    autoFit.Show(Control(QStringLiteral("Btn_AutoFit")));
  });
  actions.Bind(QStringLiteral("Act_TranstoPopupPanelExecute"), [this] {
    TFeskGroup* active = FFeskPageWorker != nullptr ? FFeskPageWorker->GetActiveGroup() : nullptr;
    if (active == nullptr) return;
    // The whole selection is checked before anything is converted. One unsuitable component out of
    // five stops the command with a warning and leaves all five as they were.
    for (TFeskComponent* com : active->SelItems()) {
      if (!TFeskFactory::CanTranstlateToPopup(com)) {
        TAlert::Ok(Msg(TFeskMessageID::msgComTranstoPopupPanelWarning));
        return;
      }
    }
    TransSelectionToPopupPanel(FFeskPageWorker);
  });
  actions.Bind(QStringLiteral("Act_TranstoRepeaterExecute"), [this] {
    if (FFeskPageWorker != nullptr) TransSelectionToRepeater(FFeskPageWorker);
  });
  actions.Bind(QStringLiteral("Act_TransToImgExecute"), [this] {
    TFeskGroup* active = FFeskPageWorker != nullptr ? FFeskPageWorker->GetActiveGroup() : nullptr;
    // The emptiness test has to come first, as front() needs at least one item. Just the first
    // selected item is passed on.
    if (active != nullptr && !active->SelItems().isEmpty()) TransGroupToImage(FFeskPageWorker, active->SelItems().front());
  });
}

void TFrm_Main::CreateFormatPainterLayer() {
  // A repeated call keeps the existing layer.
  if (FFormatPainterLayer != nullptr) return;
  FFormatPainterLayer = new TFormatPainterLayer(this);
  FFormatPainterLayer->setObjectName(QStringLiteral("FormatPainterLayer"));
}

// A layer that was not created yet counts as closed, so callers need no null check of their own.
bool TFrm_Main::IsFormatPainterOpen() const {
  return FFormatPainterLayer != nullptr && FFormatPainterLayer->GetIsOpen();
}

void TFrm_Main::CloseFormatPainter() {
  if (IsFormatPainterOpen()) FFormatPainterLayer->SetIsOpen(false);
}

void TFrm_Main::FormatPainterStart() {
  if (FFeskPageWorker == nullptr || FFormatPainterLayer == nullptr) return;
  TAppOption& option = GetAppOption();
  if (option.IsPromptUseFormatPainter) {
    const TServiceSettings& services = GetServiceSettings();
    const bool chinese = GetLanguageManager().CurrentLocale() == TFeskLanguageLocale::mslChinese;
    // Goes in as true and comes back with the user's choice; saving it at once makes a "don't ask
    // again" last beyond this run.
    bool promptAgain = true;
    TAlert::PromptAgain({TDialogButtonType::BtOk}, Msg(TFeskMessageID::msgAboutFormatPainter), promptAgain,
                        Msg(TFeskMessageID::msgHowtoUseFormatPainter),
                        chinese ? services.FormatPainterHelpURLChinese : services.FormatPainterHelpURL, QString());
    option.IsPromptUseFormatPainter = promptAgain;
    option.Save();
  }
  if (FProjectManager != nullptr && FProjectManager->Display() != nullptr)
    FProjectManager->Display()->SetFunctionEnabled(false);
  // This TMainManager is a temporary. FormatPainterClosed builds another one to restore the
  // shortcuts.
  TMainManager(*this).SuspendActionShortCuts({QStringLiteral("Act_Undo"), QStringLiteral("Act_Redo")});
  // A drag in progress is ended before style copying starts, so the two modes do not overlap on
  // the page worker.
  if (FFeskPageWorker->IsDragging()) FFeskPageWorker->SetIsDragging(false);
  FFeskPageWorker->StartCopyStyle();
  FFormatPainterLayer->SetPageWorker(FFeskPageWorker);
  // Set before the layer opens, so that a close straight afterwards already finds the handler that
  // undoes the steps above.
  FFormatPainterLayer->OnClose = [this](QObject*) { FormatPainterClosed(); };
  FFormatPainterLayer->SetIsOpen(true);
}

// Undoes what FormatPainterStart switched off. The project is checked again because it may have
// gone while the painter was open.
void TFrm_Main::FormatPainterClosed() {
  if (FProjectManager != nullptr && FProjectManager->Display() != nullptr)
    FProjectManager->Display()->SetFunctionEnabled(true);
  TMainManager(*this).RestoreActionShortCuts();
}

}  // namespace tavlo::app
