/*
 * Declares the phone preview panel, a view that a presenter drives through ILocalWebServerView and
 * that shows either a QR code or an error. Its child widgets are public pointers, created in the
 * constructor and owned by their Qt parents.
 */
#pragma once

#include "interactions/preview/local_web_server_view.h"
#include "toolkit/mvp_presenter.h"

class QLabel;
class QPixmap;
class QPushButton;
class QToolButton;
class QPropertyAnimation;

namespace tavlo {

class TLocalWebServerPresenter;
class TLsQRCode;

// A picture of the phone preview ("lan_preview_qrcode.svg" and the panel's own) at a size.
QPixmap LanPreviewPicture(const QString& AName, int ASize);

// The floating phone-preview panel at the lower right of the main window.
class TFrameLocalWebServer : public mvp::TFrameView, public ILocalWebServerView {
  Q_OBJECT
 public:
  // Q_INVOKABLE lets the view be created through its meta-object, without naming the class.
  Q_INVOKABLE explicit TFrameLocalWebServer(QWidget* parent = nullptr);

  void SetPresenter(mvp::TMvpPresenter* presenter) override;
  void SetViewParent(QWidget* parent) override;
  void ShowView() override;
  void UpdateWebServerStatus(TLocalWebServerStatus AStatus, const QString& AErrorText) override;
  void NotifyRefresh() override;

  TLocalWebServerStatus Status() const { return FStatus; }
  TLsQRCode* QRCode() const { return FQRCode; }

  QToolButton* Img_Set = nullptr;
  QToolButton* Img_help = nullptr;
  QToolButton* Img_Close = nullptr;
  QWidget* Lay_QRCode = nullptr;
  QWidget* Lay_Error = nullptr;
  QToolButton* Image1 = nullptr;
  QLabel* Lab_error = nullptr;
  QLabel* Lab_Info = nullptr;
  QLabel* Lab_Download = nullptr;
  QPushButton* Btn_OK = nullptr;
  QPropertyAnimation* FloatAnimation1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceInParent();

  // Stays null until SetPresenter gets a presenter of this type, so uses have to check it. The
  // panel does not delete it.
  TLocalWebServerPresenter* FPresenter = nullptr;
  TLsQRCode* FQRCode = nullptr;
  TLocalWebServerStatus FStatus = TLocalWebServerStatus::lwLaunchBefore;
};

}  // namespace tavlo
