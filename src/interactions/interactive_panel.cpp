/*
 * Shows and edits the interactions of one component as three linked lists (events, targets,
 * commands) with a parameter frame below them. Update binds a component and fills downwards:
 * ShowTargets calls ShowCommands, which calls ShowParamPanel, and each list falls back to its
 * first row when the wanted one is not found. Rows hold raw pointers into the model, so code that
 * removes model objects also removes or refills their rows. The edits made here take
 * SnapshotEntryData before they touch the model and pass that copy to AddUndo afterwards.
 * FListboxCheckChangeAllowed is off while lists are filled, so list signals count as user actions
 * only when it is on. The component's LastInteractiveRec carries the selection from one refill to
 * the next.
 */
#include "interactions/interactive_panel.h"
#include "interactions/interaction_pictures.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_invisual_interactive_com.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_commands.h"
#include "components/basic/timer_kind.h"
#include "components/containers/content_panel.h"
#include "components/containers/popup_panels.h"
#include "core/page_worker_interfaces.h"
#include "core/undo_manager.h"
#include "editor/page_worker.h"
#include "foundation/errors.h"
#include "foundation/language_types.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "interactions/cmd_param_panel.h"
#include "interactions/command_registry.h"
#include "interactions/component_tree_selector.h"
#include "interactions/interaction_set_dialog.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

constexpr int kPanelRowRole = Qt::UserRole + 1;  // the row's model object
constexpr int kPanelTagRole = Qt::UserRole + 2;  // a target row's remembered command
// Tool bar height in pixels; it leaves 2 above and below the 22 pixel buttons.
constexpr int kPanelToolbarHeight = 26;
// Height of the parameter area while it holds no frame.
constexpr int kPanelEmptyParams = 10;

// Reads back the address stored by SetRowObject. Nothing checks the type, so T must be the type
// stored under that role in that list. A null row, or a role never set, gives null.
template <typename T>
T* RowObject(const QListWidgetItem* AItem, int ARole = kPanelRowRole) {
  return AItem != nullptr ? reinterpret_cast<T*>(AItem->data(ARole).value<quintptr>()) : nullptr;
}

// Stores the bare address and takes no ownership: the row must be deleted or given another object
// before AObject is freed.
template <typename T>
void SetRowObject(QListWidgetItem* AItem, T* AObject, int ARole = kPanelRowRole) {
  AItem->setData(ARole, QVariant::fromValue(reinterpret_cast<quintptr>(AObject)));
}

// The constructor already puts the item in AList, so setting its flags and check state emits
// itemChanged. Callers therefore turn FListboxCheckChangeAllowed off first, or building a row
// would look like a user's click on its box.
QListWidgetItem* CheckRow(QListWidget* AList, const QString& AText, bool AChecked) {
  auto* item = new QListWidgetItem(AText, AList);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
  item->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
  return item;
}

// The tool bars are filled with 0xFFE5E5E5.
class TPanelToolbar : public QWidget {
 public:
  explicit TPanelToolbar(QWidget* AOwner) : QWidget(AOwner) { setFixedHeight(kPanelToolbarHeight); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(0xFFE5E5E5));
  }
};

// Catches every click while the panel works on an action.
class TPanelMask : public QWidget {
 public:
  // Has no background of its own, so the panel stays visible beneath it, and it stays hidden until
  // a TMaskGuard shows it.
  explicit TPanelMask(QWidget* AOwner) : QWidget(AOwner) {
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }

 protected:
  // Accepting the event ends it here; an ignored one would go on to the parent, which is the
  // panel.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// APicture is the picture's name without its common prefix: "add" loads "interaction_add".
// ACheckable is true for the buttons that show an on/off state, such as the parallel ones.
TLSSpeedButton* PanelButton(QWidget* AOwner, const char* AName, const QString& APicture, bool ACheckable) {
  auto* button = new TLSSpeedButton(AOwner);
  button->setObjectName(QLatin1String(AName));
  button->setFixedSize(22, 22);
  button->SetBitmapSize(16);
  button->SetBitmap(InteractionPicture(QStringLiteral("interaction_") + APicture));
  button->SetCanChecked(ACheckable);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

}  // namespace

// Shows the mask for the life of an action, also when it fails.
class TFrame_InteractivePanel::TMaskGuard {
 public:
  // Guards may nest: DeleteCommand holds one while AfterDelete calls Update, which makes another.
  // The inner guard finds the mask already shown and leaves it, so the mask goes away only with
  // the outer one.
  explicit TMaskGuard(TFrame_InteractivePanel* APanel) : FMask(APanel->FMask) {
    // isHidden tells the mask's own state; isVisible would also be false whenever a parent is not
    // on screen.
    FWasHidden = FMask->isHidden();
    // The mask is in no layout, so it takes the panel's present size each time, and it is raised
    // above the widgets it must cover.
    FMask->setGeometry(APanel->rect());
    FMask->raise();
    FMask->show();
  }
  ~TMaskGuard() {
    if (FWasHidden && FMask != nullptr) FMask->hide();
  }

 private:
  // A QPointer, as the mask can be destroyed with the panel while the guard is still alive.
  QPointer<QWidget> FMask;
  bool FWasHidden = true;
};

// --- TInteractiveListBox --------------------------------------------------------

TInteractiveListBox::TInteractiveListBox(QWidget* AOwner) : QListWidget(AOwner) {
  // Dragging is on by default here; a list that must keep its order turns it off after
  // construction, as BuildFrame does for the events.
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// Takes only drags that began in this same list, and only when someone handles the reorder. Rows
// carry raw pointers to model objects, so a row from elsewhere would have no meaning here.
void TInteractiveListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() != this || !OnDragChange) {
    event->ignore();
    return;
  }
  QListWidget::dragEnterEvent(event);
}

void TInteractiveListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this || !OnDragChange) {
    event->ignore();
    return;
  }
  QListWidget::dragMoveEvent(event);
}

// Reports the two row numbers and moves no row itself. A drop on empty space, on the dragged row
// itself or from another source changes nothing.
void TInteractiveListBox::dropEvent(QDropEvent* event) {
  // The panel reorders the model and fills the list again.
  const int from = currentRow();
  QListWidgetItem* onto = itemAt(event->position().toPoint());
  // With a finished move action the view that started the drag would remove the dragged row
  // afterwards. IgnoreAction prevents that, which matters because OnDragChange has by then
  // refilled the list.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (event->source() != this || onto == nullptr || from < 0 || !OnDragChange) return;
  const int to = row(onto);
  if (to != from) OnDragChange(from, to);
}

// The handler sees the key before the list does. It says that it has used the key by ignoring the
// event, and the normal list handling is then skipped.
void TInteractiveListBox::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown) OnKeyDown(event);
  if (!event->isAccepted()) return;
  QListWidget::keyPressEvent(event);
}

// --- TFrame_InteractivePanel ------------------------------------------------------

TFrame_InteractivePanel::TFrame_InteractivePanel(QWidget* AOwner) : QWidget(AOwner) {
  // The order counts: BuildFrame creates the labels, buttons and menus that InitStrings and Clear
  // write to, and the mask must exist before an Update makes a TMaskGuard.
  setObjectName(QStringLiteral("Frame_InteractivePanel"));
  BuildFrame();
  FMask = new TPanelMask(this);
  FMask->setObjectName(QStringLiteral("Mask"));
  resize(width(), 680);
  InitStrings();
  FLanguageSubscription = platform::Subscription(platform::MessageBus::Default().Subscribe<TLanguageChangedMessage>(
      [this](const TLanguageChangedMessage&) {
        InitStrings();
        // The rows and the shown frame take their texts when they are built.
        if (TFeskComponent* com = FCurrentCom) Update(com, com->LastInteractiveRec(), true);
      }));
  // Leaves the panel unbound, with the buttons and menu items disabled to match the empty lists.
  Clear();
}

