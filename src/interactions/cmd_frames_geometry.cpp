/*
 * Builds the parameter editors for moving, resizing, scaling and rotating, and keeps their
 * controls in step with the command's named values. LoadControls reads FCommand's values by name
 * into the controls, and the controls' signals send edits back through Write under the same names.
 * Those signals can also fire while LoadControls sets a control, so the handlers that make several
 * writes first ask GetIsChangeAllow. LoadControls uses FCommand unchecked, so a command has to be
 * set before it runs. One table translates between picker points and stored direction numbers for
 * the Resize, Scale and Rotate frames.
 */
#include "interactions/cmd_frames_geometry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

#include "components/base/fesk_component.h"
#include "core/interaction_model.h"
#include "core/interaction_types.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"
#include "toolkit/small_controls.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// Side of the picker in pixels, also passed as the height of the row that holds it, so the two
// change together.
constexpr int kGeomPickerSide = 48;

// One picker point with its number in each of two stored numberings: Resize serves
// "ResizeDirection" and "CenterMode", Scale serves "ScaleDirection".
struct TPointMapRow {
  TPointType Point;
  int Resize;
  int Scale;
};

// Each column holds 0 to 8 once, so a number converts to a point and back without loss. The edges
// have the same numbers in both columns, 5 to 8, but the centre is 4 in Resize and 0 in Scale, and
// top left is 0 in Resize and 1 in Scale. Using the wrong column therefore gives a valid but
// different point. Commands store these numbers, so renumbering a row changes what stored values
// mean.
constexpr TPointMapRow kGeomPointMap[] = {
    {TPointType::ptTopLeft, 0, 1},    {TPointType::ptTop, 7, 7},        {TPointType::ptTopRight, 1, 2},
    {TPointType::ptLeft, 5, 5},       {TPointType::ptCenter, 4, 0},     {TPointType::ptRight, 6, 6},
    {TPointType::ptBottomLeft, 2, 3}, {TPointType::ptBottom, 8, 8},     {TPointType::ptBottomRight, 3, 4},
};

// Makes a box for whole numbers, still without a parent; GeomNumber or GeomPair gives it one
// later. With no decimals a loaded fraction is rounded: a scale of 1.234 arrives as 123.4 and
// reads 123.
TLsSpinBox* GeomSpin(double AMin, double AMax, double AStep, const char* AName) {
  auto* spin = new TLsSpinBox;
  spin->setObjectName(QLatin1String(AName));
  spin->setProperty("StyleLookup", QStringLiteral("spinbox1style"));
  spin->setDecimals(0);
  spin->setRange(AMin, AMax);
  spin->setSingleStep(AStep);
  // Typed numbers count when confirmed, one undo step per edit.
  spin->setKeyboardTracking(false);
  return spin;
}

// A number box with its caption under it and the unit beside it.
QWidget* GeomNumber(TLsSpinBox* ASpin, const QString& ACaption, const QString& AUnit) {
  auto* cell = new QWidget;
  auto* grid = new QGridLayout(cell);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  ASpin->setParent(cell);
  grid->addWidget(ASpin, 0, 0);
  auto* unit = new QLabel(AUnit, cell);
  grid->addWidget(unit, 0, 1);
  auto* caption = new QLabel(ACaption, cell);
  caption->setAlignment(Qt::AlignCenter);
  InitParamTitleFontSize({caption});
  // Placed in column 0 only, so the caption is centred under the box and not under box and unit
  // together.
  grid->addWidget(caption, 1, 0);
  return cell;
}

// Puts one or two widgets side by side in a new parent without margins. ASecond may be null, which
// leaves AFirst alone in the row; AFirst is dereferenced and must exist.
QWidget* GeomPair(QWidget* AFirst, QWidget* ASecond) {
  auto* pair = new QWidget;
  auto* row = new QHBoxLayout(pair);
  row->setContentsMargins(0, 0, 0, 0);
  AFirst->setParent(pair);
  row->addWidget(AFirst);
  if (ASecond != nullptr) {
    ASecond->setParent(pair);
    row->addWidget(ASecond);
  }
  return pair;
}

