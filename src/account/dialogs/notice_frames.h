#pragma once

// The pop-up panel of one notice at the bottom right of the main window, and
// the list of all notices that the user window shows in its notices tab.

#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include "toolkit/toolkit_types.h"

class QCheckBox;
class QLabel;
class QListWidgetItem;
class QScrollArea;

namespace tavlo {

class TCustomNotice;
class TLSListBox;
class TLSSpeedButton;

// Text drawn from the top left, wrapped anywhere, cut at the bottom with a fade
// to the background.
class TNoticeContentText : public QWidget {
  Q_OBJECT
 public:
  explicit TNoticeContentText(QWidget* AParent = nullptr);
  const QString& Text() const { return FText; }
  void SetText(const QString& AValue);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  QString FText;
};

class TFrame_Notice : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 150;

  explicit TFrame_Notice(QWidget* AParent = nullptr);

  // Takes what the panel shows from the notice; the notice is not kept, so the
  // panel outlives a change of the list. Nothing more for nullptr.
  void SetNotice(const TCustomNotice* ANotice);
  const QString& NoticeID() const { return FNoticeID; }
  const QString& URL() const { return FURL; }
  // Whether the user followed the link.
  bool IsReaded() const { return FIsReaded; }
  // Calls OnClose with the panel, then frees it (later). Once only.
  void ClosePanel();

  // Runs with the panel when it closes.
  TNotifyEvent OnClose;

  QWidget* Lay_Thumb = nullptr;
  QLabel* Img_Thumb = nullptr;
  QLabel* Lab_Title = nullptr;
  TLSSpeedButton* LSSpeedButton1 = nullptr;
  TNoticeContentText* Txt_Content = nullptr;
  QLabel* Lab_Detail = nullptr;
  QCheckBox* Chk_NotPromt = nullptr;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void LinkClick();

  QString FNoticeID;
  QString FURL;
  bool FIsReaded = false;
  bool FClosed = false;
};

// The roles of a notice row's data, by the parts of its item style.
enum TNoticeItemRole {
  NoticeIDRole = Qt::UserRole + 1,
  NoticeTitleRole,    // "title"
  NoticeContentRole,  // "content"
  NoticeTimeRole,     // "time"
  NoticeStateRole,    // "state.visible": unread
};

// Draws notice rows: title, summary and date, and a red dot while unread.
class TNoticeItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
};

class TFrame_Notices : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_Notices(QWidget* AParent = nullptr);

  // Makes the list hold the notices manager's notices, keeps the selected row
  // (the first when there was none), marks that notice read and shows it.
  void LoadNotices();
  // The notice of the selected row; nullptr when none is selected.
  TCustomNotice* SelectedNotice() const;

  TLSListBox* Lst_Notices = nullptr;
  QScrollArea* Scroll_Detail = nullptr;
  QWidget* Lay_Detail = nullptr;
  QLabel* Img_Thumb = nullptr;
  QWidget* Lay_Title = nullptr;
  QLabel* Txt_Title = nullptr;
  QLabel* Txt_Content = nullptr;
  QWidget* Lay_More = nullptr;
  QLabel* Lab_More = nullptr;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TCustomNotice* NoticeOfItem(QListWidgetItem* AItem) const;
  void ItemSelected();
  void MarkReaded(TCustomNotice* ANotice);
  void ShowNotice(const TCustomNotice* ANotice);
  void SizeDetail();
  void MoreClick();

  // Identifiers whose read mark is under way: asked once.
  QSet<QString> FReading;
};

}  // namespace tavlo
