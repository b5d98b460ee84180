/*
 * Runs the update check from request to hand-over of an installer. A reply fills the one shared
 * entity, and CheckSucceeded then drops it, starts a quiet download or opens the modal dialog. The
 * quiet path goes from download through digest check to a notice, whose button leads to
 * DoImmediateUpdate; the dialog path ends in a question to the user. Both end in Install, which
 * only calls OnInstallNotify. The guarded pointers to downloader, notice and dialog also serve as
 * state: they tell what is in progress and keep the paths from overlapping.
 */
#include "account/update_manager.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "account/dialogs/update_form.h"
#include "account/dialogs/update_minor_frame.h"
#include "core/fesk_services.h"
#include "core/multi_instance_service.h"
#include "foundation/app_option.h"
#include "foundation/deferred_call.h"
#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/platform_services.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;

// No installer is larger; a peer sending more fails the download.
constexpr qint64 kMaxInstallerBytes = qint64(1) << 30;

// Two names map to "x64", arm64 among them; every other processor is reported as "x86".
QString Architecture() {
  const QString cpu = QSysInfo::currentCpuArchitecture();
  return cpu == QLatin1String("x86_64") || cpu == QLatin1String("arm64") ? QStringLiteral("x64")
                                                                         : QStringLiteral("x86");
}

int RunningInstances() {
  // Stays null when no such service is registered, and this process then counts as the only one.
  IMultiInstanceService* service = nullptr;
  TFeskServices::Support(service);
  return service != nullptr ? service->GetProcessCount() : 1;
}

// Reads the result the last alert left in a shared static, so it must be called straight after the
// question, before another alert can overwrite it.
bool AnsweredYes() { return TAlert::ModalResult == modal::mrYes || TAlert::ModalResult == modal::mrOk; }

}  // namespace

TUpdateManager::TUpdateManager(QWidget* AMainForm)
    : FMainForm(AMainForm), FUpdateEntity(std::make_unique<TUpdateEntity>()) {}

TFrame_MinorVersionUpdate* TUpdateManager::MinorNotice() const { return FFrmMinorVersionUpate.data(); }
TUpdateForm* TUpdateManager::MajorDialog() const { return FFrmMajorVersionUpdate.data(); }
bool TUpdateManager::IsDownloading() const { return !FDownloader.isNull(); }

TUpdateManager::~TUpdateManager() {
  // The download's completion handler uses this object, so the transfer is cancelled before the
  // members go.
  if (FDownloader) FDownloader->Cancel();
  FreeMinorNotice();
}

void TUpdateManager::CheckUpdateForDelay(int Delay) {
  if (!FEnable) return;
  // CheckUpdate tests FEnable and the user's setting again when the delay is over, so switching
  // either off in the meantime still stops the check.
  CallByTimeOut(Delay, [this] { CheckUpdate(true); }, this);
}

void TUpdateManager::CheckUpdate(bool IsLunchCheck) {
  if (!FEnable) return;
  if (IsLunchCheck && !GetAppOption().Update().IsCheckUpdate) return;
  // Nothing about this machine goes out without a configured service; asked
  // for, the check says why.
  if (!IsServiceApiConfigured()) {
    if (!IsLunchCheck) TAlert::Ok(NoServiceConfiguredText());
    return;
  }
  // A start-up check fails silently; only a check the user asked for shows the message.
  CheckUpdateRequest([this, IsLunchCheck](TUpdateEntity&) { CheckSucceeded(IsLunchCheck); },
                     [IsLunchCheck](const QString& AMessage) {
                       if (!IsLunchCheck) TAlert::Ok(AMessage);
                     });
}

void TUpdateManager::CheckUpdateRequest(std::function<void(TUpdateEntity&)> ASuccessProc,
                                        std::function<void(const QString&)> AFailProc) {
  const TServiceSettings& settings = GetServiceSettings();
  auto* request = new THttpRequest(TURLHelper::URLs().FCheckNewerVersion);
  request->SetMethod(THttpMethod::HmGET);
  request->AddParameter(QStringLiteral("name"), QStringLiteral("Tavlo"));
  request->AddParameter(QStringLiteral("version"), settings.ClientVersion);
  request->AddParameter(QStringLiteral("platform"), settings.SystemName);
  request->AddParameter(QStringLiteral("mac"), GetWinPlatform().GetMacAddress());
  request->AddParameter(QStringLiteral("clientversion"), settings.ClientVersion);
  request->AddParameter(QStringLiteral("architecture"), Architecture());
  // Bound to no owner as the service call is; a manager gone first hears nothing.
  QPointer<TUpdateManager> self(this);
  // The guard comes first because the reply may arrive after the manager is gone. Then neither
  // callback runs, which matters since both callers' lambdas may rely on the manager.
  request->SuccessProc = [self, ASuccessProc, AFailProc](const QString& AText) {
    if (self == nullptr) return;
    const json reply = ParsePeerJsonOrDiscarded<json>(AText);
    if (!reply.is_object()) {
      AFailProc(MessageStrs()[TFeskMessageID::msgConnectionNetworkError]);
      return;
    }
    const auto code = reply.find("code");
    // The kind is tested before the value is read, since get would throw on a string. A missing
    // code, "0" as text and 0.0 all count as failure; only the integer 0 passes.
    if (code == reply.end() || !code->is_number_integer() || code->get<qint64>() != 0) {
      const auto message = reply.find("message");
      AFailProc(message != reply.end() && message->is_string() ? QString::fromStdString(message->get<std::string>())
                                                               : QString());
      return;
    }
    try {
      // A throw here can leave the entity partly filled, so the success callback is skipped and
      // the failure reported as a network error.
      self->FUpdateEntity->ParseWebSource(reply);
    } catch (const std::exception&) {
      AFailProc(MessageStrs()[TFeskMessageID::msgConnectionNetworkError]);
      return;
    }
    ASuccessProc(*self->FUpdateEntity);
  };
  request->FailProc = [self, AFailProc](THttpError) {
    if (self != nullptr) AFailProc(MessageStrs()[TFeskMessageID::msgConnectionNetworkError]);
  };
  request->Start();
}

void TUpdateManager::CheckSucceeded(bool IsLunchCheck) {
  const TUpdateEntity& entity = *FUpdateEntity;
  // The service decides what is newer; the client never orders versions.
  if (entity.Version == GetServiceSettings().ClientVersion) return;
  // An installer that cannot be verified could never be installed: no update.
  if (entity.InstallerMD5.isEmpty()) {
    TLogger::GetInstance().Info(QStringLiteral("update refused: the reply names no installer digest."));
    return;
  }
  // The version the user chose not to be told about is skipped at start-up only; a check asked for
  // by hand still offers it.
  if (IsLunchCheck && entity.Version == GetAppOption().Update().NoneAlertVersion) return;
  // The quiet path needs both a start-up check and the service's consent. A check by hand opens
  // the dialog even for a version that could update automatically.
  if (IsLunchCheck && entity.IsAutoUpdate) {
    DoDownloadMinorVersionUpdateFile();
    return;
  }
  TLogger::GetInstance().Debug(QStringLiteral("start major version update."));
  FreeMinorNotice();
  ShowMajorVersionUpdate();
}

void TUpdateManager::DoDownloadMinorVersionUpdateFile() {
  // Nothing starts while another instance runs, the dialog is open or a download is still under
  // way.
  if (RunningInstances() > 1 || FFrmMajorVersionUpdate != nullptr || FDownloader != nullptr) return;
  const TUpdateEntity& entity = *FUpdateEntity;
  // Without a digest nothing could be verified, so nothing is offered.
  const QString name = update::InstallerFileName(entity.DownloadURL);
  if (name.isEmpty() || entity.InstallerMD5.isEmpty()) {
    TLogger::GetInstance().Info(QStringLiteral("minor update refused: no usable installer name or digest."));
    return;
  }
  const QString target = update::UpdateFolder() + QStringLiteral("/en_") + name;
  // The target name depends only on the address, so an installer fetched in an earlier run is
  // found again and, if its digest still fits, offered without a new download.
  if (update::InstallerMatches(target, entity.InstallerMD5)) {
    FMinorVersionFilename = target;
    ShowMinorVersionUpdate();
    return;
  }
  TLogger::GetInstance().Info(QStringLiteral("start minor version update."));
  auto* downloader = new TFileDownloader(entity.DownloadURL);
  downloader->AddParameter(QStringLiteral("clientversion"), GetServiceSettings().ClientVersion);
  downloader->SetSavePath(target);
  downloader->SetAutoRename(true);
  downloader->SetAutoRelease(true);
  downloader->SetMaxSize(kMaxInstallerBytes);
  downloader->AddFreeNotifySelf(this);
  // Copied because another check may refill the entity before the download ends; the file has to
  // match the digest it was requested with.
  const QString digest = entity.InstallerMD5;
  downloader->OnFailedProc = [] {
    TLogger::GetInstance().Error(QStringLiteral("download minor update version file error."));
  };
  downloader->OnCompleteProc = [this, downloader, digest] {
    TLogger::GetInstance().Info(QStringLiteral("download minor update version file success."));
    // Asked from the downloader instead of reusing target, because automatic renaming is switched
    // on.
    FMinorVersionFilename = downloader->SavePath();
    if (update::InstallerMatches(FMinorVersionFilename, digest)) {
      ShowMinorVersionUpdate();
    } else {
      TLogger::GetInstance().Error(QStringLiteral("minor update version file does not match its digest."));
    }
  };
  // Set before Start, so IsDownloading and the test at the top of this method see the transfer
  // from the beginning. The guarded pointer turns null by itself when the downloader is deleted.
  FDownloader = downloader;
  downloader->Start();
}

