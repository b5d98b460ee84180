/*
 * Shows the proxy type, address, port and login in a modal dialog, filled from the application
 * options. Both the connection test and OK pass through ReadProxyFields, which copies the fields
 * to FProxyParams and refuses a bad port while a proxy is chosen. The test answers asynchronously,
 * and the fields stay locked until then. ApplySettings, run on OK alone, writes and saves the
 * options and hands the settings on to the HTTP requests.
 */
#include "account/proxy_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <nlohmann/json.hpp>

#include "account/proxy_settings.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/url_helper.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

constexpr int kProxyFormWidth = 400;
// The rows' room; the title and the button bar come on top of it.
constexpr int kProxyFormHeight = 250 + 70;
constexpr int kProxyRowHeight = 30;
constexpr TAlphaColor kProxyBubbleBorder = 0xFF725603;
constexpr TAlphaColor kProxyBubbleFill = 0xFFFACF4E;

// Without leading and trailing blanks and control characters (codes below 33).
QString TrimControls(const QString& AText) {
  // The two bounds close in from both ends and meet on a text of blanks alone, which gives an
  // empty result. For " a b " they stop at 1 and 4, so mid(1, 3) returns "a b"; inner blanks stay.
  qsizetype first = 0;
  qsizetype last = AText.size();
  while (first < last && AText.at(first).unicode() < 33) ++first;
  while (last > first && AText.at(last - 1).unicode() < 33) --last;
  return AText.mid(first, last - first);
}

}  // namespace

bool IsProxyTestSuccess(const QString& AReply) {
  const nlohmann::json reply = ParsePeerJsonOrDiscarded<nlohmann::json>(AReply);
  // A reply that is no JSON object counts as failure, like one whose code is missing or not a
  // number: the text "0" does not pass.
  if (reply.is_discarded() || !reply.is_object()) return false;
  const auto code = reply.find("code");
  return code != reply.end() && code->is_number() && *code == 0;
}

TFrmNetworkProxy::TFrmNetworkProxy(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FrmNetworkProxy"));
  const auto label = [this](const char* AName, TFeskMessageID AText, int ARow) {
    auto* text = new QLabel(Msg(AText), this);
    text->setObjectName(QLatin1String(AName));
    text->setGeometry(30, 20 + ARow * (kProxyRowHeight + 8), 90, kProxyRowHeight);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return text;
  };
  const auto edit = [this](const char* AName, int ARow) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(AName));
    box->setGeometry(130, 20 + ARow * (kProxyRowHeight + 8), 230, kProxyRowHeight);
    return box;
  };
  Txt_ProxyType = label("Txt_ProxyType", TFeskMessageID::msgProxyType, 0);
  Cmb_ProxyType = new QComboBox(this);
  Cmb_ProxyType->setObjectName(QStringLiteral("Cmb_ProxyType"));
  Cmb_ProxyType->setGeometry(130, 20, 230, kProxyRowHeight);
  // The position of each entry is cast to TProxyType and back, so the order here has to match the
  // order of that enumeration.
  Cmb_ProxyType->addItems({Msg(TFeskMessageID::msgProxyNotUseProxy), Msg(TFeskMessageID::msgProxyUseHttpProxy),
                           Msg(TFeskMessageID::msgProxyUseSocksProxy)});
  Txt_IpAddress = label("Txt_IpAddress", TFeskMessageID::msgProxyAddress, 1);
  Edt_IpAddress = edit("Edt_IpAddress", 1);
  Txt_Port = label("Txt_Port", TFeskMessageID::msgProxyProt, 2);
  NbEdt_Prot = edit("NbEdt_Prot", 2);
  NbEdt_Prot->setMaxLength(5);
  // Keeps out everything but digits, yet an empty field or 0 still gets through; the range is
  // checked in ReadProxyFields.
  NbEdt_Prot->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), NbEdt_Prot));
  Txt_UserName = label("Txt_UserName", TFeskMessageID::msgUsername, 3);
  Edt_UserName = edit("Edt_UserName", 3);
  Txt_Password = label("Txt_Password", TFeskMessageID::msgPassword, 4);
  Edt_Password = edit("Edt_Password", 4);
  Edt_Password->setEchoMode(QLineEdit::Password);
  Btn_Test = new QPushButton(Msg(TFeskMessageID::msgProxyConnectTest), this);
  Btn_Test->setObjectName(QStringLiteral("Btn_Test"));
  // Takes row 5 of the same grid with a step of 38: 20 + 5 * 38 = 210, so the button ends at 240,
  // within the 250 left for the rows.
  Btn_Test->setGeometry(130, 20 + 5 * (kProxyRowHeight + 8), 120, kProxyRowHeight);
  // Qt makes push buttons in a dialog auto-default, and Enter in a field could then start a test.
  Btn_Test->setAutoDefault(false);
  connect(Btn_Test, &QPushButton::clicked, this, [this] { TestClick(); });
  connect(Cmb_ProxyType, &QComboBox::currentIndexChanged, this, [this] { ProxyTypeChange(); });
  resize(kProxyFormWidth, kProxyFormHeight);
  SetTitle(Msg(TFeskMessageID::msgProxyCaption));
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel}, {TDialogShortKeyType::StEscape}, false);
  // Comes last because it fills the widgets made above.
  LoadSettings();
}

// The QPointer held by a running test turns null only later, in the base destructors; the flag
// keeps a reply from reaching the half-destroyed dialog before that.
TFrmNetworkProxy::~TFrmNetworkProxy() { FIsDestory = true; }

void TFrmNetworkProxy::ShowProxyDialog(QWidget* AOwner) {
  TFrmNetworkProxy dialog(AOwner);
  dialog.ShowModal();
}

void TFrmNetworkProxy::LoadSettings() {
  TProxyData& stored = GetAppOption().Proxy();
  FProxyParams = ReadProxySettings(stored);
  Cmb_ProxyType->setCurrentIndex(static_cast<int>(FProxyParams.ProxyType));
  Edt_IpAddress->setText(FProxyParams.IpAddress);
  // A stored port of 0 means none and leaves the field empty.
  NbEdt_Prot->setText(FProxyParams.Port > 0 ? QString::number(FProxyParams.Port) : QString());
  Edt_UserName->setText(FProxyParams.UserName);
  Edt_Password->setText(FProxyParams.Password);
  // Called directly, because setCurrentIndex emits no change signal when the index stays the same,
  // as with entry 0 in the new box.
  ProxyTypeChange();
}

void TFrmNetworkProxy::ProxyTypeChange() {
  // No selection counts as no proxy.
  const bool proxy = Cmb_ProxyType->currentIndex() > 0;
  for (QWidget* field : std::initializer_list<QWidget*>{Edt_IpAddress, NbEdt_Prot, Edt_UserName, Edt_Password, Btn_Test}) {
    field->setEnabled(proxy);
  }
}

// Fills FProxyParams even when it returns false. A port that is empty or out of range is stored as
// 0, which is accepted without a proxy; with one, the bubble names the allowed range and the port
// field gets the focus.
bool TFrmNetworkProxy::ReadProxyFields() {
  const int index = Cmb_ProxyType->currentIndex();
  FProxyParams.ProxyType = index > 0 ? static_cast<TProxyType>(index) : TProxyType::PtNone;
  FProxyParams.IpAddress = TrimControls(Edt_IpAddress->text());
  FProxyParams.UserName = TrimControls(Edt_UserName->text());
  FProxyParams.Password = TrimControls(Edt_Password->text());
  bool number = false;
  const int port = NbEdt_Prot->text().toInt(&number);
  const bool valid = number && port >= 1 && port <= kMaxPort;
  FProxyParams.Port = valid ? port : 0;
  if (valid || FProxyParams.ProxyType == TProxyType::PtNone) return true;
  TPromptMessage::ShowPrompt(NbEdt_Prot, Msg(TFeskMessageID::msgProxyProt) + QStringLiteral(": 1 - ") +
                                             QString::number(kMaxPort),
                             kProxyBubbleFill, kProxyBubbleBorder);
  NbEdt_Prot->setFocus();
  return false;
}

void TFrmNetworkProxy::SetFieldsEnabled(bool AValue) {
  Cmb_ProxyType->setEnabled(AValue);
  // Unlocking goes through ProxyTypeChange so that the fields stay disabled when no proxy is
  // selected.
  if (AValue) {
    ProxyTypeChange();
  } else {
    for (QWidget* field : std::initializer_list<QWidget*>{Edt_IpAddress, NbEdt_Prot, Edt_UserName, Edt_Password, Btn_Test}) {
      field->setEnabled(false);
    }
  }
}

void TFrmNetworkProxy::TestClick() {
  // One test at a time: FTesting stays set until TestDone. It is set only after the fields were
  // accepted, since a refused port brings no reply that would clear it.
  if (FTesting || !ReadProxyFields()) return;
  FTesting = true;
  SetFieldsEnabled(false);
  // The request keeps its own copy of the settings; a closed dialog gets no answer.
  QPointer<TFrmNetworkProxy> self(this);
  THttpService::TestProxy(FProxyParams, TURLHelper::URLs().FTestProxy, this, [self](const QString& AReply) {
    if (self && !self->FIsDestory) self->TestDone(AReply);
  });
}

void TFrmNetworkProxy::TestDone(const QString& AReply) {
  // The lock is lifted before the visibility check and the message box, so no way out of this
  // method leaves the dialog locked.
  FTesting = false;
  SetFieldsEnabled(true);
  // A dialog closed while the test ran shows nothing.
  if (!isVisible()) return;
  const bool success = IsProxyTestSuccess(AReply);
  QMessageBox::information(this, QStringLiteral("Tavlo"),
                           Msg(success ? TFeskMessageID::msgProxyConnectSuccess : TFeskMessageID::msgProxyConnectError));
}

// Returning without the base call keeps the dialog open, which is how OK is refused for a bad
// port. Other results skip the check, so Cancel works whatever the fields hold.
void TFrmNetworkProxy::done(int result) {
  if (result == modal::mrOk) {
    if (!ReadProxyFields()) return;
    ApplySettings();
  }
  // The bubble of an earlier refusal may still be showing when the dialog closes.
  TPromptMessage::HidePrompt();
  TFrm_Dialog::done(result);
}

void TFrmNetworkProxy::ApplySettings() {
  TAppOption& options = GetAppOption();
  // The options have to take the new values before Save writes them.
  WriteProxySettings(FProxyParams, options.Proxy());
  options.Save();
  GetHttpRequestSetting().SetProxyParams(&FProxyParams);
}

}  // namespace tavlo
