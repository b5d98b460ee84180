/*
 * Lays out tags as clickable chips in rows and moves those that do not fit into a popup menu
 * behind a button. Each layout pass throws the chips away and builds new ones, so the selection is
 * kept as a title and not as a chip. A click on a chip or a menu entry ends in the same step,
 * which stores the title and then reports the tag through OnTagChange.
 */
#include "assets/icons/icon_tag_bar.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "assets/icons/icon_tags.h"
#include "assets/icons/icon_pictures.h"
#include "foundation/resource_utils.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

constexpr int kIconTagHeight = 20;
constexpr int kIconTagMoreWidth = 18;
constexpr int kIconTagFontPixels = 12;

QFont IconTagFont(const QFont& base) {
  QFont font = base;
  font.setPixelSize(kIconTagFontPixels);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

}  // namespace

TFeskIconTag::TFeskIconTag(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  setFont(IconTagFont(font()));
}

void TFeskIconTag::SetTagSource(TIconTagSource* tag) {
  FTagSource = tag;
  if (tag) FText = tag->Title();
  update();
}

// Only checking calls back; unchecking is silent, so the panel can clear the other chips without
// starting another round of tag changes.
void TFeskIconTag::SetIsChecked(bool value) {
  FIsChecked = value;
  update();
  if (value && OnCheckChange) OnCheckChange(this);
}

void TFeskIconTag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 3, 3);
  painter.fillPath(shape, QColor::fromRgba(FillColor()));
  painter.setPen(QColor::fromRgba(0xFF000000));
  painter.drawText(rect(), Qt::AlignCenter, FText);
}

void TFeskIconTag::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) SetIsChecked(true);
}

TFeskIconTagPanel::TFeskIconTagPanel(QWidget* parent) : QWidget(parent) {
  // Uses the font the chips draw with, since a chip's width is computed from this result.
  MeasureText = [this](const QString& text) {
    return QFontMetrics(IconTagFont(font())).horizontalAdvance(text);
  };
}

void TFeskIconTagPanel::SetIconTags(TIconTags* tags) {
  FIconTags = tags;
  UpdateTags();
  // Runs after the layout because the chips exist only then; checking the chip also reports its
  // tag through OnTagChange.
  for (TFeskIconTag* chip : FTagList) {
    if (tags && chip->TagSource() == tags->GetAll()) {
      chip->SetIsChecked(true);
      break;
    }
  }
}

void TFeskIconTagPanel::resizeEvent(QResizeEvent*) { UpdateTags(); }

void TFeskIconTagPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A layout pass does nothing while the panel has no parent, so it is run again once one is set.
  if (event->type() == QEvent::ParentChange) UpdateTags();
}

TFeskIconTag* TFeskIconTagPanel::AddTag(TIconTagSource* tag) {
  auto* chip = new TFeskIconTag(this);
  chip->SetTagSource(tag);
  chip->resize(MeasureText(chip->Text()) + FIconTagExpandWidth + 1, kIconTagHeight);
  chip->OnCheckChange = [this](TFeskIconTag* checked) { TagCheckChange(checked); };
  chip->show();
  FTagList.append(chip);
  return chip;
}

