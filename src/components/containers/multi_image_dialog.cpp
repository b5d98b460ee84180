/*
 * Lets the user collect picture files as a row of cards, reorder them by dragging, delete them and
 * read the paths back in card order. The list of cards ends with a card without a picture that
 * adds files, so the number of pictures is the list size minus one. Methods that change the list
 * then set the count and current index, lay the cards out and renumber them. Mouse and wheel input
 * reaches the dialog through an event filter on the cards and on the scroll area's viewport.
 */
#include "components/containers/multi_image_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "foundation/message_strs.h"
#include "platform/resource_manager.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {
constexpr int kImgBoxLeft = 20;
constexpr int kImgBoxTop = 20;
constexpr int kImgBoxRight = 20;
constexpr int kImgBoxBottom = 10;
constexpr int kDeleteButtonSize = 18;

// Only the text after the last dot counts, in any letter case: "a.b.PNG" passes, "a.jpeg" does
// not. Folders and missing files fail before that test.
bool IsAcceptedPicturePath(const QString& APath) {
  const QFileInfo info(APath);
  if (!info.exists() || !info.isFile()) return false;
  const QString ext = info.suffix().toLower();
  return ext == QLatin1String("png") || ext == QLatin1String("jpg");
}

void ShowMaxCountToast() {
  QString text = Msg(TFeskMessageID::msgComImageSliderMoreThanMaxCountPrompt);
  TToast::ShowToast(text.replace(QStringLiteral("%s"), QString::number(TForm_MultiImgSelected::kMaxCount)));
}
}  // namespace

// Card.

TImgItem::TImgItem(QWidget* AOwner) : QWidget(AOwner) {
  resize(200, 200);
  setMouseTracking(true);
}

void TImgItem::SetURL(const QString& Value) {
  FURL = Value;
  // Clearing the old image first means that a missing or undecodable file leaves a null image, not
  // the previous picture.
  FBitmap = QImage();
  if (QFileInfo::exists(Value)) FBitmap = QImage(Value);
  // The delete button is made once, on the first picture that loads; a card that never gets one,
  // such as the add card, has no button.
  if (!FBitmap.isNull() && Btn_Del == nullptr) {
    Btn_Del = new QToolButton(this);
    Btn_Del->setObjectName(QStringLiteral("Btn_Del"));
    Btn_Del->setAutoRaise(true);
    Btn_Del->setFixedSize(kDeleteButtonSize, kDeleteButtonSize);
    Btn_Del->setIconSize(QSize(16, 16));
    Btn_Del->setIcon(QIcon(platform::ResourceManager().GetPicRes(QStringLiteral("delete_prop"))));
    Btn_Del->setCursor(Qt::PointingHandCursor);
    connect(Btn_Del, &QToolButton::clicked, this, [this] {
      if (OnDelImg) OnDelImg(this);
    });
    Btn_Del->move(width() - 28, 10);
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    Btn_Del->show();
  }
  update();
}

void TImgItem::SetIsChecked(bool Value) {
  FIsChecked = Value;
  update();
}

void TImgItem::SetItemIndex(int Value) {
  if (Value != FItemIndex) {
    FItemIndex = Value;
    update();
  }
  // With kMaxCount pictures the last one has index kMaxCount - 1 and stays enabled, while the add
  // card gets kMaxCount and is disabled. That state also picks the colour of its cross and the
  // answer to a click.
  setEnabled(Value < TForm_MultiImgSelected::kMaxCount);
}

void TImgItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the 18 pixel button 10 pixels from the right edge: on a card 148 wide it starts at 120
  // and ends at 138.
  if (Btn_Del != nullptr) Btn_Del->move(width() - 28, 10);
}

void TImgItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = rect();
  painter.fillRect(card, QColor::fromRgba(0xFFE5E5E5u));
  const bool picture = HasPicture();
  const qreal strokeWidth = picture && FIsChecked ? 2 : 1;
  // The pen is centred on the frame line, so half its width is added to keep the outer edge 5
  // pixels inside the card: inset 6 for a checked picture, 5.5 otherwise.
  const qreal inset = strokeWidth / 2 + 5;
  const QRectF frame = card.adjusted(inset, inset, -inset, -inset);
  QPen pen(QColor::fromRgba(picture ? (FIsChecked ? 0xFF41C7D6u : 0xFF999999u) : 0xFF999999u), strokeWidth);
  if (!picture) {
    // Dash lengths are in pen widths, here 1 pixel; the offset of 4 skips the first dash, so the
    // outline begins with a gap.
    pen.setDashPattern({4, 4});
    pen.setDashOffset(4);
  }
  painter.setPen(pen);
  painter.setBrush(QColor::fromRgba(picture ? 0xFFE5E5E5u : 0xFFF3F3F3u));
  painter.drawRoundedRect(frame, 10, 10);
  if (picture) {
    const QRectF area = frame.adjusted(10, 10, -10, -10);
    // The smaller ratio makes the whole picture fit without distortion. In an area 116 square, a
    // 400 by 200 picture gives 0.29 and 0.58, so 0.29 is used; small pictures are enlarged the
    // same way.
    const double scale = std::min(area.width() / FBitmap.width(), area.height() / FBitmap.height());
    int w = static_cast<int>(std::trunc(FBitmap.width() * scale));
    int h = static_cast<int>(std::trunc(FBitmap.height() * scale));
    if (w / 2 != 0) --w;
    if (h / 2 != 0) --h;
    const QRectF dest(card.center().x() - w / 2.0, card.center().y() - h / 2.0, w, h);
    painter.drawImage(dest, FBitmap);
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF strip(dest.left(), 10, dest.width(), painter.fontMetrics().height());
    painter.drawText(strip, Qt::AlignCenter, QString::number(FItemIndex + 1));
    return;
  }
  const QColor plus = QColor::fromRgba(isEnabled() ? 0xFFB9B9B9u : 0xFFE0E0E0u);
  painter.setPen(QPen(plus, 10));
  const QPointF c = card.center();
  painter.drawLine(QPointF(card.width() / 4, c.y()), QPointF(card.width() * 3 / 4, c.y()));
  painter.drawLine(QPointF(c.x(), card.height() / 4), QPointF(c.x(), card.height() * 3 / 4));
}

// Dialog.

TForm_MultiImgSelected::TForm_MultiImgSelected(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  ImgBox = new QScrollArea(ContentArea());
  ImgBox->setObjectName(QStringLiteral("ImgBox"));
  ImgBox->setFrameShape(QFrame::NoFrame);
  ImgBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ImgBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ImgBox->setWidgetResizable(false);
  // Created without a parent because setWidget hands ownership to the scroll area.
  FStrip = new QWidget();
  ImgBox->setWidget(FStrip);
  ImgBox->viewport()->installEventFilter(this);
  FAddItm = new TImgItem(FStrip);
  FAddItm->setCursor(Qt::PointingHandCursor);
  FAddItm->installEventFilter(this);
  FCards << FAddItm;
  SetContentSize(840, 200);
  SetTitle(Msg(TFeskMessageID::msgImportImage));
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  // Must come before SizeCards, which derives the card size from this width: 840 - 20 - 20 = 800.
  ImgBox->setGeometry(kImgBoxLeft, kImgBoxTop, 840 - kImgBoxLeft - kImgBoxRight, 200 - kImgBoxTop - kImgBoxBottom);
  SizeCards();
  Renumber();
}

TForm_MultiImgSelected::~TForm_MultiImgSelected() = default;

void TForm_MultiImgSelected::SetCount(int Value) {
  FCount = Value;
  Renumber();
}

// The value is not range-checked; one that matches no picture, such as -1, leaves every card
// unchecked.
void TForm_MultiImgSelected::SetItemIndex(int Value) {
  FItemIndex = Value;
  Renumber();
}

QStringList TForm_MultiImgSelected::ImgList() const {
  QStringList paths;
  for (TImgItem* card : FCards) {
    if (card->HasPicture()) paths << card->URL();
  }
  return paths;
}

// Adds to the cards already present instead of replacing them, and leaves out unaccepted or
// oversized files without a message.
void TForm_MultiImgSelected::SetImgList(const QStringList& AList) {
  for (const QString& path : AList) AddCard(path);
  FCount = static_cast<int>(FCards.size()) - 1;
  SizeCards();
  Renumber();
}

