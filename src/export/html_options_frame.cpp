/*
 * Builds the option panel and moves values between its controls, the stored export settings and a
 * THtmlOptions record. The constructor fills the controls from the settings, GetHtmlOptions merges
 * them with the preview settings into a record, and SaveOptions writes them back; neither of the
 * two calls the other, so a caller wanting both must make both calls. The platform and the online
 * state decide which rows show. The icon lives in a file as well as in memory: LoadIcon keeps the
 * file at FIconPath, the kept picture and the preview in step.
 */
#include "export/html_options_frame.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;
constexpr int kHtmlIconPreviewSide = 48;
constexpr int kWidePasswordLabel = 120;

// The frame's own launcher picture, used while nothing else is found.
QImage DefaultIconPicture() {
  // On the 256-pixel square the blue tile leaves a margin of 16 on each side (16 + 224 = 240). The
  // white bar and stem are both centred on x = 128.
  QImage image(TFrm_HtmlOptions::kIconSide, TFrm_HtmlOptions::kIconSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2D, 0x8C, 0xF0));
  painter.drawRoundedRect(QRectF(16, 16, 224, 224), 48, 48);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(68, 72, 120, 28));
  painter.drawRect(QRectF(114, 72, 28, 116));
  return image;
}

// A fresh name in the system's temporary folder, kept after the object goes.
QString NewTemporaryPng() {
  // Opening the QTemporaryFile creates an empty file under a unique name. With auto-removal off it
  // outlives this object, so LoadIcon can write the picture there later. If opening fails, a fixed
  // name is returned and no file is created.
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tmpXXXXXX.png"));
  file.setAutoRemove(false);
  if (!file.open()) return QDir::tempPath() + QStringLiteral("/tmp-launcher.png");
  return file.fileName();
}

}  // namespace

