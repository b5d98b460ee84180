#pragma once

// The trigger-and-command dialog and the object that runs it for a target
// chosen on the canvas or in the interaction panel.

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "components/base/component_types.h"
#include "core/interaction_model.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QListWidget;

namespace tavlo {

class IFeskPageWorker;
class TFeskComponent;

// The 32 x 32 picture of a command by its name; null for a name without one.
QPixmap InteractionCommandPicture(const QString& ACmdName);

class TFrm_InteractionSet : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_InteractionSet(QWidget* owner = nullptr);
  ~TFrm_InteractionSet() override;

  // Fills the trigger list and the command grid for this source and target and
  // makes the initial choice.
  void SetCom(TFeskComponent* ASourceCom, TFeskComponent* ATargetCom);
  // Empty when nothing can be chosen.
  QString GetSelEventType() const;
  QString GetSelCommandName() const;

  QListWidget* EventList() const { return FLstEvent; }
  QListWidget* CommandList() const { return FLstCommand; }
  QLabel* InfoLabel() const { return FLabInfo; }

  void done(int result) override;

 protected:
  void InitStringResource() override;

 private:
  void FillCommands();
  void ChooseInitial();
  void UpdateInfo();
  int ChosenEventRow() const;
  int ChosenCommandRow() const;

  TFeskComponent* FSourceCom = nullptr;
  TFeskComponent* FTargetCom = nullptr;
  TEventRecoList FEvents;
  QStringList FCommandNames;
  QLabel* FLabel1 = nullptr;
  QLabel* FLabel2 = nullptr;
  QListWidget* FLstEvent = nullptr;
  QListWidget* FLstCommand = nullptr;
  QLabel* FLabInfo = nullptr;
};

// Runs the dialog for a target and adds the chosen command (or reuses the one
// a content panel already has) to the source's entry.
class TInteractiveTargetComSelector {
 public:
  IFeskPageWorker* PageWorker() const { return FPageWorker; }
  void SetPageWorker(IFeskPageWorker* Value) { FPageWorker = Value; }

  // True when a command was added or reused; ResultRec then addresses it.
  // Refusals are shown in an alert and answer false; nothing raises.
  bool Done(TFeskComponent* ASelCom, TInteractiveEntry* AEntry, TInteractiveRecord& ResultRec,
            const QVariant& AValue, const QString& AParamName, const QString& ANewTargetID);

 private:
  IFeskPageWorker* FPageWorker = nullptr;  // not owned
};

// The text that says why a parameter could not take its value.
inline QString InteractionParamMissText() {
  return QStringLiteral("TInteractiveTargetComSelector.Done - AValue miss, please check it.");
}

}  // namespace tavlo