// The start selection is made here, before the frames assign OnChange, so building a picker writes
// nothing into a command.
TPointPanel* GeomPicker(TPointButtonsMode AMode) {
  auto* picker = new TPointPanel;
  picker->setObjectName(QStringLiteral("FPointPanel"));
  picker->SetButtonsLayoutMode(TPointButtonsLayoutMode::plAll);
  picker->SetButtonsMode(AMode);
  picker->SetSelPointType(TPointType::ptCenter);
  picker->setFixedSize(kGeomPickerSide, kGeomPickerSide);
  return picker;
}

QCheckBox* GeomCheck(const QString& AText, const char* AName) {
  auto* box = new QCheckBox(AText);
  box->setObjectName(QLatin1String(AName));
  return box;
}

}  // namespace

// Searches the Resize column: 2 gives ptBottomLeft, while 9 is in no row and gives AOutside. The
// callers pass different fallbacks, ptLeft for a resize and ptCenter for a rotation.
TPointType PointOfResizeDirection(int AValue, TPointType AOutside) {
  for (const TPointMapRow& row : kGeomPointMap) {
    if (row.Resize == AValue) return row.Point;
  }
  return AOutside;
}

// Reverse of PointOfResizeDirection. The final 4 is the centre's number in this column and is
// reached only for a point without a row.
int ResizeDirectionOfPoint(TPointType APoint) {
  for (const TPointMapRow& row : kGeomPointMap) {
    if (row.Point == APoint) return row.Resize;
  }
  return 4;
}

// Searches the Scale column: 2 gives ptTopRight here, where the Resize column gives ptBottomLeft.
// A number without a row gives the centre, so callers pass no fallback.
TPointType PointOfScaleDirection(int AValue) {
  for (const TPointMapRow& row : kGeomPointMap) {
    if (row.Scale == AValue) return row.Point;
  }
  return TPointType::ptCenter;
}

// Reverse of PointOfScaleDirection; a point without a row gets 0, the centre's number in this
// column.
int ScaleDirectionOfPoint(TPointType APoint) {
  for (const TPointMapRow& row : kGeomPointMap) {
    if (row.Point == APoint) return row.Scale;
  }
  return 0;
}

// --- Move -----------------------------------------------------------------------

