/*
 * Keeps the sample content on disk up to date and writes pieces of it into the selected
 * components. ExtractResource unpacks on a pool thread and queues FinishExtract on the main
 * thread, where the content is reloaded. Show creates the panel, whose callback leads to
 * AutoFitSelComs; that call needs a page worker from SetPageWorker and does nothing without one.
 * FIsFirstLoaded joins the two halves: it is taken from the content after an unpack or in
 * GetResourceCount, and a language change reloads the content only while it is set.
 */
#include "assets/autofit/auto_fit_manager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <limits>

#include "assets/autofit/auto_fit_builders.h"
#include "assets/autofit/auto_fit_panels.h"
#include "assets/autofit/auto_fit_resource.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "core/auto_fit_interfaces.h"
#include "core/undo_manager.h"
#include "document/container_limits.h"
#include "editor/page_worker.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/language_types.h"
#include "foundation/legacy_option.h"
#include "foundation/logger.h"
#include "foundation/peer_json.h"
#include "foundation/zip_reader.h"
#include "platform/main_thread.h"

namespace tavlo {

namespace {

constexpr int kAutoFitContentVersion = 5;
// The sample content: its configuration, the text lists and the pictures of
// each image category, with their folders; far beyond the shipped package.
constexpr qsizetype kMaxFitPackageEntries = 10000;

// The slot is a function-local static, so it is built on the first call and not at program start.
// Reset leaves it empty and a later I() puts a new manager in it, so a reference must not be kept
// across Reset.
std::unique_ptr<TAutoFitManager>& AutoFitManagerSlot() {
  static std::unique_ptr<TAutoFitManager> slot;
  return slot;
}

// Removes everything inside the folder, keeping the folder.
void EmptyFitFolder(const QString& AFolder) {
  QDir dir(AFolder);
  // Hidden and system entries are listed as well, otherwise they would survive among the new
  // content.
  const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    // A link to a folder is removed as a link. Treating it as a folder could delete the files it
    // points to, outside AFolder.
    const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                             : QFile::remove(entry.absoluteFilePath());
    if (!removed) throw EOlvarError(QStringLiteral("cannot remove ") + entry.absoluteFilePath());
  }
}

// Unpacks the package into the folder. Every entry name and size is checked
// before anything in the folder changes, so a refused package leaves it as it was.
void UnpackFitPackage(const QString& APackage, const QString& ATarget) {
  const TContainerLimits& limits = ContainerLimits();
  TZipReader zip = TZipReader::FromFile(
      APackage, {limits.MaxEntrySize, limits.MaxTotalSize, kMaxFitPackageEntries});
  zip.RequireConfinedNames();
  zip.RequireDeclaredWithinCaps();
  // There is no rollback from here on: the old content is gone, and an error in the loop leaves
  // only the entries written so far.
  EmptyFitFolder(ATarget);
  const QDir target(ATarget);
  for (qsizetype i = 0; i < zip.Count(); ++i) {
    const TZipEntry& entry = zip.Entry(i);
    // A folder entry's name ends with a slash, so "image/" is joined to the target as "image".
    const QString path = target.filePath(entry.IsFolder ? entry.Name.chopped(1) : entry.Name);
    if (entry.IsFolder) {
      if (!QDir().mkpath(path)) throw EOlvarError(QStringLiteral("cannot create ") + path);
      continue;
    }
    // A zip need not list a folder before the files in it, so the parent is created for each file;
    // mkpath also succeeds when it exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw EOlvarError(QStringLiteral("cannot create ") + path);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw EOlvarError(QStringLiteral("cannot write ") + path);
    zip.ReadTo(i, [&](const char* AData, qsizetype ASize) {
      if (out.write(AData, ASize) != ASize) throw EOlvarError(QStringLiteral("cannot write ") + path);
    });
  }
}

// The pool thread's work: true when the content should be reloaded.
bool ExtractFitResourceFiles(const QString& APackage, const QString& ATarget) {
  // Both checks come before any change to the disk, so current content or a missing package ends
  // the work with the folder untouched and no reload.
  if (!TAutoFitManager::NeedExtract(ATarget)) return false;
  if (!QFileInfo(APackage).isFile()) return false;
  const QString config = ATarget + QStringLiteral("/resource.cfg");
  try {
    if (!QDir().mkpath(ATarget)) throw EOlvarError(QStringLiteral("cannot create ") + ATarget);
    UnpackFitPackage(APackage, ATarget);
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("auto-fit resource extract error: ") + QString::fromUtf8(e.what()));
  }
  return QFileInfo(config).isFile();
}

}  // namespace

