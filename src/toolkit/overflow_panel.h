#pragma once

#include <QFrame>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace tavlo {

class TLSSpeedButton;

// One entry of the overflow menu: a picture and a text.
class TPanelListViewItem : public QWidget {
  Q_OBJECT
 public:
  explicit TPanelListViewItem(QWidget* parent = nullptr);
  QString Text() const { return text_; }
  void SetText(const QString& text);
  QPixmap Bitmap() const { return bitmap_; }
  void SetBitmap(const QPixmap& bitmap);
  // Text width, its left margin, and the picture with its margins.
  qreal MeasureWidth() const;
  void SelNone();
  void SelSelect();
  bool Selected() const { return selected_; }
  QWidget* Control() const { return control_; }
  void SetControl(QWidget* control) { control_ = control; }
  std::function<void(TPanelListViewItem*)> OnChoose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString text_;
  QPixmap bitmap_;
  bool selected_ = false;
  QPointer<QWidget> control_;
};

// The overflow menu: items stacked from the top.
class TPanelListView : public QWidget {
  Q_OBJECT
 public:
  explicit TPanelListView(QWidget* parent = nullptr);
  TPanelListViewItem* CreateItem();
  void Clear();
  void ClearSelection();
  const QList<TPanelListViewItem*>& Items() const { return items_; }
  qreal ItemHeight() const { return itemHeight_; }
  void SetItemHeight(qreal value) { itemHeight_ = value; }
  static constexpr int kPadding = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<TPanelListViewItem*> items_;
  qreal itemHeight_ = 25;
};

// A tool bar that lines its children up from the left and moves those that do not
// fit into a drop-down menu behind a small button placed where the first of them
// would have been.
class TLsPanel : public QWidget {
  Q_OBJECT
 public:
  using TCanAddPanelCallback = std::function<bool(QWidget* control)>;

  explicit TLsPanel(QWidget* parent = nullptr);
  ~TLsPanel() override;

  // Takes the designed children, in child order; call once they are all added.
  void Loaded();
  void RefreshControlList(const TCanAddPanelCallback& callback = {});
  void SetBitmap(const QPixmap& bitmap);

  TLSSpeedButton* MenuButton() const { return speedButton_; }
  QWidget* Popup() const { return popup_; }
  TPanelListView* ListView() const { return listView_; }
  QList<QWidget*> ControlList() const { return Live(controlList_); }
  QList<QWidget*> PopupList() const { return Live(popupList_); }
  void OpenMenu();
  void ChooseItem(TPanelListViewItem* item);

  static qreal GetControlPlaceWidth(const QWidget* control);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QList<QWidget*> Live(const QList<QPointer<QWidget>>& list);
  void LayOut(bool forced);
  void UpdateMenu(const QPoint& point);
  void SizePopup();
  bool IsOwnPart(const QObject* child) const;

  QList<QPointer<QWidget>> originalList_;
  QList<QPointer<QWidget>> controlList_;
  QList<QPointer<QWidget>> popupList_;
  TLSSpeedButton* speedButton_;
  QFrame* popup_;
  TPanelListView* listView_;
  qreal lastWidth_ = 0;
  bool isRefresh_ = false;
};

}  // namespace tavlo