TFrame_CmdMove::TFrame_CmdMove(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_CmdMove"));
  FManager->AppendAnimate(FLay_Animate);
  FManager->AppendDelayFrame(FLay_Delay);
  Cmb_MoveMode = new TLsComboBox;
  Cmb_MoveMode->setObjectName(QStringLiteral("Cmb_MoveMode"));
  // Items are added in the enum's numeric order, so the list index is the stored MoveMode and
  // needs no conversion. ShowModeLayout, LoadControls and Cmb_MoveModeChange test the same
  // numbers, so a new mode has to be handled there too.
  for (int i = 0; i <= static_cast<int>(TCommandMoveMode::mmMovePlaceVert); ++i) {
    Cmb_MoveMode->addItem(GetEnumStr(static_cast<TCommandMoveMode>(i)));
  }
  QLabel* title = MakeTitle(Msg(M::msgInteractionMoveMode));
  title->setObjectName(QStringLiteral("Lab_MoveMode"));
  AddRow(title, Cmb_MoveMode);

  Spn_X = GeomSpin(-100000, 100000, 10, "Spn_X");
  Spn_Y = GeomSpin(-100000, 100000, 10, "Spn_Y");
  // The row's widget is kept so that ShowModeLayout can hide boxes, units and captions in one
  // call.
  Lay_XY = AddRow(nullptr, GeomPair(GeomNumber(Spn_X, QStringLiteral("X"), QStringLiteral("px")),
                                    GeomNumber(Spn_Y, QStringLiteral("Y"), QStringLiteral("px"))),
                  36);
  Lay_XY->setObjectName(QStringLiteral("Lay_XY"));

  Rad_Left = new QRadioButton(Msg(M::msgInteractionMoveLeft));
  Rad_Left->setObjectName(QStringLiteral("Rad_Left"));
  Rad_Right = new QRadioButton(Msg(M::msgInteractionMoveRight));
  Rad_Right->setObjectName(QStringLiteral("Rad_Right"));
  Lay_Hori = AddRow(nullptr, GeomPair(Rad_Left, Rad_Right));
  Lay_Hori->setObjectName(QStringLiteral("Lay_Hori"));
  Rad_Up = new QRadioButton(Msg(M::msgInteractionMoveUp));
  Rad_Up->setObjectName(QStringLiteral("Rad_Up"));
  Rad_Down = new QRadioButton(Msg(M::msgInteractionMoveDown));
  Rad_Down->setObjectName(QStringLiteral("Rad_Down"));
  Lay_Vert = AddRow(nullptr, GeomPair(Rad_Up, Rad_Down));
  Lay_Vert->setObjectName(QStringLiteral("Lay_Vert"));
  // Each pair has its own group, so choosing up or down leaves left or right alone, and one signal
  // per group covers both of its buttons.
  auto* hori = new QButtonGroup(this);
  hori->addButton(Rad_Left);
  hori->addButton(Rad_Right);
  auto* vert = new QButtonGroup(this);
  vert->addButton(Rad_Up);
  vert->addButton(Rad_Down);
  // The defaults are set before the connections below exist, so they cause no write.
  Rad_Right->setChecked(true);
  Rad_Down->setChecked(true);
  ShowModeLayout(0);

  connect(Cmb_MoveMode, &QComboBox::currentIndexChanged, this, [this] { Cmb_MoveModeChange(); });
  connect(Spn_X, &QDoubleSpinBox::valueChanged, this, [this] { SpinChange(true); });
  connect(Spn_Y, &QDoubleSpinBox::valueChanged, this, [this] { SpinChange(false); });
  // A switch toggles two buttons, the old one off and the new one on; reacting only to the second
  // gives one write per switch.
  connect(hori, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
    if (on) Write(QStringLiteral("MovePlaceHori"), Rad_Left->isChecked() ? 0 : 1);
  });
  // The vertical pair stores 2 for up and 3 for down, not 0 and 1 as the horizontal pair does for
  // left and right.
  connect(vert, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
    if (on) Write(QStringLiteral("MovePlaceVert"), Rad_Up->isChecked() ? 2 : 3);
  });
}

// Shows the row that belongs to the mode: the number boxes for 0 and 1, left/right for 2, up/down
// for 3. The boxes with their captions get a content height of 68, a line of radio buttons 40.
// Another number hides all three rows.
void TFrame_CmdMove::ShowModeLayout(int AMode) {
  const bool xy = AMode == 0 || AMode == 1;
  Lay_XY->setVisible(xy);
  Lay_Hori->setVisible(AMode == 2);
  Lay_Vert->setVisible(AMode == 3);
  SetContentHeight(xy ? 68 : 40);
}

void TFrame_CmdMove::LoadControls() {
  const int mode = ParamAsInt(FCommand->GetValue(QStringLiteral("MoveMode")));
  Cmb_MoveMode->setCurrentIndex(mode);
  switch (mode) {
    // Both modes share the two boxes and differ only in the value names, so the mode has to be
    // known before the numbers are read.
    case 0:
    case 1: {
      const QString x = mode == 0 ? QStringLiteral("ByX") : QStringLiteral("ToX");
      const QString y = mode == 0 ? QStringLiteral("ByY") : QStringLiteral("ToY");
      Spn_X->SetValue(static_cast<float>(ParamAsReal(FCommand->GetValue(x))));
      Spn_Y->SetValue(static_cast<float>(ParamAsReal(FCommand->GetValue(y))));
      break;
    }
    // Only 0 selects left; another stored number selects right.
    case 2:
      (ParamAsInt(FCommand->GetValue(QStringLiteral("MovePlaceHori"))) == 0 ? Rad_Left : Rad_Right)->setChecked(true);
      break;
    // Only 2 selects up; another stored number, 0 included, selects down.
    case 3:
      (ParamAsInt(FCommand->GetValue(QStringLiteral("MovePlaceVert"))) == 2 ? Rad_Up : Rad_Down)->setChecked(true);
      break;
    default:
      break;
  }
  // Needed besides setCurrentIndex above: an unchanged index emits no signal, and
  // Cmb_MoveModeChange returns early while changes are not allowed.
  ShowModeLayout(mode);
}

