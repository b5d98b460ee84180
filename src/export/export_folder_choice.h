#pragma once

// The parts the export dialogs share: the target folder row and its Browse
// dialog, and the question before exporting only the selection.

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavlo {

// The folder's edit and its Browse button, in a row of their own.
struct TExportFolderRow {
  QHBoxLayout* Row = nullptr;
  QLineEdit* Edit = nullptr;
  QPushButton* Browse = nullptr;
};
TExportFolderRow MakeExportFolderRow(QWidget* AArea);

// The folder picked in a Browse dialog opened at AStart; empty when none was.
QString PickExportFolder(QWidget* AParent, const QString& ATitle, const QString& AStart);

// When only the selection is exported, asks whether to go on (unless the user
// said not to ask again, which is kept); false stops the export.
bool ConfirmExportScope(bool AOnlySelected);

}  // namespace tavlo
