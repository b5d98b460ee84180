/*
 * Lets the user join a trigger of one component to a command on another and writes the result to
 * the source's entry. SetCom takes the events the source supports for that target and the commands
 * the target supports, then picks starting rows from earlier choices. A row change in either list
 * rebuilds the sentence below them, and closing with result 1 stores the choice for next time.
 * TInteractiveTargetComSelector::Done runs the dialog, checks the answer and only then adds or
 * reuses a command. List rows are matched by index to FEvents and FCommandNames, so a list and its
 * partner have to change together.
 */
#include "interactions/interaction_set_dialog.h"
#include "interactions/interaction_pictures.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

#include "components/base/fesk_component.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/base/group_kind_interfaces.h"
#include "core/editor_messages.h"
#include "core/page_worker_interfaces.h"
#include "foundation/app_option.h"
#include "foundation/conversions.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "interactions/command_registry.h"
#include "platform/message_bus.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {

// Settings key for the latest choice whatever the target was. It is kept beside the entries stored
// under each target's TypeID.
const QString kInteractionSetDefaultKey = QStringLiteral("_Default_");
constexpr int kInteractionSetCmdNameRole = Qt::UserRole + 1;
// Four pixels of margin on each side of a command cell.
constexpr int kCommandCellMargins = 8;

// Asks the meta-object, so only declared properties count; one attached at run time with
// setProperty is not found. ACom must not be null.
bool InteractionSetHasProp(TFeskComponent* ACom, const char* AName) {
  return ACom->metaObject()->indexOfProperty(AName) >= 0;
}

// The picture names of the command table.
QString CommandPictureName(const QString& ACmdName) {
  // Built on the first call and then kept. A command that is not in the table gives an empty name,
  // which InteractionPicture answers with a null pixmap before it looks for a resource.
  static const QHash<QString, QString> names = {
      {QStringLiteral("Popup State Change"), QStringLiteral("Popup")},
      {QStringLiteral("Switch Stack Panel"), QStringLiteral("StackPanelSwitch")},
      {QStringLiteral("Hover"), QStringLiteral("Hover")},
      {QStringLiteral("Change Visibility"), QStringLiteral("Visible")},
      {QStringLiteral("Move"), QStringLiteral("Move")},
      {QStringLiteral("Rotate"), QStringLiteral("Rotate")},
      {QStringLiteral("Scale"), QStringLiteral("Scale")},
      {QStringLiteral("Resize"), QStringLiteral("Resize")},
      {QStringLiteral("Set Image"), QStringLiteral("Image")},
      {QStringLiteral("Set Text"), QStringLiteral("Text")},
      {QStringLiteral("Set Color"), QStringLiteral("Color")},
      {QStringLiteral("Set Text Color"), QStringLiteral("TextColor2")},
      {QStringLiteral("Terminate"), QStringLiteral("Terminate")},
      {QStringLiteral("Scroll Position"), QStringLiteral("Scroll")},
  };
  return names.value(ACmdName);
}

}  // namespace

QPixmap InteractionCommandPicture(const QString& ACmdName) {
  return InteractionPicture(CommandPictureName(ACmdName));
}