// Carries the box numbers over to the names of the new mode. With 30 and 40 in the boxes, a switch
// from mode 0 to 1 writes MoveMode 1, ToX 30 and ToY 40, while ByX and ByY are not touched.
void TFrame_CmdMove::Cmb_MoveModeChange() {
  const int mode = Cmb_MoveMode->currentIndex();
  // A combo box without a current item reports -1, which is no mode to store.
  if (!GetIsChangeAllow() || mode < 0) return;
  ShowModeLayout(mode);
  // The rows follow the mode even without a command; only the writes need one.
  if (FCommand == nullptr) return;
  // Lives to the end of the method, so the mode and both coordinates fall into one group.
  const TWriteGroup group(FManager);
  Write(QStringLiteral("MoveMode"), mode);
  // Reals, never the box's text: a decimal comma would not read back elsewhere.
  if (mode == 0) {
    Write(QStringLiteral("ByX"), Spn_X->value());
    Write(QStringLiteral("ByY"), Spn_Y->value());
  } else if (mode == 1) {
    Write(QStringLiteral("ToX"), Spn_X->value());
    Write(QStringLiteral("ToY"), Spn_Y->value());
  }
}

// Takes the value name from the current mode: index 0 writes ByX or ByY, another index ToX or ToY.
// The boxes are shown only in modes 0 and 1, so for an edit by the user the second case means mode
// 1.
void TFrame_CmdMove::SpinChange(bool AIsX) {
  const bool by = Cmb_MoveMode->currentIndex() == 0;
  const QString name = AIsX ? (by ? QStringLiteral("ByX") : QStringLiteral("ToX"))
                            : (by ? QStringLiteral("ByY") : QStringLiteral("ToY"));
  Write(name, (AIsX ? Spn_X : Spn_Y)->value());
}

// --- Resize ---------------------------------------------------------------------

TFrame_CmdResize::TFrame_CmdResize(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_CmdResize"));
  FManager->AppendAnimate(FLay_Animate);
  FManager->AppendDelayFrame(FLay_Delay);
  // The lower bound of 0 is only the start; ApplyValueMode moves it with the check box.
  Spn_W = GeomSpin(0, 100000, 10, "Spn_W");
  Spn_H = GeomSpin(0, 100000, 10, "Spn_H");
  QLabel* title = MakeTitle(Msg(M::msgInteractionResizeTo));
  title->setObjectName(QStringLiteral("Lab_Mode"));
  AddRow(title,
         GeomPair(GeomNumber(Spn_W, Msg(M::msgWiden), QStringLiteral("px")),
                  GeomNumber(Spn_H, Msg(M::msgHeighten), QStringLiteral("px"))),
         36);
  Chk_ValueMode = GeomCheck(Msg(M::msgInteractionResizeMode), "Chk_ValueMode");
  FPointPanel = GeomPicker(TPointButtonsMode::pbArrow);
  AddRow(nullptr, GeomPair(FPointPanel, Chk_ValueMode), kGeomPickerSide);

  connect(Spn_W, &QDoubleSpinBox::valueChanged, this, [this] { SizeChange(true); });
  connect(Spn_H, &QDoubleSpinBox::valueChanged, this, [this] { SizeChange(false); });
  // Checked is stored as 0, unchecked as 1. The group is opened before ApplyValueMode because the
  // new box numbers come back through valueChanged and SizeChange as further writes, which then
  // belong together with ValueMode.
  connect(Chk_ValueMode, &QCheckBox::toggled, this, [this] {
    if (!GetIsChangeAllow()) return;
    const TWriteGroup group(FManager);
    Write(QStringLiteral("ValueMode"), Chk_ValueMode->isChecked() ? 0 : 1);
    ApplyValueMode();
  });
  FPointPanel->OnChange = [this](QObject*) {
    Write(QStringLiteral("ResizeDirection"), ResizeDirectionOfPoint(FPointPanel->SelPointType()));
  };
  FitHeight();
}

// Sets range and start numbers for the two meanings of the boxes. Checked, they hold a change,
// which may be negative and starts at 0; unchecked, they hold a size, which starts at the target's
// own, so a target of 200 by 100 fills in 200 and 100. Without a command or a target, range and
// numbers stay as they are.
void TFrame_CmdResize::ApplyValueMode() {
  if (FCommand == nullptr || FCommand->TargetCom == nullptr) return;
  if (Chk_ValueMode->isChecked()) {
    Spn_W->setMinimum(-10000);
    Spn_H->setMinimum(-10000);
    Spn_W->SetValue(0);
    Spn_H->SetValue(0);
  } else {
    // Raising the minimum clamps at once: a box at -50 jumps to 0 and emits valueChanged before
    // the target's size goes in.
    Spn_W->setMinimum(0);
    Spn_H->setMinimum(0);
    Spn_W->SetValue(FCommand->TargetCom->Width());
    Spn_H->SetValue(FCommand->TargetCom->Height());
  }
}

// The order matters. The check box comes first, as ApplyValueMode takes the range from it; the
// stored sizes come last, as ApplyValueMode overwrites both boxes. With the minimum still at 0, a
// shrink of -50 would be clamped to 0.
void TFrame_CmdResize::LoadControls() {
  Chk_ValueMode->setChecked(ParamAsInt(FCommand->GetValue(QStringLiteral("ValueMode"))) == 0);
  // Keeps SizeChange quiet while ApplyValueMode puts in its start numbers, which could otherwise
  // replace the stored ToWidth and ToHeight before they are read below.
  FCanChange = false;
  ApplyValueMode();
  FCanChange = true;
  FPointPanel->SetSelPointType(PointOfResizeDirection(
      ParamAsInt(FCommand->GetValue(QStringLiteral("ResizeDirection"))), TPointType::ptLeft));
  double width = ParamAsReal(FCommand->GetValue(QStringLiteral("ToWidth")));
  double height = ParamAsReal(FCommand->GetValue(QStringLiteral("ToHeight")));
  // A shrink is shown as a negative number.
  if (Chk_ValueMode->isChecked() && ParamAsInt(FCommand->GetValue(QStringLiteral("ResizeType"))) == 1) {
    // Only positive numbers are turned: 50 becomes -50, and a number already stored as -50 keeps
    // its sign.
    if (width > 0) width = -width;
    if (height > 0) height = -height;
  }
  Spn_W->SetValue(static_cast<float>(width));
  Spn_H->SetValue(static_cast<float>(height));
}

// Writes just the edited side, with the sign shown in the box.
void TFrame_CmdResize::SizeChange(bool AIsWidth) {
  if (!FCanChange) return;
  if (AIsWidth) {
    Write(QStringLiteral("ToWidth"), Spn_W->value());
  } else {
    Write(QStringLiteral("ToHeight"), Spn_H->value());
  }
}

// --- Scale ----------------------------------------------------------------------

