/*
 * Builds the editors for commands that change a target's visibility, popup state, scroll position,
 * shown child, text or colour, and registers them together with the geometry frames. LoadControls
 * copies the command's named values into the controls, and the controls' signals pass edits to
 * Write under the same names. The stack panel and text frames also look at the command's target,
 * which decides the choices on offer or the kind of editor. The registration at the end ties each
 * command name to a factory that creates its frame.
 */
#include "interactions/cmd_frames_state.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "components/base/fesk_component.h"
#include "components/containers/content_panel.h"
#include "components/containers/stack_panel.h"
#include "core/interaction_model.h"
#include "interactions/cmd_frames_geometry.h"
#include "interactions/command_registry.h"
#include "core/interaction_types.h"
#include "foundation/enum_str_manager.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "properties/combo_color_box.h"
#include "toolkit/small_controls.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Heights of the text frame's editor row, for the memo and for the single line; its LoadControls
// switches between them.
constexpr int kStateMemoHeight = 70;
constexpr int kStateEditHeight = 22;

}  // namespace

// --- three states ---------------------------------------------------------------

TFrame_CmdThreeState::TFrame_CmdThreeState(QWidget* AOwner, const QString& ATitle, const QStringList& ATexts,
                                           const QStringList& ANames)
    : TCmdParamFrame(AOwner) {
  auto* radios = new QWidget;
  auto* row = new QHBoxLayout(radios);
  row->setContentsMargins(0, 0, 0, 0);
  auto* group = new QButtonGroup(this);
  // Addresses of the three members, so the loop can fill them in the order of the texts. That
  // order is also the order of the stored numbers 0, 1 and 2.
  QRadioButton** buttons[] = {&Rad_First, &Rad_Second, &Rad_Third};
  // Texts and object names pair up by position; value(i) gives an empty string for a missing entry
  // instead of reading past the end.
  for (int i = 0; i < 3; ++i) {
    *buttons[i] = new QRadioButton(ATexts.value(i), radios);
    (*buttons[i])->setObjectName(ANames.value(i));
    row->addWidget(*buttons[i]);
    group->addButton(*buttons[i]);
  }
  QLabel* title = MakeTitle(ATitle);
  // FitHeight is left to the derived constructors, which first append their delay or animation
  // parts.
  AddRow(title, radios);
  connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
    if (!on) return;
    // The button just switched on is the only one checked in its group, so if it is neither the
    // first nor the second it must be the third, stored as 2.
    Write(QStringLiteral("Value"), Rad_First->isChecked() ? 0 : Rad_Second->isChecked() ? 1 : 2);
  });
}

// A number other than 0, 1 or 2 checks no button, so the previous choice stays on show.
void TFrame_CmdThreeState::LoadControls() {
  switch (ParamAsInt(FCommand->GetValue(QStringLiteral("Value")))) {
    case 0:
      Rad_First->setChecked(true);
      break;
    case 1:
      Rad_Second->setChecked(true);
      break;
    case 2:
      Rad_Third->setChecked(true);
      break;
    default:
      break;
  }
}

// The order of the texts fixes what is stored: show is 0, hide is 1, toggle is 2. Reordering them
// would change the meaning of stored commands.
TFrame_CmdVisibility::TFrame_CmdVisibility(QWidget* AOwner)
    : TFrame_CmdThreeState(AOwner, Msg(M::msgInteractionVisibled),
                           {Msg(M::msgInteractionShow), Msg(M::msgInteractionHide), Msg(M::msgInteractionToggle)},
                           {QStringLiteral("Rad_Show"), QStringLiteral("Rad_Hide"), QStringLiteral("Rad_Toggle")}) {
  setObjectName(QStringLiteral("Frame_CmdVisibility"));
  FManager->AppendAnimate(FLay_Animate)->SetIsUsedAutoReverse(false);
  FManager->AppendDelayFrame(FLay_Delay);
  FitHeight();
}

// Popup is stored as 0, close as 1 and toggle as 2 by the base class. Unlike the visibility frame
// this one appends a delay but no animation settings.
TFrame_CmdPopup::TFrame_CmdPopup(QWidget* AOwner)
    : TFrame_CmdThreeState(AOwner, Msg(M::msgInteractionPopupState),
                           {Msg(M::msgInteractionPopup), Msg(M::msgInteractionClose), Msg(M::msgInteractionToggle)},
                           {QStringLiteral("Rad_Popup"), QStringLiteral("Rad_Close"), QStringLiteral("Rad_Toggle")}) {
  setObjectName(QStringLiteral("Frame_CmdPopup"));
  FManager->AppendDelayFrame(FLay_Delay);
  FitHeight();
}

// --- hover ----------------------------------------------------------------------