TAutoFitManager::TAutoFitManager() { GetLanguageManager().Observable().RegObserver(this); }

TAutoFitManager::~TAutoFitManager() {
  // The language manager holds a plain pointer to this object, so it must be taken back before the
  // object goes.
  GetLanguageManager().Observable().UnRegObserver(this);
  // The panel's callback captures this manager, so the panel may not outlive it. If the main
  // window has already deleted the panel, the QPointer is null and the delete does nothing.
  delete FPanel.data();
}

TAutoFitManager& TAutoFitManager::I() {
  std::unique_ptr<TAutoFitManager>& slot = AutoFitManagerSlot();
  // The check and the creation take no lock, so I() belongs on the main thread. The pool work uses
  // only static methods and never asks for the manager.
  if (!slot) slot = std::make_unique<TAutoFitManager>();
  return *slot;
}

void TAutoFitManager::Reset() { AutoFitManagerSlot().reset(); }

TFeskPageWorker* TAutoFitManager::PageWorker() const { return FPageWorker.data(); }

void TAutoFitManager::SetPageWorker(TFeskPageWorker* AWorker) { FPageWorker = AWorker; }

TFrame_AutoFitSetting* TAutoFitManager::Panel() const { return FPanel.data(); }

int TAutoFitManager::ReadConfigVersion(const QString& AConfigFile) {
  QFile file(AConfigFile);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray bytes = file.readAll();
  const nlohmann::json root = ParsePeerJsonOrDiscarded<nlohmann::json>(bytes);
  if (!root.is_object()) return 0;
  const auto version = root.find("version");
  // Only a JSON integer counts: 5.0 or "5" gives 0, just like a missing key, and NeedExtract then
  // asks for a fresh unpack.
  return version != root.end() && version->is_number_integer() ? version->get<int>() : 0;
}

bool TAutoFitManager::NeedExtract(const QString& ATarget) {
  if (!QFileInfo(ATarget).isDir()) return true;
  const QString config = ATarget + QStringLiteral("/resource.cfg");
  if (!QFileInfo::exists(config)) return true;
  // With the constant at 5, version 4 is unpacked again while 5 or 6 is kept.
  return ReadConfigVersion(config) < kAutoFitContentVersion;
}

void TAutoFitManager::ExtractResource() {
  ExtractResource(GetResourceDataPath() + QStringLiteral("/autoFitResource.zip"), GetAutoFitResourcePath());
}

void TAutoFitManager::ExtractResource(const QString& APackage, const QString& ATarget) {
  // The paths are captured by value because this call returns before the pool thread is done with
  // them. An exception leaving the lambda would end the program, hence the catch-all inside.
  QThreadPool::globalInstance()->start([APackage, ATarget] {
    bool reload = false;
    try {
      reload = ExtractFitResourceFiles(APackage, ATarget);
    } catch (...) {
      // Nothing from this thread reaches the user.
    }
    if (!reload) return;
    // The content object is only touched on the main thread.
    platform::QueueOnMainThread([] {
      try {
        TAutoFitManager::I().FinishExtract();
      } catch (const std::exception& e) {
        TLogger::GetInstance().Error(QStringLiteral("auto-fit resource reload error: ") + QString::fromUtf8(e.what()));
      }
    });
  });
}

