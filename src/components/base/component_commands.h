#pragma once

// The undo commands that record what happens to components, the routines that
// hand them to the editor's undo manager, and the compressed snapshot format.
// Commands keep keys, texts and snapshots only: they find their components
// again through the editor each time they run.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

#include "core/editor_types.h"
#include "core/undo_manager.h"

namespace tavlo {

class TFeskComponent;
class TFeskGroup;
class TInteractiveEntry;

// zlib stream (level -1) of the text's UTF-16 little-endian code units, no
// byte-order mark. Decompressing raises EOlvarError for damaged data.
QByteArray CompressUndoText(const QString& AText);
QString DecompressUndoText(const QByteArray& AData);
// The snapshot text of a component element: an indented document without
// declaration whose root "FeskAsset" holds a copy of the element. Raises
// EOlvarError for text that is not XML.
QString MakeComSnapshotText(const QString& AContent);
// The component's own "control" element as text, as it writes it now.
QString ComXmlText(TFeskComponent* ACom);

// The group at a group path ("" is the root group), or none.
TFeskGroup* GroupByIDPath(IFeskPageWorker* AWorker, const QString& AGroupIDPath);

class TComponentCommandBase : public TCommandBase {
 public:
  struct TComEntry {
    QString CtrlName;
    QString GroupPath;
    QString ControlID;
    QByteArray Source;
    int ZOrder = 0;
  };

  int Count() const { return static_cast<int>(FList.size()); }
  int GetContentCount() override { return Count(); }
  const std::vector<TComEntry>& Entries() const { return FList; }
  // Records one component; AContent is its "control" element as text, or empty
  // for an entry without snapshot. Entries with snapshots stay in ascending
  // z-order, equal ones in the order recorded.
  virtual void AddComponent(TFeskComponent* Com, const QString& AContent);
  QString ToString() const override;

 protected:
  virtual QString ClassName() const = 0;
  std::vector<TComEntry> FList;
};

// Components that were created: undo deletes them, redo re-creates them.
class TAddCmd : public TComponentCommandBase {
 public:
  bool IsUseRootGroup() const { return FUseRootGroup; }
  void SetIsUseRootGroup(bool Value) { FUseRootGroup = Value; }
  bool IsAutoUnGroup() const { return FAutoUnGroup; }
  void SetIsAutoUnGroup(bool Value) { FAutoUnGroup = Value; }
  void Execute() override { DeleteRecorded(); }
  void UnExecute() override { CreateRecorded(); }

 protected:
  QString ClassName() const override { return QStringLiteral("TAddCmd"); }
  void DeleteRecorded();
  void CreateRecorded();

 private:
  bool FUseRootGroup = false;
  bool FAutoUnGroup = true;
};

// Components that were deleted: undo re-creates them, redo deletes them.
class TDeleteCmd : public TAddCmd {
 public:
  void Execute() override { CreateRecorded(); }
  void UnExecute() override { DeleteRecorded(); }

 protected:
  QString ClassName() const override { return QStringLiteral("TDeleteCmd"); }
};

// Property values before and after a change, per component.
class TPropertyCmd : public TCommandBase {
 public:
  struct TPropEntry {
    QString CtrlName;
    QString PropName;
    QVariant Value;
    QVariant OldValue;
    bool IsCompress = false;
  };

  bool IsAutoSelected() const { return FIsAutoSelected; }
  void SetIsAutoSelected(bool Value) { FIsAutoSelected = Value; }
  // The first recording of a property of a component stands.
  void AddPropValue(TFeskComponent* Com, const QString& PropName, const QVariant& OldValue,
                    const QVariant& NewValue, bool IsCompress, bool IsCompareEqual);
  bool HasContent() override;
  int GetContentCount() override { return static_cast<int>(FPropContent.size()); }
  void Execute() override { ApplyValues(true); }
  void UnExecute() override { ApplyValues(false); }
  QString ToString() const override;

 private:
  void ApplyValues(bool IsOld);

  // Keys in the order first recorded.
  std::vector<std::pair<QString, std::vector<TPropEntry>>> FPropContent;
  bool FIsAutoSelected = true;
};

// Z-order changes: undo moves back to the old orders, redo to the new ones.
class TOrderCmd : public TCommandBase {
 public:
  struct TOrderEntry {
    QString GroupPath;
    QString ControlID;
    int OldOrder = 0;
    int NewOrder = 0;
  };

