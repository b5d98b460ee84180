/*
 * Runs the percentage box: typed, picked and wheeled text is normalised and handed to the change
 * callbacks. Enter, a list pick and a wheel step go through Commit, which compares the text with
 * FReportedText; leaving the box goes through SetText instead. Both end in DoChange, which records
 * the reported text before calling out. SetValue also uses SetText, but with FAllowCauseChange
 * switched off, so values set by the program stay silent.
 */
#include "properties/percent_combo_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include "foundation/deferred_call.h"

namespace tavlo {

namespace {

const QString kPercent = QStringLiteral("%");

int NumberOf(const QString& item, bool* ok) {
  QString digits = item;
  digits.remove(kPercent);
  return digits.trimmed().toInt(ok);
}

}  // namespace

TPercentComboEdit::TPercentComboEdit(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);  // typing "5" must not turn into "50%"
  lineEdit()->setMaxLength(4);
  lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9%]*")), this));
  lineEdit()->installEventFilter(this);
  SetItems({QStringLiteral("6%"), QStringLiteral("12%"), QStringLiteral("16%"),
            QStringLiteral("25%"), QStringLiteral("33%"), QStringLiteral("50%"),
            QStringLiteral("66%"), QStringLiteral("80%"), QStringLiteral("100%"),
            QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%"),
            QStringLiteral("300%"), QStringLiteral("400%")});
  // Filling an empty combo box selects its first row; this leaves nothing chosen until a value is
  // set.
  setCurrentIndex(-1);
  // activated fires for the user's picks, not for setCurrentIndex, so wheelEvent has to call
  // Commit itself.
  connect(this, &QComboBox::activated, this, [this](int) { Commit(); });
}

QString TPercentComboEdit::NormaliseText(const QString& text) {
  QString s = text.trimmed();
  const qsizetype percent = s.indexOf(kPercent);
  // With "05%7" the cut gives "05%" and the zero loop "5%"; "0%" shrinks to "%" and comes back
  // empty.
  if (percent >= 0) s.truncate(percent + 1);
  while (s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
  QString digits = s;
  digits.remove(kPercent);
  const bool hasDigit = std::any_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
  return hasDigit ? s : QString();
}

int TPercentComboEdit::Clamp(int value) const {
  // -1 switches a limit off. The upper limit is applied last, so it wins if the two cross.
  if (FMinValue != -1 && value < FMinValue) value = FMinValue;
  if (FMaxValue != -1 && value > FMaxValue) value = FMaxValue;
  return value;
}

int TPercentComboEdit::GetValue() const {
  bool ok = false;
  int value = NumberOf(NormaliseText(currentText()), &ok);
  if (!ok) value = 100;
  return Clamp(value);
}

void TPercentComboEdit::SetValue(int Value) {
  FValue = Clamp(Value);
  const bool allow = FAllowCauseChange;
  // SetText would otherwise report through DoChange. The caller's flag is put back afterwards, and
  // FReportedText is brought level so that a later Commit sees nothing new.
  FAllowCauseChange = false;
  SetText(QString::number(FValue) + kPercent);
  FAllowCauseChange = allow;
  FReportedText = currentText();
}

QStringList TPercentComboEdit::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  return items;
}

void TPercentComboEdit::SetItems(const QStringList& Value) {
  // clear() also empties the edit field, so the shown text is kept and put back.
  const QString shown = currentText();
  clear();
  addItems(Value);
  setEditText(shown);
  if (Value.isEmpty()) {
    FMinValue = 0;
    FMaxValue = 100;
    setMaxVisibleItems(1);
    return;
  }
  setMaxVisibleItems(static_cast<int>(Value.size()));
  bool ok = false;
  // The limits come from the ends of the list, so its entries must run upwards; NeighbourRow
  // relies on that order too.
  FMinValue = NumberOf(Value.first(), &ok);
  FMaxValue = NumberOf(Value.last(), &ok);
}

void TPercentComboEdit::SetText(const QString& Value) {
  if (Value == currentText()) return;
  setEditText(Value);
  lineEdit()->setCursorPosition(0);
  lineEdit()->deselect();
  if (FAllowCauseChange) DoChange();
}

void TPercentComboEdit::DoChange() {
  // Recorded before the callback, so a Commit made from inside it with the same text reports
  // nothing.
  FReportedText = currentText();
  FValue = GetValue();
  if (OnChange) {
    OnChange(this);
  } else if (OnChangeProc) {
    OnChangeProc(GetValue());
  }
}

void TPercentComboEdit::Commit() {
  const QString normal = NormaliseText(currentText());
  if (normal != currentText()) setEditText(normal);
  if (currentText() != FReportedText && FAllowCauseChange) DoChange();
}

void TPercentComboEdit::SelectAllLater(int delayMs, bool focusFirst) {
  CallByTimeOut(
      delayMs,
      [this, focusFirst] {
        if (focusFirst) setFocus();
        if (hasFocus()) lineEdit()->selectAll();
      },
      this);
}

void TPercentComboEdit::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  SelectAllLater(10, false);
}

void TPercentComboEdit::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Opening the list moves the focus to it; the box is not being left.
  if (event->reason() == Qt::PopupFocusReason) return;
  QString typed = currentText();
  typed.remove(kPercent);
  typed = typed.trimmed();
  // Empty or unreadable text falls back to the last value: with FValue 66 a cleared field shows
  // "66%" again, while "3" becomes "6%" under the default limits.
  int value = FValue;
  if (!typed.isEmpty()) {
    bool ok = false;
    value = typed.toInt(&ok);
    if (!ok) value = FValue;
  }
  SetText(QString::number(Clamp(value)) + kPercent);
}

void TPercentComboEdit::keyPressEvent(QKeyEvent* event) {
  // Enter stops here, so neither the combo box nor a parent, such as a dialog with a default
  // button, acts on it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Commit();
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void TPercentComboEdit::keyReleaseEvent(QKeyEvent* event) {
  QComboBox::keyReleaseEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) SelectAllLater(1, true);
}

void TPercentComboEdit::mousePressEvent(QMouseEvent* event) {
  QComboBox::mousePressEvent(event);
  SelectAllLater(10, false);
}

int TPercentComboEdit::NeighbourRow(bool ADown) const {
  // The list runs from the smallest percentage down to the largest.
  const int shown = GetValue();
  // Walks from the end that makes the first hit the nearest entry: at 60 in the default list, down
  // finds 66 in row 6 and up finds 50 in row 5.
  for (int step = 0; step < count(); ++step) {
    const int row = ADown ? step : count() - 1 - step;
    bool ok = false;
    const int value = NumberOf(itemText(row), &ok);
    if (ok && (ADown ? value > shown : value < shown)) return row;
  }
  return -1;
}

void TPercentComboEdit::wheelEvent(QWheelEvent* event) {
  // A notch steps from the value shown, which the list row may not match after
  // a typed value or a zoom made elsewhere.
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const int delta = event->angleDelta().y();
  if (!style()->styleHint(QStyle::SH_ComboBox_AllowWheelScrolling, &option, this) || delta == 0) {
    QComboBox::wheelEvent(event);
    return;
  }
  // Accepted even at the end of the list, so a scrolling parent does not move instead.
  event->accept();
  const int row = NeighbourRow(delta < 0);
  if (row < 0) return;
  setCurrentIndex(row);
  CallByTimeOut(1, [this] { Commit(); }, this);
}

bool TPercentComboEdit::eventFilter(QObject* watched, QEvent* event) {
  // A press in the text field lands on the field, not on the box.
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) SelectAllLater(10, false);
  return QComboBox::eventFilter(watched, event);
}

}  // namespace tavlo