// Builds the widgets at fixed positions and leaves both lists empty until SetCom is called.
TFrm_InteractionSet::TFrm_InteractionSet(QWidget* owner) : TFrm_Dialog(owner) {
  QWidget* area = ContentArea();
  const QString frameStyle = QStringLiteral(
      "QListWidget { border: 1px solid #999999; background: #FAFAFA; }"
      "QListWidget::item:selected { background: #1E88E5; color: white; }");
  FLabel1 = new QLabel(area);
  FLabel1->setObjectName(QStringLiteral("Label1"));
  FLabel1->setGeometry(10, 4, 150, 22);
  FLstEvent = new QListWidget(area);
  FLstEvent->setObjectName(QStringLiteral("lst_Event"));
  FLstEvent->setProperty("StyleLookup", QStringLiteral("listboxInvertstyle"));
  FLstEvent->setStyleSheet(frameStyle);
  FLstEvent->setGeometry(10, 28, 150, 250);
  FLabel2 = new QLabel(area);
  FLabel2->setObjectName(QStringLiteral("Label2"));
  FLabel2->setGeometry(170, 4, 300, 22);
  FLstCommand = new QListWidget(area);
  FLstCommand->setObjectName(QStringLiteral("Lst_Command"));
  FLstCommand->setProperty("StyleLookup", QStringLiteral("listboxInvertstyle"));
  FLstCommand->setStyleSheet(frameStyle);
  FLstCommand->setViewMode(QListView::IconMode);
  FLstCommand->setMovement(QListView::Static);
  FLstCommand->setResizeMode(QListView::Adjust);
  FLstCommand->setIconSize(QSize(32, 32));
  FLstCommand->setWordWrap(true);
  FLstCommand->setGeometry(170, 28, 310, 250);
  // Three columns of 72-high items with 4-pixel margins in the width the
  // scroll bar leaves (a row takes a third cell only when it ends short of
  // the edge), so the grid never has to be laid out again once shown.
  const int inner = FLstCommand->width() - 2 * FLstCommand->frameWidth() -
                    FLstCommand->verticalScrollBar()->sizeHint().width();
  // The minus one keeps three cells narrower than the free width. With a 1-pixel frame and a
  // 16-pixel scroll bar, inner is 310 - 2 - 16 = 292, and (292 - 1) / 3 gives 97, so the three
  // cells take 291. The lower bound of 1 keeps the width positive.
  FLstCommand->setGridSize(QSize(std::max(1, (inner - 1) / 3), 72));
  FLabInfo = new QLabel(area);
  FLabInfo->setObjectName(QStringLiteral("Lab_Info"));
  FLabInfo->setGeometry(10, 286, 470, 22);
  FLabInfo->setWordWrap(true);
  // The sentence names both the trigger and the command, so a change in either list rebuilds it.
  // Code that fills the lists blocks these signals and calls UpdateInfo itself.
  connect(FLstEvent, &QListWidget::currentRowChanged, this, [this] { UpdateInfo(); });
  connect(FLstCommand, &QListWidget::currentRowChanged, this, [this] { UpdateInfo(); });
  SetContentSize(490, 350);
  DoCreateInitia(TDialogButtonTypes{TDialogButtonType::BtOk},
                 TDialogShortKeyTypes{TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape},
                 false);
}

TFrm_InteractionSet::~TFrm_InteractionSet() = default;

// Writes to FLabel1 and FLabel2, so it may run only after the constructor has made them.
void TFrm_InteractionSet::InitStringResource() {
  SetTitle(Msg(TFeskMessageID::msgSelect));
  FLabel1->setText(Msg(TFeskMessageID::msgInteractionHowToTrigger));
  FLabel2->setText(Msg(TFeskMessageID::msgInteractionWantToDo));
}

// Can be called again for another pair, as both lists are rebuilt. If either component is null,
// there are no events, the trigger list stays empty and the info line is cleared.
void TFrm_InteractionSet::SetCom(TFeskComponent* ASourceCom, TFeskComponent* ATargetCom) {
  FSourceCom = ASourceCom;
  FTargetCom = ATargetCom;
  FLstEvent->clear();
  FEvents.Clear();
  if (FSourceCom != nullptr && FTargetCom != nullptr) {
    FSourceCom->QueryInteractiveEventsSupported(FEvents, FTargetCom);
  }
  // Holds back row signals while the events are new but the commands still belong to the previous
  // target. The UpdateInfo call at the end then runs on matching data.
  const QSignalBlocker blockEvents(FLstEvent);
  for (int i = 0; i < FEvents.Count(); ++i) {
    // Giving the list as parent appends the item, so row i stands for event i. ChosenEventRow
    // depends on that.
    auto* item = new QListWidgetItem(FEvents.Items(i)->EventCaption, FLstEvent);
    item->setSizeHint(QSize(0, 30));
  }
  FillCommands();
  ChooseInitial();
  UpdateInfo();
}

