/*
 * Keeps the back and forward lists as bounded stacks whose newest page ID sits at the end. Taking
 * an ID from one list adds nothing to the other, so the caller has to store the page being left
 * itself.
 */
#include "app/panels/page_navigation.h"

namespace tavlo {

void TPageNavigation::Push(QStringList& AList, const QString& AID) {
  if (AID.isEmpty()) return;
  AList.append(AID);
  while (AList.size() > kMaxCount) AList.removeFirst();
}

QString TPageNavigation::Pop(QStringList& AList) { return AList.isEmpty() ? QString() : AList.takeLast(); }

// Runs from the end so that the newest match goes first and a removal leaves the indexes still to
// be visited unchanged: a single removal of A from A, B, A leaves A, B.
void TPageNavigation::Remove(QStringList& AList, const QString& AID, bool IsRemoveAll) {
  for (qsizetype i = AList.size() - 1; i >= 0; --i) {
    if (AList[i] != AID) continue;
    AList.removeAt(i);
    if (!IsRemoveAll) return;
  }
}

void TPageNavigation::SetLastOpenPage(const QString& ALastOpenPageID) { Push(FPreviousPageList, ALastOpenPageID); }
void TPageNavigation::SetNextOpenPage(const QString& ANextOpenPageID) { Push(FNextPageList, ANextOpenPageID); }
QString TPageNavigation::GetPreviousPageID() { return Pop(FPreviousPageList); }
QString TPageNavigation::GetNextPageID() { return Pop(FNextPageList); }

void TPageNavigation::RemovePreviousPage(const QString& APageID, bool IsRemoveAll) {
  Remove(FPreviousPageList, APageID, IsRemoveAll);
}
void TPageNavigation::RemoveNextPage(const QString& APageID, bool IsRemoveAll) {
  Remove(FNextPageList, APageID, IsRemoveAll);
}
void TPageNavigation::RemovePage(const QString& APageID) {
  RemoveNextPage(APageID, true);
  RemovePreviousPage(APageID, true);
}

}  // namespace tavlo
