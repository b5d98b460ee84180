/*
 * A combo box whose text field and arrow button send their mouse presses through one event filter,
 * which either toggles the popup list or unlocks the field for typing. Picking a list row goes
 * through SetItemIndex and ShowText and then raises OnChange; finishing an edit writes the text
 * back into the selected item and raises OnTextChange. FItems and the joined FItemText are kept in
 * step, and FOldText holds the last text set or reported, so that only real edits are announced.
 */
#include "toolkit/edit_combo_box.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "toolkit/screen_placement.h"

namespace tavlo {

namespace {

// The arrow button: a light square with a small black triangle in its centre.
class TEditComboArrowButton : public QWidget {
 public:
  // StrongFocus accepts focus by click as well as by Tab; when the focus leaves the field this
  // way, its editingFinished signal closes an open edit.
  explicit TEditComboArrowButton(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(0xFFFAFAFA));
    painter.setRenderHint(QPainter::Antialiasing);
    // "M0,0 L2,0 L1,2" scaled to 7 x 6.
    const QPointF origin((width() - 7) / 2.0, (height() - 6) / 2.0);
    QPainterPath arrow;
    arrow.moveTo(origin);
    arrow.lineTo(origin + QPointF(7, 0));
    arrow.lineTo(origin + QPointF(3.5, 6));
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::black);
  }
};

}  // namespace

TCustomEditComboBox::TCustomEditComboBox(QWidget* parent) : QWidget(parent) {
  FEdit = new QLineEdit(this);
  FEdit->setFrame(false);
  FEdit->setTextMargins(0, 0, 0, 0);
  FEdit->setReadOnly(true);
  FEdit->setAttribute(Qt::WA_TranslucentBackground);
  FEdit->setStyleSheet(QStringLiteral("background: transparent"));
  FEdit->installEventFilter(this);
  // Return raises both this signal and editingFinished, so EndEdit can run twice for one edit; its
  // read-only check turns the second run into a no-op.
  connect(FEdit, &QLineEdit::returnPressed, this, [this] { EndEdit(); });
  connect(FEdit, &QLineEdit::editingFinished, this, [this] { EndEdit(); });
  FBtn = new TEditComboArrowButton(this);
  FBtn->installEventFilter(this);

  FPopup = new QFrame(this, Qt::Popup);
  FPopup->setFrameShape(QFrame::NoFrame);
  FPopup->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #666666; border-top: none; }"));
  auto* layout = new QVBoxLayout(FPopup);
  // Leaves one pixel at the left, right and bottom for the frame's border, and none at the top,
  // where the border is switched off.
  layout->setContentsMargins(1, 0, 1, 1);
  FList = new QListWidget(FPopup);
  FList->setFrameShape(QFrame::NoFrame);
  FList->setStyleSheet(QStringLiteral("QListWidget { background: white; border: none; }"));
  FList->setUniformItemSizes(true);
  layout->addWidget(FList);
  connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListItemChosen(item); });
  resize(160, 18);
}

TCustomEditComboBox::~TCustomEditComboBox() = default;

// Leaves the selected index and the shown text alone; call SetItemIndex afterwards to show an
// entry of the new list.
void TCustomEditComboBox::SetItems(const QStringList& Value) {
  FItems = Value;
  RebuildItemText();
}

void TCustomEditComboBox::SetItemText(const QString& Value) {
  // Splitting an empty string would give one empty item, hence the separate case. With the default
  // comma, "a,,b" gives three items, the middle one empty.
  FItems = Value.isEmpty() ? QStringList() : Value.split(FDelimiter);
  FItemText = Value;
}

void TCustomEditComboBox::SetRowCount(int Value) { FRowCount = std::max(1, Value); }

void TCustomEditComboBox::SetItemHeight(int Value) { FItemHeight = std::max(1, Value); }

// Does not raise OnChange, which is left to ListItemChosen. An index outside the list is stored as
// given and shows an empty text.
void TCustomEditComboBox::SetItemIndex(int Value) {
  FItemIndex = Value;
  ShowText(Value >= 0 && Value < FItems.size() ? FItems.at(Value) : QString());
}

QString TCustomEditComboBox::Text() const { return FEdit->text(); }

