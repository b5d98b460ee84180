#pragma once

// The modal questions the project manager asks while saving and closing. The
// desktop form shows message boxes and the save dialog; tests replace it so
// nothing blocks.

#include <QString>
#include <functional>

#include "core/template_service.h"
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

  // Fragments: the save dialog for ".tvlx" files and the open dialog for fragments
  // and projects; an empty result means cancelled (as it is where no dialog exists).
  virtual QString AskFragmentSaveFileName(const QString&) { return {}; }
  virtual QString AskFragmentOpenFileName() { return {}; }
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const QString& AText) { return AskYesNoCancel(AText, QString()) == mrYes; }
  // An OK box.
  virtual void ShowMessage(const QString& AText) { ShowAlertWithLink(AText, QString(), QString()); }
  // The template upload dialog; false when cancelled or when no dialog is registered.
  virtual bool AskTemplateUpload(TTemplateType, TTemplateUploadOptions&) { return false; }
};

// The application registers the template upload dialog here; an empty function removes it.
using TTemplateUploadDialogProc = std::function<bool(TTemplateType, TTemplateUploadOptions&)>;
void SetTemplateUploadDialogProc(TTemplateUploadDialogProc AProc);

// The platform's save dialog for one kind of file; empty when cancelled.
QString AskSaveName(const QString& AFilter, const QString& ASuffix, const QString& AProposedName);

// Message boxes of the toolkit and the platform's save dialog.
IProjectManagerDialogs& DesktopProjectManagerDialogs();

}  // namespace tavlo
