#pragma once

// The one listener told about changes of the page tree, and the adapter that
// forwards to it only while the document's notifications run.

#include <QMutex>

namespace tavlo {

class TFeskAbstractDocument;
class TFeskAbstractNode;

class IDocumentNotify {
 public:
  virtual ~IDocumentNotify() = default;
  virtual void NotfiyAddNode(TFeskAbstractNode* ANode) = 0;
  virtual void NotifyRemoveNode(TFeskAbstractNode* ANode, bool AIsForceNotify) = 0;
  virtual void NotifyMoveToTrashNode(TFeskAbstractNode* ANode, bool AIsForceNotify) = 0;
  virtual void NotifyModifiedChange(TFeskAbstractNode* ANode) = 0;
  virtual void NotifyTitleChange(TFeskAbstractNode* ANode) = 0;
  virtual void NotifyNodeLockChange(TFeskAbstractNode* ANode) = 0;
  virtual void NotifyTrashChange() = 0;
};

class TFeskDocumentNotifyAdapter final : public IDocumentNotify {
 public:
  explicit TFeskDocumentNotifyAdapter(TFeskAbstractDocument* ADocument) : FDocument(ADocument) {}

  // Not owned; replaces any earlier listener, nullptr removes it.
  void RegisterDocumentNotify(IDocumentNotify* ADocumentNotify) { FDocumentNotify = ADocumentNotify; }
  IDocumentNotify* DocumentNotify() const { return FDocumentNotify; }

  void NotfiyAddNode(TFeskAbstractNode* ANode) override;
  void NotifyRemoveNode(TFeskAbstractNode* ANode, bool AIsForceNotify) override;
  void NotifyMoveToTrashNode(TFeskAbstractNode* ANode, bool AIsForceNotify) override;
  void NotifyModifiedChange(TFeskAbstractNode* ANode) override;
  void NotifyTitleChange(TFeskAbstractNode* ANode) override;
  void NotifyNodeLockChange(TFeskAbstractNode* ANode) override;
  void NotifyTrashChange() override;

 private:
  bool CanNotify(bool AIsForceNotify = false) const;

  TFeskAbstractDocument* FDocument;
  IDocumentNotify* FDocumentNotify = nullptr;
};

}  // namespace tavlo