// Only the cursor changes here; the field stays read-only until a left press unlocks it in
// eventFilter.
void TCustomEditComboBox::SetCanEdit(bool Value) {
  FCanEdit = Value;
  FEdit->setCursor(Value ? Qt::IBeamCursor : Qt::ArrowCursor);
}

// Asks the window itself instead of keeping a flag, because Qt closes a Qt::Popup window on an
// outside click without going through ClosePopup.
bool TCustomEditComboBox::IsPopup() const { return FPopup->isVisible(); }

void TCustomEditComboBox::TogglePopup() {
  if (IsPopup()) {
    ClosePopup();
  } else {
    OpenPopup();
  }
}

void TCustomEditComboBox::OpenPopup() {
  // Also protects the code below: with no items the fallback row would be -1 and FItems.at() would
  // be out of range.
  if (FItems.isEmpty()) return;
  // The list widget is filled lazily: its rows are compared with FItems and rebuilt only if they
  // differ.
  QStringList shown;
  for (int i = 0; i < FList->count(); ++i) shown << FList->item(i)->text();
  if (shown != FItems) {
    FList->clear();
    FList->addItems(FItems);
    for (int i = 0; i < FList->count(); ++i) FList->item(i)->setSizeHint(QSize(width(), FItemHeight));
  }
  int row = FItems.indexOf(Text());
  if (row < 0) {
    row = static_cast<int>(FItems.size()) - 1;
    ShowText(FItems.at(row));
  }
  FList->setCurrentRow(row);
  const int rows = std::min(FRowCount, static_cast<int>(FItems.size()));
  // With 8 items, 5 rows and a height of 24 this gives 5 * 24 + 1 = 121 pixels; the extra one is
  // the layout's bottom margin. Two items give 49.
  FPopup->resize(width(), FItemHeight * rows + 1);
  MovePopupOnScreen(FPopup, mapToGlobal(QPoint(0, height())));
  FPopup->show();
}

void TCustomEditComboBox::ClosePopup() { FPopup->hide(); }

void TCustomEditComboBox::ListItemChosen(QListWidgetItem* item) {
  ClosePopup();
  const int index = FList->row(item);
  // Picking the row that is already selected only closes the list and raises no OnChange.
  if (index < 0 || index == FItemIndex) return;
  SetItemIndex(index);
  if (OnChange) OnChange(this);
}

// Moves the comparison text along with the shown one, so a text set by code is not reported as an
// edit by EndEdit.
void TCustomEditComboBox::ShowText(const QString& AText) {
  FEdit->setText(AText);
  FOldText = AText;
}

void TCustomEditComboBox::EndEdit() {
  if (FEdit->isReadOnly()) return;
  FEdit->setReadOnly(true);
  const QString text = FEdit->text();
  if (FItemIndex >= 0 && FItemIndex < FItems.size()) {
    FItems[FItemIndex] = text;
    RebuildItemText();
  }
  if (text != FOldText) {
    // Updated before the callback, so a handler that ends up in EndEdit again does not get the
    // same change twice.
    FOldText = text;
    if (OnTextChange) OnTextChange(this);
  }
}

void TCustomEditComboBox::RebuildItemText() { FItemText = FItems.join(FDelimiter); }

void TCustomEditComboBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QColor::fromRgba(0xFF999999));
  // drawRect with a one-pixel pen reaches one pixel beyond the given width and height, so the
  // rectangle is shrunk to keep the right and bottom lines visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TCustomEditComboBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // At the initial 160 x 18 the button is 16 pixels square at x = 143 and the field is 140 wide
  // from x = 2, which leaves the one-pixel border free all round.
  const int side = std::max(0, height() - 2);
  FBtn->setGeometry(width() - 1 - side, 1, side, side);
  FEdit->setGeometry(2, 1, std::max(0, width() - side - 4), std::max(0, height() - 2));
}

bool TCustomEditComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == FBtn) {
      TogglePopup();
      return true;
    }
    if (watched == FEdit) {
      if (!FCanEdit) {
        TogglePopup();
        return true;
      }
      // The press is not consumed here, so the field still receives it and can place its text
      // cursor. In this mode only the arrow button opens the list.
      if (FEdit->isReadOnly()) {
        FEdit->setReadOnly(false);
        FEdit->setFocus(Qt::MouseFocusReason);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavlo
