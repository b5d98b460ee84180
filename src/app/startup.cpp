#include "app/startup.h"

#include "app/pending_open.h"

#include "account/dialogs/desktop_user_display.h"
#include "account/enterprise_types.h"
#include "account/error_feedback.h"
#include "account/user_manager.h"
#include "assets/autofit/auto_fit_manager.h"
#include "assets/autofit/auto_fit_resource.h"
#include "assets/image_import/import_image.h"
#include "assets/templates/template_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "app/demo_project.h"
#include "app/dialogs/page_error_hint.h"
#include "app/dialogs/template_upload_dialog.h"
#include "app/main_form.h"
#include "app/multi_instance_manager.h"
#include "app/pending_open.h"
#include "app/panels/master_display.h"
#include "app/panels/simple_project_tree.h"
#include "app/panels/trash_display.h"
#include "components/base/fesk_factory.h"
#include "platform/data_paths.h"
#include "components/basic/basic_kinds.h"
#include "components/data/data_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/mobile/mobile_kinds.h"
#include "components/web/web_kinds.h"
#include "components/containers/container_kinds.h"
#include "core/app_status.h"
#include "core/editor_records.h"
#include "core/enum_display_texts.h"
#include "core/export_app_resource.h"
#include "core/function_modules.h"
#include "export/function_modules.h"
#include "core/image_cache.h"
#include "core/prop_map.h"
#include "document/document_globals.h"
#include "document/recent_projects.h"
#include "document/startup_registration.h"
#include "export/download_app_form.h"
#include "export/export_app_resource.h"
#include "flowchart/executor.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/enum_str_manager.h"
#include "foundation/errors.h"
#include "foundation/http_params.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/option_types.h"
#include "foundation/runtime_options.h"
#include "foundation/service_settings.h"
#include "foundation/side_work.h"
#include "foundation/stack_trace.h"
#include "foundation/url_helper.h"
#include "interactions/interactive_workers.h"
#include "libraries/stylelib/style_library_manager.h"
#include "platform/application.h"
#include "platform/instance_ipc.h"
#include "team/lock_release.h"
#include "team/permission_manager.h"
#include "team/project_helper.h"
#include "team/team_services_impl.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"

namespace tavlo::app {

namespace {

constexpr char kPresenceName[] = "Olvar_Tavlo_21EA5DA6-603F-41F0-8558-063050B36184";

TAppRestoreParams& RestoreParams() {
  static TAppRestoreParams params;
  return params;
}

std::unique_ptr<platform::TPresenceMarker>& PresenceMarker() {
  static std::unique_ptr<platform::TPresenceMarker> marker;
  return marker;
}

}  // namespace

// Unhandled exceptions are logged, then offered to the user as an error report.
void InstallExceptionHandler() {
  platform::SetUnhandledExceptionHandler([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      // Its stack was recorded where it was raised.
      TLogger::GetInstance().Error(e.Message());
    } catch (const std::exception& e) {
      RecordExceptionStack();
      TLogger::GetInstance().Error(QString::fromUtf8(e.what()));
    } catch (...) {
      RecordExceptionStack();
      TLogger::GetInstance().Error(QStringLiteral("UnKnown Error."));
    }
    GetErrorFeedBackManager().ApplicationExecption(nullptr, error);
  });
}

const TAppRestoreParams& ViewerRestoreParams() { return RestoreParams(); }

