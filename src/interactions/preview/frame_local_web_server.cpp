/*
 * Builds the floating phone preview panel and switches it between a QR code and an error picture.
 * Clicks on its buttons go to the presenter, which drives the panel in return through
 * UpdateWebServerStatus and NotifyRefresh. SetPresenter must come first for the buttons to act and
 * for the QR code to have a URL. ShowView places the panel near the parent's lower right corner
 * and slides it in.
 */
#include "interactions/preview/frame_local_web_server.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "interactions/preview/local_web_server_presenter.h"
#include "interactions/preview/qr_code.h"
#include "toolkit/style_book.h"

// Q_INIT_RESOURCE has to be used outside any namespace, so this wrapper stands before the
// namespace opens.
static void InitLanPreviewPictures() { Q_INIT_RESOURCE(lan_preview_pictures); }

namespace tavlo {

namespace {

}  // namespace

// Registers the resources itself, so that callers can ask for a picture before any panel has been
// built.
QPixmap LanPreviewPicture(const QString& AName, int ASize) {
  InitLanPreviewPictures();
  return QIcon(QStringLiteral(":/Resource/images/") + AName).pixmap(ASize, ASize);
}

namespace {

// Makes a borderless button whose icon fills it. The parent owns it, and the caller only connects
// it.
QToolButton* LanPreviewImage(QWidget* parent, const char* picture, int size) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFixedSize(size, size);
  button->setIconSize(QSize(size, size));
  button->setIcon(QIcon(LanPreviewPicture(QLatin1String(picture), size)));
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  return button;
}

const QString kLanGreenButtonStyle = QStringLiteral(
    "QPushButton { background: #3CB371; color: white; border: 1px solid #3CB371; border-radius: 3px; }"
    "QPushButton:hover { background: #4CC381; }");

}  // namespace

