#pragma once

// The interaction page of the side panel: the triggers of the one selected
// component, the targets of the chosen trigger, the commands of the chosen
// target, and the chosen command's parameter frame. Every edit marks the page
// modified and records one undo step.

#include <QListWidget>
#include <QPointer>
#include <memory>

#include "components/base/component_types.h"
#include "core/interaction_model.h"
#include "core/interactive_target_select.h"
#include "interactions/component_tree_selector.h"
#include "platform/message_bus.h"

class QLabel;
class QMenu;
class QScrollArea;

namespace tavlo {

class IFeskPageWorker;
class IInteractiveCmdParamPanel;
class TFeskComponent;
class TLSSpeedButton;

// A list whose rows are reordered by dragging inside it; drops from elsewhere
// are refused.
class TInteractiveListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TInteractiveListBox(QWidget* AOwner);
  // The dragged row and the row it is dropped on.
  std::function<void(int AFrom, int ATo)> OnDragChange;
  std::function<void(QKeyEvent*)> OnKeyDown;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class TFrame_InteractivePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_InteractivePanel(QWidget* AOwner);
  ~TFrame_InteractivePanel() override;

  // Binds the panel to a component (or none) and selects the place the record
  // names.
  void Update(TFeskComponent* ACom, const TInteractiveRecord& ARecord, bool IsClearAll);
  void Clear();
  void InitStrings();

  IFeskPageWorker* FPageWorker = nullptr;  // not owned
  TInteractiveTargetSelectEvent FOnInteractiveTargetSelect;

  TFeskComponent* CurrentCom() const { return FCurrentCom; }
  TInteractiveTarget* CurrentTarget() const { return FCurrentTarget; }
  int SelEntryIndex() const { return FSelEntryIndex; }
  // The shown parameter frame, or none.
  QWidget* ParamPanel() const { return FParamPanel; }
  QWidget* Mask() const { return FMask; }
  TInteractiveComSelector* TargetComSelector() const { return FTargetComSelector; }

  // The three lists carry their model objects.
  static TInteractiveTarget* TargetOfRow(const QListWidgetItem* AItem);
  static TInteractiveCommand* CommandOfRow(const QListWidgetItem* AItem);

  // Reorders by the drag of AFrom onto ATo: targets swap, commands move.
  void Lst_TargetsDragChange(int AFrom, int ATo);
  void Lst_CommandsDragChange(int AFrom, int ATo);
  // Adds a command of that name to the current target, as the add menu does.
  void AddCommand(TInteractiveTarget* ATarget, const QString& ACmdName);
  void DeleteCommand(TInteractiveCommand* ACommand);
  void DoDeleteTarget(TInteractiveTarget* ATarget);
  void OnDeleteAllCommand();
  void OnDeleteAllTargets();
  // The component picked in the selector, handed to the owner.
  void DoAddTarget(TFeskComponent* APicked);
  void UpdateMenuState();

  QLabel* Lab_Events = nullptr;
  QLabel* Lab_Targets = nullptr;
  QLabel* Lab_Comands = nullptr;
  TInteractiveListBox* Lst_Events = nullptr;
  TInteractiveListBox* Lst_Targets = nullptr;
  TInteractiveListBox* Lst_Commands = nullptr;
  TLSSpeedButton* Btn_Add_Target = nullptr;
  TLSSpeedButton* Btn_Target_Menu = nullptr;
  TLSSpeedButton* Btn_TargetParallel = nullptr;
  TLSSpeedButton* Btn_Add_Cmd = nullptr;
  TLSSpeedButton* Btn_Cmd_Menu = nullptr;
  TLSSpeedButton* Btn_Cmd_Parallel = nullptr;
  TLSSpeedButton* Btn_AutoRecovery = nullptr;
  QWidget* Lay_TargetParams = nullptr;
  QMenu* Pop_Taraget = nullptr;
  QMenu* Pop_Target_Drop = nullptr;
  QMenu* Pop_Cmd_Drop = nullptr;
  QMenu* Pop_Cmd = nullptr;
  QMenu* Pop_CmdItems = nullptr;
  QAction* Mu_DeleteSelTarget = nullptr;
  QAction* Mu_DeleteTarget = nullptr;
  QAction* Mu_DeleteAllTargets = nullptr;
  QAction* Mu_DeleteCmd = nullptr;
  QAction* Mu_DeleteAllCmds = nullptr;
  QAction* Mu_DeleteSelCmd = nullptr;

 private:
  class TMaskGuard;

  void BuildFrame();
  int GetSelEntryIndex() const;
  TInteractiveEntry* GetSelEntry() const;
  TInteractiveEvent* FindEvent(const QString& AEventType) const;
  TEventReco* SelEventReco() const;
  TFeskComponent* FindCom(const QString& AComID) const;
  void ShowTargets(TInteractiveEvent* AEvent, TInteractiveTarget* ATarget, TInteractiveCommand* ACommand);
  void ShowCommands(TInteractiveTarget* ATarget, TInteractiveCommand* ACommand);
  void ShowParamPanel(TInteractiveCommand* ACommand);
  void RemoveParamPanel();
  void RemoveTarget(TInteractiveTarget* ATarget);
  void ReselectLastRecord();
  void AfterDelete();
  std::unique_ptr<TInteractiveData> SnapshotEntryData() const;
  void AddUndo(const TInteractiveData* AOldData);
  void MarkModified();
  bool OnlyThisSelected() const;

  void ListBoxItemClick(QListWidget* AList, QListWidgetItem* AItem);
  void ItemCheckChanged(QListWidget* AList, QListWidgetItem* AItem);
  void Btn_Add_TargetClick();
  void Btn_Add_CmdClick();
  void ToggleClick(TLSSpeedButton* AButton);

  QScrollArea* FScrollBox = nullptr;
  TInteractiveTarget* FCurrentTarget = nullptr;  // not owned
  QPointer<TInteractiveComSelector> FTargetComSelector;
  QPointer<QWidget> FParamPanel;
  bool FListboxCheckChangeAllowed = true;
  QPointer<TFeskComponent> FCurrentCom;
  QWidget* FMask = nullptr;
  std::unique_ptr<TInteractiveData> FCommandValueChangeBeforeInteractiveData;
  int FSelEntryIndex = -1;
  TEventRecoList FEvents;
  QMetaObject::Connection FComDestroyed;
  platform::Subscription FLanguageSubscription;
};

}  // namespace tavlo
