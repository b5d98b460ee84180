/*
 * Two dialogs for filling a design-system section: one offers colours as swatches to tick, the
 * other asks for a section name. SetSelCom fills the colour dialog after construction, each swatch
 * reports a tick through OnCheckChanged, and Colors returns the ticked ones in the order they were
 * added. In both dialogs OK starts disabled, and UpdateOk or the text handler switches it on once
 * there is something to accept.
 */
#include "libraries/designsystem/design_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/base/fesk_component.h"
#include "core/color_value.h"
#include "foundation/message_strs.h"
#include "properties/colors_manager.h"

namespace tavlo {

namespace {

// Property names tried on the selected component. Their order is the order of its swatches and so
// of the result of Colors; a name the component lacks is skipped in SetSelCom.
const char* const kColorProps[] = {
    "Color",           "TextColor",         "BorderColor",     "IconColor",           "OnColor",        "OffColor",
    "SelectedColor",   "SelectedTextColor", "TabColor",        "AlarmColor",          "AvatarColor",    "SliderColor",
    "HeaderColor",     "HoveredColor",      "DividerColor",    "SeparatorColor",      "CellLineColor",  "CellFillColor",
    "ForegroundColor", "HeaderTextColor",   "TrackColor",      "TextBackgroundColor", "TextBorderColor", "InterlaceColor",
    "AvatarBorderColor", "IndicatorColor",  "BackgroundColor"};

// The bar is the parent of the returned label, so callers reach it with parentWidget() to put it
// into their layout and keep the label for its text.
QLabel* HeaderBar(QWidget* parent, QLabel** label) {
  auto* bar = new QWidget(parent);
  bar->setFixedHeight(26);
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(0xFFF0F0F0));
  bar->setPalette(pal);
  *label = new QLabel(bar);
  (*label)->setGeometry(10, 0, 340, 26);
  return *label;
}

}  // namespace

// ---- TCheckColorControl ----------------------------------------------------------

TCheckColorControl::TCheckColorControl(QWidget* parent) : QWidget(parent) { resize(70, 70); }

// The handler also runs when code sets the value, even if the value did not change.
void TCheckColorControl::SetIsChecked(bool value) {
  FIsChecked = value;
  update();
  if (OnCheckChanged) OnCheckChanged(value);
}

void TCheckColorControl::SetColor(quint32 value) {
  // Alpha is forced to full, so 0x00FF0000 is kept as 0xFFFF0000, and paintEvent can test for
  // white with a single value.
  FColor = value | 0xFF000000u;
  update();
}

void TCheckColorControl::mousePressEvent(QMouseEvent* event) {
  event->accept();
  SetIsChecked(!FIsChecked);
}

void TCheckColorControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor::fromRgba(FColor));
  // White gets an outline, as it would not stand out on a light background. The half-pixel inset
  // keeps the one-pixel line wholly inside the widget.
  if (FColor == 0xFFFFFFFF) {
    p.setPen(QPen(QColor::fromRgba(0xFFDDDEDB), 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
  if (!FIsChecked) return;
  const QColor c = QColor::fromRgba(FColor);
  // Weighted brightness picks a tick that contrasts: pure red gives about 76 and a white tick,
  // pure green about 150 and a black one.
  const bool light = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() > 128;
  const QRectF box(QPointF(width() / 2.0 - 15, height() / 2.0 - 15), QSizeF(30, 30));
  QPainterPath mark;
  // In a 70 by 70 swatch the box runs from 20 to 50 both ways, and the tick goes through (20, 35),
  // (32, 47) and (50, 23).
  mark.moveTo(box.left(), box.center().y());
  mark.lineTo(box.left() + box.width() * 0.4, box.bottom() - box.height() * 0.1);
  mark.lineTo(box.right(), box.top() + box.height() * 0.1);
  p.setPen(QPen(light ? Qt::black : Qt::white, 2));
  p.drawPath(mark);
}

// ---- TForm_ColorSelector ---------------------------------------------------------

TForm_ColorSelector::TForm_ColorSelector(QWidget* owner) : TFrm_Dialog(owner) {
  auto* outer = new QVBoxLayout(ContentArea());
  outer->setContentsMargins(20, 20, 20, 0);
  auto* frame = new QWidget(ContentArea());
  frame->setObjectName(QStringLiteral("Rectangle1"));
  frame->setStyleSheet(QStringLiteral("#Rectangle1 { border: 1px solid #909090; }"));
  outer->addWidget(frame);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  auto* scroll = new QScrollArea(frame);
  scroll->setObjectName(QStringLiteral("Scroll_Color"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frameLayout->addWidget(scroll);
  // Made without a parent; the scroll area takes ownership in setWidget below.
  FColumn = new QWidget;
  auto* column = new QVBoxLayout(FColumn);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(HeaderBar(FColumn, &Lab_ComColor)->parentWidget());
  Lay_ComColor = new QWidget(FColumn);
  Lay_ComColor->setObjectName(QStringLiteral("Lay_ComColor"));
  column->addWidget(Lay_ComColor);
  column->addWidget(HeaderBar(FColumn, &Lab_GlobalColor)->parentWidget());
  Lay_GlobalColor = new QWidget(FColumn);
  Lay_GlobalColor->setObjectName(QStringLiteral("Lay_GlobalColor"));
  column->addWidget(Lay_GlobalColor);
  column->addStretch();
  scroll->setWidget(FColumn);
  scroll->setWidgetResizable(true);
  Arrange(Lay_ComColor);
  Arrange(Lay_GlobalColor);
  SetContentSize(410, 470);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  // Nothing is ticked yet; UpdateOk enables the button with the first tick.
  ButtonOK()->setEnabled(false);
}

void TForm_ColorSelector::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgDesignSystemSelectColors));
  Lab_ComColor->setText(Msg(TFeskMessageID::msgDesignSystemComColors));
  Lab_GlobalColor->setText(Msg(TFeskMessageID::msgDesignSystemFavoriteColors));
}

void TForm_ColorSelector::AddSwatch(QWidget* layout, quint32 color) {
  auto* swatch = new TCheckColorControl(layout);
  swatch->SetColor(color);
  swatch->OnCheckChanged = [this](bool) { UpdateOk(); };
  FColorControls.append(swatch);
}

// Meant to be called once per dialog, since swatches are added to those already there. A null
// component leaves its group empty while the favourites are still listed. Equal colours are not
// merged.
void TForm_ColorSelector::SetSelCom(TFeskComponent* com) {
  if (com) {
    for (const char* name : kColorProps) {
      const QVariant value = com->property(name);
      if (value.isValid()) AddSwatch(Lay_ComColor, value.value<quint32>());
    }
  }
  for (const auto& favourite : GetColorsManager().GlobalFavoriteColors) {
    if (favourite) AddSwatch(Lay_GlobalColor, favourite->Color);
  }
  Arrange(Lay_ComColor);
  Arrange(Lay_GlobalColor);
}

// Places the swatches left to right and sets the height to fit. At 370 wide, swatches of 70 sit at
// x = 15, 100, 185 and 270; the next would run from 355 to 425, past the limit of 355, so it wraps
// to y = 100. One row gives a height of 100, the same as an empty group, and two rows give 185.
void TForm_ColorSelector::Arrange(QWidget* layout) {
  layout->setFixedWidth(370);
  int x = 15;
  int y = 15;
  int h = 100;
  for (auto* swatch : layout->findChildren<TCheckColorControl*>(Qt::FindDirectChildrenOnly)) {
    swatch->move(x, y);
    h = y + swatch->height() + 15;
    x += swatch->width() + 15;
    if (x + swatch->width() > layout->width() - 15) {
      x = 15;
      y += swatch->height() + 15;
    }
  }
  layout->setFixedHeight(h);
}

void TForm_ColorSelector::UpdateOk() {
  bool any = false;
  for (TCheckColorControl* swatch : FColorControls) any = any || swatch->IsChecked();
  ButtonOK()->setEnabled(any);
}

QList<quint32> TForm_ColorSelector::Colors() const {
  QList<quint32> colors;
  for (TCheckColorControl* swatch : FColorControls)
    if (swatch->IsChecked()) colors.append(swatch->Color());
  return colors;
}

// ---- TForm_NewSection ------------------------------------------------------------

TForm_NewSection::TForm_NewSection(QWidget* owner) : TFrm_Dialog(owner) {
  auto* content = new QVBoxLayout(ContentArea());
  content->setContentsMargins(20, 20, 20, 20);
  auto* row = new QWidget(ContentArea());
  row->setFixedHeight(30);
  Lab_Name = new QLabel(row);
  Lab_Name->setGeometry(0, 0, 80, 30);
  Edt_SectionName = new QLineEdit(row);
  Edt_SectionName->setObjectName(QStringLiteral("Edt_SectionName"));
  Edt_SectionName->setMaxLength(20);
  Edt_SectionName->setGeometry(80, 4, 290, 22);
  content->addStretch();
  content->addWidget(row);
  content->addStretch();
  SetContentSize(410, 140);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  ButtonOK()->setEnabled(false);
  // Trimmed, so a name of spaces alone keeps OK disabled.
  connect(Edt_SectionName, &QLineEdit::textChanged, this, [this](const QString& text) {
    ButtonOK()->setEnabled(!text.trimmed().isEmpty());
  });
}

// The name is checked again here because done can be reached without a click on OK. Other results
// are passed on unchanged.
void TForm_NewSection::done(int result) {
  // OK never closes the dialog without a name.
  const bool accepting = result == QDialog::Accepted || result == 6;
  if (accepting && Edt_SectionName->text().trimmed().isEmpty()) return;
  TFrm_Dialog::done(result);
}

void TForm_NewSection::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgDesignSystemCreateNewSection));
  Lab_Name->setText(Msg(TFeskMessageID::msgDesignSystemSectionName));
}

void TForm_NewSection::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  Edt_SectionName->setFocus();
}

// Only SectionName is set here, with outer spaces removed.
TSectionRec TForm_NewSection::SectionRec() const {
  TSectionRec rec;
  rec.SectionName = Edt_SectionName->text().trimmed();
  return rec;
}

}  // namespace tavlo
