#pragma once

// Undo commands for changes of a page's structure: grouping, masters, group
// editing, interaction edits, and the composite that bundles several commands
// into one step. Like the component commands they keep keys and texts only and
// reach the editor through its interface.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "components/base/component_commands.h"
#include "core/editor_types.h"

namespace pugi {
class xml_document;
}

namespace tavlo {

class TFeskComponent;
class TFeskGroup;
class TInteractiveData;
class TInteractiveEntry;

// A group or master made or dissolved. The entries are the components in
// their ungrouped state. The group's own element (without its children) is
// kept too, so that a group or master made again gets back its caption,
// links, interactions, remark and opacity.
class TGroupCmd : public TComponentCommandBase {
 public:
  TGroupType GroupType() const { return FGroupType; }
  void SetGroupType(TGroupType Value) { FGroupType = Value; }
  // Keeps the key of the group or master instance, its master page (for an
  // instance) and its own element as it is now.
  void SetGroupCom(TFeskComponent* Com);
  // Entries without content keep the component's z-order: dissolving puts
  // the components together at the group's place, and undo puts each back.
  void AddComponent(TFeskComponent* Com, const QString& AContent) override;
  // A group made again takes back the place and size it had when recorded
  // (its children keep theirs on the page), instead of enclosing them.
  void SetIsRestoreBounds(bool Value) { FRestoreBounds = Value; }
  const QString& GroupComKey() const { return FGroupComKey; }
  const QString& MasterID() const { return FMasterID; }
  bool HasContent() override { return true; }
  void Execute() override;
  void UnExecute() override;

 protected:
  QString ClassName() const override { return QStringLiteral("TGroupCmd"); }

 private:
  // Selects the recorded components in the active group; false when one of
  // them is missing.
  bool SelectEntries();
  void DoGroup();
  void DoMaster();
  void DoUnGroup();
  void DoUnMaster();
  void DoEditGroup();
  void DoEndEditGroup();
  // Selects the recorded group alone in the active group; none when it is gone.
  TFeskComponent* SelectGroupCom();
  void RestoreZOrders();
  TFeskGroup* FindGroupCom() const;
  void RestoreOwnProperties(TFeskComponent* ACom) const;
  void RestoreBounds(TFeskComponent* ACom) const;
  // The recorded element of the group; false when there is none.
  bool LoadGroupSource(pugi::xml_document& ADoc) const;

  TGroupType FGroupType = TGroupType::GtGroup;
  QString FGroupComKey;
  QString FMasterID;
  QByteArray FGroupSource;  // compressed element text; empty for none
  bool FRestoreBounds = false;
};

// Group editing entered (egtEditGroup) or left (egtEndEditGroup). On the way
// in the first group is the one asked to enter and the second the innermost
// entered; on the way out the first is the outermost left and the second the
// one asked to leave.
class TEditGroupCmd : public TComponentCommandBase {
 public:
  TEditGroupType EditGroupType() const { return FEditGroupType; }
  void SetEditGroupType(TEditGroupType Value) { FEditGroupType = Value; }
  void SetGroupCom(TFeskComponent* ACom);
  void SetUnEditGroup(TFeskComponent* ACom);
  const QString& EditGroupKey() const { return FEditGroupKey; }
  const QString& UnEditGroupKey() const { return FUnEditGroupKey; }
  bool HasContent() override { return true; }
  void Execute() override;
  void UnExecute() override;

 protected:
  QString ClassName() const override { return QStringLiteral("TEditGroupCmd"); }

 private:
  void Edit(const QString& AKey);
  void EndEdit(const QString& AKey);

  TEditGroupType FEditGroupType = TEditGroupType::egtEditGroup;
  QString FEditGroupKey;
  QString FUnEditGroupKey;
};

// Several commands as one step: undo runs them from the last to the first,
// redo from the first to the last. An error in a child ends the composite.
class TCmdArray : public TCommandBase {
 public:
  // Takes ownership; children are not tested for content.
  void AddCommand(std::unique_ptr<TCommandBase> CmdBase);
  int Count() const { return static_cast<int>(FList.size()); }
  TCommandBase* Command(int index) const { return FList[static_cast<size_t>(index)].get(); }
  int GetContentCount() override { return Count(); }
  void SetPageWorker(IFeskPageWorker* Worker) override;
  void Execute() override;
  void UnExecute() override;
  QString ToString() const override;

 private:
  std::vector<std::unique_ptr<TCommandBase>> FList;
};

// An edit of one interaction entry of a component: undo puts the entry's data
// back as it was, redo as it became, and both show the component's
// interaction selection again.
class TInteractiveCmd : public TCommandBase {
 public:
  // AOldData is the entry's data before the edit; the entry holds the new.
  TInteractiveCmd(TFeskComponent* ACom, const TInteractiveData* AOldData, TInteractiveEntry* AEntry);
  ~TInteractiveCmd() override;
  bool HasContent() override { return true; }
  void Execute() override;
  void UnExecute() override;

  const QString& LastEventType() const { return FLastEventType; }
  const QString& LastTargetID() const { return FLastTargetID; }
  const QString& LastCmdName() const { return FLastCmdName; }

 private:
  void SaveLastRecord(TFeskComponent* ACom);
  void RestoreLastRecord(TFeskComponent* ACom);
  void ApplyData(const TInteractiveData& AData);

  std::unique_ptr<TInteractiveData> FOldData;
  std::unique_ptr<TInteractiveData> FNewData;
  int FLastEntryIndex = 0;
  QString FLastEventType;
  QString FLastTargetID;
  QString FLastCmdName;
  QString FEntryTitle;
  QString FComID;
};

// A selection turned into a repeater: undo takes the repeater out and brings
// the components back as they were, redo does the turn again. Groups are found
// by identifier anywhere on the page, the page's root group by its own.
class TTranstateToRepeaterCmd : public TCommandBase {
 public:
  // ARepeatParentID is the group the repeater was made in, AOldData and
  // ARepeatData copy sheets of the selection before and of the repeater.
  TTranstateToRepeaterCmd(const QString& ARepeatParentID, const QString& AOldEditGroupID, const QString& AOldData,
                          const QString& ARepeatData, std::unique_ptr<QStringList> ASelComIDs,
                          const QString& ARepeatID);
  bool HasContent() override { return true; }
  void Execute() override;
  void UnExecute() override;

 private:
  TFeskGroup* FindGroup(const QString& AGroupID) const;
  // Leaves and enters group editing until the group is the active one; stops
  // where a step changes nothing.
  void RestoreEditGroup(const QString& AGroupID);

  QString FGroupID;
  QString FOldData;
  QString FRepeatData;
  std::unique_ptr<QStringList> FSelComIDs;
  QString FRepeatID;
  QString FOldEditGroupID;
};

}  // namespace tavlo
