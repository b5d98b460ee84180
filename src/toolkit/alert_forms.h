#pragma once

#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QWidget;

namespace tavlo {

class TLsCheckBox;

// A message with standard buttons.
class TFrm_ConfirmDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_ConfirmDlg(QWidget* owner = nullptr);
  QLabel* Label1() const { return label1_; }

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* label1_ = nullptr;
  QScrollArea* area1_ = nullptr;
};

// A message with an optional link under it.
class TFrmAlert : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrmAlert(QWidget* owner = nullptr);
  QLabel* LabContent() const { return labContent_; }
  QWidget* Layout2() const { return layout2_; }
  QLabel* TextLink() const { return textLink_; }
  QString LinkURL() const { return linkURL_; }
  void SetLinkURL(const QString& url) { linkURL_ = url; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString linkURL_;
  QLabel* labContent_ = nullptr;
  QScrollArea* areaContent_ = nullptr;
  QWidget* layout2_ = nullptr;
  QLabel* textLink_ = nullptr;
};

// Single- or multi-line text input, optionally requiring a given word.
class TFrm_Input : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_Input(QWidget* owner = nullptr);

  bool IsMultiLine() const { return isMultiLine_; }
  void SetIsMultiLine(bool value);
  QString Text() const;
  void SetText(const QString& text);
  QString LabelText() const;
  void SetLabelText(const QString& text);
  QString ResultText() const { return resultText_; }
  void SetResultText(const QString& text) { resultText_ = text; }

  QPlainTextEdit* Memo() const { return memo_; }
  QLineEdit* Edit() const { return edit_; }
  QLabel* Text1() const { return text1_; }

  static constexpr int kMemoMaxLength = 5120;

 private:
  void CheckTyped();
  bool isMultiLine_ = false;
  QString resultText_;
  QPlainTextEdit* memo_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QLabel* text1_ = nullptr;
};

// A message with a "don't show this again" box and an optional help link.
class TFrm_PromptAgain : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_PromptAgain(QWidget* owner = nullptr);

  QString HelpUrl() const { return helpUrl_; }
  void SetHelpUrl(const QString& url) { helpUrl_ = url; }
  QString HelpText() const { return helpText_; }
  void SetHelpText(const QString& text);
  void SetMessage(const QString& text);
  // Places the check box into the bottom bar.
  void AddCheckBox();

  TLsCheckBox* CheckBox() const { return checkBox_; }
  QLabel* Text1() const { return text1_; }
  QWidget* LayHelp() const { return layHelp_; }

  bool IsPromptAgain = true;

 protected:
  void InitStringResource() override;

 private:
  QString helpUrl_;
  QString helpText_;
  TLsCheckBox* checkBox_ = nullptr;
  QLabel* text1_ = nullptr;
  QWidget* layHelp_ = nullptr;
  QLabel* labHelp_ = nullptr;
};

// Grows a message dialog until its label's text shows whole, at most to three
// quarters of the screen; past that the label's area scrolls.
void FitMessageDialog(QWidget* dialog, QScrollArea* area);

// Opens a link of a message in the desktop's program; only web and mail links.
bool OpenMessageLink(const QString& url);

}  // namespace tavlo
