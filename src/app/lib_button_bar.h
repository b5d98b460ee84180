#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "core/editor_types.h"
#include "foundation/option_types.h"

class QLabel;
class QVariantAnimation;

namespace tavlo {

// A flat rectangle of the bar: filled, optionally with rounded top corners, and
// clickable.
class TLibBarRect : public QWidget {
  Q_OBJECT
 public:
  explicit TLibBarRect(QWidget* parent, bool roundedTop);
  TAlphaColor Fill() const { return fill_; }
  void SetFill(TAlphaColor fill);
  TAlphaColor Stroke() const { return stroke_; }
  void SetStroke(TAlphaColor stroke);
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TAlphaColor fill_ = 0;
  TAlphaColor stroke_ = 0;
  bool roundedTop_;
  bool pressed_ = false;
};

// The strip of four tabs above the library area: it picks the library pane
// (components, icons, user libraries, masters) and holds the button that
// enlarges or restores the library area. It stores no option itself.
class TFrame_LibButtonBar : public QWidget {
  Q_OBJECT
 public:
  using TLibTypeChanged = std::function<void(TLibType ALibType)>;
  using TLibsExpandStateProc = std::function<void(TLibsExpandState AState)>;

  explicit TFrame_LibButtonBar(QWidget* owner = nullptr);
  ~TFrame_LibButtonBar() override;

  TLibType LibType() const { return FLibType; }
  // Selects the tab and raises the callback, even when the type is unchanged.
  void SetLibType(TLibType Value);
  TLibsExpandState LibsExpandState() const { return FLibsExpandState; }
  // Raises the callback only on a change; the hint and pictures follow in every case.
  void SetLibsExpandState(TLibsExpandState Value);
  // Sets the hints again after a change of interface language.
  void ResetString();

  TLibTypeChanged OnLibTypeChanged;
  // Raised instead of OnLibTypeChanged when that is not assigned.
  TLibTypeChanged LibTypeChangedProc;
  TLibsExpandStateProc OnLibsExpandStateChageProc;

  TLibBarRect* RectTitle() const { return rectTitle_; }
  TLibBarRect* Tab(TLibType type) const { return tabs_[Ord(type)].Rect; }
  QLabel* TabPicture(TLibType type, bool checked) const {
    return checked ? tabs_[Ord(type)].Checked : tabs_[Ord(type)].Normal;
  }
  TLibBarRect* RectLayout() const { return rectLayout_; }
  QLabel* ImgMax() const { return imgMax_; }
  QLabel* ImgRestore() const { return imgRestore_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TTab {
    TLibBarRect* Rect = nullptr;
    QLabel* Normal = nullptr;
    QLabel* Checked = nullptr;
  };
  void TabClick(TLibBarRect* sender);
  void Btn_LayoutClick();
  void RefreshTabs();
  void SetTabHints();
  void SetLayoutHint();
  void PlaceControls();

  TLibType FLibType = TLibType::LtCom;
  TLibsExpandState FLibsExpandState = TLibsExpandState::esNormal;
  TLibBarRect* rectTitle_ = nullptr;
  std::array<TTab, 4> tabs_{};  // by TLibType
  TLibBarRect* rectLayout_ = nullptr;
  QLabel* imgMax_ = nullptr;
  QLabel* imgRestore_ = nullptr;
  QWidget* rectangle2_ = nullptr;
  QVariantAnimation* layoutAnimation_ = nullptr;
};

// The bar's pictures, drawn for it (16 × 16 tab pictures, 15 × 15 button pictures).
QPixmap LibTabPicture(TLibType type, bool checked);
QPixmap LibLayoutPicture(bool restore);

}  // namespace tavlo
