/*
 * Lets a user type into a text component of a page by laying a real QLineEdit or QPlainTextEdit
 * over it on the graphics view's viewport. ExecMouseDown finds the component under a press,
 * StartInput fills, places and styles the editor, and EndInput writes the text back and hides it.
 * One component at a time is edited, held in FCom. Editors are reused between inputs until
 * StopInput releases them. Each ExecMouseDown needs a later EndMouseDown, or focus leaving the
 * editor no longer ends the input.
 */
#include "interactions/preview/text_input_manager.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/base/text_interfaces.h"
#include "core/component_state.h"
#include "core/page_links.h"
#include "interactions/preview/overlay_layers.h"
#include "platform/main_thread.h"

namespace tavlo {

namespace {

constexpr int kInputStartDelayMs = 1;
constexpr TAlphaColor kPromptColor = 0xFFAAAAAA;

// Moves alpha from the top byte to the last place, as style sheets write it: 0x80FF0000 becomes
// rgba(255,0,0,128).
QString ArgbName(TAlphaColor AColor) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg((AColor >> 16) & 0xFF)
      .arg((AColor >> 8) & 0xFF)
      .arg(AColor & 0xFF)
      .arg((AColor >> 24) & 0xFF);
}

// Values without a branch of their own fall to left and to vertical centre, so a new enum value
// would be aligned that way.
Qt::Alignment EditorAlignment(THoriAlign AHori, TVertAlign AVert) {
  Qt::Alignment alignment = AHori == THoriAlign::HaCenter  ? Qt::AlignHCenter
                            : AHori == THoriAlign::HaRight ? Qt::AlignRight
                                                           : Qt::AlignLeft;
  alignment |= AVert == TVertAlign::VaTop ? Qt::AlignTop : AVert == TVertAlign::VaBottom ? Qt::AlignBottom : Qt::AlignVCenter;
  return alignment;
}

// The scene-aligned bounding box; for a rotated component it is larger than the visible shape, and
// so is the area in which FindInputCom accepts a press.
QRectF SceneRectOf(const TFeskComponent* ACom) {
  return ACom->mapRectToScene(QRectF(0, 0, ACom->Width(), ACom->Height()));
}

}  // namespace

// Returns a reference to the static pointer, so Instance and FreeSelf can also assign through it.
TTextInputManager*& TTextInputManager::Held() {
  static TTextInputManager* held = nullptr;
  return held;
}

TTextInputManager& TTextInputManager::Instance() {
  if (Held() == nullptr) Held() = new TTextInputManager();
  return *Held();
}

// EndInput leaves a hidden editor without a parent, so no widget would delete it; the manager has
// to.
TTextInputManager::~TTextInputManager() {
  delete FInput.data();
  delete FMemo.data();
}

// StopInput has to run first, since it reaches the manager through Held(). It also hands the
// editors to deleteLater and clears both pointers, so the destructor finds nothing left to delete.
void TTextInputManager::FreeSelf() {
  StopInput();
  delete Held();
  Held() = nullptr;
}

// These static getters test Held() instead of calling Instance(), so a mere query does not create
// a manager.
QLineEdit* TTextInputManager::Edit() { return Held() != nullptr ? Held()->FInput.data() : nullptr; }
QPlainTextEdit* TTextInputManager::Memo() { return Held() != nullptr ? Held()->FMemo.data() : nullptr; }
TFeskTextComponent* TTextInputManager::Com() { return Held() != nullptr ? Held()->FCom.data() : nullptr; }
bool TTextInputManager::GetIsFocusedInInput() { return Held() != nullptr && Held()->FIsFocusedInInput; }

// An editor counts as active while it is attached and visible. Place and ApplyLook rely on this,
// so they do nothing before show() has been called.
QWidget* TTextInputManager::ActiveEditor() const {
  if (FInput != nullptr && FInput->parentWidget() != nullptr && FInput->isVisible()) return FInput;
  if (FMemo != nullptr && FMemo->parentWidget() != nullptr && FMemo->isVisible()) return FMemo;
  return nullptr;
}

// Walks the items from last to first and lets the first one covering the point decide, even when
// it takes no input. With a text field at index 0 and a plain shape over it at index 1, the shape
// is met first and the result is null.
TFeskTextComponent* TTextInputManager::FindInputCom(TFeskGroup* AGroup, QPointF AScenePoint) const {
  const QList<TFeskComponent*>& items = AGroup->Items();
  for (int i = items.size() - 1; i >= 0; --i) {
    TFeskComponent* com = items[i];
    if (!com->IsShow() || !com->isVisible() || com->TypeID() == QLatin1String("Border")) continue;
    if (!SceneRectOf(com).contains(AScenePoint)) continue;
    // A group answers for its whole area: if nothing inside it takes input, the items behind the
    // group are not tried.
    if (auto* group = qobject_cast<TFeskGroup*>(com)) return FindInputCom(group, AScenePoint);
    auto* text = qobject_cast<TFeskTextComponent*>(com);
    return text != nullptr && text->CanInputTextWhenPreview() ? text : nullptr;
  }
  return nullptr;
}

