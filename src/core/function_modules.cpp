/*
 * Keeps one replaceable pointer to the active modules, with a shared do-nothing object behind it,
 * and tracks the dialogs they open through QPointers that turn null when a dialog is destroyed.
 */
#include "core/function_modules.h"

#include <algorithm>
#include <utility>

namespace tavlo {

namespace {

IFunctionModules*& RegisteredFunctionModules() {
  static IFunctionModules* modules = nullptr;
  return modules;
}

}  // namespace

IFunctionModules& GetFunctionModules() {
  static IFunctionModules none;
  IFunctionModules* modules = RegisteredFunctionModules();
  return modules != nullptr ? *modules : none;
}

void IFunctionModules::AddModalForm(QWidget* AForm) {
  if (AForm == nullptr || FModalFormList.contains(AForm)) return;
  FModalFormList.removeAll(nullptr);
  FModalFormList.append(AForm);
}

void IFunctionModules::CloseModalForms() {
  // The member list is emptied before any close, so a close handler that adds a dialog cannot
  // disturb this loop.
  const QList<QPointer<QWidget>> forms = std::exchange(FModalFormList, {});
  for (const QPointer<QWidget>& form : forms) {
    // Closing one dialog may destroy a later one.
    if (form != nullptr) form->close();
  }
}

int IFunctionModules::ModalFormCount() const {
  return static_cast<int>(std::count_if(FModalFormList.begin(), FModalFormList.end(),
                                        [](const QPointer<QWidget>& form) { return form != nullptr; }));
}

void SetFunctionModules(IFunctionModules* AModules) { RegisteredFunctionModules() = AModules; }

}  // namespace tavlo
