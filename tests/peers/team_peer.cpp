// A team member's program without a window, for checks from outside:
//   team_peer new TITLE --user ID [--personal PATH]
//   team_peer sync PROJECT --api URL --token T --user ID [--answers mine|theirs|cancel]
//   team_peer edit PROJECT --page TITLE --text X
//   team_peer lock PROJECT --page TITLE --api URL --token T --user ID
//   team_peer unlock PROJECT [--page TITLE] --api URL --token T --user ID
//   team_peer convert PERSONAL_PROJECT --user ID
//   team_peer publish PROJECT --api URL --token T --user ID
//   team_peer revisions PROJECT --api URL --token T [--save N --to FILE]
//   team_peer list --api URL --token T --user ID
//   team_peer fetch SYNCID --api URL --token T --user ID
// The data root is XDG_DATA_HOME. Prints the sync dialog's lines ("dialog ..."),
// alerts, toasts and prompts, the end states, the holders of locked pages
// ("holder TITLE USERID"), the publish result ("published ID KEY URL") and
// the file's SHA-256. The list prints a line per project, its texts apart by
// tabs ("project ID TITLE PLATFORM UPDATED mine|shared published|unpublished
// KEY PASSWORD URL"), then "projects N"; fetch writes the project's copy into
// the team copies folder under the name the project list gives it.

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <optional>

#include "cloud/publish_result.h"
#include "core/editor_records.h"
#include "core/enum_names.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"
#include "document/backup_manager.h"
#include "document/team_index_info.h"
#include "team/enterprise_file_manager.h"
#include "team/project_helper.h"
#include "team/revisions_dialog.h"
#include "team/sync_manager.h"
#include "team/team_services_impl.h"