// The mouse position is in AForm's coordinates. A press inside the open editor leaves it alone;
// any other press ends the input and then starts a new one if an input component lies under it.
void TTextInputManager::ExecMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float ApplicationMouseX,
                                      float ApplicationMouseY, TFeskRootGroup* ARootGroup, QWidget* AForm) {
  TTextInputManager& self = Instance();
  // While this is false, eventFilter ignores focus loss, so focus moving during the press does not
  // end the input a second time. EndMouseDown turns it on again.
  self.FIsAllowChange = false;
  self.FRootGroup = ARootGroup;
  self.FIsFocusedInInput = false;
  QWidget* editor = self.ActiveEditor();
  QGraphicsView* view = ItemView(ARootGroup);
  const QPoint onForm(static_cast<int>(ApplicationMouseX), static_cast<int>(ApplicationMouseY));
  TFeskTextComponent* com = nullptr;
  QPointF scene;
  if (view != nullptr && AForm != nullptr) {
    scene = view->mapToScene(view->viewport()->mapFrom(AForm, onForm));
    com = self.FindInputCom(ARootGroup, scene);
  }
  if (editor != nullptr) {
    if (AForm != nullptr && editor->rect().contains(editor->mapFrom(AForm, onForm))) {
      self.FIsFocusedInInput = true;
    } else {
      // Focus stays put when the same component is pressed again, since its editor is about to
      // reopen; otherwise EndInput gives it to the view. The local com is still usable although
      // EndInput clears FCom.
      self.EndInput(com != nullptr && com == self.FCom);
      if (com != nullptr) self.StartOnPress(com, scene);
    }
  } else if (com != nullptr) {
    self.StartOnPress(com, scene);
  } else {
    self.EndInput(false);
  }
}

void TTextInputManager::EndMouseDown() {
  if (Held() != nullptr) Held()->FIsAllowChange = true;
}

// Decides when the editor opens: at once for a component without hit testing or without a trigger,
// not at all when the press hits a link, and after a short delay when it hits an interaction.
void TTextInputManager::StartOnPress(TFeskTextComponent* ACom, QPointF AScenePoint) {
  TTriggerRecord trigger;
  ACom->FillTrigger(trigger, ACom->mapFromScene(AScenePoint));
  if (!ACom->HitTest()) {
    StartInput(ACom, ACom->InputRect());
    return;
  }
  if (trigger.Link != nullptr) return;
  if (trigger.Entry != nullptr) {
    // The click's interaction runs first.
    const QPointer<TFeskTextComponent> com(ACom);
    platform::CallLater(ACom, kInputStartDelayMs, [this, com] {
      // Both objects may be gone when this runs. The QPointer covers the component, and comparing
      // Held() with this detects a freed manager without reading its members.
      if (com != nullptr && Held() == this) StartInput(com, com->InputRect());
    });
    return;
  }
  StartInput(ACom, ACom->InputRect());
}

// Input on another component is ended first, so its text is written back before FCom changes.
// PrepareEditor must come before ApplyLook, which finds no active editor until one is shown.
void TTextInputManager::StartInput(TFeskTextComponent* ACom, const QRectF& ATextRect) {
  if (ACom == nullptr) return;
  TTextInputManager& self = Instance();
  if (ACom != self.FCom) {
    self.EndInput(false);
    self.FCom = ACom;
  }
  self.FInputRect = ATextRect;
  self.PrepareEditor();
  self.ApplyLook();
  ACom->SetIsInputingWhenPreview(true);
}

