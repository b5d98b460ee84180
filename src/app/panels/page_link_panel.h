#pragma once

// The link page of the side panel: the selected component's links in a list,
// a toolbar for the selected link, its target page with a page picker, and the
// link set's event and timing rows. The panel never changes a link itself:
// every decision goes out as an event.

#include <QFrame>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/prop_object.h"

class QLabel;

namespace tavlo {

class TFeskComponent;
class TFeskLinkDragButton;
class TFeskPage;
class TFeskSimpleProjectTree;
class TFeskTreeViewItem;
class TLSSpeedButton;
class TLinkPropertyPanel;
class TProjectManager;
class TAniSelector;
class TAniSelectorItem;
class __TFeskLink;

namespace app {

class TPageLinkPanel;
class TFeskPropPanelContainer;

using TLinkTargetPageChangeEvent =
    std::function<void(QObject* Sender, __TFeskLink* ALink, TFeskPage* ANewTargetPage)>;
using TSkipToTargetPageEvent =
    std::function<void(QObject* Sender, const QString& AComID, const QString& TargetPageID)>;
using TCreateNewPageWithLinkEvent =
    std::function<void(QObject* Sender, const QString& ASourceComID, __TFeskLink* ALink)>;
using TCreateGoBackLinkEvent = std::function<void(QObject* Sender, TFeskComponent* ASelCom, __TFeskLink* ALink)>;
using TAniSelectedChangeEvent = std::function<void(TAniSelector* Sender, TAniSelectorItem* AItem)>;

class TPageLinkToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit TPageLinkToolbar(QWidget* AOwner);
  void ResetTitleString();

  TLSSpeedButton* FBtn_Back = nullptr;
  TLSSpeedButton* FBtn_NewPage = nullptr;
  TLSSpeedButton* FBtn_Remove = nullptr;
  TLSSpeedButton* FBtn_Skip = nullptr;
  QLabel* FLab_Title = nullptr;
  std::function<void(TPageLinkToolbar*)> FOnRemoveLink, FOnGoBack, FOnCreateNewpage, FOnSkipPage;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// The target bar's frame; shows whether the picker is open.
class TItemRect : public QWidget {
  Q_OBJECT
 public:
  explicit TItemRect(QWidget* AOwner);
  bool IsPopuped() const { return FIsPopuped; }
  void SetIsPopuped(bool AValue);
  // Where the open or closed mark is drawn.
  QRect MarkRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap Fbmp_plus_point;
  QPixmap Fbmp_minus_point;
  bool FIsPopuped = false;
};

// The page picker: a page tree of the project, remade at each opening.
class TTargetPageSelector : public QFrame {
  Q_OBJECT
 public:
  static inline const QString kLastPickedPageOption = QStringLiteral("__PROP_LINK_PAGE_ID__");

  explicit TTargetPageSelector(QWidget* AOwner);
  ~TTargetPageSelector() override;

  void SetProjectManager(TProjectManager* AValue) { FProjectManager = AValue; }
  void SetCurrentPageID(const QString& AValue) { FCurrentPageID = AValue; }
  TFeskPage* SelectedPage() const { return FSelectedPage; }
  TFeskSimpleProjectTree* Tree() const;
  // Opens below APlace (global coordinates) with the given width.
  void Popup(const QPoint& APlace, int AWidth);

  std::function<void(TTargetPageSelector*)> FOnSelected;
  std::function<void(TTargetPageSelector*)> OnClosePopup;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void FillTree();
  void SelectStartPage();
  void TreeItemClick(TFeskTreeViewItem* AItem);

  TFeskPage* FSelectedPage = nullptr;
  QString FCurrentPageID;
  QPointer<TFeskSimpleProjectTree> FTree;
  TProjectManager* FProjectManager = nullptr;
  QWidget* FRect_background = nullptr;
};

// The target page bar: the link's target page, clickable to pick another.
class TPageLinkSetPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TPageLinkSetPanel(QWidget* AOwner);

