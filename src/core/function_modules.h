#pragma once

// Optional modules the main window starts: the local-network preview for
// phones. The phone-preview module registers itself; until then nothing is
// available and the window keeps its action disabled.

#include <QList>
#include <QPointer>
#include <QWidget>

namespace tavlo {

class IFunctionModules {
 public:
  virtual ~IFunctionModules() = default;
  virtual bool IsMobilePreviewAvailable() const { return false; }
  virtual void StartMobilePreview(QWidget* AOwner) {}
  virtual void StopMobilePreview() {}
  virtual void RefreshMobilePreview() {}
  // The running phone preview tells its phones the project changed.
  virtual void UpdateMobilePreviewWebServerStatus() {}

  // The dialogs the modules opened and that are still alive; not owned.
  void AddModalForm(QWidget* AForm);
  // Closes every listed dialog in list order and forgets them.
  void CloseModalForms();
  int ModalFormCount() const;  // test seam: kept for the tests.

 private:
  QList<QPointer<QWidget>> FModalFormList;
};

// The registered modules, or ones that answer "not available".
IFunctionModules& GetFunctionModules();
// Not owned; nullptr goes back to the default.
void SetFunctionModules(IFunctionModules* AModules);

}  // namespace tavlo
