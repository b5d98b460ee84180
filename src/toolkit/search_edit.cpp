/*
 * Searches an adapter's entries for the typed text and offers the matches page by page in a
 * drop-down below the edit. A key release starts a short timer, SearchNow collects the matches in
 * searchResultList_, and ShowPage fills the rows, tagging each with its index in that list.
 * ChooseRow turns the tag back into an entry and hands it to OnSearchResult. Closing the drop-down
 * runs ResetSearch through OnClose, so the list and the page number are gone after any close.
 * Focus stays in the edit throughout, which is why the edit handles the navigation keys itself.
 */
#include "toolkit/search_edit.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include "foundation/errors.h"
#include "foundation/int_text.h"
#include "toolkit/search_data.h"

namespace tavlo {

namespace {

constexpr int kSearchDelayMs = 10;
constexpr int kListMargin = 1;
constexpr TAlphaColor kPromptColor = 0xFFC0C0C0;

// Releasing one of these keys must not search again: that would go back to the first page and row
// after an arrow key, or reopen the drop-down just closed by Return or Escape.
bool StartsNoSearch(int key) {
  switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Escape:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
    case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

bool NoModifiers(const QKeyEvent* e) {
  return !(e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier));
}

}  // namespace

// ---------------------------------------------------------------- TSearchPopup

TSearchPopup::TSearchPopup(QWidget* placementTarget)
    : QWidget(placementTarget, Qt::ToolTip | Qt::FramelessWindowHint), target_(placementTarget) {
  // The edit must keep the focus while the drop-down shows, because its focusOutEvent closes the
  // drop-down and clears the text.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

void TSearchPopup::Open() {
  move(target_->mapToGlobal(QPoint(0, target_->height())));
  show();
  raise();
  // The drop-down is a window of its own that stays on top: a click anywhere
  // else closes it.
  qApp->installEventFilter(this);
}

// OnClose runs even when the pop-up is already hidden, so a close always drops the old results.
void TSearchPopup::Close() {
  qApp->removeEventFilter(this);
  hide();
  if (OnClose) OnClose();
}

bool TSearchPopup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && isVisible()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool inside = widget != nullptr && (widget == this || isAncestorOf(widget) || widget == target_);
    // An application-wide filter also sees presses sent to objects that are not widgets, such as
    // the window object behind a widget; those are skipped and the press on the widget itself
    // decides. A press on the edit counts as inside.
    if (widget != nullptr && !inside) Close();
  }
  return QWidget::eventFilter(watched, event);
}

void TSearchPopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(Fill));
  p.setPen(QPen(ToQColor(Border), 1));
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---------------------------------------------------------------- TLsSearchEdit

TLsSearchEdit::TLsSearchEdit(QWidget* parent) : QLineEdit(parent) {
  setTextMargins(2, 0, 0, 0);
  QPalette pal = palette();
  pal.setColor(QPalette::PlaceholderText, ToQColor(kPromptColor));
  setPalette(pal);

  popup_ = new TSearchPopup(this);
  popup_->Fill = dropBackgoundColor_;
  popup_->Border = dropBorderColor_;
  popup_->OnClose = [this] { ResetSearch(); };

  navigationBarLayout_ = new QWidget(popup_);
  navigationBarLayout_->setVisible(false);
  pageToolbarLayout_ = new QWidget(navigationBarLayout_);
  pageToolbarLayout_->resize(5 * imageButtonSize_, imageButtonSize_);
  previousSearch_ = new TSearchButton(pageToolbarLayout_);
  nextSearch_ = new TSearchButton(pageToolbarLayout_);
  // ShowPage closes the drop-down for a page out of range, so ShowPage also disables these buttons
  // at the first and last page.
  previousSearch_->OnClick = [this](QObject*) { ShowPage(currentShowIndex_ - 1); };
  nextSearch_->OnClick = [this](QObject*) { ShowPage(currentShowIndex_ + 1); };

  listView_ = new TSearchListView(popup_);
  listView_->SetItemHeight(dropItemHeight_);
  listView_->SetCreateItemCount(dropDownCount_);
  listView_->OnItemClick = [this](QObject*, TSearchListViewItem* item) { ChooseRow(item); };

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(kSearchDelayMs);
  connect(timer_, &QTimer::timeout, this, [this] { SearchNow(); });
}

