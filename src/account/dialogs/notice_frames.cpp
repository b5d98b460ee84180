/*
 * Shows service notices in two ways: as a small pop-up panel for one notice, and as a list with a
 * detail page beside it. The panel copies what it needs from a notice, treats four of its widgets
 * as one link and closes itself once. The list rows hold copied texts and an ID, and the notice
 * itself is looked up in the notices manager whenever it is needed. Selecting a row leads through
 * ItemSelected to marking the notice read and showing it, and a finished read mark asks the
 * manager to refresh. Both views share the picture loading, the link style and the web address
 * check.
 */
#include "account/dialogs/notice_frames.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include "account/notice_data.h"
#include "account/notice_requests.h"
#include "account/notices_manager.h"
#include "foundation/app_option.h"
#include "foundation/http_request.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/transfer_components.h"
#include "toolkit/check_box.h"
#include "toolkit/list_box.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

// Used for the panel's fill and for the end of the text fade; the two must stay equal, or the fade
// shows up as a band at the bottom of the text.
constexpr QRgb kNoticeBackground = 0xFFFAFAFA;
constexpr QRgb kNoticeStroke = 0xFF999999;
constexpr QRgb kNoticeGreyText = 0xFF808080;
// MakeLink writes the same red as #F95555 in its style sheet, so a change here needs one there
// too.
constexpr QRgb kNoticeRed = 0xFFF95555;
constexpr int kNoticeFadeHeight = 20;
constexpr int kNoticeListWidth = 200;
constexpr int kNoticeItemHeight = 80;
constexpr int kNoticeDetailWidth = 450;
constexpr int kNoticeDetailImageHeight = 150;
constexpr int kNoticeDetailGap = 20;

// The grey cross of the close button.
QPixmap NoticeCloseCross() {
  QPixmap picture(32, 32);
  // A new QPixmap has undefined content, so it must be filled before the cross is drawn on it.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(8, 8), QPointF(24, 24));
  painter.drawLine(QPointF(24, 8), QPointF(8, 24));
  return picture;
}

void MakeLink(QLabel* ALabel) {
  QFont font = ALabel->font();
  font.setUnderline(true);
  ALabel->setFont(font);
  ALabel->setStyleSheet(QStringLiteral("color: #F95555; background: transparent;"));
  ALabel->setText(Msg(TFeskMessageID::msgLearnMore));
  ALabel->setCursor(Qt::PointingHandCursor);
}

bool IsLeftRelease(QEvent* AEvent) {
  if (AEvent->type() != QEvent::MouseButtonRelease) return false;
  // The cast is valid only because the type was checked first; callers rely on that too and cast
  // the event again after a true result.
  return static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton;
}

// Only web pages open from a notice: other schemes could start local programs.
void OpenNoticeLink(const QString& AURL) {
  if (IsNoticeWebLink(AURL)) OpenURL(AURL.trimmed());
}

// Loads a picture of a web address into the label, fitted into ASize; a failed
// download leaves the label empty.
void LoadNoticePicture(QLabel* ALabel, const QString& AURL, QSize ASize) {
  // Clearing comes before the address check, so a refused address also removes the picture of the
  // previous notice.
  ALabel->clear();
  // A picture still coming for an earlier notice must not land here.
  qDeleteAll(ALabel->findChildren<TImageLoader*>(Qt::FindDirectChildrenOnly));
  if (!IsNoticeWebLink(AURL)) return;
  // The label is the loader's parent: that lets the next call find and delete a loader still at
  // work, and it ends the loader together with the label.
  auto* loader = new TImageLoader(ALabel);
  QPointer<QLabel> label(ALabel);
  loader->Load(
      AURL.trimmed(),
      [label, ASize](const QImage& AImage) {
        if (label.isNull()) return;
        // The picture is scaled up or down until it touches the box on one side, with its
        // proportions kept. In a box of 100 x 130, a 200 x 200 picture becomes 100 x 100.
        label->setPixmap(QPixmap::fromImage(AImage.scaled(ASize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      },
      [](const QString&) {});
}

}  // namespace

// ---- TNoticeContentText ---------------------------------------------------------

TNoticeContentText::TNoticeContentText(QWidget* AParent) : QWidget(AParent) {}

void TNoticeContentText::SetText(const QString& AValue) {
  FText = AValue;
  update();
}

// Draws the whole text clipped to the widget and then lays a gradient over the bottom 20 pixels.
// The gradient has to come after the text, because it hides the text by painting over it. At a
// height of 60 it runs from 40 to 60; below a height of 20 it starts at 0 and covers the whole
// widget.
void TNoticeContentText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.setPen(QColor::fromRgba(kNoticeGreyText));
  painter.setFont(font());
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAnywhere);
  painter.drawText(QRectF(rect()), FText, option);
  // The cut last line fades into the background.
  const int top = qMax(0, height() - kNoticeFadeHeight);
  QLinearGradient fade(0, top, 0, height());
  QColor clear = QColor::fromRgba(kNoticeBackground);
  clear.setAlpha(0);
  fade.setColorAt(0, clear);
  fade.setColorAt(1, QColor::fromRgba(kNoticeBackground));
  painter.fillRect(QRect(0, top, width(), height() - top), fade);
}

// ---- TFrame_Notice ------------------------------------------------------------

TFrame_Notice::TFrame_Notice(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("Frame_Notice"));
  resize(kWidth, kHeight);
  auto* content = new QHBoxLayout(this);
  content->setContentsMargins(10, 10, 10, 10);
  content->setSpacing(10);

  Lay_Thumb = new QWidget(this);
  Lay_Thumb->setObjectName(QStringLiteral("Lay_Thumb"));
  Lay_Thumb->setFixedWidth(100);
  auto* thumbLayout = new QVBoxLayout(Lay_Thumb);
  thumbLayout->setContentsMargins(0, 0, 0, 0);
  Img_Thumb = new QLabel(Lay_Thumb);
  Img_Thumb->setObjectName(QStringLiteral("Img_Thumb"));
  Img_Thumb->setAlignment(Qt::AlignCenter);
  Img_Thumb->setCursor(Qt::PointingHandCursor);
  thumbLayout->addWidget(Img_Thumb);
  content->addWidget(Lay_Thumb);

  auto* column = new QVBoxLayout();
  column->setSpacing(6);
  auto* titleRow = new QHBoxLayout();
  Lab_Title = new QLabel(this);
  Lab_Title->setObjectName(QStringLiteral("Lab_Title"));
  QFont titleFont = Lab_Title->font();
  titleFont.setPixelSize(14);
  Lab_Title->setFont(titleFont);
  Lab_Title->setWordWrap(false);
  Lab_Title->setTextFormat(Qt::PlainText);
  Lab_Title->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
  Lab_Title->setCursor(Qt::PointingHandCursor);
  // Without word wrap a label asks for the full width of its text as its minimum. The small
  // explicit minimum lets a long title be cut instead of pushing the close button outwards.
  Lab_Title->setMinimumWidth(1);
  titleRow->addWidget(Lab_Title, 1);
  LSSpeedButton1 = new TLSSpeedButton(this);
  LSSpeedButton1->setObjectName(QStringLiteral("LSSpeedButton1"));
  LSSpeedButton1->setFixedSize(20, 20);
  LSSpeedButton1->SetBitmapSize(12);
  LSSpeedButton1->SetBitmap(NoticeCloseCross());
  LSSpeedButton1->OnClick = [this](QObject*) { ClosePanel(); };
  titleRow->addWidget(LSSpeedButton1, 0, Qt::AlignTop);
  column->addLayout(titleRow);

  Txt_Content = new TNoticeContentText(this);
  Txt_Content->setObjectName(QStringLiteral("Txt_Content"));
  Txt_Content->setCursor(Qt::PointingHandCursor);
  column->addWidget(Txt_Content, 1);

  auto* bottomRow = new QHBoxLayout();
  Chk_NotPromt = new TLsCheckBox(this);
  Chk_NotPromt->setObjectName(QStringLiteral("Chk_NotPromt"));
  Chk_NotPromt->setText(Msg(TFeskMessageID::msgDontPromptAgain));
  connect(Chk_NotPromt, &QCheckBox::toggled, this,
          [](bool AChecked) { GetAppOption().IsPromptNotices = !AChecked; });
  bottomRow->addWidget(Chk_NotPromt);
  bottomRow->addStretch(1);
  Lab_Detail = new QLabel(this);
  Lab_Detail->setObjectName(QStringLiteral("Lab_Detail"));
  Lab_Detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLink(Lab_Detail);
  bottomRow->addWidget(Lab_Detail);
  column->addLayout(bottomRow);
  content->addLayout(column, 1);

  // These widgets send no click signal of their own, so the panel watches their events and handles
  // a release on one of them in eventFilter.
  for (QWidget* link : {static_cast<QWidget*>(Img_Thumb), static_cast<QWidget*>(Lab_Title),
                        static_cast<QWidget*>(Txt_Content), static_cast<QWidget*>(Lab_Detail)}) {
    link->installEventFilter(this);
  }
  // Hidden until SetNotice meets a Level2 notice; for other levels it stays hidden.
  Chk_NotPromt->hide();
}

