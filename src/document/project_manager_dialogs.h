#pragma once

// The modal questions the project manager asks while saving and closing. The
// desktop form shows message boxes and the save dialog; tests replace it so
// nothing blocks.

#include <QString>

#include "toolkit/toolkit_types.h"

namespace tavlo {

class IProjectManagerDialogs {
 public:
  // Answers of AskYesNoCancel: the toolkit's modal results.
  static constexpr int mrYes = modal::mrYes;
  static constexpr int mrNo = modal::mrNo;
  static constexpr int mrCancel = modal::mrCancel;

  virtual ~IProjectManagerDialogs() = default;
  virtual int AskYesNoCancel(const QString& AText, const QString& ATitle) = 0;
  // The save dialog for a project file; an empty result means cancelled.
  virtual QString AskSaveFileName(const QString& AProposedName) = 0;
  // An OK box carrying a help link.
  virtual void ShowAlertWithLink(const QString& AText, const QString& ALinkText, const QString& ALinkURL) = 0;
};

// Message boxes of the toolkit and the platform's save dialog.
IProjectManagerDialogs& DesktopProjectManagerDialogs();

}  // namespace tavlo
