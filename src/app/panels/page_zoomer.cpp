/*
 * Draws a page thumbnail in a translucent frame under its title, and for a team project adds the
 * author and modification time below. SetBitmap shows, raises and sizes the widget from the
 * picture; the title, author and time setters store their value and repaint, the last two also
 * widening a team popup if needed. SetIsTeam only stores its flag, so it has to come before
 * SetBitmap for the size to match.
 */
#include "app/panels/page_zoomer.h"

#include <QPainter>
#include <algorithm>

#include "foundation/message_strs.h"

namespace tavlo {

namespace {

constexpr int kZoomerSide = 12;
constexpr int kZoomerTitleTop = 12;
constexpr int kZoomerTitleBottom = 46;
constexpr int kZoomerTeamLines = 60;
constexpr int kZoomerLineHeight = 16;

}  // namespace

TPageZoomer::TPageZoomer(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("PageZoomer"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void TPageZoomer::SetBitmap(const QImage* ABitmap) {
  if (ABitmap == nullptr) {
    hide();
    return;
  }
  show();
  raise();
  FBitmap = *ABitmap;
  const int margin = FIsTeam ? kTeamMargin : kPersonalMargin;
  if (!FBitmap.isNull() && FBitmap.width() > 0 && FBitmap.height() > 0) {
    resize(FBitmap.width() + margin, FBitmap.height() + margin);
  } else {
    resize(kEmptySide + margin, kEmptySide + margin);
  }
  // The resize above may have narrowed a popup that the text lines had widened, so the fit is
  // repeated.
  FitTeamLines();
  update();
}

void TPageZoomer::SetTitle(const QString& ATitle) {
  FTitle = ATitle;
  update();
}

void TPageZoomer::SetAuthor(const QString& AAuthor) {
  FAuthor = AAuthor;
  FitTeamLines();
  update();
}

void TPageZoomer::SetModifiedTime(const QDateTime& ATime) {
  FModifiedTime = ATime;
  FitTeamLines();
  update();
}

QString TPageZoomer::ModifiedText() const {
  QString modified = MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreePageModifiedTime];
  return modified.replace(QStringLiteral("%s"), FModifiedTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
}

int TPageZoomer::LineHeight() const { return std::max(kZoomerLineHeight, fontMetrics().height()); }

void TPageZoomer::FitTeamLines() {
  if (!FIsTeam) return;
  const QFontMetrics metrics = fontMetrics();
  const int lines = std::max(metrics.horizontalAdvance(FAuthor), metrics.horizontalAdvance(ModifiedText()));
  // Both side margins plus two spare pixels: a widest line of 200 needs 200 + 24 + 2 = 226.
  const int needed = lines + 2 * kZoomerSide + 2;
  if (width() < needed) resize(needed, height());
}

void TPageZoomer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(0.8);
  painter.setPen(QColor(0x39, 0x39, 0x39));
  painter.setBrush(QColor(0xF3, 0xF3, 0xF3));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setOpacity(1.0);
  if (FBitmap.isNull()) return;
  painter.setPen(Qt::black);
  painter.drawText(QRect(kZoomerSide, kZoomerTitleTop, width() - 2 * kZoomerSide, kZoomerTitleBottom - kZoomerTitleTop),
                   Qt::AlignLeft | Qt::AlignVCenter, FTitle);
  // The room left under the title sets the picture's scale: a 200 x 150 image makes a 272 x 222
  // team popup, leaving 222 - 60 - 46 = 116 for the height and 200 * 116 / 150 = 154 for the
  // width. A personal popup of 224 x 174 gives the same 116.
  const int height = this->height() - (FIsTeam ? kZoomerTeamLines : kZoomerSide) - kZoomerTitleBottom;
  if (height <= 0 || FBitmap.height() <= 0) return;
  const int width = FBitmap.width() * height / FBitmap.height();
  const QRect picture((this->width() - width) / 2, kZoomerTitleBottom, width, height);
  painter.drawImage(picture, FBitmap);
  if (!FIsTeam) return;
  QRect line(kZoomerSide, picture.bottom() + 1 + kZoomerSide, this->width() - 2 * kZoomerSide, LineHeight());
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, FAuthor);
  line.translate(0, line.height());
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, ModifiedText());
}

}  // namespace tavlo
