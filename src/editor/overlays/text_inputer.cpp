/*
 * Shows a small text editor on top of the main form and writes the typed text back to the
 * component being edited. SetMaster() must come first: it binds the component, picks the one-line
 * or the multi-line field and remembers the starting text. Popup() or PopupOver() then places the
 * widget and ends in Shown(), which takes the focus and switches undo off. Close() reverses that,
 * and on a confirmed change it stores the text as one undoable property command. Both fields are
 * driven through FCurrentInputer, so the rest seldom needs to know which one is active.
 */
#include "editor/overlays/text_inputer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <algorithm>
#include <cmath>

#include "components/base/component_commands.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_text_component.h"
#include "components/base/text_interfaces.h"
#include "core/page_worker_interfaces.h"
#include "core/undo_manager.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"

namespace tavlo {

namespace {

constexpr int kFontSize = 14;
// Limits Popup() only; PopupOver() follows the width of the given rectangle, but never goes below
// kMinWidth unless the form itself is narrower.
constexpr float kMaxWidth = 500;
constexpr int kMinWidth = 60;

// Only family and style come from the style; the size is the inputer's own.
void ApplyInputerFont(QWidget* AEditor) {
  QFont font = QApplication::font();
  font.setPixelSize(kFontSize);
  AEditor->setFont(font);
}

}  // namespace

TEditInputer::TEditInputer(QWidget* AParent) : QLineEdit(AParent) {
  setObjectName(QStringLiteral("editStyle"));
  connect(this, &QLineEdit::textChanged, this, [this] { EditValidating(); });
}

void TEditInputer::SetText(const QString& AText) {
  setText(AText);
  selectAll();
}

// Strips line breaks from the one-line field and moves the cursor back by the number removed
// before it. With "ab\r\ncd" and the cursor at 6, two breaks go and the cursor lands at 4, still
// after "d".
void TEditInputer::EditValidating() {
  QString value = text();
  if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'))) return;
  const int cursor = cursorPosition();
  const int before = static_cast<int>(value.left(cursor).count(QLatin1Char('\r')) + value.left(cursor).count(QLatin1Char('\n')));
  value.remove(QLatin1Char('\r'));
  value.remove(QLatin1Char('\n'));
  // Keeps setText() from emitting textChanged and entering this method again.
  const QSignalBlocker block(this);
  setText(value);
  setCursorPosition(cursor - before);
}

TMemoInputer::TMemoInputer(QWidget* AParent) : QPlainTextEdit(AParent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// Sums the laid-out blocks, so wrapped lines count, then adds the document margin and the frame on
// both sides. Three blocks of 17 with a margin of 4 and a frame of 1 give 51 + 8 + 2 = 61.
int TMemoInputer::ContentHeight() const {
  qreal h = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    h += blockBoundingRect(block).height();
  }
  return static_cast<int>(std::ceil(h + 2 * document()->documentMargin())) + 2 * frameWidth();
}

TFeskTextInputer::TFeskTextInputer(TFeskPageWorker* AOwner) : QWidget(nullptr), FPageWorker(AOwner) {
  AssertTrue(AOwner != nullptr, QStringLiteral("The text inputer's owner must be a page editor"));
  setObjectName(QStringLiteral("TextInputer"));
  setFocusPolicy(Qt::StrongFocus);
  FEdit = new TEditInputer(this);
  FMemo = new TMemoInputer(this);
  for (QWidget* editor : {static_cast<QWidget*>(FEdit), static_cast<QWidget*>(FMemo)}) {
    ApplyInputerFont(editor);
    editor->installEventFilter(this);
    editor->move(0, 0);
  }
  FMemo->hide();
  FCurrentInputer = FEdit;
  // While the memo lies over a component, its height follows the text, so each edit places it
  // again to keep the vertical alignment.
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
    if (FIsOver && isVisible()) PlaceMemo();
  });
  hide();
}

TFeskTextInputer::~TFeskTextInputer() {
  disconnect(FMasterWatch);
  // Shown once, the main form is its parent and may free it first.
  if (FPageWorker->FTextInputer == this) FPageWorker->FTextInputer = nullptr;
}

bool TFeskTextInputer::IsMultiLine() const { return _IMaster != nullptr && _IMaster->IsMultiLineInput(); }

