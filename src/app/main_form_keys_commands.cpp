// The editing and arranging commands: the checks the window makes before it
// hands the work to the page editor or the active group, and the undo steps
// it records itself. Each does nothing without a page editor.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/basic/image_kind.h"
#include "core/undo_manager.h"
#include "editor/overlays/table_editor.h"
#include "editor/page_worker.h"
#include "foundation/font_manager.h"
#include "foundation/sys_utils.h"
#include "toolkit/alert.h"
#include "toolkit/toolkit_types.h"

namespace tavlo::app {

// Each command is registered under its handler name as a closure that looks up the page editor and
// active group when it runs. Binding can therefore happen before a page editor exists, and a later
// change of editor needs no new binding. The closures hold this form's pointer, so they must not
// run after the form is gone.
void TFrm_Main::BindEditCommandHandlers() {
  TMainActions& actions = *FActions;
  const auto bind = [&actions](const char* handler, std::function<void()> run) {
    actions.Bind(QString::fromLatin1(handler), std::move(run));
  };
  // The commands on the active group's selection.
  const auto onActive = [this](auto call) {
    // The inner closure takes its own copy of call, because the parameter is gone long before the
    // command runs. Without an active group the command does nothing, so call can use its argument
    // without testing it.
    return [this, call] {
      if (FPageWorker == nullptr) return;
      if (TFeskGroup* active = FPageWorker->GetActiveGroup()) call(active);
    };
  };
  const auto onEditor = [this](auto call) {
    // This one tests FFeskPageWorker where onActive tests FPageWorker. It doesn't ask for an
    // active group, so the worker's own method has to deal with an empty selection.
    return [this, call] {
      if (FFeskPageWorker != nullptr) call(FFeskPageWorker);
    };
  };
  // A table in cell mode takes Delete, Copy, Cut and Paste on its cells.
  bind("Act_DeleteComExecute", [this] { Act_DeleteComExecute(); });
  bind("Act_CopyComExecute", [this] {
    if (FFeskPageWorker == nullptr) return;
    // A table in cell mode is looked for first and ends the command, so the whole table component
    // isn't copied as well. The active group goes in untested, which means the lookup must accept
    // null.
    if (ITable* table = SelectedCellModeTable(FFeskPageWorker->GetActiveGroup())) {
      table->CopySelCellsContent();
      return;
    }
    FFeskPageWorker->CopyComToClipboard();
  });
  bind("Act_CutComExecute", [this] {
    if (FPageWorker == nullptr || FPageWorker->GetActiveGroup() == nullptr) return;
    if (ITable* table = SelectedCellModeTable(FPageWorker->GetActiveGroup())) {
      // Copy has to come before delete, since it reads the cells that the delete clears. The
      // return then keeps the table itself from being deleted below.
      table->CopySelCellsContent();
      table->DeleteSelCellsContent();
      return;
    }
    // Through the action, so its rules apply.
    FActions->Action("Act_CopyCom")->trigger();
    // Deleting comes last because the copy needs the selection that this removes.
    FPageWorker->GetActiveGroup()->DeleteSelComs(true);
  });
  bind("Act_PasteComExecute", [this] {
    if (FPageWorker == nullptr) return;
    // An edit box pastes by itself.
    QWidget* focused = QApplication::focusWidget();
    // Both text edit classes are named because neither derives from the other. With no focused
    // widget all three casts give null, and the paste goes on to the page.
    if (qobject_cast<QLineEdit*>(focused) != nullptr || qobject_cast<QPlainTextEdit*>(focused) != nullptr ||
        qobject_cast<QTextEdit*>(focused) != nullptr)
      return;
    if (ITable* table = SelectedCellModeTable(FPageWorker->GetActiveGroup())) {
      table->PasteSelCellsContent();
      return;
    }
    TMainManager(*this).PasteComponents(QPointF(0, 0));
  });
  bind("Act_CopyComToBitmapExecute", onEditor([](TFeskPageWorker* worker) { worker->CopyComBitmapToClipoard(false); }));
  bind("Act_DisplayTextinputerExecute", onEditor([](TFeskPageWorker* worker) { worker->ShowTextInputer(); }));
  bind("Act_CloneComExecute", [this] { Act_CloneComExecute(); });
  bind("Act_GroupExecute", [this] { Act_GroupExecute(); });
  bind("Act_EditGroupExecute", [this] { Act_EditGroupExecute(); });
  bind("Act_RemarkExecute", [this] { Act_RemarkExecute(); });
  bind("Act_LockComExecute", onActive([](TFeskGroup* group) { group->LockComs(); }));
  bind("Act_LockComSizeSwitchExecute", onActive([](TFeskGroup* group) { group->LockComsSizeSwitch(); }));
  bind("Act_UnlockAllComsExecute", [this] {
    // Works from the root group and not the active one, so it doesn't depend on which group is
    // being edited or whether anything is selected.
    if (FPageWorker != nullptr && FPageWorker->GetRootGroup() != nullptr) FPageWorker->GetRootGroup()->UnLockAllComs();
  });
  bind("Act_BringToFrontExecute", [] { GetMain().Edit_Com_BringtoFront(); });
  bind("Act_SendToBackExecute", [] { GetMain().Edit_Com_SendToBack(); });
  // The one-step layer moves go straight to the active group, while to-front and to-back above go
  // through the main facade.
  bind("Act_MoveUpLayerExecute",
       onActive([](TFeskGroup* group) { group->ChangeComsZOrder(TComsZOrderMode::CzBringForward); }));
  bind("Act_MoveDownLayerExecute",
       onActive([](TFeskGroup* group) { group->ChangeComsZOrder(TComsZOrderMode::CzBringBackward); }));
  // One row gives the three handlers of a direction. The Left row, for example, binds
  // MoveCom(DtLeft, false), MoveCom(DtLeft, true) and SizeComByOnePixel(DtLeft).
  const struct {
    const char* move;
    const char* grid;
    const char* size;
    TPosDirection direction;
  } directions[] = {
      {"Act_MoveComLeftExecute", "Act_MoveComSnapGridLeftExecute", "Act_SizeComByOnePixelLeftExecute",
       TPosDirection::DtLeft},
      {"Act_MoveComRightExecute", "Act_MoveComSnapGridRightExecute", "Act_SizeComByOnePixelRightExecute",
       TPosDirection::DtRight},
      {"Act_MoveComUpExecute", "Act_MoveComSnapGridUpExecute", "Act_SizeComByOnePixelUpExecute", TPosDirection::DtUp},
      {"Act_MoveComDownExecute", "Act_MoveComSnapGridDownExecute", "Act_SizeComByOnePixelDownExecute",
       TPosDirection::DtDown},
  };
  for (const auto& d : directions) {
    // The table is a local that ends with this method, so the closures capture a copy of the
    // value. A reference to the row would dangle by the time a command runs. The alignment and
    // style loops below copy for the same reason.
    const TPosDirection direction = d.direction;
    bind(d.move, onEditor([direction](TFeskPageWorker* worker) { worker->MoveCom(direction, false); }));
    bind(d.grid, onEditor([direction](TFeskPageWorker* worker) { worker->MoveCom(direction, true); }));
    bind(d.size, onEditor([direction](TFeskPageWorker* worker) { worker->SizeComByOnePixel(direction); }));
  }
  bind("Act_SetComPropIncreaseExecute", onEditor([](TFeskPageWorker* worker) { worker->SetComPropSizeIncrease(); }));
  bind("Act_SetComPropDecreaseExecute", onEditor([](TFeskPageWorker* worker) { worker->SetComPropSizeDecrease(); }));
  // Left alignment stays out of the table below because it also moves the focus to the group,
  // which the shared closure there doesn't do.
  bind("Act_ComLeftAlignExecute", onActive([](TFeskGroup* group) {
         group->ChangeComsAlignment(TComsAlignment::CaLeft);
         group->setFocus();
       }));
  const struct {
    const char* handler;
    TComsAlignment mode;
  } alignments[] = {
      {"Act_ComHoriCenterAlignExecute", TComsAlignment::CaCenter},
      {"Act_ComRightAlignExecute", TComsAlignment::CaRight},
      {"Act_ComTopAlignExecute", TComsAlignment::CaTop},
      {"Act_ComVertCenterAlignExecute", TComsAlignment::CaMiddle},
      {"Act_ComBottomAlignExecute", TComsAlignment::CaBottom},
      {"Act_ComSpaceHoriExecute", TComsAlignment::CaEqualSpaceHori},
      {"Act_ComSpaceVertExecute", TComsAlignment::CaEqualSpaceVert},
  };
  for (const auto& a : alignments) {
    const TComsAlignment mode = a.mode;
    bind(a.handler, onActive([mode](TFeskGroup* group) { group->ChangeComsAlignment(mode); }));
  }
  const struct {
    const char* handler;
    TFontStyle style;
  } styles[] = {{"Act_TextComBoldExecute", TFontStyle::fsBold},
                {"Act_TextComItalicExecute", TFontStyle::fsItalic},
                {"Act_TextComUnderlineExecute", TFontStyle::fsUnderline}};
  for (const auto& s : styles) {
    const TFontStyle style = s.style;
    bind(s.handler, onEditor([style](TFeskPageWorker* worker) { worker->SetSelectedTextComponentFontStyle(style); }));
  }
  bind("Act_MasterExecute", [this] {
    if (FPageWorker != nullptr) FPageWorker->Master(true, QString());
  });
  bind("Act_UnMasterExecute", [this] {
    if (FPageWorker != nullptr) FPageWorker->UnMaster(true, true, nullptr);
  });
  // ImageComFit takes a plain function pointer, so this lambda and the next can't capture
  // anything. They use the cast result untested because ImageComFit has already made the same cast
  // and stopped if it failed.
  bind("Act_ImageComFitToWidthExecute", [this] { ImageComFit([](TFeskComponent* com) {
    dynamic_cast<IImageFit*>(com)->FitToWidth();
  }); });
  bind("Act_ImageComFitToHeightExecute", [this] { ImageComFit([](TFeskComponent* com) {
    dynamic_cast<IImageFit*>(com)->FitToHeight();
  }); });
  // Has a method of its own because it records width and height in a single undo command, where
  // ImageComFit adds one for each changed property.
  bind("Act_ImageComFitToActualSizeExecute", [this] { Act_ImageComFitToActualSizeExecute(); });
}

void TFrm_Main::Act_DeleteComExecute() {
  if (FPageWorker == nullptr) return;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (ITable* table = SelectedCellModeTable(active)) {
    table->DeleteSelCellsContent();
    return;
  }
  // CanDeleteChildCom can forbid removing components, but it isn't asked when cell contents are
  // cleared above.
  if (active == nullptr || !active->CanDeleteChildCom()) return;
  active->DeleteSelComs(true);
  // The side panel drops the deleted components from its editors once it is
  // in the window.
}

void TFrm_Main::Act_CloneComExecute() {
  if (FPageWorker == nullptr) return;
  if (TFeskGroup* active = FPageWorker->GetActiveGroup()) active->CloneCom(QPointF(6, 6));
}

void TFrm_Main::Act_GroupExecute() {
  if (FPageWorker == nullptr) return;
  // One action serves both ways: Tag 1 means the next run ungroups. An unset Tag reads as 0, so
  // grouping is the default.
  if (FActions->Action("Act_Group")->property("Tag").toInt() == 1) {
    GetMain().EditAction().UnGroup();
  } else {
    GetMain().EditAction().Group();
  }
}

void TFrm_Main::Act_EditGroupExecute() {
  if (FPageWorker == nullptr) return;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr) return;
  const TFeskComList& sel = active->SelItems();
  // Stays null unless exactly one component is selected and it is a group. The size test also
  // keeps front() away from an empty list.
  auto* group = sel.size() == 1 ? qobject_cast<TFeskGroup*>(sel.front()) : nullptr;
  // Going into a selected group wins over leaving the current one. While a group is being edited,
  // a single nested group in the selection is opened, whereas a selected text or an empty
  // selection ends the edit.
  if (group != nullptr && !group->IsRootGroup()) {
    FPageWorker->EditGroup(group, true, nullptr);
  } else if (active->ParentGroup() != nullptr && FPageWorker->ActiveGroupIsInEdit() && !active->IsRootGroup()) {
    FPageWorker->EndEditGroup(active, true, nullptr);
  }
}

