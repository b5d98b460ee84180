#pragma once

// What every command parameter frame shares: the interface the interaction
// panel drives, the manager that binds a frame to its command's change events,
// and the animation and delay sections the frames embed.

#include <QFrame>
#include <QPointer>
#include <QVariant>
#include <functional>

#include "toolkit/toolkit_types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace tavlo {

class TInteractiveCommand;
class TInteractiveTarget;
class TLsSpinBox;
class TAniFrameControl;
class TDelayFrameControl;

// Implemented by the frame widgets; the host owns the frame.
class IInteractiveCmdParamPanel {
 public:
  virtual ~IInteractiveCmdParamPanel() = default;
  virtual void SetCommandValue(TInteractiveTarget* ATarget, TInteractiveCommand* ACommand) = 0;
  virtual void SetOnCommandValueChange(const TNotifyEvent& AHandler) = 0;
  virtual TNotifyEvent GetOnCommandValueChange() const = 0;
  virtual void SetOnCommandValueChangeBefore(const TNotifyEvent& AHandler) = 0;
  virtual TNotifyEvent GetOnCommandValueChangeBefore() const = 0;
  virtual bool GetIsChangeAllow() const = 0;
  virtual void SetIsChangeAllow(bool AValue) = 0;
  // The frame itself, the sender of both notifications.
  virtual QWidget* AsWidget() = 0;
};

// Caption labels of the frames use font size 10.
void InitParamTitleFontSize(std::initializer_list<QLabel*> ALabels);

// Binds a frame to the command it shows: the sections get the command, and the
// command's change events reach the frame's handlers.
class TCommonCmdParamPanelManager : public QObject {
  Q_OBJECT
 public:
  TCommonCmdParamPanelManager(QWidget* AOwner, IInteractiveCmdParamPanel* APanel);

  // A section in the placeholder, which shows and takes its height.
  TAniFrameControl* AppendAnimate(QWidget* AParentLayout);
  TDelayFrameControl* AppendDelayFrame(QWidget* AParentLayout);
  void SetCommandValue(TInteractiveCommand* ACommand);
  void SetIsChangeAllow(bool AValue);

  TInteractiveCommand* Command() const { return FCommand; }
  TAniFrameControl* AnimateFrame() const { return FAnimateFrame; }
  TDelayFrameControl* DelayFrame() const { return FDelayFrame; }
  // The writes between these are one edit: one before-notice at the first
  // write and one after-notice at the end when anything changed. Nested
  // brackets count as one.
  void BeginWriteGroup() { ++FWriteGroupDepth; }
  void EndWriteGroup();

 private:
  void DoCommandValueChange(const QString& AParamName, const QVariant& ANewValue, const QVariant& AOldValue);
  void DoCommandValueChangeBefore(TInteractiveCommand* ACommand);

  IInteractiveCmdParamPanel* FPanel;
  TInteractiveCommand* FCommand = nullptr;  // not owned
  TAniFrameControl* FAnimateFrame = nullptr;
  TDelayFrameControl* FDelayFrame = nullptr;
  bool FIsChangeAllow = false;
  int FWriteGroupDepth = 0;
  bool FGroupBeforeSent = false;
  bool FGroupChanged = false;
};

// Easing and duration of a command's animation.
class TAniFrameControl : public QWidget {
  Q_OBJECT
 public:
  explicit TAniFrameControl(QWidget* AOwner);

  TInteractiveCommand* Command() const { return FCommand; }
  void SetCommand(TInteractiveCommand* ACommand);
  double Duration() const;
  bool AutoReverse() const;
  // Never loaded: the loop and click-to-close boxes stay hidden.
  bool Loop() const { return false; }
  bool TerminateLoopByClick() const { return false; }
  bool IsUsedAutoReverse() const { return FIsUsedAutoReverse; }
  void SetIsUsedAutoReverse(bool AValue);
  bool IsChangeAllow() const { return FIsChangeAllow; }
  void SetIsChangeAllow(bool AValue) { FIsChangeAllow = AValue; }
  void InitStrings();
  // Content height plus margins and the separator.
  void UpdateHeight();

  QLabel* Lab_Title = nullptr;
  QLabel* Lab_Interpolation = nullptr;
  QComboBox* Cmb_Ani = nullptr;
  QLabel* Lab_AniDuartion = nullptr;
  TLsSpinBox* Spn_AniDuration = nullptr;
  QCheckBox* Chk_AutoReverse = nullptr;
  QCheckBox* Chk_Loop = nullptr;
  QCheckBox* Chk_ClickToClose = nullptr;
  QCheckBox* Chk_Out = nullptr;
  QWidget* Lay_AutoReverse = nullptr;
  QWidget* Lay_Loop = nullptr;
  QWidget* Lay_ClickToClose = nullptr;
  QWidget* Lay_Out = nullptr;
  QWidget* Splite_Top = nullptr;
  QWidget* Lay_Content = nullptr;

