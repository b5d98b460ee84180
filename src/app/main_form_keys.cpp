// The window's keyboard and mouse: one filter sees every key and mouse event
// of the window's controls first, lets the hooks see it, fires action
// shortcuts itself, hands the key to the focused control and then gives a
// few keys a meaning of its own on the page editor. Shortcut groups follow
// the focus so that typing into edit boxes fires no editing shortcut.

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>
#include <utility>

#include "assets/icons/icon_manager.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_form_user_libs.h"
#include "app/main_manager.h"
#include "app/panels/project_panel.h"
#include "components/base/fesk_group.h"
#include "components/base/text_interfaces.h"
#include "core/app_status.h"
#include "core/page_worker_interfaces.h"
#include "editor/overlays/table_editor.h"
#include "editor/overlays/image_crop_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/overlays/text_inputer.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/runtime_options.h"
#include "interactions/preview/text_input_manager.h"
#include "platform/control.h"
#include "properties/colors_manager.h"
#include "properties/prop_state_manager.h"
#include "toolkit/form_ui_manager.h"
#include "editor/overlays/outline_tree.h"
#include "toolkit/image_cursor.h"
#include "toolkit/search_edit.h"
#include "toolkit/virtual_keys.h"

namespace tavlo::app {

namespace {

// Editing shortcuts that typing into an edit box must not fire.
const std::vector<const char*>& EditingShortCutSet() {
  // The names are keys for AcrossAction in SetShortCutsInUse, which skips a name it finds no
  // action for. A misspelt entry therefore raises no error; its shortcut just stays live while the
  // user types.
  static const std::vector<const char*> names = {
      "Act_CopyCom",          "Act_CutCom",           "Act_PasteStyle",          "Act_CloneCom",
      "Act_DeleteCom",        "Act_LockCom",          "Act_Group",               "Act_EditGroup",
      "Act_MoveComLeft",      "Act_MoveComRight",     "Act_MoveComUp",           "Act_MoveComDown",
      "Act_MoveComSnapGridLeft", "Act_MoveComSnapGridRight", "Act_MoveComSnapGridUp",
      "Act_MoveComSnapGridDown", "Act_SizeComByOnePixelLeft", "Act_SizeComByOnePixelRight",
      "Act_SizeComByOnePixelUp", "Act_SizeComByOnePixelDown", "Act_SetComSizeLarge", "Act_SetComSizeSmall",
      "Act_BringToFront",     "Act_SendToBack",       "Act_MoveUpLayer",         "Act_MoveDownLayer",
      "Act_UnSelAllCom",      "Act_ComLeftAlign",     "Act_ComHoriCenterAlign",  "Act_ComRightAlign",
      "Act_ComTopAlign",      "Act_ComVertCenterAlign", "Act_ComBottomAlign",    "Act_ComSpaceHori",
      "Act_ComSpaceVert",     "Act_TextComBold",      "Act_TextComItalic",       "Act_TextComUnderline"};
  return names;
}

// Switched with the editing set by Enable and DisableAll, but not by DisableEdit.
const std::vector<const char*>& PageShortCutSet() {
  static const std::vector<const char*> names = {"Act_PasteCom", "Act_SelAllCom", "Act_DisplayGrid",
                                                 "Act_AlignGrid"};
  return names;
}

// The casts match subclasses too, and a null control gives false, so callers may pass the result
// of focusWidget() unchecked.
bool IsInputControl(const QObject* control) {
  return qobject_cast<const QLineEdit*>(control) != nullptr || qobject_cast<const QTextEdit*>(control) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(control) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(control) != nullptr;
}

// Whether the focused control takes typed text.
bool IsInputing() { return IsInputControl(QApplication::focusWidget()); }

// The keypad flag is masked out because Qt sets it on numeric keypad keys: Ctrl with the keypad's
// plus then equals a shortcut defined as Ctrl++.
QKeySequence SequenceOf(const QKeyEvent* event) {
  return QKeySequence(
      QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(event->key())));
}

}  // namespace

// The filter object: the window itself is installed and removed as an
// application filter by its drag handling, so the keys have their own.
class TFrm_Main::TKeyMouseFilter : public QObject {
 public:
  // The window is the parent, so the filter is deleted with it, and Qt drops a deleted object from
  // the application's filters.
  explicit TKeyMouseFilter(TFrm_Main* form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return form_->KeyMouseEventFilter(watched, event); }