// Creates the editor on first use, then reattaches and refills it. The order matters: setParent
// hides a widget, so show() follows it, and Place() needs the editor visible.
void TTextInputManager::PrepareEditor() {
  TFeskTextComponent* com = FCom;
  QGraphicsView* view = ItemView(com);
  if (com == nullptr || view == nullptr) return;
  if (com->IsMultiLineInput()) {
    if (FMemo == nullptr) {
      FMemo = new QPlainTextEdit();
      FMemo->setObjectName(QStringLiteral("priviewmemostyle"));
      FMemo->setFrameShape(QFrame::NoFrame);
      FMemo->installEventFilter(this);
    }
    FMemo->setParent(view->viewport());
    FMemo->setPlainText(com->MultilineText());
    FMemo->setLineWrapMode(com->TextWordwrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // EndInput sets NoFocus on the hidden editor, so the policy has to be restored before
    // setFocus.
    FMemo->setFocusPolicy(Qt::StrongFocus);
    FMemo->show();
    Place();
    FMemo->setFocus();
    FMemo->moveCursor(QTextCursor::End);
  } else {
    if (FInput == nullptr) {
      FInput = new QLineEdit();
      FInput->setObjectName(QStringLiteral("previeweditstyle"));
      FInput->setFrame(false);
      FInput->installEventFilter(this);
    }
    // The line edit is reused, so validator, echo mode and placeholder are reset; otherwise a
    // password field's dots would carry over to the next plain field.
    FInput->setValidator(nullptr);
    FInput->setEchoMode(QLineEdit::Normal);
    FInput->setPlaceholderText(QString());
    if (auto* edit = dynamic_cast<IComEdit*>(com)) {
      FInput->setPlaceholderText(edit->GetPlaceHolder());
      if (edit->GetInputModel() == TEditInputModel::emPassword) FInput->setEchoMode(QLineEdit::Password);
      if (edit->GetInputModel() == TEditInputModel::emNumber) {
        // Filters characters: -3.5 can be typed and 3a cannot. The star also accepts an empty
        // field.
        FInput->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), FInput));
      }
    }
    FInput->setParent(view->viewport());
    FInput->setText(com->MultilineText());
    FInput->setFocusPolicy(Qt::StrongFocus);
    FInput->show();
    Place();
    FInput->setFocus();
    FInput->setCursorPosition(FInput->text().length());
  }
  // The editor follows scrolling and zoom.
  disconnect(view->scene(), &QGraphicsScene::changed, this, nullptr);
  connect(view->scene(), &QGraphicsScene::changed, this, [this] { Place(); });
}

void TTextInputManager::Place() {
  TFeskTextComponent* com = FCom;
  QWidget* editor = ActiveEditor();
  QGraphicsView* view = ItemView(com);
  if (com == nullptr || editor == nullptr || view == nullptr) return;
  // An empty input rectangle stands for the whole component.
  QRectF rect = FInputRect.isEmpty() ? QRectF(0, 0, com->Width(), com->Height()) : FInputRect;
  // The border stays in sight on every side while the text is edited.
  if (com->BorderVisible()) rect.adjust(1, 1, -1, -1);
  // Rounded inwards: the editor covers no pixel of the border.
  const QRectF onView = view->viewportTransform().mapRect(com->mapRectToScene(rect));
  // Edges at 10.3 and 50.7 become 11 and 50, a width of 39. The lower limit of 1 keeps a tiny
  // component from giving a zero or negative size.
  const int left = static_cast<int>(std::ceil(onView.left()));
  const int top = static_cast<int>(std::ceil(onView.top()));
  editor->setGeometry(left, top, std::max(1, static_cast<int>(std::floor(onView.right())) - left),
                      std::max(1, static_cast<int>(std::floor(onView.bottom())) - top));
}

void TTextInputManager::ApplyLook() {
  TFeskTextComponent* com = FCom;
  QWidget* editor = ActiveEditor();
  if (com == nullptr || editor == nullptr) return;
  const double zoom = com->sceneTransform().m11();
  // The component's own font (weight and styles included) and alignment, so
  // the text does not move when the editor opens or closes.
  QFont font = com->GetTextFont();
  // A text size of 14 at a zoom of 1.5 gives 21 pixels. At least 1 is kept because Qt rejects a
  // pixel size of zero.
  font.setPixelSize(std::max(1, static_cast<int>(com->TextSize() * zoom)));
  editor->setFont(font);
  const Qt::Alignment alignment = EditorAlignment(com->TextHAlign(), com->TextVAlign());
  if (editor == FInput) {
    FInput->setAlignment(alignment);
  } else if (FMemo != nullptr) {
    QTextOption option = FMemo->document()->defaultTextOption();
    // The memo gets just the horizontal part; the line edit above takes both directions.
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    FMemo->document()->setDefaultTextOption(option);
  }
  // The background's alpha is forced to 255 so that nothing under the editor shows through, while
  // the text colour keeps its own alpha.
  editor->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                            .arg(ArgbName(com->Color() | 0xFF000000), ArgbName(com->TextColor())));
  if (editor == FInput) {
    QPalette palette = FInput->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(kPromptColor));
    FInput->setPalette(palette);
  }
}

