#pragma once

// The floating navigation bar of a running preview: navigation, copying, the
// page remark, full screen and exit; dragged by its title strip.

#include <QFrame>
#include <QPixmap>
#include <functional>

#include "interactions/preview/preview_types.h"

class QToolButton;

namespace tavlo {

class TFrame_navigateBar : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kExpandedWidth = 344;
  static constexpr int kHeight = 48;
  static constexpr int kTitleHeight = 13;

  explicit TFrame_navigateBar(QWidget* AParent);
  ~TFrame_navigateBar() override;

  void SetIsFullScreen(bool Value);
  bool IsFullScreen() const { return FIsFullScreen; }
  void EndCopySelText() {}
  bool IsExpanded() const { return FIsExpanded; }
  // Flips expanded and collapsed, keeping the right edge.
  void ToggleExpanded();
  QWidget* TitleBar() const { return Rect_Titlebar; }
  QToolButton* Button(const QString& AName) const;
  // The bar's width when collapsed.
  int CollapsedWidth() const;
  // Built for the viewer (a full-screen button) or the editor (an exit button).
  bool IsForViewer() const { return FForViewer; }
  // Back to what a new bar shows, for the next preview: shown, not full
  // screen, no handlers.
  void ResetForReuse();
  // The bar's pictures (24 px, the two 11 px ones for Btn_Sys); drawn here.
  static QPixmap Picture(const QString& AName, int ASize);

  std::function<void(TNavigateType)> FOnNavigate;
  std::function<void()> FOnCopySelText;
  std::function<void()> FOnCopyAllText;
  std::function<void()> FOnExitPreview;
  std::function<void()> FOnShowControllerPanel;
  std::function<void()> FOnDisplayPageRemark;
  std::function<void(bool)> FOnFullScreenChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* AddButton(const QString& AName, const QString& APicture, const QString& AHint);
  void AddSeparator();
  void ApplySize();
  void StorePosition();
  // The top-level client size the bar stays inside.
  QSize FormClientSize() const;

  QWidget* Rect_Titlebar = nullptr;
  QWidget* Lay_Center = nullptr;
  QToolButton* Btn_Sys = nullptr;
  QList<QToolButton*> FButtons;
  bool FIsExpanded = true;
  bool FIsFullScreen = false;
  bool FIsDrag = false;
  bool FForViewer = false;
  QPoint FDragPos;
};

}  // namespace tavlo
