/*
 * Declares a tab bar, its tabs and the items they can be built from. The bar creates the tabs as
 * child widgets and holds their order, selection and scroll position, while a tab keeps its text,
 * icon and hover state and passes clicks back. The two classes use each other's private members as
 * friends, so a field changed on one side must be checked on the other. Callers supply texts or
 * items, choose a style and listen through the callbacks.
 */
#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/toolkit_types.h"

class QMenu;
class QTimer;

namespace tavlo {

class TLSSpeedButton;
class TLsTabButtonBar;

// tsButton and tsFlat split the width evenly among the tabs; only tsOld scrolls and has overflow
// buttons.
enum class TLsTabButtonBarStyle { tsButton, tsFlat, tsOld };
// With DrTop the classic tabs stand on a base line at the bottom of the bar; with DrBottom they
// hang from one at the top.
enum class TTabBarDirection { DrTop, DrBottom };

using TLsTabButtonBarSelectedEvent = std::function<void(QObject* sender, int selectedIndex)>;
using TLsTabButtonBarItemClickEvent = std::function<void(QObject* sender, QObject* data)>;

// A tab text paired with the object the tab carries.
struct TItemData {
  // Not explicit, so a plain QString can stand for an item without data.
  TItemData(const QString& text, QObject* data = nullptr) : Text(text), Data(data) {}
  QString Text;
  // Not owned: the bar passes the pointer on to the tab and does not delete the object.
  QObject* Data = nullptr;
};

// One tab of the bar; created, owned and laid out by the bar.
class TLsTabButton : public QWidget {
  Q_OBJECT
 public:
  // Painting looks only at MsOver, and only for unselected tabs of the classic style.
  enum class TMouseState { MsNone, MsOver, MsOut, MsDown };

  explicit TLsTabButton(TLsTabButtonBar* bar);

  const QString& Text() const { return text_; }
  void SetText(const QString& value);
  QPixmap GetIcon() const { return icon_; }
  void SetIcon(const QPixmap& value);
  // Keeps its earlier value while the tab has no icon; ImageVisible tells what is really shown.
  bool IsIconOnly() const { return isIconOnly_; }
  void SetIsIconOnly(bool value);
  bool Selected() const { return selected_; }
  int TabIndex() const { return tabIndex_; }
  TMouseState MouseState() const { return mouseState_; }
  TAlphaColor TextColor() const { return textColor_; }
  void SetTextColor(TAlphaColor value);
  qreal TextSize() const { return textSize_; }
  void SetTextSize(qreal value);
  qreal TextWidth() const { return textWidth_; }
  // What the tab shows at the moment: never both.
  bool TextVisible() const { return textVisible_; }
  bool ImageVisible() const { return imageVisible_; }
  // Null when no object was given, or once the object has been destroyed.
  QObject* TagObject() const { return tagObject_; }
  void SetTagObject(QObject* value) { tagObject_ = value; }

  // Width of the measured text plus 20.
  virtual void ValdateNow();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  friend class TLsTabButtonBar;
  QFont TextFont() const;
  void MeasureText();

  // Also the parent widget, which deletes its remaining tabs when it is destroyed.
  TLsTabButtonBar* bar_;
  TMouseState mouseState_ = TMouseState::MsNone;
  QString text_;
  QPixmap icon_;
  int tabIndex_ = 0;
  // Written by the bar in SetSelectedItem, which leaves it true for one tab at most.
  bool selected_ = false;
  bool isIconOnly_ = false;
  bool textVisible_ = true;
  bool imageVisible_ = false;
  // Filled by MeasureText, and out of date if text_ or textSize_ is written without calling it.
  qreal textWidth_ = 0;
  qreal textSize_ = 12;
  // The colour in use right now: hovering overwrites it, and leaving the tab restores the bar's.
  TAlphaColor textColor_ = 0xFF1A1A1A;
  // QPointer turns null by itself when the object is destroyed, so the tab may outlive its data.
  QPointer<QObject> tagObject_;
};

// A one-row bar of tabs built from a comma-separated text or from a list of items,
// drawn as joined buttons, flat tabs with an underline, or classic tabs that scroll.
class TLsTabButtonBar : public QWidget {
  Q_OBJECT
 public:
  explicit TLsTabButtonBar(QWidget* parent = nullptr);
  // Defined in the source file, where QTimer is complete, as destroying the unique_ptr to it
  // requires.
  ~TLsTabButtonBar() override;

