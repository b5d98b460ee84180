#pragma once

#include <QString>
#include <functional>

#include "toolkit/dialog_form.h"

namespace tavlo {

class TFrm_Input;
class TFrm_PromptAgain;

// Modal message boxes. Each call builds its dialog, shows it modally and frees it;
// callers read ModalResult right after the call (6 Yes, 7 No, 1 OK, 2 Cancel).
class TAlert {
 public:
  static int ModalResult;
  // What a Cancel (2) of the alert being shown turns into; 0 = none.
  static int CancelModalResult;

  static void YesNo(const QString& AText, const QString& ATitle = {}, int Width = 0, int Height = 0);
  static void YesNoCanel(const QString& AText, const QString& ATitle = {});
  static void Ok(const QString& AText, const QString& ATitle = {}, int Width = 0, int Height = 0);
  static void Ok(const QString& AText, const QString& ALinkText, const QString& ALinURL, const QString& ATitle);
  static void OkCanel(const QString& AText, const QString& ATitle = {});
  static void Show(TDialogButtonTypes AType, const QString& AText, const QString& ATitle);
  static void ShowCallback(TDialogButtonTypes AType, const QString& AText, const QString& ATitle,
                           const std::function<void()>& Procs);
  static QString InputText(bool IsMultiLine, const QString& AText, const QString& LabelText,
                           const QString& Caption);
  static QString InputText(const QString& AText, const QString& LabelText, const QString& ResultText,
                           const QString& Caption);
  static bool CheckInput(const QString& AText, const QString& LabelText, const QString& ResultText,
                         const QString& Caption);
  static int PromptAgain(TDialogButtonTypes DlgBtnTypes, const QString& AText, bool& ABool,
                         const QString& HelpText, const QString& HelpURL, const QString& ATitle);

 private:
  static void ShowConfirm(TDialogButtonTypes buttons, const QString& text, const QString& title, int width,
                          int height, bool substituteCancel);
  static TFrm_Input* NewInputDialog();
};

}  // namespace tavlo
