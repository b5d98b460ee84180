/*
 * Holds a design library in memory and converts it from and to JSON. A library owns one entity per
 * type, an entity owns its sections, and the sections own their resources, each with a pointer
 * back to the library. Parse refills the entities in place, and Save writes the tree that ToJSON
 * builds.
 */
#include "libraries/designsystem/lib_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/errors.h"
#include "foundation/peer_json.h"
#include "foundation/rounding.h"
#include "foundation/save_file.h"
#include "libraries/designsystem/design_cache_paths.h"

namespace tavlo {

// Flattens the items of all groups into one list of ID and value pairs, where FKeyName tells which
// field is the value. Groups without an items array are skipped.
void TOtherStroe::Parse(const TDesignJson& array) {
  FList.clear();
  if (!array.is_array()) return;
  const std::string key = ToUtf8(FKeyName);
  for (const TDesignJson& element : array) {
    const TDesignJson* items = FindKey(element, "items");
    if (!items || !items->is_array()) continue;
    for (const TDesignJson& item : *items) {
      if (!item.is_object()) continue;
      FList.push_back({JsonText(item, "_id"), JsonText(item, key)});
    }
  }
}

QString TOtherStroe::GetValue(const QString& id) const {
  for (const TDataRec& rec : FList) {
    if (rec.ID == id) return rec.Value;
  }
  // An unknown ID gives an empty string; among duplicates the first entry wins.
  return QString();
}

void TEntity::Parse(const TDesignJson& array) {
  if (!array.is_array()) return;
  for (const TDesignJson& obj : array) {
    if (!obj.is_object()) continue;
    auto section = std::make_unique<TSectionData>(FLib, FType, FLibID);
    // The section joins the entity before it is parsed, so its library pointer is already set. The
    // returned pointer stays valid when the vector grows, because only the unique_ptr moves.
    TSectionData* s = AppendSection(std::move(section));
    s->Parse(obj);
  }
}

TDesignJson TEntity::ToJSON() const {
  TDesignJson a = TDesignJson::array();
  for (const auto& s : FSections) a.push_back(s->ToJSON());
  return a;
}

TSectionData* TEntity::AppendSection(std::unique_ptr<TSectionData> section) {
  section->FLib = FLib;
  FSections.push_back(std::move(section));
  return FSections.back().get();
}

// Adds the resource to every section with the given ID. If there is none it returns false, and the
// resource is destroyed with the argument.
bool TEntity::AppendRes(const QString& sectionID, std::unique_ptr<TResDataBase> res) {
  res->FLib = FLib;
  std::vector<TSectionData*> targets;
  for (const auto& s : FSections) {
    if (s->FID == sectionID) targets.push_back(s.get());
  }
  if (targets.empty()) return false;
  // Sections own their resources: later sections of the same ID get a copy.
  const TDesignJson json = res->ToJSON();
  // The JSON and the type are read before the move below, which leaves res empty.
  const TResDataType type = res->FType;
  targets.front()->Append(std::move(res));
  for (std::size_t i = 1; i < targets.size(); ++i) {
    std::unique_ptr<TResDataBase> copy = CreateResData(type);
    copy->FLib = FLib;
    // The copy is made through JSON, so it carries only what ToJSON writes.
    copy->AssignedFromJSON(json);
    targets[i]->Append(std::move(copy));
  }
  return true;
}

TSectionData* TEntity::GetSection(const QString& id) const {
  for (const auto& s : FSections) {
    if (s->FID == id) return s.get();
  }
  return nullptr;
}

TLibData::TLibData() {
  for (int i = 0; i < kEntityTypeCount; ++i) {
    // The entities are created once here; Clear and Parse only empty and refill them, so pointers
    // from GetEntity last as long as the library.
    FEntities.push_back(std::make_unique<TEntity>(this, static_cast<TEntityType>(i)));
  }
}

TLibData::~TLibData() { Clear(); }

void TLibData::Clear() {
  for (auto& e : FEntities) e->Clear();
}

void TLibData::Parse(const TDesignJson& obj) {
  FID = JsonText(obj, "_id");
  FName = JsonText(obj, "name");
  FUpdateAt = ParseDesignDate(JsonText(obj, "updateAt"));
  // Lives until the end of the method, because arrayOf returns a reference to it for a missing key
  // or a value that is not an array.
  const TDesignJson empty = TDesignJson::array();
  auto arrayOf = [&](std::string_view key) -> const TDesignJson& {
    const TDesignJson* v = FindKey(obj, key);
    return v && v->is_array() ? *v : empty;
  };
  FFontStore.Parse(arrayOf("font"));
  FColorStore.Parse(arrayOf("color"));
  for (auto& e : FEntities) {
    e->Clear();
    // Set before parsing, since the entity passes this ID on to each new section.
    e->FLibID = FID;
    e->Parse(arrayOf(ToUtf8(EntityKey(e->FType))));
  }
}

void TLibData::Parse(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw EInOutError(file.errorString());
  const TDesignJson obj = ParsePeerJsonOrDiscarded<TDesignJson>(file.readAll());
  // Malformed text ends up here too. Both errors are raised before any member changes, so a failed
  // load keeps the old content.
  if (!obj.is_object()) throw EConvertError(QStringLiteral("'%1' holds no library").arg(fileName));
  FFromCache = true;
  Parse(obj);
}

TDesignJson TLibData::ToJSON() const {
  TDesignJson j = TDesignJson::object();
  j["_id"] = ToUtf8(FID);
  j["name"] = ToUtf8(FName);
  j["updateAt"] = ToUtf8(DesignDateText(FUpdateAt));
  for (const auto& e : FEntities) {
    // The key is the enum name without its first two characters, in lower case. Parse looks it up
    // through EntityKey, so both must agree for a saved library to load again.
    j[ToUtf8(EnumNames<TEntityType>()[static_cast<int>(e->FType)].mid(2).toLower())] = e->ToJSON();
  }
  return j;
}

void TLibData::Save(const QString& fileName) const {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QString error;
  // A failed write raises EInOutError with the reason, so a normal return means the file was
  // saved.
  if (!SaveFileAtomically(fileName, QByteArray::fromStdString(ToJSON().dump(2)), &error)) throw EInOutError(error);
}

TEntity* TLibData::GetEntity(TEntityType type) const {
  for (const auto& e : FEntities) {
    if (e->FType == type) return e.get();
  }
  return nullptr;
}


}  // namespace tavlo
