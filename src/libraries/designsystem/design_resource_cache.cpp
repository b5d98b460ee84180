/*
 * Keeps the list of design libraries and the one selected library in memory and mirrors them to
 * disk. One index file holds the list, the selected id and the resource type last shown; each
 * library has its own folder with an index.json. Load reads the index and then the selected
 * library through LoadLib, while SaveLibs and SaveLib write the two parts separately. File errors
 * are logged or returned as false, not thrown on.
 */
#include "libraries/designsystem/design_resource_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "foundation/errors.h"
#include "foundation/http_downloader.h"
#include "foundation/logger.h"
#include "foundation/peer_json.h"
#include "foundation/save_file.h"
#include "libraries/designsystem/design_cache_paths.h"
#include "libraries/designsystem/lib_data.h"

namespace tavlo {

namespace {

TEntityType EntityFromName(const QString& name) {
  const int i = EnumNames<TEntityType>().indexOf(name);
  // The position in the name list serves as the enum value, as SaveLibs does in reverse. Unknown
  // or empty names fall back to rtLogo.
  return i < 0 ? TEntityType::rtLogo : static_cast<TEntityType>(i);
}

}  // namespace

// ---- TDesignResourceCache --------------------------------------------------------

TDesignResourceCache::TDesignResourceCache() = default;
TDesignResourceCache::~TDesignResourceCache() = default;

void TDesignResourceCache::Load() {
  FLibs.clear();
  const QString path = GetIndexFileName();
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    // Without a readable index the list stays empty, but the id already set is still tried.
    LoadLib(FSelectedLibID);
    return;
  }
  const TDesignJson index = ParsePeerJsonOrDiscarded<TDesignJson>(file.readAll());
  FSelectedLibID = JsonText(index, "lastSelectedID");
  FSelectedEntity = EntityFromName(JsonText(index, "selectedEntity"));
  if (const TDesignJson* libs = FindKey(index, "libs"); libs && libs->is_array()) {
    for (const TDesignJson& item : *libs) {
      TLibRec rec;
      rec.ID = JsonText(item, "id");
      rec.Name = JsonText(item, "name");
      rec.UpdateAt = ParseDesignDate(JsonText(item, "updateAt"));
      rec.IsChecked = rec.ID == FSelectedLibID;
      FLibs.append(rec);
    }
  }
  // With no stored choice the first library is taken. Its check mark is set here because the loop
  // compared the ids before this choice was made.
  if (FSelectedLibID.isEmpty() && !FLibs.isEmpty()) {
    FSelectedLibID = FLibs.first().ID;
    FLibs.first().IsChecked = true;
  }
  LoadLib(FSelectedLibID);
}

bool TDesignResourceCache::LoadLib(const QString& libID) {
  const QString folder = GetLibCachePath(libID);
  if (folder.isEmpty()) return false;
  const QString path = folder + QStringLiteral("index.json");
  if (!QFileInfo::exists(path)) return false;
  auto lib = std::make_unique<TLibData>();
  try {
    lib->Parse(path);
  } catch (const std::exception& e) {
    TLogger::GetInstance().Warn(QStringLiteral("Design-system cache unreadable: %1").arg(QString::fromUtf8(e.what())));
    return false;
  }
  // Reached only after a complete parse, so on every false return the library held before is still
  // there.
  SetSelectedLib(std::move(lib));
  return true;
}

void TDesignResourceCache::SaveLibs() {
  // An empty list writes nothing, so an index file already on disk stays as it is.
  if (FLibs.isEmpty()) return;
  // The path is looked up once and reused until Clear empties it.
  if (FIndexFile.isEmpty()) FIndexFile = GetIndexFileName();
  if (FIndexFile.isEmpty()) return;
  TDesignJson index = TDesignJson::object();
  TDesignJson libs = TDesignJson::array();
  for (const TLibRec& rec : FLibs) {
    TDesignJson item = TDesignJson::object();
    item["id"] = ToUtf8(rec.ID);
    item["name"] = ToUtf8(rec.Name);
    item["updateAt"] = ToUtf8(DesignDateText(rec.UpdateAt));
    libs.push_back(std::move(item));
  }
  index["libs"] = std::move(libs);
  // The check marks are not stored; Load works them out again from this id.
  index["lastSelectedID"] = ToUtf8(FSelectedLibID);
  index["selectedEntity"] = ToUtf8(EnumNames<TEntityType>()[static_cast<int>(FSelectedEntity)]);
  QDir().mkpath(QFileInfo(FIndexFile).absolutePath());
  QString error;
  if (!SaveFileAtomically(FIndexFile, QByteArray::fromStdString(index.dump(2)), &error)) {
    TLogger::GetInstance().Warn(QStringLiteral("Design-system list not saved: %1").arg(error));
  }
}

void TDesignResourceCache::SaveLib() {
  if (!FSelectedLib) return;
  const QString folder = GetLibCachePath(FSelectedLib->FID);
  if (folder.isEmpty()) return;
  try {
    FSelectedLib->Save(folder + QStringLiteral("index.json"));
  } catch (const std::exception& e) {
    TLogger::GetInstance().Warn(QStringLiteral("Design-system library not saved: %1").arg(QString::fromUtf8(e.what())));
  }
}

void TDesignResourceCache::SetLibs(const QList<TLibRec>& libs) {
  QStringList gone;
  for (const TLibRec& old : FLibs) {
    // Libraries are matched by id alone, so a renamed one keeps its folder. Going from a, b, c to
    // a, c, d removes the folder of b.
    const bool kept = std::any_of(libs.begin(), libs.end(), [&](const TLibRec& r) { return r.ID == old.ID; });
    if (!kept) gone << old.ID;
  }
  FLibs = libs;
  for (const QString& id : gone) {
    // Only a valid identifier names a folder, and only inside the cache root.
    const QString folder = GetLibCachePath(id);
    if (!folder.isEmpty() && IsInsideDesignCache(folder)) QDir(folder).removeRecursively();
  }
}

void TDesignResourceCache::SetSelectedLib(std::unique_ptr<TLibData> lib) {
  // Frees the previous library, so pointers into it end here. A null argument leaves the selected
  // id unchanged.
  FSelectedLib = std::move(lib);
  if (FSelectedLib) FSelectedLibID = FSelectedLib->FID;
}

void TDesignResourceCache::Clear() {
  // Affects memory only; whatever should last must be saved before this call.
  FLibs.clear();
  FSelectedLib.reset();
  FSelectedLibID.clear();
  FIndexFile.clear();
  FSelectedEntity = TEntityType::rtLogo;
}


}  // namespace tavlo
