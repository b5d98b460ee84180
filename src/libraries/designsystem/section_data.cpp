/*
 * Builds a section from its JSON and owns the resources in it. Parse works out the kind of each
 * item, creates the object, gives it the library before its fields are read and passes it to
 * Append, which stamps the section's ID on it. The lookups return plain pointers into the owned
 * list, valid only while the section keeps the resource.
 */
#include "libraries/designsystem/lib_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/errors.h"
#include "foundation/rounding.h"
#include "foundation/save_file.h"
#include "libraries/designsystem/design_cache_paths.h"

namespace tavlo {

namespace {

// Colours and font styles follow from the entity alone, components from their source. The rest go
// by the extension, or by the URL's ending when that is empty; the comparison is exact, and
// whatever is neither ".svg" nor ".gif" becomes a bitmap.
TResDataType KindOfItem(TEntityType entity, const TDesignJson& item) {
  switch (entity) {
    case TEntityType::rtColor: return TResDataType::dtCOLOR;
    case TEntityType::rtFontStyle: return TResDataType::dtTEXT;
    case TEntityType::rtComponent:
      return ComResourceTypeFromText(JsonText(item, "source")) == TComResourceType::Tavlo ? TResDataType::dtCOM
                                                                                          : TResDataType::dtPNG;
    default: break;
  }
  QString ext = JsonText(item, "extension");
  if (ext.isEmpty()) {
    const QString url = JsonText(item, "URL");
    const int dot = url.lastIndexOf(u'.');
    if (dot >= 0) ext = url.mid(dot);
  }
  if (ext == QLatin1String(".svg")) return TResDataType::dtSVG;
  if (ext == QLatin1String(".gif")) return TResDataType::dtGIF;
  return TResDataType::dtPNG;
}

}  // namespace

// Adds to the resources already held, so a second call without Clear gives them twice.
void TSectionData::Parse(const TDesignJson& obj) {
  FID = JsonText(obj, "_id");
  FName = JsonText(obj, "name");
  // The library ID given to the constructor stands unless the JSON brings its own.
  if (FindKey(obj, "libID")) FLibID = JsonText(obj, "libID");
  const TDesignJson* items = FindKey(obj, "items");
  if (!items || !items->is_array()) return;
  for (const TDesignJson& item : *items) {
    if (!item.is_object()) continue;
    std::unique_ptr<TResDataBase> res = CreateResData(KindOfItem(FEntityType, item));
    if (!res) continue;
    res->FLib = FLib;
    if (FEntityType == TEntityType::rtComponent && res->FType == TResDataType::dtPNG && !FindKey(item, "source")) {
      // A component without a source is used as a picture, like a foreign one.
      TDesignJson copy = item;
      // The source makes the reader settle on a ".png" file; the parsed item is const, hence the
      // copy.
      copy["source"] = "Image";
      res->AssignedFromJSON(copy);
    } else {
      res->AssignedFromJSON(item);
    }
    Append(std::move(res));
  }
}

void TSectionData::Append(std::unique_ptr<TResDataBase> res) {
  res->FSectionID = FID;
  FResources.push_back(std::move(res));
}

TDesignJson TSectionData::ToJSON() const {
  TDesignJson j = TDesignJson::object();
  j["_id"] = ToUtf8(FID);
  j["name"] = ToUtf8(FName);
  TDesignJson items = TDesignJson::array();
  for (const auto& res : FResources) items.push_back(res->ToJSON());
  j["items"] = std::move(items);
  return j;
}

std::unique_ptr<TSectionData> TSectionData::Clone() const {
  auto copy = std::make_unique<TSectionData>(FLib, FEntityType, FLibID);
  copy->FID = FID;
  copy->FName = FName;
  return copy;
}

// With duplicate IDs the first one in order is returned.
TResDataBase* TSectionData::GetResource(const QString& id) const {
  for (const auto& res : FResources) {
    if (res->FResID == id) return res.get();
  }
  return nullptr;
}

std::vector<TResDataBase*> TSectionData::GetFilterResources(const QString& pattern) const {
  std::vector<TResDataBase*> list;
  for (const auto& res : FResources) {
    if (res->IsMatch(pattern)) list.push_back(res.get());
  }
  return list;
}


}  // namespace tavlo
