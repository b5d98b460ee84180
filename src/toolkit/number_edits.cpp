/*
 * Implements number entry for a line edit and an editable combo box on one shared state. Typed
 * keys pass a character filter; Enter, loss of focus, a list pick or an assignment in code leads
 * to CommitNow. There the model parses, clamps and reformats the text, and OnChange follows if the
 * text differs from the last commit. The model keeps a reference text to fall back on, which
 * Entering renews when the control gets the focus. Leaving and Entering work as a pair, since one
 * parks the change handler and the other restores it.
 */
#include "toolkit/number_edits.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/conversions.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

// Leaves *value untouched on failure, so callers can try several texts in turn. Text outside the
// 32-bit range counts as unreadable.
bool ReadInt(const QString& text, qint32* value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) *value = v;
  return ok;
}

qint32 StrictInt(const QString& text) {
  qint32 value = 0;
  if (!ReadInt(text, &value)) {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  }
  return value;
}

// A whole-number line edit admits the minus sign whatever its minimum; the other cases need a
// negative one. The minimum is read when SetNumberType runs, so it has to be set before the type
// to count here.
QString FilterFor(TNumValueType type, qint32 minValue, bool combo) {
  if (type == TNumValueType::Integer) {
    return !combo || minValue < 0 ? QStringLiteral("-0123456789") : QStringLiteral("0123456789");
  }
  return minValue < 0 ? QStringLiteral("-.0123456789") : QStringLiteral(".0123456789");
}

}  // namespace

void TNumberModel::Verify(const QString& s) {
  bool isValid = true;
  if (s.isEmpty()) {
    // Where empty text is allowed, text_ keeps its earlier number and ValidateText hands the empty
    // text back as it is.
    if (!IsAllowEmpty) {
      text_ = QString::number(DefaultValue);
      isValid = false;
    }
  } else {
    if (oldText_.isEmpty()) {
      // A control that never had the focus has no reference yet.
      oldText_ = QString::number(DefaultValue);
      isValid = false;
    }
    // Equal or reversed bounds switch clamping off, so a fresh model with 0 and 0 has no limits.
    const bool ranged = MinValue < MaxValue;
    if (NumberType == TNumValueType::Integer) {
      qint32 v = 0;
      // With range 0 to 100 and reference "50", "abc" becomes 50 and still counts as valid, while
      // "250" becomes 100 and is reported invalid. If the reference is no number either, StrictInt
      // throws.
      if (!ReadInt(s, &v)) v = StrictInt(oldText_);
      if (ranged && v < MinValue) {
        v = MinValue;
        isValid = false;
      }
      if (ranged && v > MaxValue) {
        v = MaxValue;
        isValid = false;
      }
      text_ = QString::number(v);
    } else {
      double x = 0;
      try {
        x = StrToFloatInvariant(s);
      } catch (const EConvertError&) {
        x = StrToFloatInvariant(oldText_);
      }
      if (ranged && x < static_cast<double>(MinValue)) {
        x = MinValue;
        isValid = false;
      }
      if (ranged && x > static_cast<double>(MaxValue)) {
        x = MaxValue;
        isValid = false;
      }
      text_ = FloatToStrInvariant(x);
    }
    // A corrected value does not become the reference: after "250" was cut to 100, the fallback is
    // still "50".
    if (isValid) oldText_ = text_;
  }
  // Runs last, so the handler already finds the final number in Text().
  if (OnVerify) OnVerify(this, isValid);
}

qint32 TNumberModel::Value() const {
  qint32 v = 0;
  if (ReadInt(text_, &v) || ReadInt(oldText_, &v)) return v;
  return DefaultValue;
}

float TNumberModel::FloatValue() const {
  // NaN marks unreadable text, because 0 is a legitimate value and could not be told apart from a
  // failure.
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  double x = StrToFloatDefInvariant(text_, kNone);
  if (std::isnan(x)) x = StrToFloatDefInvariant(oldText_, kNone);
  if (std::isnan(x)) x = DefaultValue;
  return static_cast<float>(x);
}