TFrame_CmdScale::TFrame_CmdScale(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_CmdScale"));
  FManager->AppendAnimate(FLay_Animate);
  FManager->AppendDelayFrame(FLay_Delay);
  // The boxes hold percent, the command holds factors: 150 in a box is 1.5 in ToScaleX. Loading
  // multiplies by 100 and writing divides by it.
  Spn_ScaleX = GeomSpin(0, 1000, 10, "Spn_ScaleX");
  Spn_ScaleY = GeomSpin(0, 1000, 10, "Spn_ScaleY");
  QLabel* title = MakeTitle(Msg(M::msgInteractionScaleTo));
  title->setObjectName(QStringLiteral("Lab_Title"));
  AddRow(title,
         GeomPair(GeomNumber(Spn_ScaleX, Msg(M::msgWidth), QStringLiteral("%")),
                  GeomNumber(Spn_ScaleY, Msg(M::msgHeight), QStringLiteral("%"))),
         36);
  Chk_Bind = GeomCheck(Msg(M::msgInteractionScaleBind), "Chk_Bind");
  AddRow(nullptr, Chk_Bind, 22);
  Chk_ValueMode = GeomCheck(Msg(M::msgInteractionScaleMode), "Chk_ValueMode");
  FPointPanel = GeomPicker(TPointButtonsMode::pbArrow);
  AddRow(nullptr, GeomPair(FPointPanel, Chk_ValueMode), kGeomPickerSide);

  connect(Spn_ScaleX, &QDoubleSpinBox::valueChanged, this, [this] { ScaleChange(true); });
  connect(Spn_ScaleY, &QDoubleSpinBox::valueChanged, this, [this] { ScaleChange(false); });
  connect(Chk_Bind, &QCheckBox::toggled, this, [this] { Chk_BindChange(); });
  connect(Chk_ValueMode, &QCheckBox::toggled, this, [this] {
    Write(QStringLiteral("ValueMode"), Chk_ValueMode->isChecked() ? 0 : 1);
  });
  FPointPanel->OnChange = [this](QObject*) {
    Write(QStringLiteral("ScaleDirection"), ScaleDirectionOfPoint(FPointPanel->SelPointType()));
  };
  FitHeight();
}

// Chooses the arrow step from the value and from the direction it came. At exactly 200 the
// direction decides: rising from 190 to 200 sets 100, so the next step up is 300; falling from 300
// to 200 sets 10, so the next step down is 190.
void TFrame_CmdScale::AdjustSpinIncrement(TLsSpinBox* ABox) {
  const double value = ABox->value();
  if (value >= ABox->PreValue()) {
    ABox->setSingleStep(value >= 200 ? 100 : 10);
  } else {
    ABox->setSingleStep(value > 200 ? 100 : 10);
  }
  // Comes last, since the comparison above needs the value of the previous call.
  ABox->SetPreValue(static_cast<float>(value));
}

void TFrame_CmdScale::LoadControls() {
  Spn_ScaleX->SetValue(static_cast<float>(ParamAsReal(FCommand->GetValue(QStringLiteral("ToScaleX"))) * 100));
  Spn_ScaleY->SetValue(static_cast<float>(ParamAsReal(FCommand->GetValue(QStringLiteral("ToScaleY"))) * 100));
  FPointPanel->SetSelPointType(PointOfScaleDirection(ParamAsInt(FCommand->GetValue(QStringLiteral("ScaleDirection")))));
  Chk_ValueMode->setChecked(ParamAsInt(FCommand->GetValue(QStringLiteral("ValueMode"))) == 0);
}

// When bound, the other box follows the edited one and both factors are written in one group: 120
// entered in X also sets Y to 120 and writes 1.2 to ToScaleX and ToScaleY. Without a command the
// boxes are still kept equal, but nothing is written.
void TFrame_CmdScale::ScaleChange(bool AIsX) {
  if (!GetIsChangeAllow()) return;
  TLsSpinBox* changed = AIsX ? Spn_ScaleX : Spn_ScaleY;
  TLsSpinBox* other = AIsX ? Spn_ScaleY : Spn_ScaleX;
  const bool bound = Chk_Bind->isChecked();
  if (bound) {
    // Without the blocker the copied number would start a second ScaleChange for the other box,
    // copying and writing in the opposite direction.
    const QSignalBlocker blocker(other);
    other->setValue(changed->value());
  }
  if (FCommand == nullptr) return;
  const TWriteGroup group(FManager);
  Write(AIsX ? QStringLiteral("ToScaleX") : QStringLiteral("ToScaleY"), changed->value() / 100);
  AdjustSpinIncrement(changed);
  if (bound) {
    // The blocked signal wrote nothing for the other box, so its value and its step are brought up
    // to date here.
    Write(AIsX ? QStringLiteral("ToScaleY") : QStringLiteral("ToScaleX"), other->value() / 100);
    AdjustSpinIncrement(other);
  }
}

