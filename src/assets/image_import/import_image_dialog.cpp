/*
 * Lets the user pick a picture from a local file, a web address or a photo search, each on its own
 * page beside a list. The constructor builds all three pages; the first show adds the photo grid
 * and restores the remembered choices. Each page loads its picture into its own box or grid, with
 * a flag that keeps a web download or a search from running twice. After OK, GetImageBitmap and
 * GetImageURL both go by the tag of the current row, so the picture and its address come from the
 * same page. Requests run asynchronously and report back through callbacks.
 */
#include "assets/image_import/import_image_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "assets/image_import/image_grid.h"
#include "assets/image_import/photo_search_reply.h"
#include "foundation/app_option.h"
#include "foundation/http_downloader.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/platform_services.h"
#include "foundation/rounding.h"
#include "foundation/service_settings.h"
#include "toolkit/alert.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/hint_manager.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

// These tags are stored in the list rows and also index the text array in InitStringResource, so
// their order must match that array.
constexpr int kImportSourceLocal = 0;
constexpr int kImportSourceWeb = 1;
constexpr int kImportSourcePhotos = 2;
constexpr int kImportBoxMargin = 10;
// The TAlert::ModalResult value on which Chk_IsCompressChange ticks the box again.
constexpr int kImportYesNoNo = 7;

// Only web addresses are fetched: a typed "file:" or other scheme is refused.
bool IsFetchableAddress(const QString& AURL) {
  // Strict parsing refuses malformed text instead of repairing it, and the host test below refuses
  // an address that has a scheme and nothing to connect to.
  const QUrl url(AURL, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

// The whole value is compared, case included: "image/png" passes, "text/html" and an empty type do
// not.
bool IsAcceptedImageContentType(const QString& AType) {
  static const QStringList kTypes = {QStringLiteral("image/jpeg"), QStringLiteral("application/x-jpg"),
                                     QStringLiteral("application/x-jpe"), QStringLiteral("image/png"),
                                     QStringLiteral("application/x-png")};
  return kTypes.contains(AType);
}

// Header names are matched without regard to case and the first match wins. A reply without the
// header gives an empty string, which IsAcceptedImageContentType refuses.
QString ResponseContentType(const THttpRequest& ARequest) {
  const TParamHeaders& headers = ARequest.ResponseHeader();
  for (int i = 0; i < headers.GetCount(); ++i) {
    const TParamPair& pair = headers.GetPairs(i);
    if (pair.Header.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) return pair.Value;
  }
  return QString();
}

// A label laid over an edit while the edit is empty.
QLabel* MakePromptLabel(QLineEdit* AEdit, const char* AName) {
  auto* label = new QLabel(AEdit);
  label->setObjectName(QString::fromLatin1(AName));
  // Clicks go through to the edit underneath, so the prompt does not block placing the cursor.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setStyleSheet(QStringLiteral("color: #A0A0A0;"));
  label->move(6, 4);
  return label;
}

QWidget* MakeFramedBox(QWidget* AOwner, const char* AName) {
  auto* box = new QWidget(AOwner);
  box->setObjectName(QString::fromLatin1(AName));
  // A plain QWidget paints a style sheet border only with this attribute. The selector names the
  // box itself, so the widgets inside it get no border of their own.
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #999999; }").arg(QString::fromLatin1(AName)));
  return box;
}

}  // namespace

// ---- TImportImageBox ------------------------------------------------------------

TImportImageBox::TImportImageBox(QWidget* AOwner) : QWidget(AOwner) {}

void TImportImageBox::SetBitmap(const QImage& AValue) {
  FBitmap = AValue;
  update();
}

// A bitmap that fits with more than the margin to spare is centred at its own size: 100 by 50 in a
// box of 300 by 200 lies at (100, 75). A larger one is scaled into the box less its margins: 560
// by 180 has an area of 280 by 180, so the scale is min(0.5, 1) = 0.5 and it is drawn 280 by 90 at
// (10, 55).
QRectF TImportImageBox::ImageRect(QSizeF ABox, QSize ABitmap) {
  if (ABitmap.isEmpty()) return QRectF();
  const double margin = kImportBoxMargin;
  if (ABox.width() > ABitmap.width() + 2 * margin && ABox.height() > ABitmap.height() + 2 * margin) {
    return QRectF((ABox.width() - ABitmap.width()) / 2, (ABox.height() - ABitmap.height()) / 2, ABitmap.width(),
                  ABitmap.height());
  }
  // In a box smaller than its margins the area would turn negative and mirror the picture; it
  // stops at zero instead.
  const QSizeF area(std::max(0.0, ABox.width() - 2 * margin), std::max(0.0, ABox.height() - 2 * margin));
  const double scale = std::min(area.width() / ABitmap.width(), area.height() / ABitmap.height());
  const QSizeF drawn(ABitmap.width() * scale, ABitmap.height() * scale);
  return QRectF((ABox.width() - drawn.width()) / 2, (ABox.height() - drawn.height()) / 2, drawn.width(),
                drawn.height());
}

void TImportImageBox::paintEvent(QPaintEvent*) {
  if (FBitmap.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(ImageRect(), FBitmap);
}

void TImportImageBox::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Counts as a click only when the button is released inside, so dragging off the box calls it
  // off.
  if (OnClick && rect().contains(event->position().toPoint())) OnClick();
}

// ---- TImportBusyIndicator --------------------------------------------------------

TImportBusyIndicator::TImportBusyIndicator(QWidget* AOwner) : QWidget(AOwner) {
  setFixedSize(32, 32);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  FTimer.setInterval(50);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    // Twelve steps of 30 degrees at 50 ms each make one turn in about 600 ms.
    FAngle = (FAngle + 30) % 360;
    update();
  });
}

void TImportBusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 3, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arcs in sixteenths of a degree, anticlockwise. The negative start therefore turns
  // the three-quarter arc clockwise as the angle grows.
  painter.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), -FAngle * 16, 270 * 16);
}

void TImportBusyIndicator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The timer runs only while the indicator is shown, so a hidden one causes no repaints.
  FTimer.start();
}

void TImportBusyIndicator::hideEvent(QHideEvent* event) {
  FTimer.stop();
  QWidget::hideEvent(event);
}

// ---- TFrm_ImportImage -------------------------------------------------------------

QSize TFrm_ImportImage::DialogSize(QSize AScreen) {
  // A screen of 1920 by 1080 gives 1152 by 691. On 1280 by 800 the height would be 512, so the
  // minimum of 600 applies.
  const int width = RoundHalfEvenInt(AScreen.width() * 3.0 / 5.0);
  const int height = std::max(600, RoundHalfEvenInt(AScreen.height() * 3.2 / 5.0));
  return QSize(width, height);
}

// Decides both whether the constructor offers the photo row and whether SearchPhotos sends
// anything, so the two cannot disagree.
bool TFrm_ImportImage::PhotoSearchConfigured() {
  const TServiceSettings& settings = GetServiceSettings();
  return IsFetchableAddress(settings.PhotoSearchURL) && !settings.PhotoImageURL.isEmpty();
}

TFrm_ImportImage::TFrm_ImportImage(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_ImportImage"));
  auto* row = new QHBoxLayout(ContentArea());
  row->setContentsMargins(20, 10, 20, 0);
  row->setSpacing(0);
  ListBox1 = new QListWidget(ContentArea());
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setFixedWidth(129);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const auto addRow = [this](const char* AName, int ATag) {
    // Creating the item with the list as its parent also appends it. Its text is set later by
    // InitStringResource from the stored tag.
    auto* item = new QListWidgetItem(ListBox1);
    item->setData(Qt::UserRole, ATag);
    item->setData(Qt::UserRole + 1, QString::fromLatin1(AName));
    item->setTextAlignment(Qt::AlignCenter);
    item->setSizeHint(QSize(129, 80));
  };
  addRow("LstItem_LocalImage", kImportSourceLocal);
  addRow("LstItem_WebImage", kImportSourceWeb);
  if (PhotoSearchConfigured()) addRow("LstItem_PhotoSearch", kImportSourcePhotos);
  row->addWidget(ListBox1);
  row->addSpacing(10);
  Lay_Local = BuildLocal();
  Lay_Web = BuildWeb();
  Lay_PhotoSearch = BuildPhotoSearch();
  // The photo page is built even when its row is not offered, because other methods use its
  // widgets without a test. All pages stay hidden until ListBox1Change shows one.
  for (QWidget* lay : {Lay_Local, Lay_Web, Lay_PhotoSearch}) {
    row->addWidget(lay, 1);
    lay->hide();
  }
  // Connected only now, since the handler touches all three pages and they have to exist.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Change(); });

  Chk_IsOriginSize = new QCheckBox(BottomBar());
  Chk_IsOriginSize->setObjectName(QStringLiteral("Chk_IsOriginSize"));
  Chk_IsOriginSize->setChecked(true);
  Chk_IsCompress = new QCheckBox(BottomBar());
  Chk_IsCompress->setObjectName(QStringLiteral("Chk_IsCompress"));
  Chk_IsCompress->hide();
  connect(Chk_IsCompress, &QCheckBox::toggled, this, [this](bool AChecked) { Chk_IsCompressChange(AChecked); });

  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = DialogSize(screen != nullptr ? screen->size() : QSize(1280, 800));
  SetContentSize(size.width(), size.height() - 50);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  // The texts must be set before the check boxes are placed, because the second one's position
  // depends on the width of the first.
  InitStringResource();
  Chk_IsOriginSize->move(10, 14);
  Chk_IsCompress->move(Chk_IsOriginSize->x() + Chk_IsOriginSize->sizeHint().width() + 20, 14);
  GetHintManager().SetHint(Btn_Local_Folder, Msg(TFeskMessageID::msgBrowse) + QStringLiteral("..."));
  GetHintManager().SetHint(Btn_Web_Download, Msg(TFeskMessageID::msgImportDesignDownloadPicture));
  FHintsSet = true;
  UpdatePrompts();
}

TFrm_ImportImage::~TFrm_ImportImage() { RemoveHints(); }

QWidget* TFrm_ImportImage::BuildLocal() {
  auto* lay = new QWidget(ContentArea());
  lay->setObjectName(QStringLiteral("Lay_Local"));
  auto* column = new QVBoxLayout(lay);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* input = new QWidget(lay);
  input->setObjectName(QStringLiteral("Lay_Local_Input"));
  input->setFixedHeight(25);
  auto* inputRow = new QHBoxLayout(input);
  inputRow->setContentsMargins(0, 0, 0, 0);
  Edt_Local = new QLineEdit(input);
  Edt_Local->setObjectName(QStringLiteral("Edt_Local"));
  // A path typed or pasted here is read on Return.
  Edt_Local->installEventFilter(this);
  Btn_Local_Folder = new QPushButton(QStringLiteral("..."), input);
  Btn_Local_Folder->setObjectName(QStringLiteral("Btn_Local_Folder"));
  Btn_Local_Folder->setFixedSize(26, 25);
  connect(Btn_Local_Folder, &QPushButton::clicked, this, [this] { OpenImageFile(); });
  inputRow->addWidget(Edt_Local, 1);
  inputRow->addWidget(Btn_Local_Folder);
  column->addWidget(input);
  QWidget* box = MakeFramedBox(lay, "Rectangle_Local_Image");
  auto* boxLayout = new QGridLayout(box);
  boxLayout->setContentsMargins(1, 1, 1, 1);
  Img_Local = new TImportImageBox(box);
  Img_Local->setObjectName(QStringLiteral("Img_Local"));
  Img_Local->setCursor(Qt::PointingHandCursor);
  Img_Local->OnClick = [this] { OpenImageFile(); };
  Btn_OpenFile = new QToolButton(box);
  Btn_OpenFile->setObjectName(QStringLiteral("Btn_OpenFile"));
  Btn_OpenFile->setFixedSize(140, 140);
  Btn_OpenFile->setAutoRaise(true);
  Btn_OpenFile->setCursor(Qt::PointingHandCursor);
  // The plus sign is drawn here, two strokes from 30 to 110 crossing in the middle of a 140 pixel
  // square.
  QPixmap cross(140, 140);
  cross.fill(Qt::transparent);
  {
    QPainter painter(&cross);
    painter.setPen(QPen(QColor(0xB9, 0xB9, 0xB9), 10));
    painter.drawLine(QPointF(30, 70), QPointF(110, 70));
    painter.drawLine(QPointF(70, 30), QPointF(70, 110));
  }
  Btn_OpenFile->setIcon(QIcon(cross));
  Btn_OpenFile->setIconSize(QSize(140, 140));
  connect(Btn_OpenFile, &QToolButton::clicked, this, [this] { OpenImageFile(); });
  boxLayout->addWidget(Img_Local, 0, 0);
  // Shares the grid cell with the picture box and lies on top of it; LoadLocalFile hides it once a
  // picture is shown and brings it back after a failure.
  boxLayout->addWidget(Btn_OpenFile, 0, 0, Qt::AlignCenter);
  column->addWidget(box, 1);
  return lay;
}

QWidget* TFrm_ImportImage::BuildWeb() {
  auto* lay = new QWidget(ContentArea());
  lay->setObjectName(QStringLiteral("Lay_Web"));
  auto* column = new QVBoxLayout(lay);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* inputRow = new QHBoxLayout();
  Edt_Web = new QLineEdit(lay);
  Edt_Web->setObjectName(QStringLiteral("Edt_Web"));
  Edt_Web->setFixedHeight(25);
  Edt_Web->installEventFilter(this);
  Lab_Web_EnterURL = MakePromptLabel(Edt_Web, "Lab_Web_EnterURL");
  connect(Edt_Web, &QLineEdit::textChanged, this, [this] { UpdatePrompts(); });
  Btn_Web_Download = new QPushButton(lay);
  Btn_Web_Download->setObjectName(QStringLiteral("Btn_Web_Download"));
  Btn_Web_Download->setFixedHeight(25);
  // The button has the content type checked before the download; Return in the field passes false
  // and downloads at once.
  connect(Btn_Web_Download, &QPushButton::clicked, this, [this] { StartWebDownload(true); });
  inputRow->addWidget(Edt_Web, 1);
  inputRow->addWidget(Btn_Web_Download);
  column->addLayout(inputRow);
  QWidget* box = MakeFramedBox(lay, "Rectangle_Web_image");
  auto* boxLayout = new QGridLayout(box);
  boxLayout->setContentsMargins(1, 1, 1, 1);
  Img_Web = new TImportImageBox(box);
  Img_Web->setObjectName(QStringLiteral("Img_Web"));
  Lab_Web_info = new QLabel(box);
  Lab_Web_info->setObjectName(QStringLiteral("Lab_Web_info"));
  Lab_Web_info->setAlignment(Qt::AlignCenter);
  Lab_Web_info->hide();
  boxLayout->addWidget(Img_Web, 0, 0);
  // The label and the picture share one cell and take turns: the label during a download and after
  // a failure, the picture after a success.
  boxLayout->addWidget(Lab_Web_info, 0, 0);
  column->addWidget(box, 1);
  return lay;
}

QWidget* TFrm_ImportImage::BuildPhotoSearch() {
  auto* lay = new QWidget(ContentArea());
  lay->setObjectName(QStringLiteral("Lay_PhotoSearch"));
  auto* column = new QVBoxLayout(lay);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* inputRow = new QHBoxLayout();
  Edt_PhotoSearch = new QLineEdit(lay);
  Edt_PhotoSearch->setObjectName(QStringLiteral("Edt_PhotoSearch"));
  Edt_PhotoSearch->setFixedHeight(25);
  Edt_PhotoSearch->installEventFilter(this);
  Lab_PhotoSearch_Search = MakePromptLabel(Edt_PhotoSearch, "Lab_PhotoSearch_Search");
  connect(Edt_PhotoSearch, &QLineEdit::textChanged, this, [this] { UpdatePrompts(); });
  LSSpeedButton_PhotoSearch = new QPushButton(lay);
  LSSpeedButton_PhotoSearch->setObjectName(QStringLiteral("LSSpeedButton_PhotoSearch"));
  LSSpeedButton_PhotoSearch->setFixedHeight(25);
  connect(LSSpeedButton_PhotoSearch, &QPushButton::clicked, this, [this] {
    if (Edt_PhotoSearch->text().isEmpty()) return;
    // The search text is kept apart from the edit, so turning a page repeats the search that was
    // made even if the field has been changed since.
    FPhotoSearchText = Edt_PhotoSearch->text();
    SearchPhotos();
  });
  inputRow->addWidget(Edt_PhotoSearch, 1);
  inputRow->addWidget(LSSpeedButton_PhotoSearch);
  column->addLayout(inputRow);
  QWidget* box = MakeFramedBox(lay, "Rectangle_PhotoSearch_Images");
  // Kept because showEvent puts the photo grid into this box's layout.
  Rectangle_PhotoSearch_Images = box;
  auto* boxLayout = new QGridLayout(box);
  boxLayout->setContentsMargins(1, 1, 1, 1);
  boxLayout->setSpacing(0);
  Lab_PhotoSearch_Info = new QLabel(box);
  Lab_PhotoSearch_Info->setObjectName(QStringLiteral("Lab_PhotoSearch_Info"));
  Lab_PhotoSearch_Info->setAlignment(Qt::AlignCenter);
  Lab_PhotoSearch_Info->hide();
  auto* turnPage = new QWidget(box);
  turnPage->setObjectName(QStringLiteral("Layout_TurnPage"));
  turnPage->setFixedHeight(24);
  auto* pageRow = new QHBoxLayout(turnPage);
  pageRow->setContentsMargins(0, 0, 0, 0);
  Btn_PhotoSearch_PrePage = new QPushButton(QStringLiteral("<"), turnPage);
  Btn_PhotoSearch_PrePage->setObjectName(QStringLiteral("Btn_PhotoSearch_PrePage"));
  Btn_PhotoSearch_NextPage = new QPushButton(QStringLiteral(">"), turnPage);
  Btn_PhotoSearch_NextPage->setObjectName(QStringLiteral("Btn_PhotoSearch_NextPage"));
  pageRow->addStretch(1);
  pageRow->addWidget(Btn_PhotoSearch_PrePage);
  pageRow->addWidget(Btn_PhotoSearch_NextPage);
  pageRow->addStretch(1);
  connect(Btn_PhotoSearch_PrePage, &QPushButton::clicked, this, [this] { TurnPage(-1); });
  connect(Btn_PhotoSearch_NextPage, &QPushButton::clicked, this, [this] { TurnPage(1); });
  // There is nothing to turn until a search has ended; EnablePageButtons switches them on.
  Btn_PhotoSearch_PrePage->setEnabled(false);
  Btn_PhotoSearch_NextPage->setEnabled(false);
  boxLayout->addWidget(Lab_PhotoSearch_Info, 0, 0);
  boxLayout->setRowStretch(1, 1);
  boxLayout->addWidget(turnPage, 2, 0);
  // The grid fills the box; it is made when the dialog is first shown.
  boxLayout->setRowMinimumHeight(1, 0);
  Ani_PhotoSearch_Loading = new TImportBusyIndicator(box);
  Ani_PhotoSearch_Loading->setObjectName(QStringLiteral("Ani_PhotoSearch_Loading"));
  Ani_PhotoSearch_Loading->hide();
  boxLayout->addWidget(Ani_PhotoSearch_Loading, 1, 0, Qt::AlignCenter);
  column->addWidget(box, 1);
  return lay;
}

void TFrm_ImportImage::InitStringResource() {
  SetTitle(Msg(TFeskMessageID::msgImportImage));
  const QString texts[] = {Msg(TFeskMessageID::msgLocal), Msg(TFeskMessageID::msgWeb),
                           Msg(TFeskMessageID::msgImportPhotoSearch)};
  for (int i = 0; i < ListBox1->count(); ++i) {
    QListWidgetItem* item = ListBox1->item(i);
    // Looked up by tag and not by row, so a row that is not offered does not shift the other
    // texts.
    item->setText(texts[item->data(Qt::UserRole).toInt()]);
  }
  Lab_PhotoSearch_Info->setText(Msg(TFeskMessageID::msgImportDesignDownloadImageError));
  Chk_IsCompress->setText(Msg(TFeskMessageID::msgImportDesignCompressImage));
  Chk_IsCompress->adjustSize();
  Lab_Web_EnterURL->setText(Msg(TFeskMessageID::msgImportDesignEnterImageURL));
  Lab_Web_EnterURL->adjustSize();
  Lab_PhotoSearch_Search->setText(Msg(TFeskMessageID::msgSearch));
  Lab_PhotoSearch_Search->adjustSize();
  Btn_Web_Download->setText(Msg(TFeskMessageID::msgDownload));
  LSSpeedButton_PhotoSearch->setText(Msg(TFeskMessageID::msgSearch));
  // Sets the text of the size check box, which depends on the compress setting, and moves its
  // neighbour to fit.
  SetIsCompress(FIsCompress);
}

// Chooses the wording of the size check box and nothing more on screen: the compress box keeps its
// tick. The new text can differ in width, so the compress box is moved to stay 20 pixels to its
// right.
void TFrm_ImportImage::SetIsCompress(bool AValue) {
  FIsCompress = AValue;
  Chk_IsOriginSize->setText(Msg(AValue ? TFeskMessageID::msgImportDesignActualRatio
                                       : TFeskMessageID::msgImportDesignOriginSize));
  Chk_IsOriginSize->adjustSize();
  Chk_IsCompress->move(Chk_IsOriginSize->x() + Chk_IsOriginSize->width() + 20, Chk_IsCompress->y());
}

void TFrm_ImportImage::SetIsMoilbeProject(bool AValue) {
  FIsMoilbeProject = AValue;
  // The visibility matters beyond the display: GetImageBitmap compresses only when this box is not
  // hidden.
  Chk_IsCompress->setVisible(AValue);
}

void TFrm_ImportImage::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window. Those and
  // later shows must not build a second grid or reset what the user has chosen.
  if (event->spontaneous() || FPhotoImageGrid != nullptr) return;
  FPhotoImageGrid = new TFeskImageGird(Rectangle_PhotoSearch_Images, 10, 10);
  FPhotoImageGrid->setObjectName(QStringLiteral("PhotoImageGrid"));
  FPhotoImageGrid->OnItemDoubleClick = [this] { done(modal::mrOk); };
  // The cast holds because BuildPhotoSearch gives this box a QGridLayout; row 1 is the one that
  // stretches.
  static_cast<QGridLayout*>(Rectangle_PhotoSearch_Images->layout())->addWidget(FPhotoImageGrid, 1, 0);
  // The grid was added after the indicator, in the same cell, and would cover it.
  Ani_PhotoSearch_Loading->raise();
  FPhotoImageGrid->show();
  TWorkerData& worker = GetAppOption().Worker();
  const int method = worker.ImportImageMethod;
  // The remembered row may no longer exist: a stored 2 with only two rows falls back to 0.
  ListBox1->setCurrentRow(method >= 0 && method < ListBox1->count() ? method : 0);
  // Called directly as well, because setCurrentRow signals nothing when that row is already
  // current and no page would be shown.
  ListBox1Change();
  const QSignalBlocker blockOrigin(Chk_IsOriginSize);
  // Without this, restoring the tick would run Chk_IsCompressChange, which writes the setting back
  // and may ask the user a question.
  const QSignalBlocker blockCompress(Chk_IsCompress);
  Chk_IsOriginSize->setChecked(worker.IsImportImageComIsOriginSize);
  Chk_IsCompress->setChecked(worker.IsImportImageComIsCompress);
}

void TFrm_ImportImage::closeEvent(QCloseEvent* event) {
  RemoveHints();
  TFrm_Dialog::closeEvent(event);
}

void TFrm_ImportImage::done(int result) {
  RemoveHints();
  TFrm_Dialog::done(result);
}

void TFrm_ImportImage::RemoveHints() {
  // Closing, finishing and destruction all come here; the flag makes the hints be cancelled once,
  // while both buttons still exist.
  if (!FHintsSet) return;
  FHintsSet = false;
  GetHintManager().CancelHint(Btn_Local_Folder);
  GetHintManager().CancelHint(Btn_Web_Download);
}

int TFrm_ImportImage::CurrentTag() const {
  const QListWidgetItem* item = ListBox1->currentItem();
  return item != nullptr ? item->data(Qt::UserRole).toInt() : kImportSourceLocal;
}

void TFrm_ImportImage::ListBox1Change() {
  const int row = ListBox1->currentRow();
  // The list reports -1 when no row is current; storing that would lose the remembered source.
  if (row < 0) return;
  // The row is stored, not the tag, because showEvent restores it with setCurrentRow.
  GetAppOption().Worker().ImportImageMethod = row;
  const int tag = CurrentTag();
  Lay_Local->setVisible(tag == kImportSourceLocal);
  Lay_Web->setVisible(tag == kImportSourceWeb);
  Lay_PhotoSearch->setVisible(tag == kImportSourcePhotos);
  if (tag == kImportSourceWeb) Edt_Web->setFocus();
  if (tag == kImportSourcePhotos) Edt_PhotoSearch->setFocus();
}

void TFrm_ImportImage::UpdatePrompts() {
  Lab_Web_EnterURL->setVisible(Edt_Web->text().isEmpty());
  Lab_PhotoSearch_Search->setVisible(Edt_PhotoSearch->text().isEmpty());
}

bool TFrm_ImportImage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edt_Local && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    QString typed = Edt_Local->text().trimmed();
    // A path pasted from a file manager comes as an address; "~" is the home folder.
    if (typed.startsWith(QLatin1String("file://"))) typed = QUrl(typed).toLocalFile();
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/"))) typed.replace(0, 1, QDir::homePath());
    // Return on a path not read yet reads it; on the picture shown it is OK.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (typed != FLocalPath || FLocalPath.isEmpty())) {
      if (!typed.isEmpty()) LoadLocalFile(typed);
      // Return is consumed for an empty field too, so it does not go on to the dialog's own key
      // handling.
      return true;
    }
  }
  if (watched == Edt_Web || watched == Edt_PhotoSearch) {
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) UpdatePrompts();
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in an address or search field starts that field's work, not OK.
        if (watched == Edt_Web) {
          StartWebDownload(false);
        } else if (!Edt_PhotoSearch->text().isEmpty()) {
          FPhotoSearchText = Edt_PhotoSearch->text();
          SearchPhotos();
        }
        return true;
      }
    }
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