// Builds a toolbar, a stretching middle area and a fixed bottom strip, top to bottom. Japanese
// texts get a larger panel, 265 by 310 instead of 250 by 290.
TFrameLocalWebServer::TFrameLocalWebServer(QWidget* parent) : mvp::TFrameView(parent) {
  InitLanPreviewPictures();
  const bool japanese = GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::ja_JP;
  setFixedSize(japanese ? 265 : 250, japanese ? 310 : 290);
  setObjectName(QStringLiteral("TFrameLocalWebServer"));
  // The selector names this object, so the border and white background are not passed on to the
  // child widgets.
  setStyleSheet(QStringLiteral("#TFrameLocalWebServer { background: white; border: 1px solid #D8D8D8; }"));
  setAttribute(Qt::WA_StyledBackground, true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 8);
  outer->setSpacing(0);
  auto* toolbar = new QWidget(this);
  toolbar->setFixedHeight(28);
  auto* tools = new QHBoxLayout(toolbar);
  tools->setContentsMargins(4, 2, 4, 2);
  tools->setSpacing(2);
  tools->addStretch();
  Img_Set = LanPreviewImage(toolbar, "lan_preview_options.svg", 24);
  Img_help = LanPreviewImage(toolbar, "lan_preview_help.svg", 24);
  Img_Close = LanPreviewImage(toolbar, "lan_preview_close.svg", 24);
  tools->addWidget(Img_Set);
  tools->addWidget(Img_help);
  tools->addWidget(Img_Close);
  outer->addWidget(toolbar);

  auto* content = new QWidget(this);
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  Lay_QRCode = new QWidget(content);
  auto* qrLayout = new QHBoxLayout(Lay_QRCode);
  qrLayout->setContentsMargins(0, 0, 0, 0);
  FQRCode = new TLsQRCode(Lay_QRCode);
  FQRCode->setFixedSize(140, 140);
  qrLayout->addWidget(FQRCode, 0, Qt::AlignCenter);
  Lay_Error = new QWidget(content);
  auto* errorLayout = new QVBoxLayout(Lay_Error);
  errorLayout->setContentsMargins(10, 0, 10, 0);
  Image1 = LanPreviewImage(Lay_Error, "lan_preview_error.svg", 96);
  errorLayout->addWidget(Image1, 0, Qt::AlignHCenter);
  Lab_error = new QLabel(Lay_Error);
  Lab_error->setAlignment(Qt::AlignCenter);
  Lab_error->setWordWrap(true);
  errorLayout->addWidget(Lab_error);
  // The QR area and the error area share one layout with equal stretch. Just one is shown at a
  // time, and it takes the whole middle.
  Lay_Error->hide();
  stack->addWidget(Lay_QRCode, 1);
  stack->addWidget(Lay_Error, 1);
  outer->addWidget(content, 1);

  auto* bottom = new QWidget(this);
  bottom->setFixedHeight(80);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(8, 0, 8, 0);
  bottomLayout->setSpacing(2);
  QFont font11 = font();
  // The panel's sizes are device-independent pixels.
  font11.setPixelSize(11);
  Lab_Info = new QLabel(bottom);
  Lab_Info->setFont(font11);
  Lab_Info->setAlignment(Qt::AlignCenter);
  Lab_Info->setWordWrap(true);
  Lab_Download = new QLabel(bottom);
  Lab_Download->setFont(font11);
  Lab_Download->setAlignment(Qt::AlignCenter);
  Lab_Download->setWordWrap(true);
  Lab_Download->setStyleSheet(QStringLiteral("color: #EB6840;"));
  Lab_Download->setCursor(Qt::PointingHandCursor);
  if (japanese) Lab_Download->setFixedHeight(30);
  // A QLabel has no clicked signal, so eventFilter turns a mouse release on this label into a
  // click.
  Lab_Download->installEventFilter(this);
  Btn_OK = new QPushButton(bottom);
  Btn_OK->setFixedHeight(28);
  ApplyStyleLookup(Btn_OK, QStringLiteral("ButtonRedstyle"));
  auto* okRow = new QHBoxLayout();
  okRow->setContentsMargins(40, 0, 40, 0);
  okRow->addWidget(Btn_OK);
  bottomLayout->addWidget(Lab_Info);
  bottomLayout->addWidget(Lab_Download);
  bottomLayout->addLayout(okRow);
  Btn_OK->hide();
  outer->addWidget(bottom);

  Img_help->setToolTip(Msg(TFeskMessageID::msgWebServerPreviewError));
  Img_Close->setToolTip(Msg(TFeskMessageID::msgClose));
  Img_Set->setToolTip(Msg(TFeskMessageID::msgSet));

  FloatAnimation1 = new QPropertyAnimation(this, "pos", this);
  FloatAnimation1->setDuration(200);
}

// Each call adds connections and removes none, so call it once for a view. A presenter of another
// type leaves FPresenter null and the buttons unconnected.
void TFrameLocalWebServer::SetPresenter(mvp::TMvpPresenter* presenter) {
  FPresenter = qobject_cast<TLocalWebServerPresenter*>(presenter);
  if (FPresenter == nullptr) return;
  connect(Btn_OK, &QPushButton::clicked, FPresenter, &TLocalWebServerPresenter::GoRefresh);
  connect(Image1, &QToolButton::clicked, FPresenter, &TLocalWebServerPresenter::GoHelpError);
  connect(Img_help, &QToolButton::clicked, FPresenter, &TLocalWebServerPresenter::GoHelpError);
  connect(Img_Close, &QToolButton::clicked, FPresenter, &TLocalWebServerPresenter::GoClose);
  connect(Img_Set, &QToolButton::clicked, FPresenter, &TLocalWebServerPresenter::GoShowIPListView);
}

void TFrameLocalWebServer::SetViewParent(QWidget* parent) {
  mvp::TFrameView::SetViewParent(parent);
  PlaceInParent();
}

