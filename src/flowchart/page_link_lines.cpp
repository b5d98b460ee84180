/*
 * Keeps link lines grouped by page and finds the one under a point by searching from the newest
 * list and line backwards.
 */
#include "flowchart/page_link_lines.h"

namespace tavlo {

TLinkLinePath* TPageLinkLineList::FinLinkLinePath(QPoint APoint) const {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
    if ((*it)->ContainPoint(APoint)) return it->get();
  }
  return nullptr;
}

void TDocumentLinkLines::AddLinePath(TFeskPage* APage, std::unique_ptr<TLinkLinePath> ALinePath) {
  if (APage == nullptr || ALinePath == nullptr) return;
  TPageLinkLineList* list = GetLineListByPage(APage);
  if (list == nullptr) {
    FList.push_back(std::make_unique<TPageLinkLineList>(APage));
    list = FList.back().get();
  }
  list->Add(std::move(ALinePath));
}

TPageLinkLineList* TDocumentLinkLines::GetLineListByPage(const TFeskPage* APage) const {
  if (APage == nullptr) return nullptr;
  for (const auto& list : FList) {
    if (list->Page() == APage) return list.get();
  }
  return nullptr;
}

// A page ranks by its first line: a line added later to an earlier page still loses to a hit in a
// later page's list.
TLinkLinePath* TDocumentLinkLines::FinLinkLinePath(QPoint APoint) const {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
    if (TLinkLinePath* path = (*it)->FinLinkLinePath(APoint)) return path;
  }
  return nullptr;
}

}  // namespace tavlo
