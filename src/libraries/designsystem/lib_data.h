#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

#include "libraries/designsystem/design_types.h"

namespace tavlo {

class TLibData;

// A store of references: records of "_id" and one named member.
class TOtherStroe {
 public:
  struct TDataRec {
    QString ID;
    QString Value;
  };
  explicit TOtherStroe(QString keyName) : FKeyName(std::move(keyName)) {}
  void Parse(const TDesignJson& array);
  // The value of the first record with that ID; empty when none.
  QString GetValue(const QString& id) const;
  const std::vector<TDataRec>& List() const { return FList; }

 private:
  QString FKeyName;
  std::vector<TDataRec> FList;
};

// One resource. Subclasses add the fields of their kind.
class TResDataBase {
 public:
  explicit TResDataBase(TResDataType type) : FType(type) {}
  virtual ~TResDataBase() = default;

  // Reads the base fields, then the class's own; FLib must be set before, since
  // store references resolve through it.
  void AssignedFromJSON(const TDesignJson& obj);
  TDesignJson ToJSON() const;
  virtual bool IsMatch(const QString& pattern) const;
  // The resource has a file in the cache (pictures, SVG, GIF, components).
  virtual bool IsFileBacked() const { return false; }

  QString FResID;
  QString FResName;
  QString FSectionID;
  TResDataType FType;
  QString FDesc;
  QString FLibID;
  TLibData* FLib = nullptr;  // not owned

 protected:
  virtual void DoAssignedFromJSON(const TDesignJson&) {}
  virtual void DoToJSON(TDesignJson&) const {}
};

class TColorResData : public TResDataBase {
 public:
  TColorResData() : TResDataBase(TResDataType::dtCOLOR) {}
  bool IsMatch(const QString& pattern) const override;
  quint32 FColor = 0;

 protected:
  void DoAssignedFromJSON(const TDesignJson& obj) override;
  void DoToJSON(TDesignJson& obj) const override;
};

class TFontStyleResData : public TResDataBase {
 public:
  TFontStyleResData() : TResDataBase(TResDataType::dtTEXT) {}
  void SetLib(TLibData* lib) { FLib = lib; }

  QString FFontFamily;
  int FFontSize = 0;
  TDesignFontStyles FFontStyles = 0;
  float FLineHeight = 0;
  quint32 FBackgroundColor = 0;
  quint32 FTextColor = 0;
  TDesignTextAlign FTextAlign = TDesignTextAlign::Center;
  QString FText;
  QString FFontVariant;
  bool FUpperCase = false;
  bool FIsExistFont = false;
  float FMeasureHeight = 0;  // written by the panel

 protected:
  void DoAssignedFromJSON(const TDesignJson& obj) override;
  void DoToJSON(TDesignJson& obj) const override;
};

// A resource backed by a file of the cache.
class TImageResData : public TResDataBase {
 public:
  explicit TImageResData(TResDataType type) : TResDataBase(type) {}
  bool IsFileBacked() const override { return true; }
  // The file a task downloads the thumbnail to; kinds differ in where they keep it.
  virtual QString ThumbFile() const { return FThumbFile; }
  virtual QString ThumbURLText() const { return FURL; }

  QString FExtension;
  QString FURL;
  QSizeF FSize;
  QString FFileName;
  QString FDisplayName;
  quint32 FBackground = 0;
  bool FNeedUpdate = true;
  QString FThumbFile;

 protected:
  void DoAssignedFromJSON(const TDesignJson& obj) override;
  void DoToJSON(TDesignJson& obj) const override;
  // The path given by the file member when it is acceptable, else computed.
  QString LocalPath(const TDesignJson& obj, std::string_view key, const QString& computed) const;
};

class TBitmapResData : public TImageResData {
 public:
  TBitmapResData() : TImageResData(TResDataType::dtPNG) {}
  QString ThumbURLText() const override { return FThumbURL; }
  QString FThumbURL;

 protected:
  void DoAssignedFromJSON(const TDesignJson& obj) override;
  void DoToJSON(TDesignJson& obj) const override;
};

class TSVGResData : public TImageResData {
 public:
  TSVGResData() : TImageResData(TResDataType::dtSVG) {}