namespace {

using namespace tavlo;

// Flushes after each line, so that a program reading through a pipe sees it at once and not when
// the buffer fills.
void Say(const QString& ALine) {
  std::fputs(qPrintable(ALine + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

// Runs the event loop until the condition holds or 120000 ms, two minutes, have passed. Network
// callbacks run inside processEvents and write to the caller's locals, which the condition then
// reads. It is tested repeatedly and once more for the result, so it must not have side effects.
bool Wait(const std::function<bool()>& APred) {
  QElapsedTimer timer;
  timer.start();
  while (!APred() && timer.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return APred();
}

// Counts as logged in exactly when --user gave an ID. The other details are built from it: ID 7
// has the nickname "peer 7".
class PeerUser final : public IDocumentUserInfo {
 public:
  explicit PeerUser(QString AID) : FID(std::move(AID)) {}
  bool IsLoggedIn() const override { return !FID.isEmpty(); }
  QString UserID() const override { return FID; }
  QString NickName() const override { return QStringLiteral("peer ") + FID; }
  QString Email() const override { return FID + QStringLiteral("@example.org"); }

 private:
  QString FID;
};

// Stands in for the user at the dialogs: each question is answered at once from the word given
// with --answers, so nothing blocks while no one is there to click.
class PeerUi final : public ITeamSyncUi {
 public:
  explicit PeerUi(QString AAnswer) : FAnswer(std::move(AAnswer)) {}
  TSyncAnswer AskSync(TEnterpriseSyncState AState, const TSyncCheckInfo& AInfo, const QString& ATitle) override {
    Say(QStringLiteral("dialog %1 %2").arg(AState == TEnterpriseSyncState::ssPush ? "push" : "sync", ATitle));
    for (const QString& line : AInfo.PageConflictInfo.ServerMessage + AInfo.MasterConflictInfo.ServerMessage)
      Say(QStringLiteral("conflict ") + line);
    // "mine" gives true and true, "theirs" gives true and false, "cancel" gives false for the
    // first flag. The word is not checked, so any other one acts like "mine".
    return {FAnswer != QLatin1String("cancel"), FAnswer != QLatin1String("theirs"), QStringLiteral("peer")};
  }
  bool AskTooLarge(const QString&) override { return FAnswer != QLatin1String("cancel"); }
  void Alert(const QString& AText) override { Say(QStringLiteral("alert ") + AText); }
  void Toast(const QString& AText) override { Say(QStringLiteral("toast ") + AText); }
  void PromptOk(const QString& AText, const QString&, const QString&, bool&) override {
    // Prints just the part before the first line break, which keeps each message on one line of
    // the output.
    Say(QStringLiteral("prompt ") + AText.section(QStringLiteral("\r\n"), 0, 0));
  }
  void ShowPublishResult(TProjectManager*, const TPublishProjectParam& AParam) override {
    Say(QStringLiteral("published %1 %2 %3").arg(AParam.ID, AParam.Key, AParam.ShareURL));
  }
  bool PromptYesNo(const QString& AText, bool&) override {
    Say(QStringLiteral("question ") + AText.section(QStringLiteral("\r\n"), 0, 0));
    return FAnswer != QLatin1String("cancel");
  }

 private:
  QString FAnswer;
};

// The value is whatever argument follows the first occurrence of the name, even if it looks like
// an option. A name that is missing or stands last gives the default.
QString Option(const QStringList& AArgs, const QString& AName, const QString& ADefault = {}) {
  const qsizetype at = AArgs.indexOf(AName);
  return at >= 0 && at + 1 < AArgs.size() ? AArgs[at + 1] : ADefault;
}

void SayFile(const QString& APath) {
  QFile file(APath);
  QByteArray bytes;
  // A file that cannot be opened leaves the bytes empty, and the hash printed is then that of no
  // data.
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  Say(QStringLiteral("file ") + APath);
  Say(QStringLiteral("sha256 ") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
}

// Lists the revisions as the revision dialog numbers them ("revision N AUTHOR
// COMMENT", newest first); with --save N writes that one as --to.
int Revisions(TProjectManager& AManager, const QStringList& AArgs) {
  std::optional<QList<TProjectHistoryVersionInfo>> versions;
  // One of the two optionals is filled by a callback while Wait runs. If both are still empty
  // afterwards the time ran out, which is reported as "no answer".
  std::optional<QString> failure;
  TSyncManager::GetProjectHistoryVersion(
      nullptr, AManager.GetDocument()->EnterpriseParams().SyncID,
      [&](const QList<TProjectHistoryVersionInfo>& AList) { versions = AList; },
      [&](const QString& AText) { failure = AText; });
  if (!Wait([&] { return versions || failure; }) || failure) {
    Say(QStringLiteral("toast ") + failure.value_or(QStringLiteral("no answer")));
    return 1;
  }
  for (qsizetype i = 0; i < versions->size(); ++i)
    Say(QStringLiteral("revision %1 %2 %3").arg(versions->size() - i).arg((*versions)[i].Owner, (*versions)[i].Comments));
  const int number = Option(AArgs, QStringLiteral("--save")).toInt();
  // Without --save the option is empty and converts to 0, so the listing was all that was asked
  // for.
  if (number <= 0) return 0;
  // Numbers count from the oldest, while the list starts with the newest. With 3 revisions, number
  // 3 is index 3 - 3 = 0 and number 1 is index 2. This check and the one above keep the index in
  // range.
  if (number > versions->size()) return 2;
  const QString target = Option(AArgs, QStringLiteral("--to"));
  std::optional<QByteArray> bytes;
  TSyncManager::DownloadRevision(
      nullptr, target, (*versions)[versions->size() - number].DownloadURL,
      [&](const QByteArray& AStream, const QString&) { bytes = AStream; }, {},
      [&](const QString& AText) { failure = AText; });
  // The file is saved as the last part of the condition, when the bytes are known to be there. If
  // only the saving fails there is no failure text, so the general download message is printed.
  if (!Wait([&] { return bytes || failure; }) || failure || !SaveDownloadedRevision(*bytes, target)) {
    Say(QStringLiteral("toast ") + failure.value_or(MessageStrs()[TFeskMessageID::msgRequestFileDownloadError]));
    return 1;
  }
  SayFile(target);
  return 0;
}

// Gives the list, or nothing after it has printed the reason itself, so callers can simply return
// 1.
std::optional<std::vector<std::unique_ptr<TProjectInfo>>> LoadList() {
  std::optional<std::vector<std::unique_ptr<TProjectInfo>>> projects;
  std::optional<QString> failure;
  TSyncManager::LoadProjectInfoList(
      nullptr, [&](std::vector<std::unique_ptr<TProjectInfo>>& AList) { projects = std::move(AList); },
      [&](const QString& AText) { failure = AText; });
  if (!Wait([&] { return projects || failure; }) || failure) {
    Say(QStringLiteral("toast ") + failure.value_or(QStringLiteral("no answer")));
    return std::nullopt;
  }
  return projects;
}

int List() {
  const auto projects = LoadList();
  if (!projects) return 1;
  for (const auto& p : *projects)
    Say(QStringList{QStringLiteral("project"), p->FID, p->FTitle, EnumToName(p->FPlatform),
                    p->FLastUpdatTime.toUTC().toString(Qt::ISODate), p->IsMine() ? "mine" : "shared",
                    p->IsPublished() ? "published" : "unpublished", p->Key(), p->Password(), p->ShareURL()}
            .join(QLatin1Char('\t')));
  // The closing count is printed for an empty list too, so a reader can tell "no projects" from an
  // output that broke off.
  Say(QStringLiteral("projects %1").arg(projects->size()));
  return 0;
}

// Downloads the project as the project list does: its download address first, then the file.
int Fetch(const QString& AID) {
  auto projects = LoadList();
  if (!projects) return 1;
  const auto found = std::find_if(projects->begin(), projects->end(), [&](const auto& p) { return p->FID == AID; });
  // The ID comes from the command line and becomes part of a file name below, so it has to pass
  // IsSafeID even when the list contains it.
  if (found == projects->end() || !TEnterpriseFileManager::IsSafeID(AID)) {
    Say(QStringLiteral("alert no project ") + AID);
    return 1;
  }
  // A project titled "Shop" with the ID 12 is written as "Shop__12.tvlt"; the title is escaped
  // because it may hold characters that do not belong in a file name.
  const QString target = GetEnterpriseFileManager().GetFileFolder() + QLatin1Char('/') +
                         TEnterpriseFileManager::EscapeTitle((*found)->FTitle) + QStringLiteral("__") + AID +
                         QStringLiteral(".tvlt");
  std::optional<QString> written;
  std::optional<QString> failure;
  const auto fail = [&](const QString& AText) { failure = AText; };
  // Two requests in a chain: the answer with the address starts the download. Both share one
  // failure callback, and the single Wait below covers the two together. The callbacks refer to
  // locals of this function.
  TSyncManager::GetProjectDownloadURL(
      nullptr, target, **found,
      [&](const QString& AURL, const QString& ASavePath) {
        TSyncManager::DownladProject(nullptr, ASavePath, AURL, [&](const QString& AFile) { written = AFile; }, {}, fail);
      },
      fail);
  if (!Wait([&] { return written || failure; }) || failure) {
    Say(QStringLiteral("toast ") + failure.value_or(QStringLiteral("no answer")));
    return 1;
  }
  SayFile(*written);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QApplication is constructed, since that is when Qt picks its platform
  // plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Drops the program name, so args[0] is the command and args[1] its first operand.
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) return 2;
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
  if (!GetLanguageManager().LoadDefaultLanguage()) return 2;
  GetServiceSettings() = TServiceSettings::Defaults();
  if (const QString api = Option(args, QStringLiteral("--api")); !api.isEmpty()) GetServiceSettings().ApiBase = api;
  // Comes after the base address is settled, so that the service URLs are built from the one given
  // with --api.
  TURLHelper::RefreshURLs();
  SetHttpToken(Option(args, QStringLiteral("--token")));
  PeerUser user(Option(args, QStringLiteral("--user")));
  // The pointer to a local is registered globally, as with the sync UI below; both objects live
  // until main ends.
  SetDocumentUserInfo(&user);
  // The conversion of team files, through the team layer's registration
  // point; the team services put their own in place when they register one.
  TBackupManager::SetTeamProjectExportProc([](const QByteArray& AStream, bool) -> std::optional<QByteArray> {
    // The given stream is const and the clearing works in place, so it is done on a copy. A stream
    // that cannot be converted gives no result instead of an unchanged one.
    QByteArray personal = AStream;
    if (!ClearStreamIndexTeamInfo(personal)) return std::nullopt;
    return personal;
  });
  RegisterTeamServices();
  PeerUi ui(Option(args, QStringLiteral("--answers"), QStringLiteral("mine")));
  SetTeamSyncUi(&ui);
  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  // Saving works on a page tree; this program shows none.
  test::FakeProjectDisplays displays;
  const QString command = args[0];
  // Declared before the manager, which is given pointers to both, so they are destroyed after it.
  test::FakeProjectEvents events;
  test::FakeProjectManagerDialogs dialogs;
  // These two work on the service's list alone and are handled before a manager exists.
  if (command == QLatin1String("list")) return List();
  if (command == QLatin1String("fetch")) return Fetch(args[1]);
  const QString personal = Option(args, QStringLiteral("--personal"));
  if (command == QLatin1String("new") && !personal.isEmpty()) {
    // The type is switched before the manager is created, and the path is queued as the name the
    // fake save dialog gives to SaveAs. Without --personal the new project is a team project.
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    dialogs.saveNames.push_back(personal);
  }
  auto manager = std::make_unique<TProjectManager>();
  manager->SetDialogs(&dialogs);
  manager->Events()->RegisterEvents(&events);
  if (command == QLatin1String("new")) {
    if (!manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)))) return 1;
    // The title is set in two places, the main module and the project parameters, and both have to
    // agree.
    manager->GetDocument()->GetMainModule()->SetTitle(args[1]);
    manager->GetDocument()->ProjectParam().Title = args[1];
    manager->GetDocument()->AddPage(manager->GetDocument()->GetMainModule(), QStringLiteral("Second"));
    if (!manager->SaveAs()) return 1;
    SayFile(manager->FileName());
    return 0;
  }
  // The remaining commands all work on an opened project, with args[1] as its file. An unknown
  // command also gets this far and is turned away further down.
  if (!manager->OpenProject(nullptr, nullptr, args[1], false)) {
    Say(QStringLiteral("alert cannot open ") + args[1]);
    return 1;
  }
  if (command == QLatin1String("edit")) {
    const QString title = Option(args, QStringLiteral("--page"));
    // The first page with the title is changed and the loop ends there, even if others share the
    // title. The page is marked as modified before the project is saved. A missing --text sets an
    // empty remark.
    for (TFeskPage* page : manager->GetDocument()->GetAllPages()) {
      if (page->Title() != title) continue;
      page->GetPageDocument()->SetRemark(Option(args, QStringLiteral("--text")));
      page->SetIsModified(true);
      if (!manager->Save()) return 1;
      SayFile(manager->FileName());
      return 0;
    }
    Say(QStringLiteral("alert no page ") + title);
    return 1;
  }
  if (command == QLatin1String("revisions")) return Revisions(*manager, args);
  auto* helper = TTeamServices::HelperOf(manager.get());
  if (command == QLatin1String("convert")) {
    // The conversion returns nothing that is used here, so its success is judged by its effects:
    // the project must have a new file name and must count as a team project.
    const QString personal = manager->FileName();
    helper->EnterpriseUpdateToTeamFile(false);
    if (manager->FileName() == personal || !manager->GetIsTeamProject()) {
      Say(QStringLiteral("alert not converted"));
      return 1;
    }
    SayFile(manager->FileName());
    return 0;
  }
  if (command == QLatin1String("lock") || command == QLatin1String("unlock")) {
    const QString title = Option(args, QStringLiteral("--page"));
    QStringList ids;
    // An empty title selects every page, which is how unlock without --page releases them all.
    for (TFeskPage* page : manager->GetDocument()->GetAllPages())
      if (title.isEmpty() || page->Title() == title) ids << page->ID();
    if (ids.isEmpty()) {
      Say(QStringLiteral("alert no page ") + title);
      return 1;
    }
    if (command == QLatin1String("lock")) helper->EnterpriseLockPages(ids.join(QLatin1Char(',')));
    else helper->EnterpriseUnLockPages(ids.join(QLatin1Char(',')));
    // The helper's call just starts the request; a count of 0 means that no network service is
    // left running. The holders are printed even after a timeout, and the exit code shows it.
    const bool answered = Wait([&] { return GetNetworkServiceGroup().Count() == 0; });
    for (TFeskPage* page : manager->GetDocument()->GetAllPages())
      if (ids.contains(page->ID())) Say(QStringLiteral("holder %1 %2").arg(page->Title()).arg(page->LockEidtorInfo().UserID));
    return answered ? 0 : 1;
  }
  if (command == QLatin1String("publish")) {
    helper->EnterprisePublishAndSync();
    // Finished means three things at once: no sync operation, no pending state check and no
    // running network service. The sync command waits for the same three.
    const bool ended = Wait([&] {
      return manager->SyncOperationState() == TEnterpriseProjectSyncOperation::psoNone &&
             !helper->IsStateCheckPending() && GetNetworkServiceGroup().Count() == 0;
    });
    Say(QStringLiteral("state veil=%1").arg(helper->IsVeilShown() ? "shown" : "hidden"));
    return ended ? 0 : 1;
  }
  if (command != QLatin1String("sync")) return 2;
  helper->EnterpriseSync(nullptr, {});
  const bool ended = Wait([&] {
    return manager->SyncOperationState() == TEnterpriseProjectSyncOperation::psoNone && !helper->IsStateCheckPending() &&
           GetNetworkServiceGroup().Count() == 0;
  });
  // The second word comes from the wait, not from the manager: "psoSync" means that the time ran
  // out. The first is "psNeedSync" for any state other than psNone.
  Say(QStringLiteral("state %1 %2 veil=%3")
          .arg(manager->SyncState() == TEnterpriseProjectSyncState::psNone ? "psNone" : "psNeedSync",
               ended ? "psoNone" : "psoSync", helper->IsVeilShown() ? "shown" : "hidden"));
  SayFile(manager->FileName());
  return ended ? 0 : 1;
}
