#pragma once

// The project calls of the team service besides synchronisation: publish
// state, share password and online configuration, removal, revisions,
// contributors, contacts, review notices and freeing locks.
//
// Every operation starts its request bound to AOwner (the main form when
// nullptr) and returns at once; the answer comes later on the main thread, and
// never once AOwner is gone. Objects passed in stay the caller's and must live
// as long as AOwner; lists passed out live until the procedure returns, except
// the projects of LoadProjectInfoList, which the receiver takes over. While no
// team service is configured, every operation fails with "not available".

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "core/document_params.h"
#include "team/team_records.h"

class QObject;

namespace tavlo {

struct TCloudProjectResetURLCallBackInfo;
struct THtmlOptions;

class TSyncManager {
 public:
  using TFailProc = std::function<void(const QString& AText)>;
  using TNotifyProc = std::function<void()>;
  using TProgressProc = std::function<void(int APercent)>;
  using TProjectProc = std::function<void(TProjectInfo* AProject)>;
  using TProjectFailProc = std::function<void(const QString& AText, TProjectInfo* AProject)>;
  using TDownloadURLProc = std::function<void(const QString& AURL, const QString& ASavePath)>;
  using TFileProc = std::function<void(const QString& AFileName)>;
  using TStreamProc = std::function<void(const QByteArray& AStream, const QString& ASavePath)>;
  using TRevisionsProc = std::function<void(const QList<TProjectHistoryVersionInfo>& AVersions)>;
  // AMembers is nullptr when the reply carries no "payload".
  using TMembersProc = std::function<void(const QList<TEnterpriseMemberInfo>* AMembers)>;
  using TEmailProc = std::function<void(const QString& AEmail)>;
  using TReplyProc = std::function<void(const nlohmann::ordered_json& AReply)>;
  using TCallBackProc = std::function<void(const TEnterpriseCallBackInfo& AInfo)>;
  using TResetURLProc = std::function<void(const TCloudProjectResetURLCallBackInfo& AInfo)>;
  using TProjectListProc = std::function<void(std::vector<std::unique_ptr<TProjectInfo>>& AProjects)>;

  TSyncManager() = delete;

  // GET "/coprojectsync/download": the download address of the project.
  static void GetProjectDownloadURL(QObject* AOwner, const QString& ASavePath, const TProjectInfo& AProject,
                                    TDownloadURLProc ASuccess, TFailProc AFail);
  // Downloads AURL into AFileName; the file appears only when the whole body arrived.
  static void DownladProject(QObject* AOwner, const QString& AFileName, const QString& AURL, TFileProc ASuccess,
                             TProgressProc AProgress, TFailProc AFail);
  // Publishes an unpublished project and unpublishes a published one; on
  // success the project takes the reply's key, share URL, password and QR code
  // address. On failure the project is unchanged.
  static void PublishedProject(QObject* AOwner, TProjectInfo* AProject, TProjectProc ASuccess,
                               TProjectFailProc AFail);
  static void ChangeSharePassword(QObject* AOwner, const TProjectInfo& AProject, const QString& APassword,
                                  TNotifyProc ASuccess, TFailProc AFail);
  static void RemoveCloudProject(QObject* AOwner, TProjectInfo* AProject, TProjectProc ASuccess, TFailProc AFail);
  // The revisions, newest first.
  static void GetProjectHistoryVersion(QObject* AOwner, const QString& AProjectID, TRevisionsProc ASuccess,
                                       TFailProc AFail);
  // Shows the revision dialog modally; ADownloaded receives a saved revision's
  // file name a moment after the dialog closed, then the phone preview hears of it.
  static void ShowProjectHistoryVersion(const QString& AProjectID, const QString& AProjectName,
                                        TFileProc ADownloaded);
  // Downloads a revision into memory; ASavePath is handed back unchanged.
  static void DownloadRevision(QObject* AOwner, const QString& ASavePath, const QString& AURL, TStreamProc ASuccess,
                               TProgressProc AProgress, TFailProc AFail);
  static void NotifyReview(QObject* AOwner, const QString& AProjectID, const QString& AContent,
                           const QString& AEmails, TReplyProc ASuccess, TFailProc AFail);
  // Icon upload, configuration, password: the first failure ends the chain.
  static void SetHTMLConfig(QObject* AOwner, const QString& AProjectID, const QString& ASharePassword,
                            const THtmlOptions& AOptions, TNotifyProc ASuccess, TFailProc AFail);
  static void SubmitHTMLConfigByCurrentProject(const THtmlOptions& AOptions, const QString& AProjectID,
                                               const QString& APassword, TNotifyProc ASuccess, TFailProc AFail);
  static void GetContributorsInfo(QObject* AOwner, const QString& ASyncID, TMembersProc ASuccess, TFailProc AFail);
  // The people the user added lately.
  static void GetRecentAddContributorsInfo(QObject* AOwner, TMembersProc ASuccess, TFailProc AFail);
  static void AddProjectContributor(QObject* AOwner, const QString& ASyncID, const QString& AEmail,
                                    TEmailProc ASuccess, TFailProc AFail);
  static void RemoveProjectContributor(QObject* AOwner, const QString& ASyncID, const QString& AEmail,
                                       TEmailProc ASuccess, TFailProc AFail);
  // One callback for both outcomes: Code 0, or Code 1 with the failure text.
  static void FreeUserAllLockPages(QObject* AOwner, const QString& ASyncID, TCallBackProc ACallBack);
  static void ResetCloudURL(QObject* AOwner, const QString& ASyncID, TResetURLProc ACallBack);
  // The team projects the user may see; without ASuccess a reply is not read.
  static void LoadProjectInfoList(QObject* AOwner, TProjectListProc ASuccess, TFailProc AFail);
};

}  // namespace tavlo