  void AddComponent(TFeskComponent* Com, int OldZOrder, int NewZOrder);
  int GetContentCount() override { return static_cast<int>(FContentList.size()); }
  void Execute() override { ApplyOrders(true); }
  void UnExecute() override { ApplyOrders(false); }

 private:
  void ApplyOrders(bool IsOld);
  std::vector<TOrderEntry> FContentList;
};

// Locks switched on (LtLock) or off (LtUnLock).
class TLockCmd : public TComponentCommandBase {
 public:
  TLockType LockType() const { return FLockType; }
  void SetLockType(TLockType Value) { FLockType = Value; }
  void Execute() override { Apply(true); }
  void UnExecute() override { Apply(false); }

 protected:
  QString ClassName() const override { return QStringLiteral("TLockCmd"); }
  virtual void Lock(TFeskComponent* Com);
  virtual void UnLock(TFeskGroup* AGroup, TFeskComponent* Com);

 private:
  void Apply(bool IsUndo);
  TLockType FLockType = TLockType::LtLock;
};

// Size locks switched on or off.
class TLockSizeCmd : public TLockCmd {
 protected:
  QString ClassName() const override { return QStringLiteral("TLockSizeCmd"); }
  void Lock(TFeskComponent* Com) override;
  void UnLock(TFeskGroup* AGroup, TFeskComponent* Com) override;
};

// Panels added to a multi-panel container: undo takes them away, redo puts
// them back. An entry's group path is the identifier of its direct parent.
class TMultiPanelAddCmd : public TComponentCommandBase {
 public:
  explicit TMultiPanelAddCmd(QString AComID) : FParentGroupID(std::move(AComID)) {}
  void AddComponent(TFeskComponent* Com, const QString& AContent) override;
  void Execute() override { RemovePanels(); }
  void UnExecute() override { RestorePanels(); }

 protected:
  QString ClassName() const override { return QStringLiteral("TMultiPanelAddCmd"); }
  void RemovePanels();
  void RestorePanels();

 private:
  TFeskGroup* FindContainer() const;
  void SelectContainer(TFeskGroup* AContainer) const;
  QString FParentGroupID;
};

// Panels deleted from a multi-panel container, recorded before the deletion.
class TMultiPanelDelCmd : public TMultiPanelAddCmd {
 public:
  using TMultiPanelAddCmd::TMultiPanelAddCmd;
  void Execute() override { RestorePanels(); }
  void UnExecute() override { RemovePanels(); }

 protected:
  QString ClassName() const override { return QStringLiteral("TMultiPanelDelCmd"); }
};

// Recording routines: each records on the undo manager of the component's
// page editor and does nothing off an editor. All but the first free their
// command and go on silently when recording fails.
void AddComponentToPropertyCmd(TFeskComponent* Com, const QString& PropName, const QVariant& OldValue,
                               const QVariant& NewValue);
void AddComponentToAddCmd(TFeskComponent* Com);
void AddListComponentToAddCmd(const QList<TFeskComponent*>& List);
void AddListComponentToDeleteCmd(const QList<TFeskComponent*>& List);
// Whether group editing was entered or left.
TAVLO_ENUM(TEditGroupType, egtEditGroup, egtEndEditGroup)

// Group editing entered or left (see TEditGroupCmd for which groups are meant).
void AddComponentToEditGroupCmd(TFeskGroup* AGroup, TEditGroupType AType, TFeskGroup* AUnGroup);
void AddComponentToLockCmd(TFeskComponent* Com, TLockType Value);
void AddListComponentToLockCmd(const QList<TFeskComponent*>& List, TLockType Value);
void AddComponentToLockSizeCmd(TFeskComponent* Com, TLockType Value);
void AddComponentToOrderCmd(TFeskComponent* Com, int OldZOrder);
// Hands a filled command to the component's editor; a failure frees it.
void RecordComCommand(TFeskComponent* Com, std::unique_ptr<TCommandBase> Cmd);

// The first of the component's interaction entries with that title, or none.
TInteractiveEntry* FindEntryByTitle(TFeskComponent* Com, const QString& Title);

}  // namespace tavlo
