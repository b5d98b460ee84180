/*
 * Keeps the list of project paths in memory and mirrors it in a JSON option file. AddProject,
 * Clean and CleanAll change FHistoryList, then SaveHistory copies it into the array held by
 * FOption and writes that, then Notify tells the observers. An addition merges with the paths
 * found on disk, while a removal overwrites them. File errors are swallowed, so the list in memory
 * stays usable when the file is not.
 */
#include "document/recent_projects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "core/editor_records.h"
#include "foundation/app_folders.h"

namespace tavlo {

namespace {

const char kHistoryKey[] = "history";

QString ConfigFile(const char* name) { return GetConfigPath() + QLatin1Char('/') + QLatin1String(name); }

// The list used to live in "RecentProject.fsko"; it is copied over once and
// left where it is.
void MigrateOldHistoryFile() {
  const QString newName = ConfigFile("RecentProject3.fsko");
  const QString oldName = ConfigFile("RecentProject.fsko");
  // Once the new file exists the old one is ignored, so paths removed since then do not come back
  // from it.
  if (QFileInfo::exists(newName) || !QFileInfo::exists(oldName)) return;
  QFile::copy(oldName, newName);
}

std::unique_ptr<THistoryProjectManager>& Instance() {
  static std::unique_ptr<THistoryProjectManager> instance;
  return instance;
}

}  // namespace

QString THistoryOption::GetFileName() const { return ConfigFile("RecentProject3.fsko"); }

QString THistoryOption::GetDefaultText() const { return QStringLiteral("{}"); }

// The reference points into FData and is good only while that object stays in place. A missing key
// is inserted as null and then becomes an empty array. A root that is neither null nor an object
// makes the lookup throw, which both callers catch.
nlohmann::ordered_json& THistoryOption::GetHistoryData() {
  if (!FData) FData = std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object());
  nlohmann::ordered_json& history = (*FData)[kHistoryKey];
  if (!history.is_array()) history = nlohmann::ordered_json::array();
  return history;
}

THistoryProjectManager::THistoryProjectManager() {
  // Has to run before the option is created and read, so that the first start already sees the
  // copied paths.
  MigrateOldHistoryFile();
  FObservable = CreateObservable();
  FOption = TAppOptionBase::Create<THistoryOption>();
  LoadHistory(*FOption, FHistoryList);
  TrimList();
}

THistoryProjectManager::~THistoryProjectManager() = default;

void THistoryProjectManager::LoadHistory(THistoryOption& Option, QStringList& List) {
  try {
    for (const auto& item : Option.GetHistoryData()) {
      if (!item.is_string()) continue;
      const QString path = QString::fromStdString(item.get<std::string>());
      // A path whose file is absent at this moment is left out, and the next save then drops it
      // from the option file too.
      if (path.isEmpty() || !QFileInfo::exists(path) || List.contains(path)) continue;
      List.append(path);
    }
  } catch (const std::exception&) {
    // What was read so far stands.
  }
}

void THistoryProjectManager::TrimList() {
  while (FHistoryList.size() > kMaxHistoryCount) FHistoryList.removeLast();
}

// Merged paths go to the end, so this instance's own entries survive the trim first. With 18 paths
// in memory and 5 others on disk the list grows to 23, and TrimList keeps the 18 and the first 2
// of the others.
void THistoryProjectManager::SaveHistory(bool Overwrite) {
  if (!Overwrite) {
    try {
      const auto onDisk = TAppOptionBase::Create<THistoryOption>();
      QStringList others;
      LoadHistory(*onDisk, others);
      for (const QString& path : others) {
        if (!FHistoryList.contains(path)) FHistoryList.append(path);
      }
    } catch (const std::exception&) {
      // The list in memory is written as it is.
    }
  }
  TrimList();
  try {
    nlohmann::ordered_json& history = FOption->GetHistoryData();
    history.clear();
    for (const QString& path : FHistoryList) history.push_back(path.toStdString());
    FOption->Save();
  } catch (const std::exception&) {
    // A list that cannot be written is kept in memory.
  }
}

void THistoryProjectManager::Notify() {
  FObservable->NotifyObservers(new THistoryProjectChangeMessage, true);
}

void THistoryProjectManager::AddProject(const QString& Filename) {
  // Saving the current project again stops here, with no file write and no message.
  if (Filename == FCurrentProjectFileName) return;
  FCurrentProjectFileName = Filename;
  try {
    if (Filename.compare(GetDemoFilename(), Qt::CaseInsensitive) == 0) return;
    if (!QFileInfo::exists(Filename)) return;
    // Removing before prepending moves a known path instead of doubling it: adding c to [a, b, c]
    // gives [c, a, b].
    FHistoryList.removeAll(Filename);
    FHistoryList.prepend(Filename);
    TrimList();
    SaveHistory(false);
    Notify();
  } catch (...) {
    // Recording a recent project never gets in the way of opening or saving it.
  }
}

void THistoryProjectManager::Clean(const QString& Filename) {
  FHistoryList.removeAll(Filename);
  SaveHistory(true);
  Notify();
}

void THistoryProjectManager::CleanAll() {
  FHistoryList.clear();
  // A merge would read the cleared paths straight back from the file.
  SaveHistory(true);
  Notify();
}

void THistoryProjectManager::SetCurrentProjectFileName(const QString& Value) {
  FCurrentProjectFileName = Value;
  Notify();
}

// The reference dangles after ResetHistoryProjectManager, so fetch it anew rather than keep it.
THistoryProjectManager& GetHistoryProjectManager() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<THistoryProjectManager>();
  return *instance;
}

void ResetHistoryProjectManager() { Instance().reset(); }

}  // namespace tavlo
