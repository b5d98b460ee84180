/*
 * Ties two status bar buttons to the design-system panel, which a single shared plugin manager
 * runs. A press on the toggle shows or hides the panel, and the manager's visibility callback
 * brings the toggle back in line when the panel changes by itself. FSyncing keeps these two
 * directions from calling each other in a loop. Release must run before the window goes, because
 * the manager outlives it and holds a callback into this object.
 */
#include "app/main_form_design.h"

#include "app/main_form.h"
#include "document/document_globals.h"
#include "foundation/user_manager.h"
#include "foundation/resource_utils.h"
#include "foundation/service_settings.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "libraries/designsystem/design_tiles.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

namespace {

TLSSpeedButton* DesignButton(TFrm_Main& form, const char* name) {
  return form.Control<TLSSpeedButton>(QString::fromLatin1(name));
}

QPixmap DesignPicture(const QString& key) {
  InitDesignPictures();
  std::unique_ptr<QImage> image = LoadBitmapFromResourceKey(key);
  return image ? QPixmap::fromImage(*image) : QPixmap();
}

// Viewer mode, a missing login or an empty service address is each enough to hide both buttons.
bool DesignPanelAvailable() {
  return !IsViewerMode() && GetUserManager().CheckLogin(false) && !GetServiceSettings().DesignApiBase.isEmpty();
}

}  // namespace

TMainDesign::TMainDesign(TFrm_Main& AForm) : QObject(&AForm), FForm(AForm) {
  TDesignSystemPluginManager& manager = TDesignSystemPluginManager::I();
  if (TLSSpeedButton* design = DesignButton(FForm, "Btn_Design")) {
    design->SetBitmap(DesignPicture(QStringLiteral("design_status_panel")));
    design->OnCheckChanged = [this](QObject*) { Btn_DesignCheckChanged(); };
    manager.SetTriggerControl(design);
  }
  if (TLSSpeedButton* helper = DesignButton(FForm, "Btn_DesignHelper")) {
    helper->SetBitmap(DesignPicture(QStringLiteral("design_status_helper")));
    helper->OnClick = [this](QObject*) { Btn_DesignHelperClick(); };
  }
  manager.OnVisibleChanged = [this](bool visible) {
    TLSSpeedButton* design = DesignButton(FForm, "Btn_Design");
    // When the panel closes by itself, the checked button differs from visible = false and is
    // unchecked under FSyncing, so Btn_DesignCheckChanged returns without calling HideView again.
    if (design == nullptr || design->IsChecked() == visible) return;
    FSyncing = true;
    design->SetIsChecked(visible);
    FSyncing = false;
  };
  UpdateButtons();
}

void TMainDesign::Btn_DesignCheckChanged() {
  TLSSpeedButton* design = DesignButton(FForm, "Btn_Design");
  if (FSyncing || design == nullptr) return;
  if (design->IsChecked()) {
    TDesignSystemPluginManager::I().ShowView(&FForm);
  } else {
    TDesignSystemPluginManager::I().HideView();
  }
}

void TMainDesign::Btn_DesignHelperClick() { TDesignSystemPluginManager::I().GoHome(true); }

void TMainDesign::UpdateButtons() {
  const bool available = DesignPanelAvailable();
  if (TLSSpeedButton* design = DesignButton(FForm, "Btn_Design")) design->setVisible(available);
  if (TLSSpeedButton* helper = DesignButton(FForm, "Btn_DesignHelper")) helper->setVisible(available);
  // A panel left open would have no button to close it once the buttons are hidden.
  if (!available && TDesignSystemPluginManager::I().IsViewVisible()) TDesignSystemPluginManager::I().HideView();
}

void TMainDesign::OnLoginStateChange() {
  if (IsViewerMode()) return;
  TDesignSystemPluginManager::I().SwitchUserLib(GetUserManager().CheckLogin(false));
  UpdateButtons();
}

void TMainDesign::Release() {
  TDesignSystemPluginManager& manager = TDesignSystemPluginManager::I();
  manager.OnVisibleChanged = nullptr;
  manager.SetTriggerControl(nullptr);
}

}  // namespace tavlo::app
