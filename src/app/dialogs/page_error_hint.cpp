/*
 * Tells the user that pages could not be loaded and offers ways to get help. The constructor
 * builds three lines of text, choosing the contact line by the language shown at that moment, and
 * clicks on the lines are caught by an event filter because plain labels have no click signal.
 * Registration installs a notice that builds the dialog, names the failed pages and shows it
 * modally.
 */
#include "app/dialogs/page_error_hint.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "document/page_reading.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/ui_services.h"
#include "foundation/url_helper.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {

// Gives a label the look of a link and nothing more; the click itself is handled in eventFilter,
// which needs the filter installed on the label.
void MakeErrorHintLink(QLabel* ALabel) {
  QFont font = ALabel->font();
  font.setUnderline(true);
  ALabel->setFont(font);
  ALabel->setCursor(Qt::PointingHandCursor);
  ALabel->setStyleSheet(QStringLiteral("color: #2A7AE2;"));
}

}  // namespace

TFrmPageErrorHint::TFrmPageErrorHint(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FrmPageErrorHint"));
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(20, 10, 20, 10);
  layout->setSpacing(8);
  // Adds the label to the layout as it creates it, so the order of calls is the order from top to
  // bottom.
  const auto label = [area, layout](const char* name) {
    auto* result = new QLabel(area);
    result->setObjectName(QString::fromLatin1(name));
    layout->addWidget(result);
    return result;
  };
  Label1 = label("Label1");
  Label1->setWordWrap(true);
  Label2 = label("Label2");
  Label3 = label("Label3");
  layout->addStretch(1);

  const QSize size = GetDesktopNormalPromptDlgSize();
  resize(size);
  DoCreateInitia({TDialogButtonType::BtOk}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);

  const TFeskMessageStrs& texts = MessageStrs();
  const TServiceSettings& services = GetServiceSettings();
  SetTitle(texts[TFeskMessageID::msgPrompt]);
  Label1->setText(texts[TFeskMessageID::msgLoadPageError]);
  // The locale of the language shown now (the stored locale is the start-up one).
  // Before any language is loaded there is no locale to ask: the English lines serve.
  TLanguageManager& languages = GetLanguageManager();
  const QString shown = languages.CurrentLanguageID().LangKey;
  // The empty key is tested first, so GetLanguageLocale is not asked about a language that is not
  // there.
  if (!shown.isEmpty() && languages.GetLanguageLocale(shown) == TFeskLanguageLocale::mslChinese) {
    Label2->setText(texts[TFeskMessageID::msgQQGroup] + QStringLiteral(": ") + services.ChatGroupNumber);
    MakeErrorHintLink(Label2);
    // Label2 gets the event filter in both branches; this flag is what makes its clicks open a
    // page.
    FIsContactLink = true;
    // A deployment without a chat group names none.
    Label2->setVisible(!services.ChatGroupNumber.isEmpty());
  } else {
    Label2->setText(services.SupportMail);
  }
  Label2->installEventFilter(this);
  Label3->setText(TURLHelper::URLs().FSupport);
  MakeErrorHintLink(Label3);
  Label3->installEventFilter(this);
  SetContentSize(size.width(), size.height());
}

TFrmPageErrorHint::~TFrmPageErrorHint() = default;

// Replaces the text of Label1 with the quoted titles, a line break and the standard message:
// titles A and B give "A", "B" on the first line. Call it before showing the dialog.
void TFrmPageErrorHint::NamePages(const QStringList& ATitles) {
  QStringList quoted;
  for (const QString& title : ATitles) quoted << QStringLiteral("\"%1\"").arg(title);
  Label1->setText(quoted.join(QStringLiteral(", ")) + u'\n' + MessageStrs()[TFeskMessageID::msgLoadPageError]);
}

void RegisterPageErrorHint() {
  SetUnreadablePagesNotice([](const QStringList& ATitles) {
    TFrmPageErrorHint hint(MainForm());
    hint.NamePages(ATitles);
    hint.ShowModal();
  });
}

bool TFrmPageErrorHint::eventFilter(QObject* watched, QEvent* event) {
  // Acts on release of the left button, as a click does. The event still goes to the base class,
  // so the label's normal handling is kept.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Label2 && FIsContactLink) OpenURL(TURLHelper::URLs().FJoinChatGroup);
    if (watched == Label3) OpenURL(TURLHelper::URLs().FSupport);
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

}  // namespace tavlo
