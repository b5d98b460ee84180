#pragma once

#include "toolkit/dialog_form.h"

class QLabel;

namespace tavlo {

// The follow-us dialog: the program's chat-service account with its picture.
class TFrm_FeskWechat : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_FeskWechat(QWidget* owner = nullptr);

  QLabel* Image1() const { return image1_; }
  QLabel* Text1() const { return text1_; }
  QLabel* Text2() const { return text2_; }

 protected:
  void InitStringResource() override;

 private:
  QLabel* image1_ = nullptr;
  QLabel* text1_ = nullptr;
  QLabel* text2_ = nullptr;
};

// The account's picture (258 × 220), drawn for the dialog.
QPixmap FollowUsPicture();

}  // namespace tavlo