 private:
  TFrm_Main* form_;
};

void TFrm_Main::BindEditCommandActions() {
  BindEditCommandHandlers();
  BindQuickActionHandlers();
  if (FKeyMouseFilter == nullptr) {
    FKeyMouseFilter = new TKeyMouseFilter(this);
    // An application filter sees the events of every object in the process, which is why
    // KeyMouseEventFilter first narrows them down to widgets of this window.
    qApp->installEventFilter(FKeyMouseFilter);
  }
  if (FPageWorkContainer != nullptr) {
    QGraphicsScene* scene = FPageWorkContainer->ScrollArea()->View()->scene();
    connect(scene, &QGraphicsScene::focusItemChanged, this,
            [this](QGraphicsItem* now, QGraphicsItem* before, Qt::FocusReason) {
              // The frame is fetched on each focus change instead of being captured, since the
              // page worker and its frame may differ by then.
              IFeskSelectFrame* frame = FPageWorker != nullptr ? FPageWorker->GetSelFrame() : nullptr;
              QGraphicsItem* frameItem = frame != nullptr ? frame->AsControl() : nullptr;
              if (frameItem == nullptr) return;
              // The frame's own overlays (a table's cell mode) keep the editing keys.
              const auto inFrame = [frameItem](QGraphicsItem* item) {
                return item != nullptr && (item == frameItem || frameItem->isAncestorOf(item));
              };
              // The item gaining focus is tested first. A move from the frame to its own overlay
              // thus counts as still focused, and only a move out of both reports a loss. Moves
              // between two unrelated items report nothing.
              if (inFrame(now)) {
                SelectionFrameFocusChanged(true);
              } else if (inFrame(before)) {
                SelectionFrameFocusChanged(false);
              }
            });
  }
}

// Case is ignored, so "B" and "b" both give Button. Text that is not exactly one character, or a
// letter without a type, gives an empty string, which LetterStep takes as nothing to insert.
QString TFrm_Main::GetSingleLetterComType(const QString& AChar) {
  if (AChar.size() != 1) return {};
  switch (AChar.at(0).toLower().unicode()) {
    case u'b': return QStringLiteral("Button");
    case u'a': return QStringLiteral("Label");
    case u't': return QStringLiteral("TextArea");
    case u's': return QStringLiteral("Shape");
    case u'c': return QStringLiteral("Icon");
    case u'e': return QStringLiteral("Image");
    case u'r': return QStringLiteral("TextInput");
    case u'x': return QStringLiteral("Line");
    default: return {};
  }
}

void TFrm_Main::FocusLibrarySearch() {
  // The master pane has no search box yet.
  if (FCurrentLibType == TLibType::LtCom && Edt_SearchCom != nullptr) Edt_SearchCom->setFocus(Qt::ShortcutFocusReason);
  if (FCurrentLibType == TLibType::LtIcon) GetIconManager().SetSearchFocus();
  if (FCurrentLibType == TLibType::LtUserLibs && FUserLibs != nullptr) FUserLibs->FocusSearch();
}

// This only flips the flag that ActionForKey tests; the key sequence and the enabled state of the
// action stay as they are, so menus and buttons can still trigger it.
void TFrm_Main::SetShortCutsInUse(const std::vector<const char*>& names, bool inUse) {
  if (FActions == nullptr) return;
  for (const char* name : names) {
    if (TAcrossAction* action = FActions->AcrossAction(name)) action->SetIsUseShortCut(inUse);
  }
}

void TFrm_Main::DisableEditShortCuts() { SetShortCutsInUse(EditingShortCutSet(), false); }

void TFrm_Main::DisableAllShortCuts() {
  DisableEditShortCuts();
  SetShortCutsInUse(PageShortCutSet(), false);
}

// Turns both sets on, unless something else owns the keys. It can also turn them off, so callers
// must not assume that the shortcuts are live afterwards.
void TFrm_Main::EnableEditShortCuts() {
  if (FPageWorker == nullptr) return;
  int popups = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->windowType() == Qt::Popup) ++popups;
  }
  // One visible popup is tolerated, but with two or more the sets are left exactly as they were,
  // neither enabled nor disabled.
  if (popups > 1) return;
  // While the in-place text editor shows, its keys are its own.
  if (TFeskTextInputer* inputer = FFeskPageWorker != nullptr ? FFeskPageWorker->TextInputer() : nullptr;
      inputer != nullptr && inputer->isVisible()) {
    DisableAllShortCuts();
    return;
  }
  SetShortCutsInUse(EditingShortCutSet(), true);
  SetShortCutsInUse(PageShortCutSet(), true);
}

void TFrm_Main::SelectionFrameFocusChanged(bool AFocused) {
  if (AFocused) {
    EnableEditShortCuts();
    return;
  }
  // Moving to the project tree keeps the editing keys for the tree's own use
  // of the selection.
  QWidget* tree = MainProjectPanel();
  // The test uses the mouse position, not the newly focused widget: the keys are kept when the
  // pointer is over the visible tree at the moment the frame loses focus.
  if (tree != nullptr && tree->isVisible() && tree->rect().contains(tree->mapFromGlobal(QCursor::pos()))) return;
  // Only the editing set is switched off. Paste, select all and the grid shortcuts stay in use
  // until DisableAllShortCuts runs.
  DisableEditShortCuts();
}

// Losing activation switches both sets off. Gaining it either respects the control that had focus
// before or moves focus to the selection frame, then sets the shortcuts to suit.
void TFrm_Main::ActivationShortCuts(bool AActive) {
  if (!AActive) {
    DisableAllShortCuts();
    return;
  }
  if (FPageWorker == nullptr) return;
  // Coming back, a control outside the page editor that had the focus (the
  // project tree, a field) keeps it; Qt gives it the focus again after this.
  TFeskTextInputer* inputer = FFeskPageWorker != nullptr ? FFeskPageWorker->TextInputer() : nullptr;
  // This is the window's own focusWidget(), which remembers the child last focused inside it even
  // while the window is inactive; the application-wide one could not tell that here. An open
  // in-place text editor overrules the remembered control.
  if (QWidget* had = focusWidget(); had != nullptr && had != this && isAncestorOf(had) && had->isVisible() &&
                                    had->isEnabled() && FPageWorkContainer != nullptr &&
                                    !FPageWorkContainer->isAncestorOf(had) &&
                                    (inputer == nullptr || !inputer->isVisible())) {
    QWidget* tree = MainProjectPanel();
    // The same split as in FocusMoved: fields and the project tree switch both sets off. Any other
    // remembered control outside the page editor gets them on.
    if (IsInputControl(had) || (tree != nullptr && tree->isAncestorOf(had))) {
      DisableAllShortCuts();
    } else {
      EnableEditShortCuts();
    }
    return;
  }
  IFeskSelectFrame* frame = FPageWorker->GetSelFrame();
  if (frame != nullptr && frame->AsControl() != nullptr && FPageWorkContainer != nullptr) {
    // The view takes widget focus before the frame takes item focus, because a graphics item
    // receives keys only through a view that has the keyboard.
    FPageWorkContainer->ScrollArea()->View()->setFocus(Qt::ActiveWindowFocusReason);
    frame->AsControl()->setFocus(Qt::ActiveWindowFocusReason);
  }
  EnableEditShortCuts();
  // Coming back to the window, an open text editor takes the keys again.
  if (FFeskPageWorker != nullptr && FFeskPageWorker->TextInputer() != nullptr) {
    FFeskPageWorker->TextInputer()->SetSelfFocus();
  }
}

// Sets the shortcuts by where the focus landed. Input controls are tested first, so a field inside
// the page container still switches them off. Focus on other controls, such as a button in a side
// panel, changes nothing.
void TFrm_Main::FocusMoved(QWidget* focused) {
  if (focused == nullptr || focused->window() != this) return;
  QWidget* tree = MainProjectPanel();
  if (IsInputControl(focused) || (tree != nullptr && tree->isAncestorOf(focused))) {
    DisableAllShortCuts();
  } else if (FPageWorkContainer != nullptr && FPageWorkContainer->isAncestorOf(focused)) {
    EnableEditShortCuts();
  }
}

bool TFrm_Main::KeyMouseEventFilter(QObject* watched, QEvent* event) {
  // RunStandardHandling sends the event again, and it comes back through this filter. The flag
  // lets it pass; without it each key would be handled again without end.
  if (FInStandardHandling || !watched->isWidgetType()) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  // Dialogs and popups are windows of their own, so their events pass untouched.
  if (receiver->window() != this) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      return ShortcutOverride(receiver, static_cast<QKeyEvent*>(event));
    case QEvent::KeyPress:
      // For key presses, key releases and mouse presses the handler delivers the event itself and
      // the filter returns true, or the control would get it twice. Moves and releases return
      // false, so Qt delivers them after the hooks have run.
      KeyDown(receiver, static_cast<QKeyEvent*>(event));
      return true;
    case QEvent::KeyRelease:
      KeyUp(receiver, static_cast<QKeyEvent*>(event));
      return true;
    case QEvent::MouseButtonPress:
      MouseDown(receiver, static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::MouseMove:
      MouseMove(receiver, static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::MouseButtonRelease:
      MouseUp(receiver, static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::Wheel:
      return MouseWheel(receiver, static_cast<QWheelEvent*>(event));
    case QEvent::FocusIn:
      FocusMoved(receiver);
      return false;
    default:
      return false;
  }
}

// Delivers the event to the control now, in the middle of the window's own handling, and returns
// whether it was accepted. Callers use that answer to decide whether a key is still free for the
// page editor.
bool TFrm_Main::RunStandardHandling(QWidget* receiver, QEvent* event) {
  // The earlier value is restored instead of plain false, so a nested call does not lift the guard
  // while the outer delivery is still running.
  const bool wasIn = FInStandardHandling;
  FInStandardHandling = true;
  QCoreApplication::sendEvent(receiver, event);
  FInStandardHandling = wasIn;
  return event->isAccepted();
}

// Returns the first action, in index order, whose shortcut equals the pressed keys. Actions that
// are disabled, have no shortcut or are switched out of use are passed over, so a later action
// with the same keys can still match. Nothing matches while the actions are suspended.
QAction* TFrm_Main::ActionForKey(const QKeyEvent* event) const {
  if (FActions == nullptr || FActions->Suspended()) return nullptr;
  const QKeySequence pressed = SequenceOf(event);
  for (int i = 0; i < kMainActionCount; ++i) {
    QAction* action = FActions->ActionAt(i);
    const auto* across = qobject_cast<const TAcrossAction*>(action);
    if (across != nullptr && !across->IsUseShortCut()) continue;
    if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) return action;
  }
  return nullptr;
}

bool TFrm_Main::ShortcutOverride(QWidget* receiver, QKeyEvent* event) {
  // A control that wants the key keeps it; otherwise a key that is an action's
  // shortcut comes to KeyDown as a key, where the action fires in its turn.
  // While an image tool runs every key comes there: Ctrl+W ends the tool.
  event->ignore();
  // The event was set to ignored just before, so an accepted state here can only come from the
  // control. The answer is kept for the key press that follows, where KeyDown uses it to skip the
  // action lookup.
  FControlClaimsKey = RunStandardHandling(receiver, event);
  // Accepting the override makes Qt send the key as an ordinary press instead of firing the
  // shortcut itself, so actions are triggered from one place, KeyDown.
  if (!FControlClaimsKey && (ActionForKey(event) != nullptr || ImageToolRunning())) event->accept();
  return true;
}

// A key passes through hooks, then an action or the focused control, then the page editor's own
// meanings. key and keyChar carry the state between the stages: once a stage has used the key both
// are cleared, and the later tests no longer match.
void TFrm_Main::KeyDown(QWidget* receiver, QKeyEvent* event) {
  quint16 key = VirtualKeyFromQt(event->key());
  QChar keyChar = event->text().isEmpty() ? QChar() : event->text().at(0);
  const Qt::KeyboardModifiers shift = event->modifiers();
  // Recorded before the hooks run, so that a key which had neither a code nor text from the start
  // is not mistaken for one that a hook cleared.
  const bool anyKey = key != 0 || !keyChar.isNull();
  GetRootUI().GetManager().ExecHookKeyDown(key, keyChar, shift);
  // A hook that clears the key keeps it from everybody else.
  const bool eaten = anyKey && key == 0 && keyChar.isNull();
  if (event->key() == Qt::Key_Escape && IsFormatPainterOpen() && FFeskPageWorker != nullptr) CloseFormatPainter();
  // The in-place text editor takes its own keys through the standard handling below.
  // Tab on a table in cell mode goes to its overlay: commit and move right.
  if (event->key() == Qt::Key_Tab && FPageWorker != nullptr) {
    // This check comes before the standard handling, where Qt would otherwise use Tab to move the
    // focus to another control.
    table_views::TTableEditor* overlay = SelectedTableEditor(FPageWorker->GetActiveGroup());
    if (overlay != nullptr && overlay->isVisible() && SelectedCellModeTable(FPageWorker->GetActiveGroup()) != nullptr) {
      overlay->KeyDown(Qt::Key_Tab, QString(), shift);
      event->accept();
      return;
    }
  }

  // The standard handling: an action's shortcut, else the focused control
  // (the crop layer while an image tool runs).
  const bool imageTool = ImageToolRunning();
  const bool closeKey = event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier;
  // The action or the control may destroy the window, for example by closing it. No member may be
  // touched after the delivery until this pointer has been checked.
  QPointer<TFrm_Main> alive(this);
  // Reading the claim also resets it, so it applies to this one press and cannot block the action
  // of a later key.
  const bool claimed = std::exchange(FControlClaimsKey, false);
  QAction* action = eaten || claimed ? nullptr : ActionForKey(event);
  if (action != nullptr) {
    action->trigger();
    key = 0;
    keyChar = QChar();
  } else if (!eaten && RunStandardHandling(receiver, event)) {
    key = 0;
    keyChar = QChar();
  }
  event->accept();
  if (!alive) return;
  // closeKey was read from the event and not from key, which may be zero by now, so Stop is
  // reached even when an action or control took Ctrl+W.
  if (closeKey && FImageCropManager != nullptr) FImageCropManager->Stop();
  if (imageTool) return;
  FKeyPress = true;
  if (GetAppStatusManager().AppStatus() == TFeskAppStatus::asSuspend || IsFormatPainterOpen()) return;
  // A slash typed into a field does not get here: the field accepted it and keyChar was cleared.
  // Only an unused one moves the focus to the library search.
  if (keyChar == u'/') {
    if (FPageWorker != nullptr && !FPageWorker->GetIsPreview()) FocusLibrarySearch();
    return;
  }
  if (key == vk::Escape) {
    EscapeStep();
  } else if (keyChar == u' ') {
    SpaceStep();
  } else if (key == vk::Back) {
    // Backspace works as a second key for Act_DeleteCom under the same conditions ActionForKey
    // applies: actions not suspended, action enabled, shortcut in use and not empty. Switching off
    // the editing set therefore stops Backspace as well.
    QAction* remove = FActions != nullptr ? FActions->Action("Act_DeleteCom") : nullptr;
    TAcrossAction* across = FActions != nullptr ? FActions->AcrossAction("Act_DeleteCom") : nullptr;
    if (remove != nullptr && !FActions->Suspended() && remove->isEnabled() && across->IsUseShortCut() &&
        !across->shortcut().isEmpty()) {
      remove->trigger();
    }
  } else if (key != 0 && key == VirtualKeyFromQt(Qt::Key_F2)) {
    if (OutlineTree() != nullptr) OutlineTree()->StartEditSelectedName();
  } else if (!keyChar.isNull()) {
    LetterStep(QString(keyChar));
  }
}

// Each press undoes one layer, tried in order: property popup, preview, selection, group editing.
// With two components selected inside an edited group, the first press clears the selection and
// the group stays in edit. Full screen is left only when none of these applied.
void TFrm_Main::EscapeStep() {
  bool handled = false;
  if (FPageWorker != nullptr) {
    if (TAppRuntimeOptions::IsTrue(QStringLiteral("isLinkDraging"))) return;
    TFeskGroup* active = FPageWorker->GetActiveGroup();
    if (GetPropStateManager().IsPopup()) {
      GetPropStateManager().Close();
      handled = true;
    } else if (FPageWorker->GetIsPreview()) {
      StopPreview();
      return;
    } else if (active != nullptr && !active->SelItems().isEmpty()) {
      if (GetColorsManager().GetIsPopup()) GetColorsManager().Close();
      active->SelNone(true);
      handled = true;
    } else if (active != nullptr && active->ParentGroup() != nullptr && FPageWorker->ActiveGroupIsInEdit()) {
      FPageWorker->EndEditGroup(active, true, nullptr);
      handled = true;
    }
  }
  if (!handled && isFullScreen() && FActions != nullptr) FActions->Action("Act_FullScreen")->trigger();
}

bool TFrm_Main::MouseInScrollArea() const {
  if (FPageWorkContainer == nullptr) return false;
  QWidget* area = FPageWorkContainer->ScrollArea();
  const QPoint at = area->mapFromGlobal(QCursor::pos());
  // The right and bottom edges are exclusive: in an area 800 wide, x from 0 to 799 is inside and
  // 800 is not.
  return at.x() >= 0 && at.y() >= 0 && at.x() < area->width() && at.y() < area->height();
}

// Space either opens the text editor on the one selected text component under the mouse or starts
// dragging the page. Dragging is assumed first, and each later test can only rule it out.
void TFrm_Main::SpaceStep() {
  if (FFeskPageWorker == nullptr) return;
  bool drag = true;
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active != nullptr && active->SelItems().size() == 1) {
    TFeskComponent* com = active->SelItems().front();
    auto* inputer = dynamic_cast<IComTextInputer*>(com);
    QGraphicsView* view = FPageWorkContainer->ScrollArea()->View();
    if (inputer != nullptr && view != nullptr) {
      const QRectF onScene = com->mapRectToScene(QRectF(0, 0, com->Width(), com->Height()));
      const QPoint mouse = view->viewport()->mapFromGlobal(QCursor::pos());
      // Mapping through the view takes zoom and scrolling into account. For a rotated component
      // the bounding box of the mapped shape is used, so its empty corners count as a hit too.
      if (view->mapFromScene(onScene).boundingRect().contains(mouse) && !inputer->GetInputerFlag()) {
        drag = false;
        FFeskPageWorker->ShowTextInputer();
      }
    }
  }
  if (drag && !MouseInScrollArea()) drag = false;
  if (drag && IsFormatPainterOpen()) drag = false;
  // A held key repeats its press event; the IsDragging test makes the repeats harmless. KeyUp ends
  // the drag when Space is released.
  if (drag && !FFeskPageWorker->IsDragging() && !FPageWorker->GetIsPreview()) FFeskPageWorker->SetIsDragging(true);
}

// Inserts a component for a plain letter, only with the mouse over the page area, outside preview
// and with the option switched on. The focus is tested as well, since a field may leave a letter
// unaccepted.
void TFrm_Main::LetterStep(const QString& AChar) {
  if (IsInputing() || FPageWorker == nullptr || FPageWorker->GetIsPreview()) return;
  if (!MouseInScrollArea()) return;
  const QString type = GetSingleLetterComType(AChar);
  if (type.isEmpty() || !GetAppOption().IsUseSingleLetterShortcut) return;
  TMainManager manager(*this);
  manager.InsertComponentFromLibrary(type, false, manager.GetPastePosition());
}

// Hooks come first, then the control, then the window's own state. As in KeyDown, members are
// touched only after checking that the window outlived the delivery.
void TFrm_Main::KeyUp(QWidget* receiver, QKeyEvent* event) {
  quint16 key = VirtualKeyFromQt(event->key());
  QChar keyChar = event->text().isEmpty() ? QChar() : event->text().at(0);
  GetRootUI().GetManager().ExecHookKeyUp(key, keyChar, event->modifiers());
  QPointer<TFrm_Main> alive(this);
  RunStandardHandling(receiver, event);
  event->accept();
  if (!alive) return;
  FKeyPress = false;
  if (keyChar == u' ') TMainManager(*this).StopPageWorkerDragging();
}

void TFrm_Main::MouseDown(QWidget* receiver, QMouseEvent* event) {
  // Hooks and text editors work in window coordinates: a press at (5, 7) in a control placed at
  // (200, 100) is passed on as (205, 107).
  const QPointF at = receiver->mapTo(this, event->position());
  // In preview a press goes to the text input first; one inside its editor
  // reaches none of the window's hooks.
  const bool preview = FFeskPageWorker != nullptr && FFeskPageWorker->GetIsPreview();
  if (preview) {
    TTextInputManager::ExecMouseDown(event->button(), event->modifiers(), static_cast<float>(at.x()),
                                     static_cast<float>(at.y()), FFeskPageWorker->GetRootGroup(), this);
  }
  // A press outside the in-place text editor commits and closes it first.
  if (FFeskPageWorker != nullptr) {
    FFeskPageWorker->HideTextInputerWithPoint(static_cast<float>(at.x()), static_cast<float>(at.y()));
  }
  QPointer<TFrm_Main> alive(this);
  RunStandardHandling(receiver, event);
  // preview was read once at the top, so this call pairs with ExecMouseDown even if the press
  // itself ended the preview. It is static and may run before the check on the window.
  if (preview) TTextInputManager::EndMouseDown();
  event->accept();
  if (!alive || ImageToolRunning()) return;
  FMousePress = true;
  TCustomCursor* cursor = TCustomCursor::GetCustomCursor();
  // While the custom cursor shows, the system one is blanked so that the two are not drawn
  // together. MouseMove undoes this.
  if (cursor->Visible()) {
    setCursor(Qt::BlankCursor);
    cursor->Show(event->globalPosition().x(), event->globalPosition().y());
  }
  if (preview && TTextInputManager::GetIsFocusedInInput()) return;
  GetRootUI().GetManager().ExecHookMouseDown(event->button(), event->modifiers(), static_cast<float>(at.x()),
                                             static_cast<float>(at.y()));
}