// Leaves 300 pixels free on the right and 80 below. In a parent of 1200 by 800, a panel of 250 by
// 290 goes to x = 1200 - 250 - 300 = 650 and y = 800 - 290 - 80 = 430.
void TFrameLocalWebServer::PlaceInParent() {
  QWidget* form = parentWidget();
  if (form == nullptr) return;
  move(form->width() - width() - 300, form->height() - height() - 80);
}

// The resting place is read from pos() before the animation starts, because the animation moves
// the same property. In a parent 800 high with a panel 290 high, y runs from 1090 up to its target
// in 200 ms.
void TFrameLocalWebServer::ShowView() {
  PlaceInParent();
  const QPoint target = pos();
  mvp::TFrameView::ShowView();
  raise();
  if (QWidget* form = parentWidget()) {
    // The panel rises from below the window's bottom edge.
    FloatAnimation1->stop();
    FloatAnimation1->setStartValue(QPoint(target.x(), form->height() + height()));
    FloatAnimation1->setEndValue(target);
    FloatAnimation1->start();
  }
}

void TFrameLocalWebServer::UpdateWebServerStatus(TLocalWebServerStatus AStatus, const QString& AErrorText) {
  FStatus = AStatus;
  // Choosing an address makes sense only when there are at least two, so the button is hidden
  // otherwise, and also without a presenter.
  Img_Set->setVisible(FPresenter != nullptr && FPresenter->GetIPList().size() > 1);
  switch (AStatus) {
    case TLocalWebServerStatus::lwLaunchBefore:
      Lab_Info->setText(Msg(TFeskMessageID::msgWebServerStartPropareData));
      Lab_Download->setText(Msg(TFeskMessageID::msgWebServerDownloadApp));
      Btn_OK->hide();
      break;
    case TLocalWebServerStatus::lwLaunchSuccess:
      // Undoes what the error state and NotifyRefresh changed: the areas swap back, both labels
      // return, and the hidden button gets its first style and a start caption again.
      Lay_QRCode->show();
      Lay_Error->hide();
      FQRCode->SetText(FPresenter != nullptr ? FPresenter->GetRunURL() : QString());
      Lab_Info->setText(Msg(TFeskMessageID::msgWebServerScanQRCode));
      Lab_Download->setText(Msg(TFeskMessageID::msgWebServerDownloadApp));
      Lab_error->clear();
      Btn_OK->hide();
      Btn_OK->setText(Msg(TFeskMessageID::msgStart));
      ApplyStyleLookup(Btn_OK, QStringLiteral("ButtonRedstyle"));
      Lab_Info->show();
      Lab_Download->show();
      break;
    case TLocalWebServerStatus::lwLaunchError:
      Lay_Error->show();
      Lay_QRCode->hide();
      // Clears the code, so the URL of an earlier launch does not stay in the hidden widget.
      FQRCode->SetText(QString());
      Lab_error->setText(AErrorText);
      Btn_OK->hide();
      Lab_Info->hide();
      Lab_Download->hide();
      break;
  }
}

// Swaps the two labels for a green refresh button, whose click runs the presenter's GoRefresh. It
// leaves FStatus alone; the next successful launch status brings the labels back.
void TFrameLocalWebServer::NotifyRefresh() {
  Lab_Info->hide();
  Lab_Download->hide();
  Btn_OK->setObjectName(QStringLiteral("buttonGreenStyle"));
  Btn_OK->setStyleSheet(kLanGreenButtonStyle);
  Btn_OK->setText(Msg(TFeskMessageID::msgRefresh));
  Btn_OK->show();
}

// A left release on the download label is consumed even if no URL is configured. Other buttons and
// other events go on to the base class.
bool TFrameLocalWebServer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Lab_Download && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const QString url = GetServiceSettings().PhonePreviewDownloadURL;
    if (!url.isEmpty()) OpenURL(url);
    return true;
  }
  return mvp::TFrameView::eventFilter(watched, event);
}

}  // namespace tavlo
