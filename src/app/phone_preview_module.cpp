/*
 * Runs one preview presenter over the current project: starting creates, binds and activates it,
 * refreshing passes on to it, and stopping deactivates, hides and releases it. The presenter's
 * close callback and the module's destructor both end in the same stop.
 */
#include "app/phone_preview_module.h"

#include "app/main_facade.h"
#include "document/project_manager.h"
#include "foundation/message_strs.h"
#include "interactions/preview/local_web_server_presenter.h"
#include "toolkit/alert.h"

namespace tavlo::app {

TPhonePreviewModule::~TPhonePreviewModule() { StopMobilePreview(); }

void TPhonePreviewModule::StartMobilePreview(QWidget* AOwner) {
  TProjectManager* project = GetMain().ProjectManager();
  // A second start while a presenter exists is ignored, as is one without a project or an owner
  // window.
  if (FLocalWebPresenter != nullptr || project == nullptr || AOwner == nullptr) return;
  if (project->CanSaveAs()) {
    TAlert::Show({TDialogButtonType::BtOk}, Msg(TFeskMessageID::msgMainPreviewBeforeSaveProject), QString());
    return;
  }
  auto* presenter = new TLocalWebServerPresenter(AOwner);
  FLocalWebPresenter = presenter;
  presenter->CreateBinding(AOwner);
  presenter->Show();
  presenter->SetProjectManager(project);
  presenter->SetActive(true);
  presenter->FOnCloseProc = [this] { StopMobilePreview(); };
}

void TPhonePreviewModule::StopMobilePreview() {
  if (FLocalWebPresenter == nullptr) return;
  TLocalWebServerPresenter* presenter = FLocalWebPresenter;
  // Cleared first, so a stop or refresh reached during the teardown finds no presenter and does
  // nothing.
  FLocalWebPresenter = nullptr;
  // Closing comes from the panel's own button: the presenter goes once the click is over.
  presenter->FOnCloseProc = nullptr;
  presenter->SetActive(false);
  presenter->SetProjectManager(nullptr);
  presenter->Hide();
  presenter->Release();
}

TLocalWebServerPresenter* TPhonePreviewModule::Presenter() const { return FLocalWebPresenter.data(); }

void TPhonePreviewModule::RefreshMobilePreview() {
  if (FLocalWebPresenter != nullptr) FLocalWebPresenter->RefreshWebServer();
}

void RegisterPhonePreviewModule() {
  // Being static, the module keeps the registered pointer valid until the program exits.
  static TPhonePreviewModule modules;
  SetFunctionModules(&modules);
}

}  // namespace tavlo::app
