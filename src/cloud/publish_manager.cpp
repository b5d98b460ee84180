/*
 * Passes publishing requests for a cloud project on to the service and runs the dialogs that
 * follow a publish. The result dialog hands its review and options actions back to the manager
 * through hooks, and the options dialog submits through a chain of three requests. Dialogs are
 * locals run modally, so their hooks, which capture the manager, are needed only while the call is
 * on the stack. The current project record is kept in a member that the result dialog sets and the
 * options dialog replaces.
 */
#include "cloud/publish_manager.h"

#include <nlohmann/json.hpp>

#include "cloud/cloud_project_info_dialog.h"
#include "cloud/cloud_requests.h"
#include "cloud/publish_result.h"
#include "cloud/send_review.h"
#include "cloud/share_password.h"
#include "document/project_manager.h"

namespace tavlo {

TPublishManager::TPublishManager(QObject* AOwner) : QObject(AOwner) {}

void TPublishManager::PublishProject(QObject* AOwner, const TCloudProjectInfo& ACloudProjectInfo, bool AShowIndicator,
                                     TFail AFail, std::function<void(const nlohmann::ordered_json&)> ASuccess) {
  // Only the project's ID goes out. The callbacks swap places here: callers give failure first,
  // the request takes success first.
  TCloudRequest::Publish(AOwner, ACloudProjectInfo.ID, AShowIndicator, std::move(ASuccess), std::move(AFail));
}

void TPublishManager::UnPublishProject(QObject* AOwner, const TCloudProjectInfo& ACloudProjectInfo, TFail AFail,
                                       TDone ASuccess) {
  TCloudRequest::UnPublish(AOwner, ACloudProjectInfo.ID, std::move(ASuccess), std::move(AFail));
}

void TPublishManager::SetSharePassword(QObject* AOwner, const QString& AProjectInfoID, TFail AFail, TDone ASuccess,
                                       const QString& ANewPassword) {
  TCloudRequest::SetSharePassword(AOwner, AProjectInfoID, ANewPassword, std::move(ASuccess), std::move(AFail));
}

void TPublishManager::ShowPublishCompleteForm(QWidget* AOwner, const TCloudProjectInfo& AProjectInfo) {
  FCloudProjectInfo = AProjectInfo;
  TFrm_PublishComplete dialog(AOwner);
  dialog.SetCloudProjectInfo(AProjectInfo);
  // Hooks must be set before the modal call below, which returns only once the dialog is done. A
  // sender that is not a widget casts to null, leaving the nested dialog without a parent.
  dialog.FOnNotifyReview = [this](QObject* ASender, TCloudProjectInfo& AInfo) {
    ShowReviewForm(qobject_cast<QWidget*>(ASender), AInfo);
  };
  dialog.FOnSetHtmlOption = [this](QObject* ASender, TCloudProjectInfo& AInfo,
                                   std::function<void(const TCloudProjectInfo&)> ACallBack) {
    ShowHtmlOptionsForm(qobject_cast<QWidget*>(ASender), AInfo, std::move(ACallBack));
  };
  dialog.ShowModal();
}

void TPublishManager::ShowHtmlOptionsForm(QWidget* AOwner, const TCloudProjectInfo& AProjectInfo,
                                          std::function<void(const TCloudProjectInfo&)> ACallBack) {
  TForm_PublishOptions dialog(AOwner);
  dialog.SetCloudProjectInfo(AProjectInfo);
  dialog.SetShellOS(FCurrentShellOS);
  dialog.FOnSubmit = [this](QObject* ASender, TCloudProjectInfo& AInfo, const THtmlOptions& AOptions,
                            std::function<void()> ASuccess, std::function<void(const QString&)> AFail) {
    ResetOptions(ASender, AInfo, AOptions, std::move(ASuccess), std::move(AFail));
  };
  dialog.ShowModal();
  // Whatever the result, the dialog's record is the current one.
  FCloudProjectInfo = dialog.CloudProjectInfo();
  // Runs after a cancel too, so being called does not tell the caller that the options were saved.
  if (ACallBack) ACallBack(FCloudProjectInfo);
}

void TPublishManager::ShowReviewForm(QWidget* AOwner, const TCloudProjectInfo& AProjectInfo) {
  TForm_SendReview dialog(AOwner);
  dialog.SetCloudProjectInfo(AProjectInfo);
  dialog.ShowModal();
}

void TPublishManager::ShowReversionForm(QWidget*, const TCloudProjectInfo& AProjectInfo,
                                        std::function<void(const QString&)> ADownloadComplete) {
  GetCloudProjectManager().ShowCloudProjectInfo(false, AProjectInfo.ID, std::move(ADownloadComplete),
                                                AProjectInfo.Name);
}

// Uploads the icon, then saves the options, then sets the password, each step starting from the
// success of the one before. The first failure ends the chain through AFail, and steps already
// done are not undone: if the password fails, the new options stay saved.
void TPublishManager::ResetOptions(QObject* AOwner, const TCloudProjectInfo& ACloudProjectInfo, THtmlOptions AOptions,
                                   TDone ASuccess, TFail AFail) {
  // Copied out so that the later callbacks do not depend on the caller's record still existing.
  const QString id = ACloudProjectInfo.ID;
  const QString password = ACloudProjectInfo.Password;
  TCloudRequest::UploadImage(
      AOwner, AOptions.BrowserIcon,
      [AOwner, id, password, AOptions, ASuccess, AFail](const QString& AURL) mutable {
        // The options can be serialised only now, since the logo address comes from the upload's
        // reply. Writing to the captured copy is why the lambda is mutable.
        AOptions.LogoURL = AURL;
        TCloudRequest::SetConfig(
            AOwner, id, AOptions.ToJSONString(),
            [AOwner, id, password, ASuccess, AFail] {
              TCloudRequest::SetSharePassword(AOwner, id, password, ASuccess, AFail);
            },
            AFail);
      },
      AFail);
}

}  // namespace tavlo
