/*
 * Keeps, for one page, the records of the links that lead to it, each identified by a source page
 * ID and a component ID. The list owns its records and hands out plain pointers, which last until
 * the record is removed or cleaned away. Setters on a record report back to the list, which can
 * mark the page modified.
 */
#include "document/com_link_sources.h"

#include <QSet>
#include <utility>

#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/assertions.h"

namespace tavlo {

TFeskComLinkSource::TFeskComLinkSource(TFeskComLinkSources* ALinkSources) : FLinkSources(ALinkSources) {
  AssertTrue(ALinkSources != nullptr, QStringLiteral("A link source needs its list"));
}

void TFeskComLinkSource::SetSourcePageID(const QString& Value) {
  // The value is stored before the list is told, since the list judges the record by its current
  // fields.
  FSourcePageID = Value;
  FLinkSources->UpdateComLinkSource(this);
}

void TFeskComLinkSource::SetComID(const QString& Value) {
  FComID = Value;
  FLinkSources->UpdateComLinkSource(this);
}

bool TFeskComLinkSource::IsEqual(const TFeskComLinkSource* AComLinkSource) const {
  return AComLinkSource != nullptr && AComLinkSource->FSourcePageID == FSourcePageID &&
         AComLinkSource->FComID == FComID;
}

bool TFeskComLinkSource::IsEqualQuery(const TFeskLinkSourceQueryParameter& AQueryParameter) const {
  return AQueryParameter.SourcePageID == FSourcePageID && AQueryParameter.ComID == FComID;
}

TFeskComLinkSources::TFeskComLinkSources(TFeskAbstractPage* AAbstractPage) : FAbstractPage(AAbstractPage) {
  AssertTrue(AAbstractPage != nullptr, QStringLiteral("Link sources need their page"));
}

TFeskComLinkSources::~TFeskComLinkSources() = default;

TFeskComLinkSource* TFeskComLinkSources::CreateComLinkSource() {
  // Records are held by pointer, so growth of the vector does not move those already handed out.
  FComLinkSources.push_back(std::make_unique<TFeskComLinkSource>(this));
  return FComLinkSources.back().get();
}

// A newly created record is still blank: the query's values are not copied into it, so the caller
// sets them.
TFeskComLinkSource* TFeskComLinkSources::GetComLinkSource(const TFeskLinkSourceQueryParameter& AQueryParameter) {
  if (TFeskComLinkSource* found = FindComLinkSource(AQueryParameter)) return found;
  return CreateComLinkSource();
}

TFeskComLinkSource* TFeskComLinkSources::FindComLinkSource(
    const TFeskLinkSourceQueryParameter& AQueryParameter) const {
  for (const auto& s : FComLinkSources)
    if (s->IsEqualQuery(AQueryParameter)) return s.get();
  return nullptr;
}

TFeskComLinkSource* TFeskComLinkSources::FindComLinkSource(const TFeskComLinkSource* ALinkSource) const {
  if (ALinkSource == nullptr || !ALinkSource->IsValid()) return nullptr;
  for (const auto& s : FComLinkSources)
    if (s->IsEqual(ALinkSource)) return s.get();
  return nullptr;
}

void TFeskComLinkSources::UpdateComLinkSource(TFeskComLinkSource* ALinkSource) {
  if (!ALinkSource->IsValid() || FindComLinkSource(ALinkSource) == nullptr) FAbstractPage->SetIsModified(true);
}

// Matches by address, not by content, so an equal duplicate stays. The record is freed here and
// the pointer must not be used afterwards.
void TFeskComLinkSources::RemoveComLinkSource(TFeskComLinkSource* ALinkSource) {
  if (ALinkSource == nullptr) return;
  for (auto it = FComLinkSources.begin(); it != FComLinkSources.end(); ++it) {
    if (it->get() == ALinkSource) {
      FComLinkSources.erase(it);
      FAbstractPage->SetIsModified(true);
      // Erasing invalidates the iterator, so the loop cannot go on.
      return;
    }
  }
}

void TFeskComLinkSources::CheckAndCleanEqualLinkSource() {
  // Keeps the first of equal records, in one pass: a page may be the target
  // of many thousands of links.
  QSet<std::pair<QString, QString>> seen;
  std::vector<std::unique_ptr<TFeskComLinkSource>> kept;
  kept.reserve(FComLinkSources.size());
  for (auto& source : FComLinkSources) {
    const auto key = std::make_pair(source->SourcePageID(), source->ComID());
    if (seen.contains(key)) continue;
    seen.insert(key);
    // Moving the owner keeps the record's address, so pointers to kept records stay valid, while
    // those to dropped duplicates do not. From (P1,c1), (P2,c1), (P1,c1) the first two remain.
    kept.push_back(std::move(source));
  }
  // Compared before the move below, which replaces the old list and frees the duplicates.
  const bool dropped = kept.size() != FComLinkSources.size();
  FComLinkSources = std::move(kept);
  if (dropped) FAbstractPage->SetIsModified(true);
}

void TFeskComLinkSources::CleanAllLinkSource() { FComLinkSources.clear(); }

void TFeskComLinkSources::CleanInvalidLinkSource() {
  const QSet<QString> ids = FAbstractPage->GetAbstractPageDocument()->GetAllComIds();
  // Runs from the end because erasing shifts only later records, which were already checked; with
  // indexes 0 to 3, erasing 2 leaves 1 and 0 in place.
  for (int i = static_cast<int>(FComLinkSources.size()) - 1; i >= 0; --i) {
    if (!ids.contains(FComLinkSources[i]->ComID())) {
      FComLinkSources.erase(FComLinkSources.begin() + i);
      FAbstractPage->SetIsModified(true);
    }
  }
}

}  // namespace tavlo
