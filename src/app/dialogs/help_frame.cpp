/*
 * Opens web addresses for a typed search or a clicked link. The frame installs itself as event
 * filter on the search box and the link labels, because a QLabel has no clicked signal;
 * eventFilter then handles both focus changes and clicks. Addresses are taken from TURLHelper at
 * the moment of use, and a language change message runs InitStrings again to renew the captions.
 */
#include "app/dialogs/help_frame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/language_types.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {

// The parent owns the label, so the frame never deletes it. This only gives it the look of a link;
// it reacts to clicks once the constructor has installed the event filter.
QLabel* HelpLinkLabel(QWidget* parent, QVBoxLayout* layout, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
  layout->addWidget(label);
  return label;
}

}  // namespace

TFrame_Help::TFrame_Help(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("Frame_Help"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(10);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont titleFont = Label1->font();
  titleFont.setBold(true);
  Label1->setFont(titleFont);
  layout->addWidget(Label1);

  auto* searchRow = new QHBoxLayout;
  Edt_Input = new QLineEdit(this);
  Edt_Input->setObjectName(QStringLiteral("Edt_Input"));
  Edt_Input->installEventFilter(this);
  // A child of the edit box, not of the layout, so it floats over the box as a hint. It must
  // therefore be placed by hand here and resized in InitStrings.
  Lab = new QLabel(Edt_Input);
  Lab->setObjectName(QStringLiteral("Lab"));
  Lab->setStyleSheet(QStringLiteral("color: #A0A0A0;"));
  // Lets a click on the hint reach the edit box beneath it, which would otherwise not get the
  // focus.
  Lab->setAttribute(Qt::WA_TransparentForMouseEvents);
  Lab->move(6, 3);
  Btn_Search = new QPushButton(this);
  Btn_Search->setObjectName(QStringLiteral("Btn_Search"));
  Btn_Search->setText(QStringLiteral("\u2315"));
  searchRow->addWidget(Edt_Input, 1);
  searchRow->addWidget(Btn_Search);
  layout->addLayout(searchRow);

  Lab_GetSupport = HelpLinkLabel(this, layout, "Lab_GetSupport");
  Lab_Tutorial = HelpLinkLabel(this, layout, "Lab_Tutorial");
  Lab_homepage = HelpLinkLabel(this, layout, "Lab_homepage");
  // Hidden explicitly, so showing the panel does not reveal it. Its caption and click handling are
  // in place, and the public pointer can be used to show it.
  Lab_homepage->hide();
  layout->addStretch(1);
  for (QLabel* link : {Lab_GetSupport, Lab_Tutorial, Lab_homepage}) link->installEventFilter(this);

  connect(Edt_Input, &QLineEdit::textChanged, this, [this] { UpdatePlaceholder(); });
  connect(Edt_Input, &QLineEdit::returnPressed, this, [this] { Search(); });
  connect(Btn_Search, &QPushButton::clicked, this, [this] { Search(); });

  Label1->setText(MessageStrs()[TFeskMessageID::msgHelp]);
  InitStrings();
  // The handler captures this, so the subscription must not outlive the frame and is kept in a
  // member.
  FMessageId = platform::Subscription(platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
      [this](const TLanguageChangedMessage&) { InitStrings(); }));
  UpdatePlaceholder();
}

TFrame_Help::~TFrame_Help() = default;

QString TFrame_Help::SearchAddress(const QString& AText) {
  // The text "a&b c" becomes "a%26b%20c", so the ampersand cannot start a second parameter. The
  // encoded bytes are plain ASCII, which makes fromLatin1 lossless. An empty text gives an address
  // ending in "/?s=".
  return TURLHelper::URLs().FHelp + QStringLiteral("/?s=") + QString::fromLatin1(QUrl::toPercentEncoding(AText));
}

void TFrame_Help::InitStrings() {
  const TFeskMessageStrs& texts = MessageStrs();
  Lab_GetSupport->setText(texts[TFeskMessageID::msgAskQuestionsinCommunity]);
  Lab->setText(texts[TFeskMessageID::msgSearch]);
  // No layout manages this label, so without this call a longer translation would be cut off at
  // the old width.
  Lab->adjustSize();
  Lab_Tutorial->setText(texts[TFeskMessageID::msgTutorials]);
  Lab_homepage->setText(texts[TFeskMessageID::msgHomePage]);
}

void TFrame_Help::UpdatePlaceholder() { Lab->setVisible(Edt_Input->text().isEmpty()); }

void TFrame_Help::Search() { OpenURL(SearchAddress(Edt_Input->text())); }

bool TFrame_Help::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edt_Input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    UpdatePlaceholder();
  } else if (event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const TURLHelper::TSingleURLs& urls = TURLHelper::URLs();
    // The community page opens without the login identifier: a browser
    // address ends up in history and referrers.
    QString address;
    if (watched == Lab_GetSupport) address = urls.FSupport;
    if (watched == Lab_Tutorial) address = urls.FHelp;
    if (watched == Lab_homepage) address = urls.FHomePage;
    // Stays empty when the release was on the search box, which then handles it as usual. For a
    // link, returning true ends the event here.
    if (!address.isEmpty()) {
      OpenURL(address);
      return true;
    }
  }
  // Focus events also arrive here after the hint is updated, and the base class lets them through,
  // so the edit box still gets its focus.
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavlo
