// The command parameter frames on real kinds, driven the way the interaction
// panel drives them, with a real undo stack behind the notifications.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "components/base/group_commands.h"
#include "components/containers/container_kinds.h"
#include "components/containers/stack_panel.h"
#include "core/enum_display_texts.h"
#include "core/undo_manager.h"
#include "foundation/enum_str_manager.h"
#include "interactions/cmd_frames_geometry.h"
#include "interactions/cmd_frames_state.h"
#include "interaction_editing_test_support.h"
#include "properties/combo_color_box.h"
#include "support/english_texts.h"
#include "toolkit/small_controls.h"

namespace tavlo::test {
namespace {

// Hosts one parameter frame at a time and records what it reports. MakeCommand prepares a command
// on a component's entry, Host builds the frame for it and wires the two notifications, and the
// second of them adds a step to the undo manager. A test then compares befores, afters and Steps()
// with the figures from before the edit. A command pointer lasts only until that command is made
// again or an undo replaces it; Current fetches the present one.
class CmdFramesTest : public InteractionEditingTest {
 protected:
  void SetUp() override {
    InteractionEditingTest::SetUp();
    host.setFixedWidth(260);
    // The host must be on show, because isVisible on a child stays false while its parent is
    // hidden.
    host.show();
  }
  void TearDown() override {
    // The frame is bound to a command held by the source, so it goes before the base class takes
    // its fixture down. Deleting a null frame does nothing.
    delete frame;
    InteractionEditingTest::TearDown();
  }

  // A command of that name from the source to the target, the parameters set.
  TInteractiveCommand* MakeCommand(TFeskComponent* source, TFeskComponent* target, const QString& name,
                                   const TParams& params = {}) {
    TInteractiveEntry* entry = source->InteractiveEntries()->Items(0);
    TInteractiveRecord record = entry->CreateNewTarget(QStringLiteral("atClick"), target->ID(), true);
    TInteractiveCommandList& list = record.Target->Commands();
    // The source's last record may point at the command replaced here; the
    // panel forgets it before a command goes, and so does this helper.
    InitiaInteractiveRecord(source->LastInteractiveRec());
    // Dropping the old command makes a repeat call start from the defaults again, without the
    // parameters of the call before. Pointers to the old command must not be used from here on.
    list.RemoveCmd(name);
    // The target's own default when it offers the command, else the common parameters.
    if (TInteractiveCommand* offered = target->InteractiveCmdsSupported()->FindByName(name)) {
      list.Add(std::make_unique<TInteractiveCommand>())->Assign(*offered);
    } else {
      list.doCreateCommandInit(name);
    }
    for (const auto& [param, value] : params) list.AssignParam(name, param, QString(), value);
    record.Target->SetTargetCom(target);
    return list.FindByName(name);
  }
  // As the panel hosts a frame: built, loaded with changes off, then bound.
  template <typename F = TCmdParamFrame>
  F* Host(TFeskComponent* source, TInteractiveCommand* command) {
    // The old frame goes first, so the counters start at zero for one frame alone. The result is
    // null when the command has no frame class, or when the frame is not an F; in the second case
    // it stays hosted.
    delete frame;
    frame = nullptr;
    befores = afters = 0;
    TCommandFrameFactory factory = GetCommandFrameClass(command->CmdName);
    if (!factory) return nullptr;
    QWidget* widget = factory(&host);
    auto* panel = dynamic_cast<IInteractiveCmdParamPanel*>(widget);
    // Kept before the command is loaded: if SetCommandValue throws, the next Host call or TearDown
    // still deletes the widget.
    frame = widget;
    TInteractiveEntry* entry = source->InteractiveEntries()->Items(0);
    TInteractiveTarget* target = entry->Data()->FindTarget(QStringLiteral("atClick"), command->TargetCom->ID());
    panel->SetIsChangeAllow(false);
    panel->SetCommandValue(target, command);
    // This handler builds an undo step from the snapshot in before, so the before-change handler
    // must have run first; with the order reversed, a step would hold the state ahead of some
    // older edit.
    panel->SetOnCommandValueChange([this, source, entry](QObject*) {
      ++afters;
      undo->AddCommand(std::make_unique<TInteractiveCmd>(source, &before, entry));
    });
    panel->SetOnCommandValueChangeBefore([this, entry](QObject*) {
      ++befores;
      entry->Data()->AssignTo(&before);
    });
    // Switched on last, when both handlers are in place, so loading is not reported as an edit.
    panel->SetIsChangeAllow(true);
    widget->show();
    return dynamic_cast<F*>(widget);
  }
  // The undo page's current position, which grows by one for a recorded step and falls again on
  // Undo. Tests compare it with an earlier reading, not with zero.
  int Steps() const { return undo->CurrentPage()->Header(); }
  // The command of that name as the entry holds it now (undo replaces them).
  static TInteractiveCommand* Current(TFeskComponent* source, TFeskComponent* target, const QString& name) {
    TInteractiveTarget* t = source->InteractiveEntries()->Items(0)->Data()->FindTarget(QStringLiteral("atClick"), target->ID());
    return t != nullptr ? t->Commands().FindByName(name) : nullptr;
  }
  template <typename T>
  T* Child(const char* name) const {
    return frame->findChild<T*>(QLatin1String(name));
  }

  QWidget host;
  QPointer<QWidget> frame;
  TInteractiveData before;
  int befores = 0;
  int afters = 0;
};

// params must leave param at a value other than expected, or the first edit would be no change and
// report nothing. A null edit means that the frame has no control to work.
struct ProtocolRow {
  const char* command;
  const char* targetKind;
  TParams params;
  const char* param;  // the parameter the edit changes
  QVariant expected;
  // One edit of a control; `second` gives a different value for later edits.
  std::function<void(QWidget* frame, bool second)> edit;
};

void SetSpin(QWidget* frame, const char* name, double value) {
  frame->findChild<QDoubleSpinBox*>(QLatin1String(name))->setValue(value);
}

// Takes each frame through one cycle: load, edit, repeat the same value, edit while hidden, edit
// with changes off, undo. The counters and the stored value are compared along the way, so a frame
// that writes on loading or reports one edit twice fails under its command's name.
TEST_F(CmdFramesTest, EveryFrameFollowsTheProtocol) {
  // What goes into a control is not always what is stored: 120 in Spn_ScaleX is kept as the factor
  // 1.2, and a click on Rad_Hide is kept as 1. The expected column gives the stored form.
  const QList<ProtocolRow> rows = {
      {"Move", "Shape", {}, "ByX", 250.0, [](QWidget* f, bool s) { SetSpin(f, "Spn_X", s ? 260 : 250); }},
      {"Resize", "Shape", {{"ValueMode", 1}}, "ToWidth", 90.0,
       [](QWidget* f, bool s) { SetSpin(f, "Spn_W", s ? 95 : 90); }},
      {"Scale", "Shape", {}, "ToScaleX", 1.2, [](QWidget* f, bool s) { SetSpin(f, "Spn_ScaleX", s ? 130 : 120); }},
      {"Rotate", "Shape", {}, "ToAngle", 45.0, [](QWidget* f, bool s) { SetSpin(f, "Spn_Angle", s ? 50 : 45); }},
      {"Change Visibility", "Shape", {{"Value", 0}}, "Value", 1,
       [](QWidget* f, bool s) { QTest::mouseClick(f->findChild<QRadioButton*>(s ? "Rad_Toggle" : "Rad_Hide"), Qt::LeftButton); }},
      {"Popup State Change", "Shape", {{"Value", 0}}, "Value", 2,
       [](QWidget* f, bool s) { QTest::mouseClick(f->findChild<QRadioButton*>(s ? "Rad_Close" : "Rad_Toggle"), Qt::LeftButton); }},
      {"Hover", "Shape", {}, "Delay", 300.0, nullptr},
      {"Scroll Position", "Shape", {{"ScrollTo", 0}}, "ScrollTo", 2,
       [](QWidget* f, bool s) { f->findChild<QComboBox*>("Cmb_ScrollTo")->setCurrentIndex(s ? 1 : 2); }},
      {"Switch Stack Panel", "StackPanel", {{"SelecedIndex", 0}}, "SelecedIndex", 1,
       [](QWidget* f, bool s) { f->findChild<QComboBox*>("Cmb_TargetCom")->setCurrentIndex(s ? 2 : 1); }},
      {"Set Text", "Label", {{"ToValue", QStringLiteral("a")}}, "ToValue", QStringLiteral("ab"),
       [](QWidget* f, bool s) {
         // The caret goes to the end without a selection, so the typed B follows the stored "a"
         // and gives "ab" instead of replacing it.
         auto* edit = f->findChild<QLineEdit*>("Edit1");
         edit->setFocus();
         edit->end(false);
         QTest::keyClick(edit, s ? Qt::Key_C : Qt::Key_B);
       }},
      {"Set Color", "Shape", {{"ToValue", qint64(0xFF000000)}}, "ToValue", qint64(0xFF112233),
       [](QWidget* f, bool s) { f->findChild<TLsComboColorBox*>("Color_Background")->SetColor(s ? 0xFF445566 : 0xFF112233); }},
  };
  for (const ProtocolRow& row : rows) {
    SCOPED_TRACE(row.command);
    auto* source = Put("Button", QRectF(0, 0, 80, 30));
    auto* target = Put(QLatin1String(row.targetKind), QRectF(0, 100, 120, 90));
    ASSERT_NE(target, nullptr);
    // The row's edits choose index 1 and then index 2, so the panel needs at least three items.
    if (auto* stack = dynamic_cast<TFeskStackPanel*>(target)) {
      while (stack->ChildTags().size() < 3) stack->AppendItem();
    }
    TInteractiveCommand* command = MakeCommand(source, target, QLatin1String(row.command), row.params);
    // The baseline for the checks after loading and for the undo at the end. It is read after
    // MakeCommand, whose own writes are no part of the edit.
    const int steps = Steps();
    const QVariant stored = command->GetValue(QLatin1String(row.param));

    TCmdParamFrame* f = Host(source, command);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(befores + afters, 0) << "loading writes nothing";
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(command->GetValue(QLatin1String(row.param)), stored);

    const auto edit = [&](bool second) {
      if (row.edit) {
        row.edit(f, second);
      } else {  // the hover frame has no controls: the command itself changes
        command->SetValue(QLatin1String(row.param), second ? 400.0 : 300.0);
      }
    };
    edit(false);
    EXPECT_EQ(befores, 1);
    EXPECT_EQ(afters, 1);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(command->GetValue(QLatin1String(row.param)), row.expected);

    // The same value again is no change.
    command->SetValue(QLatin1String(row.param), row.expected);
    EXPECT_EQ(afters, 1);

    // Hidden: the host still hears of the coming change, but records nothing.
    f->hide();
    edit(true);
    EXPECT_EQ(befores, 2);
    EXPECT_EQ(afters, 1);
    f->show();
    command->SetValue(QLatin1String(row.param), row.expected);
    // Read after the value is put back, because that write, made with the frame visible again, may
    // report a change of its own.
    const int counted = befores;

    // With changes off, a control edit writes nothing.
    if (row.edit) {
      f->SetIsChangeAllow(false);
      const QVariant now = command->GetValue(QLatin1String(row.param));
      row.edit(f, true);
      EXPECT_EQ(command->GetValue(QLatin1String(row.param)), now);
      EXPECT_EQ(befores, counted);
      f->SetIsChangeAllow(true);
    }

    // Undo replaces the command objects, so the frame bound to one of them has to go first. More
    // than one step may have been recorded, hence the loop back to the position from before
    // loading.
    delete frame;
    while (Steps() > steps) undo->Undo();
    TInteractiveCommand* restored = Current(source, target, QLatin1String(row.command));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetValue(QLatin1String(row.param)), stored) << "undo takes the edit back";
  }
}

TEST_F(CmdFramesTest, SectionsAndCaptionsPerCommand) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* shape = Put("Shape", QRectF(0, 100, 80, 30));
  struct Row {
    const char* command;
    bool animate;
    bool delay;
  };
  for (const Row& row : {Row{"Move", true, true}, Row{"Change Visibility", true, true},
                         Row{"Popup State Change", false, true}, Row{"Scroll Position", false, false},
                         Row{"Hover", false, false}, Row{"Set Color", false, true}}) {
    SCOPED_TRACE(row.command);
    TCmdParamFrame* f = Host(source, MakeCommand(source, shape, QLatin1String(row.command)));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->AnimatePlaceholder()->isVisible(), row.animate);
    EXPECT_EQ(f->DelayPlaceholder()->isVisible(), row.delay);
  }
  // Visibility: no auto-reverse row, so a shorter section than Move's.
  TCmdParamFrame* visibility = Host(source, MakeCommand(source, shape, QStringLiteral("Change Visibility")));
  // Read now, since the next Host call deletes this frame.
  const int shortSection = visibility->AnimatePlaceholder()->height();
  EXPECT_FALSE(visibility->Manager()->AnimateFrame()->Chk_AutoReverse->isVisible());
  TCmdParamFrame* move = Host(source, MakeCommand(source, shape, QStringLiteral("Move")));
  EXPECT_TRUE(move->Manager()->AnimateFrame()->Chk_AutoReverse->isVisible());
  EXPECT_LT(shortSection, move->AnimatePlaceholder()->height());

  // "Set Text Color" shares the colour frame and its caption.
  TInteractiveCommand* textColor = MakeCommand(source, shape, QStringLiteral("Set Text Color"));
  TCmdParamFrame* color = Host(source, textColor);
  ASSERT_NE(dynamic_cast<TFrame_CmdColor*>(color), nullptr);
  EXPECT_EQ(color->findChild<QLabel*>("Lbl_Title")->text(), QStringLiteral("Set Color"));
  EXPECT_FALSE(GetCommandFrameClass(QStringLiteral("Terminate"))) << "Terminate shows no frame";

  // No "Delay" shows 0; easing 0 disables duration and auto reverse, another enables and writes.
  TInteractiveCommand* bare = MakeCommand(source, shape, QStringLiteral("Rotate"), {{"AniInterpolation", 0}});
  bare->Params().Remove(bare->Params().Find(QStringLiteral("Delay")));
  TCmdParamFrame* rotate = Host(source, bare);
  TAniFrameControl* ani = rotate->Manager()->AnimateFrame();
  EXPECT_EQ(rotate->Manager()->DelayFrame()->GetDelay(), 0);
  EXPECT_EQ(ani->Cmb_Ani->currentText(), QStringLiteral("None"));
  EXPECT_FALSE(ani->Spn_AniDuration->isEnabled());
  EXPECT_FALSE(ani->Chk_AutoReverse->isEnabled());
  // The list position is the stored number: index 3 is written as AniInterpolation 3, just as the
  // stored 0 was shown as None.
  ani->Cmb_Ani->setCurrentIndex(3);
  EXPECT_TRUE(ani->Spn_AniDuration->isEnabled());
  EXPECT_EQ(bare->GetValue(QStringLiteral("AniInterpolation")).toInt(), 3);
}

TEST_F(CmdFramesTest, MoveModesAndStoredText) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* shape = Put("Shape", QRectF(0, 100, 80, 30));
  TInteractiveCommand* command = MakeCommand(source, shape, QStringLiteral("Move"),
                                             {{"MoveMode", 2}, {"MovePlaceHori", 1}});
  auto* move = Host<TFrame_CmdMove>(source, command);
  EXPECT_TRUE(move->Rad_Right->isChecked());
  EXPECT_FALSE(move->Lay_XY->isVisible());
  EXPECT_EQ(move->ContentArea()->height(), 40);
  EXPECT_EQ(befores, 0);

  // By to To: the mode and the boxes' values as reals.
  command = MakeCommand(source, shape, QStringLiteral("Move"), {{"MoveMode", 0}, {"ByX", 30}, {"ByY", 40}});
  move = Host<TFrame_CmdMove>(source, command);
  EXPECT_EQ(move->ContentArea()->height(), 68);
  int steps = Steps();
  // The boxes hold 30 and 40 from ByX and ByY; choosing mode 1 writes them to ToX and ToY along
  // with the mode. They arrive as doubles although whole numbers were stored.
  move->Cmb_MoveMode->setCurrentIndex(1);
  EXPECT_EQ(Steps(), steps + 1) << "the mode and both values are one step";
  EXPECT_EQ(befores, 1);
  EXPECT_EQ(afters, 1);
  EXPECT_EQ(command->GetValue(QStringLiteral("MoveMode")).toInt(), 1);
  EXPECT_EQ(command->GetValue(QStringLiteral("ToX")).typeId(), QMetaType::Double);
  EXPECT_EQ(command->GetValue(QStringLiteral("ToX")).toDouble(), 30.0);
  EXPECT_EQ(command->GetValue(QStringLiteral("ToY")).toDouble(), 40.0);
  const QVariant toX = command->GetValue(QStringLiteral("ToX"));
  move->Cmb_MoveMode->setCurrentIndex(3);  // 1x Height writes only the mode
  EXPECT_EQ(command->GetValue(QStringLiteral("MoveMode")).toInt(), 3);
  EXPECT_EQ(command->GetValue(QStringLiteral("ToX")), toX);

  // Text stored by older files reads with ".", whatever the locale; edits write reals.
  const QLocale saved;
  // In German the dot groups digits and the comma marks decimals, so "1500.0" read by the default
  // locale could not be relied on to give 1500.
  QLocale::setDefault(QLocale(QLocale::German));
  command = MakeCommand(source, shape, QStringLiteral("Move"), {{"MoveMode", 0}, {"ByX", QStringLiteral("1500.0")}});
  move = Host<TFrame_CmdMove>(source, command);
  EXPECT_DOUBLE_EQ(move->Spn_X->value(), 1500);
  EXPECT_EQ(afters, 0);
  move->Spn_X->setValue(20);
  EXPECT_EQ(command->GetValue(QStringLiteral("ByX")).typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(command->GetValue(QStringLiteral("ByX")).toDouble(), 20);
  // The default locale belongs to the whole process, so later tests would otherwise run in German.
  QLocale::setDefault(saved);
}

TEST_F(CmdFramesTest, ResizeScaleRotateParameters) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* shape = Put("Shape", QRectF(0, 100, 120, 90));

  auto* resize = Host<TFrame_CmdResize>(
      source, MakeCommand(source, shape, QStringLiteral("Resize"), {{"ValueMode", 0}, {"ResizeType", 1}, {"ToWidth", 30}}));
  // ResizeType 1 is shown as a minus sign: a stored width of 30 appears in the box as -30.
  EXPECT_EQ(resize->Spn_W->value(), -30);
  EXPECT_EQ(befores, 0);
  TInteractiveCommand* command = resize->Command();
  int steps = Steps();
  // Unchecked means ValueMode 1, in which ToWidth and ToHeight take the shape's own 120 by 90;
  // checking the box again returns to mode 0 with both sizes at zero.
  resize->Chk_ValueMode->setChecked(false);
  EXPECT_EQ(Steps(), steps + 1) << "the mode and the two sizes are one step";
  EXPECT_EQ(command->GetValue(QStringLiteral("ValueMode")).toInt(), 1);
  EXPECT_EQ(command->GetValue(QStringLiteral("ToWidth")).toDouble(), 120.0);
  EXPECT_EQ(command->GetValue(QStringLiteral("ToHeight")).toDouble(), 90.0);
  resize->Chk_ValueMode->setChecked(true);
  EXPECT_EQ(command->GetValue(QStringLiteral("ValueMode")).toInt(), 0);
  EXPECT_EQ(command->GetValue(QStringLiteral("ToWidth")).toDouble(), 0.0);
  EXPECT_EQ(command->GetValue(QStringLiteral("ToHeight")).toDouble(), 0.0);

  auto* scale = Host<TFrame_CmdScale>(source, MakeCommand(source, shape, QStringLiteral("Scale"), {{"ScaleDirection", 9}}));
  command = scale->Command();
  EXPECT_EQ(scale->FPointPanel->SelPointType(), TPointType::ptCenter);
  scale->Chk_Bind->setChecked(true);
  const QVariant oldX = command->GetValue(QStringLiteral("ToScaleX"));
  const QVariant oldY = command->GetValue(QStringLiteral("ToScaleY"));
  steps = Steps();
  // Cleared after the ratio box is checked, so that the scale edit alone is counted.
  befores = afters = 0;
  // With the ratio kept, 150 in one box is copied to the other, and both are stored as the factor
  // 1.5 under a single pair of notifications.
  scale->Spn_ScaleX->setValue(150);
  EXPECT_EQ(scale->Spn_ScaleY->value(), 150);
  EXPECT_DOUBLE_EQ(command->GetValue(QStringLiteral("ToScaleX")).toDouble(), 1.5);
  EXPECT_DOUBLE_EQ(command->GetValue(QStringLiteral("ToScaleY")).toDouble(), 1.5);
  EXPECT_EQ(Steps(), steps + 1) << "with the ratio kept both scales are one step";
  EXPECT_EQ(befores, 1);
  EXPECT_EQ(afters, 1);
  undo->Undo();
  TInteractiveCommand* undone = Current(source, shape, QStringLiteral("Scale"));
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(undone->GetValue(QStringLiteral("ToScaleX")), oldX) << "one undo takes both back";
  EXPECT_EQ(undone->GetValue(QStringLiteral("ToScaleY")), oldY);
  // The undo replaced the command this frame was bound to, so a new command and frame are needed
  // before going on.
  scale = Host<TFrame_CmdScale>(source, MakeCommand(source, shape, QStringLiteral("Scale"), {{"ScaleDirection", 9}}));
  command = scale->Command();
  scale->Chk_Bind->setChecked(true);
  scale->Spn_ScaleX->setValue(150);
  scale->Chk_Bind->setChecked(false);
  scale->Spn_ScaleX->setValue(200);
  // The step at 200 depends on the way there: coming up from 150 it is 100, and coming back down
  // from 300 it is 10.
  EXPECT_EQ(scale->Spn_ScaleX->singleStep(), 100);
  scale->Spn_ScaleX->setValue(300);
  scale->Spn_ScaleX->setValue(200);
  EXPECT_EQ(scale->Spn_ScaleX->singleStep(), 10);
  QTest::mouseClick(scale->FPointPanel->Button(TPointType::ptTopLeft), Qt::LeftButton);
  EXPECT_EQ(command->GetValue(QStringLiteral("ScaleDirection")).toInt(), 1);
  QTest::mouseClick(scale->FPointPanel->Button(TPointType::ptCenter), Qt::LeftButton);
  EXPECT_EQ(command->GetValue(QStringLiteral("ScaleDirection")).toInt(), 0);

  // The anchor tables, and stored values outside them.
  struct Anchor {
    int stored;
    TPointType resize;
    TPointType scale;
  };
  // The same number means different points in the two frames: 1 is top right for Resize but top
  // left for Scale, while 5 to 8 agree. Out of range, as with 12 and -1, Resize falls back to left
  // and Scale to centre.
  for (const Anchor& a : {Anchor{0, TPointType::ptTopLeft, TPointType::ptCenter}, Anchor{1, TPointType::ptTopRight, TPointType::ptTopLeft},
                          Anchor{2, TPointType::ptBottomLeft, TPointType::ptTopRight}, Anchor{3, TPointType::ptBottomRight, TPointType::ptBottomLeft},
                          Anchor{4, TPointType::ptCenter, TPointType::ptBottomRight}, Anchor{5, TPointType::ptLeft, TPointType::ptLeft},
                          Anchor{6, TPointType::ptRight, TPointType::ptRight}, Anchor{7, TPointType::ptTop, TPointType::ptTop},
                          Anchor{8, TPointType::ptBottom, TPointType::ptBottom}, Anchor{12, TPointType::ptLeft, TPointType::ptCenter},
                          Anchor{-1, TPointType::ptLeft, TPointType::ptCenter}}) {
    SCOPED_TRACE(a.stored);
    resize = Host<TFrame_CmdResize>(source, MakeCommand(source, shape, QStringLiteral("Resize"), {{"ResizeDirection", a.stored}}));
    EXPECT_EQ(resize->FPointPanel->SelPointType(), a.resize);
    scale = Host<TFrame_CmdScale>(source, MakeCommand(source, shape, QStringLiteral("Scale"), {{"ScaleDirection", a.stored}}));
    EXPECT_EQ(scale->FPointPanel->SelPointType(), a.scale);
    // The way back holds for 0 to 8 alone: 12 shows as left, whose own number is 5.
    if (a.stored >= 0 && a.stored <= 8) {
      EXPECT_EQ(ResizeDirectionOfPoint(a.resize), a.stored);
    }
  }

  auto* rotate = Host<TFrame_CmdRotate>(source, MakeCommand(source, shape, QStringLiteral("Rotate"), {{"CenterMode", 4}}));
  EXPECT_EQ(rotate->FPointPanel->SelPointType(), TPointType::ptCenter);
  EXPECT_EQ(rotate->FPointPanel->ButtonsMode(), TPointButtonsMode::pbRotate);
  rotate->Chk_Clockwise->setChecked(false);
  EXPECT_EQ(rotate->Command()->GetValue(QStringLiteral("RotateDirection")).toInt(), 1);
}

// Covers frames whose controls depend on the target itself: the stack panel's items fill a list,
// and the kind of text the target publishes decides between a memo and a line edit.
TEST_F(CmdFramesTest, StateFramesLoadTheirTargets) {
  auto* source = Put("Button", QRectF(0, 0, 80, 30));
  auto* shape = Put("Shape", QRectF(0, 100, 80, 30));
  auto* visibility = Host<TFrame_CmdThreeState>(
      source, MakeCommand(source, shape, QStringLiteral("Change Visibility"), {{"Value", 2}}));
  EXPECT_TRUE(visibility->Rad_Third->isChecked());

  auto* stack = Put<TFeskStackPanel>("StackPanel", QRectF(200, 0, 200, 200));
  ASSERT_NE(stack, nullptr);
  while (stack->ChildTags().size() < 3) stack->AppendItem();
  ASSERT_EQ(stack->ChildTags().size(), 3);
  auto* sw = Host<TFrame_StackPanelSwitch>(
      source, MakeCommand(source, stack, QStringLiteral("Switch Stack Panel"), {{"SelecedIndex", 5}}));
  EXPECT_EQ(sw->Cmb_TargetCom->count(), 3);
  // Index 5 has no item among the three, so nothing is selected, instead of being clamped to the
  // last.
  EXPECT_EQ(sw->Cmb_TargetCom->currentIndex(), -1);
  // A Shape is no stack panel, so loading this frame throws out of Host. The widget is already
  // kept in frame by then and goes with the next Host call.
  EXPECT_THROW(Host(source, MakeCommand(source, shape, QStringLiteral("Switch Stack Panel"), {{"SelecedIndex", 0}})),
               EOlvarError);

  auto* button = Put("Button", QRectF(0, 200, 80, 30));  // publishes MultilineText
  auto* text = Host<TFrame_CmdText>(source, MakeCommand(source, button, QStringLiteral("Set Text"), {{"ToValue", QStringLiteral("x")}}));
  EXPECT_TRUE(text->Memo1->isVisible());
  EXPECT_EQ(text->Lay_Text->height(), 70);
  EXPECT_EQ(text->Memo1->toPlainText(), QStringLiteral("x"));
  auto* label = Put("Label", QRectF(0, 300, 80, 30));
  text = Host<TFrame_CmdText>(source, MakeCommand(source, label, QStringLiteral("Set Text"), {{"ToValue", QStringLiteral("y")}}));
  EXPECT_TRUE(text->Edit1->isVisible());
  EXPECT_EQ(text->Lay_Text->height(), 22);
  const int steps = Steps();
  text->Edit1->setFocus();
  // Typing goes on after the loaded "y", giving "yzw"; each of the two letters is a change of its
  // own, so two steps are added and none are merged.
  QTest::keyClicks(text->Edit1, QStringLiteral("zw"));
  EXPECT_EQ(text->Command()->GetValue(QStringLiteral("ToValue")).toString(), QStringLiteral("yzw"));
  EXPECT_EQ(Steps(), steps + 2) << "one undo step per keystroke";
}

}  // namespace
}  // namespace tavlo::test