// Closes the editor and stores its text. KeepFocus leaves the focus where it is instead of passing
// it to the view. Without a current component it does nothing, so repeated calls are harmless.
void TTextInputManager::EndInput(bool KeepFocus) {
  if (FEnding) return;
  TFeskTextComponent* com = FCom;
  if (com == nullptr) return;
  // Hiding the editor can send a focus-out event, which would come back here through eventFilter;
  // the flag stops that.
  FEnding = true;
  com->SetIsInputingWhenPreview(false);
  bool changed = false;
  QString text;
  if (FInput != nullptr && FInput->parentWidget() != nullptr && FInput->isVisible()) {
    // Each editor is read before it is hidden and detached, and detaching is what makes
    // ActiveEditor ignore it afterwards.
    text = FInput->text();
    FInput->hide();
    FInput->setParent(nullptr);
    FInput->setFocusPolicy(Qt::NoFocus);
    // Written also when empty.
    com->SetMultilineText(text);
    changed = !text.isEmpty();
  } else if (FMemo != nullptr && FMemo->parentWidget() != nullptr && FMemo->isVisible()) {
    text = FMemo->toPlainText();
    FMemo->hide();
    FMemo->setParent(nullptr);
    FMemo->setFocusPolicy(Qt::NoFocus);
    // Unlike the line edit, an empty memo is not written back, so the component keeps its earlier
    // text.
    if (!text.isEmpty()) com->SetMultilineText(text);
    changed = !text.isEmpty();
  }
  if (!KeepFocus) {
    if (QGraphicsView* view = ItemView(com)) view->setFocus();
  }
  // Applied states hold the value to put back later. If the text was A and the user typed B, the
  // saved A is replaced by B.
  if (changed && com->States() != nullptr) {
    // A state restored later keeps the typed text.
    for (int i = 0; i < com->States()->Count(); ++i) {
      TFeskComState* state = com->States()->Items(i);
      if (state->PropName() == QLatin1String("Text")) state->SetOldValue(com->MultilineText());
      if (state->PropName() == QLatin1String("MultilineText")) state->SetOldValue(com->property("MultilineText"));
    }
  }
  // Has to come before FCom is cleared, so Place is no longer called for a finished input.
  if (QGraphicsView* view = ItemView(com)) disconnect(view->scene(), &QGraphicsScene::changed, this, nullptr);
  FCom = nullptr;
  FEnding = false;
}

// Ends the input and gives up both editors; the next PrepareEditor creates new ones. Without a
// manager it returns at once.
void TTextInputManager::StopInput() {
  if (Held() == nullptr) return;
  TTextInputManager& self = *Held();
  try {
    self.EndInput(false);
  } catch (...) {
    // Ending input never stops a page change or the end of the preview.
  }
  self.FCom = nullptr;
  // Later: input may stop inside the editor's own event (a click it handed on
  // followed a link).
  for (QWidget* editor : {static_cast<QWidget*>(self.FInput.data()), static_cast<QWidget*>(self.FMemo.data())}) {
    if (editor == nullptr) continue;
    editor->hide();
    editor->deleteLater();
  }
  // Cleared now rather than at the deferred deletion, so handlers still running, such as
  // EditMouseUp, can see that the input has stopped.
  self.FInput = nullptr;
  self.FMemo = nullptr;
}

namespace {

const QString kStateMouseOver = QStringLiteral("state_mouseOver");
const QString kStateMouseDown = QStringLiteral("state_mouseDown");

// A component without a state list counts as having no state.
bool HasState(const TFeskComponent* ACom, const QString& AType) {
  const TFeskComStateList* states = ACom->States();
  for (int i = 0; states != nullptr && i < states->Count(); ++i) {
    if (states->Items(i)->StateType() == AType) return true;
  }
  return false;
}

// A press or release on the editor handed to the component under it, as the
// scene would deliver it.
void SendToComponent(TFeskComponent* ACom, QEvent::Type AType, const QMouseEvent* AEvent, const QWidget* AEditor) {
  QGraphicsView* view = ItemView(ACom);
  if (view == nullptr || ACom->scene() == nullptr) return;
  const QPointF onViewport = AEditor->mapTo(view->viewport(), AEvent->position());
  const QPointF onScene = view->mapToScene(onViewport.toPoint());
  QGraphicsSceneMouseEvent mouse(AType == QEvent::MouseButtonPress ? QEvent::GraphicsSceneMousePress
                                                                   : QEvent::GraphicsSceneMouseRelease);
  mouse.setScenePos(onScene);
  mouse.setPos(ACom->mapFromScene(onScene));
  mouse.setScreenPos(AEvent->globalPosition().toPoint());
  mouse.setButton(AEvent->button());
  mouse.setButtons(AEvent->buttons());
  mouse.setModifiers(AEvent->modifiers());
  mouse.setButtonDownPos(AEvent->button(), mouse.pos());
  mouse.setButtonDownScenePos(AEvent->button(), onScene);
  ACom->scene()->sendEvent(ACom, &mouse);
}

}  // namespace