  const QString& Text() const { return text_; }
  void SetText(const QString& value);
  const QList<TLsTabButton*>& Items() const { return items_; }
  TLsTabButton* SelectedItem() const { return selItem_; }
  void SetSelectedItem(TLsTabButton* value);
  int SelectedIndex() const;
  void SetSelectedIndex(int value);
  int StartIndex() const { return startIndex_; }
  void SetStartIndex(int value);

  TLsTabButtonBarStyle Style() const { return style_; }
  void SetStyle(TLsTabButtonBarStyle value);
  TTabBarDirection Direction() const { return direction_; }
  void SetDirection(TTabBarDirection value);
  bool ShowAllItems() const { return showAllItems_; }
  // test seam: shows every tab in the tests
  void SetShowAllItems(bool value);
  bool Monospaced() const { return monospaced_; }
  qreal ItemWidth() const { return itemWidth_; }
  // Does not move the tabs by itself; the new width counts from the next classic layout.
  void SetItemWidth(qreal value) { itemWidth_ = value; }
  qreal Radius() const { return radius_; }
  void SetRadius(qreal value);
  bool IsIconOnly() const { return isIconOnly_; }
  void SetIsIconOnly(bool value);
  qreal TextSize() const { return textSize_; }
  // Read when a tab is created, so it shows on the tabs of the next rebuild.
  void SetTextSize(qreal value) { textSize_ = value; }