// The units in their fixed order; each later subsystem adds its row where it belongs.
void InitialiseUnits() {
  // [invariant number formats]
  InitInvariantFormats();
  // [log levels and logger registry]
  // [request registry and request settings]
  LoadServiceSettings();
  GetHttpRequestSetting();
  GetNetworkServiceGroup();
  // [language manager]
  GetLanguageManager();
  // [endpoint tables]
  TURLHelper::Initialise();
  // [property-name table: filled by each language change from here on]
  TPropMap::Initialise();
  // [run mode: the reader of a project appended to the program]
  SetViewerMode(false);
  RegisterExportAppResource();
  // [serialiser type registry]
  RegisterAppOptionTypes();
  // [hint manager]
  GetHintManager();
  // [application status]
  GetAppStatusManager();
  // [runtime options]
  TAppRuntimeOptions::Reset();
  // [image cache]
  FeskImageCache();
  // [recent projects]
  GetHistoryProjectManager();
  // [enumeration texts]
  RegisterOptionEnumStrings();
  RegisterCoreEnumTexts(EnumStrManager());
  RegisterAccountEnumTexts(EnumStrManager());
  // [component factory: each family registers its kinds]
  RegisterBaseKinds(FeskFactory());
  RegisterContainerKinds(FeskFactory());
  RegisterBasicKinds(FeskFactory());
  RegisterDataKinds(FeskFactory());
  RegisterWebKinds(FeskFactory());
  RegisterLayoutKinds(FeskFactory());
  RegisterMobileKinds(FeskFactory());
  // [interaction run time and command registry: the registry fills at the first language]
  InitialiseInteractions();
  // [flow-chart task pool: its worker starts at once]
  TExecutor::Initialise();
  // [multi-instance service: reads the shared block before the run mode is known]
  CreateMultiInstanceManager();
  // [user manager: reads the profile; registers with the multi-instance user service]
  account::RegisterUserManager();
  // [function modules: exports and the phone preview]
  SetFunctionModules(&FunctionModules());
  RegisterDownloadAppPrompt();
  // [auto-fit: unpacks its sample content on a pool thread]
  TAutoFitManager::ExtractResource();
  // [demo project: the shipped copy into the data root's demo folder]
  InstallDemoProject(ShippedDemoFilename(), GetDemoFilename());
}

void FinaliseUnits() {
  // The last unit started ends first: the presence marker goes.
  PresenceMarker().reset();
  // [style libraries: they follow the user manager's logins]
  TComStyleLibraryManager::Reset();
  // [team services]
  UnRegisterTeamServices();
  UnRegisterEnterprisePermissions();
  // [user manager: the profile is saved]
  account::FreeUserManager();
  RegisterDisplayClass({});
  // [multi-instance service: writes its view of the shared block back]
  FreeMultiInstanceManager();
  ResetFunctionModules();
  UnRegisterImportImageDialog();
  // [templates: the local index is written]
  UnRegisterTemplateManager();
  // [auto-fit]
  TAutoFitManager::Reset();
  TAutoFitCategorys::Reset();
  // [flow-chart task pool: quits and joins its worker]
  TExecutor::Finalise();
  // [interaction run time]
  FinaliseInteractions();
  // [recent projects]
  ResetHistoryProjectManager();
  // [runtime options]
  TAppRuntimeOptions::Reset();
  // [application status]
  FreeAppStatusManager();
}

bool InitLanguage() { return GetLanguageManager().LoadDefaultLanguage(); }

TStartResult ApplicationStart() {
  // [registration: log path, default level Info, process id; font catalogue;
  //  before-request hook; desktop project factory]
  InitRegisterClass();
  RegisterProjectTreeDisplay();
  RegisterPageErrorHint();
  RegisterMasterDisplay();
  RegisterTrashDisplay();
  RegisterProjectFragmentImport();
  RegisterTemplateUploadDialog();
  RegisterImportImageDialog();
  RegisterTemplateManager();
  // The account dialogs, so the login the program asks for is a real one.
  RegisterDesktopUserDisplay();
  TLogger::GetInstance().Info(QStringLiteral("application start."));
  if (!InitLanguage()) {
    TLogger::GetInstance().Error(QStringLiteral("load default language error."));
    return TStartResult::Halt;
  }
  // [settings]
  GetAppOption();
  InstallExceptionHandler();
  if (!GetAppRunMode()) return TStartResult::Halt;
  // [team services: outside the viewer mode]
  if (!IsViewerMode()) RegisterTeamServices();
  if (!IsViewerMode()) RegisterEnterprisePermissions();
  if (CheckAndOpenExternalProject()) return TStartResult::HandedOver;
  // No other instance runs: a synchronisation's work files are leftovers of a killed run.
  if (TMultiInstanceManager* manager = GetMultiInstanceManager();
      !IsViewerMode() && (manager == nullptr || manager->GetProcessCount() == 0))
    CleanTeamSyncWorkFiles();
  return TStartResult::RunWindow;
}

