/*
 * Builds and runs a small notice that slides up from the bottom edge of its parent widget, offers
 * an update and can grow to show the release notes. The owner passes an entity to SetUpdateEntity
 * and then calls AniShow, which starts a repeating timer; its ticks go through SlideStep until the
 * resting height is reached and Clamp settles the place. Viewing the notes enlarges the frame and
 * runs a second timer through the same steps. Ignoring stores the version in the options and
 * schedules deletion, while the update button just calls OnImmediateUpdate.
 */
#include "account/dialogs/update_minor_frame.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "account/update_entity.h"
#include "foundation/app_option.h"
#include "foundation/deferred_call.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "toolkit/small_controls.h"

namespace tavlo {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 90;
constexpr int kNotesHeight = 244;
constexpr int kRightGap = 30;
constexpr int kBottomGap = 50;
constexpr int kFormStep = 4;
constexpr int kNotesStep = 10;
constexpr int kCloseDelayMs = 100;
constexpr int kImportantStars = 3;
const QColor kBack(0x40, 0x40, 0x40);

// A white circle with an arrow pointing up.
QPixmap InfoPicture() {
  QPixmap picture(32, 32);
  // With a pixel ratio of 2 the 32 by 32 pixels are painted in 16 by 16 logical units, so the
  // coordinates below stay under 16 and the picture fits its 16 by 16 label.
  picture.setDevicePixelRatio(2);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawEllipse(QRectF(1, 1, 14, 14));
  painter.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
  painter.drawLine(QPointF(8, 4.5), QPointF(5, 7.5));
  painter.drawLine(QPointF(8, 4.5), QPointF(11, 7.5));
  return picture;
}

// No click signal is connected to these labels; the constructor installs the frame as their event
// filter, and eventFilter turns a left release into the action.
TLslabel* LinkLabel(QWidget* AParent, const char* AName) {
  auto* label = new TLslabel(AParent);
  label->setObjectName(QString::fromLatin1(AName));
  label->SetFontNormalColor(0xFFD0D0D0);
  label->SetLinkColor(0xFFD0D0D0);
  label->SetIsLink(true);
  label->SetIsUnderLineAlways(true);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

TFrame_MinorVersionUpdate::TFrame_MinorVersionUpdate(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("Frame_MinorVersionUpdate"));
  resize(kWidth, kHeight);
  Rect_back = new QWidget(this);
  Rect_back->setObjectName(QStringLiteral("Rect_back"));
  Rect_back->setAttribute(Qt::WA_TransparentForMouseEvents);
  Rect_back->setGeometry(rect());

  Img_Info = new QLabel(this);
  Img_Info->setPixmap(InfoPicture());
  Img_Info->setGeometry(15, 12, 16, 16);
  Lab_Info = new QLabel(this);
  Lab_Info->setObjectName(QStringLiteral("Lab_Info"));
  Lab_Info->setStyleSheet(QStringLiteral("color: white;"));
  Lab_Info->setGeometry(38, 8, 347, 20);
  Lab_recommand = new QLabel(this);
  Lab_recommand->setObjectName(QStringLiteral("Lab_recommand"));
  Lab_recommand->setStyleSheet(QStringLiteral("color: white;"));
  Lab_recommand->setGeometry(15, 32, 370, 20);
  Lab_IgnoreThis = LinkLabel(this, "Lab_IgnoreThis");
  Lab_IgnoreThis->setGeometry(15, 60, 130, 20);
  Lab_ViewNotes = LinkLabel(this, "Lab_ViewNotes");
  Lab_ViewNotes->setGeometry(150, 60, 120, 20);
  for (QLabel* label : {static_cast<QLabel*>(Lab_IgnoreThis), static_cast<QLabel*>(Lab_ViewNotes)}) {
    label->installEventFilter(this);
  }

  const bool japanese = GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::ja_JP;
  const int buttonWidth = japanese ? 126 : 100;
  Rect_UpdateButton = new QPushButton(this);
  Rect_UpdateButton->setObjectName(QStringLiteral("Rect_UpdateButton"));
  Rect_UpdateButton->setCursor(Qt::PointingHandCursor);
  Rect_UpdateButton->setStyleSheet(QStringLiteral(
      "QPushButton { background: transparent; border: 1px solid #E0E0E0; border-radius: 4px; }"
      "QPushButton:hover { background: #505050; }"));
  Rect_UpdateButton->setGeometry(kWidth - 15 - buttonWidth, 58, buttonWidth, 24);
  Lab_Update = new QLabel(Rect_UpdateButton);
  Lab_Update->setObjectName(QStringLiteral("Lab_Update"));
  // The caption is a child covering the whole button, so it has to let the mouse through;
  // otherwise clicks would land on the label instead of the button.
  Lab_Update->setAttribute(Qt::WA_TransparentForMouseEvents);
  Lab_Update->setAlignment(Qt::AlignCenter);
  Lab_Update->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
  Lab_Update->setGeometry(Rect_UpdateButton->rect());
  connect(Rect_UpdateButton, &QPushButton::clicked, this, [this] { Rect_UpdateButtonClick(); });

  Mem_Notes = new QPlainTextEdit(this);
  Mem_Notes->setObjectName(QStringLiteral("Mem_Notes"));
  Mem_Notes->setReadOnly(true);
  Mem_Notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Mem_Notes->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #E0E0E0; background: #4A4A4A; border: none; }"));
  // Lies directly below the collapsed 90 px frame, so the notes have room only once the frame is
  // 244 px high; they end at 90 + 145 = 235.
  Mem_Notes->setGeometry(10, kHeight, 380, 145);
  Mem_Notes->hide();

  Timer_FormAni = new QTimer(this);
  Timer_FormAni->setObjectName(QStringLiteral("Timer_FormAni"));
  Timer_NotesAni = new QTimer(this);
  Timer_NotesAni->setObjectName(QStringLiteral("Timer_NotesAni"));
  for (QTimer* timer : {Timer_FormAni, Timer_NotesAni}) timer->setInterval(1);
  connect(Timer_FormAni, &QTimer::timeout, this, [this] { Timer_FormAniTimer(); });
  connect(Timer_NotesAni, &QTimer::timeout, this, [this] { Timer_NotesAniTimer(); });

  const TFeskMessageStrs& texts = MessageStrs();
  Lab_Info->setText(texts[TFeskMessageID::msgUpdateMinorInfo]);
  Lab_recommand->setText(texts[TFeskMessageID::msgUpdateMinorRecommandInfo]);
  Lab_IgnoreThis->setText(texts[TFeskMessageID::msgUpdateMinorIgnoreThisVersion]);
  Lab_ViewNotes->setText(texts[TFeskMessageID::msgUpdateMinorViewNotes]);
  Lab_Update->setText(texts[TFeskMessageID::msgUpdateUpdateNow]);
  // A child that is not hidden explicitly would appear together with its parent; the notice has to
  // wait for AniShow.
  hide();
}

TFrame_MinorVersionUpdate::~TFrame_MinorVersionUpdate() = default;

// The pointer is kept and read again when the user ignores the version, so the entity must live
// until then or be reset with null. Null leaves the earlier texts in place and makes ignoring do
// nothing. With Stars = 4 the recommendation gets a space and four star characters.
void TFrame_MinorVersionUpdate::SetUpdateEntity(TUpdateEntity* AUpdateEntity) {
  FUpdateEntity = AUpdateEntity;
  if (FUpdateEntity == nullptr) return;
  Lab_recommand->setText(MessageStrs()[TFeskMessageID::msgUpdateMinorRecommandInfo] + QLatin1Char(' ') +
                         QString(QChar(0x2605)).repeated(FUpdateEntity->Stars));
  Mem_Notes->setPlainText(update::ReleaseNotes(*FUpdateEntity, false));
}

int TFrame_MinorVersionUpdate::OwnerWidth() const { return parentWidget() != nullptr ? parentWidget()->width() : 0; }
int TFrame_MinorVersionUpdate::OwnerHeight() const {
  return parentWidget() != nullptr ? parentWidget()->height() : 0;
}

void TFrame_MinorVersionUpdate::AniShow() {
  // x is final from the start, for example 1200 - 400 - 30 = 770 in an owner 1200 px wide; the
  // slide itself changes only y.
  move(OwnerWidth() - width() - kRightGap, OwnerHeight());
  show();
  raise();
  Timer_FormAni->start();
}

bool TFrame_MinorVersionUpdate::IsAnimating() const {
  return Timer_FormAni->isActive() || Timer_NotesAni->isActive();
}

void TFrame_MinorVersionUpdate::Timer_FormAniTimer() { SlideStep(Timer_FormAni, kFormStep); }
void TFrame_MinorVersionUpdate::Timer_NotesAniTimer() { SlideStep(Timer_NotesAni, kNotesStep); }

// One tick of either timer. In an owner 800 px high the collapsed notice starts at 800 and rests
// at 800 - 90 - 50 = 660, which takes 35 steps of 4; the next tick stops the timer. With the notes
// open the limit is 800 - 244 - 50 = 506, and steps of 10 from 660 end at 500, slightly past it.
void TFrame_MinorVersionUpdate::SlideStep(QTimer* ATimer, int AStep) {
  if (y() <= OwnerHeight() - height() - kBottomGap) {
    ATimer->stop();
    Clamp();
    return;
  }
  move(x(), y() - AStep);
}

// Moves the notice only up or left, when it would break into the bottom or right gap. A slide that
// overshot upwards therefore keeps its higher position.
void TFrame_MinorVersionUpdate::Clamp() {
  int left = x();
  int top = y();
  if (height() + top + kBottomGap > OwnerHeight()) top = OwnerHeight() - height() - kBottomGap;
  if (width() + left + kRightGap > OwnerWidth()) left = OwnerWidth() - width() - kRightGap;
  move(left, top);
}

void TFrame_MinorVersionUpdate::Lab_ViewNotesClick() {
  // The frame grows downwards from its present top, so its lower part first hangs below the
  // owner's edge (660 + 244 = 904 of 800) until the notes timer has lifted it. A second click
  // finds the limit reached, and the timer stops at its first tick.
  resize(width(), kNotesHeight);
  Rect_back->setGeometry(rect());
  Mem_Notes->show();
  Timer_NotesAni->start();
}

void TFrame_MinorVersionUpdate::Lab_IgnoreThisClick() {
  if (FUpdateEntity == nullptr) return;
  // Three stars or fewer are ignored without a question; from four stars on the user must confirm,
  // and an answer other than yes leaves both the options and the notice untouched.
  if (FUpdateEntity->Stars > kImportantStars) {
    TAlert::YesNo(MessageStrs()[TFeskMessageID::msgUpdateMinorIgnoreAlert]);
    if (TAlert::ModalResult != modal::mrYes) return;
  }
  GetAppOption().Update().NoneAlertVersion = FUpdateEntity->Version;
  GetAppOption().Save();
  Close();
}

void TFrame_MinorVersionUpdate::Rect_UpdateButtonClick() {
  if (OnImmediateUpdate) OnImmediateUpdate(this);
}

void TFrame_MinorVersionUpdate::Close() {
  // Ignoring gets here from inside the event filter of a child label, so the frame must not be
  // destroyed on the spot.
  CallByTimeOut(kCloseDelayMs, [this] { deleteLater(); }, this);
}

bool TFrame_MinorVersionUpdate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Lab_IgnoreThis) {
      Lab_IgnoreThisClick();
      return true;
    }
    if (watched == Lab_ViewNotes) {
      Lab_ViewNotesClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFrame_MinorVersionUpdate::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBack);
}

}  // namespace tavlo