// Adds each accepted command to the grid and to FCommandNames in the same pass. A skipped command
// therefore leaves no gap, and a row number is valid in both. A target without a command list
// leaves both empty.
void TFrm_InteractionSet::FillCommands() {
  const QSignalBlocker block(FLstCommand);
  FLstCommand->clear();
  FCommandNames.clear();
  if (FTargetCom == nullptr) return;
  TInteractiveCommandList* supported = FTargetCom->InteractiveCmdsSupported();
  if (supported == nullptr) return;
  const QString none;
  for (int i = 0; i < supported->Count(); ++i) {
    const QString name = supported->Items(i)->CmdName;
    // These two are offered only when source and target are different components.
    if (name == QLatin1String("Popup State Change") || name == QLatin1String("Hover")) {
      if (FSourceCom == FTargetCom) continue;
    } else if (name == QLatin1String("Set Color")) {
      // Needs a declared Color property. ToValue is then set to the target's present colour,
      // directly in the list the target handed out and not in a copy held by the dialog, so it is
      // written even if the user cancels.
      if (!InteractionSetHasProp(FTargetCom, "Color")) continue;
      supported->AssignParam(name, QStringLiteral("ToValue"), none,
                             QVariant::fromValue(static_cast<quint32>(FTargetCom->GetColor())));
    } else if (name == QLatin1String("Set Text Color")) {
      if (!InteractionSetHasProp(FTargetCom, "TextColor")) continue;
      supported->AssignParam(name, QStringLiteral("ToValue"), none, FTargetCom->property("TextColor"));
    } else if (name == QLatin1String("Set Text")) {
      auto* text = qobject_cast<TFeskTextComponent*>(FTargetCom);
      // Text is preferred to MultilineText when a component declares both. The same property is
      // read below for the command's starting value.
      const char* prop = InteractionSetHasProp(FTargetCom, "Text")            ? "Text"
                         : InteractionSetHasProp(FTargetCom, "MultilineText") ? "MultilineText"
                                                                              : nullptr;
      // The command is left out for a component that is not a text component, has neither
      // property, reports IsParseText, or has the type LabelTextInput.
      if (text == nullptr || prop == nullptr || text->IsParseText() ||
          FTargetCom->TypeID() == QLatin1String("LabelTextInput")) {
        continue;
      }
      supported->AssignParam(name, QStringLiteral("ToValue"), none, FTargetCom->property(prop).toString());
    }
    // The title is for display only. A command without a registered title shows its own name, and
    // the name, not the title, is what goes to FCommandNames and the settings.
    QString title = GetRegistryCommandTitle(name);
    if (title.isEmpty()) title = name;
    auto* item = new QListWidgetItem(QIcon(InteractionCommandPicture(name)), title, FLstCommand);
    item->setData(kInteractionSetCmdNameRole, name);
    // Smaller than the grid cell by the margins: a cell of 97 x 72 gives an item of 89 x 64.
    item->setSizeHint(FLstCommand->gridSize() - QSize(kCommandCellMargins, kCommandCellMargins));
    FCommandNames << name;
  }
}

