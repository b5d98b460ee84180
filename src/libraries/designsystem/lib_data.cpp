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

// A colour member, resolved through the library's colour store when it is a reference.
quint32 ReadColor(const TDesignJson& obj, std::string_view key, const TLibData* lib) {
  QString text = JsonText(obj, key);
  if (IsStoreReference(text)) text = lib ? lib->ColroStore().GetValue(text) : QString();
  return ParseColorText(text);
}

QString LibFolderOf(const TResDataBase& res) {
  return GetLibCachePath(res.FLib ? res.FLib->FID : res.FLibID);
}

QString CachedName(const QString& folder, const QString& resID, const QString& extension) {
  if (folder.isEmpty() || !IsSafeDesignID(resID)) return QString();
  return folder + resID + extension;
}

}  // namespace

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
  return QString();
}

void TResDataBase::AssignedFromJSON(const TDesignJson& obj) {
  FResID = JsonText(obj, "_id");
  FLibID = JsonText(obj, "libID");
  FResName = JsonText(obj, "name");
  FDesc = JsonText(obj, "desc");
  DoAssignedFromJSON(obj);
}

TDesignJson TResDataBase::ToJSON() const {
  TDesignJson j = TDesignJson::object();
  j["_id"] = ToUtf8(FResID);
  j["name"] = ToUtf8(FResName);
  j["desc"] = ToUtf8(FDesc);
  DoToJSON(j);
  return j;
}

bool TResDataBase::IsMatch(const QString& pattern) const {
  if (!FResName.isEmpty() && FResName.toLower().contains(pattern)) return true;
  return !FDesc.isEmpty() && FDesc.toLower().contains(pattern);
}

bool TColorResData::IsMatch(const QString& pattern) const {
  return TResDataBase::IsMatch(pattern) || ColorToHexText(FColor, QString()).contains(pattern);
}

void TColorResData::DoAssignedFromJSON(const TDesignJson& obj) {
  FColor = ParseColorText(JsonText(obj, "value"));
}

void TColorResData::DoToJSON(TDesignJson& obj) const {
  obj["value"] = ToUtf8(ColorToHexText(FColor, QStringLiteral("#")));
}

void TFontStyleResData::DoAssignedFromJSON(const TDesignJson& obj) {
  FFontFamily = JsonText(obj, "fontFamily");
  if (IsStoreReference(FFontFamily)) FFontFamily = FLib ? FLib->FontStore().GetValue(FFontFamily) : QString();
  FTextColor = ReadColor(obj, "textColor", FLib);
  FBackgroundColor = ReadColor(obj, "backgroundColor", FLib);
  FFontSize = static_cast<int>(JsonNumber(obj, "fontSize"));
  FText = JsonText(obj, "sampleText");
  FLineHeight = static_cast<float>(JsonNumber(obj, "lineHeight"));
  const QString align = JsonText(obj, "alignment");
  FTextAlign = align == QLatin1String("left")    ? TDesignTextAlign::Leading
               : align == QLatin1String("right") ? TDesignTextAlign::Trailing
                                                 : TDesignTextAlign::Center;
  FFontStyles = 0;
  if (JsonBool(obj, "strikeThrough")) FFontStyles |= fsStrikeOut;
  if (JsonBool(obj, "underline")) FFontStyles |= fsUnderline;
  FUpperCase = JsonBool(obj, "uppercase");
  FFontVariant = JsonText(obj, "fontVariant").toLower();
  if (FFontVariant.size() >= 1 && FFontVariant[0] == u'i') FFontStyles |= fsItalic;
  if (FFontVariant.size() >= 2 && FFontVariant[1] > u'4') FFontStyles |= fsBold;
  FIsExistFont = IsFontInstalled(FFontFamily);
}

