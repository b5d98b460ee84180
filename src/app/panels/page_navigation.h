#pragma once

// The back and forward history of the pages opened in the editor, by page ID.

#include <QString>
#include <QStringList>

namespace tavlo {

class TPageNavigation {
 public:
  static constexpr int kMaxCount = 50;

  bool CanNext() const { return !FNextPageList.isEmpty(); }
  bool CanPrevious() const { return !FPreviousPageList.isEmpty(); }
  bool GetCanNext() const { return CanNext(); }
  bool GetCanPrevious() const { return CanPrevious(); }

  // Appends to the back list, dropping the oldest entry beyond 50. An empty ID
  // is not stored: it could only be returned and never open anything.
  void SetLastOpenPage(const QString& ALastOpenPageID);
  void SetNextOpenPage(const QString& ANextOpenPageID);
  // The most recent entry, removed from its list; empty when the list is empty.
  QString GetPreviousPageID();
  QString GetNextPageID();
  // Removes the most recent occurrence, or every one with IsRemoveAll.
  void RemovePreviousPage(const QString& APageID, bool IsRemoveAll);
  void RemoveNextPage(const QString& APageID, bool IsRemoveAll);
  void RemovePage(const QString& APageID);

  const QStringList& PreviousPageList() const { return FPreviousPageList; }
  const QStringList& NextPageList() const { return FNextPageList; }

 private:
  static void Push(QStringList& AList, const QString& AID);
  static QString Pop(QStringList& AList);
  static void Remove(QStringList& AList, const QString& AID, bool IsRemoveAll);

  QStringList FNextPageList;
  QStringList FPreviousPageList;
};

}  // namespace tavlo
