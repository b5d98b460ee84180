/*
 * Builds the prompt with its links and publish button, and registers the function that shows it.
 * Clicks on the two link labels arrive through the event filter, the others through signals. The
 * caller learns from the modal result whether the user went on or chose to publish; the "don't
 * prompt again" choice goes straight to the application options instead.
 */
#include "export/download_app_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/cloud_sync_service.h"
#include "document/project_manager.h"
#include "document/team_services.h"
#include "export/function_modules.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {
using M = TFeskMessageID;
}  // namespace

TForm_DownloadApp::TForm_DownloadApp(QWidget* AOwner, TProjectManager* AProjectManager,
                                     ICloudProjectSyncManager* ASyncManager)
    : TFrm_Dialog(AOwner), FProjectManager(AProjectManager), FSyncManager(ASyncManager) {
  setObjectName(QStringLiteral("Form_DownloadApp"));
  QWidget* area = ContentArea();
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(24, 16, 24, 8);
  layout->setSpacing(10);
  Lab_Tips = new QLabel(area);
  Lab_Download = new QLabel(area);
  Lab_Download->setObjectName(QStringLiteral("Lab_Download"));
  Lab_NoDownloadTips = new QLabel(area);
  for (QLabel* label : {Lab_Tips, Lab_NoDownloadTips}) label->setWordWrap(true);
  Lab_Download->setCursor(Qt::PointingHandCursor);
  Lab_Download->setStyleSheet(QStringLiteral("color: #2f80ed; text-decoration: underline;"));
  // QLabel has no clicked signal, so the form watches the label's events and eventFilter turns a
  // left-button release into a click.
  Lab_Download->installEventFilter(this);
  layout->addWidget(Lab_Tips);
  layout->addWidget(Lab_Download);
  layout->addWidget(Lab_NoDownloadTips);
  Btn_Publish = new QPushButton(area);
  Btn_Publish->setObjectName(QStringLiteral("Btn_Publish"));
  // A push button inside a QDialog is auto-default and could take the Return key, which is meant
  // for OK here.
  Btn_Publish->setAutoDefault(false);
  auto* publishRow = new QHBoxLayout;
  publishRow->addWidget(Btn_Publish);
  publishRow->addStretch(1);
  layout->addLayout(publishRow);
  layout->addStretch(1);
  auto* bottom = new QHBoxLayout;
  Chk_DontPromptAgain = new QCheckBox(area);
  Chk_DontPromptAgain->setObjectName(QStringLiteral("Chk_DontPromptAgain"));
  Image_Help = new QLabel(QStringLiteral("?"), area);
  Image_Help->setObjectName(QStringLiteral("Image_Help"));
  Image_Help->setCursor(Qt::PointingHandCursor);
  Image_Help->installEventFilter(this);
  bottom->addWidget(Chk_DontPromptAgain);
  bottom->addStretch(1);
  bottom->addWidget(Image_Help);
  layout->addLayout(bottom);

  // The box shows the opposite of the stored option. It is set before the signal is connected, so
  // opening the prompt writes nothing back.
  Chk_DontPromptAgain->setChecked(!GetAppOption().IsShowDownloadAppForm);
  connect(Chk_DontPromptAgain, &QCheckBox::toggled, this,
          [](bool checked) { GetAppOption().IsShowDownloadAppForm = !checked; });
  connect(Btn_Publish, &QPushButton::clicked, this, [this] { PublishNow(); });
  // A null sync manager counts as unable to publish, so the button stays hidden.
  const bool canPublish = FSyncManager != nullptr && FSyncManager->CanPublish();
  Btn_Publish->setVisible(canPublish);

  InitStringResource();
  SetContentSize(460, 260);
  DoCreateInitia({TDialogButtonType::BtOk}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

TForm_DownloadApp::~TForm_DownloadApp() = default;

void TForm_DownloadApp::InitStringResource() {
  const TFeskMessageStrs& texts = MessageStrs();
  SetTitle(texts[M::msgPrompt]);
  Lab_Tips->setText(texts[M::msgMobilePreviewDownloadAppTips]);
  Lab_Download->setText(texts[M::msgMobilePreviewDownloadApp]);
  Lab_NoDownloadTips->setText(texts[M::msgMobilePreviewNoDownloadAppTips]);
  Btn_Publish->setText(texts[M::msgCloudPublishimmediately]);
  Chk_DontPromptAgain->setText(texts[M::msgDontPromptAgain]);
}

bool TForm_DownloadApp::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The event type is tested before the cast, because other event types are not QMouseEvent
  // objects.
  if ((AWatched == Lab_Download || AWatched == Image_Help) && AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
    OpenURL(AWatched == Lab_Download ? TURLHelper::URLs().FDownload : TURLHelper::URLs().FNeedDownloadApp);
    return true;
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

void TForm_DownloadApp::PublishNow() {
  // The prompt ends with the abort result before publishing starts. The form is still valid in the
  // lines below, since the function that owns it is waiting in ShowModal.
  done(kDownloadAppAbort);
  // A team project goes to the team services and any other to the sync manager. With neither
  // manager nothing is published.
  if (FProjectManager != nullptr && FProjectManager->GetIsTeamProject()) {
    GetTeamServices().EnterprisePublishAndSync(FProjectManager);
  } else if (FSyncManager != nullptr) {
    FSyncManager->PublishProject();
  }
}

void RegisterDownloadAppPrompt() {
  FunctionModules().SetDownloadAppPrompt(
      [](QWidget* AParent, TProjectManager* AManager, ICloudProjectSyncManager* ASync) {
        // The form lives on the stack for one call, so its controls are gone once the result has
        // been returned.
        TForm_DownloadApp prompt(AParent, AManager, ASync);
        FunctionModules().AddModalForm(&prompt);
        return prompt.ShowModal();
      });
}

}  // namespace tavlo
