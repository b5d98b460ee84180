#pragma once

// The page editor's in-place text editor: a single-line edit or a memo laid
// over the main form at the edited component's input point. A confirming close
// writes the text back as one undo step; while it shows, the editor records no
// undo steps.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "components/base/fesk_component.h"

namespace tavlo {

class IComTextInputer;
class TFeskComponent;
class TFeskPageWorker;

// What the inputer asks of its two inner editors.
class ITextInputer {
 public:
  virtual ~ITextInputer() = default;
  virtual QString GetText() const = 0;
  // The single-line edit then selects the whole text; the memo does not.
  virtual void SetText(const QString& AText) = 0;
  virtual void SetFocus() = 0;
  virtual void SelectAll() = 0;
  virtual QWidget* AsWidget() = 0;
};

// Never holds a line break: they are removed from whatever is typed or pasted.
class TEditInputer final : public QLineEdit, public ITextInputer {
  Q_OBJECT
 public:
  explicit TEditInputer(QWidget* AParent);
  QString GetText() const override { return text(); }
  void SetText(const QString& AText) override;
  void SetFocus() override { setFocus(Qt::OtherFocusReason); }
  void SelectAll() override { selectAll(); }
  QWidget* AsWidget() override { return this; }

 private:
  void EditValidating();
};

// Wraps words; its length is not limited, so no text is cut on the way back.
class TMemoInputer final : public QPlainTextEdit, public ITextInputer {
  Q_OBJECT
 public:
  explicit TMemoInputer(QWidget* AParent);
  QString GetText() const override { return toPlainText(); }
  void SetText(const QString& AText) override { setPlainText(AText); }
  void SetFocus() override { setFocus(Qt::OtherFocusReason); }
  void SelectAll() override { selectAll(); }
  QWidget* AsWidget() override { return this; }
  // The height its text takes, frame and margins included.
  int ContentHeight() const;
};

class TFeskTextInputer final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kConfirm = 1;
  static constexpr int kCancel = 2;

  explicit TFeskTextInputer(TFeskPageWorker* AOwner);
  ~TFeskTextInputer() override;

  TFeskComponent* Master() const { return FMaster; }
  // Binds the component to edit; raises when it has no text to edit.
  void SetMaster(TFeskComponent* Value);
  // Shows the editor with its top-left at (X, Y) in the main form's coordinates.
  void Popup(float X, float Y);
  // Shows the editor over the component's rectangle (main form coordinates),
  // its text placed as the component aligns it.
  void PopupOver(const QRectF& ARect, Qt::Alignment AAlign);
  // Hides the editor; kConfirm writes a changed text back.
  void Close(int CloseResult);
  void SetSelfFocus();
  // Forgets the master without closing (its group is deleting its children).
  void Clear();

  TEditInputer* Edit() const { return FEdit; }
  TMemoInputer* Memo() const { return FMemo; }
  ITextInputer* CurrentInputer() const { return FCurrentInputer; }

  // Visible, CloseResult: -1 when shown; after a confirmed change, false and 1.
  std::function<void(QObject* Sender, bool Visible, int CloseResult)> OnTextInputerVisibleChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts the editor on the main form with the master's text; the form, or
  // null when there is none to edit on.
  QWidget* PreparePopup();
  void LoadText();
  void UpdateInputerKind();
  void MasterDestroyed();
  bool IsMultiLine() const;
  void AlignText(Qt::Alignment AAlign);
  // Over a component: the memo as high as its text, placed as the text aligns.
  void PlaceMemo();
  void Shown();

  TFeskPageWorker* FPageWorker = nullptr;
  TEditInputer* FEdit = nullptr;
  TMemoInputer* FMemo = nullptr;
  QPointer<TFeskComponent> FMaster;
  IComTextInputer* _IMaster = nullptr;
  ITextInputer* FCurrentInputer = nullptr;
  QString FOldText;
  QMetaObject::Connection FMasterWatch;
  // Set when showing turned undo recording off, so closing turns back on only that.
  bool FUndoSwitchedOff = false;
  // Shown over a component, with its text's vertical alignment.
  bool FIsOver = false;
  Qt::Alignment FVertAlign = Qt::AlignTop;
};

}  // namespace tavlo