TLsSearchEdit::~TLsSearchEdit() = default;

bool TLsSearchEdit::SearchPending() const { return timer_->isActive(); }

void TLsSearchEdit::SetPromptText(const QString& value) {
  promptText_ = value;
  setPlaceholderText(value);
}

void TLsSearchEdit::SetDropItemHeight(int value) {
  dropItemHeight_ = value;
  listView_->SetItemHeight(value);
}

void TLsSearchEdit::SetDropDownCount(int value) {
  // The count divides the number of matches in SearchNow, so it must not be 0.
  dropDownCount_ = std::max(1, value);
  listView_->SetCreateItemCount(dropDownCount_);
}

void TLsSearchEdit::SetDropBackgoundColor(TAlphaColor value) {
  if (value == dropBackgoundColor_) return;
  dropBackgoundColor_ = value;
  popup_->Fill = value;
  popup_->update();
}

void TLsSearchEdit::SetDropBorderColor(TAlphaColor value) {
  if (value == dropBorderColor_) return;
  dropBorderColor_ = value;
  popup_->Border = value;
  popup_->update();
}

void TLsSearchEdit::SetDropNavigationBarHeight(int value) {
  if (value == navigationBarHeight_) return;
  // The new height takes effect at the next LayoutPopup that shows the bar.
  navigationBarHeight_ = value;
}

void TLsSearchEdit::SetNavigationBarMode(TNavigationBarMode value) {
  if (value == navigationBarMode_) return;
  navigationBarMode_ = value;
  navigationBarLayout_->setVisible(value == TNavigationBarMode::nbmUseBar);
}

int TLsSearchEdit::DropWidth() const {
  switch (dropSizeMode_) {
    case TDropSizeMode::ddmFixedSize: return dropItemWidth_;
    case TDropSizeMode::ddmFllowParentSize: return width();
  }
  throw Exception(QStringLiteral("Error."));
}

void TLsSearchEdit::ResetSearch() {
  listView_->SetItemIndex(-1);
  searchResultList_.clear();
  // -1 means that no page is shown; the paging keys test for it.
  currentShowIndex_ = -1;
  totalNumberPages_ = 0;
}

void TLsSearchEdit::CloseDropDown() { popup_->Close(); }

void TLsSearchEdit::SearchNow() {
  timer_->stop();
  QString q = TrimBlanks(text());
  if (q.isEmpty()) {
    CloseDropDown();
    return;
  }
  // Resets the results without closing, so a drop-down that is already open is refilled in place.
  ResetSearch();
  q = q.toLower();
  if (adapter_) {
    const int count = adapter_->GetCount();
    for (int i = 0; i < count; ++i) {
      ISearchData* entry = adapter_->GetItem(i);
      // The match content is searched, not the display name, and case is ignored on both sides.
      // Missing entries are skipped.
      if (entry && entry->GetMatchContent().toLower().contains(q)) searchResultList_ << entry;
    }
  }
  // An entry named exactly as typed comes first ("Tab" before "Table"); the
  // others keep the adapter's order.
  std::stable_partition(searchResultList_.begin(), searchResultList_.end(),
                        [&q](ISearchData* entry) { return entry->GetDisplayName().toLower() == q; });
  // Rounds up: with 5 rows a page, 11 matches give 15 / 5 = 3 pages, 10 give 14 / 5 = 2 and none
  // give 4 / 5 = 0. Without a no-match text, 0 pages make ShowPage(0) close the drop-down.
  totalNumberPages_ = static_cast<int>((searchResultList_.size() + dropDownCount_ - 1) / dropDownCount_);
  if (searchResultList_.isEmpty() && !noMatchText_.isEmpty()) {
    ShowNoMatch();
    return;
  }
  ShowPage(0);
}

