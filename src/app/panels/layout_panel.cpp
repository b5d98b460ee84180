/*
 * Builds two rows of buttons that run alignment, spacing, sizing and stacking commands on the main
 * facade, and enables them to suit the current selection. The constructor makes the buttons, wires
 * their clicks, sets their hints and places them, in that order, since the later steps use the
 * button pointers. After that Update takes each new selection, keeps it and decides which buttons
 * are on. A stacking command feeds the kept selection back into Update, because the command can
 * change which moves are still possible.
 */
#include "app/panels/layout_panel.h"

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/panels/panel_pictures.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_invisual_interactive_com.h"
#include "foundation/message_strs.h"
#include "toolkit/hint_manager.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

namespace {

constexpr int kButtonSize = 22;

// " (shortcut)" of the window's action, nothing without a shortcut. The
// panel is made before the window's action list, so the shortcut comes from
// the table the actions are made from.
QString HintSuffix(std::string_view name) {
  // The grow and shrink buttons pass an empty name, so their hints end with the message text
  // alone.
  if (name.empty()) return {};
  for (const TMainActionRow& row : MainActionTable()) {
    // A row of the right name but with shortcut 0 does not end the search, so a later row of the
    // same name could still supply one.
    if (row.Name == name && row.WinShortCut != 0) return QStringLiteral(" (") + ShortcutToText(row.WinShortCut) + QLatin1Char(')');
  }
  return {};
}

}  // namespace

TLayoutPanel::TLayoutPanel(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("LayoutPanel"));
  Layout1 = new QWidget(this);
  Layout1->setObjectName(QStringLiteral("Layout1"));
  Lay_Com_ZOrder = new QWidget(this);
  Lay_Com_ZOrder->setObjectName(QStringLiteral("Lay_Com_ZOrder"));
  // The object name must be set before the picture is loaded, because it is also the key
  // PanelPicture is asked for. The order of the calls below matters too: ArrangeButtons places the
  // children of a row from left to right in the order they were made.
  const auto make = [](QWidget* parent, const char* name) {
    auto* button = new TLSSpeedButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(kButtonSize, kButtonSize);
    button->SetBitmap(PanelPicture(button->objectName()));
    return button;
  };
  Spd_Left = make(Layout1, "Spd_Left");
  Spd_Center = make(Layout1, "Spd_Center");
  Spd_Right = make(Layout1, "Spd_Right");
  Spd_EqualSpaceHori = make(Layout1, "Spd_EqualSpaceHori");
  Spd_Top = make(Layout1, "Spd_Top");
  Spd_Bottom = make(Layout1, "Spd_Bottom");
  Spd_EqualSpaceVert = make(Layout1, "Spd_EqualSpaceVert");
  Spd_Middle = make(Layout1, "Spd_Middle");
  Spd_BringtoFront = make(Lay_Com_ZOrder, "Spd_BringtoFront");
  Spd_SendToBack = make(Lay_Com_ZOrder, "Spd_SendToBack");
  Spd_BringForward = make(Lay_Com_ZOrder, "Spd_BringForward");
  Spd_BackForward = make(Lay_Com_ZOrder, "Spd_BackForward");
  Spd_HoriShrink = make(Lay_Com_ZOrder, "Spd_HoriShrink");
  Spd_HoriGrow = make(Lay_Com_ZOrder, "Spd_HoriGrow");
  Spd_VertShrink = make(Lay_Com_ZOrder, "Spd_VertShrink");
  Spd_VertGrow = make(Lay_Com_ZOrder, "Spd_VertGrow");

  // Keeps only the pointer to the command; GetMain is called when the button is clicked, so
  // building the panel does not need the facade.
  const auto run = [](void (TMain::*command)()) { return [command](QObject*) { (GetMain().*command)(); }; };
  Spd_Left->OnClick = run(&TMain::Edit_Com_AlignLeft);
  Spd_Top->OnClick = run(&TMain::Edit_Com_AlignTop);
  Spd_Right->OnClick = run(&TMain::Edit_Com_AlignRight);
  Spd_Bottom->OnClick = run(&TMain::Edit_Com_AlignBottom);
  Spd_Center->OnClick = run(&TMain::Edit_Com_AlignHoriCenter);
  Spd_Middle->OnClick = run(&TMain::Edit_Com_AlignVertMiddle);
  Spd_EqualSpaceHori->OnClick = run(&TMain::Edit_Com_EqualSpaceHori);
  Spd_EqualSpaceVert->OnClick = run(&TMain::Edit_Com_EqualSpaceVert);
  Spd_HoriGrow->OnClick = run(&TMain::Edit_Com_HoriGrow);
  Spd_HoriShrink->OnClick = run(&TMain::Edit_Com_HoriShrink);
  Spd_VertGrow->OnClick = run(&TMain::Edit_Com_VertGrow);
  Spd_VertShrink->OnClick = run(&TMain::Edit_Com_VertShrink);
  // The four stacking buttons go through ZOrderClick, as they alone need their enabled state
  // worked out again afterwards.
  Spd_BringtoFront->OnClick = [this](QObject*) { ZOrderClick(&TMain::Edit_Com_BringtoFront); };
  Spd_SendToBack->OnClick = [this](QObject*) { ZOrderClick(&TMain::Edit_Com_SendToBack); };
  Spd_BringForward->OnClick = [this](QObject*) { ZOrderClick(&TMain::Edit_Com_BringForward); };
  Spd_BackForward->OnClick = [this](QObject*) { ZOrderClick(&TMain::Edit_Com_SendBackward); };

  InitialHints();
  ArrangeButtons();
}