// The order matters: Resave must write the newly loaded content, not what was in memory before the
// unpack. The version it writes makes NeedExtract answer false at the next start.
void TAutoFitManager::FinishExtract() {
  TAutoFitCategorys& content = TAutoFitCategorys::I();
  content.Reload();
  content.Resave(kAutoFitContentVersion);
  FIsFirstLoaded = content.IsLoaded();
}

// AMasterControl is used only while the panel is being created, for its window and the first
// position. Later calls may pass null and show the panel where it was left.
void TAutoFitManager::Show(QWidget* AMasterControl) {
  if (FPanel.isNull()) {
    QWidget* form = AMasterControl != nullptr ? AMasterControl->window() : nullptr;
    if (form == nullptr) return;
    FPanel = new TFrame_AutoFitSetting(form);
    FPanel->SetOnAutoFit([this](const TAutoFitParams& params) { AutoFitSelComs(params); });
    const TAutoFitData& options = GetAppOption().AutoFitData();
    // Without a stored position the panel opens 6 pixels under the control: a control 30 high at
    // (100, 40) in the form gives (100, 76). AdjustPosition then pulls it back if that lies
    // outside the form.
    const QPoint position = options.IsCustomPositon
                                ? QPoint(qRound(options.LastPosition.x()), qRound(options.LastPosition.y()))
                                : AMasterControl->mapTo(form, QPoint(0, AMasterControl->height())) + QPoint(0, 6);
    FPanel->move(position);
    FPanel->AdjustPosition();
  }
  FPanel->show();
  FPanel->raise();
  RefreshUIState();
}

void TAutoFitManager::Hide() {
  if (!FPanel.isNull()) FPanel->Hide();
}

bool TAutoFitManager::GetVisible() const { return !FPanel.isNull() && FPanel->isVisible(); }

// Also refreshes FIsFirstLoaded, so asking for the count is enough to make later language changes
// reload the content.
int TAutoFitManager::GetResourceCount() {
  TAutoFitCategorys& content = TAutoFitCategorys::I();
  FIsFirstLoaded = content.IsLoaded();
  return content.GetCount();
}

void TAutoFitManager::RefreshUIState() {
  if (FPanel.isNull()) return;
  // The set stays empty without a page worker, an active group or a fitting selection, and the
  // panel then disables both of its views.
  TAutoFitTypes types;
  if (!FPageWorker.isNull()) {
    if (TFeskGroup* group = FPageWorker->GetActiveGroup()) {
      for (TFeskComponent* com : group->SelItems()) {
        if (auto* fit = dynamic_cast<IAutoFitCom*>(com)) types.Include(fit->GetFitType());
        // Both types are found, so the rest of a large selection cannot change the result.
        if (types.Contains(TAutoFitType::ftText) && types.Contains(TAutoFitType::ftImage)) break;
      }
    }
  }
  FPanel->UpdateCategoryEnabledState(types);
}