// Picks a starting row in each list by falling back step by step, ending at row 0, or at -1 for an
// empty list. Signals are blocked because SetCom refreshes the sentence afterwards.
void TFrm_InteractionSet::ChooseInitial() {
  const QSignalBlocker blockEvents(FLstEvent);
  const QSignalBlocker blockCommands(FLstCommand);
  TWorkerData& settings = GetAppOption().Worker();
  const QString typeID = FTargetCom != nullptr ? FTargetCom->TypeID() : QString();
  // An empty type counts as not found, so a setting without a value cannot match an event.
  auto eventRow = [this](const QString& type) {
    if (type.isEmpty()) return -1;
    for (int i = 0; i < FEvents.Count(); ++i) {
      if (FEvents.Items(i)->EventType == type) return i;
    }
    return -1;
  };
  QString first;
  // The source's own last interaction comes before the stored default. If its event is not offered
  // for this target, the search goes on with the entry for the target's type and does not return
  // to the default key.
  if (FSourceCom != nullptr && FSourceCom->LastInteractiveRec().Event != nullptr) {
    first = FSourceCom->LastInteractiveRec().Event->EventType;
  } else {
    first = settings.InteractiveEventType().Get(kInteractionSetDefaultKey);
  }
  int row = eventRow(first);
  if (row < 0) row = eventRow(settings.InteractiveEventType().Get(typeID));
  if (row < 0 && FEvents.Count() > 0) row = 0;
  FLstEvent->setCurrentRow(row);

  // Commands use only the settings, not the source's last interaction: first the default key, then
  // the target's type, then row 0.
  int cmd = int(FCommandNames.indexOf(settings.InteractiveCmdName().Get(kInteractionSetDefaultKey)));
  if (cmd < 0) {
    const QString byType = settings.InteractiveCmdName().Get(typeID);
    cmd = byType.isEmpty() ? -1 : int(FCommandNames.indexOf(byType));
  }
  if (cmd < 0 && !FCommandNames.isEmpty()) cmd = 0;
  FLstCommand->setCurrentRow(cmd);
}

// Gives -1 only when there are no events. With events but no current row it answers 0, so
// accepting the dialog without a click still yields a trigger.
int TFrm_InteractionSet::ChosenEventRow() const {
  if (FEvents.Count() == 0) return -1;
  const int row = FLstEvent->currentRow();
  return row >= 0 && row < FEvents.Count() ? row : 0;
}

// Same rule as for events, checked against FCommandNames. UpdateInfo relies on it when it takes
// the item at that row.
int TFrm_InteractionSet::ChosenCommandRow() const {
  if (FCommandNames.isEmpty()) return -1;
  const int row = FLstCommand->currentRow();
  return row >= 0 && row < FCommandNames.size() ? row : 0;
}

QString TFrm_InteractionSet::GetSelEventType() const {
  const int row = ChosenEventRow();
  return row < 0 ? QString() : FEvents.Items(row)->EventType;
}

QString TFrm_InteractionSet::GetSelCommandName() const {
  const int row = ChosenCommandRow();
  return row < 0 ? QString() : FCommandNames.at(row);
}

// Works from the Chosen rows and not the raw current rows, so the sentence describes exactly what
// the GetSel methods would return.
void TFrm_InteractionSet::UpdateInfo() {
  const int eventRow = ChosenEventRow();
  const int cmdRow = ChosenCommandRow();
  if (FTargetCom == nullptr || eventRow < 0 || cmdRow < 0) {
    FLabInfo->clear();
    return;
  }
  const QString trigger = FEvents.Items(eventRow)->EventCaption;
  const QString title = FLstCommand->item(cmdRow)->text();
  const TFeskLangCode code = GetLanguageManager().CurrentLanguageID().LangCode;
  // For these three languages the values are trigger, target caption, command title; for the
  // others the caption is dropped and the title moves from third place to second. A translated
  // text has to place its marks to suit.
  const bool withTarget = code == TFeskLangCode::zh_CN || code == TFeskLangCode::zh_TW ||
                          code == TFeskLangCode::ja_JP;
  // A table text with fewer marks keeps what it has.
  const QStringList values = withTarget ? QStringList{trigger, FTargetCom->Caption(), title}
                                        : QStringList{trigger, title};
  FLabInfo->setText(FormatArgs(Msg(TFeskMessageID::msgInteractionInputDlgInfo), values));
}

// Stores the choice only for result 1. Each part goes under the default key and under the target's
// TypeID, the two keys ChooseInitial reads.
void TFrm_InteractionSet::done(int result) {
  if (result == 1 && FTargetCom != nullptr) {
    TWorkerData& settings = GetAppOption().Worker();
    const QString event = GetSelEventType();
    const QString cmd = GetSelCommandName();
    if (!event.isEmpty()) {
      settings.InteractiveEventType().Push(kInteractionSetDefaultKey, event);
      settings.InteractiveEventType().Push(FTargetCom->TypeID(), event);
    }
    if (!cmd.isEmpty()) {
      settings.InteractiveCmdName().Push(kInteractionSetDefaultKey, cmd);
      settings.InteractiveCmdName().Push(FTargetCom->TypeID(), cmd);
    }
  }
  TFrm_Dialog::done(result);
}