// SetAllEnabled walks this list, so a new button has to be added here as well as in the
// constructor.
std::array<TLSSpeedButton*, 16> TLayoutPanel::Buttons() const {
  return {Spd_Left,         Spd_Center,     Spd_Right,        Spd_EqualSpaceHori, Spd_Top,        Spd_Bottom,
          Spd_EqualSpaceVert, Spd_Middle,   Spd_BringtoFront, Spd_SendToBack,     Spd_BringForward, Spd_BackForward,
          Spd_HoriShrink,   Spd_HoriGrow,   Spd_VertShrink,   Spd_VertGrow};
}

void TLayoutPanel::InitialHints() {
  using M = TFeskMessageID;
  const struct {
    TLSSpeedButton* button;
    M message;
    std::string_view action;
  } hints[] = {
      {Spd_BringtoFront, M::msgBringToFront, "Act_BringToFront"},
      {Spd_SendToBack, M::msgSendToBack, "Act_SendToBack"},
      {Spd_BringForward, M::msgBringUp, "Act_MoveUpLayer"},
      {Spd_BackForward, M::msgSendBack, "Act_MoveDownLayer"},
      {Spd_Left, M::msgAlignLeft, "Act_ComLeftAlign"},
      {Spd_Top, M::msgAlignTop, "Act_ComTopAlign"},
      {Spd_Right, M::msgAlignRight, "Act_ComRightAlign"},
      {Spd_Bottom, M::msgAlignBottom, "Act_ComBottomAlign"},
      {Spd_Center, M::msgAlignCenter, "Act_ComHoriCenterAlign"},
      {Spd_Middle, M::msgAlignMiddle, "Act_ComVertCenterAlign"},
      {Spd_EqualSpaceHori, M::msgDistributeHori, "Act_ComSpaceHori"},
      {Spd_EqualSpaceVert, M::msgDistributeVert, "Act_ComSpaceVert"},
      {Spd_HoriGrow, M::msgHoriMaxWidth, {}},
      {Spd_HoriShrink, M::msgHoriMinWidth, {}},
      {Spd_VertGrow, M::msgVertMaxHeight, {}},
      {Spd_VertShrink, M::msgVertMinHeight, {}},
  };
  // Message and shortcut are joined here once, while the panel is being built.
  for (const auto& hint : hints) {
    GetHintManager().SetHint(hint.button, MessageStrs()[hint.message] + HintSuffix(hint.action));
  }
}

