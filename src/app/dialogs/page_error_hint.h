#pragma once

// Told when a page could not be loaded: how to reach the maker to get the data
// restored.

#include "toolkit/dialog_form.h"

class QLabel;

namespace tavlo {

class TFrmPageErrorHint : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrmPageErrorHint(QWidget* AOwner = nullptr);
  ~TFrmPageErrorHint() override;

  // Whether a click on Label2 opens a page (the chat-group line of a Chinese
  // interface); the e-mail line of the other languages is plain text.
  bool IsContactLink() const { return FIsContactLink; }
  // Puts the names of the pages that failed above the message.
  void NamePages(const QStringList& ATitles);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FIsContactLink = false;
};

// Makes this hint the way every reader of pages names a page it cannot read.
void RegisterPageErrorHint();

}  // namespace tavlo