// Only creates and inserts the card; the caller must update the count, then call SizeCards and
// Renumber. A file of exactly kMaxFileSize still passes.
TForm_MultiImgSelected::TAddResult TForm_MultiImgSelected::AddCard(const QString& APath) {
  if (!IsAcceptedPicturePath(APath)) return TAddResult::Skipped;
  if (!APath.trimmed().isEmpty() && QFileInfo(APath).size() > kMaxFileSize) return TAddResult::TooBig;
  auto* card = new TImgItem(FStrip);
  card->installEventFilter(this);
  card->SetURL(APath);
  card->OnDelImg = [this](TImgItem* ACard) { DeleteCard(ACard); };
  // Inserting at size - 1 keeps the add card last: with two pictures the size is 3, so the new
  // card goes to index 2.
  FCards.insert(FCards.size() - 1, card);
  card->show();
  return TAddResult::Added;
}

void TForm_MultiImgSelected::AddFiles(const QStringList& AFiles) {
  const int oldCount = static_cast<int>(FCards.size()) - 1;
  int count = oldCount;
  bool tooBig = false;
  for (const QString& file : AFiles) {
    if (count >= kMaxCount) break;
    if (AddCard(file) == TAddResult::TooBig) {
      // The first oversized file ends the run: cards added before it stay, later files are not
      // tried, and the alert replaces the toast.
      tooBig = true;
      break;
    }
    ++count;
  }
  if (tooBig) {
    TAlert::Ok(Msg(TFeskMessageID::msgImgIsTooBig));
  } else if (oldCount + AFiles.size() > kMaxCount) {
    ShowMaxCountToast();
  }
  FCount = static_cast<int>(FCards.size()) - 1;
  // Makes the last picture current. With three pictures the list size is 4, giving index 2; with
  // none it gives -1, meaning no current picture.
  FItemIndex = static_cast<int>(FCards.size()) - 2;
  SizeCards();
  Renumber();
}

void TForm_MultiImgSelected::DeleteCard(TImgItem* ACard) {
  // The contains test makes a second request for a card already removed but not yet destroyed
  // harmless.
  if (ACard == nullptr || ACard == FAddItm || !FCards.contains(ACard)) return;
  FCards.removeOne(ACard);
  // Otherwise a later mouse release would use a card that is gone.
  if (FDragCard == ACard) FDragCard = nullptr;
  // Its own button may be the sender; it goes once control is back in the loop.
  ACard->hide();
  ACard->deleteLater();
  // Pulls the index back only when it passes the end: deleting the last of three pictures while it
  // is current turns 2 into 1, and deleting the sole picture gives -1.
  if (FItemIndex >= static_cast<int>(FCards.size()) - 1) FItemIndex = static_cast<int>(FCards.size()) - 2;
  FCount = static_cast<int>(FCards.size()) - 1;
  SizeCards();
  Renumber();
}

bool TForm_MultiImgSelected::MoveCard(int AFrom, int ATo) {
  const int last = static_cast<int>(FCards.size()) - 1;  // the add card's place
  if (AFrom < 0 || AFrom >= last || ATo < 0 || ATo >= last || AFrom == ATo) return false;
  const bool movedCurrent = AFrom == FItemIndex;
  FCards.move(AFrom, ATo);
  // Keeps the same picture current. With C current in A B C D, moving 0 to 3 gives B C D A and C
  // drops from 2 to 1; moving 3 to 0 gives D A B C and C rises to 3.
  if (movedCurrent) {
    FItemIndex = ATo;
  } else if (AFrom < FItemIndex && ATo >= FItemIndex) {
    --FItemIndex;
  } else if (AFrom > FItemIndex && ATo <= FItemIndex) {
    ++FItemIndex;
  }
  SizeCards();
  Renumber();
  return true;
}

void TForm_MultiImgSelected::Renumber() {
  // Taking the add card out and appending it again restores its last place whatever happened to
  // the list. Its index comes from FCount, so set that before calling.
  FCards.removeOne(FAddItm);
  FCards << FAddItm;
  for (int i = 0; i < FCards.size() - 1; ++i) {
    FCards[i]->SetItemIndex(i);
    FCards[i]->SetIsChecked(i == FItemIndex);
  }
  FAddItm->SetItemIndex(FCount);
  FAddItm->update();
}

