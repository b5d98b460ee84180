#pragma once

// The notice at start-up that the last run ended with a project still open.

#include <QString>
#include <functional>

class QWidget;

namespace tavlo {

// Shown after every run that ended with a project open (not once per settings
// file: later losses would hide that work sits in the backups), whatever other
// instances run or opened since, unless one of them has that project open; one
// notice per such project. Its "Backups..." button opens the backups of that
// project; a restored copy goes to AOpen.
class TRecoveryNotice {
 public:
  TRecoveryNotice(QWidget* AOwner, std::function<void(const QString&)> AOpen);

  // Shows the notice when it is due; returns whether it was.
  bool ShowIfDue();

 private:
  void Show(const QString& AProject);

  QWidget* FOwner;  // not owned
  std::function<void(const QString&)> FOpen;
};

}  // namespace tavlo