// Components of another fit type are skipped, not refused, so a mixed selection is filled in part.
// Each candidate keeps both of its pointers, as the property calls go through TFeskComponent and
// the fill through IAutoFitCom.
void TAutoFitManager::AutoFitSelComs(const TAutoFitParams& AParams) {
  std::unique_ptr<TAutoFitResourceBuilder> builder = GetAutoFitResourceBuilder(AParams.FitType);
  if (FPageWorker.isNull()) return;
  TFeskPageWorker* worker = FPageWorker.data();
  TFeskGroup* group = worker->GetActiveGroup();
  std::vector<std::pair<TFeskComponent*, IAutoFitCom*>> candidates;
  if (group != nullptr) {
    for (TFeskComponent* com : group->SelItems()) {
      auto* fit = dynamic_cast<IAutoFitCom*>(com);
      if (fit != nullptr && fit->GetFitType() == AParams.FitType) candidates.emplace_back(com, fit);
    }
  }
  // The last text candidate decides NeedMultiText for the whole selection. The copy is needed
  // because AParams is const, and the same copy goes into the messages sent below.
  TAutoFitParams params = AParams;
  if (params.FitType == TAutoFitType::ftText && !candidates.empty()) {
    if (auto* text = dynamic_cast<IAutoFitTextCom*>(candidates.back().second))
      params.NeedMultiText = text->GetNeedMultiText();
  }
  QStringList values;
  if (candidates.size() == 1) {
    values << builder->GetResource(params);
  } else if (candidates.size() > 1) {
    values = builder->GetResources(params, static_cast<int>(candidates.size()));
  }
  auto cmd = std::make_unique<TPropertyCmd>();
  // The second bound covers a builder that returns fewer values than asked: with three candidates
  // and two values, the third keeps its content.
  for (size_t i = 0; i < candidates.size() && static_cast<qsizetype>(i) < values.size(); ++i) {
    auto [com, fit] = candidates[i];
    const QString name = fit->GetFitPropName();
    // The old value must be read before SetFitValue. The new one is read back from the component
    // and not taken from values, so redo restores what the component really holds.
    const QVariant old = com->GetComponentPropValue(name);
    fit->SetFitValue(values[static_cast<qsizetype>(i)]);
    cmd->AddPropValue(com, name, old, com->GetComponentPropValue(name), false, true);
  }
  if (!candidates.empty())
    worker->NotifyPropertiesChange(candidates.back().first, QStringList{candidates.back().second->GetFitPropName()});
  // One command carries the changes of all filled candidates, so a single undo reverts them
  // together. Without an undo manager the command is freed at the end of the method.
  if (TUndoManager* undo = worker->GetUndoManager()) undo->AddCommand(std::move(cmd));
  for (const auto& [com, fit] : candidates) {
    // The message hands the component a way to fill further components through AutoFitOneCom with
    // the same parameters; whoever calls it decides whether that fill gets an undo step.
    com->DispatchEvent(std::make_unique<TFeskAutoFitMessage>(
                           [this](IAutoFitCom* one, const TAutoFitParams& p, bool isAddUndo) {
                             AutoFitOneCom(one, p, isAddUndo);
                           },
                           params),
                       false);
  }
  if (!candidates.empty()) worker->SetCurrentPageIsModified(true);
  worker->UpdateSelection(false);
}

// ACom is cast across to TFeskComponent, because the interface alone gives no access to property
// values; null or an object of another kind ends the call. A value is drawn anew on each call, so
// two components filled this way do not share one draw.
void TAutoFitManager::AutoFitOneCom(IAutoFitCom* ACom, const TAutoFitParams& AParams, bool AIsAddUndo) {
  auto* com = dynamic_cast<TFeskComponent*>(ACom);
  if (com == nullptr) return;
  const QString value = GetAutoFitResourceBuilder(AParams.FitType)->GetResource(AParams);
  const QString name = ACom->GetFitPropName();
  const QVariant old = com->GetComponentPropValue(name);
  ACom->SetFitValue(value);
  // The value is already set here; only the undo step is left out when it is not wanted or there
  // is no page worker.
  if (!AIsAddUndo || FPageWorker.isNull()) return;
  auto cmd = std::make_unique<TPropertyCmd>();
  cmd->AddPropValue(com, name, old, com->GetComponentPropValue(name), false, true);
  if (TUndoManager* undo = FPageWorker->GetUndoManager()) undo->AddCommand(std::move(cmd));
}

void TAutoFitManager::DoObserverNotify(TMessage* msg) {
  if (dynamic_cast<TLanguageChangedMessage*>(msg) == nullptr) return;
  // Content that has not been loaded yet needs no reload.
  if (FIsFirstLoaded) TAutoFitCategorys::I().Reload();
}

}  // namespace tavlo
