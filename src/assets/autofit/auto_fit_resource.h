#pragma once

// The auto-fit sample content in memory: "resource.cfg" of the content folder
// read into categories. Main thread only; the unpacking thread hands its reload
// over (see ExtractResource).

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "core/editor_types.h"

namespace tavlo {

// "zh" for simplified and traditional Chinese, "jp" for Japanese, else "en".
QString GetStringResourceKey();

class TStringResourceAdditionlInfo {
 public:
  QString Title;
  QString Info;
  // An integer (TAutoFitPeopleNameType) for names, the entry's name otherwise.
  QVariant AdditionlInfo;
};

class TResourceChildCategory {
 public:
  virtual ~TResourceChildCategory() = default;
  QString Title;
};

class TStringResourceChildCategory : public TResourceChildCategory {
 public:
  TAutoFitTextDataType StringDateType = TAutoFitTextDataType::dtPeopleName;
  std::vector<std::unique_ptr<TStringResourceAdditionlInfo>> Items;
  // The first entry with that key; none when absent.
  TStringResourceAdditionlInfo* GetItem(const QVariant& AKey) const;
};

class TImageResourceChildCategory : public TResourceChildCategory {
 public:
  QString Category;  // the picture folder's name
};

class TResourceCategory {
 public:
  virtual ~TResourceCategory() = default;
  QString Title;
  std::vector<std::unique_ptr<TResourceChildCategory>> Items;
};

class TStringResourceCategory : public TResourceCategory {
 public:
  // The first child of that kind; none when absent.
  TStringResourceChildCategory* GetItem(TAutoFitTextDataType AType) const;
};

class TImageResourceCategory : public TResourceCategory {};

class TAutoFitCategorys {
 public:
  explicit TAutoFitCategorys(QString AResourceConfigFile);

  // The single instance on the content folder; created and loaded on first use.
  static TAutoFitCategorys& I();
  // Frees the instance (finalisation and tests).
  static void Reset();

  // Reads the file again; a missing file leaves no categories, a broken one
  // also sets the version to 0 (IsLoaded keeps its value).
  void Reload();
  // Writes the version into the file when it exists, keeping everything else.
  void Resave(int ANewVersion);
  // None when the file has no such category.
  TResourceCategory* GetResourceCfg(TAutoFitType AType) const;
  int GetCount() const { return static_cast<int>(FCfg.size()); }
  int Version() const { return FVersion; }
  bool IsLoaded() const { return FIsLoaded; }
  const QString& ResourceConfigFile() const { return FResourceConfigFile; }
  // The content folder's "image" folder.
  QString ImageFolder() const;

 private:
  void Load();

  std::map<TAutoFitType, std::unique_ptr<TResourceCategory>> FCfg;
  int FVersion = 0;
  QString FResourceConfigFile;
  bool FIsLoaded = false;
};

}  // namespace tavlo