// The selector goes while the panel is still whole, because its OnSelected callback captures the
// panel. Deleting a null selector does nothing.
TFrame_InteractivePanel::~TFrame_InteractivePanel() {
  if (FComDestroyed) disconnect(FComDestroyed);
  delete FTargetComSelector.data();
  FEvents.Clear();
}

// Builds from top to bottom: three blocks of tool bar and list, the parameter area, the menus,
// then the connections. The connections come last because their handlers use widgets from several
// blocks.
void TFrame_InteractivePanel::BuildFrame() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FScrollBox = new QScrollArea(this);
  FScrollBox->setObjectName(QStringLiteral("Rect_Container"));
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setWidgetResizable(true);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(FScrollBox);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  FScrollBox->setWidget(content);

  // Makes a bar with a label at the left followed by a stretch, so buttons added to its layout
  // later line up at the right end. The label is handed back through the reference, the bar as the
  // result.
  const auto toolbar = [content, column](const char* name, QLabel*& label) {
    auto* bar = new TPanelToolbar(content);
    bar->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(2);
    label = new QLabel(bar);
    row->addWidget(label);
    row->addStretch(1);
    column->addWidget(bar);
    return bar;
  };

  toolbar("Rect_Events_Toolbar", Lab_Events);
  Lab_Events->setObjectName(QStringLiteral("Lab_Events"));
  Lst_Events = new TInteractiveListBox(content);
  Lst_Events->setObjectName(QStringLiteral("Lst_Events"));
  // Overrides the drag mode set by the constructor: the order of the events comes from the
  // component's own list of supported events and is not the user's to change.
  Lst_Events->setDragDropMode(QAbstractItemView::NoDragDrop);
  Lst_Events->setFixedHeight(110);
  column->addWidget(Lst_Events);

  QWidget* targetBar = toolbar("Rect_Targets_toobar", Lab_Targets);
  Lab_Targets->setObjectName(QStringLiteral("Lab_Targets"));
  Btn_Add_Target = PanelButton(targetBar, "Btn_Add_Target", QStringLiteral("add"), false);
  Btn_Target_Menu = PanelButton(targetBar, "Btn_Target_Menu", QStringLiteral("menu"), false);
  Btn_TargetParallel = PanelButton(targetBar, "Btn_TargetParallel", QStringLiteral("parallel"), true);
  for (QWidget* button : {static_cast<QWidget*>(Btn_Add_Target), static_cast<QWidget*>(Btn_Target_Menu),
                          static_cast<QWidget*>(Btn_TargetParallel)}) {
    targetBar->layout()->addWidget(button);
  }
  Lst_Targets = new TInteractiveListBox(content);
  Lst_Targets->setObjectName(QStringLiteral("Lst_Targets"));
  Lst_Targets->setFixedHeight(110);
  Lst_Targets->setContextMenuPolicy(Qt::CustomContextMenu);
  column->addWidget(Lst_Targets);

  QWidget* cmdBar = toolbar("Rect_Cmds_toobar", Lab_Comands);
  Lab_Comands->setObjectName(QStringLiteral("Lab_Comands"));
  Btn_Add_Cmd = PanelButton(cmdBar, "Btn_Add_Cmd", QStringLiteral("add"), false);
  Btn_Cmd_Menu = PanelButton(cmdBar, "Btn_Cmd_Menu", QStringLiteral("menu"), false);
  Btn_Cmd_Parallel = PanelButton(cmdBar, "Btn_Cmd_Parallel", QStringLiteral("parallel"), true);
  Btn_AutoRecovery = PanelButton(cmdBar, "Btn_AutoRecovery", QStringLiteral("autorecovery"), true);
  for (QWidget* button : {static_cast<QWidget*>(Btn_Add_Cmd), static_cast<QWidget*>(Btn_Cmd_Menu),
                          static_cast<QWidget*>(Btn_Cmd_Parallel), static_cast<QWidget*>(Btn_AutoRecovery)}) {
    cmdBar->layout()->addWidget(button);
  }
  Lst_Commands = new TInteractiveListBox(content);
  Lst_Commands->setObjectName(QStringLiteral("Lst_Commands"));
  Lst_Commands->setFixedHeight(110);
  Lst_Commands->setContextMenuPolicy(Qt::CustomContextMenu);
  column->addWidget(Lst_Commands);

  Lay_TargetParams = new QWidget(content);
  Lay_TargetParams->setObjectName(QStringLiteral("Lay_TargetParams"));
  auto* params = new QVBoxLayout(Lay_TargetParams);
  params->setContentsMargins(0, 0, 0, 0);
  Lay_TargetParams->setFixedHeight(kPanelEmptyParams);
  column->addWidget(Lay_TargetParams);
  column->addStretch(1);

  // The actions start without text; InitStrings names them now and again after a change of
  // language.
  Pop_Taraget = new QMenu(this);
  Mu_DeleteSelTarget = Pop_Taraget->addAction(QString());
  Pop_Target_Drop = new QMenu(this);
  Mu_DeleteTarget = Pop_Target_Drop->addAction(QString());
  Mu_DeleteAllTargets = Pop_Target_Drop->addAction(QString());
  Pop_Cmd_Drop = new QMenu(this);
  Mu_DeleteCmd = Pop_Cmd_Drop->addAction(QString());
  Mu_DeleteAllCmds = Pop_Cmd_Drop->addAction(QString());
  Pop_Cmd = new QMenu(this);
  Mu_DeleteSelCmd = Pop_Cmd->addAction(QString());
  Pop_CmdItems = new QMenu(this);
  Pop_CmdItems->setObjectName(QStringLiteral("Pop_CmdItems"));
  Btn_Target_Menu->SetDropDownMenu(Pop_Target_Drop);
  Btn_Cmd_Menu->SetDropDownMenu(Pop_Cmd_Drop);

  // The lambdas read FCurrentTarget or the current row when the action is triggered, not when it
  // is connected, so they act on the selection of that moment.
  connect(Mu_DeleteSelTarget, &QAction::triggered, this, [this] { DoDeleteTarget(FCurrentTarget); });
  connect(Mu_DeleteTarget, &QAction::triggered, this, [this] { DoDeleteTarget(FCurrentTarget); });
  connect(Mu_DeleteAllTargets, &QAction::triggered, this, [this] { OnDeleteAllTargets(); });
  connect(Mu_DeleteCmd, &QAction::triggered, this, [this] { DeleteCommand(CommandOfRow(Lst_Commands->currentItem())); });
  connect(Mu_DeleteSelCmd, &QAction::triggered, this, [this] { DeleteCommand(CommandOfRow(Lst_Commands->currentItem())); });
  connect(Mu_DeleteAllCmds, &QAction::triggered, this, [this] { OnDeleteAllCommand(); });
  // The enabled states are brought up to date just before the menu opens. The position arrives in
  // viewport coordinates, hence the mapping through the viewport.
  connect(Lst_Targets, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateMenuState();
    Pop_Taraget->popup(Lst_Targets->viewport()->mapToGlobal(at));
  });
  connect(Lst_Commands, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateMenuState();
    Pop_Cmd->popup(Lst_Commands->viewport()->mapToGlobal(at));
  });

  // The three lists share their handlers; the list passed along decides which level of the model
  // is meant.
  for (TInteractiveListBox* list : {Lst_Events, Lst_Targets, Lst_Commands}) {
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) { ListBoxItemClick(list, item); });
    connect(list, &QListWidget::itemChanged, this, [this, list](QListWidgetItem* item) { ItemCheckChanged(list, item); });
  }
  // Lets the arrow keys change the shown command too. A mouse click arrives here and again as
  // itemClicked; the second call finds the command already recorded and keeps its frame.
  connect(Lst_Commands, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item != nullptr && FListboxCheckChangeAllowed) ListBoxItemClick(Lst_Commands, item);
  });
  Lst_Targets->OnDragChange = [this](int from, int to) { Lst_TargetsDragChange(from, to); };
  Lst_Commands->OnDragChange = [this](int from, int to) { Lst_CommandsDragChange(from, to); };
  // ignore() tells TInteractiveListBox::keyPressEvent that Delete has been used. It comes before
  // the deletion, which refills this list.
  Lst_Targets->OnKeyDown = [this](QKeyEvent* event) {
    if (event->key() != Qt::Key_Delete) return;
    event->ignore();
    if (FCurrentTarget != nullptr) DoDeleteTarget(FCurrentTarget);
  };
  Lst_Commands->OnKeyDown = [this](QKeyEvent* event) {
    if (event->key() != Qt::Key_Delete) return;
    event->ignore();
    if (TInteractiveCommand* command = CommandOfRow(Lst_Commands->currentItem())) DeleteCommand(command);
  };
  Btn_Add_Target->OnClick = [this](QObject*) { Btn_Add_TargetClick(); };
  Btn_Add_Cmd->OnClick = [this](QObject*) { Btn_Add_CmdClick(); };
  Btn_TargetParallel->OnClick = [this](QObject*) { ToggleClick(Btn_TargetParallel); };
  Btn_Cmd_Parallel->OnClick = [this](QObject*) { ToggleClick(Btn_Cmd_Parallel); };
  Btn_AutoRecovery->OnClick = [this](QObject*) { ToggleClick(Btn_AutoRecovery); };
}

// Sets the fixed texts only. Row captions and frame texts are made during a fill, which is why the
// language handler also calls Update.
void TFrame_InteractivePanel::InitStrings() {
  Lab_Events->setText(Msg(M::msgTrigger));
  Lab_Targets->setText(Msg(M::msgTarget));
  Lab_Comands->setText(Msg(M::msgCommand));
  Btn_Add_Target->setToolTip(Msg(M::msgInteractionAddTarget));
  Btn_Add_Cmd->setToolTip(Msg(M::msgInteractionAddCommand));
  Btn_Cmd_Parallel->setToolTip(Msg(M::msgInteractionWorkerParallel));
  Btn_TargetParallel->setToolTip(Msg(M::msgInteractionWorkerParallel));
  Btn_AutoRecovery->setToolTip(Msg(M::msgInteractionAutoRecovery));
  Mu_DeleteCmd->setText(Msg(M::msgInteractionDeleteCommand));
  Mu_DeleteSelCmd->setText(Msg(M::msgInteractionDeleteCommand));
  Mu_DeleteAllCmds->setText(Msg(M::msgInteractionDeleteAllCommand));
  Mu_DeleteSelTarget->setText(Msg(M::msgInteractionDeleteTarget));
  Mu_DeleteTarget->setText(Msg(M::msgInteractionDeleteTarget));
  Mu_DeleteAllTargets->setText(Msg(M::msgInteractionDeleteAllTarget));
}

// For rows of Lst_Targets only; a null row gives null.
TInteractiveTarget* TFrame_InteractivePanel::TargetOfRow(const QListWidgetItem* AItem) {
  return RowObject<TInteractiveTarget>(AItem);
}

// For rows of Lst_Commands only; a target row keeps its command under kPanelTagRole instead.
TInteractiveCommand* TFrame_InteractivePanel::CommandOfRow(const QListWidgetItem* AItem) {
  return RowObject<TInteractiveCommand>(AItem);
}

// --- binding ----------------------------------------------------------------------

void TFrame_InteractivePanel::Clear() {
  // The old value is put back at the end instead of true, so a caller that had already turned the
  // flag off keeps it off.
  const bool filling = FListboxCheckChangeAllowed;
  FListboxCheckChangeAllowed = false;
  RemoveParamPanel();
  Lst_Commands->clear();
  Lst_Targets->clear();
  Lst_Events->clear();
  // The event rows point into FEvents, so the rows are cleared before it. The last target and last
  // command remembered for each event go with it.
  FEvents.Clear();
  FCurrentTarget = nullptr;
  // Without this, the destruction of a component shown earlier would empty the panel while it
  // shows another one.
  if (FComDestroyed) disconnect(FComDestroyed);
  FCurrentCom = nullptr;
  FListboxCheckChangeAllowed = filling;
  UpdateMenuState();
}

void TFrame_InteractivePanel::Update(TFeskComponent* ACom, const TInteractiveRecord& ARecord, bool IsClearAll) {
  TMaskGuard mask(this);
  // Clear and the reset of the last record below could otherwise change the request while it is
  // still being read.
  TInteractiveRecord record = ARecord;  // ARecord may be the component's own record
  // Set before any FindEvent call, since FindEvent looks in the entry this index selects.
  FSelEntryIndex = record.EntryIndex;
  Clear();
  FCurrentCom = ACom;
  if (ACom != nullptr) {
    // Empties the panel when the component dies, so no row is left pointing at interactions that
    // belonged to it.
    FComDestroyed = connect(ACom, &QObject::destroyed, this, [this] { Clear(); });
  }
  Btn_Add_Target->setEnabled(ACom != nullptr);
  // Components of the invisual kind get no event list, except timers. For the others left out, the
  // lists stay empty.
  const bool listed = ACom != nullptr && (dynamic_cast<TFeskInvisualInteractiveCom*>(ACom) == nullptr ||
                                          dynamic_cast<TFeskTimer*>(ACom) != nullptr);
  if (listed) {
    FListboxCheckChangeAllowed = false;
    TInteractiveRecord& last = ACom->LastInteractiveRec();
    // A remembered record that belongs to another entry, or a request without an entry (-1), must
    // not supply the selection, so it is reset first. When ARecord is the component's own record
    // the indexes agree, and it survives unless the index is -1.
    if (FSelEntryIndex == -1 || FSelEntryIndex != last.EntryIndex) InitiaInteractiveRecord(last);
    ACom->QueryInteractiveEventsSupported(FEvents, nullptr);
    for (const auto& reco : FEvents) {
      TInteractiveEvent* event = FindEvent(reco->EventType);
      const bool used = event != nullptr && event->Behaviours().Count() > 0;
      // Checked needs three things: the entry holds the event, the event has a behaviour, and its
      // own flag is on.
      QListWidgetItem* row = CheckRow(Lst_Events, reco->EventCaption, used && event->IsChecked);
      SetRowObject(row, reco.get());
      // Without the enabled and selectable flags the row is greyed and cannot be picked: the event
      // is offered by the component but has no interactions yet.
      if (!used) row->setFlags(Qt::ItemIsUserCheckable);
    }
    // The selection is chosen in this order: the event in the request, then the remembered record
    // when IsClearAll is set, then the first checked event.
    TInteractiveRecord chosen;
    InitiaInteractiveRecord(chosen);
    if (record.Event != nullptr) {
      chosen = record;
    } else if (IsClearAll) {
      chosen = last;
    } else {
      chosen.EntryIndex = record.EntryIndex;
    }
    // A row is checked only when its event was found above, so FindEvent gives an event here.
    if (chosen.Event == nullptr) {
      for (int i = 0; i < Lst_Events->count(); ++i) {
        if (Lst_Events->item(i)->checkState() == Qt::Checked) {
          chosen.Event = FindEvent(RowObject<TEventReco>(Lst_Events->item(i))->EventType);
          break;
        }
      }
    }
    QListWidgetItem* selected = nullptr;
    // Matched by event type, because the rows hold the supported events from FEvents while
    // chosen.Event belongs to the entry's data.
    if (chosen.Event != nullptr) {
      for (int i = 0; i < Lst_Events->count() && selected == nullptr; ++i) {
        if (RowObject<TEventReco>(Lst_Events->item(i))->EventType == chosen.Event->EventType) selected = Lst_Events->item(i);
      }
      if (selected != nullptr) {
        selected->setCheckState(chosen.Event->IsChecked ? Qt::Checked : Qt::Unchecked);
        Lst_Events->setCurrentItem(selected);
        // The event row is made current before this call, as ShowTargets and ShowCommands record
        // their selection on the row given by SelEventReco.
        ShowTargets(chosen.Event, chosen.Target, chosen.Command);
        // Reads back what was really selected. ShowTargets may have fallen back to the first
        // target or command, and the remembered record must name those.
        chosen.Target = FCurrentTarget;
        chosen.Command = CommandOfRow(Lst_Commands->currentItem());
        CopyInteractiveRecord(chosen, last);
      }
    }
    if (selected == nullptr) Lst_Events->setCurrentItem(nullptr);
    // From here on a changed check box is an edit by the user.
    FListboxCheckChangeAllowed = true;
  }
  UpdateMenuState();
}

// An index outside the entries counts as 0: with two entries, 0 and 1 stand, while -1 and 2 give
// 0. The result is also 0 when there are no entries, so it does not prove that an entry exists.
int TFrame_InteractivePanel::GetSelEntryIndex() const {
  const TInteractiveEntries* entries = FCurrentCom != nullptr ? FCurrentCom->InteractiveEntries() : nullptr;
  if (entries == nullptr) return 0;
  return FSelEntryIndex >= 0 && FSelEntryIndex < entries->GetCount() ? FSelEntryIndex : 0;
}

// Null when nothing is bound or the component has no entries; the count is checked here because
// GetSelEntryIndex would still answer 0.
TInteractiveEntry* TFrame_InteractivePanel::GetSelEntry() const {
  const TInteractiveEntries* entries = FCurrentCom != nullptr ? FCurrentCom->InteractiveEntries() : nullptr;
  if (entries == nullptr || entries->GetCount() == 0) return nullptr;
  return entries->Items(GetSelEntryIndex());
}

// Looks in the selected entry only. The result is null when there is no entry, no data or no such
// event, and callers rely on that to skip events that are not in use.
TInteractiveEvent* TFrame_InteractivePanel::FindEvent(const QString& AEventType) const {
  TInteractiveEntry* entry = GetSelEntry();
  return entry != nullptr && entry->Data() != nullptr ? entry->Data()->GetEvent(AEventType) : nullptr;
}

// Qt keeps the current row apart from the selected one, and a row can be current without being
// selected. Both are required here, so null means that no event is chosen.
TEventReco* TFrame_InteractivePanel::SelEventReco() const {
  QListWidgetItem* row = Lst_Events->currentItem();
  return row != nullptr && row->isSelected() ? RowObject<TEventReco>(row) : nullptr;
}

// Searches from the page's root group, so without a page worker or a root group nothing is found
// and the result is null.
TFeskComponent* TFrame_InteractivePanel::FindCom(const QString& AComID) const {
  TFeskGroup* root = FPageWorker != nullptr ? FPageWorker->GetRootGroup() : nullptr;
  return root != nullptr ? root->GetComByID(AComID, true) : nullptr;
}

void TFrame_InteractivePanel::ShowTargets(TInteractiveEvent* AEvent, TInteractiveTarget* ATarget,
                                          TInteractiveCommand* ACommand) {
  // Fills the target list for AEvent and then the commands of the selected target. ATarget and
  // ACommand are wishes: when no row matches, the first row is taken.
  const bool filling = FListboxCheckChangeAllowed;
  FListboxCheckChangeAllowed = false;
  Lst_Commands->clear();
  Lst_Targets->clear();
  RemoveParamPanel();
  FCurrentTarget = ATarget;
  // An event without behaviours has nothing to run, so it is unchecked in the model and the lists
  // below stay empty.
  if (AEvent->Behaviours().Count() == 0) {
    AEvent->IsChecked = false;
    FListboxCheckChangeAllowed = filling;
    return;
  }
  // The panel shows and edits the first behaviour of an event; its mode decides whether the
  // targets run in parallel or in sequence.
  TInteractiveBehaviour* behaviour = AEvent->Behaviours().Items(0);
  Btn_TargetParallel->SetIsChecked(behaviour->ExecMode == TInteractiveExecuteMode::emParallel);
  QListWidgetItem* selected = nullptr;
  for (const auto& target : behaviour->Targets()) {
    QString caption = Msg(M::msgSelf);
    // The component itself is shown under the word for self. Another target is looked up by ID
    // again at each fill, since the ID is what the model keeps.
    if (target->TargetID != FCurrentCom->ID()) {
      TFeskComponent* com = FindCom(target->TargetID);
      target->SetTargetCom(com);
      // A target whose component is not found still gets a row, with an empty caption, so it can
      // be selected and deleted.
      caption = com != nullptr ? InteractionTargetName(com) : QString();
    }
    QListWidgetItem* row = CheckRow(Lst_Targets, caption, target->IsChecked);
    SetRowObject(row, target.get());
    if (target.get() == ATarget) selected = row;
  }
  if (selected == nullptr && Lst_Targets->count() > 0) selected = Lst_Targets->item(0);
  Lst_Targets->setCurrentItem(selected);
  TInteractiveTarget* target = TargetOfRow(selected);
  // Remembered per event, so that clicking back to this event selects the same target.
  // ListBoxItemClick reads it, and it lasts until Clear empties FEvents.
  if (TEventReco* reco = SelEventReco()) reco->LastTarget = target != nullptr ? target->TargetID : QString();
  FCurrentTarget = target;
  if (target != nullptr) ShowCommands(target, ACommand);
  FListboxCheckChangeAllowed = filling;
}

void TFrame_InteractivePanel::ShowCommands(TInteractiveTarget* ATarget, TInteractiveCommand* ACommand) {
  // Fills the command list of one target and opens the frame of the selected command; as in
  // ShowTargets, the first command is taken when ACommand is not in the list.
  const bool filling = FListboxCheckChangeAllowed;
  FListboxCheckChangeAllowed = false;
  Lst_Commands->clear();
  RemoveParamPanel();
  Btn_Cmd_Parallel->SetIsChecked(ATarget->ExecMode == TInteractiveExecuteMode::emParallel);
  Btn_AutoRecovery->SetIsChecked(ATarget->IsAutoRecovery);
  QListWidgetItem* selected = nullptr;
  for (const auto& command : ATarget->Commands()) {
    QListWidgetItem* row = CheckRow(Lst_Commands, GetRegistryCommandTitle(command->CmdName), command->IsChecked);
    SetRowObject(row, command.get());
    if (command.get() == ACommand) selected = row;
  }
  if (selected == nullptr && Lst_Commands->count() > 0) selected = Lst_Commands->item(0);
  Lst_Commands->setCurrentItem(selected);
  TInteractiveCommand* command = CommandOfRow(selected);
  if (TEventReco* reco = SelEventReco()) reco->LastCommand = command != nullptr ? command->CmdName : QString();
  // The target row keeps its command too, so switching between targets comes back to the command
  // last shown for each.
  if (QListWidgetItem* targetRow = Lst_Targets->currentItem()) SetRowObject(targetRow, command, kPanelTagRole);
  if (command != nullptr) ShowParamPanel(command);
  FListboxCheckChangeAllowed = filling;
}

// Deletes the frame at once and shrinks its area. Calling it with no frame is fine, so callers
// need not check first.
void TFrame_InteractivePanel::RemoveParamPanel() {
  delete FParamPanel.data();
  FParamPanel = nullptr;
  Lay_TargetParams->setFixedHeight(kPanelEmptyParams);
}

// The command's name selects the factory for its frame. A command without a registered frame
// leaves the parameter area empty.
void TFrame_InteractivePanel::ShowParamPanel(TInteractiveCommand* ACommand) {
  RemoveParamPanel();
  TCommandFrameFactory factory = GetCommandFrameClass(ACommand->CmdName);
  if (!factory) return;
  QWidget* widget = factory(Lay_TargetParams);
  // A widget that does not implement the parameter interface could not be given the command, so it
  // is deleted again.
  auto* panel = dynamic_cast<IInteractiveCmdParamPanel*>(widget);
  if (panel == nullptr) {
    delete widget;
    return;
  }
  // Stored before the frame is filled, so RemoveParamPanel can still delete it when filling fails
  // halfway.
  FParamPanel = widget;
  Lay_TargetParams->layout()->addWidget(widget);
  if (auto* frame = qobject_cast<TCmdParamFrame*>(widget)) {
    // The area follows the frame when it grows or shrinks; a signal from a frame that is no longer
    // the shown one is passed over.
    connect(frame, &TCmdParamFrame::HeightChanged, this, [this, frame] {
      if (FParamPanel == frame) Lay_TargetParams->setFixedHeight(frame->maximumHeight());
    });
  }
  try {
    // The target component is looked up and set on both target and command before SetCommandValue,
    // so the frame finds it there when it reads them.
    if (FCurrentTarget != nullptr) FCurrentTarget->SetTargetCom(FindCom(FCurrentTarget->TargetID));
    ACommand->SetTargetCom(FCurrentTarget != nullptr ? FCurrentTarget->TargetCom() : nullptr);
    // Changes are disallowed while the frame takes its values, and the handlers are attached only
    // afterwards, so loading a command is not taken for an edit.
    panel->SetIsChangeAllow(false);
    panel->SetCommandValue(FCurrentTarget, ACommand);
    // Relies on the before-change handler having stored a snapshot. Without one the change is
    // neither marked on the page nor added to the undo list.
    panel->SetOnCommandValueChange([this](QObject*) {
      if (FCurrentCom == nullptr || FCommandValueChangeBeforeInteractiveData == nullptr) return;
      MarkModified();
      AddUndo(FCommandValueChangeBeforeInteractiveData.get());
      // Used up by this change, so the next one needs a fresh snapshot of its own.
      FCommandValueChangeBeforeInteractiveData.reset();
    });
    panel->SetOnCommandValueChangeBefore([this](QObject*) { FCommandValueChangeBeforeInteractiveData = SnapshotEntryData(); });
    panel->SetIsChangeAllow(true);
  } catch (const std::exception& error) {
    // The frame stays as far as it was built.
    TLogger::GetInstance().Error(QStringLiteral("TFrame_InteractivePanel.ShowParamPanel : ") +
                                 QString::fromUtf8(error.what()));
  }
  // A frame that limits its height sets the area's height: a maximum of 120 gives 120. One without
  // a limit reports QWIDGETSIZE_MAX, which is no usable height, so its size hint is taken.
  const int height = widget->maximumHeight() < QWIDGETSIZE_MAX ? widget->maximumHeight() : widget->sizeHint().height();
  Lay_TargetParams->setFixedHeight(height);
}

// --- edits --------------------------------------------------------------------------

std::unique_ptr<TInteractiveData> TFrame_InteractivePanel::SnapshotEntryData() const {
  // Copies the selected entry's data into a new object owned by the caller. It must run before the
  // model changes, or undo would get the new state as the old one. Null when there is nothing to
  // copy, which AddUndo accepts.
  TInteractiveEntry* entry = GetSelEntry();
  if (FCurrentCom == nullptr || entry == nullptr || entry->Data() == nullptr) return nullptr;
  auto copy = std::make_unique<TInteractiveData>();
  entry->Data()->AssignTo(copy.get());
  return copy;
}

// Called after the change, with the data from before it and the live entry. AOldData stays owned
// by the caller. Without old data, entry, page worker or undo manager nothing is recorded.
void TFrame_InteractivePanel::AddUndo(const TInteractiveData* AOldData) {
  TInteractiveEntry* entry = GetSelEntry();
  if (AOldData == nullptr || entry == nullptr || FPageWorker == nullptr) return;
  if (TUndoManager* undo = FPageWorker->GetUndoManager()) {
    undo->AddCommand(std::make_unique<TInteractiveCmd>(FCurrentCom, AOldData, entry));
  }
}

void TFrame_InteractivePanel::MarkModified() {
  if (FPageWorker != nullptr) FPageWorker->SetCurrentPageIsModified(true);
}

// True when the page's active group has exactly one selected item and it is the bound component.
// DoAddTarget and ReselectLastRecord do nothing otherwise.
bool TFrame_InteractivePanel::OnlyThisSelected() const {
  TFeskGroup* group = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  return group != nullptr && group->SelItems().size() == 1 && group->SelItems().first() == FCurrentCom;
}

// Brings the lists below the clicked row up to date and writes the new selection to the
// component's last record. Clicks that come while the lists are being filled, or with nothing
// bound, are ignored.
void TFrame_InteractivePanel::ListBoxItemClick(QListWidget* AList, QListWidgetItem* AItem) {
  if (AItem == nullptr || !FListboxCheckChangeAllowed || FCurrentCom == nullptr) return;
  TMaskGuard mask(this);
  AList->setFocus();
  TInteractiveRecord& last = FCurrentCom->LastInteractiveRec();
  if (AList == Lst_Events) {
    auto* reco = RowObject<TEventReco>(AItem);
    TInteractiveEvent* event = FindEvent(reco->EventType);
    if (event != nullptr && AItem->isSelected()) {
      // Looks for the target this event showed last. Both stay null when it is gone, and
      // ShowTargets then takes the first target and its first command.
      TInteractiveTarget* target = nullptr;
      TInteractiveCommand* command = nullptr;
      if (event->Behaviours().Count() > 0) {
        for (const auto& t : event->Behaviours().Items(0)->Targets()) {
          if (t->TargetID == reco->LastTarget) target = t.get();
        }
      }
      if (target != nullptr) command = target->Commands().FindByName(reco->LastCommand);
      ShowTargets(event, target, command);
    }
    // Taken from the lists after the fill, so the record holds what is really selected, including
    // the fallback rows.
    last.Event = event;
    last.Target = FCurrentTarget;
    last.Command = CommandOfRow(Lst_Commands->currentItem());
    UpdateMenuState();
  } else if (AList == Lst_Targets) {
    TInteractiveTarget* target = TargetOfRow(AItem);
    FCurrentTarget = target;
    // The command remembered on the row; a row not shown before has none, which selects the first
    // command.
    ShowCommands(target, RowObject<TInteractiveCommand>(AItem, kPanelTagRole));
    last.Target = target;
    last.Command = CommandOfRow(Lst_Commands->currentItem());
    if (TEventReco* reco = SelEventReco()) reco->LastTarget = target->TargetID;
    UpdateMenuState();
  } else {
    TInteractiveCommand* command = CommandOfRow(AItem);
    // The frame is built anew only for another command, so a second click on the same row does not
    // disturb the open frame.
    if (FParamPanel == nullptr || last.Command != command) ShowParamPanel(command);
    last.Command = command;
    if (TEventReco* reco = SelEventReco()) reco->LastCommand = command->CmdName;
    if (QListWidgetItem* targetRow = Lst_Targets->currentItem()) SetRowObject(targetRow, command, kPanelTagRole);
    // Auto-recovery cannot be switched for a Terminate command.
    Btn_AutoRecovery->setEnabled(command->CmdName != QLatin1String("Terminate"));
  }
}

// Carries a check box over to the IsChecked flag of the event, target or command behind the row,
// with undo.
void TFrame_InteractivePanel::ItemCheckChanged(QListWidget* AList, QListWidgetItem* AItem) {
  if (!FListboxCheckChangeAllowed || FCurrentCom == nullptr) return;
  const bool checked = AItem->checkState() == Qt::Checked;
  bool* flag = nullptr;
  if (AList == Lst_Events) {
    TInteractiveEvent* event = FindEvent(RowObject<TEventReco>(AItem)->EventType);
    if (event != nullptr) flag = &event->IsChecked;
  } else if (AList == Lst_Targets) {
    flag = &TargetOfRow(AItem)->IsChecked;
  } else {
    flag = &CommandOfRow(AItem)->IsChecked;
  }
  // itemChanged is emitted for any change of a row's data, for example when SetRowObject stores a
  // target row's command. Comparing with the model lets only a real change of the box through and
  // keeps the undo list free of empty steps.
  if (flag == nullptr || *flag == checked) return;
  // Must come before the flag is written, as undo needs the old value.
  std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
  *flag = checked;
  MarkModified();
  if (auto* worker = dynamic_cast<TFeskPageWorker*>(FPageWorker)) worker->SavePageComsData(false);
  AddUndo(old.get());
  // Ticking a box also selects its row, so the lists below show what belongs to it.
  AList->setCurrentItem(AItem);
  ListBoxItemClick(AList, AItem);
}

// AFrom and ATo are row numbers and equal the positions in the model, because ShowTargets adds one
// row per target in model order.
void TFrame_InteractivePanel::Lst_TargetsDragChange(int AFrom, int ATo) {
  TEventReco* reco = SelEventReco();
  TInteractiveEvent* event = reco != nullptr ? FindEvent(reco->EventType) : nullptr;
  if (event == nullptr || event->Behaviours().Count() == 0) return;
  auto& targets = event->Behaviours().Items(0)->Targets().RawItems();
  if (AFrom < 0 || ATo < 0 || AFrom >= static_cast<int>(targets.size()) || ATo >= static_cast<int>(targets.size())) return;
  TMaskGuard mask(this);
  std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
  // The two targets change places and the others stay: dragging row 0 onto row 2 turns A B C D
  // into C B A D.
  std::swap(targets[static_cast<size_t>(AFrom)], targets[static_cast<size_t>(ATo)]);
  MarkModified();
  AddUndo(old.get());
  // Naming the selected event makes Update show it again; the record's target is still valid, as
  // the swap moves the owners and not the target objects.
  TInteractiveRecord record = FCurrentCom->LastInteractiveRec();
  record.Event = event;
  Update(FCurrentCom, record, true);
}

// The same steps as for targets, but on the commands of the current target, and with a move
// instead of a swap.
void TFrame_InteractivePanel::Lst_CommandsDragChange(int AFrom, int ATo) {
  if (FCurrentTarget == nullptr) return;
  auto& commands = FCurrentTarget->Commands().RawItems();
  if (AFrom < 0 || ATo < 0 || AFrom >= static_cast<int>(commands.size()) || ATo >= static_cast<int>(commands.size())) return;
  TMaskGuard mask(this);
  std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
  // After the erase, inserting at ATo puts the command at exactly that position in either
  // direction. With A B C D, 0 to 2 gives B C A D and 3 to 1 gives A D B C.
  auto moved = std::move(commands[static_cast<size_t>(AFrom)]);
  commands.erase(commands.begin() + AFrom);
  commands.insert(commands.begin() + ATo, std::move(moved));
  MarkModified();
  AddUndo(old.get());
  Update(FCurrentCom, FCurrentCom->LastInteractiveRec(), true);
}

// Serves the two parallel buttons and the auto-recovery button; which one was clicked decides
// whether the behaviour or the current target is changed.
void TFrame_InteractivePanel::ToggleClick(TLSSpeedButton* AButton) {
  if (FCurrentCom == nullptr) return;
  // The new state is the opposite of what the button reports while OnClick runs.
  const bool on = !AButton->IsChecked();
  const auto mode = on ? TInteractiveExecuteMode::emParallel : TInteractiveExecuteMode::emSequence;
  // Taken before it is known whether there is anything to change; on the early returns below the
  // copy is simply dropped.
  std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
  if (AButton == Btn_TargetParallel) {
    TEventReco* reco = SelEventReco();
    TInteractiveEvent* event = reco != nullptr ? FindEvent(reco->EventType) : nullptr;
    if (event == nullptr || event->Behaviours().Count() == 0) return;
    event->Behaviours().Items(0)->ExecMode = mode;
  } else if (FCurrentTarget == nullptr) {
    return;
  } else if (AButton == Btn_Cmd_Parallel) {
    FCurrentTarget->ExecMode = mode;
  } else {
    FCurrentTarget->IsAutoRecovery = on;
  }
  MarkModified();
  AddUndo(old.get());
}

// Opens a fresh selector for picking the target component, replacing one that is still open. The
// target is added later, when OnSelected calls DoAddTarget.
void TFrame_InteractivePanel::Btn_Add_TargetClick() {
  if (FCurrentCom == nullptr || FPageWorker == nullptr) return;
  delete FTargetComSelector.data();
  FTargetComSelector = new TInteractiveComSelector(this);
  FTargetComSelector->setObjectName(QStringLiteral("TargetComSelector"));
  // The callbacks hold a guarded pointer of their own, since FTargetComSelector may by then point
  // to another selector or to none.
  QPointer<TInteractiveComSelector> selector = FTargetComSelector;
  FTargetComSelector->OnSelected = [this, selector](QObject*, TFeskComponent* picked) {
    // The popup is closed before the target is added. The selector is deleted later and not at
    // once, because this code runs inside its own callback.
    if (selector != nullptr) selector->ClosePopup();
    DoAddTarget(picked);
    if (selector != nullptr) selector->deleteLater();
  };
  FTargetComSelector->CloseSelf = [selector] {
    if (selector != nullptr) selector->deleteLater();
  };
  TEventReco* reco = SelEventReco();
  FTargetComSelector->Popup(window(), Btn_Add_Target, reco != nullptr ? reco->EventType : QString(), FPageWorker);
}