TFrame_CmdHover::TFrame_CmdHover(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_CmdHover"));
  // No rows are added here, so the height is a fixed number and not left to FitHeight.
  SetContentHeight(68);
}

// --- scroll ---------------------------------------------------------------------

TFrame_CmdScroll::TFrame_CmdScroll(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_CmdScroll"));
  Cmb_ScrollTo = new TLsComboBox;
  Cmb_ScrollTo->setObjectName(QStringLiteral("Cmb_ScrollTo"));
  // Adding the items in the enum's numeric order makes the list index the stored ScrollTo, so both
  // directions work without a conversion.
  for (int i = 0; i <= static_cast<int>(TScrollPosition::spBottom); ++i) {
    Cmb_ScrollTo->addItem(GetEnumStr(static_cast<TScrollPosition>(i)));
  }
  QLabel* title = MakeTitle(Msg(M::msgScrollTo));
  title->setObjectName(QStringLiteral("Lbl_Title"));
  AddRow(title, Cmb_ScrollTo);
  connect(Cmb_ScrollTo, &QComboBox::currentIndexChanged, this,
          [this](int index) { Write(QStringLiteral("ScrollTo"), index); });
  FitHeight();
}

void TFrame_CmdScroll::LoadControls() {
  Cmb_ScrollTo->setCurrentIndex(ParamAsInt(FCommand->GetValue(QStringLiteral("ScrollTo"))));
}

// --- switch stack panel ---------------------------------------------------------

TFrame_StackPanelSwitch::TFrame_StackPanelSwitch(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_StackPanelSwitch"));
  FManager->AppendDelayFrame(FLay_Delay);
  Cmb_TargetCom = new TLsComboBox;
  Cmb_TargetCom->setObjectName(QStringLiteral("Cmb_TargetCom"));
  QLabel* title = MakeTitle(Msg(M::msgInteractionSwitchTo));
  title->setObjectName(QStringLiteral("Label1"));
  AddRow(title, Cmb_TargetCom);
  // Clearing the list or selecting -1 in LoadControls can emit this signal with -1, which is no
  // child's index and must not be stored.
  connect(Cmb_TargetCom, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) Write(QStringLiteral("SelecedIndex"), index);
  });
  FitHeight();
}

// Rebuilds the list from the target's children in their order, so that the list index is the
// child's index. The target has to be a TFeskStackPanel or a TFeskContentPanel; another type
// raises EOlvarError, while a missing target leaves the list as it was.
void TFrame_StackPanelSwitch::LoadControls() {
  TFeskComponent* target = FCommand->TargetCom;
  // Has to come before the casts: a null pointer fails both of them and would end in the
  // exception.
  if (target == nullptr) return;
  QStringList captions;
  if (auto* stack = dynamic_cast<TFeskStackPanel*>(target)) {
    captions = stack->ChildTags();
  } else if (auto* content = dynamic_cast<TFeskContentPanel*>(target)) {
    for (TFeskComponent* child : content->Items()) captions << child->Alias();
  } else {
    throw EOlvarError(QStringLiteral("A TFeskStackPanel or TFeskContentPanel excepted."));
  }
  Cmb_TargetCom->clear();
  Cmb_TargetCom->addItems(captions);
  // The name is spelled exactly as in the constructor's write; changing it in one place only would
  // separate reading from writing.
  const int index = ParamAsInt(FCommand->GetValue(QStringLiteral("SelecedIndex")));
  // A stored index need not fit the present children: with three captions, 2 selects the last one
  // and 3 selects nothing. The explicit -1 is needed because filling an empty combo box makes its
  // first item current.
  Cmb_TargetCom->setCurrentIndex(index >= 0 && index < captions.size() ? index : -1);
}

// --- set text -------------------------------------------------------------------

TFrame_CmdText::TFrame_CmdText(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_CmdText"));
  FManager->AppendDelayFrame(FLay_Delay);
  QLabel* title = MakeTitle(Msg(M::msgSetText));
  title->setObjectName(QStringLiteral("Lab_Title"));
  AddRow(title, nullptr, kStateEditHeight);
  Edit1 = new QLineEdit;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Memo1 = new QPlainTextEdit;
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Both editors share one container and thus one row; LoadControls shows the one that suits the
  // target.
  auto* both = new QWidget;
  auto* column = new QVBoxLayout(both);
  column->setContentsMargins(0, 0, 0, 0);
  Edit1->setParent(both);
  Memo1->setParent(both);
  column->addWidget(Edit1);
  column->addWidget(Memo1);
  Memo1->hide();
  Lay_Text = AddRow(nullptr, both, kStateEditHeight);
  Lay_Text->setObjectName(QStringLiteral("Lay_Text"));
  // textEdited comes only from the user's editing, so setText in LoadControls does not lead back
  // to a write.
  connect(Edit1, &QLineEdit::textEdited, this, [this] { Write(QStringLiteral("ToValue"), Edit1->text()); });
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also follows setPlainText, so a change in the hidden memo is ignored.
    // isVisibleTo asks whether the memo is the editor in use, even while the frame itself is not
    // on screen.
    if (Memo1->isVisibleTo(this)) Write(QStringLiteral("ToValue"), Memo1->toPlainText());
  });
  FitHeight();
}