void TFontStyleResData::DoToJSON(TDesignJson& obj) const {
  obj["fontFamily"] = ToUtf8(FFontFamily);
  obj["sampleText"] = ToUtf8(FText);
  obj["fontSize"] = FFontSize;
  obj["lineHeight"] = static_cast<int>(RoundHalfEven(FLineHeight));
  obj["textColor"] = ToUtf8(ColorToHexText(FTextColor, QStringLiteral("#")));
  obj["backgroundColor"] = ToUtf8(ColorToHexText(FBackgroundColor, QStringLiteral("#")));
  obj["alignment"] = FTextAlign == TDesignTextAlign::Leading    ? "left"
                     : FTextAlign == TDesignTextAlign::Trailing ? "right"
                                                                : "center";
  obj["underline"] = (FFontStyles & fsUnderline) != 0;
  obj["strikeThrough"] = (FFontStyles & fsStrikeOut) != 0;
  obj["fontVariant"] = ToUtf8(FFontVariant);
  obj["uppercase"] = FUpperCase;
}

QString TImageResData::LocalPath(const TDesignJson& obj, std::string_view key, const QString& computed) const {
  // A reply of the service never picks a local path; the cache file may, inside the cache.
  if (FLib && FLib->IsFromCache() && FindKey(obj, key)) {
    const QString given = JsonText(obj, key);
    if (given.isEmpty() || IsInsideDesignCache(given)) return given;
  }
  return computed;
}

void TImageResData::DoAssignedFromJSON(const TDesignJson& obj) {
  FDisplayName = JsonText(obj, "fileName");
  FURL = JsonText(obj, "URL");
  FExtension = JsonText(obj, "extension");
  if (FExtension.isEmpty()) {
    const int dot = FURL.lastIndexOf(u'.');
    if (dot >= 0) FExtension = FURL.mid(dot);
  }
  if (FExtension.isEmpty()) FExtension = QStringLiteral(".png");
  FSize = QSizeF();
  if (const TDesignJson* dims = FindKey(obj, "dimensions"); dims && dims->is_object()) {
    FSize = QSizeF(RoundHalfEven(JsonNumber(*dims, "width")), RoundHalfEven(JsonNumber(*dims, "height")));
  } else {
    FSize = QSizeF(0, 0);
  }
  if (FindKey(obj, "backgroundColor")) FBackground = ReadColor(obj, "backgroundColor", FLib);
  if (FindKey(obj, "source") && ComResourceTypeFromText(JsonText(obj, "source")) != TComResourceType::Tavlo) {
    FExtension = QStringLiteral(".png");
  }
  FFileName = LocalPath(obj, "file", CachedName(LibFolderOf(*this), FResID, FExtension));
}

void TImageResData::DoToJSON(TDesignJson& obj) const {
  obj["fileName"] = ToUtf8(FDisplayName);
  obj["extension"] = ToUtf8(FExtension);
  obj["url"] = ToUtf8(FURL);
  TDesignJson dims = TDesignJson::object();
  dims["width"] = static_cast<qint64>(RoundHalfEven(FSize.width()));
  dims["height"] = static_cast<qint64>(RoundHalfEven(FSize.height()));
  obj["dimensions"] = dims;
  obj["file"] = ToUtf8(FFileName);
  if (FBackground != 0) obj["backgroundColor"] = ToUtf8(ColorToHexText(FBackground, QStringLiteral("#")));
}

void TBitmapResData::DoAssignedFromJSON(const TDesignJson& obj) {
  TImageResData::DoAssignedFromJSON(obj);
  FThumbURL = JsonText(obj, "thumbURL");
  FThumbFile = LocalPath(obj, "thumbFile", QString());
}

void TBitmapResData::DoToJSON(TDesignJson& obj) const {
  TImageResData::DoToJSON(obj);
  obj["thumbURL"] = ToUtf8(FThumbURL);
  obj["thumbFile"] = ToUtf8(FThumbFile);
}

void TSVGResData::DoAssignedFromJSON(const TDesignJson& obj) {
  TImageResData::DoAssignedFromJSON(obj);
  FThumbFile = FFileName;
}

void TGIFResData::DoAssignedFromJSON(const TDesignJson& obj) {
  TImageResData::DoAssignedFromJSON(obj);
  FThumbFile = FFileName;
}