  TAlphaColor TextColor() const { return textColor_; }
  void SetTextColor(TAlphaColor value);
  TAlphaColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TAlphaColor value);
  TAlphaColor SelColor() const { return selColor_; }
  void SetSelColor(TAlphaColor value);
  TAlphaColor ItemColor() const { return itemColor_; }
  TAlphaColor HoverColor() const { return hoverColor_; }
  void SetHoverColor(TAlphaColor value) { hoverColor_ = value; }
  TAlphaColor ItemOverColor() const { return itemOverColor_; }
  void SetItemOverColor(TAlphaColor value) { itemOverColor_ = value; }
  TAlphaColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TAlphaColor value);
  TAlphaColor Color() const { return color_; }
  void SetColor(TAlphaColor value);
  TAlphaColor SelLineColor() const { return selLineColor_; }
  TAlphaColor TabLineColor() const { return tabLineColor_; }
  bool TabLineVisible() const { return tabLineVisible_; }
  void SetTabLineVisible(bool value) { tabLineVisible_ = value; }
  TAlphaColor BottomLineColor() const { return bottomLineColor_; }
  bool BottomLineVisible() const { return bottomLineVisible_; }
  void SetBottomLineVisible(bool value);

  // The items the tabs are built from; the bar keeps its own copy. Each item gives
  // exactly one tab, whatever its text holds.
  const std::vector<TItemData>& DataProvider() const { return dataProvider_; }
  // True even for an empty list of items, which DataProvider alone cannot tell from having none.
  bool HasDataProvider() const { return hasDataProvider_; }
  void SetDataProvider(std::vector<TItemData> items);

  // Icons by tab index; UpdateIcons hands them to the tabs.
  QList<QPixmap>& IconItems() { return iconItems_; }
  void UpdateIcons();

  // Gives -1 for a tab that is not in this bar. The cast only meets the list's element type; the
  // tab is not changed.
  int Indexof(const TLsTabButton* tab) const { return items_.indexOf(const_cast<TLsTabButton*>(tab)); }
  // test seam: finds the tab under a point for the tests
  QObject* GetItemWithMousePoint(qreal x, qreal y) const;
  int ItemsCount() const { return items_.size(); }
  // Null for an index out of range, because QList::value then returns a default-made pointer.
  TLsTabButton* ItemAt(int index) const { return items_.value(index); }

  // Overflow controls of the classic style (null until that style is chosen).
  TLSSpeedButton* LeftButton() const { return leftBtn_; }
  TLSSpeedButton* RightButton() const { return rightBtn_; }
  TLSSpeedButton* MenuButton() const { return menuButton_; }
  QMenu* PopupMenu() const { return popupMenu_; }
  // True from the press of a scroll button to its release, even after scrolling has reached the
  // end.
  bool AutoScrolling() const { return autoScrollTimer_ != nullptr; }

  // Runs before OnChange with the new index, or -1 when the selection is cleared.
  TLsTabButtonBarSelectedEvent OnSelected;
  // Runs after the selection handlers, and also when the clicked tab was already selected. The
  // data may be null.
  TLsTabButtonBarItemClickEvent OnItemClick;
  TNotifyEvent OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class TLsTabButton;
  friend class TTabScrollButton;
  void RebuildTabs(const QStringList& texts);
  TLsTabButton* CreateButton(const QString& text, int index, int count);
  void FitLabel(TLsTabButton* tab);
  void LayoutEven();
  void OldLayout();
  int ClampStart(int value) const;
  void KeepSelectedInView();
  void CreateOverflowButtons();
  void RebuildMenu();
  void ShowMenu();
  void MenuChosen(int index);
  void TabClicked(TLsTabButton* tab);
  void ScrollClick(int step);
  void ScrollPress(int step);
  void ScrollRelease();
  void AutoScrollTick();
  bool FirstTabVisible() const;
  bool LastTabVisible() const;
  void RepaintTabs();

  // In display order, so a tab's position equals its tabIndex_. The tabs are owned as child
  // widgets, not by this list.
  QList<TLsTabButton*> items_;
  // Either null or one of items_; a rebuild clears it together with the list.
  TLsTabButton* selItem_ = nullptr;
  QString text_;
  TLsTabButtonBarStyle style_ = TLsTabButtonBarStyle::tsButton;
  qreal radius_ = 0;
  TAlphaColor selLineColor_ = 0;
  TAlphaColor tabLineColor_ = 0xFF41C7D6;
  TAlphaColor bottomLineColor_ = 0xFF41C7D6;
  bool tabLineVisible_ = false;
  TAlphaColor selColor_ = 0xFF41C7D6;
  TAlphaColor hoverColor_ = 0xFF2EADBC;
  bool bottomLineVisible_ = true;
  TAlphaColor borderColor_ = 0xFF606060;
  TAlphaColor color_ = 0xFFF0F0F0;
  TAlphaColor textColor_ = 0xFF1A1A1A;
  // While true, classic tabs shrink to fit the bar and the overflow buttons stay hidden.
  bool showAllItems_ = true;
  qreal itemWidth_ = 120;
  bool monospaced_ = true;
  TTabBarDirection direction_ = TTabBarDirection::DrTop;
  std::vector<TItemData> dataProvider_;
  bool hasDataProvider_ = false;
  TLSSpeedButton* menuButton_ = nullptr;
  TLSSpeedButton* leftBtn_ = nullptr;
  TLSSpeedButton* rightBtn_ = nullptr;
  // First tab the classic layout places; those before it are hidden. Each rebuild sets it back to
  // 0.
  int startIndex_ = 0;
  TAlphaColor itemOverColor_ = 0xFFEEEEEE;
  TAlphaColor backgroundColor_ = 0xFFF0F0F0;
  QMenu* popupMenu_ = nullptr;
  QList<QPixmap> iconItems_;
  bool isIconOnly_ = false;
  qreal textSize_ = 12;
  // Created at the press of a scroll button and deleted at its release, so its existence means a
  // button is held.
  std::unique_ptr<QTimer> autoScrollTimer_;
  // -1 towards the first tab, +1 towards the last; it has a meaning only while the timer exists.
  int autoScrollStep_ = 0;
  TAlphaColor itemColor_ = 0xFFF0F0F0;
};

}  // namespace tavlo