void TLayoutPanel::SetAllEnabled(bool AValue) {
  for (TLSSpeedButton* button : Buttons()) button->setEnabled(AValue);
}

// An empty selection turns everything off and several components turn everything on. A single
// component leaves at most the four stacking buttons on, depending on its place in its group.
void TLayoutPanel::Update(const QList<TFeskComponent*>& ASelComs) {
  // ZOrderClick passes FSelComs itself, so this may be a self-assignment, which QList allows.
  FSelComs = ASelComs;
  SetAllEnabled(!FSelComs.isEmpty());
  if (FSelComs.size() != 1) return;
  TFeskComponent* com = FSelComs.first();
  // A lone component of this kind gets no commands at all, not even the stacking ones.
  if (qobject_cast<TFeskInvisualInteractiveCom*>(com) != nullptr) {
    SetAllEnabled(false);
    return;
  }
  for (TLSSpeedButton* button : {Spd_Left, Spd_Right, Spd_Center, Spd_EqualSpaceHori, Spd_Top, Spd_Bottom,
                                 Spd_Middle, Spd_EqualSpaceVert, Spd_VertGrow, Spd_VertShrink, Spd_HoriShrink,
                                 Spd_HoriGrow}) {
    button->setEnabled(false);
  }
  // The place in the group's item list is the stacking order.
  TFeskGroup* parent = com->ParentGroup();
  // In a group of three, index 0 turns off the two backward buttons, index 2 the two forward ones
  // (2 + 1 = 3), and index 1 leaves all four on. An only child meets both tests and gets none.
  // Without a group the index counts as 0 and the null test below turns off the rest.
  const qsizetype zOrder = parent != nullptr ? parent->Items().indexOf(com) : 0;
  if (zOrder == 0) {
    Spd_SendToBack->setEnabled(false);
    Spd_BackForward->setEnabled(false);
  }
  if (parent == nullptr || zOrder + 1 == parent->Items().size()) {
    Spd_BringForward->setEnabled(false);
    Spd_BringtoFront->setEnabled(false);
  }
}

// The command must run before Update, which reads the component's index from the group's item
// list.
void TLayoutPanel::ZOrderClick(void (TMain::*ACommand)()) {
  (GetMain().*ACommand)();
  Update(FSelComs);
}

void TLayoutPanel::ArrangeButtons() {
  const int rowHeight = kButtonSize;
  Layout1->setGeometry(0, 0, width(), rowHeight);
  Lay_Com_ZOrder->setGeometry(0, rowHeight, width(), rowHeight);
  for (QWidget* row : {Layout1, Lay_Com_ZOrder}) {
    // Only direct children are taken, so a button nested inside another widget would not be
    // placed.
    const QList<TLSSpeedButton*> buttons = row->findChildren<TLSSpeedButton*>(Qt::FindDirectChildrenOnly);
    const int count = static_cast<int>(buttons.size());
    // Spreads the spare width between the buttons. Eight buttons in a row 200 wide leave 200 - 176
    // = 24, so the gap is 24 / 7 = 3 and the buttons start every 25 pixels. Below 176 the gap
    // stays 0 and the last buttons run past the edge. The count test avoids dividing by zero.
    const int gap = count > 1 ? qMax(0, (row->width() - count * kButtonSize) / (count - 1)) : 0;
    for (int i = 0; i < count; ++i) buttons[i]->move(i * (kButtonSize + gap), 0);
  }
}

// The rows have no Qt layout, so they are placed again by hand on each resize.
void TLayoutPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeButtons();
}

}  // namespace tavlo::app
