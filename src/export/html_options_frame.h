#pragma once

// The panel in which the user sets how an exported or published prototype
// shows in a browser. Embedded offline in the HTML export dialog and online in
// the share settings; it turns its controls into a THtmlOptions record.

#include <QImage>
#include <QWidget>

#include "export/html_options.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavlo {

class TFrm_HtmlOptions : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kIconSide = 256;
  static constexpr int kMaxPasswordLength = 12;

  explicit TFrm_HtmlOptions(QWidget* AOwner = nullptr, TShellOS APreviewShellOS = TShellOS::SoIOS);
  ~TFrm_HtmlOptions() override;

  // Rows and the shell follow the platform.
  void SetProjectPlatform(TFeskPlatform APlatform);
  void SetPreviewShellOS(TShellOS AShellOS) { FPreviewShellOS = AShellOS; }
  // Online adds the password row and, for phone and pad projects, the QR code row.
  void SetIsOnline(bool AValue);
  void GetHtmlOptions(THtmlOptions& AOptions);
  QString GetSharePassword() const;
  void SetSharePassword(const QString& APassword);
  // Stores the controls (and the kept values of the rows nobody sees).
  void SaveOptions();
  // Loads APicked, or with none the icon file when it exists, else the frame's
  // own picture; fits it into the icon square and writes it to the icon path.
  void LoadIcon(const QString& APicked = QString());
  QString IconPath() const { return FIconPath; }

  QCheckBox* Chk_ShowControlPanel = nullptr;
  QCheckBox* Chk_ShowPreviewTools = nullptr;
  QCheckBox* Chk_ShowiOSGuide = nullptr;
  QCheckBox* Chk_ShowQRCode = nullptr;
  QCheckBox* Chk_ShowAllPages = nullptr;
  QLabel* Lab_StartIcon = nullptr;
  QLabel* Image_Icon = nullptr;  // a click picks a picture
  QLabel* Lab_Password = nullptr;
  QLineEdit* Edt_Password = nullptr;

  // The picture fitted into a transparent square of kIconSide, centred.
  static QImage FitIcon(const QImage& APicture);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void InitStringResource();
  void UpdateRows();
  void PickIcon();
  bool IsPhoneOrPad() const;

  THtmlOptions FOptions;
  TFeskPlatform FProjectPlatform = TFeskPlatform::MtMobile;
  TShellOS FPreviewShellOS = TShellOS::SoIOS;
  bool FIsOnline = false;
  QString FIconPath;
  QImage FIconPicture;
  QWidget* FQRRow = nullptr;
  QWidget* FIOSRow = nullptr;
  QWidget* FPasswordRow = nullptr;
  // The rows nobody sees: their stored values go back as they came.
  bool FInvitation = false;
  TAlphaColor FBackgroundColor = 0;
  QString FStoredShellOS;
};

}  // namespace tavlo
