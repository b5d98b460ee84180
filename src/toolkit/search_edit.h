#pragma once

#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <functional>

#include "toolkit/search_list_view.h"
#include "toolkit/toolkit_types.h"

class QTimer;

namespace tavlo {

class ISearchData;
class ISearchDataAdapter;

enum class TDropSizeMode { ddmFixedSize, ddmFllowParentSize };
enum class TNavigationBarMode { nbmUseBar, nbmNoneBar };

using TSearchResultEvent = std::function<void(ISearchData* data)>;
using TDropItemApplyStyleEvent = std::function<void(TSearchListViewItem* item, ISearchData* data)>;

// The drop-down window of the search box: a frame with the rows and the page bar.
// It never takes the focus, so typing goes on in the box.
class TSearchPopup : public QWidget {
  Q_OBJECT
 public:
  explicit TSearchPopup(QWidget* placementTarget);
  QWidget* PopupForm() { return this; }
  bool IsOpen() const { return isVisible(); }
  void Open();
  void Close();
  TAlphaColor Fill = 0xFFF0F0F0;
  TAlphaColor Border = 0xFFD3D3D3;
  std::function<void()> OnClose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* target_;
};

// A single-line search box with a grey prompt and a paged drop-down of the entries
// whose match text holds the typed text, ignoring case.
class TLsSearchEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TLsSearchEdit(QWidget* parent = nullptr);
  ~TLsSearchEdit() override;

  ISearchDataAdapter* Adapter() const { return adapter_; }
  void SetAdapter(ISearchDataAdapter* value) { adapter_ = value; }

  const QString& PromptText() const { return promptText_; }
  void SetPromptText(const QString& value);
  bool PromptVisible() const { return text().isEmpty(); }
  int DropItemWidth() const { return dropItemWidth_; }
  void SetDropItemWidth(int value) { dropItemWidth_ = value; }
  int DropItemHeight() const { return dropItemHeight_; }
  void SetDropItemHeight(int value);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value);
  TAlphaColor DropBackgoundColor() const { return dropBackgoundColor_; }
  void SetDropBackgoundColor(TAlphaColor value);
  TAlphaColor DropBorderColor() const { return dropBorderColor_; }
  void SetDropBorderColor(TAlphaColor value);
  int DropNavigationBarHeight() const { return navigationBarHeight_; }
  void SetDropNavigationBarHeight(int value);
  TDropSizeMode DropSizeMode() const { return dropSizeMode_; }
  void SetDropSizeMode(TDropSizeMode value) { dropSizeMode_ = value; }
  TNavigationBarMode NavigationBarMode() const { return navigationBarMode_; }
  void SetNavigationBarMode(TNavigationBarMode value);
  TSearchMode SearchMode() const { return searchMode_; }
  void SetSearchMode(TSearchMode value) { searchMode_ = value; }
  QPixmap PreviousSearchBitmap() const { return previousSearch_->Bitmap(); }
  void SetPreviousSearchBitmap(const QPixmap& value) { previousSearch_->SetBitmap(value); }
  QPixmap NextSearchBitmap() const { return nextSearch_->Bitmap(); }
  void SetNextSearchBitmap(const QPixmap& value) { nextSearch_->SetBitmap(value); }

  // Shown as the one row of the drop-down when nothing matches; empty: the
  // drop-down stays closed then.
  const QString& NoMatchText() const { return noMatchText_; }
  void SetNoMatchText(const QString& value) { noMatchText_ = value; }

  TSearchResultEvent OnSearchResult;
  TDropItemApplyStyleEvent OnDropItemApplyStyle;

  // The parts, for owners that style them.
  TSearchPopup* Popup() const { return popup_; }
  TSearchListView* ListView() const { return listView_; }
  QWidget* NavigationBar() const { return navigationBarLayout_; }
  QWidget* PageToolbar() const { return pageToolbarLayout_; }
  TSearchButton* PreviousSearch() const { return previousSearch_; }
  TSearchButton* NextSearch() const { return nextSearch_; }
  const QList<ISearchData*>& SearchResultList() const { return searchResultList_; }
  int CurrentShowIndex() const { return currentShowIndex_; }
  int TotalNumberPages() const { return totalNumberPages_; }

  // Width of the drop-down in the current size mode.
  int DropWidth() const;
  // Runs the delayed search at once.
  void SearchNow();
  // Whether a search is waiting for its delay after typing.
  bool SearchPending() const;  // test seam: kept for the tests.
  void ShowPage(int page);
  void CloseDropDown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ResetSearch();
  void ChooseRow(TSearchListViewItem* item);
  void SelectRow(int index);
  void LayoutPopup(bool pageBarShown);
  void ShowNoMatch();

  TSearchPopup* popup_;
  TSearchListView* listView_;
  QWidget* navigationBarLayout_;
  QWidget* pageToolbarLayout_;
  TSearchButton* previousSearch_;
  TSearchButton* nextSearch_;
  QString promptText_;
  QString noMatchText_;
  int dropItemWidth_ = 350;
  int dropItemHeight_ = 22;
  TAlphaColor dropBackgoundColor_ = 0xFFF0F0F0;
  ISearchDataAdapter* adapter_ = nullptr;
  int dropDownCount_ = 10;
  int currentShowIndex_ = -1;
  int totalNumberPages_ = 0;
  TDropSizeMode dropSizeMode_ = TDropSizeMode::ddmFixedSize;
  TNavigationBarMode navigationBarMode_ = TNavigationBarMode::nbmNoneBar;
  int navigationBarHeight_ = 50;
  int imageButtonSize_ = 30;
  QList<ISearchData*> searchResultList_;
  TAlphaColor dropBorderColor_ = 0xFFD3D3D3;
  QTimer* timer_;
  bool isReturnKeyDown_ = false;
  TSearchMode searchMode_ = TSearchMode::siBitmap;
};

}  // namespace tavlo