TFrm_HtmlOptions::TFrm_HtmlOptions(QWidget* AOwner, TShellOS APreviewShellOS)
    : QWidget(AOwner), FPreviewShellOS(APreviewShellOS) {
  setObjectName(QStringLiteral("Frm_HtmlOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  const auto box = [this](const char* AName) {
    auto* check = new QCheckBox(this);
    check->setObjectName(QString::fromLatin1(AName));
    return check;
  };
  // Wraps a check box in a host widget of its own and returns the host, so that UpdateRows can
  // hide the whole row rather than the box alone. The stretch keeps the box at the left.
  const auto row = [this, layout](QWidget* AChild) {
    auto* host = new QWidget(this);
    auto* line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    AChild->setParent(host);
    line->addWidget(AChild);
    line->addStretch(1);
    layout->addWidget(host);
    return host;
  };
  Chk_ShowControlPanel = box("Chk_ShowControlPanel");
  Chk_ShowPreviewTools = box("Chk_ShowPreviewTools");
  Chk_ShowiOSGuide = box("Chk_ShowiOSGuide");
  Chk_ShowQRCode = box("Chk_ShowQRCode");
  Chk_ShowAllPages = box("Chk_ShowAllPages");
  row(Chk_ShowControlPanel);
  row(Chk_ShowPreviewTools);
  FIOSRow = row(Chk_ShowiOSGuide);
  FQRRow = row(Chk_ShowQRCode);
  row(Chk_ShowAllPages);

  auto* iconRow = new QHBoxLayout;
  Lab_StartIcon = new QLabel(this);
  Image_Icon = new QLabel(this);
  Image_Icon->setObjectName(QStringLiteral("Image_Icon"));
  Image_Icon->setFixedSize(kHtmlIconPreviewSide, kHtmlIconPreviewSide);
  Image_Icon->setCursor(Qt::PointingHandCursor);
  Image_Icon->setScaledContents(true);
  // QLabel has no click signal, so the panel watches the label's mouse events in eventFilter.
  Image_Icon->installEventFilter(this);
  iconRow->addWidget(Lab_StartIcon);
  iconRow->addWidget(Image_Icon);
  iconRow->addStretch(1);
  layout->addLayout(iconRow);

  FPasswordRow = new QWidget(this);
  auto* passwordLine = new QHBoxLayout(FPasswordRow);
  passwordLine->setContentsMargins(0, 0, 0, 0);
  Lab_Password = new QLabel(FPasswordRow);
  Edt_Password = new QLineEdit(FPasswordRow);
  Edt_Password->setObjectName(QStringLiteral("Edt_Password"));
  Edt_Password->setMaxLength(kMaxPasswordLength);
  passwordLine->addWidget(Lab_Password);
  passwordLine->addWidget(Edt_Password, 1);
  layout->addWidget(FPasswordRow);
  layout->addStretch(1);

  // Needs every check box and label to exist already, as it sets their texts without checking the
  // pointers.
  InitStringResource();
  const TExportData& data = GetAppOption().ExportData();
  Chk_ShowControlPanel->setChecked(data.IsHtmlShowControllerPanel);
  Chk_ShowPreviewTools->setChecked(data.IsHtmlShowPreviewTools);
  Chk_ShowiOSGuide->setChecked(data.IsHtmlShowIOSGuide);
  Chk_ShowQRCode->setChecked(data.IsHtmlShowQRCode);
  Chk_ShowAllPages->setChecked(data.IsHtmlShowAllPageNode);
  // The next values have no control in this panel; they are held only so that SaveOptions can
  // write them back unchanged.
  FInvitation = data.IsHtmlShowInvitationInfo;
  FBackgroundColor = data.HtmlBackgroundColor;
  FStoredShellOS = data.HtmlShellOS;
  // The path must be set before LoadIcon, which both reads from it and writes to it. With no
  // stored icon the new temporary file is still empty, so reading it fails and the default picture
  // is used and saved there.
  FIconPath = data.HtmlBrowserIcon.isEmpty() ? NewTemporaryPng() : data.HtmlBrowserIcon;
  // Has to come before LoadIcon, which falls back on this picture when the icon file gives none.
  FIconPicture = DefaultIconPicture();
  LoadIcon();
  // With the initial state, a mobile project and offline, this shows the iOS guide row and hides
  // the QR code and password rows.
  UpdateRows();
}

TFrm_HtmlOptions::~TFrm_HtmlOptions() = default;

void TFrm_HtmlOptions::InitStringResource() {
  const TFeskMessageStrs& texts = MessageStrs();
  Chk_ShowControlPanel->setText(texts[M::msgExportHtmlShowControlPanel]);
  Chk_ShowPreviewTools->setText(texts[M::msgExportHtmlShowPreviewTools]);
  Chk_ShowiOSGuide->setText(texts[M::msgExportHtmlShowiOSGuide]);
  Chk_ShowQRCode->setText(texts[M::msgExportHtmlShowQRCode]);
  Chk_ShowAllPages->setText(texts[M::msgExportHtmlShowAllPages]);
  Lab_StartIcon->setText(texts[M::msgExportHtmlStartIcon]);
  Lab_Password->setText(texts[M::msgCloudSharePasswordProtect]);
  if (GetLanguageManager().CurrentLocale() != TFeskLanguageLocale::mslChinese) Lab_Password->setMinimumWidth(kWidePasswordLabel);
}

bool TFrm_HtmlOptions::IsPhoneOrPad() const {
  return FProjectPlatform == TFeskPlatform::MtMobile || FProjectPlatform == TFeskPlatform::MtPad;
}

// Hiding a row does not clear its control: a QR code box ticked earlier is still read by
// GetHtmlOptions and SaveOptions while its row is hidden.
void TFrm_HtmlOptions::UpdateRows() {
  FIOSRow->setVisible(IsPhoneOrPad());
  FQRRow->setVisible(FIsOnline && IsPhoneOrPad());
  FPasswordRow->setVisible(FIsOnline);
}

void TFrm_HtmlOptions::SetProjectPlatform(TFeskPlatform APlatform) {
  FProjectPlatform = APlatform;
  UpdateRows();
}

void TFrm_HtmlOptions::SetIsOnline(bool AValue) {
  FIsOnline = AValue;
  UpdateRows();
}

// Only the check boxes, the icon path and the shell come from this panel; link, remark and
// background settings are read fresh from the preview options, so changes made there since
// construction are picked up. The background is not the stored FBackgroundColor. LogoURL and
// ShowInvitationInfo are not set here and keep the values FOptions holds.
void TFrm_HtmlOptions::GetHtmlOptions(THtmlOptions& AOptions) {
  const TPreviewData& preview = GetAppOption().Preview();
  FOptions.ShowControlPanel = Chk_ShowControlPanel->isChecked();
  FOptions.IsShowPreviewTools = Chk_ShowPreviewTools->isChecked();
  FOptions.BackgroundColor = preview.PreviewBackgroundColor;
  FOptions.AlwayDisplayLink = preview.IsPreviewDisplayLinkArea;
  FOptions.DisplayLinkWhenMouseOver = preview.IsPreviewLinkAreaWhenHover;
  FOptions.DisplayRemarkWhenMouseOver = preview.IsPreviewDisplayRemark;
  FOptions.DisplayMarkupCom = preview.IsPreviewDisplayCommentComs;
  FOptions.HintLinks = preview.IsHintLinksWhenClick;
  FOptions.ScrollRemarks = preview.IsScrollComments;
  FOptions.DisplayRemarkFlag = preview.IsShowRemarkFlag;
  FOptions.ShowQRCode = Chk_ShowQRCode->isChecked();
  FOptions.ShowIOSGuide = Chk_ShowiOSGuide->isChecked();
  // Desktop and web get fixed names here because HtmlShellName returns an empty string for them. A
  // pad project with the Android shell, for example, goes through the default branch and becomes
  // "Tablet".
  switch (FProjectPlatform) {
    case TFeskPlatform::MtDesktop:
      FOptions.ShellOS = QStringLiteral("desktop");
      break;
    case TFeskPlatform::MtWeb:
      FOptions.ShellOS = QStringLiteral("web");
      break;
    default:
      FOptions.ShellOS = HtmlShellName(FPreviewShellOS, FProjectPlatform);
  }
  FOptions.BrowserIcon = FIconPath;
  FOptions.IsShowAllPageNode = Chk_ShowAllPages->isChecked();
  AOptions = FOptions;
}

QString TFrm_HtmlOptions::GetSharePassword() const { return Edt_Password->text(); }

void TFrm_HtmlOptions::SetSharePassword(const QString& APassword) { Edt_Password->setText(APassword); }

// Changes the application's option object in place. The password is not among the stored values,
// and the shell and background go back as they were loaded, not as GetHtmlOptions reports them.
void TFrm_HtmlOptions::SaveOptions() {
  TExportData& data = GetAppOption().ExportData();
  data.IsHtmlShowControllerPanel = Chk_ShowControlPanel->isChecked();
  data.IsHtmlShowPreviewTools = Chk_ShowPreviewTools->isChecked();
  data.IsHtmlShowIOSGuide = Chk_ShowiOSGuide->isChecked();
  data.IsHtmlShowQRCode = Chk_ShowQRCode->isChecked();
  data.IsHtmlShowInvitationInfo = FInvitation;
  data.HtmlShellOS = FStoredShellOS;
  data.HtmlBrowserIcon = FIconPath;
  data.HtmlBackgroundColor = FBackgroundColor;
  data.IsHtmlShowAllPageNode = Chk_ShowAllPages->isChecked();
}

QImage TFrm_HtmlOptions::FitIcon(const QImage& APicture) {
  QImage square(kIconSide, kIconSide, QImage::Format_ARGB32);
  square.fill(Qt::transparent);
  if (APicture.isNull()) return square;
  // The longer side becomes 256, and small pictures are enlarged as well. A 512 x 128 picture
  // becomes 256 x 64 and is drawn at (0, 96), leaving transparent bands of 96 above and below.
  const QSize fitted = APicture.size().scaled(kIconSide, kIconSide, Qt::KeepAspectRatio);
  QPainter painter(&square);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect target((kIconSide - fitted.width()) / 2, (kIconSide - fitted.height()) / 2, fitted.width(),
                     fitted.height());
  painter.drawImage(target, APicture);
  return square;
}

// An explicitly picked file that cannot be read ends the call with picture, file and preview
// untouched. Without a pick, an unreadable or absent icon file is replaced by the picture held in
// FIconPicture.
void TFrm_HtmlOptions::LoadIcon(const QString& APicked) {
  QImage picture;
  // A picture that cannot be read leaves the icon as it was.
  if (!APicked.isEmpty()) {
    picture = QImageReader(APicked).read();
  } else if (QFileInfo(FIconPath).isFile()) {
    picture = QImageReader(FIconPath).read();
  }
  if (picture.isNull() && APicked.isEmpty()) picture = FIconPicture;
  if (picture.isNull()) return;
  FIconPicture = FitIcon(picture);
  // The fitted picture is written as PNG whatever format it came from, and FIconPath itself does
  // not change. A picked file is thus copied into the icon file, and an existing icon file is
  // rewritten even when it was the source.
  FIconPicture.save(FIconPath, "PNG");
  Image_Icon->setPixmap(QPixmap::fromImage(FIconPicture));
}

// Cancelling leaves the icon alone. ExistingFile limits the choice to one file, hence the use of
// the first entry.
void TFrm_HtmlOptions::PickIcon() {
  const QString filter = Msg(M::msgExportHtmlIconFile) + QStringLiteral(" (*.png *.jpg *.bmp)");
  QFileDialog dialog(this, QString(), QString(), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadIcon(dialog.selectedFiles().first());
}

// Only a left-button release on the icon label opens the picker, and returning true stops that
// event from reaching the label. Everything else takes the normal QWidget path.
bool TFrm_HtmlOptions::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Image_Icon && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    PickIcon();
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

}  // namespace tavlo
