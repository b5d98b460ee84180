/*
 * Builds endpoint addresses by appending fixed paths to the bases in the service settings, and
 * keeps them in one static table. RefreshURLs does the whole build: the single addresses in a
 * local copy, then each group through its FillURLs with the matching base. Initialise makes a
 * language change trigger that build; Finalise ends the subscription and empties the table. The
 * accessors return references into the table, so a kept reference sees later rebuilds, while a
 * copied QString keeps the old address.
 */
#include "foundation/url_helper.h"

#include "foundation/conversions.h"
#include "foundation/language_types.h"
#include "foundation/service_settings.h"
#include "platform/message_bus.h"

namespace tavlo {

namespace {

// One value for all groups, so that Finalise can empty them with a single assignment. A new group
// also needs its own fill call in RefreshURLs.
struct Table {
  TURLHelper::TUserURL user;
  TURLHelper::TNoticeURL notice;
  TURLHelper::TComStyleLibraryURL style;
  TURLHelper::TTeamURL team;
  TURLHelper::TEnterpriseURL enterprise;
  TURLHelper::TTutorialURL tutorial;
  TURLHelper::TSingleURLs singles;
};

// Created on the first call, with every string empty. Later code assigns to its members in place,
// which keeps references handed out earlier valid.
Table& TheTable() {
  static Table table;
  return table;
}

// 0 stands for no subscription; both Initialise and Finalise decide by it.
platform::MessageBus::SubscriptionId g_subscription = 0;

// Nothing is inserted between the parts, so each path brings its leading slash and the base should
// have no trailing one: base B and "/user/login" give "B/user/login". QLatin1String takes one byte
// per character, so path literals have to stay ASCII.
QString Join(const QString& base, const char* path) { return base + QLatin1String(path); }

}  // namespace

// Overwrites the strings in place, as the other FillURLs do. A field left out would keep its
// former value, since nothing clears a module before a refresh.
void TURLHelper::TUserURL::FillURLs(const QString& b) {
  FLogin = Join(b, "/user/login");
  FRefresh = Join(b, "/user/userinfo");
  FResetNickName = Join(b, "/user/setname");
  FRegisterNew = Join(b, "/user/register");
  FResetPassword = Join(b, "/user/resetpassword");
}

void TURLHelper::TNoticeURL::FillURLs(const QString& b) {
  FAllNotices = Join(b, "/message/all");
  FTagReaded = Join(b, "/message/setreaded");
}

void TURLHelper::TComStyleLibraryURL::FillURLs(const QString& b) {
  FShareURL = Join(b, "/style/share");
  FUnShareURL = Join(b, "/style/unshare");
  FPatchURL = Join(b, "/style/patch");
  FDownloadURL = Join(b, "/style/download");
  FCheckSyncURL = Join(b, "/style/check");
  FSyncURL = Join(b, "/style/sync");
  FRemoveURL = Join(b, "/style/remove");
  FUploadURL = Join(b, "/style/upload");
  FListURL = Join(b, "/style/list");
  FShareUserListURL = Join(b, "/style/sharedUsers");
}

void TURLHelper::TTeamURL::FillURLs(const QString& b) {
  FProjectDownloadByID = Join(b, "/coprojectsync/download");
  FProjectDownloadByKey = Join(b, "/coprojectsync/fetch");
  FProjectOnlineConfig = Join(b, "/coprojectsync/config");
  FProjectRevisions = Join(b, "/coprojectsync/revisions");
  FProjectDelete = Join(b, "/coprojectsync/remove");
  FProjectPublishe = Join(b, "/coprojectsync/publish");
  FProjectUnPublishe = Join(b, "/coprojectsync/unpublish");
  FProjectSetSharePassword = Join(b, "/coprojectsync/setpassword");
  FUploadHTMLIcon = Join(b, "/upload/image");
  FReviewNotify = Join(b, "/project/reviewnotify");
  FSetMemberName = Join(b, "/user/updatecontractname");
}

void TURLHelper::TEnterpriseURL::FillURLs(const QString& b) {
  // Same address as TUserURL::FRegisterNew, as both groups get the API base; a changed path has to
  // be changed in both.
  FRegisters = Join(b, "/user/register");
  FSendCode = Join(b, "/user/sendcode");
  FMemberList = Join(b, "/team/members");
  FGroupList = Join(b, "/group/getgroups");
  FGroupAdd = Join(b, "/group/addgroup");
  FGroupRemove = Join(b, "/group/removegroup");
  FGroupSetMember = Join(b, "/user/setgroup");
  FMemberInvatitionLink = Join(b, "/team/invitationlink");
  FMemberAdd = Join(b, "/team/createmember");
  FMemberRemove = Join(b, "/team/removemember");
  FMemberSetRole = Join(b, "/team/setrole");
  FMemberSetManager = Join(b, "/team/setadmin");
  FMemberCancelManager = Join(b, "/team/removeadmin");
  FMemberUpdateInfo = Join(b, "/team/updatemember");
  FCompanyEditInfo = Join(b, "/team/updateteam");
  FProjectList = Join(b, "/coproject/list");
  FProjectContributors = Join(b, "/coprojectsync/contributors");
  FProjectAddContributor = Join(b, "/coprojectsync/addcontributor");
  FProjectRemoveContributor = Join(b, "/coprojectsync/removecontributor");
  FProjectChangeOwner = Join(b, "/coprojectsync/updateowner");
  FProjectLockInfo = Join(b, "/coprojectlock/getlocks");
  FProjectLockLock = Join(b, "/coprojectlock/lock");
  // Easily mixed up by name: FProjectLockUnLock goes to freelock, while FProjectLockFree goes to
  // freeall.
  FProjectLockUnLock = Join(b, "/coprojectlock/freelock");
  FProjectLockFree = Join(b, "/coprojectlock/freeall");
  FLibList = Join(b, "/lib/list");
  FLibShareMemberList = Join(b, "/lib/SharedUsers");
  FLibAddMember = Join(b, "/lib/share");
  FLibRemoveMember = Join(b, "/lib/unshare");
  FResetCloudURL = Join(b, "/coprojectsync/resetshareinfo");
}

// Separate from FillURLs because that takes one base, here the API one, and these pages hang off
// the web base. Neither method sets the other's fields, so a full refresh needs both calls, in
// either order.
void TURLHelper::TEnterpriseURL::FillWebURLs(const QString& w) {
  FTeamManagerHelper = Join(w, "/go/to?sid=%s&id=teammanage");
  FTeamHelpURL = Join(w, "/go/to?sid=%s&id=teamhelp");
}

// Expects the documentation base, where the other modules get the API base.
void TURLHelper::TTutorialURL::FillURLs(const QString& d) { FAutoFitDataURL = Join(d, "/?p=2907"); }

// These accessors hand out the live module, writable: an address changed by a caller lasts until
// the next RefreshURLs. URLs() gives const access instead.
TURLHelper::TUserURL& TURLHelper::UserURL() { return TheTable().user; }
TURLHelper::TNoticeURL& TURLHelper::NoticeURL() { return TheTable().notice; }
TURLHelper::TComStyleLibraryURL& TURLHelper::ComStyleLibraryURL() { return TheTable().style; }
TURLHelper::TTeamURL& TURLHelper::TeamURL() { return TheTable().team; }
TURLHelper::TEnterpriseURL& TURLHelper::EnterpriseURL() { return TheTable().enterprise; }
TURLHelper::TTutorialURL& TURLHelper::TutorialURL() { return TheTable().tutorial; }
const TURLHelper::TSingleURLs& TURLHelper::URLs() { return TheTable().singles; }

// Can be run repeatedly, as each run recomputes the addresses from the current settings. They are
// empty until the first run, because the accessors do not fill them.
void TURLHelper::RefreshURLs() {
  // Only the English locale group occurs, so its bases are the ones in force.
  const TServiceSettings& settings = GetServiceSettings();
  const QString& a = settings.ApiBase;
  const QString& w = settings.WebBase;
  const QString& d = settings.DocBase;
  Table& t = TheTable();
  // Starts from empty strings, so a field without an assignment below ends up empty instead of
  // keeping the address of the previous run.
  TSingleURLs s;
  s.FApiBase = a;
  s.FWebBase = w;
  s.FDocBase = d;
  s.FPublishBase = settings.PublishBase;
  s.FSupportMail = settings.SupportMail;
  s.FCompanionURL = settings.CompanionURL;
  s.FCommunityChatURL = settings.ChatGroupURL;
  s.FCommunityTeamURL = settings.TeamChatURL;

  t.enterprise.FillWebURLs(w);

  // Placeholders are filled by position, so their order is part of the contract with callers.
  // FSyncPublish wants Token, then ID: values T and 7 give "?Token=T&ID=7". FSyncDelete has them
  // the other way round and needs 7, then T.
  s.FSyncPreSync = Join(a, "/sync/preSync?Token=%s");
  s.FSyncPush = Join(a, "/sync/push");
  s.FSyncPull = Join(a, "/sync/pull");
  s.FSyncPublish = Join(a, "/sync/publish?Token=%s&ID=%s");
  s.FSyncUnpublish = Join(a, "/sync/unpublish?Token=%s&ID=%s");
  s.FSyncSetPassword = Join(a, "/sync/setpassword?Token=%s");
  s.FSyncConfig = Join(a, "/sync/config");
  s.FSyncList = Join(a, "/sync/list?Token=%s");
  s.FSyncDelete = Join(a, "/sync/delete?ID=%s&Token=%s");
  s.FSyncDownload = Join(a, "/sync/download?Token=%s&ID=%s");
  s.FSyncExists = Join(a, "/sync/exists?Token=%s");
  s.FSyncRevisions = Join(a, "/sync/revisions2");
  s.FSyncResetShareInfo = Join(a, "/sync/resetshareinfo");
  s.FUploadImage = Join(a, "/upload/image?Token=%s");

  s.FCoSyncCheck = Join(a, "/coprojectsync/check");
  s.FCoSyncHasNewerVersion = Join(a, "/coprojectsync/hasnewerversion");
  s.FCoSyncPull = Join(a, "/coprojectsync/pull");
  s.FCoSyncMerge = Join(a, "/coprojectsync/merge");
  s.FCoSyncPush = Join(a, "/coprojectsync/push");
  // The three contributor addresses repeat those of TEnterpriseURL (FProjectContributors and the
  // two after it), so a changed path must be changed in both places.
  s.FCoSyncContributors = Join(a, "/coprojectsync/contributors");
  s.FCoSyncAddContributor = Join(a, "/coprojectsync/addcontributor");
  s.FCoSyncRemoveContributor = Join(a, "/coprojectsync/removecontributor");
  s.FUserContacts = Join(a, "/user/contacts");

  s.FLibCheck = Join(a, "/lib/check");
  s.FLibSync = Join(a, "/lib/sync");
  s.FLibUpload = Join(a, "/lib/upload");
  s.FLibPatch = Join(a, "/lib/patch");
  s.FLibDownload = Join(a, "/lib/download");
  s.FLibRemove = Join(a, "/lib/remove");
  s.FLibShare = Join(a, "/lib/share");
  s.FLibUnshare = Join(a, "/lib/unshare");
  s.FLibSharedUsers = Join(a, "/lib/sharedusers");
  s.FLibPublicLibs = Join(a, "/lib/publiclibs");
  s.FLibAddPublicLib = Join(a, "/lib/addpubliclib");
  s.FLibRemovePublicLib = Join(a, "/lib/removepubliclib");

  s.FTemplateCategories = Join(a, "/template/categories");
  s.FTemplateTemplates = Join(a, "/template/templates");
  s.FTemplateSamples = Join(a, "/template/samples");
  s.FTemplateDownload = Join(a, "/template/download");
  s.FTemplateUpload = Join(a, "/template/upload");
  s.FSamplePagePages = Join(a, "/samplepage/pages");
  s.FSamplePageDownload = Join(a, "/samplepage/download");

  s.FArticleRandom = Join(a, "/article/random");
  s.FCheckNewerVersion = Join(a, "/software/checkNewerVersionForZodidoV2");
  s.FFeedbackError = Join(a, "/feedback/error");
  s.FTestProxy = Join(a, "/test/proxy");

  s.FHomePage = w;
  s.FSupport = Join(w, "/support");
  s.FSupportRedirect = Join(w, "/redirect/s?sid=%s");
  s.FBlog = Join(w, "/blog");
  s.FSample = Join(w, "/sample");
  s.FDownload = Join(w, "/download");
  s.FNeedDownloadApp = Join(w, "/product/needDownloadApp");
  s.FPreviewFullScreen = Join(w, "/redirect/static?to=preview_full_screen");
  s.FQuestion31 = Join(w, "/support/question/31");
  s.FQuestion30 = Join(w, "/support/question/30");
  s.FQuestion28 = Join(w, "/support/question/28");
  s.FQuestion33 = Join(w, "/support/question/33");
  s.FQuestion34 = Join(w, "/support/question/34");
  s.FSkillCheckAlert = Join(w, "/skill/single/s1uLkS");
  s.FSkillProjectHistory = Join(w, "/skill/single/s4HsKq");
  s.FSkillPageLink =
      Join(w, "/skill/single/sSAxqC-interaction-4-use-link-point-to-create-interactive-prototypes");
  s.FSkillMacDemo = Join(w, "/skill/single/sZPuwl-failed-to-open-demo-package-on-mac-os-x");
  s.FSkillInteractionState = Join(
      w,
      "/skill/single/"
      "sy4P0P-interaction-8-build-prototypes-with-simple-interaction-by-using-the-interaction-state");
  // These two paths come from the settings, so the leading slash has to be part of the setting.
  s.FJoinChatGroup = w + settings.ChatGroupRedirectPath;
  s.FJoinTeamChat = w + settings.TeamChatRedirectPath;
  s.FUserPolicy = Join(w, "/user/policy");
  s.FUserPrivacy = Join(w, "/user/privacy");
  s.FAccount = Join(w, "/redirect/account?sid=%s");
  s.FForgetPassword = Join(w, "/user/forgetPassword?platform=%s");

  s.FHelp = d;
  s.FHelpSketchImport = Join(d, "/?p=1585");
  s.FHelpMainWindow = Join(d, "/?p=1394");
  s.FHelpStartPage = Join(d, "/?p=1453");
  s.FHelpTeam = Join(d, "/?cat=56");
  s.FHelpGettingStarted = Join(d, "/?p=1000");
  s.FHelpVideos = Join(d, "/?cat=52");
  s.FHelpDragMobilePages = Join(d, "/?p=154");
  s.FHelpStartPage122 = Join(d, "/?p=122");
  s.FHelpStartPage111 = Join(d, "/?p=111");
  s.FHelpTeamProject = Join(d, "/?p=1406");
  // No address is built for these two; they are empty after each refresh.
  s.FMoreDemos.clear();
  s.FDemoHelpPicture.clear();
  // Replaces the single addresses in one step; the modules below are rewritten field by field.
  t.singles = s;

  t.user.FillURLs(a);
  t.notice.FillURLs(a);
  t.style.FillURLs(a);
  t.team.FillURLs(a);
  t.enterprise.FillURLs(a);
  t.tutorial.FillURLs(d);
}

QString TURLHelper::Format(const QString& url, const QStringList& values) {
  return FormatArgs(url, values);
}

// A second call returns at once, so a language change leads to one rebuild, not several.
// Subscribing alone leaves the table as it is: the addresses come with a language message or a
// direct RefreshURLs call.
void TURLHelper::Initialise() {
  if (g_subscription != 0) return;
  g_subscription = platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
      [](const TLanguageChangedMessage&) { RefreshURLs(); });
}

// May be called twice or without Initialise, as Unsubscribe is skipped at 0. Resetting the id lets
// a later Initialise subscribe again.
void TURLHelper::Finalise() {
  if (g_subscription != 0) platform::MessageBus::Default().Unsubscribe(g_subscription);
  g_subscription = 0;
  TheTable() = Table();
}

}  // namespace tavlo