// Stores the typed text first, so the pressed state and any interaction work with what the user
// sees. The press is forwarded last because it may run an interaction that ends the input.
void TTextInputManager::EditMouseDown(QMouseEvent* AEvent) {
  TFeskTextComponent* com = FCom;
  if (com == nullptr || FInput == nullptr || !FInput->isVisible()) return;
  com->SetMultilineText(FInput->text());
  if (HasState(com, kStateMouseDown)) com->ApplyState(kStateMouseDown);
  ApplyLook();
  TTriggerRecord trigger;
  // The trigger is looked up at the component's centre, not at the mouse position.
  com->FillTrigger(trigger, com->mapFromScene(SceneRectOf(com).center()));
  if (com->HasPageLinkOrComInteraction(trigger)) SendToComponent(com, QEvent::MouseButtonPress, AEvent, FInput);
}

// Undoes the pressed state before forwarding the release. The QPointer is needed because that
// release can run a link or interaction that destroys the component.
void TTextInputManager::EditMouseUp(QMouseEvent* AEvent) {
  const QPointer<TFeskTextComponent> com(FCom);
  if (com == nullptr || FInput == nullptr || !FInput->isVisible()) return;
  if (HasState(com, kStateMouseDown)) {
    com->RestoreState(kStateMouseDown);
    ApplyLook();
  }
  SendToComponent(com, QEvent::MouseButtonRelease, AEvent, FInput);
  // A link to another page has ended the input by now.
  if (com == nullptr || FCom != com || FInput == nullptr) return;
  // Looks at the first link alone; one with a target page means the page is being left, so the
  // editor is not refreshed.
  const bool linked = com->Links() != nullptr && com->Links()->Count() > 0 &&
                      !com->Links()->Items(0)->TargetPageID().isEmpty();
  if (!linked) {
    ApplyLook();
    // An interaction may have hidden the component, and the editor has to follow it.
    FInput->setVisible(com->IsShow());
  }
}

// The editor takes the component's text before the hover state is applied, then picks up the look
// that state gives.
void TTextInputManager::EditMouseEnter() {
  TFeskTextComponent* com = FCom;
  if (com == nullptr || FInput == nullptr || !HasState(com, kStateMouseOver)) return;
  FInput->setText(com->MultilineText());
  com->ApplyState(kStateMouseOver);
  ApplyLook();
}

// Ends the input when the mouse leaves a component that has a hover state; others keep their
// editor open.
void TTextInputManager::EditMouseLeave() {
  const QPointer<TFeskTextComponent> com(FCom);
  if (com == nullptr || FInput == nullptr || !HasState(com, kStateMouseOver)) return;
  com->SetMultilineText(FInput->text());
  // Must come before RestoreState: it copies typed text into the states' saved values, so
  // restoring does not bring the earlier text back.
  EndInput(false);
  if (com == nullptr) return;
  if (com->scene() != nullptr) {
    // The editor lay over the component and received the mouse leave itself, so the component is
    // sent a matching hover event.
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    com->scene()->sendEvent(com, &leave);
  }
  com->RestoreState(kStateMouseOver);
}

// Mouse events are handled for the attached line edit; the memo takes part in the focus check
// alone. Events go on to the editor as well, so the caret and selection still work.
bool TTextInputManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FInput && FInput->parentWidget() != nullptr && !FEnding) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        EditMouseDown(static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseButtonRelease:
        EditMouseUp(static_cast<QMouseEvent*>(event));
        break;
      case QEvent::Enter:
        EditMouseEnter();
        break;
      case QEvent::Leave:
        EditMouseLeave();
        break;
      default:
        break;
    }
  }
  // Leaving with Tab, for example, ends the input here.
  if ((watched == FInput || watched == FMemo) && event->type() == QEvent::FocusOut && !FEnding && FIsAllowChange) {
    auto* focus = static_cast<QFocusEvent*>(event);
    // A pop-up or the window losing the focus is not an exit; presses end
    // input through ExecMouseDown.
    if (focus->reason() != Qt::PopupFocusReason && focus->reason() != Qt::ActiveWindowFocusReason &&
        focus->reason() != Qt::MouseFocusReason) {
      EndInput(false);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tavlo