// X wins: with 150 in X and 80 in Y, Y becomes 150 and both factors are written as 1.5.
void TFrame_CmdScale::Chk_BindChange() {
  if (!GetIsChangeAllow()) return;
  {
    // The inner block ends the blocking right after the copy, so Y's signals work again before the
    // writes.
    const QSignalBlocker blocker(Spn_ScaleY);
    Spn_ScaleY->setValue(Spn_ScaleX->value());
  }
  if (FCommand == nullptr) return;
  const TWriteGroup group(FManager);
  Write(QStringLiteral("ToScaleX"), Spn_ScaleX->value() / 100);
  Write(QStringLiteral("ToScaleY"), Spn_ScaleY->value() / 100);
  AdjustSpinIncrement(Spn_ScaleX);
  AdjustSpinIncrement(Spn_ScaleY);
}

// --- Rotate ---------------------------------------------------------------------

TFrame_CmdRotate::TFrame_CmdRotate(QWidget* AOwner) : TCmdParamFrame(AOwner) {
  setObjectName(QStringLiteral("Frame_CmdRotate"));
  FManager->AppendAnimate(FLay_Animate);
  FManager->AppendDelayFrame(FLay_Delay);
  // The upper bound leaves room for many full turns: 3600000 / 360 = 10000.
  Spn_Angle = GeomSpin(0, 3600000, 5, "Spn_Angle");
  QLabel* title = MakeTitle(Msg(M::msgInteractionRotateTo));
  title->setObjectName(QStringLiteral("Lab_Title"));
  auto* degrees = new QLabel(QStringLiteral("\u00B0"));
  AddRow(title, GeomPair(Spn_Angle, degrees));
  Chk_Clockwise = GeomCheck(Msg(M::msgInteractionRotateClockwize), "Chk_Clockwise");
  Chk_Clockwise->setChecked(true);
  Chk_RotateMode = GeomCheck(Msg(M::msgInteractionRotateMode), "Chk_RotateMode");
  AddRow(nullptr, GeomPair(Chk_Clockwise, Chk_RotateMode), 22);
  FPointPanel = GeomPicker(TPointButtonsMode::pbRotate);
  AddRow(nullptr, FPointPanel, kGeomPickerSide);

  connect(Spn_Angle, &QDoubleSpinBox::valueChanged, this,
          [this] { Write(QStringLiteral("ToAngle"), Spn_Angle->value()); });
  connect(Chk_Clockwise, &QCheckBox::toggled, this,
          [this] { Write(QStringLiteral("RotateDirection"), Chk_Clockwise->isChecked() ? 0 : 1); });
  connect(Chk_RotateMode, &QCheckBox::toggled, this,
          [this] { Write(QStringLiteral("ValueMode"), Chk_RotateMode->isChecked() ? 0 : 1); });
  // CenterMode shares the numbering of ResizeDirection, where the centre is 4, and not that of
  // ScaleDirection.
  FPointPanel->OnChange = [this](QObject*) {
    Write(QStringLiteral("CenterMode"), ResizeDirectionOfPoint(FPointPanel->SelPointType()));
  };
  FitHeight();
}

// Both check boxes show a stored 0 as checked and another number as unchecked, the reverse of a
// usual flag. A CenterMode outside the table selects the centre.
void TFrame_CmdRotate::LoadControls() {
  Chk_Clockwise->setChecked(ParamAsInt(FCommand->GetValue(QStringLiteral("RotateDirection"))) == 0);
  Spn_Angle->SetValue(static_cast<float>(ParamAsReal(FCommand->GetValue(QStringLiteral("ToAngle")))));
  FPointPanel->SetSelPointType(
      PointOfResizeDirection(ParamAsInt(FCommand->GetValue(QStringLiteral("CenterMode"))), TPointType::ptCenter));
  Chk_RotateMode->setChecked(ParamAsInt(FCommand->GetValue(QStringLiteral("ValueMode"))) == 0);
}

}  // namespace tavlo