QString TNumberModel::ReferenceText(const QString& text) const {
  // A decimal field keeps its decimals as the fallback, not just the whole part.
  if (NumberType == TNumValueType::Float) {
    const double x = StrToFloatDefInvariant(text, 0);
    return FloatToStrInvariant(x);
  }
  qint32 v = 0;
  return QString::number(ReadInt(text, &v) ? v : 0);
}

QString TNumberCommit::ValidateText(const QString& text) {
  model_->Verify(text);
  // With auto-correct on, "007" is shown as "7". With it off, the field keeps what was typed
  // although the model holds the corrected number.
  if (text != model_->Text() && model_->IsAutoCorrect && (!model_->IsAllowEmpty || !text.isEmpty())) {
    return model_->Text();
  }
  return text;
}

bool TNumberCommit::Commit(QString* text) {
  // Compares with the text shown after the last commit, not the one typed. "250" cut to "100" is
  // stored as "100", so losing the focus after Enter raises no second change event.
  if (*text == committed_) return false;
  *text = ValidateText(*text);
  committed_ = *text;
  return true;
}

// commit_ takes the raw model pointer, so model_ has to stay declared before it.
TNumberControlState::TNumberControlState(qint32 oldValue)
    : model_(std::make_unique<TNumberModel>()), commit_(model_.get()), oldValue_(oldValue) {
  model_->MinValue = 0;
  model_->MaxValue = 100;
}

TNumberControlState::~TNumberControlState() = default;

QString TNumberControlState::TextToAssign(const QString& text, const QString& current) {
  model_->Verify(text);
  if (current != model_->Text() && model_->IsAutoCorrect && model_->IsAllowEmpty &&
      !current.isEmpty()) {
    return model_->Text();
  }
  return text;
}

bool TNumberControlState::AllowsKey(const QKeyEvent* event) const {
  // Shortcuts (select all, copy, paste) are no typed characters.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
  return AllowsTyped(event->text());
}

bool TNumberControlState::AllowsTyped(const QString& typed) const {
  // Backspace, Tab and the like carry no text or an unprintable character and must pass, or the
  // field could not be edited. An empty filter admits everything.
  if (typed.isEmpty() || !typed.at(0).isPrint() || filterChar_.isEmpty()) return true;
  return std::all_of(typed.begin(), typed.end(), [&](QChar c) { return filterChar_.contains(c); });
}

QString TNumberControlState::Filtered(const QString& text) const {
  if (filterChar_.isEmpty()) return text;
  QString result;
  for (QChar c : text) {
    if (filterChar_.contains(c)) result += c;
  }
  return result;
}

void TNumberControlState::Leaving() {
  // Without accept-on-exit, leaving commits quietly: the change handler is parked.
  if (!acceptExit_) {
    oldOnChange_ = std::move(OnChange);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly to keep the
    // coming commit silent.
    OnChange = nullptr;
  }
}

void TNumberControlState::Entering(const QString& current) {
  // From here on, unreadable typing falls back to the number found at focus entry, or to 0 if that
  // text was no number.
  model_->SetOldText(model_->ReferenceText(current));
  if (!acceptExit_ && oldOnChange_) OnChange = std::move(oldOnChange_);
}

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent), TNumberControlState(0) {
  SetNumberType(TNumValueType::Integer);
}

void TNumberEdit::SetNumberType(TNumValueType type) {
  model_->NumberType = type;
  filterChar_ = FilterFor(type, model_->MinValue, false);
}

void TNumberEdit::CommitNow() {
  QString shown = text();
  if (!CommitText(&shown)) return;
  // The corrected text goes in before OnChange, so the handler reads what the user sees.
  if (shown != text()) setText(shown);
  if (OnChange) OnChange(this);
}

