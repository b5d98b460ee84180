/*
 * Builds the about dialog once, in the constructor: first the widgets from top to bottom, then the
 * frame's buttons and keys, then the texts. The language shown at that moment decides whether the
 * lower part is filled or hidden, so a later change of language needs a new dialog. Texts come
 * from the message table, while addresses and numbers come from the service settings. Clicks on
 * the link labels come back through the event filter.
 */
#include "app/dialogs/about_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/platform_services.h"
#include "foundation/rounding.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"

namespace tavlo {

namespace {

// Opaque grey, shared by the grey labels and the painted names.
constexpr QRgb kAboutGrey = 0xFF8C8C8C;

QLabel* AboutLabel(QWidget* parent, QVBoxLayout* layout, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  layout->addWidget(label);
  return label;
}

// The palette is changed on a copy and set back, so only this label's text colour differs.
void MakeGrey(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(kAboutGrey));
  label->setPalette(palette);
}

// Gives only the look of a link; the caller must also install the event filter that reacts to the
// click.
void MakeLink(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
}

}  // namespace

void TNameLabel::SetText(const QString& AValue) {
  FText = AValue;
  update();
}

// The text is neither wrapped nor shortened, so a name wider than its label is cut at the label's
// edge.
void TNameLabel::paintEvent(QPaintEvent*) {
  if (FText.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(QColor::fromRgba(kAboutGrey));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FText);
}

TFrm_About::TFrm_About(QWidget* AOwner) : TFrm_Dialog(AOwner) { FormCreate(); }

TFrm_About::~TFrm_About() = default;

void TFrm_About::FormCreate() {
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(20, 10, 20, 10);
  layout->setSpacing(6);
  Lab_TavloTitle = AboutLabel(area, layout, "Lab_TavloTitle");
  Lab_TavloTitle->setText(QStringLiteral("Tavlo"));
  QFont titleFont = Lab_TavloTitle->font();
  titleFont.setBold(true);
  titleFont.setPointSize(24);
  Lab_TavloTitle->setFont(titleFont);
  Lab_Intro = AboutLabel(area, layout, "Lab_Intro");
  Lab_Intro->setWordWrap(true);
  Lab_homepage = AboutLabel(area, layout, "Lab_homepage");
  MakeLink(Lab_homepage);
  // A plain label has no clicked signal, so the dialog watches its mouse events.
  Lab_homepage->installEventFilter(this);
  lab_email = AboutLabel(area, layout, "lab_email");
  Lab_qqGroup = AboutLabel(area, layout, "Lab_qqGroup");
  Lab_ver = AboutLabel(area, layout, "Lab_ver");
  MakeGrey(Lab_ver);
  Rectangle2 = new QWidget(area);
  Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
  Rectangle2->setFixedHeight(1);
  Rectangle2->setStyleSheet(QStringLiteral("background: #E5E5E5;"));
  layout->addWidget(Rectangle2);
  Lab_AttributeTitle = AboutLabel(area, layout, "Lab_AttributeTitle");
  MakeGrey(Lab_AttributeTitle);
  Lab_JoinAtributors = AboutLabel(area, layout, "Lab_JoinAtributors");
  MakeGrey(Lab_JoinAtributors);
  MakeLink(Lab_JoinAtributors);
  Lab_JoinAtributors->installEventFilter(this);
  Lay_Name = new QWidget(area);
  Lay_Name->setObjectName(QStringLiteral("Lay_Name"));
  // ShowContributors divides this width into columns, so it has to be set before the names are
  // laid out.
  Lay_Name->setFixedWidth(kLayNameWidth);
  layout->addWidget(Lay_Name, 1);

  resize(kLayNameWidth + 40, 420);
  DoCreateInitia({TDialogButtonType::BtOk}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);

  const TFeskMessageStrs& texts = MessageStrs();
  const TServiceSettings& services = GetServiceSettings();
  SetTitle(texts[TFeskMessageID::msgAbout]);
  Lab_Intro->setText(texts[TFeskMessageID::msgTavloInfo]);
  Lab_homepage->setText(services.WebBase);
  lab_email->setText(services.SupportMail);
  // One build constant, so the label always matches the program.
  Lab_ver->setText(GetWinPlatform().GetAppVersionStr());

  // The locale of the language shown now (the stored locale is the start-up one).
  TLanguageManager& languages = GetLanguageManager();
  if (languages.GetLanguageLocale(languages.CurrentLanguageID().LangKey) == TFeskLanguageLocale::mslChinese) {
    Lab_qqGroup->setText(texts[TFeskMessageID::msgQQGroup] + QLatin1Char(' ') + services.ChatGroupNumber);
    // Without a group number the line would show a bare caption, so it is hidden.
    Lab_qqGroup->setVisible(!services.ChatGroupNumber.isEmpty());
    Lab_AttributeTitle->setText(texts[TFeskMessageID::msgAttributeTitle]);
    Lab_JoinAtributors->setText(texts[TFeskMessageID::msgJoinAttributors]);
    Lab_JoinAtributors->hide();
    ShowContributors();
  } else {
    Lab_qqGroup->hide();
    Rectangle2->hide();
    Lab_AttributeTitle->hide();
    Lab_JoinAtributors->hide();
  }
}

// Places the comma-separated names by hand, four to a row. At a width of 420 a column is 105 and a
// label 85, which leaves a gap of 20. The sixth name (index 5) lands at x 105, y 24.
void TFrm_About::ShowContributors() {
  const QStringList names = MessageStrs()[TFeskMessageID::msgAttributeNames].split(QLatin1Char(','));
  const int column = RoundHalfEvenInt(Lay_Name->width() / 4.0);
  int x = 0;
  int y = 0;
  for (int i = 0; i < names.size(); ++i) {
    // Index 0 is excluded, or the first row would start 24 pixels down.
    if (i > 0 && i % 4 == 0) {
      x = 0;
      y += 24;
    }
    auto* label = new TNameLabel(Lay_Name);
    label->setGeometry(x, y, column - 20, 24);
    label->SetText(names[i]);
    FNameLabels.append(label);
    x += column;
  }
  // The offset y is the top of the last row, so one more row height covers it: six names need 48.
  Lay_Name->setMinimumHeight(y + 24);
}

// Both link labels open the same address. The handled release is swallowed; everything else goes
// to the base dialog.
bool TFrm_About::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Lab_homepage || watched == Lab_JoinAtributors) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    OpenURL(GetServiceSettings().WebBase);
    return true;
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
