#pragma once

// Parameter frames of the visibility, pop-up, hover, scroll, panel-switch,
// text and colour commands.

#include "interactions/cmd_param_panel.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tavlo {

class TLsComboColorBox;

// Three radio buttons writing "Value" 0, 1 or 2.
class TFrame_CmdThreeState : public TCmdParamFrame {
  Q_OBJECT
 public:
  QRadioButton* Rad_First = nullptr;
  QRadioButton* Rad_Second = nullptr;
  QRadioButton* Rad_Third = nullptr;

 protected:
  TFrame_CmdThreeState(QWidget* AOwner, const QString& ATitle, const QStringList& ATexts,
                       const QStringList& ANames);
  void LoadControls() override;
};

class TFrame_CmdVisibility : public TFrame_CmdThreeState {
  Q_OBJECT
 public:
  explicit TFrame_CmdVisibility(QWidget* AOwner);
};

class TFrame_CmdPopup : public TFrame_CmdThreeState {
  Q_OBJECT
 public:
  explicit TFrame_CmdPopup(QWidget* AOwner);
};

// No controls: it only passes the command's change notifications on.
class TFrame_CmdHover : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_CmdHover(QWidget* AOwner);

 protected:
  void LoadControls() override {}
};

class TFrame_CmdScroll : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_CmdScroll(QWidget* AOwner);
  QComboBox* Cmb_ScrollTo = nullptr;

 protected:
  void LoadControls() override;
};

class TFrame_StackPanelSwitch : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_StackPanelSwitch(QWidget* AOwner);
  QComboBox* Cmb_TargetCom = nullptr;

 protected:
  // Raises "A TFeskStackPanel or TFeskContentPanel excepted." for other targets.
  void LoadControls() override;
};

class TFrame_CmdText : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_CmdText(QWidget* AOwner);
  QLineEdit* Edit1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QWidget* Lay_Text = nullptr;

 protected:
  void LoadControls() override;
};

class TFrame_CmdColor : public TCmdParamFrame {
  Q_OBJECT
 public:
  explicit TFrame_CmdColor(QWidget* AOwner);
  TLsComboColorBox* Color_Background = nullptr;

 protected:
  void LoadControls() override;
};

}  // namespace tavlo
