#pragma once

// One arrow over the main window that points from a component to where its
// link or interaction leads: a page in the project tree or a target
// component on the canvas. It takes no mouse input.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace tavlo {

enum class TLinkTargetIndicatorLineMode { imShowNear };

class TFeskLinkTargetIndicator : public QWidget {
 public:
  static constexpr float kInflate = 8;
  static constexpr QRgb kLineColor = 0xFFFF461F;

  explicit TFeskLinkTargetIndicator(QWidget* AForm);

  // Window coordinates.
  QPointF LineStartPos() const { return FLineStartPos; }
  void SetLineStartPos(QPointF Value);
  QPointF LineEndPos() const { return FLineEndPos; }
  void SetLineEndPos(QPointF Value);
  QRectF TargetBound() const { return FTargetBound; }
  void SetTargetBound(const QRectF& Value) { FTargetBound = Value; }
  bool TargetIsPage() const { return FTargetIsPage; }
  void SetTargetIsPage(bool Value) { FTargetIsPage = Value; }
  // 0 the page's tree row is in view, 1 above it, 2 below it.
  int TargetInTreeViewMode() const { return FTargetInTreeViewMode; }
  void SetTargetInTreeViewMode(int Value) { FTargetInTreeViewMode = Value; }
  TLinkTargetIndicatorLineMode LineMode() const { return FLineMode; }
  void SetLineMode(TLinkTargetIndicatorLineMode Value) { FLineMode = Value; }
  QString InteractiveCmdText() const { return FInteractiveCmdText; }
  void SetInteractiveCmdText(const QString& Value) { FInteractiveCmdText = Value; }

  // Covers the whole window, in front; only over the window that owns it.
  void ShowSelf();
  void HideSelf() { hide(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointF FLineStartPos;
  QPointF FLineEndPos;
  QRectF FTargetBound;
  bool FTargetIsPage = false;
  int FTargetInTreeViewMode = 0;
  TLinkTargetIndicatorLineMode FLineMode = TLinkTargetIndicatorLineMode::imShowNear;
  QString FInteractiveCmdText;
};

}  // namespace tavlo