// Every return of false comes before ResultRec is written, so a refusal or a cancelled dialog
// leaves the caller's record as it was.
bool TInteractiveTargetComSelector::Done(TFeskComponent* ASelCom, TInteractiveEntry* AEntry,
                                         TInteractiveRecord& ResultRec, const QVariant& AValue,
                                         const QString& AParamName, const QString& ANewTargetID) {
  if (ASelCom == nullptr || AEntry == nullptr || FPageWorker == nullptr) return false;
  TFeskRootGroup* root = FPageWorker->GetRootGroup();
  if (root == nullptr) return false;
  TFeskComponent* target = root->GetComByID(ANewTargetID, true);
  if (target == nullptr) return false;

  QString eventType;
  QString cmdName;
  {
    // Over the window, which gets the focus back when it closes.
    TFrm_InteractionSet dialog(CurrentModalOrMainForm());
    // Has to come before ShowModal, because the lists are empty until then.
    dialog.SetCom(ASelCom, target);
    const int result = dialog.ShowModal();
    if (result != 1) return false;
    // Copied out here because the dialog is destroyed at the end of this block.
    eventType = dialog.GetSelEventType();
    cmdName = dialog.GetSelCommandName();
  }
  // An accepted dialog can still give an empty name when one of its lists had no rows.
  if (eventType.isEmpty() || cmdName.isEmpty()) return false;

  // Sent before the checks below, so listeners can receive the index of an entry to which nothing
  // is then added.
  const int entryIndex = ASelCom->InteractiveEntries()->GetIndexByItem(AEntry);
  platform::MessageBus::Default().Publish(TFeskEntryIndexChangedMessage(entryIndex));

  // An empty answer means the source accepts the target; any other text is the reason shown to the
  // user.
  const QString refusal = ASelCom->QueryCanSetAsInteractiveTarget(AEntry, eventType, cmdName, target);
  if (!refusal.isEmpty()) {
    TAlert::Ok(refusal);
    return false;
  }
  // The parameter must exist before anything is added.
  if (!AParamName.isEmpty()) {
    TInteractiveCommandList* supported = target->InteractiveCmdsSupported();
    TInteractiveCommand* model = supported != nullptr ? supported->FindByName(cmdName) : nullptr;
    if (model == nullptr || !model->Params().HasParam(AParamName)) {
      TAlert::Ok(InteractionParamMissText());
      return false;
    }
  }

  bool reused = false;
  // Only a multi-panel container can reuse a command. If the entry already has "Set Text" for the
  // same event and target ID, that command is returned instead of a second one being added. Other
  // targets get a new command each time.
  if (dynamic_cast<IMultiPanelContainer*>(target) != nullptr) {
    TInteractiveTarget* existing = AEntry->FindTarget(eventType, target->ID());
    TInteractiveCommand* command = existing != nullptr ? existing->Commands().FindByName(cmdName) : nullptr;
    if (command != nullptr) {
      InitiaInteractiveRecord(ResultRec);
      ResultRec.EntryIndex = entryIndex;
      ResultRec.Event = AEntry->Data()->GetEvent(eventType);
      ResultRec.Behaviour = existing->Master;
      ResultRec.Target = existing;
      ResultRec.Command = command;
      existing->SetTargetCom(target);
      reused = true;
    }
  }
  if (!reused) ResultRec = ASelCom->AddInteractiveCmd(AEntry, eventType, true, cmdName, target);
  // Applies to a reused command as well, so its earlier parameter value is replaced by AValue.
  if (!AParamName.isEmpty() && ResultRec.Command != nullptr) {
    if (TInteractiveCommandParam* param = ResultRec.Command->Params().Find(AParamName)) {
      param->Value = AValue;
    }
  }
  return true;
}

}  // namespace tavlo