void TFrame_CmdText::LoadControls() {
  TFeskComponent* target = FCommand->TargetCom;
  const QString text = FCommand->GetValue(QStringLiteral("ToValue")).toString();
  // The existence of the property decides, not its value. Without a target the single line is
  // used.
  const bool multiline =
      target != nullptr && target->metaObject()->indexOfProperty("MultilineText") >= 0;
  Lay_Text->setFixedHeight(multiline ? kStateMemoHeight : kStateEditHeight);
  Memo1->setVisible(multiline);
  Edit1->setVisible(!multiline);
  // Only the editor on show gets the text; the other one keeps its old content.
  if (multiline) {
    Memo1->setPlainText(text);
  } else {
    Edit1->setText(text);
  }
}

// --- colour ---------------------------------------------------------------------

TFrame_CmdColor::TFrame_CmdColor(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_CmdColor"));
  FManager->AppendDelayFrame(FLay_Delay);
  Color_Background = new TLsComboColorBox;
  Color_Background->setObjectName(QStringLiteral("Color_Background"));
  // ToValue holds a single number, which has room for one colour and none for a gradient.
  Color_Background->SetIsUseGradient(false);
  Color_Background->SetExpandModes({});
  Color_Background->SetShowRecentColors(false);
  Color_Background->SetShowFavoriteolors(false);
  Color_Background->SetShowPicker(false);
  Color_Background->SetBoxStyle(TLsColorBoxInnerStyle::isInner);
  Color_Background->SetShowArrow(true);
  Color_Background->setFixedSize(60, 22);
  QLabel* title = MakeTitle(Msg(M::msgSetColor));
  title->setObjectName(QStringLiteral("Lbl_Title"));
  AddRow(title, Color_Background);
  // The colour is stored as a 64-bit integer, which LoadControls reads with toLongLong and casts
  // back, so the two sides must change together.
  Color_Background->OnChanged = [this](QObject*) {
    Write(QStringLiteral("ToValue"), static_cast<qint64>(Color_Background->Color()));
  };
  FitHeight();
}

void TFrame_CmdColor::LoadControls() {
  Color_Background->SetColor(static_cast<TAlphaColor>(FCommand->GetValue(QStringLiteral("ToValue")).toLongLong()));
}

// --- registration ---------------------------------------------------------------

namespace {
// Gives a factory for a frame type whose constructor takes the owner. The lambda captures nothing,
// and its stated return type turns T* into QWidget*, so the factories of different frames have the
// same signature.
template <typename T>
TCommandFrameFactory FrameFactoryOf() {
  return [](QWidget* owner) -> QWidget* { return new T(owner); };
}
}  // namespace

// Each string is the key of one frame type and has to match the name the registry is asked for to
// the letter, spaces included. No frame is built here: new T runs only when a factory is called.
void RegisterInteractionCommandFrames() {
  using R = TInteractiveCommandRegistry;
  R::RegisterCommandFrame(QStringLiteral("Change Visibility"), FrameFactoryOf<TFrame_CmdVisibility>());
  R::RegisterCommandFrame(QStringLiteral("Move"), FrameFactoryOf<TFrame_CmdMove>());
  R::RegisterCommandFrame(QStringLiteral("Resize"), FrameFactoryOf<TFrame_CmdResize>());
  R::RegisterCommandFrame(QStringLiteral("Scale"), FrameFactoryOf<TFrame_CmdScale>());
  R::RegisterCommandFrame(QStringLiteral("Rotate"), FrameFactoryOf<TFrame_CmdRotate>());
  R::RegisterCommandFrame(QStringLiteral("Popup State Change"), FrameFactoryOf<TFrame_CmdPopup>());
  R::RegisterCommandFrame(QStringLiteral("Hover"), FrameFactoryOf<TFrame_CmdHover>());
  R::RegisterCommandFrame(QStringLiteral("Switch Stack Panel"), FrameFactoryOf<TFrame_StackPanelSwitch>());
  R::RegisterCommandFrame(QStringLiteral("Scroll Position"), FrameFactoryOf<TFrame_CmdScroll>());
  R::RegisterCommandFrame(QStringLiteral("Set Color"), FrameFactoryOf<TFrame_CmdColor>());
  R::RegisterCommandFrame(QStringLiteral("Set Text"), FrameFactoryOf<TFrame_CmdText>());
}

}  // namespace tavlo
