/*
 * Shows a font name on a light painted face and swaps in a real combo box on the first left-button
 * release. FFontName holds the choice throughout: the face shows it elided, and the combo box is
 * matched to it by text once loaded. The font list must be given through SetData before that first
 * opening, because it is copied into the combo box there.
 */
#include "properties/font_selector.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/editor_records.h"
#include "platform/alpha_color.h"

namespace tavlo {

namespace {

// Reserved at the right edge. At the default width of 80 the text gets 0 to 56 and the arrow 56 to
// 80.
constexpr int kArrowAreaWidth = 24;

// The face: a white box with a grey outline.
class TFontSelectorFace : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(ToQColor(0xFFB9B9B9), 1));
    painter.setBrush(ToQColor(0xFFFFFFFF));
    // A pen 1 wide is centred on its path, so the half-pixel inset keeps the outline on whole
    // pixels: at 80 by 22 the path runs from 0.5 to 79.5 and 21.5.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
};

// The arrow area: a black triangle, 8 wide and 6 high, pointing down.
class TFontSelectorArrow : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In an area 24 by 22 the origin is (9, 8), giving corners (9, 8), (17, 8) and (13, 14).
    const QPointF origin((width() - 8) / 2.0 + 1, (height() - 6) / 2.0);
    const QPointF points[] = {origin, origin + QPointF(8, 0), origin + QPointF(4, 6)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(points, 3);
  }
};

}  // namespace

QStringList SelectableFontFamilies() { return SelectableFontFamilies(QFontDatabase::families()); }

QStringList SelectableFontFamilies(const QStringList& families) {
  QStringList result;
  for (const QString& family : families) {
    if (!IsSvgLibName(family)) result << family;
  }
  return result;
}

TFontSelector::TFontSelector(QWidget* parent) : QWidget(parent) {
  FCombobox = new QComboBox(this);
  FCombobox->setObjectName(QStringLiteral("comboboxstyle"));
  FCombobox->setMaxVisibleItems(20);
  FCombobox->view()->setMinimumWidth(200);
  FCombobox->hide();
  // QComboBox emits activated for user picks, even of the current entry, so OnChanged can report
  // an unchanged name. FFontName is stored first so that the handler reads the new one.
  connect(FCombobox, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    FFontName = FCombobox->itemText(index);
    ShowName();
    if (OnChanged) OnChanged(this);
  });

  FLay = new TFontSelectorFace(this);
  FText = new QLabel(FLay);
  FText->setAttribute(Qt::WA_TransparentForMouseEvents);
  FText->setWordWrap(false);
  FText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FText->setContentsMargins(5, 4, 1, 4);
  FButtonFlag = new TFontSelectorArrow(FLay);
  FButtonFlag->setAttribute(Qt::WA_TransparentForMouseEvents);
  FLay->installEventFilter(this);
  // Comes last because resizeEvent uses all the child widgets.
  resize(80, 22);
}

void TFontSelector::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FCombobox->setGeometry(rect());
  FLay->setGeometry(rect());
  // Below a width of 24 the difference turns negative, so the text width is held at 0.
  FText->setGeometry(0, 0, std::max(0, width() - kArrowAreaWidth), height());
  FButtonFlag->setGeometry(width() - kArrowAreaWidth, 0, kArrowAreaWidth, height());
  ShowName();
}

void TFontSelector::ShowName() {
  // A name wider than the face ends in an ellipsis instead of a cut glyph.
  const int room = FText->contentsRect().width();
  FText->setText(FText->fontMetrics().elidedText(FFontName, Qt::ElideRight, std::max(0, room)));
}

bool TFontSelector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FLay && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    OpenList();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFontSelector::OpenList() {
  // Filling and selecting are no user's pick; only activation reports.
  FCombobox->clear();
  FCombobox->addItems(FData);
  // Adding to an empty combo box makes its first entry current, so the selection must follow. A
  // name not in the list gives -1, which selects nothing while FFontName keeps it.
  FCombobox->setCurrentIndex(FCombobox->findText(FFontName, Qt::MatchExactly));
  FLoaded = true;
  FLay->hide();
  FCombobox->show();
  FCombobox->showPopup();
}

void TFontSelector::SetFontName(const QString& Value) {
  FFontName = Value;
  ShowName();
  if (FLoaded) FCombobox->setCurrentIndex(FCombobox->findText(Value, Qt::MatchExactly));
}

}  // namespace tavlo