void TFrame_Notice::SetNotice(const TCustomNotice* ANotice) {
  FNoticeID.clear();
  FURL.clear();
  if (ANotice == nullptr) return;
  Chk_NotPromt->setVisible(ANotice->Level() == TNoticeLevel::Level2);
  FNoticeID = ANotice->ID();
  FURL = ANotice->URL();
  if (ANotice->Image().isEmpty()) {
    // A hidden widget takes no room in the layout, so the text column gains the 100 pixels of the
    // picture.
    Lay_Thumb->hide();
  } else {
    Lay_Thumb->show();
    // The height is the panel's 150 less the layout margins of 10 above and 10 below, which gives
    // 130; the width is that of Lay_Thumb.
    LoadNoticePicture(Img_Thumb, ANotice->Thumb(), QSize(100, kHeight - 20));
  }
  Lab_Title->setText(ANotice->Title());
  Txt_Content->SetText(ANotice->Content());
}

// FClosed is set before the handler runs, so a handler that calls ClosePanel again returns at
// once. The handler is called through a copy, which stays valid even if OnClose is reassigned
// meanwhile. The panel is freed with deleteLater because this method runs inside a click of one of
// its own children, and deleting at once would destroy objects still in use further up the call
// stack.
void TFrame_Notice::ClosePanel() {
  if (FClosed) return;
  FClosed = true;
  const TNotifyEvent onClose = OnClose;
  if (onClose) onClose(this);
  hide();
  deleteLater();
}

void TFrame_Notice::LinkClick() {
  // A link that is no web page opens nothing and leaves the panel as it is.
  if (!IsNoticeWebLink(FURL)) return;
  OpenNoticeLink(FURL);
  // Set before ClosePanel, so that the OnClose handler can already tell through IsReaded that the
  // link was followed.
  FIsReaded = true;
  ClosePanel();
}

// Qt sends the release to the widget where the button was pressed, even if the pointer has left it
// since. The rect test therefore lets the user drag off a link to call off the click. Position and
// rect are both in the watched widget's own coordinates. IsLeftRelease has to be tested first, as
// it makes the mouse event cast valid.
bool TFrame_Notice::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (IsLeftRelease(AEvent) && AWatched != nullptr && AWatched->isWidgetType() &&
      static_cast<QWidget*>(AWatched)->rect().contains(static_cast<QMouseEvent*>(AEvent)->position().toPoint())) {
    LinkClick();
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TFrame_Notice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(kNoticeBackground));
  painter.setPen(QColor::fromRgba(kNoticeStroke));
  // A one pixel pen draws the right and bottom edges just outside the given rectangle, so it is
  // made one smaller. For 480 x 150 the outline then lies on columns 0 to 479 and rows 0 to 149.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- TNoticeItemDelegate -------------------------------------------------------

void TNoticeItemDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                const QModelIndex& AIndex) const {
  // The view uses one painter for its rows; without save and restore, the pen, brush, font and
  // antialiasing set here would carry over to the next row.
  APainter->save();
  const QRect r = AOption.rect;
  const bool selected = (AOption.state & QStyle::State_Selected) != 0;
  APainter->fillRect(r, selected ? QColor(0xE8, 0xE8, 0xE8) : QColor(Qt::white));
  APainter->setPen(QColor(0xE0, 0xE0, 0xE0));
  APainter->drawLine(r.bottomLeft(), r.bottomRight());
  // The left inset of 20 leaves room for the unread dot. A row of 200 x 80 at the origin gives a
  // text area that starts at (20, 10) and is 170 wide and 62 high.
  const QRect text = r.adjusted(20, 10, -10, -8);
  QFont font = AOption.font;
  font.setBold(true);
  APainter->setFont(font);
  APainter->setPen(QColor(0x33, 0x33, 0x33));
  const QFontMetrics bold(font);
  APainter->drawText(QRect(text.left(), text.top(), text.width(), bold.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     bold.elidedText(AIndex.data(NoticeTitleRole).toString(), Qt::ElideRight, text.width()));
  font.setBold(false);
  APainter->setFont(font);
  const QFontMetrics plain(font);
  APainter->setPen(QColor::fromRgba(kNoticeGreyText));
  // The time is placed from the bottom up, and the summary gets what is left between it and the
  // title. With both fonts 16 high in a row at the origin, the time starts at 71 - 16 = 55, and
  // the summary starts at 30 and is 25 high.
  const int timeTop = text.bottom() - plain.height();
  QString content = AIndex.data(NoticeContentRole).toString();
  // The summary is cut to the width of one line, so line breaks in the content must become spaces
  // first.
  content.replace(QLatin1Char('\n'), QLatin1Char(' '));
  APainter->drawText(QRect(text.left(), text.top() + bold.height() + 4, text.width(), timeTop - text.top() - bold.height() - 4),
                     Qt::AlignLeft | Qt::AlignTop,
                     plain.elidedText(content, Qt::ElideRight, text.width()));
  APainter->drawText(QRect(text.left(), timeTop, text.width(), plain.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     AIndex.data(NoticeTimeRole).toString());
  if (AIndex.data(NoticeStateRole).toBool()) {
    APainter->setRenderHint(QPainter::Antialiasing);
    APainter->setPen(Qt::NoPen);
    APainter->setBrush(QColor::fromRgba(kNoticeRed));
    // The centre lies 10 pixels from the row's left edge, halfway into the 20 pixel inset, and
    // level with the middle of the title.
    APainter->drawEllipse(QPointF(r.left() + 10, text.top() + bold.height() / 2.0), 4, 4);
  }
  APainter->restore();
}

QSize TNoticeItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(kNoticeListWidth, kNoticeItemHeight);
}

// ---- TFrame_Notices -------------------------------------------------------------

TFrame_Notices::TFrame_Notices(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("Frame_Notices"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  Lst_Notices = new TLSListBox(this);
  Lst_Notices->setObjectName(QStringLiteral("Lst_Notices"));
  Lst_Notices->setProperty("StyleLookup", QStringLiteral("listboxInvertstyle"));
  Lst_Notices->setFixedWidth(kNoticeListWidth);
  Lst_Notices->setItemDelegate(new TNoticeItemDelegate(Lst_Notices));
  Lst_Notices->setSelectionMode(QAbstractItemView::SingleSelection);
  Lst_Notices->setUniformItemSizes(true);
  Lst_Notices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Fires for selection by mouse, by keyboard and from code; LoadNotices blocks it while it
  // rebuilds the rows.
  connect(Lst_Notices, &QListWidget::currentRowChanged, this, [this](int) { ItemSelected(); });
  row->addWidget(Lst_Notices);

  Scroll_Detail = new QScrollArea(this);
  Scroll_Detail->setObjectName(QStringLiteral("Scroll_Detail"));
  Scroll_Detail->setFrameShape(QFrame::NoFrame);
  // The scroll area must not resize the page, since SizeDetail gives it a fixed size; scrolling
  // depends on that size being larger than the visible part.
  Scroll_Detail->setWidgetResizable(false);
  Scroll_Detail->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
  // Created without a parent because setWidget below makes the scroll area its owner.
  Lay_Detail = new QWidget();
  Lay_Detail->setObjectName(QStringLiteral("Lay_Detail"));
  Lay_Detail->setCursor(Qt::PointingHandCursor);
  Lay_Detail->setStyleSheet(QStringLiteral("#Lay_Detail { background: white; }"));
  auto* detail = new QVBoxLayout(Lay_Detail);
  detail->setContentsMargins(kNoticeDetailGap, kNoticeDetailGap, kNoticeDetailGap, 0);
  detail->setSpacing(0);
  Img_Thumb = new QLabel(Lay_Detail);
  Img_Thumb->setObjectName(QStringLiteral("Img_Thumb"));
  Img_Thumb->setFixedHeight(kNoticeDetailImageHeight);
  Img_Thumb->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  detail->addWidget(Img_Thumb);
  detail->addSpacing(kNoticeDetailGap);
  Lay_Title = new QWidget(Lay_Detail);
  Lay_Title->setObjectName(QStringLiteral("Lay_Title"));
  auto* titleLayout = new QVBoxLayout(Lay_Title);
  titleLayout->setContentsMargins(0, 0, 0, 0);
  Txt_Title = new QLabel(Lay_Title);
  Txt_Title->setObjectName(QStringLiteral("Txt_Title"));
  QFont titleFont = Txt_Title->font();
  titleFont.setPixelSize(22);
  Txt_Title->setFont(titleFont);
  Txt_Title->setWordWrap(true);
  Txt_Title->setStyleSheet(QStringLiteral("color: #333333;"));
  titleLayout->addWidget(Txt_Title);
  detail->addWidget(Lay_Title);
  detail->addSpacing(kNoticeDetailGap);
  Txt_Content = new QLabel(Lay_Detail);
  Txt_Content->setObjectName(QStringLiteral("Txt_Content"));
  Txt_Content->setTextFormat(Qt::PlainText);
  Txt_Content->setWordWrap(true);
  Txt_Content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Txt_Content->setStyleSheet(QStringLiteral("color: #333333;"));
  detail->addWidget(Txt_Content);
  Lay_More = new QWidget(Lay_Detail);
  Lay_More->setObjectName(QStringLiteral("Lay_More"));
  auto* moreLayout = new QHBoxLayout(Lay_More);
  moreLayout->setContentsMargins(0, kNoticeDetailGap, 0, kNoticeDetailGap);
  Lab_More = new QLabel(Lay_More);
  Lab_More->setObjectName(QStringLiteral("Lab_More"));
  MakeLink(Lab_More);
  moreLayout->addWidget(Lab_More);
  moreLayout->addStretch(1);
  detail->addWidget(Lay_More);
  detail->addStretch(1);
  Scroll_Detail->setWidget(Lay_Detail);
  row->addWidget(Scroll_Detail, 1);
  // Service texts are shown as they are, never as markup.
  Txt_Title->setTextFormat(Qt::PlainText);
  // Plain labels pass on mouse events they don't use, so a click on the title, text or picture
  // also arrives at Lay_Detail and opens the link.
  Lay_Detail->installEventFilter(this);
  Lab_More->installEventFilter(this);
  Lay_Detail->hide();
}

// Rows store the ID and no pointer, so a row can't refer to a notice object that the manager has
// since replaced. The result belongs to the manager and should be used at once, not kept.
TCustomNotice* TFrame_Notices::NoticeOfItem(QListWidgetItem* AItem) const {
  TNoticesManager* manager = TNoticesManager::Existing();
  if (AItem == nullptr || manager == nullptr) return nullptr;
  return manager->Notices().GetNoticeByID(AItem->data(NoticeIDRole).toString());
}

TCustomNotice* TFrame_Notices::SelectedNotice() const { return NoticeOfItem(Lst_Notices->currentItem()); }

// Reuses the existing rows: it adds or removes rows until the number fits and then rewrites the
// data of each one. That makes it unimportant which rows are removed. Without a manager the count
// is 0, the list ends up empty and the detail page is hidden.
void TFrame_Notices::LoadNotices() {
  const int selected = Lst_Notices->currentRow();
  TNoticesManager* manager = TNoticesManager::Existing();
  const int count = manager != nullptr ? manager->Notices().Count() : 0;
  {
    // Adding, removing and selecting rows would otherwise emit currentRowChanged and mark notices
    // read halfway through the rebuild. ItemSelected is called once after the block instead, also
    // when the row number has not changed.
    const QSignalBlocker blocker(Lst_Notices);
    Lst_Notices->setUpdatesEnabled(false);
    // The item's constructor appends it to the list, which then owns it; takeItem gives that
    // ownership back, hence the delete below.
    while (Lst_Notices->count() < count) {
      auto* item = new QListWidgetItem(Lst_Notices);
      item->setSizeHint(QSize(kNoticeListWidth, kNoticeItemHeight));
    }
    while (Lst_Notices->count() > count) delete Lst_Notices->takeItem(0);
    for (int i = 0; i < count; ++i) {
      const TCustomNotice* notice = manager->Notices()[i];
      QListWidgetItem* item = Lst_Notices->item(i);
      item->setData(NoticeIDRole, notice->ID());
      item->setData(NoticeTitleRole, notice->Title());
      item->setData(NoticeContentRole,
                    notice->AbstractContent().isEmpty() ? notice->Content() : notice->AbstractContent());
      item->setData(NoticeTimeRole, notice->AddTime());
      item->setData(NoticeStateRole, !notice->IsReaded());
    }
    // The selection is kept by row number, not by ID. With row 4 selected and only 3 notices left,
    // row 0 is chosen; with 6 left, row 4 stays.
    if (count > 0) Lst_Notices->setCurrentRow(selected < 0 || selected >= count ? 0 : selected);
    Lst_Notices->setUpdatesEnabled(true);
  }
  ItemSelected();
}

void TFrame_Notices::ItemSelected() {
  TCustomNotice* notice = SelectedNotice();
  MarkReaded(notice);
  ShowNotice(notice);
}

// Sends the read mark once per notice. FReading holds the ID until the answer comes, because
// LoadNotices can select the same unread notice again in the meantime. Success and failure both
// remove the ID, so after a failure the next selection tries again.
void TFrame_Notices::MarkReaded(TCustomNotice* ANotice) {
  if (ANotice == nullptr || ANotice->IsReaded() || FReading.contains(ANotice->ID())) return;
  // Copied so that the callbacks need not touch ANotice, whose object may be gone when they run.
  const QString id = ANotice->ID();
  FReading.insert(id);
  TagReaded(
      this, *ANotice,
      [this, id](TCustomNotice*) {
        FReading.remove(id);
        if (TNoticesManager* manager = TNoticesManager::Existing()) manager->Refresh(true);
      },
      [this, id] { FReading.remove(id); });
}

void TFrame_Notices::ShowNotice(const TCustomNotice* ANotice) {
  if (ANotice == nullptr) {
    Lay_Detail->hide();
    return;
  }
  Txt_Title->setText(ANotice->Title());
  Img_Thumb->setVisible(!ANotice->Image().isEmpty());
  if (!ANotice->Image().isEmpty()) {
    // The box is as wide as the text column, 450 - 2 * 20 = 410, and as high as the label, 150.
    LoadNoticePicture(Img_Thumb, ANotice->Image(), QSize(kNoticeDetailWidth - 2 * kNoticeDetailGap, kNoticeDetailImageHeight));
  }
  Txt_Content->setText(ANotice->Content());
  Lab_More->show();
  Lay_More->show();
  Lay_Detail->show();
  // Has to come last: the height depends on the texts set above and on whether the picture is
  // shown.
  SizeDetail();
}

// Adds up the parts of the page and fixes its size, so that the scroll area knows how far to
// scroll. With a picture, a title 30 high, a text 100 high and a link row 56 high, the sum is 20 +
// 30 + 20 + 170 + 100 + 56 + 20 = 416.
void TFrame_Notices::SizeDetail() {
  const QMargins padding = Lay_Detail->layout()->contentsMargins();
  const int inner = kNoticeDetailWidth - padding.left() - padding.right();
  int height = padding.top() + padding.bottom();
  height += Lay_Title->hasHeightForWidth() ? Lay_Title->heightForWidth(inner) : Lay_Title->sizeHint().height();
  height += kNoticeDetailGap;
  // isVisibleTo tells whether the picture would show if the page did; isVisible would be false
  // while the window or its tab is still hidden.
  if (Img_Thumb->isVisibleTo(Lay_Detail)) height += kNoticeDetailImageHeight + kNoticeDetailGap;
  // Measured at the width the text really gets inside the padding.
  height += QFontMetrics(Txt_Content->font())
                .boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, Txt_Content->text())
                .height();
  height += Lay_More->sizeHint().height();
  height += kNoticeDetailGap;
  // The layout's own measure serves as a lower limit, so the page is not made shorter than its
  // labels need.
  height = qMax(height, Lay_Detail->layout()->totalHeightForWidth(kNoticeDetailWidth));
  Lay_Detail->setFixedSize(kNoticeDetailWidth, height);
}

void TFrame_Notices::MoreClick() {
  if (const TCustomNotice* notice = SelectedNotice()) OpenNoticeLink(notice->URL());
}

bool TFrame_Notices::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if ((AWatched == Lay_Detail || AWatched == Lab_More) && IsLeftRelease(AEvent)) {
    MoreClick();
    // Ends the event here; Lab_More lies inside Lay_Detail, which is watched too, and one click
    // must not open the link twice.
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

}  // namespace tavlo