void TFeskTextInputer::SetMaster(TFeskComponent* Value) {
  // Without this, the destruction of the previous component would clear the new one.
  disconnect(FMasterWatch);
  FMaster = Value;
  _IMaster = nullptr;
  if (Value != nullptr) {
    FMasterWatch = connect(Value, &QObject::destroyed, this, [this] { MasterDestroyed(); });
  }
  _IMaster = dynamic_cast<IComTextInputer*>(Value);
  // Null also ends here, as the cast yields null. _IMaster then stays null, which makes
  // PreparePopup() refuse to open.
  if (_IMaster == nullptr) throw Exception(QStringLiteral("This Control must be support INeedTextInputerCom interface."));
  // The editor that will show gets the text, so the unchanged-text check
  // compares what the user actually sees.
  UpdateInputerKind();
  LoadText();
}

void TFeskTextInputer::LoadText() {
  FCurrentInputer->SetText(_IMaster->GetInputerText());
  // Read back from the field, not from the component, because the field may have changed the text:
  // "a\nb" becomes "ab" in the one-line field, and that alone must not count as an edit.
  FOldText = FCurrentInputer->GetText();
}

void TFeskTextInputer::UpdateInputerKind() {
  const bool multi = IsMultiLine();
  FMemo->setVisible(multi);
  FEdit->setVisible(!multi);
  FCurrentInputer = multi ? static_cast<ITextInputer*>(FMemo) : static_cast<ITextInputer*>(FEdit);
}

// Returns the window to place the popup in, or null when no component is bound or there is no
// scroll area; the callers then show nothing.
QWidget* TFeskTextInputer::PreparePopup() {
  if (_IMaster == nullptr) return nullptr;
  QWidget* form = FPageWorker->ScrollArea() != nullptr ? FPageWorker->ScrollArea()->window() : nullptr;
  if (form == nullptr) return nullptr;
  // setParent() also hides the widget, so it is called only when the window differs, and Shown()
  // makes the widget visible afterwards.
  if (parentWidget() != form) setParent(form);
  raise();
  FCurrentInputer->SetText(_IMaster->GetInputerText());
  if (FCurrentInputer == FMemo) {
    auto* text = dynamic_cast<TFeskTextComponent*>(FMaster.data());
    const bool wrap = text == nullptr || !text->IsParseText();
    FMemo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }
  return form;
}

void TFeskTextInputer::Popup(float X, float Y) {
  QWidget* form = PreparePopup();
  if (form == nullptr) return;
  FIsOver = false;
  AlignText(Qt::AlignLeft | Qt::AlignVCenter);

  float h = 0;
  if (FCurrentInputer == FMemo) {
    h = static_cast<float>(form->height()) / 3;
  } else {
    h = static_cast<float>(FEdit->height());
  }
  const float clientWidth = static_cast<float>(form->width());
  const float clientHeight = static_cast<float>(form->height());
  // The width is at most 500, and the position is pulled back inside the form: in a form 1000
  // wide, X = 700 becomes 500.
  const float w = clientWidth < kMaxWidth ? clientWidth : kMaxWidth;
  if (X < 0) X = 0;
  if (Y < 0) Y = 0;
  if (X > clientWidth - w) X = clientWidth - w;
  if (Y > clientHeight - h) Y = clientHeight - h;

  const int width = static_cast<int>(std::lround(w));
  const int height = static_cast<int>(std::lround(h));
  FCurrentInputer->AsWidget()->setGeometry(0, 0, width, height);
  setGeometry(static_cast<int>(std::lround(X)), static_cast<int>(std::lround(Y)), width, height);
  Shown();
}

void TFeskTextInputer::PopupOver(const QRectF& ARect, Qt::Alignment AAlign) {
  QWidget* form = PreparePopup();
  if (form == nullptr) return;
  const bool memo = FCurrentInputer == FMemo;
  AlignText(AAlign);
  // A tiny component still gets room for a line of text.
  const int lineHeight = memo ? FMemo->fontMetrics().height() + 2 * FMemo->frameWidth() + 8 : FEdit->sizeHint().height();
  // The size is settled before the position, since the clamps depend on it. In a form 800 wide, a
  // rectangle 20 wide at x = 790 gets w = 60 and moves to x = 740.
  const int w = std::min(form->width(), std::max(static_cast<int>(std::lround(ARect.width())), kMinWidth));
  const int h = std::min(form->height(), std::max(static_cast<int>(std::lround(ARect.height())), lineHeight));
  const int x = std::clamp(static_cast<int>(std::lround(ARect.x())), 0, std::max(0, form->width() - w));
  const int y = std::clamp(static_cast<int>(std::lround(ARect.y())), 0, std::max(0, form->height() - h));
  setGeometry(x, y, w, h);
  FIsOver = true;
  if (memo) {
    PlaceMemo();
  } else {
    FEdit->setGeometry(0, 0, w, h);
  }
  Shown();
}

void TFeskTextInputer::AlignText(Qt::Alignment AAlign) {
  FEdit->setAlignment(AAlign);
  QTextOption option = FMemo->document()->defaultTextOption();
  // The text option takes just the horizontal part; PlaceMemo() produces the vertical part by
  // moving the memo.
  option.setAlignment(AAlign & Qt::AlignHorizontal_Mask);
  FMemo->document()->setDefaultTextOption(option);
  FVertAlign = AAlign & Qt::AlignVertical_Mask;
}

void TFeskTextInputer::PlaceMemo() {
  // Text taller than the widget gets the full height. Otherwise, with a height of 100 and content
  // of 40, y is 0 for top, 30 for centre and 60 for bottom.
  const int h = std::min(height(), FMemo->ContentHeight());
  int y = 0;
  if (FVertAlign & Qt::AlignVCenter) y = (height() - h) / 2;
  if (FVertAlign & Qt::AlignBottom) y = height() - h;
  FMemo->setGeometry(0, y, width(), h);
}

void TFeskTextInputer::Shown() {
  show();
  FCurrentInputer->SetFocus();
  FCurrentInputer->SelectAll();
  if (OnTextInputerVisibleChange) OnTextInputerVisibleChange(this, true, -1);
  TUndoManager* undo = FPageWorker->GetUndoManager();
  // The flag is set only if undo was on, so Close() won't enable a manager that was already off.
  if (undo != nullptr && undo->Enable()) {
    undo->SetEnable(false);
    FUndoSwitchedOff = true;
  }
}

void TFeskTextInputer::Close(int CloseResult) {
  // Comes before the hidden check, so undo is restored even if the widget is already hidden, and
  // before AddCommand() below.
  if (FUndoSwitchedOff) {
    FUndoSwitchedOff = false;
    if (TUndoManager* undo = FPageWorker->GetUndoManager()) undo->SetEnable(!FPageWorker->IsEditingRepeater);
  }
  if (isHidden()) return;
  // Hiding first makes any nested Close() return at the check above instead of committing twice.
  hide();
  const QString edited = FCurrentInputer->GetText();
  if (CloseResult == kConfirm && FMaster != nullptr && _IMaster != nullptr && edited != FOldText) {
    const QString propName = _IMaster->GetInputPropName();
    FPageWorker->_FIsDelayDisplayLinkDragBtn = true;
    const QString current = _IMaster->GetInputerText();
    // No command is recorded if the component already holds the edited text.
    if (current != edited) {
      auto cmd = std::make_unique<TPropertyCmd>();
      cmd->AddPropValue(FMaster, propName, current, edited, false, false);
      _IMaster->SetInputerText(edited);
      if (TUndoManager* undo = FPageWorker->GetUndoManager()) undo->AddCommand(std::move(cmd));
      if (IPageWorkerLayer* layer = FMaster->PageLayer())
        if (IWorkerEditor* editor = layer->GetWorkerEditor()) editor->NotifyPropertiesChange(nullptr, {propName});
    }
    if (OnTextInputerVisibleChange) OnTextInputerVisibleChange(this, false, CloseResult);
  }
  FPageWorker->FocusSelectFrame();
}

void TFeskTextInputer::SetSelfFocus() {
  if (isVisible()) FCurrentInputer->SetFocus();
}

void TFeskTextInputer::Clear() {
  FMaster = nullptr;
  _IMaster = nullptr;
}

// _IMaster is a plain pointer and would dangle. Both are cleared before Close(), so even kConfirm
// writes nothing and just hides the popup and restores undo.
void TFeskTextInputer::MasterDestroyed() {
  FMaster = nullptr;
  _IMaster = nullptr;
  Close(kConfirm);
}

bool TFeskTextInputer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == FEdit || watched == FMemo)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // In the multi-line field Enter passes through and breaks the line, so there the text isn't
    // confirmed by this key.
    if (enter && !IsMultiLine()) {
      Close(kConfirm);
      return true;
    }
    if (key == Qt::Key_Escape) {
      Close(kCancel);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavlo
