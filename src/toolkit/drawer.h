/*
 * An accordion made of three nested widgets: a clickable title bar, an item that puts the title
 * over a content area, and a group that stacks items in a column. The title widget is the one
 * place where open state, text, colours and sides are stored; the item keeps no copies and passes
 * its getters and most of its setters straight on to it. The group adds what concerns several
 * items at once: the item list, the running animations and the alignment state.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "toolkit/sides.h"
#include "toolkit/toolkit_types.h"

// Naming the class is enough here because the header only holds QPointers to it; code that uses
// the animations needs the full Qt header.
class QVariantAnimation;

namespace tavlo {

// The title bar of a drawer item: an arrow that shows whether the item is open and
// a bold title on a bordered background.
class TFeskDrawerTitle : public QWidget {
  Q_OBJECT
 public:
  explicit TFeskDrawerTitle(QWidget* parent = nullptr);

  bool IsOpen() const { return isOpen_; }
  void SetIsOpen(bool value);
  // Returns a reference to the stored string, so copy it if the old text is still needed after the
  // title changes.
  const QString& TitleText() const { return text_; }
  void SetTitleText(const QString& value);
  // The font size cut to an integer.
  int TitleTextSize() const { return static_cast<int>(textSize_); }
  void SetTitleTextSize(qreal value);
  TAlphaColor TitleTextColor() const { return textColor_; }
  void SetTitleTextColor(TAlphaColor value);
  TAlphaColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(TAlphaColor value);
  TAlphaColor FillColor() const { return fillColor_; }
  void SetFillColor(TAlphaColor value);
  TAlphaColor StrokeColor() const { return strokeColor_; }
  void SetStrokeColor(TAlphaColor value);
  TSides Sides() const { return sides_; }
  void SetSides(TSides value);
  // The arrow's outline in its 5 x 5 area.
  QPolygonF ArrowPath() const;

  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString text_ = QStringLiteral("Title");
  // Held with its fraction while TitleTextSize() cuts it: 12.75 here reads as 12 there.
  qreal textSize_ = 12;
  // The colour defaults are written as 0xAARRGGBB; the leading FF makes each of them opaque.
  TAlphaColor textColor_ = 0xFF000000;
  TAlphaColor fillColor_ = 0xFFFFFFFF;
  TAlphaColor arrowColor_ = 0xFF1A1A1A;
  TAlphaColor strokeColor_ = 0xFFFC272A;
  TSides sides_{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right};
  bool isOpen_ = false;
};

// A title bar over a content area.
class TFeskDrawerItem : public QWidget {
  Q_OBJECT
 public:
  explicit TFeskDrawerItem(QWidget* parent = nullptr);

  TFeskDrawerTitle* Title() const { return drawerTitle_; }
  QWidget* ContentContainer() const { return contentContainer_; }
  // Can be null even after a control was set, because the QPointer behind it clears itself when
  // that widget is destroyed.
  QWidget* ContentTargetCtrl() const { return contentTargetCtrl_; }
  void SetContentTargetCtrl(QWidget* value);
  // Replaces the previous handler; this callback is held by the item, apart from the title's own
  // OnClick.
  void SetTitleClick(TNotifyEvent value) { titleClickEvent_ = std::move(value); }

  // The forwarding accessors use drawerTitle_ without a null check, so it must exist before any of
  // them is called.
  QString TitleText() const { return drawerTitle_->TitleText(); }
  void SetTitleText(const QString& value);
  int TitleTextSize() const { return drawerTitle_->TitleTextSize(); }
  void SetTitleTextSize(qreal value) { drawerTitle_->SetTitleTextSize(value); }
  TAlphaColor TitleTextColor() const { return drawerTitle_->TitleTextColor(); }
  void SetTitleTextColor(TAlphaColor value) { drawerTitle_->SetTitleTextColor(value); }
  // Reads the title widget's real height, which Qt keeps in whole pixels, so a fraction passed to
  // SetTitleHeight cannot be read back from here.
  qreal TitleHeight() const { return drawerTitle_->height(); }
  void SetTitleHeight(qreal value);
  TAlphaColor TitleBgColor() const { return drawerTitle_->FillColor(); }
  void SetTitleBgColor(TAlphaColor value) { drawerTitle_->SetFillColor(value); }
  TAlphaColor TitleBorderColor() const { return drawerTitle_->StrokeColor(); }
  void SetTitleBorderColor(TAlphaColor value) { drawerTitle_->SetStrokeColor(value); }
  bool IsOpen() const { return drawerTitle_->IsOpen(); }
  void SetIsOpen(bool value);
  TSides Sides() const { return drawerTitle_->Sides(); }
  void SetSides(TSides value) { drawerTitle_->SetSides(value); }
  TAlphaColor ArrowColor() const { return drawerTitle_->ArrowColor(); }
  void SetArrowColor(TAlphaColor value) { drawerTitle_->SetArrowColor(value); }

  QImage MakeScreenshotWithNotScenceScale();
  QImage MakeScreenshotScaleSize(QSizeF scale);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TFeskDrawerTitle* drawerTitle_;
  QWidget* contentContainer_;
  QPointer<QWidget> contentTargetCtrl_;
  TNotifyEvent titleClickEvent_;
};

// A column of drawer items of which at most one is open; the open item fills the
// room between the titles above it and the titles stacked at the bottom.
class TFeskDrawerGroup : public QWidget {
  Q_OBJECT
 public:
  explicit TFeskDrawerGroup(QWidget* parent = nullptr);
  ~TFeskDrawerGroup() override;

  // This is the group's own list and not a copy, so it changes under a caller who keeps the
  // reference.
  const QList<TFeskDrawerItem*>& Items() const { return drawerList_; }
  TFeskDrawerItem* AddItem(const QString& title, QWidget* content);
  void AddItem(TFeskDrawerItem* item);
  void OpenItem(TFeskDrawerItem* item);
  int OpenItemIndex() const;
  void SetOpenItemIndex(int value);
  float AnimationDuration() const { return aniDuration_; }
  // In seconds, stored as given without a range check; the call itself does not touch animations
  // that are already running.
  void SetAnimationDuration(float seconds) { aniDuration_ = seconds; }
  bool Animating() const { return running_ > 0; }

  QImage MakeScreenshotWithNotScenceScale();
  QImage MakeScreenshotScaleSize(QSizeF scale);

  TNotifyEvent OnItemOpened;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class TAlign { Top, Client, Bottom };
  void Relayout();
  void Animate(TFeskDrawerItem* item, int stopY);
  void AnimationStep(TFeskDrawerItem* item);
  void AnimationEnd(TFeskDrawerItem* item);
  void FinalPlacement();
  void ApplyAlignment();
  void TitleClicked(QObject* sender);
  int NextY(int index) const;

  QList<TFeskDrawerItem*> drawerList_;
  // Entries turn null when their animation is deleted elsewhere, so check each one before using
  // it.
  QList<QPointer<QVariantAnimation>> running_anims_;
  // 0.01 seconds, that is 10 milliseconds.
  float aniDuration_ = 0.01f;
  int running_ = 0;
  QList<TAlign> aligns_;
  bool aligned_ = false;
};

}  // namespace tavlo
