#include "app/open_editors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/page_worker_interfaces.h"
#include "editor/overlays/table_editor.h"
#include "editor/overlays/text_inputer.h"

namespace tavlo::app {

namespace {

// A row of the property panels (or another edit of the window) commits on
// leaving it, as it does when the user clicks elsewhere.
void CommitFocusedEdit(QWidget* AWindow) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || AWindow == nullptr || focus->window() != AWindow) return;
  // The edit inside a spin box or combo box: its owner commits.
  if (auto* owner = qobject_cast<QAbstractSpinBox*>(focus->parentWidget())) focus = owner;
  if (auto* owner = qobject_cast<QComboBox*>(focus->parentWidget())) focus = owner;
  const auto* combo = qobject_cast<QComboBox*>(focus);
  const bool edits = qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QAbstractSpinBox*>(focus) != nullptr ||
                     qobject_cast<QTextEdit*>(focus) != nullptr || qobject_cast<QPlainTextEdit*>(focus) != nullptr ||
                     (combo != nullptr && combo->isEditable());
  if (edits) focus->clearFocus();
}

}  // namespace

void CommitOpenEditors(IFeskPageWorker* AWorker, QWidget* AWindow) {
  if (AWorker != nullptr && !AWorker->GetIsPreview()) {
    AWorker->HideTextInputer(TFeskTextInputer::kConfirm);
    if (table_views::TTableEditor* table = SelectedTableEditor(AWorker->GetActiveGroup())) table->CloseTextInputer();
    if (auto* host = dynamic_cast<IWorkerEditor*>(AWorker)) {
      if (IComponentEditor* editor = host->GetCurrentComponentEditor()) editor->CloseEditor();
    }
  }
  CommitFocusedEdit(AWindow);
}

}  // namespace tavlo::app
