#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "toolkit/toolkit_types.h"

namespace tavlo {

class TLsAccordion;
class TLsAccordionItem;

enum class TButtonDirection { bdLeft, bdRight };
enum class TButtonIcon { biPlus, biArrow };

// The title bar of a section: the title and an expand button.
class TLsAccordionItemBar : public QWidget {
  Q_OBJECT
 public:
  explicit TLsAccordionItemBar(TLsAccordionItem* item);
  QString Title() const { return title_; }
  void SetTitle(const QString& title);
  bool IsExpand() const { return isExpand_; }
  void SetIsExpand(bool value);
  // Where the expand button was last painted.
  QRectF ButtonRect() const { return buttonRect_; }
  std::function<void()> OnExpandChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Toggle();
  TLsAccordion* Accordion() const;

  TLsAccordionItem* item_;
  QString title_;
  bool isExpand_ = true;
  QRectF buttonRect_;
  bool stopDblClick_ = false;
};

// The content of a section: its visible children stacked from the top.
class TLsAccordionItemContent : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  void ReCalcLayout();
  bool HasVisibleControl() const;
};

// One collapsible section of an accordion.
class TLsAccordionItem : public QWidget {
  Q_OBJECT
 public:
  explicit TLsAccordionItem(TLsAccordion* accordion);

  QString ID() const { return id_; }
  void SetID(const QString& id) { id_ = id; }
  QString Title() const { return title_; }
  void SetTitle(const QString& title);
  bool IsExpand() const { return bar_->IsExpand(); }
  // Sets the state without raising events or re-stacking the accordion.
  void SetIsExpand(bool value);
  qreal BarHeight() const { return barHeight_; }
  void SetBarHeight(qreal height);
  qreal ContentGap() const { return contentGap_; }
  void SetContentGap(qreal gap) { contentGap_ = gap; }
  bool IsLast() const { return isLast_; }
  void SetIsLast(bool value);
  TLsAccordionItemContent* Content() const { return content_; }
  TLsAccordionItemBar* Bar() const { return bar_; }
  void AddControl(QWidget* control);  // test seam: kept for the tests.
  TLsAccordionItem* GetNext() const;  // test seam: kept for the tests.
  TLsAccordionItem* GetPrior() const;  // test seam: kept for the tests.
  void ReCalcLayout();
  TNotifyEvent OnExpandChange;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TLsAccordionItemBar;
  void UpdateExpandState();

  TLsAccordion* accordion_;
  QString id_;
  QString title_;
  TLsAccordionItemBar* bar_;
  TLsAccordionItemContent* content_;
  bool isLast_ = false;
  qreal barHeight_ = 26;
  qreal contentGap_ = 0;
};

// A vertical stack of sections that open and close independently; its height
// follows its sections.
class TLsAccordion : public QWidget {
  Q_OBJECT
 public:
  using TLsAccordionExpandChangeEvent =
      std::function<void(QObject* sender, bool isExpand, TLsAccordionItem* currentItem)>;

  explicit TLsAccordion(QWidget* parent = nullptr);

  TLsAccordionItem* AddAccordionItem(const QString& categoryId, bool isRefreshLayoutAtOnce);
  void ReCalcLayout();
  const QList<TLsAccordionItem*>& Items() const { return items_; }

  TLsAccordionExpandChangeEvent OnExpandChange;
  bool IsDoubleClickSwitchItem = true;
  bool IsDrawLineWhenRetract = false;
  TButtonDirection ButtonDirection = TButtonDirection::bdLeft;
  TButtonIcon ButtonIcon = TButtonIcon::biPlus;
  qreal ItemBarHeight = 26;
  qreal ItemContentGap = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TLsAccordionItem;
  void ItemToggled(TLsAccordionItem* item);

  QList<TLsAccordionItem*> items_;
};

}  // namespace tavlo
