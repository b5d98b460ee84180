#pragma once

// Typing into input components during preview: a real one-line editor or
// memo laid over the component's input rectangle, styled like it, writing
// the text back when the input ends.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <Qt>

class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QWidget;

namespace tavlo {

class TFeskGroup;
class TFeskRootGroup;
class TFeskTextComponent;

class TTextInputManager : public QObject {
  Q_OBJECT
 public:
  // A press in preview, in main-form coordinates (AForm is the main form).
  static void ExecMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float ApplicationMouseX,
                            float ApplicationMouseY, TFeskRootGroup* ARootGroup, QWidget* AForm);
  // The window has handled the press ExecMouseDown saw; editors may end
  // on losing the focus again.
  static void EndMouseDown();
  // Lays the editor over ATextRect of ACom; a press on an input comes here.
  static void StartInput(TFeskTextComponent* ACom, const QRectF& ATextRect);
  static void StopInput();
  static bool GetIsFocusedInInput();
  static void FreeSelf();

  // The editors while they exist, and the component being edited.
  static QLineEdit* Edit();
  static QPlainTextEdit* Memo();
  static TFeskTextComponent* Com();

  ~TTextInputManager() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TTextInputManager() = default;
  static TTextInputManager& Instance();
  static TTextInputManager*& Held();

  TFeskTextComponent* FindInputCom(TFeskGroup* AGroup, QPointF AScenePoint) const;
  void StartOnPress(TFeskTextComponent* ACom, QPointF AScenePoint);
  void PrepareEditor();
  void ApplyLook();
  void Place();
  void EndInput(bool KeepFocus);
  // The one-line editor lies over the component: its pointer events stand in
  // for the component's states and clicks.
  void EditMouseDown(QMouseEvent* AEvent);
  void EditMouseUp(QMouseEvent* AEvent);
  void EditMouseEnter();
  void EditMouseLeave();
  QWidget* ActiveEditor() const;

  QPointer<QLineEdit> FInput;
  QPointer<QPlainTextEdit> FMemo;
  QPointer<TFeskTextComponent> FCom;
  QPointer<TFeskRootGroup> FRootGroup;
  bool FIsFocusedInInput = false;
  QRectF FInputRect;
  bool FIsAllowChange = true;
  bool FEnding = false;
};

}  // namespace tavlo
