#pragma once

// The share settings of a published prototype: the options panel online, with
// the share password, submitted through the opener's procedure.

#include <functional>

#include "export/html_options.h"
#include "toolkit/dialog_form.h"

namespace tavlo {

class TFrm_HtmlOptions;
class TProjectManager;

class TForm_ShareOptions : public TFrm_Dialog {
  Q_OBJECT
 public:
  using TSuccessProc = std::function<void()>;
  using TFailProc = std::function<void(const QString& AText)>;
  using TSubmitProc = std::function<void(const THtmlOptions& AOptions, const QString& AProjectID,
                                         const QString& APassword, TSuccessProc ASuccess, TFailProc AFail)>;

  explicit TForm_ShareOptions(QWidget* AOwner = nullptr);
  ~TForm_ShareOptions() override;

  // Not owned; gives the frame the project's platform and preview shell.
  void SetProjectManager(TProjectManager* AManager);
  void SetProjectPlatform(TFeskPlatform APlatform);
  void SetSharePassword(const QString& APassword);
  QString GetSharePassword() const;
  void GetHtmlOptions(THtmlOptions& AOptions);
  void SaveOption();
  TFrm_HtmlOptions* OptionFrame() const { return FOptionFrame; }

  TSubmitProc FSubmitProc;
  QString FProjectID;

  void done(int AResult) override;

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* AEvent) override;

 private:
  // The OK step: false keeps the dialog open.
  bool Submit();

  TFrm_HtmlOptions* FOptionFrame = nullptr;
  TProjectManager* FProjectManager = nullptr;
  bool FSubmitted = false;  // the success procedure closes with OK
};

}  // namespace tavlo