  TItemRect* FRect_Target = nullptr;
  QLabel* FLab_Target = nullptr;
  std::function<void(TPageLinkSetPanel*)> FOnShowTargetPageSelector;
  // The pointer came onto (true) or left (false) the target's name.
  std::function<void(bool)> FOnTargetHover;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TPageLinkPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TPageLinkPanel(QWidget* AOwner);
  ~TPageLinkPanel() override;

  void LoadProperties(const QList<TFeskComponent*>& AComList);
  // The link at AIndex of the component (none for -1) becomes the edited one.
  void SelectLink(TFeskPage* APage, TFeskComponent* ACom, int AIndex);
  void SetIsMobilePlatForm(bool AValue);
  bool IsMobilePlatForm() const { return FIsMobilePlatForm; }
  void SetProjectManager(TProjectManager* AValue);
  void ResetPropTitleString();
  // The target bar's text for the edited link.
  void Update();
  void UpdateLinkTitle(TFeskPage* APage);
  // Shows the page picker at the target bar; only with an edited link.
  void ShowTargetPageSelector();

  TLinkPropertyPanel* LinkPropPanel() const { return FLinkPropPanel; }
  TPageLinkToolbar* Toolbar() const { return FPageLinkToolbar; }
  TPageLinkSetPanel* LinkSetBar() const { return FLinkSetBar; }
  TTargetPageSelector* TargetPageSelector() const { return FTargetPageSelector; }
  TAniSelector* AniSelector() const { return FAniSelector; }
  // test seam: the link the panel edits, for checks of the panel's choices
  __TFeskLink* CurrentLink() const;
  TFeskComponent* CurrentCom() const;

  TFeskPropertyChangeEvent FOnPropertyValueChange;
  TLinkTargetPageChangeEvent FOnTargetLinkSelected;
  TCreateNewPageWithLinkEvent FOnCreateNewPageFromLink;
  TCreateGoBackLinkEvent FOnCreateGoBackLink;
  TSkipToTargetPageEvent FOnSkipToTargetPage;
  TAniSelectedChangeEvent FOnAniSelectedChange;
  // Show (with the edited link and the target bar's top-left corner on the
  // screen) or hide the target page's thumbnail.
  std::function<void(QObject* Sender, __TFeskLink* ALink, QPoint AGlobalPos, bool AIsShow)> FOnShowTargetPageThumb;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();
  void TargetPicked(TTargetPageSelector* ASelector);
  void SkipClick();

  TLinkPropertyPanel* FLinkPropPanel = nullptr;
  bool FIsMobilePlatForm = false;
  TPageLinkSetPanel* FLinkSetBar = nullptr;
  TTargetPageSelector* FTargetPageSelector = nullptr;
  TPageLinkToolbar* FPageLinkToolbar = nullptr;
  TAniSelector* FAniSelector = nullptr;
  TFeskPage* FCurrentPage = nullptr;
  QPointer<TFeskComponent> FCurrentCom;
  QPointer<__TFeskLink> FCurrentLink;
};

// The selected component's links, one entry per link area.
class TLinkListBox : public QListWidget {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 20;
  static constexpr int kMaxVisibleItems = 6;

  static constexpr int kDragButtonWidth = 20;

  explicit TLinkListBox(QWidget* AOwner);
  ~TLinkListBox() override;
  void LoadProperties(const QList<TFeskComponent*>& ComList, TFeskPage* APage);
  // The link index of each entry.
  int LinkIndexOf(int ARow) const;
  // One drag button at the left of each entry, bound to its link and
  // interaction entry; the window hooks them to its link drag manager.
  const QList<TFeskLinkDragButton*>& LinkDragButtonItems() const { return FLinkDragButtonItems; }
  // Where the entry's drag button lies in the viewport.
  QRect DragButtonRect(int ARow) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void ClearDragButtons();
  // The entry whose drag button is under the viewport point; -1 for none.
  int DragButtonRowAt(QPoint APoint) const;
  void SetHoveredButton(TFeskLinkDragButton* AButton);

  QList<TFeskLinkDragButton*> FLinkDragButtonItems;
  QPointer<TFeskLinkDragButton> FHoveredButton;
};

}  // namespace app
}  // namespace tavlo
