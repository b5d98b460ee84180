#pragma once

// The page remark panel on the right of a running preview.

#include <QFrame>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QVariantAnimation;

namespace tavlo {

class TFrm_PageRemark : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 280;
  static constexpr int kSlideMs = 200;

  explicit TFrm_PageRemark(QWidget* AParent);
  ~TFrm_PageRemark() override;

  // Right of the parent, as high as it.
  void InitBounds();
  void SetText(const QString& AText);
  const QString& Text() const { return FText; }
  void ShowPageRemark(bool UseAnimation);
  void HidePageRemark();
  bool IsShow() const { return FIsShow; }
  // Hidden and still, without handlers, for the next preview.
  void ResetForReuse();
  QPlainTextEdit* Memo() const { return Memo_Remark; }
  QToolButton* CloseButton() const { return LSSpeedButton1; }
  QVariantAnimation* Ani() const { return FAni; }

  std::function<void()> FOnPositionChanged;
  // The close button's press.
  std::function<void()> FOnClose;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SlideTo(int AX);
  int ParentRight() const;

  QLabel* Lab_Remark = nullptr;
  QToolButton* LSSpeedButton1 = nullptr;
  QPlainTextEdit* Memo_Remark = nullptr;
  QVariantAnimation* FAni = nullptr;
  bool FIsShow = false;
  QString FText;
};

}  // namespace tavlo