void TNumberEdit::SetText(const QString& s) {
  const QString t = TextToAssign(s, text());
  if (t == text()) {
    // Nothing changes on screen, so the text is only noted as committed and no change event is
    // raised.
    commit_.SetCommitted(t);
    return;
  }
  // The assigned text may stand uncorrected for a moment: with a maximum of 100, "250" is set
  // first and CommitNow turns it into "100". Verification can thus run twice for one assignment.
  setText(Filtered(t));
  setCursorPosition(0);
  CommitNow();
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Commits before the base class emits returnPressed, so its listeners see the corrected text.
    CommitNow();
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (!AllowsKey(event)) {
    // Accepting a refused key keeps it from travelling on to the parent widget.
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
  // Must precede the commit, which would otherwise still reach the change handler.
  Leaving();
  CommitNow();
  QLineEdit::focusOutEvent(event);
  deselect();
}

void TNumberEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectAll();
  Entering(text());
}

TNumberComboEdit::TNumberComboEdit(QWidget* parent)
    : QComboBox(parent), TNumberControlState(1000000000) {
  // Has to come first, since lineEdit() is null until the combo box is editable.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);  // typing "6" must stay 6, not become the listed 60
  lineEdit()->installEventFilter(this);
  SetNumberType(TNumValueType::Integer);
  // A pick from the list is committed once Qt has put the picked text in the
  // field; closing the list comes before that, so it cannot commit.
  connect(this, &QComboBox::activated, this, [this](int) { CommitNow(); });
}

TNumberComboEdit::~TNumberComboEdit() {
  if (lineEdit() != nullptr) lineEdit()->removeEventFilter(this);
}

void TNumberComboEdit::SetNumberType(TNumValueType type) {
  model_->NumberType = type;
  filterChar_ = FilterFor(type, model_->MinValue, true);
}

void TNumberComboEdit::CommitNow() {
  QString shown = currentText();
  if (!CommitText(&shown)) return;
  if (shown != currentText()) setEditText(shown);
  if (OnChange) OnChange(this);
}

void TNumberComboEdit::SetText(const QString& s) {
  const QString t = TextToAssign(s, currentText());
  // The text may already stand in the field (a list item picked in code):
  // it is still what the next edit is compared with.
  if (t == currentText()) {
    commit_.SetCommitted(t);
    return;
  }
  setEditText(Filtered(t));
  lineEdit()->setCursorPosition(0);
  CommitNow();
}

void TNumberComboEdit::wheelEvent(QWheelEvent* event) {
  // Wheel up moves to a higher index and wheel down to a lower one, stopping at the ends. The
  // upper clamp comes last, so an empty list yields -1, meaning no selection. An index set in code
  // emits no activated signal, so the new text waits for the next commit.
  int index = currentIndex() + (event->angleDelta().y() < 0 ? -1 : 1);
  if (index < 0) index = 0;
  if (index > count() - 1) index = count() - 1;
  setCurrentIndex(index);
  event->accept();
}

bool TNumberComboEdit::RefusesKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    CommitNow();
    // Enter is not refused, so the base class still gets it after the commit.
    return false;
  }
  return !AllowsKey(event);
}

void TNumberComboEdit::keyPressEvent(QKeyEvent* event) {
  if (RefusesKey(event)) {
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void TNumberComboEdit::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  // The own list opening and closing does not leave the control.
  if (event->reason() == Qt::PopupFocusReason) return;
  lineEdit()->selectAll();
  Entering(currentText());
}

void TNumberComboEdit::focusOutEvent(QFocusEvent* event) {
  // Opening the own list neither parks the handler nor commits, matching the early return in
  // focusInEvent.
  if (event->reason() == Qt::PopupFocusReason) {
    QComboBox::focusOutEvent(event);
    return;
  }
  Leaving();
  CommitNow();
  QComboBox::focusOutEvent(event);
  lineEdit()->deselect();
}

bool TNumberComboEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress && RefusesKey(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace tavlo
