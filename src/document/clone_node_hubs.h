#pragma once

// Bookkeeping of one clone bracket: which pages were cloned and their ID map,
// so links among pages cloned together point to the clones when it closes.

#include <QHash>
#include <QList>
#include <QString>

namespace tavlo {

class TFeskAbstractDocument;
class TFeskAbstractNode;

class TFeskCloneNodeHubs {
 public:
  explicit TFeskCloneNodeHubs(TFeskAbstractDocument* ADocument) : FDocument(ADocument) {}

  void BeforeClone();
  void AfterClone();
  void AddCloneNode(TFeskAbstractNode* ANode);
  // Empty when unmapped.
  QString GetNewID(const QString& AOldID) const { return FIdDictionary.value(AOldID); }
  void AddIDMapping(const QString& AOldID, const QString& ANewID) { FIdDictionary.insert(AOldID, ANewID); }
  void ResetNewPageID();
  int ReferenceCount() const { return FReferenceCount; }
  // A clone freed inside the bracket is forgotten.
  void ForgetNode(TFeskAbstractNode* ANode) { FCloneNewItems.removeAll(ANode); }

 private:
  TFeskAbstractDocument* FDocument;
  int FReferenceCount = 0;
  QList<TFeskAbstractNode*> FCloneNewItems;
  QHash<QString, QString> FIdDictionary;
};

}  // namespace tavlo