void TFrm_Main::Act_RemarkExecute() {
  if (FFeskPageWorker == nullptr) return;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr || active->SelItems().size() != 1) return;
  // Stops a second dialog from opening on top of another modal window. No modal window at all, or
  // this form being the modal one, is fine.
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != this) return;
  TFeskComponent* com = active->SelItems().front();
  if (com->TypeID() == QLatin1String("StickyNote")) return;
  // InputText returns the text and leaves the chosen button in the static ModalResult, so that
  // must be read before any other alert runs. An empty text confirmed with OK is still assigned.
  const QString text = TAlert::InputText(true, com->RemarkText(), QString(), QString());
  if (TAlert::ModalResult != modal::mrOk) return;
  // The editor's property assignment records the change as one undo step.
  FFeskPageWorker->AssignComPropValue({com}, QStringLiteral("RemarkText"), true, nullptr, nullptr, text);
}

// Shared body of the two fit commands: remember the geometry, let AFit change the image, then
// record what differs for undo.
void TFrm_Main::ImageComFit(void (*AFit)(TFeskComponent*)) {
  if (FFeskPageWorker == nullptr) return;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr || active->SelItems().size() != 1) return;
  TFeskComponent* image = active->SelItems().front();
  // AFit relies on this test, since the callbacks use their own cast without checking it.
  if (dynamic_cast<IImageFit*>(image) == nullptr) return;
  // Taken before AFit, which changes the image in place and leaves no other record of the old
  // geometry. The order Width, Height, X, Y must stay the same in old, now and names, because the
  // loop pairs them by index.
  const QVariant old[] = {image->Width(), image->Height(), image->GetX(), image->GetY()};
  AFit(image);
  FFeskPageWorker->UpdateSelection(true);
  const QVariant now[] = {image->Width(), image->Height(), image->GetX(), image->GetY()};
  const QString names[] = {QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("X"),
                           QStringLiteral("Y")};
  for (int i = 0; i < 4; ++i) {
    // Unchanged properties add nothing to the undo list. If a fit takes 200 x 100 to 300 x 150 and
    // leaves the position alone, two commands are added, Width and then Height.
    if (now[i] == old[i]) continue;
    auto command = std::make_unique<TPropertyCmd>();
    command->AddPropValue(image, names[i], old[i], now[i], false, true);
    FFeskPageWorker->GetUndoManager()->AddCommand(std::move(command));
  }
}

void TFrm_Main::Act_ImageComFitToActualSizeExecute() {
  if (FFeskPageWorker == nullptr) return;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr || active->SelItems().size() != 1) return;
  TFeskComponent* image = active->SelItems().front();
  auto* fit = dynamic_cast<IImageFit*>(image);
  if (fit == nullptr) return;
  // The old size has to be read before ActualSize overwrites it.
  const float oldWidth = image->Width();
  const float oldHeight = image->Height();
  fit->ActualSize();
  FFeskPageWorker->UpdateSelection(true);
  // Both properties go into one command, so a single undo brings back width and height together.
  auto command = std::make_unique<TPropertyCmd>();
  command->AddPropValue(image, QStringLiteral("Width"), oldWidth, image->Width(), false, false);
  command->AddPropValue(image, QStringLiteral("Height"), oldHeight, image->Height(), false, false);
  FFeskPageWorker->GetUndoManager()->AddCommand(std::move(command));
}

}  // namespace tavlo::app
