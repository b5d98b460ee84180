#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

#include "toolkit/form_ui_manager.h"
#include "toolkit/toolkit_types.h"

class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;
class QWindow;

namespace tavlo {

class TLSSpeedButton;

enum class TDialogButtonType { BtYes, BtNo, BtOk, BtCancel };
using TDialogButtonTypes = TEnumSet<TDialogButtonType>;
enum class TDialogShortKeyType { StNone, StReturn, StEscape };
using TDialogShortKeyTypes = TEnumSet<TDialogShortKeyType>;
enum class TTitleBarMode { tmNormal, tmFloat };
enum class TDialogSkin { DsDefault, DsLight, DsDark };

// Base of every dialog: a row of standard buttons with fixed modal results (OK 1,
// Cancel 2, Yes 6, No 7), Enter and Escape shortcuts, its own mouse-down hooks, and
// the form key and mouse messages on the default message bus.
//
// A dialog builds its controls as children of itself (or of ContentArea()), gives
// itself the size its content needs, then calls DoCreateInitia. Enter clicks the
// default button (OK unless set otherwise) only while it is visible and enabled.
class TFrmDialogBase : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmDialogBase(QWidget* owner = nullptr);
  ~TFrmDialogBase() override;

  void DoCreateInitia(TDialogButtonTypes buttonTypes, TDialogShortKeyTypes shortKeyTypes, bool buttonsAtCenter);

  TDialogSkin Skin() const { return skin_; }
  virtual void SetSkin(TDialogSkin skin) { skin_ = skin; }
  TTitleBarMode TitleBarMode() const { return titleBarMode_; }
  virtual void SetTitleBarMode(TTitleBarMode mode) { titleBarMode_ = mode; }
  QString Title() const { return title_; }
  virtual void SetTitle(const QString& text);
  virtual void SetContentSize(int width, int height) {}
  void SetFormWidth(int width) { SetContentSize(width, 0); }
  void SetFormHeight(int height) { SetContentSize(0, height); }

  QPushButton* ButtonOK() const { return btnOk_; }
  QPushButton* ButtonCancel() const { return btnCancel_; }
  QPushButton* ButtonYes() const { return btnYes_; }
  QPushButton* ButtonNo() const { return btnNo_; }
  bool ButtonsAtCenter() const { return buttonsAtCenter_; }
  TDialogButtonTypes ButtonTypes() const { return buttonTypes_; }
  TDialogShortKeyTypes ShortKeyTypes() const { return shortKeyTypes_; }
  TFormUIManager& FormUIManager() { return formUIManager_; }
  QWidget* BottomBar() const { return layBottom_; }
  QWidget* ButtonRow() const { return layBtns_; }
  // The area the dialog's own controls live in.
  QWidget* ContentArea() const { return content_; }

  // The button Enter clicks; null makes Enter do nothing.
  QAbstractButton* EnterButton() const { return enterButton_; }
  void SetEnterButton(QAbstractButton* button) { enterButton_ = button; }

  bool FormCanClose() const { return formCanClose_; }
  virtual void SetFormCanClose(bool value);

  int ShowModal() { return exec(); }
  int ModalResult() const { return result(); }

  void done(int result) override;
  void reject() override;

 protected:
  virtual void AfterCreateInitia() {}
  virtual void DoAdditionClick() {}
  virtual void InitStringResource() {}
  // Places the bottom bar and the content area in the window.
  virtual void LayoutFrame();

  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Every mouse press and move on the window, after the controls have had it.
  virtual void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos);
  virtual void FormMouseMove(Qt::KeyboardModifiers shift, QPointF pos) {}

  void LayoutButtons();
  void ApplyButtonCaptions();

  QWidget* content_ = nullptr;
  QWidget* layBottom_ = nullptr;
  QWidget* layBtns_ = nullptr;

 private:
  QPushButton* MakeButton(int width, int rightMargin, int result, const QString& style);
  void WatchWindow();

  QPushButton* btnOk_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnYes_ = nullptr;
  QPushButton* btnNo_ = nullptr;
  TDialogButtonTypes buttonTypes_;
  TDialogShortKeyTypes shortKeyTypes_;
  QString title_;
  TTitleBarMode titleBarMode_ = TTitleBarMode::tmNormal;
  TDialogSkin skin_ = TDialogSkin::DsDefault;
  bool buttonsAtCenter_ = false;
  TFormUIManager formUIManager_;
  QPointer<QAbstractButton> enterButton_;
  QPointer<QWindow> watchedWindow_;
  bool formCanClose_ = true;

 protected:
  bool isAdjustSize_ = true;
};

// The application's frameless dialog: a white back panel with a drop shadow on a
// transparent window, a draggable title bar with the title, a menu, a minimise and
// a close button, and three skins.
class TFrm_Dialog : public TFrmDialogBase {
  Q_OBJECT
 public:
  explicit TFrm_Dialog(QWidget* owner = nullptr);
  ~TFrm_Dialog() override;

  void SetSkin(TDialogSkin skin) override;
  void SetTitleBarMode(TTitleBarMode mode) override;
  void SetTitle(const QString& text) override;
  void SetContentSize(int width, int height) override;
  void SetFormCanClose(bool value) override;

  bool FormResizable() const { return formResizable_; }
  void SetFormResizable(bool value) { formResizable_ = value; }
  bool ShadowVisible() const { return shadowVisible_; }
  void SetShadowVisible(bool value);
  bool CanMove() const { return canMove_; }
  void SetCanMove(bool value) { canMove_ = value; }
  QWidget* RectBack() const { return rectBack_; }
  QWidget* RectTitleBar() const { return rectTitleBar_; }
  QWidget* RectTopLine() const { return rectTopLine_; }
  QLabel* LabTitle() const { return labTitle_; }
  TLSSpeedButton* BtnAddition() const { return btnAddition_; }
  TLSSpeedButton* BtnMinWin() const { return btnMinWin_; }
  TLSSpeedButton* BtnCloseWin() const { return btnCloseWin_; }
  QGraphicsDropShadowEffect* ShadowEffect() const { return shadowEffect_; }
  bool IsResizeCursorShown() const { return isSetCursorResize_; }

  bool IsCenterAlign = true;

  // Window margins around the back panel.
  static constexpr int kMarginLeft = 36;
  static constexpr int kMarginTop = 10;
  static constexpr int kMarginRight = 36;
  static constexpr int kMarginBottom = 64;

 protected:
  void AfterCreateInitia() override;
  void LayoutFrame() override;
  void showEvent(QShowEvent* event) override;
  void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) override;
  void FormMouseMove(Qt::KeyboardModifiers shift, QPointF pos) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayoutTitleBar();
  void SetResizeCursor(QPointF pos, bool resize);
  void StartWindowDrag();

  bool isSetCursorResize_ = false;
  bool formResizable_ = false;
  bool shadowVisible_ = false;
  bool canMove_ = true;
  QWidget* rectBack_ = nullptr;
  QWidget* rectTitleBar_ = nullptr;
  QLabel* labTitle_ = nullptr;
  QWidget* rectTopLine_ = nullptr;
  QGraphicsDropShadowEffect* shadowEffect_ = nullptr;
  TLSSpeedButton* btnCloseWin_ = nullptr;
  TLSSpeedButton* btnMinWin_ = nullptr;
  TLSSpeedButton* btnAddition_ = nullptr;
};

}  // namespace tavlo