// Does not change the model itself: it works out which component and property value are meant and
// passes them to FOnInteractiveTargetSelect. Nothing happens unless the bound component is the
// only one selected.
void TFrame_InteractivePanel::DoAddTarget(TFeskComponent* APicked) {
  TInteractiveEntry* entry = GetSelEntry();
  if (APicked == nullptr || entry == nullptr || !OnlyThisSelected()) return;
  // The picked component is looked up again by ID, so what goes on is the one found under the
  // page's root group.
  TFeskComponent* com = FindCom(APicked->ID());
  if (com == nullptr || !FOnInteractiveTargetSelect) return;
  const auto isSwitchable = [](const TFeskComponent* c) {
    return c != nullptr && (c->TypeID() == QLatin1String("StackPanel") || c->TypeID() == QLatin1String("ContentPanel"));
  };
  TFeskComponent* source = FCurrentCom;
  // Picking the switching panel itself targets its SelecedIndex with the value 0, its first page.
  if (isSwitchable(com)) {
    FOnInteractiveTargetSelect(this, source, 0, QStringLiteral("SelecedIndex"), com->ID(), entry);
  } else if (TFeskGroup* parent = com->ParentGroup(); isSwitchable(parent)) {
    // Picking a direct child of such a panel means switching to that page: the panel becomes the
    // target and the child's position the value, so the third child gives 2.
    FOnInteractiveTargetSelect(this, source, static_cast<int>(parent->Items().indexOf(com)),
                               QStringLiteral("SelecedIndex"), parent->ID(), entry);
  } else {
    // Any other component becomes the target itself, with no property named.
    FOnInteractiveTargetSelect(this, source, QString(), QString(), com->ID(), entry);
  }
}

// Offers the commands that the current target's component supports. Popup panels and components
// without commands open no menu.
void TFrame_InteractivePanel::Btn_Add_CmdClick() {
  TFeskComponent* target = FCurrentTarget != nullptr ? FCurrentTarget->TargetCom() : nullptr;
  if (target == nullptr || dynamic_cast<TFeskPopupPanelBase*>(target) != nullptr) return;
  const TInteractiveCommandList* offered = target->InteractiveCmdsSupported();
  if (offered == nullptr || offered->Count() == 0) return;
  // The menu is filled anew on each click, because the offered commands depend on the target.
  Pop_CmdItems->clear();
  for (const auto& command : *offered) {
    const QString name = command->CmdName;
    QAction* action = Pop_CmdItems->addAction(GetRegistryCommandTitle(name));
    action->setData(name);
    // The name is copied into the handler, as the menu outlives this call; the target is read when
    // an entry is chosen.
    connect(action, &QAction::triggered, this, [this, name] { AddCommand(FCurrentTarget, name); });
  }
  Pop_CmdItems->popup(Btn_Add_Cmd->mapToGlobal(QPoint(0, Btn_Add_Cmd->height())));
}

// Adds the command to the selected event for the target's component, then shows it as the new
// selection.
void TFrame_InteractivePanel::AddCommand(TInteractiveTarget* ATarget, const QString& ACmdName) {
  TEventReco* reco = SelEventReco();
  TInteractiveEntry* entry = GetSelEntry();
  if (ATarget == nullptr || ATarget->TargetCom() == nullptr || reco == nullptr || entry == nullptr) return;
  TMaskGuard mask(this);
  std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
  TInteractiveRecord record =
      FCurrentCom->AddInteractiveCmd(entry, reco->EventType, true, ACmdName, ATarget->TargetCom());
  MarkModified();
  AddUndo(old.get());
  // The index is set before the record is stored: Update resets a last record whose entry index
  // differs from the requested one.
  record.EntryIndex = GetSelEntryIndex();
  CopyInteractiveRecord(record, FCurrentCom->LastInteractiveRec());
  Update(FCurrentCom, record, true);
}

// Takes out a target together with its rows and commands, and the event too when this was its last
// target. It makes no snapshot and no refill; the callers do both. Without a selected event it
// returns and removes nothing.
void TFrame_InteractivePanel::RemoveTarget(TInteractiveTarget* ATarget) {
  TEventReco* reco = SelEventReco();
  if (ATarget == nullptr || reco == nullptr) return;
  // Copied first, as the target is needed by ID after its commands and rows are gone.
  const QString id = ATarget->TargetID;
  // Runs backwards so that removing a row does not shift those still to be visited. takeItem hands
  // the row over, so it must be deleted here.
  for (int i = Lst_Targets->count() - 1; i >= 0; --i) {
    if (TargetOfRow(Lst_Targets->item(i)) == ATarget) delete Lst_Targets->takeItem(i);
  }
  RemoveParamPanel();
  Lst_Commands->clear();
  ATarget->Commands().Clear();
  if (FCurrentTarget == ATarget) FCurrentTarget = nullptr;
  TInteractiveEvent* event = FindEvent(reco->EventType);
  if (event != nullptr) event->RemoveTargetByID(id);
  if (Lst_Targets->count() == 0) {
    // The check mark is cleared with the flag off, or itemChanged would treat it as an edit by the
    // user and add an undo step of its own.
    const bool filling = FListboxCheckChangeAllowed;
    FListboxCheckChangeAllowed = false;
    Lst_Targets->setCurrentItem(nullptr);
    if (QListWidgetItem* row = Lst_Events->currentItem()) row->setCheckState(Qt::Unchecked);
    TInteractiveEntry* entry = GetSelEntry();
    // An event without targets is not kept in the entry. Its pointer in the last record is stale
    // from here on, and ReselectLastRecord therefore only compares it.
    if (event != nullptr && entry != nullptr) entry->Data()->Events().Remove(event);
    Lst_Events->setCurrentItem(nullptr);
    FListboxCheckChangeAllowed = filling;
  }
}

// Removes one command, and the whole target when it was the only one. The order is fixed:
// snapshot, removal, ReselectLastRecord, then AfterDelete, which refills the lists from the
// record.
void TFrame_InteractivePanel::DeleteCommand(TInteractiveCommand* ACommand) {
  if (ACommand == nullptr || FCurrentTarget == nullptr) return;
  TMaskGuard mask(this);
  std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
  TInteractiveRecord& last = FCurrentCom->LastInteractiveRec();
  // Cleared before the command is destroyed, because ReselectLastRecord reads the command's name
  // through this pointer.
  if (last.Command == ACommand) last.Command = nullptr;
  RemoveParamPanel();
  // A target with no commands left has nothing to do, so it goes as well.
  if (Lst_Commands->count() < 2) {
    RemoveTarget(FCurrentTarget);
  } else {
    // The row goes before the command it points to. Removing the current row makes Qt choose a
    // neighbour, and the currentItemChanged handler records that neighbour's command as the last
    // one.
    for (int i = Lst_Commands->count() - 1; i >= 0; --i) {
      if (CommandOfRow(Lst_Commands->item(i)) == ACommand) delete Lst_Commands->takeItem(i);
    }
    FCurrentTarget->Commands().Remove(ACommand);
  }
  ReselectLastRecord();
  AfterDelete();
  AddUndo(old.get());
}