void TComResData::DoAssignedFromJSON(const TDesignJson& obj) {
  TImageResData::DoAssignedFromJSON(obj);
  const QString libID = FLib ? FLib->FID : FLibID;
  FSourceURL = JsonText(obj, "fileURL");
  FThumbFile = LocalPath(obj, "thumbFile", QString());
  FThumbURL = JsonText(obj, "thumbURL");
  if (FThumbURL.isEmpty()) FThumbURL = FURL;
  if (FFileName.isEmpty()) FFileName = CachedName(LibFolderOf(*this), FResID, QStringLiteral(".png"));
  if (FThumbFile.isEmpty()) FThumbFile = GetThumbFileName(libID, FResID, QStringLiteral(".png"));
  FSourceType = ComResourceTypeFromText(JsonText(obj, "source"));
  FSourceFileName = LocalPath(obj, "sourceFileName", GetComponentFileName(libID, FResID));
}

void TComResData::DoToJSON(TDesignJson& obj) const {
  TImageResData::DoToJSON(obj);
  obj["fileURL"] = ToUtf8(FSourceURL);
  obj["sourceFileName"] = ToUtf8(FSourceFileName);
  obj["source"] = ToUtf8(EnumNames<TComResourceType>()[static_cast<int>(FSourceType)]);
  obj["thumbFile"] = ToUtf8(FThumbFile);
  obj["thumbURL"] = ToUtf8(FThumbURL);
}

std::unique_ptr<TResDataBase> CreateResData(TResDataType type) {
  switch (type) {
    case TResDataType::dtPNG: return std::make_unique<TBitmapResData>();
    case TResDataType::dtSVG: return std::make_unique<TSVGResData>();
    case TResDataType::dtGIF: return std::make_unique<TGIFResData>();
    case TResDataType::dtTEXT: return std::make_unique<TFontStyleResData>();
    case TResDataType::dtCOM: return std::make_unique<TComResData>();
    case TResDataType::dtCOLOR: return std::make_unique<TColorResData>();
  }
  return nullptr;
}

namespace {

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

void TSectionData::Parse(const TDesignJson& obj) {
  FID = JsonText(obj, "_id");
  FName = JsonText(obj, "name");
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

void TEntity::Parse(const TDesignJson& array) {
  if (!array.is_array()) return;
  for (const TDesignJson& obj : array) {
    if (!obj.is_object()) continue;
    auto section = std::make_unique<TSectionData>(FLib, FType, FLibID);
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

bool TEntity::AppendRes(const QString& sectionID, std::unique_ptr<TResDataBase> res) {
  res->FLib = FLib;
  std::vector<TSectionData*> targets;
  for (const auto& s : FSections) {
    if (s->FID == sectionID) targets.push_back(s.get());
  }
  if (targets.empty()) return false;
  // Sections own their resources: later sections of the same ID get a copy.
  const TDesignJson json = res->ToJSON();
  const TResDataType type = res->FType;
  targets.front()->Append(std::move(res));
  for (std::size_t i = 1; i < targets.size(); ++i) {
    std::unique_ptr<TResDataBase> copy = CreateResData(type);
    copy->FLib = FLib;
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
  const TDesignJson empty = TDesignJson::array();
  auto arrayOf = [&](std::string_view key) -> const TDesignJson& {
    const TDesignJson* v = FindKey(obj, key);
    return v && v->is_array() ? *v : empty;
  };
  FFontStore.Parse(arrayOf("font"));
  FColorStore.Parse(arrayOf("color"));
  for (auto& e : FEntities) {
    e->Clear();
    e->FLibID = FID;
    e->Parse(arrayOf(ToUtf8(EntityKey(e->FType))));
  }
}

void TLibData::Parse(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw EInOutError(file.errorString());
  const TDesignJson obj = TDesignJson::parse(file.readAll().toStdString(), nullptr, false);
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
    j[ToUtf8(EnumNames<TEntityType>()[static_cast<int>(e->FType)].mid(2).toLower())] = e->ToJSON();
  }
  return j;
}

void TLibData::Save(const QString& fileName) const {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QString error;
  if (!SaveFileAtomically(fileName, QByteArray::fromStdString(ToJSON().dump(2)), &error)) throw EInOutError(error);
}

TEntity* TLibData::GetEntity(TEntityType type) const {
  for (const auto& e : FEntities) {
    if (e->FType == type) return e.get();
  }
  return nullptr;
}

}  // namespace tavlo
