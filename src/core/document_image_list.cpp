/*
 * Maps keys to image entries that the list either owns or merely borrows, as fixed at
 * construction. Add, Remove and Clear take an entry out of the table before passing it to Release,
 * which alone decides whether it is deleted. For a clean-up, ResetImageReferenceCount comes first,
 * then the callers count uses in UseCount, and ClearImagesByReferenceCount drops what stayed at 0.
 */
#include "core/document_image_list.h"

#include "foundation/errors.h"

namespace tavlo {

// Every page has a list and most hold no picture: the table comes with the first.
TDocumentImageList::TDocumentImageList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}

TDocumentImageList::~TDocumentImageList() { Clear(); }

void TDocumentImageList::Release(TImageCacheEntity* entity) {
  // A borrowing list keeps bare pointers, so an entry must leave it before the owning list frees
  // that entry.
  if (FOwnsObjects) delete entity;
}

void TDocumentImageList::Add(const QString& key, TImageCacheEntity* entity) {
  if (key.isEmpty() || entity == nullptr) {
    throw EAssertionFailed(QStringLiteral("Image key and entity must be given."));
  }
  auto it = FHashMap.find(key);
  if (it != FHashMap.end()) {
    TImageCacheEntity* previous = it.value();
    FHashMap.erase(it);
    // Storing the entry already held under the key must not free it.
    if (previous != entity) Release(previous);
  }
  // An owning list must hold an entity under one key only, since Clear releases once per key.
  FHashMap.insert(key, entity);
}

void TDocumentImageList::Remove(const QString& key) {
  auto it = FHashMap.find(key);
  if (it == FHashMap.end()) return;
  TImageCacheEntity* entity = it.value();
  FHashMap.erase(it);
  Release(entity);
}

bool TDocumentImageList::Contain(const QString& key) const { return FHashMap.contains(key); }

TImageCacheEntity* TDocumentImageList::GetItems(const QString& key) const {
  return FHashMap.value(key, nullptr);
}

void TDocumentImageList::Clear() {
  // The table is emptied before the first delete, so it never shows a freed entry.
  const QHash<QString, TImageCacheEntity*> entries = std::exchange(FHashMap, {});
  for (TImageCacheEntity* entity : entries) Release(entity);
}

void TDocumentImageList::AddRange(const TDocumentImageList& caches) {
  if (&caches == this) return;
  if (FOwnsObjects && caches.FOwnsObjects) {
    // Both lists would free the same entries.
    throw EAssertionFailed(QStringLiteral("Two owning image lists cannot share entries."));
  }
  for (auto it = caches.FHashMap.cbegin(); it != caches.FHashMap.cend(); ++it) {
    // An owning list that adds from a borrowing one becomes the owner of those entries.
    Add(it.key(), it.value());
  }
}

void TDocumentImageList::ResetImageReferenceCount() {
  // Entries are shared objects, so a reset through a borrowing list also clears the counts the
  // owner sees.
  for (TImageCacheEntity* entity : std::as_const(FHashMap)) entity->UseCount = 0;
}

void TDocumentImageList::ClearImagesByReferenceCount(
    const std::function<void(const QString& key)>& proc) {
  // Keys are gathered first because Remove changes the table being walked. An entry that was never
  // counted still has its initial 0 and goes too.
  QStringList unused;
  for (auto it = FHashMap.cbegin(); it != FHashMap.cend(); ++it) {
    if (it.value()->UseCount == 0) unused.append(it.key());
  }
  for (const QString& key : unused) {
    // The entry is still in the list here, so proc can look it up by its key.
    if (proc) proc(key);
    Remove(key);
  }
}

}  // namespace tavlo