// Clears the commands of the current target and then removes the target, the same end as deleting
// the commands one by one.
void TFrame_InteractivePanel::OnDeleteAllCommand() {
  if (Lst_Commands->count() == 0 || FCurrentTarget == nullptr) return;
  TMaskGuard mask(this);
  std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
  // ReselectLastRecord would otherwise read the name of a command that has just been destroyed.
  FCurrentCom->LastInteractiveRec().Command = nullptr;
  RemoveParamPanel();
  Lst_Commands->clear();
  FCurrentTarget->Commands().Clear();
  if (QListWidgetItem* row = Lst_Targets->currentItem()) {
    // The type is spelled out because it cannot be deduced from nullptr. The row must not keep the
    // address of a destroyed command.
    SetRowObject<TInteractiveCommand>(row, nullptr, kPanelTagRole);
    const bool filling = FListboxCheckChangeAllowed;
    FListboxCheckChangeAllowed = false;
    row->setCheckState(Qt::Unchecked);
    FListboxCheckChangeAllowed = filling;
    RemoveTarget(TargetOfRow(row));
  }
  ReselectLastRecord();
  AfterDelete();
  AddUndo(old.get());
}

// Deletes one target, from the menus or the Delete key. A failure is logged and goes no further,
// and the mask guard outside the try block still takes the mask away.
void TFrame_InteractivePanel::DoDeleteTarget(TInteractiveTarget* ATarget) {
  if (ATarget == nullptr || FCurrentCom == nullptr) return;
  TMaskGuard mask(this);
  try {
    std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
    TInteractiveRecord& last = FCurrentCom->LastInteractiveRec();
    // Target and command are cleared together, as the command belongs to the target and is
    // destroyed with it.
    if (last.Target == ATarget) {
      last.Target = nullptr;
      last.Command = nullptr;
    }
    RemoveTarget(ATarget);
    ReselectLastRecord();
    AfterDelete();
    AddUndo(old.get());
  } catch (const std::exception& error) {
    TLogger::GetInstance().Error(QStringLiteral("TFrame_InteractivePanel.DoDeleteTarget : ") +
                                 QString::fromUtf8(error.what()));
  }
}

void TFrame_InteractivePanel::OnDeleteAllTargets() {
  // The selected event is a condition for the loop below: without one RemoveTarget returns without
  // taking a row, and the loop would not end. The event row stays selected until the last target
  // is gone.
  if (Lst_Targets->count() == 0 || SelEventReco() == nullptr) return;
  TMaskGuard mask(this);
  std::unique_ptr<TInteractiveData> old = SnapshotEntryData();
  TInteractiveRecord& last = FCurrentCom->LastInteractiveRec();
  last.Target = nullptr;
  last.Command = nullptr;
  while (Lst_Targets->count() > 0) RemoveTarget(TargetOfRow(Lst_Targets->item(Lst_Targets->count() - 1)));
  ReselectLastRecord();
  AfterDelete();
  Lst_Targets->setCurrentItem(nullptr);
  AddUndo(old.get());
}

// Turns the last record into one that points only to objects still in the model, so it must run
// after a removal and before AfterDelete hands the record to Update.
void TFrame_InteractivePanel::ReselectLastRecord() {
  if (!OnlyThisSelected()) return;
  TInteractiveRecord& last = FCurrentCom->LastInteractiveRec();
  TInteractiveEntry* entry = GetSelEntry();
  TInteractiveRecord record;
  InitiaInteractiveRecord(record);
  record.EntryIndex = last.EntryIndex;
  TInteractiveEvent* event = nullptr;
  if (entry != nullptr && last.Event != nullptr) {
    // The remembered event may have been destroyed, so its address is only compared with the
    // events still in the entry and never followed. The target is handled the same way below.
    for (const auto& e : entry->Data()->Events()) {
      if (e.get() == last.Event) event = e.get();
    }
  }
  if (event != nullptr && event->Behaviours().Count() > 0) {
    record.Event = event;
    record.Behaviour = event->Behaviours().Items(0);
    const auto& targets = record.Behaviour->Targets();
    for (const auto& t : targets) {
      if (t.get() == last.Target) record.Target = t.get();
    }
    // When the remembered target is gone the first one takes its place, so a selection remains as
    // long as the event has targets.
    if (record.Target == nullptr && targets.Count() > 0) record.Target = targets.Items(0);
    if (record.Target != nullptr) {
      // The command is found again by name, not by address, and the first command stands in when
      // none has that name. This read is why the deleting methods clear last.Command beforehand.
      const QString name = last.Command != nullptr ? last.Command->CmdName : QString();
      record.Command = record.Target->Commands().FindByName(name);
      if (record.Command == nullptr && record.Target->Commands().Count() > 0) {
        record.Command = record.Target->Commands().Items(0);
      }
    }
  }
  // When the event is gone the record keeps just its entry index, and Update then selects the
  // first checked event.
  last = record;
}

void TFrame_InteractivePanel::AfterDelete() {
  // The last steps shared by the deleting methods. They call it after ReselectLastRecord, because
  // the refill here takes its selection from the last record.
  if (auto* worker = dynamic_cast<TFeskPageWorker*>(FPageWorker)) worker->SavePageComsData(false);
  MarkModified();
  RemoveParamPanel();
  Update(FCurrentCom, FCurrentCom->LastInteractiveRec(), true);
  if (FCurrentCom != nullptr) FCurrentCom->update();
}

// Derives the enabled states from the lists' selection and counts and from the bound component, so
// it must run after the lists and FCurrentTarget are settled.
void TFrame_InteractivePanel::UpdateMenuState() {
  const bool targetSelected = Lst_Targets->currentItem() != nullptr && Lst_Targets->currentItem()->isSelected();
  Mu_DeleteTarget->setEnabled(targetSelected);
  Mu_DeleteSelTarget->setEnabled(targetSelected);
  Mu_DeleteAllTargets->setEnabled(Lst_Targets->count() > 0);
  Btn_TargetParallel->setEnabled(Lst_Targets->count() > 0);
  // Targets can be added only to a component that may act as a source and is not a content panel.
  const bool source = FCurrentCom != nullptr && FCurrentCom->IsSupportSetAsSource() &&
                      dynamic_cast<TFeskContentPanelBase*>(FCurrentCom.data()) == nullptr;
  Btn_Add_Target->setEnabled(source);
  Btn_Target_Menu->setEnabled(source);
  const bool cmdSelected = Lst_Commands->currentItem() != nullptr && Lst_Commands->currentItem()->isSelected();
  Mu_DeleteSelCmd->setEnabled(cmdSelected);
  Mu_DeleteCmd->setEnabled(cmdSelected);
  Mu_DeleteAllCmds->setEnabled(Lst_Commands->count() > 0);
  Btn_Cmd_Parallel->setEnabled(Lst_Commands->count() > 0);
  Btn_AutoRecovery->setEnabled(Lst_Commands->count() > 0);
  // Null when no target row is selected or the target's component was not found; both command
  // buttons are then disabled.
  TFeskComponent* targetCom = targetSelected && FCurrentTarget != nullptr ? FCurrentTarget->TargetCom() : nullptr;
  // An invisual component takes no new commands here, yet its command menu stays enabled, so
  // existing ones can still be deleted.
  Btn_Add_Cmd->setEnabled(targetCom != nullptr && dynamic_cast<TFeskInvisualInteractiveCom*>(targetCom) == nullptr);
  Btn_Cmd_Menu->setEnabled(targetCom != nullptr);
  // Taken from the target, since auto-recovery is set for a target as a whole and not for a single
  // command.
  Btn_AutoRecovery->SetIsChecked(FCurrentTarget != nullptr && FCurrentTarget->IsAutoRecovery);
}

}  // namespace tavlo