void TFeskIconTagPanel::UpdateTags() {
  // The flag stops re-entry: setting the height below sends a resize event, which calls this
  // method again.
  if (!FIconTags || !parentWidget() || FIsChanging) return;
  FIsChanging = true;
  // A chip may be the one whose click started this pass: it goes later.
  for (TFeskIconTag* chip : std::as_const(FTagList)) {
    chip->hide();
    // Cuts the old chip off from the panel, as it lives on until the event loop deletes it.
    chip->OnCheckChange = nullptr;
    chip->deleteLater();
  }
  FTagList.clear();
  int x = FHoriInterval;
  int y = 0;
  int shown = 0;
  const QList<TIconTagSource*>& tags = FIconTags->GetTags();
  for (TIconTagSource* tag : tags) {
    TFeskIconTag* chip = AddTag(tag);
    // Stops when no further row fits and this row cannot hold the chip plus the button. Say the
    // width is 200, x is 120, the interval 4 and the chip 60: 120 + 18 + 4 + 60 = 202, so the chip
    // goes to the menu, though alone it would end at 180.
    if (FMaxHeight < chip->height() + y + FVertInterval &&
        x + kIconTagMoreWidth + FHoriInterval + chip->width() > width()) {
      FTagList.removeLast();
      // Can be deleted at once: it was created in this pass, so no event of its own is running.
      delete chip;
      break;
    }
    if (x + chip->width() > width()) {
      y += chip->height() + FVertInterval;
      x = FHoriInterval;
    }
    chip->move(x, y);
    x += chip->width() + FHoriInterval;
    ++shown;
  }
  if (shown < tags.size()) {
    if (!FSpeedButton) {
      FSpeedButton = new TLSSpeedButton(this);
      FSpeedButton->setObjectName(QStringLiteral("IconTagMore"));
      if (std::unique_ptr<QImage> picture = LoadIconPicture(QStringLiteral("IconTagMore")))
        FSpeedButton->SetBitmap(QPixmap::fromImage(*picture));
      FSpeedButton->SetBitmapSize(12);
      FSpeedButton->OnClick = [this](QObject*) {
        if (FPopupMenu) FPopupMenu->popup(FSpeedButton->mapToGlobal(QPoint(0, FSpeedButton->height())));
      };
    }
    if (!FTagList.isEmpty()) {
      TFeskIconTag* last = FTagList.last();
      if (last->width() + x > width()) last->resize(width() - last->x() - kIconTagMoreWidth - 2, last->height());
    }
    FSpeedButton->setGeometry(width() - kIconTagMoreWidth, y, kIconTagMoreWidth, kIconTagHeight);
    FSpeedButton->show();
    FSpeedButton->raise();
    BuildMoreMenu(shown);
  } else if (FSpeedButton) {
    FSpeedButton->hide();
  }
  FMeasureHeight = y + 21;
  // Reports the current tag again when its chip is found, so a layout pass can call OnTagChange.
  // The flag is still set here, so a handler that resizes the panel does not start a nested pass.
  RestoreCheckedTag();
  if (height() != FMeasureHeight) setFixedHeight(FMeasureHeight);
  if (OnMeasureChange) OnMeasureChange();
  FIsChanging = false;
}

void TFeskIconTagPanel::BuildMoreMenu(int first) {
  if (!FPopupMenu) {
    FPopupMenu = new QMenu(this);
    connect(FPopupMenu, &QMenu::triggered, this, [this](QAction* entry) { MoreMenuItemClick(entry); });
  }
  FPopupMenu->clear();
  const QList<TIconTagSource*>& tags = FIconTags->GetTags();
  for (int i = first; i < tags.size(); ++i) {
    QAction* entry = FPopupMenu->addAction(tags[i]->Title());
    entry->setCheckable(true);
    // The entry carries the bare tag pointer, which MoreMenuItemClick casts back, so the tag must
    // outlive the entry.
    entry->setData(QVariant::fromValue(static_cast<void*>(tags[i])));
  }
}

void TFeskIconTagPanel::RestoreCheckedTag() {
  for (TFeskIconTag* chip : std::as_const(FTagList)) {
    if (chip->TagSource() && chip->TagSource()->Title() == FCurrentTagTitle) {
      chip->SetIsChecked(true);
      return;
    }
  }
}

void TFeskIconTagPanel::TagCheckChange(TFeskIconTag* chip) {
  // Ignores a chip that is no longer in the list.
  if (chip->IsChecked() && FTagList.contains(chip)) {
    DoTagChange(chip->TagSource());
    for (TFeskIconTag* other : std::as_const(FTagList))
      if (other != chip && other->IsChecked()) other->SetIsChecked(false);
  }
  if (FPopupMenu)
    for (QAction* entry : FPopupMenu->actions()) entry->setChecked(false);
}

void TFeskIconTagPanel::MoreMenuItemClick(QAction* entry) {
  for (TFeskIconTag* chip : std::as_const(FTagList)) chip->SetIsChecked(false);
  // A click toggles a checkable entry, so clicking the checked one again would turn it off.
  // Clearing them all and then setting this one keeps it on.
  for (QAction* other : FPopupMenu->actions()) other->setChecked(false);
  entry->setChecked(true);
  DoTagChange(static_cast<TIconTagSource*>(entry->data().value<void*>()));
}

void TFeskIconTagPanel::DoTagChange(TIconTagSource* tag) {
  if (!tag) return;
  // Stored before the callback, so that a layout pass started by the handler restores the new tag
  // and not the previous one.
  FCurrentTagTitle = tag->Title();
  if (OnTagChange) OnTagChange(tag);
}

}  // namespace tavlo
