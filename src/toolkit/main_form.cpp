/*
 * Keeps the registered main window in one guarded pointer, which turns null when that window is
 * destroyed, and prefers an active modal window over it.
 */
#include "toolkit/main_form.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace tavlo {

namespace {
QPointer<QWidget>& MainFormRef() {
  static QPointer<QWidget> form;
  return form;
}
}  // namespace

QWidget* MainForm() { return MainFormRef(); }

void SetMainForm(QWidget* form) { MainFormRef() = form; }

QWidget* CurrentModalOrMainForm() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return MainForm();
}

}  // namespace tavlo
