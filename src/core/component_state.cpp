/*
 * Keeps the interaction states of one component as heap objects owned by the list. Edits come in
 * through UpdateItem, which adds, changes or removes the entry of a pair, while Add appends a full
 * copy without searching. Pointers from FindItem and Items stay good while the list grows, but end
 * with their entry.
 */
#include "core/component_state.h"

#include "foundation/errors.h"

namespace tavlo {

TFeskComStateList::TFeskComStateList(QObject* sourceCom) : FSourceCom(sourceCom) {}

TFeskComStateList::~TFeskComStateList() = default;

TFeskComState* TFeskComStateList::FindItem(const QString& propName,
                                           const QString& stateType) const {
  for (const auto& item : FItems) {
    if (item->PropName() == propName && item->StateType() == stateType) return item.get();
  }
  return nullptr;
}

bool TFeskComStateList::ExistItem(const QString& propName) const {
  for (const auto& item : FItems) {
    if (item->PropName() == propName) return true;
  }
  return false;
}

void TFeskComStateList::Add(const TFeskComState& state) {
  // No check for an existing pair: the caller must not add one twice, since FindItem would only
  // return the first.
  FItems.push_back(std::make_unique<TFeskComState>(state));
}

void TFeskComStateList::UpdateItem(const TFeskComState* sourceState) {
  if (FSourceCom == nullptr) throw Exception(QStringLiteral("Acom must be a TFeskComponent type."));
  if (sourceState == nullptr) throw Exception(QStringLiteral("AState can not be nil."));
  if (!sourceState->IsChecked()) {
    // Counts down so that an erase shifts only entries already visited; with an empty list the
    // test fails before i is used.
    for (auto i = FItems.size(); i-- > 0;) {
      if (FItems[i]->PropName() == sourceState->PropName() &&
          FItems[i]->StateType() == sourceState->StateType()) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    return;
  }
  TFeskComState* item = FindItem(sourceState->PropName(), sourceState->StateType());
  if (item == nullptr) {
    FItems.push_back(
        std::make_unique<TFeskComState>(sourceState->PropName(), sourceState->StateType()));
    item = FItems.back().get();
  }
  // Only value and flag are taken over; an existing entry keeps its OldValue and PropValue, and a
  // new one has them empty.
  item->SetValue(sourceState->Value());
  item->SetIsChecked(sourceState->IsChecked());
}

void TFeskComStateList::DisposeAll() { FItems.clear(); }

}  // namespace tavlo
