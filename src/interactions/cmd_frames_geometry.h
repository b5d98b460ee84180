/*
 * Declares four frames that share one pattern: the constructor builds and connects the controls,
 * the overridden LoadControls fills them from the command, and handlers or lambdas write edits
 * back. The free functions translate picker points for the frames that have a picker.
 */
#pragma once

// Parameter frames of the geometry commands: Move, Resize, Scale, Rotate.

#include "interactions/cmd_param_panel.h"
#include "interactions/point_panel.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace tavlo {

// The picker's point for a stored "ResizeDirection"/"CenterMode" or
// "ScaleDirection" value, with the point a value outside the table selects.
TPointType PointOfResizeDirection(int AValue, TPointType AOutside);
int ResizeDirectionOfPoint(TPointType APoint);
TPointType PointOfScaleDirection(int AValue);
int ScaleDirectionOfPoint(TPointType APoint);

// Spn_X and Spn_Y serve both the By and the To values, so their meaning depends on Cmb_MoveMode.
class TFrame_CmdMove : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_CmdMove(QWidget* AOwner);
  void ShowModeLayout(int AMode);

  QComboBox* Cmb_MoveMode = nullptr;
  TLsSpinBox* Spn_X = nullptr;
  TLsSpinBox* Spn_Y = nullptr;
  QRadioButton* Rad_Left = nullptr;
  QRadioButton* Rad_Right = nullptr;
  QRadioButton* Rad_Up = nullptr;
  QRadioButton* Rad_Down = nullptr;
  QWidget* Lay_XY = nullptr;
  QWidget* Lay_Hori = nullptr;
  QWidget* Lay_Vert = nullptr;

 protected:
  void LoadControls() override;

 private:
  void Cmb_MoveModeChange();
  void SpinChange(bool AIsX);
};

// Spn_W and Spn_H hold sizes or signed changes, depending on Chk_ValueMode.
class TFrame_CmdResize : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_CmdResize(QWidget* AOwner);

  TLsSpinBox* Spn_W = nullptr;
  TLsSpinBox* Spn_H = nullptr;
  QCheckBox* Chk_ValueMode = nullptr;
  TPointPanel* FPointPanel = nullptr;

 protected:
  void LoadControls() override;

 private:
  void ApplyValueMode();
  void SizeChange(bool AIsWidth);

  // False only while LoadControls runs ApplyValueMode; SizeChange writes nothing then.
  bool FCanChange = true;
};

class TFrame_CmdScale : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_CmdScale(QWidget* AOwner);
  // The step follows the value: 100 from 200 upwards, 10 below.
  static void AdjustSpinIncrement(TLsSpinBox* ABox);

  TLsSpinBox* Spn_ScaleX = nullptr;
  TLsSpinBox* Spn_ScaleY = nullptr;
  // Lives in the frame alone: it is neither loaded from the command nor written to it.
  QCheckBox* Chk_Bind = nullptr;
  QCheckBox* Chk_ValueMode = nullptr;
  TPointPanel* FPointPanel = nullptr;

 protected:
  void LoadControls() override;

 private:
  void ScaleChange(bool AIsX);
  void Chk_BindChange();
};

// Needs no private handlers, as each signal leads to a single write.
class TFrame_CmdRotate : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_CmdRotate(QWidget* AOwner);

  TLsSpinBox* Spn_Angle = nullptr;
  QCheckBox* Chk_Clockwise = nullptr;
  QCheckBox* Chk_RotateMode = nullptr;
  TPointPanel* FPointPanel = nullptr;

 protected:
  void LoadControls() override;
};

}  // namespace tavlo