void TUpdateManager::ShowMinorVersionUpdate() {
  // Tested again because the dialog may have opened, or the main window gone, while the download
  // ran.
  if (FFrmMajorVersionUpdate != nullptr || FMainForm == nullptr) return;
  FreeMinorNotice();
  auto* notice = new TFrame_MinorVersionUpdate(FMainForm);
  // The notice gets a plain pointer to the manager's entity, which a later check refills in place
  // instead of replacing.
  notice->SetUpdateEntity(FUpdateEntity.get());
  notice->OnImmediateUpdate = [this](QObject*) { DoImmediateUpdate(); };
  notice->AniShow();
  FFrmMinorVersionUpate = notice;
}

void TUpdateManager::FreeMinorNotice() {
  // The guarded pointer is already null if the notice was destroyed elsewhere, so it can't be
  // deleted twice.
  if (FFrmMinorVersionUpate != nullptr) delete FFrmMinorVersionUpate.data();
  FFrmMinorVersionUpate.clear();
}

void TUpdateManager::DoImmediateUpdate() {
  if (!QFileInfo::exists(FMinorVersionFilename)) return;
  // Checked again because any length of time can pass between showing the notice and the click.
  // The digest is the entity's current one, so a file from an earlier check is refused once a
  // newer reply names another digest.
  if (!update::InstallerMatches(FMinorVersionFilename, FUpdateEntity->InstallerMD5)) {
    TLogger::GetInstance().Error(QStringLiteral("update installer changed after it was verified; not installed."));
    return;
  }
  if (FFrmMinorVersionUpate != nullptr) FFrmMinorVersionUpate->Close();
  Install(FMinorVersionFilename);
}

void TUpdateManager::Install(const QString& AFileName) {
  if (OnInstallNotify) OnInstallNotify(AFileName);
}

void TUpdateManager::ShowMajorVersionUpdate() {
  if (FFrmMajorVersionUpdate != nullptr) return;
  TUpdateData& data = GetAppOption().Update();
  const QString version = FUpdateEntity->Version;
  // The remembered installer counts only while it still has the digest this check gives.
  const bool remembered = version == data.MajorAlreadyDownloadVersion &&
                          QFileInfo::exists(data.MajorAlreadyDownloadPath) &&
                          update::InstallerMatches(data.MajorAlreadyDownloadPath, FUpdateEntity->InstallerMD5);
  if (!remembered) {
    TUpdateForm form(FMainForm);
    // Points at a dialog on the stack. While ShowModal runs its own event loop, this blocks a
    // second dialog, a quiet download and the notice; it is cleared as soon as the loop returns.
    FFrmMajorVersionUpdate = &form;
    form.SetUpdateManager(this);
    form.SetUpdateEntity(FUpdateEntity.get());
    const int result = form.ShowModal();
    FFrmMajorVersionUpdate.clear();
    if (result == modal::mrOk && OnInstallNotify) {
      TAlert::YesNo(MessageStrs()[TFeskMessageID::msgUpdateInstallNowByDownloadCompleted]);
      if (AnsweredYes()) {
        Install(form.SavePath());
      } else {
        // Declining keeps the version and path, so a later check that finds the same version asks
        // about this file instead of opening the dialog.
        data.MajorAlreadyDownloadVersion = version;
        data.MajorAlreadyDownloadPath = form.SavePath();
        GetAppOption().Save();
      }
    }
    // Empties the version and addresses once the dialog is finished; the digest is among the
    // fields that stay.
    FUpdateEntity->Clear();
    return;
  }
  QString question = MessageStrs()[TFeskMessageID::msgUpdateInstallNowByStartup];
  TAlert::YesNo(question.replace(QStringLiteral("%s"), data.MajorAlreadyDownloadVersion));
  if (AnsweredYes()) {
    Install(data.MajorAlreadyDownloadPath);
  } else {
    // A second refusal forgets the installer, so the next check offering this version opens the
    // dialog again. The file itself is not deleted here.
    data.MajorAlreadyDownloadVersion.clear();
    data.MajorAlreadyDownloadPath.clear();
    GetAppOption().Save();
  }
}

}  // namespace tavlo
