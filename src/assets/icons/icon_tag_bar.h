#pragma once

// The bar of tag chips above an icon picker's list: chips flow in rows, and
// tags beyond the bar's maximum height go into a menu behind a "more" button.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/alpha_color.h"

class QMenu;

namespace tavlo {

class TIconTags;
class TIconTagSource;
class TLSSpeedButton;

class TFeskIconTag : public QWidget {
 public:
  explicit TFeskIconTag(QWidget* parent = nullptr);

  TIconTagSource* TagSource() const { return FTagSource; }
  void SetTagSource(TIconTagSource* tag);
  QString Text() const { return FText; }
  bool IsChecked() const { return FIsChecked; }
  // Checking raises OnCheckChange.
  void SetIsChecked(bool value);
  TAlphaColor FillColor() const { return FIsChecked ? FCheckedColor : 0xFFFFFFFF; }

  std::function<void(TFeskIconTag*)> OnCheckChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TIconTagSource* FTagSource = nullptr;
  QString FText;
  bool FIsChecked = false;
  TAlphaColor FCheckedColor = 0xFFC0C0C0;
};

class TFeskIconTagPanel : public QWidget {
 public:
  explicit TFeskIconTagPanel(QWidget* parent = nullptr);

  // Lays the bar out and checks "All".
  void SetIconTags(TIconTags* tags);
  TIconTags* IconTags() const { return FIconTags; }
  int MaxHeight() const { return FMaxHeight; }
  int VertInterval() const { return FVertInterval; }
  int HoriInterval() const { return FHoriInterval; }
  int MeasureHeight() const { return FMeasureHeight; }
  const QList<TFeskIconTag*>& TagList() const { return FTagList; }
  TLSSpeedButton* MoreButton() const { return FSpeedButton; }
  QMenu* MoreMenu() const { return FPopupMenu; }
  QString CurrentTagTitle() const { return FCurrentTagTitle; }

  // A chip's text width; the widget's font metrics unless replaced.
  std::function<int(const QString&)> MeasureText;
  std::function<void(TIconTagSource*)> OnTagChange;
  std::function<void()> OnMeasureChange;

  void UpdateTags();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TFeskIconTag* AddTag(TIconTagSource* tag);
  void BuildMoreMenu(int first);
  void RestoreCheckedTag();
  void TagCheckChange(TFeskIconTag* chip);
  void MoreMenuItemClick(QAction* entry);
  void DoTagChange(TIconTagSource* tag);

  bool FIsChanging = false;
  TIconTags* FIconTags = nullptr;
  int FIconTagExpandWidth = 6;
  int FVertInterval = 2;
  int FHoriInterval = 2;
  QList<TFeskIconTag*> FTagList;
  QString FCurrentTagTitle;
  TLSSpeedButton* FSpeedButton = nullptr;
  QMenu* FPopupMenu = nullptr;
  int FMeasureHeight = 0;
  int FMaxHeight = 140;
};

}  // namespace tavlo
