/*
 * Holds the building blocks of a search drop-down: rows that show one entry each, a list that owns
 * and selects among them, and a picture button for paging. An owner sets the number of rows first,
 * then fills each through GetItem, and listens on the list's callback rather than on single rows.
 * Creating rows again discards their content and the selection.
 */
#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "toolkit/toolkit_types.h"

namespace tavlo {

// Decides what a row draws before its text; siNone leaves the text alone at the left edge.
enum class TSearchMode { siBitmap, siFontIcon, siNone };

// One result row: a picture or an icon-font glyph at the left, then the text.
class TSearchListViewItem : public QWidget {
  Q_OBJECT
 public:
  explicit TSearchListViewItem(QWidget* parent = nullptr);

  QString GetText() const { return text_; }
  void SetText(const QString& value);
  const QPixmap& Bitmap() const { return bitmap_; }
  void SetBitmap(const QPixmap& value);
  const QString& FontIconCode() const { return fontIconCode_; }
  void SetFontIconCode(const QString& value);
  const QString& FontIconFamily() const { return fontIconFamily_; }
  void SetFontIconFamily(const QString& value);
  qreal ItemOpacity() const { return opacity_; }
  void SetItemOpacity(qreal value);
  TSearchMode SearchMode() const { return searchMode_; }
  void SetSearchMode(TSearchMode value);
  // This and GlyphVisible follow the mode alone, so they can be true while no picture or glyph is
  // set.
  bool ImageVisible() const { return searchMode_ == TSearchMode::siBitmap; }
  bool GlyphVisible() const { return searchMode_ == TSearchMode::siFontIcon; }
  // A number for the owner's use; the row neither reads it nor repaints when it changes.
  int Tag() const { return tag_; }
  void SetTag(int value) { tag_ = value; }

  // The list fills this in for the rows it creates, so replacing it on such a row cuts that row
  // off from selection and OnItemClick.
  std::function<void(TSearchListViewItem*)> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString text_;
  QPixmap bitmap_;
  QString fontIconCode_;
  QString fontIconFamily_;
  qreal opacity_ = 1;
  TSearchMode searchMode_ = TSearchMode::siBitmap;
  int tag_ = -1;
};

// The result rows with a selection bar behind the selected one.
class TSearchListView : public QWidget {
  Q_OBJECT
 public:
  using TOnItemClick = std::function<void(QObject* sender, TSearchListViewItem* item)>;

  explicit TSearchListView(QWidget* parent = nullptr);

  int ItemIndex() const { return itemIndex_; }
  // Moves the bar without calling OnItemClick; that callback is for clicks only.
  void SetItemIndex(int value);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value);
  int Count() const { return items_.size(); }
  // Gives null for an index outside the rows.
  TSearchListViewItem* GetItem(int index) const { return items_.value(index); }
  void SetCreateItemCount(int count);
  int ShowCount() const { return showCount_; }
  void SetShowCount(int value) { showCount_ = value; }
  // Where the selection bar is; an empty rectangle while nothing is selected.
  QRect SelectionRect() const;
  // Rows take the list's width at the moment of the call, so call this again after resizing the
  // list.
  void LayoutItems();

  TOnItemClick OnItemClick;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ItemClicked(TSearchListViewItem* item);

  int itemIndex_ = -1;
  // The rows are children of this widget, which deletes them with itself.
  QList<TSearchListViewItem*> items_;
  int itemHeight_ = 22;
  int showCount_ = 0;
};

// A flat page button with a centred picture.
class TSearchButton : public QWidget {
  Q_OBJECT
 public:
  explicit TSearchButton(QWidget* parent = nullptr);

  const QPixmap& Bitmap() const { return bitmap_; }
  void SetBitmap(const QPixmap& value);
  // Changing this or CheckedColor takes effect at the next mouse event, not at once.
  TAlphaColor MouseOverColor = 0xFFD8D8D8;
  TAlphaColor CheckedColor = 0xFFC0C0C0;
  TAlphaColor FillColor() const { return fill_; }

  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetFill(TAlphaColor value);
  QPixmap bitmap_;
  TAlphaColor fill_ = 0xFFFFFFFF;
};

}  // namespace tavlo