bool GetAppRunMode() {
  const std::unique_ptr<IExportAppResource> resource = CreateExportAppResource();
  SetViewerMode(false);
  if (!resource->GetIsPreview()) return true;
  TAppRestoreParams params;
  try {
    resource->ResotreSource(params);
  } catch (const std::exception& e) {
    // The restore removed what it wrote; the program cannot show the project.
    const QString text = QString::fromUtf8(e.what());
    TLogger::GetInstance().Error(QStringLiteral("Restore viewer project failed: ") + text);
    TAlert::Ok(text);
    return false;
  }
  if (params.ProjectPath.isEmpty() || !QFileInfo(params.ProjectPath).isFile()) return true;
  RestoreParams() = params;
  SetTempPath(params.PreviewDir);
  SetIconLibPath(params.IconLibPath);
  if (TMultiInstanceManager* manager = GetMultiInstanceManager()) manager->SetEnable(false);
  if (TUserManager* users = account::ExistingUserManager()) users->SetEnable(false);
  SetViewerMode(true);
  return true;
}

QString StartupProjectPath() {
  // Only the first argument counts.
  const QFileInfo info(QCoreApplication::arguments().value(1));
  if (info.filePath().isEmpty() || !info.isFile()) return QString();
  return QDir::cleanPath(info.absoluteFilePath());
}

bool CheckAndOpenExternalProject() {
  const QString path = StartupProjectPath();
  if (path.isEmpty()) return false;
  TMultiInstanceManager* manager = GetMultiInstanceManager();
  if (manager == nullptr) return false;
  if (!manager->IsProjectOpened(path)) return manager->Enable() && manager->HandProjectToIdleInstance(path);
  manager->OpenProjectByExternalInstance(path);
  return true;
}

int WinApplicationStart() {
  // Marks that the program runs; never waited on, so instances run side by side.
  if (TMultiInstanceManager* manager = GetMultiInstanceManager(); manager && !manager->Folder().isEmpty()) {
    PresenceMarker() = std::make_unique<platform::TPresenceMarker>(
        manager->Folder() + QLatin1Char('/') + QLatin1String(kPresenceName));
  }
  TFrm_Main window;
  // A failed construction has shown its error; nothing is saved on this path.
  if (!window.FormCreate()) return EXIT_FAILURE;
  // A file handed over while a start-up notice or another modal window is up
  // opens once it has closed.
  TPendingOpen handedOver([&window](const QString& AFileName) { window.OpenProjectFromFile(AFileName, false); });
  if (TMultiInstanceManager* manager = GetMultiInstanceManager()) {
    const auto toFront = [&window] {
      window.showNormal();
      window.raise();
      window.activateWindow();
    };
    manager->SetOnActivate(toFront);
    manager->SetOnOpenRequest([&handedOver, toFront](const QString& AFileName) {
      toFront();
      handedOver.Request(AFileName);
    });
  }
  window.show();
  // [after the window is shown]
  GetAppOption().Save();
  const int result = QCoreApplication::exec();
  // Page locks freed at the last close reach the service before the process ends.
  WaitForLockReleases(3000);
  if (TMultiInstanceManager* manager = GetMultiInstanceManager()) {
    manager->SetOnActivate(nullptr);
    manager->SetOnOpenRequest(nullptr);
  }
  // [on close]
  GetAppOption().Save();
  return result;
}

int RunApplication(int argc, char** argv) {
  platform::EnsureRuntimeFolder();
  platform::TavloApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tavlo"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION_TEXT));
  KeepPoolThreads();

  InitialiseUnits();
  int result = 0;
  switch (ApplicationStart()) {
    case TStartResult::Halt:
      result = EXIT_FAILURE;
      break;
    case TStartResult::HandedOver:
      result = 0;
      break;
    case TStartResult::RunWindow:
      result = WinApplicationStart();
      break;
  }
  FinaliseUnits();
  return result;
}

}  // namespace tavlo::app