 private:
  void Cmb_AniChange();
  void Spn_AniDurationChange();
  void Chk_AutoReverseChange();
  void Chk_OutChange();
  void ApplyEnabling();
  bool CanWrite() const { return FIsChangeAllow && FCommand != nullptr; }

  TInteractiveCommand* FCommand = nullptr;  // not owned
  bool FIsUsedAutoReverse = true;
  bool FIsChangeAllow = false;
};

// The wait before a command runs.
class TDelayFrameControl : public QWidget {
  Q_OBJECT
 public:
  explicit TDelayFrameControl(QWidget* AOwner);

  TInteractiveCommand* Command() const { return FCommand; }
  void SetCommand(TInteractiveCommand* ACommand);
  // test seam: the delay the frame shows.
  double GetDelay() const;
  void SetDelay(double AValue);
  bool IsChangeAllow() const { return FIsChangeAllow; }
  void SetIsChangeAllow(bool AValue) { FIsChangeAllow = AValue; }
  void InitStrings();

  QLabel* Lab_Delay = nullptr;
  TLsSpinBox* Spn_delay = nullptr;

 private:
  void Spn_delayChange();

  TInteractiveCommand* FCommand = nullptr;  // not owned
  bool FIsChangeAllow = false;
};

// The frame base: its own rows on top, then the animation and delay
// placeholders. Subclasses build their rows and load them in LoadControls.
class TCmdParamFrame : public QFrame, public IInteractiveCmdParamPanel {
  Q_OBJECT
 public:
  explicit TCmdParamFrame(QWidget* AOwner);

  void SetCommandValue(TInteractiveTarget* ATarget, TInteractiveCommand* ACommand) override;
  void SetOnCommandValueChange(const TNotifyEvent& AHandler) override { FOnCommandValueChange = AHandler; }
  TNotifyEvent GetOnCommandValueChange() const override { return FOnCommandValueChange; }
  void SetOnCommandValueChangeBefore(const TNotifyEvent& AHandler) override { FOnCommandValueChangeBefore = AHandler; }
  TNotifyEvent GetOnCommandValueChangeBefore() const override { return FOnCommandValueChangeBefore; }
  bool GetIsChangeAllow() const override { return FIsChangeAllow; }
  void SetIsChangeAllow(bool AValue) override;
  QWidget* AsWidget() override { return this; }

  TInteractiveCommand* Command() const { return FCommand; }
  TCommonCmdParamPanelManager* Manager() const { return FManager; }
  QWidget* ContentArea() const { return FContent; }
  QWidget* AnimatePlaceholder() const { return FLay_Animate; }
  QWidget* DelayPlaceholder() const { return FLay_Delay; }
  // The frame's height follows its visible rows, plus 10.
  void FitHeight();
  // A fixed height of the frame's own rows; -1 follows the visible rows.
  void SetContentHeight(int AHeight);

 signals:
  void HeightChanged();

 protected:
  // Loads the frame's own controls from FCommand (set).
  virtual void LoadControls() = 0;
  bool CanWrite() const { return FIsChangeAllow && FCommand != nullptr; }
  void Write(const QString& AName, const QVariant& AValue);
  // Keeps the writes of one control change in one undo step.
  class TWriteGroup {
   public:
    explicit TWriteGroup(TCommonCmdParamPanelManager* AManager) : FGroupManager(AManager) {
      FGroupManager->BeginWriteGroup();
    }
    ~TWriteGroup() { FGroupManager->EndWriteGroup(); }
    TWriteGroup(const TWriteGroup&) = delete;
    TWriteGroup& operator=(const TWriteGroup&) = delete;

   private:
    TCommonCmdParamPanelManager* FGroupManager;
  };
  // A row with a 60-pixel title column.
  QWidget* AddRow(QLabel* ATitle, QWidget* AField, int AHeight = 0);
  QLabel* MakeTitle(const QString& AText);

  TInteractiveCommand* FCommand = nullptr;  // not owned
  TInteractiveTarget* FTarget = nullptr;    // not owned
  TCommonCmdParamPanelManager* FManager = nullptr;
  QWidget* FContent = nullptr;
  QVBoxLayout* FContentLayout = nullptr;
  QWidget* FLay_Animate = nullptr;
  QWidget* FLay_Delay = nullptr;

 private:
  int FContentHeight = -1;
  TNotifyEvent FOnCommandValueChange;
  TNotifyEvent FOnCommandValueChangeBefore;
  bool FIsChangeAllow = false;
};

// Reads a parameter stored as a number or as text written with ".".
double ParamAsReal(const QVariant& AValue);
int ParamAsInt(const QVariant& AValue);

// Fills every command's frame slot of the registry.
void RegisterInteractionCommandFrames();

}  // namespace tavlo