void TLsSearchEdit::ShowNoMatch() {
  // One row that names no entry (its tag matches none), so choosing it does nothing.
  for (int i = 0; i < listView_->Count(); ++i) {
    TSearchListViewItem* row = listView_->GetItem(i);
    if (i > 0) {
      row->hide();
      continue;
    }
    row->show();
    row->SetSearchMode(TSearchMode::siNone);
    row->SetText(noMatchText_);
    row->SetTag(-1);
  }
  listView_->SetShowCount(listView_->Count() > 0 ? 1 : 0);
  navigationBarLayout_->hide();
  LayoutPopup(false);
  nextSearch_->setEnabled(false);
  previousSearch_->setEnabled(false);
  if (!popup_->IsOpen()) popup_->Open();
}

// Fills the rows from one page of results, counted from 0, and opens the drop-down if needed. With
// 5 rows a page and 11 matches, page 2 starts at match 10, so one row is filled and the others are
// hidden.
void TLsSearchEdit::ShowPage(int page) {
  if (page < 0 || page >= totalNumberPages_) {
    CloseDropDown();
    return;
  }
  currentShowIndex_ = page;
  const int first = page * dropDownCount_;
  int filled = 0;
  for (int i = 0; i < listView_->Count(); ++i) {
    TSearchListViewItem* row = listView_->GetItem(i);
    const int match = first + i;
    if (match >= searchResultList_.size()) {
      row->hide();
      continue;
    }
    ISearchData* entry = searchResultList_[match];
    row->show();
    row->SetSearchMode(searchMode_);
    // The style callback runs before the text, tag and bitmap are set, so what is set below
    // replaces any such values it gave the row.
    if (OnDropItemApplyStyle) OnDropItemApplyStyle(row, entry);
    if (searchMode_ == TSearchMode::siBitmap) row->SetBitmap(entry->GetBitmap());
    row->SetText(entry->GetDisplayName());
    // The tag is the index in the whole result list, not in the page, so ChooseRow needs no page
    // number.
    row->SetTag(match);
    ++filled;
  }
  listView_->SetShowCount(filled);
  // The first row is selected at once, so Enter takes the best match; callers that want another
  // row select it after ShowPage.
  if (filled > 0) listView_->SetItemIndex(0);

  bool pageBarShown = false;
  if (navigationBarMode_ == TNavigationBarMode::nbmUseBar) {
    const int w = DropWidth();
    // Below a width of 120 the bar is left out even in bar mode. From 170 on the buttons are 30
    // high in a holder of 150, otherwise 20 in a holder of 90.
    if (w < 120) {
      navigationBarLayout_->hide();
    } else {
      imageButtonSize_ = w >= 170 ? 30 : 20;
      pageToolbarLayout_->resize(w >= 170 ? 150 : 90, imageButtonSize_);
      navigationBarLayout_->show();
      pageBarShown = true;
    }
  }
  // LayoutPopup reads the holder's width and imageButtonSize_, so both must be set before it.
  LayoutPopup(pageBarShown);
  nextSearch_->setEnabled(currentShowIndex_ >= 0 && currentShowIndex_ < totalNumberPages_ - 1);
  previousSearch_->setEnabled(currentShowIndex_ > 0 && currentShowIndex_ < totalNumberPages_);
  if (!popup_->IsOpen()) popup_->Open();
}