void TFrm_Main::MouseMove(QWidget* receiver, QMouseEvent* event) {
  const QPointF at = receiver->mapTo(this, event->position());
  GetRootUI().GetManager().ExecHookMouseMove(event->modifiers(), static_cast<float>(at.x()), static_cast<float>(at.y()));
  // The hooks have already run by now; a position with -1 in either coordinate only skips the
  // cursor handling below.
  if (event->position().x() == -1 || event->position().y() == -1) return;
  TCustomCursor* cursor = TCustomCursor::GetCustomCursor();
  const bool dragging = FFeskPageWorker != nullptr && FFeskPageWorker->IsDragging();
  // With a button held, the custom cursor follows the mouse even outside the page area; without
  // one it shows only while over that area.
  if (dragging && (FMousePress || MouseInScrollArea())) {
    cursor->Show(event->globalPosition().x(), event->globalPosition().y());
  } else if (cursor->Visible()) {
    cursor->Close();
    // Only the blank shape set by MouseDown is removed, so a different cursor set on the window
    // stays.
    if (QWidget::cursor().shape() == Qt::BlankCursor) unsetCursor();
  }
}

void TFrm_Main::MouseUp(QWidget* receiver, QMouseEvent* event) {
  const QPointF at = receiver->mapTo(this, event->position());
  GetRootUI().GetManager().ExecHookMouseUp(event->button(), event->modifiers(), static_cast<float>(at.x()),
                                           static_cast<float>(at.y()));
  // Cleared after the hooks, so they still run with the button marked as pressed.
  FMousePress = false;
  // Keeping the project tree on the current page waits for the outline tree.
  if (FFeskPageWorker != nullptr && GetAppStatusManager().AppStatus() == TFeskAppStatus::asNormal) {
    FFeskPageWorker->HideSnapAlignlines();
  }
}

// Runs the wheel hooks once for each turn of the wheel and returns whether one of them handled it;
// true stops the event before it reaches the control.
bool TFrm_Main::MouseWheel(QWidget* receiver, QWheelEvent* event) {
  // The same turn reaches the receiver's parents as copies, and the page's
  // scroll bar as the event itself.
  const bool sameTurn = FLastWheelReceiver != nullptr && receiver != FLastWheelReceiver &&
                        event->timestamp() == FLastWheelTime && event->globalPosition() == FLastWheelGlobal &&
                        event->angleDelta() == FLastWheelDelta;
  // If a child receives the turn first, the copy sent to its parent has the same time, position
  // and delta and arrives at an ancestor, so it counts as propagated. A second event at the same
  // receiver is a new turn and runs the hooks again.
  const bool propagated =
      sameTurn && (event == FLastWheelEvent || receiver->isAncestorOf(FLastWheelReceiver));
  // Stored even for a propagated event, so each step up the parent chain is compared with the step
  // just before it.
  FLastWheelReceiver = receiver;
  FLastWheelEvent = event;
  FLastWheelTime = event->timestamp();
  FLastWheelGlobal = event->globalPosition();
  FLastWheelDelta = event->angleDelta();
  // Repeating the first answer keeps the whole chain consistent: a turn that a hook handled is
  // withheld from the parents too.
  if (propagated) return FLastWheelHandled;
  bool handled = false;
  GetRootUI().GetManager().ExecHookMouseWheel(event->modifiers(), event->angleDelta().y(), handled);
  FLastWheelHandled = handled;
  return handled;
}

}  // namespace tavlo::app