void TForm_MultiImgSelected::SizeCards() {
  // A box 800 wide gives (800 - 60) / 5 = 148 per card, so five cards take 740 and a sixth makes
  // the strip scroll.
  const int side = static_cast<int>(std::trunc((ImgBox->width() - 20 - 40) / 5.0));
  int x = 0;
  for (TImgItem* card : FCards) {
    card->setGeometry(x, 0, side, side);
    x += side;
  }
  FStrip->resize(std::max(x, 1), side);
}

void TForm_MultiImgSelected::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  SizeCards();
}

void TForm_MultiImgSelected::OpenFileDialog() {
  QFileDialog dialog(this, Msg(TFeskMessageID::msgImportImage), QString(), QStringLiteral("Image (*.png *.jpg)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("png"));
  if (dialog.exec() != QDialog::Accepted) return;
  AddFiles(dialog.selectedFiles());
}

void TForm_MultiImgSelected::CardClicked(TImgItem* ACard) {
  if (ACard == nullptr || ACard->HasPicture()) return;
  if (ACard->isEnabled()) {
    OpenFileDialog();
  } else {
    // A disabled add card means the limit is reached, so the click explains this instead of
    // opening the file dialog.
    ShowMaxCountToast();
  }
}

TImgItem* TForm_MultiImgSelected::CardAt(QPoint AStripPos) const {
  for (TImgItem* card : FCards) {
    if (card->geometry().contains(AStripPos)) return card;
  }
  return nullptr;
}

void TForm_MultiImgSelected::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    TImgItem* current = FItemIndex >= 0 && FItemIndex < FCards.size() - 1 ? FCards[FItemIndex] : nullptr;
    if (current != nullptr && current->HasPicture()) DeleteCard(current);
    // The Delete key is consumed even when there is nothing to delete; other keys go to the base
    // dialog.
    return;
  }
  TFrm_Dialog::keyPressEvent(event);
}

bool TForm_MultiImgSelected::eventFilter(QObject* watched, QEvent* event) {
  auto* card = qobject_cast<TImgItem*>(watched);
  if (card != nullptr && FCards.contains(card)) {
    // A disabled add card gets no mouse events of its own; the strip's viewport
    // sees its presses instead.
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      FDragCard = card->HasPicture() ? card : nullptr;
      // Kept in strip coordinates, like the release point, so that the two can be compared and
      // looked up among the cards.
      FDragStart = card->mapTo(FStrip, mouse->position().toPoint());
      if (card->HasPicture()) SetItemIndex(static_cast<int>(FCards.indexOf(card)));
      return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = card->mapTo(FStrip, mouse->position().toPoint());
      // Shorter moves count as clicks. With a drag distance of 10, a move of 6 across and 3 down
      // sums to 9 and is a click; 6 and 4 is a drag.
      if (FDragCard != nullptr && (at - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
        TImgItem* over = CardAt(at);
        if (over != nullptr && over != FDragCard) {
          // A drop on the add card changes nothing, since MoveCard refuses its index as a target.
          MoveCard(static_cast<int>(FCards.indexOf(FDragCard)), static_cast<int>(FCards.indexOf(over)));
        }
        FDragCard = nullptr;
        return true;
      }
      // Cleared before CardClicked, which may run a modal file dialog with its own event loop.
      FDragCard = nullptr;
      if (!card->HasPicture() && card->rect().contains(mouse->position().toPoint())) CardClicked(card);
      return false;
    }
  }
  if (watched == ImgBox->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Mapping from the viewport to the strip takes the scroll offset into account, so the right
      // card is found after scrolling.
      TImgItem* under = CardAt(FStrip->mapFrom(ImgBox->viewport(), mouse->position().toPoint()));
      if (under == FAddItm && !FAddItm->isEnabled()) CardClicked(FAddItm);
    } else if (event->type() == QEvent::Wheel) {
      // Wheeling scrolls by whole cards.
      auto* wheel = static_cast<QWheelEvent*>(event);
      const int side = FAddItm->width();
      if (side > 0) {
        QScrollBar* bar = ImgBox->horizontalScrollBar();
        // The bar is hidden but still holds the position and clamps it: with six cards of 148 in a
        // view of 800, one step from 0 stops at 88.
        bar->setValue(bar->value() + (wheel->angleDelta().y() < 0 ? side : -side));
      }
      // Consuming the event keeps the scroll area from also scrolling by its own step.
      return true;
    }
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