void TFrm_ImportImage::OpenImageFile() {
  TLogger::GetInstance().Info(QStringLiteral("TFrm_ImportImage.OpenImageFile"));
  // Both buttons stay off while the file dialog runs its own event loop, and come back whether or
  // not a file was chosen.
  Btn_Local_Folder->setEnabled(false);
  Btn_OpenFile->setEnabled(false);
  QFileDialog dialog(this, Msg(TFeskMessageID::msgImportImage), QString(),
                     QStringLiteral("Image Files (*.jpg *.png *.jpeg)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    LoadLocalFile(dialog.selectedFiles().first());
  }
  Btn_Local_Folder->setEnabled(true);
  Btn_OpenFile->setEnabled(true);
}

bool TFrm_ImportImage::LoadLocalFile(const QString& APath) {
  QFile file(APath);
  QByteArray bytes;
  const bool tooLarge = file.size() > kMaxImportImageBytes;
  // One byte more than the limit is asked for: a file that grew after the size test then yields
  // too many bytes, and DecodeImportImage refuses it instead of decoding a cut-off picture.
  if (!tooLarge && file.open(QIODevice::ReadOnly)) bytes = file.read(kMaxImportImageBytes + 1);
  // Also called with no bytes after a failed read, which clears the picture shown before.
  ShowImageInBox(Img_Local, bytes);
  if (!Img_Local->Bitmap().isNull()) {
    // Set only together with a picture, so the path always belongs to what the box shows. Writing
    // it to the edit makes the next Return count as OK.
    FLocalPath = APath;
    Edt_Local->setText(APath);
    Btn_OpenFile->hide();
    return true;
  }
  FLocalPath.clear();
  Btn_OpenFile->show();
  // A local file was not downloaded: say what is wrong with it.
  TFeskMessageID why = TFeskMessageID::msgComImageLoadFailed;
  // The most specific reason comes first. A path that is no file is reported as missing, then an
  // oversized file; the general message is left for one that cannot be read or decoded.
  if (!QFileInfo(APath).isFile()) {
    why = TFeskMessageID::msgAssetErrorByImageMissing;
  } else if (tooLarge) {
    why = TFeskMessageID::msgImgIsTooBig;
  }
  TAlert::Ok(Msg(why));
  return false;
}

void TFrm_ImportImage::ShowImageInBox(TImportImageBox* ABox, const QByteArray& AStream) {
  // Bytes that cannot be decoded leave the box empty, which is how the callers recognise a
  // failure.
  ABox->SetBitmap(DecodeImportImage(AStream));
}

void TFrm_ImportImage::StartWebDownload(bool ACheckContentType) {
  const QString url = Edt_Web->text().trimmed();
  // A second start is ignored while one runs, as both would write to the same box and label.
  if (url.isEmpty() || FIsWebLoading) return;
  // Set before the address is tested, because WebDownloadFailed is the common way out and clears
  // it again.
  FIsWebLoading = true;
  Lab_Web_info->setText(QString());
  Lab_Web_info->show();
  Img_Web->hide();
  if (!IsFetchableAddress(url)) {
    WebDownloadFailed();
    return;
  }
  if (ACheckContentType) {
    DoBeforeDownload(url);
  } else {
    DoDownlodWebImage(url);
  }
}

// Reads the reply's content type first and starts the real download only if it names an accepted
// picture. The loading flag stays set between the two requests, so no other download can slip in.
void TFrm_ImportImage::DoBeforeDownload(const QString& AURL) {
  auto* request = new THttpRequest(AURL);
  request->SetMethod(THttpMethod::HmHeader);
  request->AddHeader(QStringLiteral("User-Agent"), ImportImageUserAgent());
  request->AddFreeNotifySelf(this);
  THttpRequest* sender = request;
  // The callback is handed only the reply's text, so it captures the request itself to read the
  // headers.
  request->SuccessProc = [this, sender, AURL](const QString&) {
    if (IsAcceptedImageContentType(ResponseContentType(*sender))) {
      DoDownlodWebImage(AURL);
    } else {
      WebDownloadFailed();
    }
  };
  request->FailProc = [this](THttpError) { WebDownloadFailed(); };
  request->Start();
}

void TFrm_ImportImage::DoDownlodWebImage(const QString& AURL) {
  auto* download = new TMemoryDownload(AURL);
  download->AddParameter(QStringLiteral("clientversion"), GetWinPlatform().GetAppVersionStr());
  download->AddHeader(QStringLiteral("User-Agent"), ImportImageUserAgent());
  // The same limit as in the decoder, so a larger picture is not collected only to be refused
  // afterwards.
  download->SetMaxSize(kMaxImportImageBytes);
  download->AddFreeNotifySelf(this);
  download->OnProgressProc = [this](int APercent) {
    Lab_Web_info->setText(Msg(TFeskMessageID::msgDownload) + QLatin1Char(' ') + QString::number(APercent) +
                          QLatin1Char('%'));
  };
  download->OnComplete = [this](TDownloader* ASender) {
    FIsWebLoading = false;
    Lab_Web_info->hide();
    Img_Web->SetBitmap(QImage());
    Img_Web->show();
    ShowImageInBox(Img_Web, static_cast<TMemoryDownload*>(ASender)->MemoryStream());
    // The transfer succeeded but the bytes were no picture: hides the box just shown and puts the
    // error text back.
    if (Img_Web->Bitmap().isNull()) WebDownloadFailed();
  };
  download->OnFailedProc = [this] { WebDownloadFailed(); };
  download->Start();
}

// The single end for a refused address, a wrong content type, a failed request and undecodable
// bytes. It clears the loading flag, so the user can try again.
void TFrm_ImportImage::WebDownloadFailed() {
  FIsWebLoading = false;
  Img_Web->hide();
  Lab_Web_info->setText(Msg(TFeskMessageID::msgImportDesignDownloadImageError));
  Lab_Web_info->show();
}

void TFrm_ImportImage::SearchPhotos() {
  if (FIsPhotoSearchLoading || !PhotoSearchConfigured()) return;
  // Removes the old results at once: their downloads are cancelled and none of them can be chosen
  // while the new search runs.
  if (FPhotoImageGrid != nullptr) FPhotoImageGrid->Clear();
  const TServiceSettings& settings = GetServiceSettings();
  auto* request = new THttpRequest(settings.PhotoSearchURL);
  request->SetMethod(THttpMethod::HmGET);
  request->AddParameter(QStringLiteral("method"), settings.PhotoSearchMethod);
  request->AddParameter(QStringLiteral("api_key"), settings.PhotoSearchKey);
  request->AddParameter(QStringLiteral("format"), QStringLiteral("json"));
  request->AddParameter(QStringLiteral("sort"), QStringLiteral("relevance"));
  request->AddParameter(QStringLiteral("page"), QString::number(FPhotoPageIndex));
  request->AddParameter(QStringLiteral("per_page"), QString::number(kPhotoPerPageSize));
  // The request encodes every value once.
  request->AddParameter(QStringLiteral("text"), FPhotoSearchText);
  request->AddParameter(QStringLiteral("clientversion"), GetWinPlatform().GetAppVersionStr());
  request->AddHeader(QStringLiteral("User-Agent"), ImportImageUserAgent());
  request->AddFreeNotifySelf(this);
  request->SuccessProc = [this](const QString& AReply) { PhotoSearchDone(AReply); };
  request->FailProc = [this](THttpError) { PhotoSearchFailed(); };
  // Set before Start, so that it is already in place for whichever callback clears it.
  FIsPhotoSearchLoading = true;
  Ani_PhotoSearch_Loading->show();
  Lab_PhotoSearch_Info->hide();
  request->Start();
}

void TFrm_ImportImage::PhotoSearchDone(const QString& AReply) {
  FIsPhotoSearchLoading = false;
  Ani_PhotoSearch_Loading->hide();
  const TServiceSettings& settings = GetServiceSettings();
  const TFeskPhotoSearchReply reply(AReply, settings.PhotoReplyWrapper, settings.PhotoImageURL);
  const QStringList* urls = reply.ImageURLs();
  // The list can be null as well as empty, and both mean there is nothing to show. The grid is
  // tested because it exists only after the first show.
  if (urls != nullptr && !urls->isEmpty() && FPhotoImageGrid != nullptr) {
    // Rebuilds the cells and starts a download for each address; from here on every cell reports
    // its own progress.
    FPhotoImageGrid->AddURL(*urls);
    EnablePageButtons();
  } else {
    Lab_PhotoSearch_Info->show();
  }
}

void TFrm_ImportImage::PhotoSearchFailed() {
  FIsPhotoSearchLoading = false;
  Ani_PhotoSearch_Loading->hide();
  Lab_PhotoSearch_Info->show();
  // The buttons come back after a failure too, since TurnPage switched them off and the user could
  // not move on otherwise.
  EnablePageButtons();
}

void TFrm_ImportImage::EnablePageButtons() {
  Btn_PhotoSearch_NextPage->setEnabled(true);
  // Page index 0 is the first page, so there is nothing before it.
  Btn_PhotoSearch_PrePage->setEnabled(FPhotoPageIndex != 0);
}

void TFrm_ImportImage::TurnPage(int AStep) {
  // Must come before the index changes: SearchPhotos would ignore the call, and the index would no
  // longer match the page shown.
  if (FIsPhotoSearchLoading) return;
  Btn_PhotoSearch_PrePage->setEnabled(false);
  Btn_PhotoSearch_NextPage->setEnabled(false);
  // Stepping back from 0 stays at 0.
  FPhotoPageIndex = std::max(0, FPhotoPageIndex + AStep);
  SearchPhotos();
}

void TFrm_ImportImage::Chk_IsCompressChange(bool AChecked) {
  GetAppOption().Worker().IsImportImageComIsCompress = AChecked;
  FIsCompress = AChecked;
  // Only unticking in a mobile project asks for confirmation; ticking never does.
  if (!FIsMoilbeProject || AChecked) return;
  TAlert::YesNo(Msg(TFeskMessageID::msgImportDesignQueryCompressImage), Msg(TFeskMessageID::msgWaring));
  // Ticking the box again raises toggled, so this handler runs a second time with true. That
  // restores the setting and the field, and returns before another question.
  if (TAlert::ModalResult == kImportYesNoNo) Chk_IsCompress->setChecked(true);
}

QImage TFrm_ImportImage::GetImageBitmap() const {
  QImage source;
  switch (CurrentTag()) {
    case kImportSourcePhotos:
      if (FPhotoImageGrid != nullptr) source = FPhotoImageGrid->GetSelectedBitmap();
      break;
    case kImportSourceWeb:
      source = Img_Web->Bitmap();
      break;
    default:
      source = Img_Local->Bitmap();
      break;
  }
  if (source.isNull()) return QImage();
  // A deep copy, so compressing it leaves the picture in the box unchanged and the result outlives
  // the dialog.
  QImage copy = source.copy();
  // Tests isHidden and not isVisible: the picture is fetched after the dialog has closed, when
  // none of its widgets is visible. isHidden still tells whether the box itself was hidden.
  if (!Chk_IsCompress->isHidden() && Chk_IsCompress->isChecked()) CompressBitmap(copy, FCompressSize, true);
  return copy;
}

QString TFrm_ImportImage::GetImageURL() const {
  // Follows the same tags as GetImageBitmap. On the web and local pages an address is given only
  // when a picture is there.
  switch (CurrentTag()) {
    case kImportSourcePhotos:
      return FPhotoImageGrid != nullptr ? FPhotoImageGrid->GetSelectedURL() : QString();
    case kImportSourceWeb:
      return Img_Web->Bitmap().width() > 0 ? Edt_Web->text().trimmed() : QString();
    default:
      // The path that was read, not the edit's text, which may have been changed since without
      // Return.
      return Img_Local->Bitmap().width() > 0 ? FLocalPath : QString();
  }
}

bool TFrm_ImportImage::GetIsOriginSize() const { return Chk_IsOriginSize->isChecked(); }

}  // namespace tavlo