 protected:
  void DoAssignedFromJSON(const TDesignJson& obj) override;
};

class TGIFResData : public TImageResData {
 public:
  TGIFResData() : TImageResData(TResDataType::dtGIF) {}

 protected:
  void DoAssignedFromJSON(const TDesignJson& obj) override;
};

class TComResData : public TImageResData {
 public:
  TComResData() : TImageResData(TResDataType::dtCOM) {}
  QString ThumbURLText() const override { return FThumbURL; }

  QString FSourceURL;
  QString FSourceFileName;
  TComResourceType FSourceType = TComResourceType::Image;
  QString FThumbURL;

 protected:
  void DoAssignedFromJSON(const TDesignJson& obj) override;
  void DoToJSON(TDesignJson& obj) const override;
};

// A new resource object of that kind; nullptr for any other value.
std::unique_ptr<TResDataBase> CreateResData(TResDataType type);

// One category of resources.
class TSectionData {
 public:
  TSectionData(TLibData* lib, TEntityType entityType, QString libID)
      : FEntityType(entityType), FLibID(std::move(libID)), FLib(lib) {}

  void Parse(const TDesignJson& obj);
  TDesignJson ToJSON() const;
  // ID, name, entity type and library ID, without resources.
  std::unique_ptr<TSectionData> Clone() const;
  TResDataBase* GetResource(const QString& id) const;
  // The matching resources in order; the items stay owned by the section.
  std::vector<TResDataBase*> GetFilterResources(const QString& pattern) const;
  void Clear() { FResources.clear(); }
  void Append(std::unique_ptr<TResDataBase> res);
  const std::vector<std::unique_ptr<TResDataBase>>& Resources() const { return FResources; }

  QString FID;
  QString FName;
  TEntityType FEntityType;
  QString FLibID;
  TLibData* FLib;  // not owned

 private:
  std::vector<std::unique_ptr<TResDataBase>> FResources;
};

// The resources of one type.
class TEntity {
 public:
  TEntity(TLibData* lib, TEntityType type) : FType(type), FLib(lib) {}
  void Parse(const TDesignJson& array);
  TDesignJson ToJSON() const;
  TSectionData* AppendSection(std::unique_ptr<TSectionData> section);
  // Appends res to every section of that ID (copies after the first); false
  // when no section has it.
  bool AppendRes(const QString& sectionID, std::unique_ptr<TResDataBase> res);
  TSectionData* GetSection(const QString& id) const;
  void Clear() { FSections.clear(); }
  const std::vector<std::unique_ptr<TSectionData>>& Sections() const { return FSections; }
  TEntityType EntityType() const { return FType; }

  TEntityType FType;
  QString FLibID;
  TLibData* FLib;  // not owned

 private:
  std::vector<std::unique_ptr<TSectionData>> FSections;
};

// One library with its six entities and the stores its resources refer to.
class TLibData {
 public:
  TLibData();
  ~TLibData();
  TLibData(const TLibData&) = delete;
  TLibData& operator=(const TLibData&) = delete;

  void Parse(const TDesignJson& obj);
  // Reads the cached file; raises when it cannot be read or is no JSON object.
  void Parse(const QString& fileName);
  TDesignJson ToJSON() const;
  // Writes the library JSON, indented, atomically; raises on failure.
  void Save(const QString& fileName) const;
  TEntity* GetEntity(TEntityType type) const;
  void Clear();

  const QString& LibID() const { return FID; }
  bool CanEdit() const { return FCanEdit; }
  const TOtherStroe& FontStore() const { return FFontStore; }
  const TOtherStroe& ColroStore() const { return FColorStore; }
  // Local paths in the JSON are taken (inside the cache root) only from the cache file.
  bool IsFromCache() const { return FFromCache; }

  QString FID;
  QString FName;
  QDateTime FUpdateAt;
  bool FCanEdit = false;

 private:
  std::vector<std::unique_ptr<TEntity>> FEntities;
  TOtherStroe FFontStore{QStringLiteral("family")};
  TOtherStroe FColorStore{QStringLiteral("value")};
  bool FFromCache = false;
};

}  // namespace tavlo