void TLsSearchEdit::LayoutPopup(bool pageBarShown) {
  const int w = DropWidth();
  // With the bar, room for a full page is kept even when the last page is short, so the bar does
  // not move while paging. Five rows of 24 with a bar of 30 give 2 + 30 + 120 = 152; without the
  // bar, three rows give 2 + 72 = 74.
  const int rows = pageBarShown ? dropDownCount_ : listView_->ShowCount();
  const int barHeight = pageBarShown ? navigationBarHeight_ : 0;
  const int h = 2 * kListMargin + barHeight + rows * dropItemHeight_;
  popup_->resize(w, h);
  if (pageBarShown) {
    navigationBarLayout_->setGeometry(0, h - barHeight, w, barHeight);
    const int holderW = pageToolbarLayout_->width(), unit = imageButtonSize_;
    pageToolbarLayout_->move((w - holderW) / 2, (barHeight - unit) / 2);
    // Each button is two units wide: in a holder of 150 with a unit of 30 they cover 0 to 60 and
    // 90 to 150.
    previousSearch_->setGeometry(0, 0, 2 * unit, unit);
    nextSearch_->setGeometry(holderW - 2 * unit, 0, 2 * unit, unit);
  }
  listView_->setGeometry(kListMargin, kListMargin, w - 2 * kListMargin, h - barHeight - 2 * kListMargin);
  listView_->LayoutItems();
}

void TLsSearchEdit::SelectRow(int index) {
  if (index >= 0 && index < listView_->ShowCount()) listView_->SetItemIndex(index);
}

void TLsSearchEdit::ChooseRow(TSearchListViewItem* item) {
  if (!item || !popup_->IsOpen()) return;
  const int match = item->Tag();
  if (match < 0 || match >= searchResultList_.size()) return;
  // The entry is taken before closing, because closing empties the result list. The adapter owns
  // the entry, so the pointer outlives the list.
  ISearchData* entry = searchResultList_[match];
  CloseDropDown();
  if (OnSearchResult) OnSearchResult(entry);
}

void TLsSearchEdit::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  const int key = event->key();
  // Remembers that Return was pressed in this edit; keyReleaseEvent then ignores a release whose
  // press went to another control.
  isReturnKeyDown_ = key == Qt::Key_Return || key == Qt::Key_Enter;
  const int row = listView_->ItemIndex();
  switch (key) {
    case Qt::Key_Up:
      if (!popup_->IsOpen()) return;
      if (row > 0) {
        SelectRow(row - 1);
      } else if (currentShowIndex_ > 0) {
        ShowPage(currentShowIndex_ - 1);
        // Moving up from the first row lands on the last row of the previous page; ShowPage has
        // just selected row 0, so this must follow it.
        SelectRow(listView_->ShowCount() - 1);
      }
      break;
    case Qt::Key_Down:
      if (!popup_->IsOpen()) return;
      if (row < listView_->ShowCount() - 1) {
        SelectRow(row + 1);
      } else if (currentShowIndex_ < totalNumberPages_ - 1) {
        ShowPage(currentShowIndex_ + 1);
        SelectRow(0);
      }
      break;
    case Qt::Key_PageUp:
      if (currentShowIndex_ > 0) ShowPage(currentShowIndex_ - 1);
      break;
    case Qt::Key_PageDown:
      if (currentShowIndex_ >= 0 && currentShowIndex_ < totalNumberPages_ - 1) ShowPage(currentShowIndex_ + 1);
      break;
    default:
      return;
  }
  event->accept();
}

void TLsSearchEdit::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  // Repeated releases from a held key are ignored, so the search waits for the real one.
  if (!adapter_ || !NoModifiers(event) || event->isAutoRepeat()) return;
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isReturnKeyDown_ && popup_->IsOpen() &&
      listView_->ShowCount() > 0) {
    // The no-match row is shown without a selection; it is selected here, and ChooseRow then
    // rejects its tag.
    if (listView_->ItemIndex() < 0) SelectRow(0);
    ChooseRow(listView_->GetItem(listView_->ItemIndex()));
  } else if (key == Qt::Key_Escape) {
    CloseDropDown();
  }
  if (!StartsNoSearch(key)) {
    timer_->stop();
    // Each further key starts the wait again, so keys released within 10 ms of each other share
    // one search.
    timer_->start();
  }
}

void TLsSearchEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Each visit starts with an empty edit. Clearing starts no search, since only key releases start
  // the timer.
  clear();
}

void TLsSearchEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A search typed just before leaving must not open the drop-down afterwards.
  timer_->stop();
  CloseDropDown();
  clear();
}

}  // namespace tavlo
