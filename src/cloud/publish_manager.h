#pragma once

// What happens around a published personal cloud project: the publish and
// unpublish requests, the share password, the share options and the dialogs
// that show and edit them.

#include <QObject>
#include <QPointer>
#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "cloud/cloud_data.h"
#include "document/project_manager.h"
#include "export/html_options.h"

class QWidget;

namespace tavlo {

class TProjectManager;

class TPublishManager : public QObject {
  Q_OBJECT
 public:
  using TFail = std::function<void(const QString& AText)>;
  using TDone = std::function<void()>;

  explicit TPublishManager(QObject* AOwner = nullptr);

  void SetProjectManager(TProjectManager* AValue) { FProjectManager = AValue; }
  TProjectManager* ProjectManager() const { return FProjectManager; }
  TShellOS CurrentShellOS() const { return FCurrentShellOS; }
  void SetCurrentShellOS(TShellOS AValue) { FCurrentShellOS = AValue; }
  const TCloudProjectInfo& CloudProjectInfo() const { return FCloudProjectInfo; }

  // Each request belongs to AOwner: once it is gone the answer calls nothing.
  void PublishProject(QObject* AOwner, const TCloudProjectInfo& ACloudProjectInfo, bool AShowIndicator, TFail AFail,
                      std::function<void(const nlohmann::ordered_json& AReply)> ASuccess);
  void UnPublishProject(QObject* AOwner, const TCloudProjectInfo& ACloudProjectInfo, TFail AFail, TDone ASuccess);
  void SetSharePassword(QObject* AOwner, const QString& AProjectInfoID, TFail AFail, TDone ASuccess,
                        const QString& ANewPassword);

  void ShowPublishCompleteForm(QWidget* AOwner, const TCloudProjectInfo& AProjectInfo);
  void ShowHtmlOptionsForm(QWidget* AOwner, const TCloudProjectInfo& AProjectInfo,
                           std::function<void(const TCloudProjectInfo&)> ACallBack);
  void ShowReviewForm(QWidget* AOwner, const TCloudProjectInfo& AProjectInfo);
  void ShowReversionForm(QWidget* AOwner, const TCloudProjectInfo& AProjectInfo,
                         std::function<void(const QString& AFileName)> ADownloadComplete);

  // Upload of the browser icon, then the configuration with its address as the
  // logo, then the password; each step starts on the success of the one before.
  void ResetOptions(QObject* AOwner, const TCloudProjectInfo& ACloudProjectInfo, THtmlOptions AOptions,
                    TDone ASuccess, TFail AFail);

 private:
  TCloudProjectInfo FCloudProjectInfo;
  QPointer<TProjectManager> FProjectManager;
  TShellOS FCurrentShellOS = TShellOS::SoIOS;
};

}  // namespace tavlo
