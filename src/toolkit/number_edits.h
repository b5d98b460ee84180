#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <memory>

class QKeyEvent;

namespace tavlo {

enum class TNumValueType { Integer = 0, Float = 1 };

// Reads a typed number, falls back to the last accepted value when the text is no
// number, clamps it into the range and writes it back in its normal form.
class TNumberModel {
 public:
  using TNumberEditVerifyEvent = std::function<void(TNumberModel* sender, bool isValid)>;

  TNumValueType NumberType = TNumValueType::Integer;
  qint32 MinValue = 0;
  qint32 MaxValue = 0;
  qint32 DefaultValue = 0;
  bool IsAllowEmpty = false;
  bool IsAutoCorrect = true;
  TNumberEditVerifyEvent OnVerify;

  void Verify(const QString& text);
  const QString& Text() const { return text_; }
  const QString& OldText() const { return oldText_; }
  void SetOldText(const QString& text) { oldText_ = text; }
  qint32 Value() const;
  float FloatValue() const;
  // The reference text for a focus entry: the text read by the current type.
  QString ReferenceText(const QString& text) const;

 private:
  QString text_;
  QString oldText_;
};

// The commit rules both number controls share: the validation handler runs first,
// then the change event, and an unchanged text commits nothing.
class TNumberCommit {
 public:
  explicit TNumberCommit(TNumberModel* model) : model_(model) {}
  // Verifies the text and returns the text the control should show.
  QString ValidateText(const QString& text);
  // Runs a commit of the control's text; returns the text to show and whether
  // the change event is due.
  bool Commit(QString* text);
  // The text the control shows without a commit: the next edit is compared with it.
  void SetCommitted(const QString& text) { committed_ = text; }

 private:
  TNumberModel* model_;
  QString committed_;
};

// What both number controls carry: the model with its settings, the commit
// rules and the owner's value slot.
class TNumberControlState {
 public:
  explicit TNumberControlState(qint32 oldValue);
  virtual ~TNumberControlState();

  TNumValueType NumberType() const { return model_->NumberType; }
  void SetMinValue(qint32 value) { model_->MinValue = value; }
  void SetMaxValue(qint32 value) { model_->MaxValue = value; }
  void SetDefaultValue(qint32 value) { model_->DefaultValue = value; }
  void SetIsAllowEmpty(bool value) { model_->IsAllowEmpty = value; }
  void SetIsAutoCorrect(bool value) { model_->IsAutoCorrect = value; }
  void SetOnVerify(TNumberModel::TNumberEditVerifyEvent handler) { model_->OnVerify = std::move(handler); }
  bool IsAcceptExit() const { return acceptExit_; }
  void SetIsAcceptExit(bool value) { acceptExit_ = value; }
  qint32 Value() const { return model_->Value(); }
  qint32 OldValue() const { return oldValue_; }
  void SetOldValue(qint32 value) { oldValue_ = value; }
  TNumberModel* NumberModel() const { return model_.get(); }
  // Characters the control lets through.
  QString FilterChar() const { return filterChar_; }
  void SetFilterChar(const QString& chars) { filterChar_ = chars; }

  std::function<void(QObject* sender)> OnChange;

 protected:
  // The text shown when code assigns text. The model verifies it first; with
  // auto-correct and empty text allowed, a control that shows a non-empty text
  // other than the model's takes the model's text instead of the one assigned.
  QString TextToAssign(const QString& text, const QString& current);
  // Commits the control's text; returns whether the change event is due.
  bool CommitText(QString* text) { return commit_.Commit(text); }
  bool AllowsTyped(const QString& typed) const;
  bool AllowsKey(const QKeyEvent* event) const;
  QString Filtered(const QString& text) const;
  // Focus handling shared by both controls.
  void Leaving();
  void Entering(const QString& current);

  std::unique_ptr<TNumberModel> model_;
  TNumberCommit commit_;
  qint32 oldValue_;
  bool acceptExit_ = true;
  std::function<void(QObject*)> oldOnChange_;
  QString filterChar_;
};

// A single-line edit for whole or decimal numbers.
class TNumberEdit : public QLineEdit, public TNumberControlState {
  Q_OBJECT
 public:
  explicit TNumberEdit(QWidget* parent = nullptr);

  void SetNumberType(TNumValueType type);
  float FloatValue() const { return model_->FloatValue(); }
  // Assigning the text in code verifies it and commits it.
  void SetText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void CommitNow();
};

// An editable combo box of preset numbers with the same rules.
class TNumberComboEdit : public QComboBox, public TNumberControlState {
  Q_OBJECT
 public:
  explicit TNumberComboEdit(QWidget* parent = nullptr);
  ~TNumberComboEdit() override;

  void SetNumberType(TNumValueType type);
  void SetText(const QString& text);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  // A keyboard's keys and the focus come to the combo box, which hands them to
  // its field by a direct call: the rules apply here, before that hand-over.
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Keys sent to the field itself.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CommitNow();
  // Commits on Enter; true when the key is refused.
  bool RefusesKey(QKeyEvent* event);
};

}  // namespace tavlo
