#pragma once

#include <QString>
#include <QStringList>

namespace tavlo {

// The endpoint table: every address the program calls or opens, as a base address
// (from the service settings) followed by a fixed path. Filled when a language is
// installed and refilled on every language change. Main thread only.
class TURLHelper {
 public:
  class TURLModule {
   public:
    virtual ~TURLModule() = default;
    virtual void FillURLs(const QString& baseURL) {}
  };

  class TUserURL final : public TURLModule {
   public:
    void FillURLs(const QString& baseURL) override;
    QString FLogin, FRefresh, FResetNickName, FRegisterNew, FResetPassword;
  };

  class TNoticeURL final : public TURLModule {
   public:
    void FillURLs(const QString& baseURL) override;
    QString FAllNotices, FTagReaded;
  };

  class TComStyleLibraryURL final : public TURLModule {
   public:
    void FillURLs(const QString& baseURL) override;
    QString FShareURL, FUnShareURL, FPatchURL, FDownloadURL, FCheckSyncURL, FSyncURL, FRemoveURL,
        FUploadURL, FListURL, FShareUserListURL;
  };

  class TTeamURL final : public TURLModule {
   public:
    void FillURLs(const QString& baseURL) override;
    QString FProjectDownloadByID, FProjectDownloadByKey, FProjectOnlineConfig, FProjectRevisions,
        FProjectDelete, FProjectPublishe, FProjectUnPublishe, FProjectSetSharePassword,
        FUploadHTMLIcon, FReviewNotify, FSetMemberName;
  };

  class TEnterpriseURL final : public TURLModule {
   public:
    void FillURLs(const QString& baseURL) override;
    // Two pages on the web site, set from its base.
    void FillWebURLs(const QString& webBaseURL);
    QString FRegisters, FSendCode, FMemberList, FGroupList, FGroupAdd, FGroupRemove,
        FGroupSetMember, FMemberInvatitionLink, FMemberAdd, FMemberRemove, FMemberSetRole,
        FMemberSetManager, FMemberCancelManager, FMemberUpdateInfo, FCompanyEditInfo,
        FProjectList, FProjectContributors, FProjectAddContributor, FProjectRemoveContributor,
        FProjectChangeOwner, FProjectLockInfo, FProjectLockLock, FProjectLockUnLock,
        FProjectLockFree, FLibList, FLibShareMemberList, FLibAddMember, FLibRemoveMember,
        FResetCloudURL, FTeamManagerHelper, FTeamHelpURL;
  };

  class TTutorialURL final : public TURLModule {
   public:
    void FillURLs(const QString& baseURL) override;
    QString FAutoFitDataURL;
  };

  // The single addresses, grouped by the feature that uses them. "%s" marks a
  // value the caller fills in.
  struct TSingleURLs {
    // bases and contacts
    QString FApiBase, FWebBase, FDocBase, FPublishBase, FSupportMail, FCompanionURL,
        FCommunityChatURL, FCommunityTeamURL;
    // personal cloud
    QString FSyncPreSync, FSyncPush, FSyncPull, FSyncPublish, FSyncUnpublish, FSyncSetPassword,
        FSyncConfig, FSyncList, FSyncDelete, FSyncDownload, FSyncExists, FSyncRevisions,
        FSyncResetShareInfo, FUploadImage;
    // team project synchronisation
    QString FCoSyncCheck, FCoSyncHasNewerVersion, FCoSyncPull, FCoSyncMerge, FCoSyncPush,
        FCoSyncContributors, FCoSyncAddContributor, FCoSyncRemoveContributor, FUserContacts;
    // user component libraries
    QString FLibCheck, FLibSync, FLibUpload, FLibPatch, FLibDownload, FLibRemove, FLibShare,
        FLibUnshare, FLibSharedUsers, FLibPublicLibs, FLibAddPublicLib, FLibRemovePublicLib;
    // templates and samples
    QString FTemplateCategories, FTemplateTemplates, FTemplateSamples, FTemplateDownload,
        FTemplateUpload, FSamplePagePages, FSamplePageDownload;
    // start page, update check, error reports, proxy test
    QString FArticleRandom, FCheckNewerVersion, FFeedbackError, FTestProxy;
    // web pages
    QString FHomePage, FSupport, FSupportRedirect, FBlog, FSample, FDownload, FNeedDownloadApp,
        FPreviewFullScreen, FQuestion31, FQuestion30, FQuestion28, FQuestion33, FQuestion34,
        FSkillCheckAlert, FSkillProjectHistory, FSkillPageLink, FSkillMacDemo,
        FSkillInteractionState, FJoinChatGroup, FJoinTeamChat, FUserPolicy, FUserPrivacy,
        FAccount, FForgetPassword;
    // help articles
    QString FHelp, FHelpSketchImport, FHelpMainWindow, FHelpStartPage, FHelpTeam,
        FHelpGettingStarted, FHelpVideos, FHelpDragMobilePages, FHelpStartPage122,
        FHelpStartPage111, FHelpTeamProject, FMoreDemos, FDemoHelpPicture;
  };

  static TUserURL& UserURL();
  static TNoticeURL& NoticeURL();
  static TComStyleLibraryURL& ComStyleLibraryURL();
  static TTeamURL& TeamURL();
  static TEnterpriseURL& EnterpriseURL();
  static TTutorialURL& TutorialURL();  // test seam: kept for the tests.
  static const TSingleURLs& URLs();

  // Fills the "%s" placeholders of an address in order.
  static QString Format(const QString& url, const QStringList& values);

  // Rebuilds every address from the bases in force.
  static void RefreshURLs();
  // Subscribes the table to language changes (once).
  static void Initialise();
  // Ends the subscription and empties the table.
  static void Finalise();
};

}  // namespace tavlo
