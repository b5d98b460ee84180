#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace tavlo {

// One image of a project: its key in the container's image folder and index,
// the local file it was extracted to, and the pages naming it during a clean-up.
struct TImageCacheEntity {
  virtual ~TImageCacheEntity() = default;
  QString Key;
  QString CachePath;
  qint32 UseCount = 0;
};

// Images by key. The document's list owns its entries; a page's list shares the
// document's entry objects without owning them.
class TDocumentImageList {
 public:
  explicit TDocumentImageList(bool ownsObjects);
  ~TDocumentImageList();
  TDocumentImageList(const TDocumentImageList&) = delete;
  TDocumentImageList& operator=(const TDocumentImageList&) = delete;

  bool OwnsObjects() const { return FOwnsObjects; }

  // Both must be given; an entry held under key is removed (and freed when
  // owning) first. An owning list takes ownership of entity.
  void Add(const QString& key, TImageCacheEntity* entity);
  void Remove(const QString& key);
  bool Contain(const QString& key) const;
  int GetCount() const { return static_cast<int>(FHashMap.size()); }
  int Count() const { return GetCount(); }
  TImageCacheEntity* GetItems(const QString& key) const;
  void Clear();
  // Adds every key of the other list with the other list's entry object; at
  // most one of the two lists may own its entries.
  void AddRange(const TDocumentImageList& caches);
  void ResetImageReferenceCount();
  // Removes every entry whose UseCount is 0, calling proc (when given) with
  // each key before it goes.
  void ClearImagesByReferenceCount(const std::function<void(const QString& key)>& proc);

  QStringList Keys() const { return FHashMap.keys(); }
  // Enumerating the list yields its keys, in no particular order.
  auto begin() const { return FHashMap.keyBegin(); }
  auto end() const { return FHashMap.keyEnd(); }

 private:
  void Release(TImageCacheEntity* entity);

  bool FOwnsObjects;
  QHash<QString, TImageCacheEntity*> FHashMap;
};

}  // namespace tavlo
