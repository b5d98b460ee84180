/*
 * Passes busy-indicator and toast calls to the registered hooks and remembers the main form. The
 * hooks are bare pointers, so each must stay alive until it is replaced or removed.
 */
#include "foundation/ui_hooks.h"

#include <QCoreApplication>
#include <QPointer>

namespace tavlo {

namespace {
IBusyIndicator* g_indicator = nullptr;
IToast* g_toast = nullptr;
// The QPointer becomes null when the form is destroyed, and MainFormObject() then falls back to
// the application object.
QPointer<QObject>& MainForm() {
  static QPointer<QObject> form;
  return form;
}
}  // namespace

void SetBusyIndicator(IBusyIndicator* indicator) { g_indicator = indicator; }
void SetToast(IToast* toast) { g_toast = toast; }

void ShowBusyIndicator(QObject* owner) {
  if (g_indicator != nullptr) g_indicator->Show(owner);
}

void HideBusyIndicator() {
  if (g_indicator != nullptr) g_indicator->Hide();
}

void ShowToast(const QString& text, bool centered, int durationMs) {
  if (g_toast != nullptr) g_toast->ShowToast(text, centered, durationMs);
}

void SetMainFormObject(QObject* mainForm) { MainForm() = mainForm; }

QObject* MainFormObject() {
  if (!MainForm().isNull()) return MainForm().data();
  return QCoreApplication::instance();
}

}  // namespace tavlo
