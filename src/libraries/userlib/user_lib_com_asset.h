#pragma once

// One component of a user library, and its entry in the side panel's search.

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

#include "libraries/userlib/user_lib_types.h"
#include "toolkit/search_data.h"

namespace tavlo {

class TFeskUserLibAsset;
class TFeskUserLibComAsset;

// What the search box of the side panel matches for one component. The match
// text is computed once per interface language.
class TSearchEntry final : public ISearchData {
 public:
  explicit TSearchEntry(TFeskUserLibComAsset* AComAsset) : FComAsset(AComAsset) {}
  QString GetMatchContent() const override;
  QString GetDisplayName() const override;
  QString GetKey() const override { return {}; }
  QPixmap GetBitmap() const override;
  TFeskUserLibComAsset* GetCom() const { return FComAsset; }

 private:
  TFeskUserLibComAsset* FComAsset;  // not owned: it owns this entry
  mutable QString FMatchContent;
  mutable QString FMatchName;
  mutable int FMatchLocale = -1;
};

class TFeskUserLibComAsset {
 public:
  explicit TFeskUserLibComAsset(TFeskUserLibAsset* AAssetLib);
  ~TFeskUserLibComAsset();
  TFeskUserLibComAsset(const TFeskUserLibComAsset&) = delete;
  TFeskUserLibComAsset& operator=(const TFeskUserLibComAsset&) = delete;

  // Sets the identifier and reads the thumbnail. False (and the thumbnail file
  // deleted) when the source file is missing; an unreadable thumbnail leaves
  // the component without one.
  bool Load(const QString& AID);
  void Clear();
  // The source file exists.
  bool CheckAsset() const;
  // Nobody in particular added it, or the signed-in user did.
  bool CheckPermission() const;
  // The component's sheet ready for insertion, its pictures copied into the
  // temporary folder. Raises EOlvarError "Library "<name>" has been deleted."
  // when the source file is gone.
  QString GetData() const;
  // The picture references of the sheet that name no file of the library.
  QStringList MissingPictures() const;

  TFeskComponentInfo& ComponentInfo() { return *FComponentInfo; }
  const TFeskComponentInfo& ComponentInfo() const { return *FComponentInfo; }
  const QString& ID() const { return FComponentInfo->FID; }
  const QString& Name() const { return FComponentInfo->FName; }
  const QString& LibID() const { return FLibID; }
  const QImage& Thumb() const { return FThumb; }
  TSearchEntry* SearchEntry() const { return FAssetSearchEntry.get(); }
  TFeskUserLibAsset* AssetLib() const { return FAssetLib; }
  // library folder + "/" + ID + ".xml", and the thumbnail in "thumbs".
  QString SourcePath() const;
  QString ThumbPath() const;

 private:
  std::unique_ptr<TFeskComponentInfo> FComponentInfo;
  QString FLibID;
  std::unique_ptr<TSearchEntry> FAssetSearchEntry;
  TFeskUserLibAsset* FAssetLib;  // not owned
  QImage FThumb;
};

}  // namespace tavlo
