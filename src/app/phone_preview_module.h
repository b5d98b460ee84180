#pragma once

#include <QPointer>

#include "core/function_modules.h"

namespace tavlo {

class TLocalWebServerPresenter;

namespace app {

// The phone preview as the main window's function module: one panel at a time
// over the facade's current project.
class TPhonePreviewModule : public IFunctionModules {
 public:
  ~TPhonePreviewModule() override;
  bool IsMobilePreviewAvailable() const override { return true; }
  void StartMobilePreview(QWidget* AOwner) override;
  void StopMobilePreview() override;
  void RefreshMobilePreview() override;

  TLocalWebServerPresenter* Presenter() const;

 private:
  QPointer<TLocalWebServerPresenter> FLocalWebPresenter;
};

// Registers the module with the window's function modules (start-up).
void RegisterPhonePreviewModule();

}  // namespace app
}  // namespace tavlo
