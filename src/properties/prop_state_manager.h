#pragma once

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>

#include "properties/state_button.h"
#include "toolkit/callout_rectangle.h"
#include "toolkit/check_box.h"
#include "toolkit/speed_button.h"

namespace tavlo {

class TFeskPropObject;
class TFormUIManager;
class TPropLayout;
class TPropertyValueBuidler;

// The dark callout panel of the open state popup.
class TMainPanel : public TCalloutRectangle {
  Q_OBJECT
 public:
  using TCalloutRectangle::TCalloutRectangle;
};

// A line's switch: it turns the property's value in one state on or off.
class TStateCheckBox : public TLsCheckBox {
  Q_OBJECT
 public:
  using TLsCheckBox::TLsCheckBox;
  TFeskPropObject* Obj = nullptr;
  TPropLayout* PropLayout = nullptr;
};

// The popup in which a property's values in the component's interaction states
// are switched on and edited. One per process; its lines' editors come from a
// builder of its own, whose changes take the property panels' path.
class TFeskPropStateManager : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = 280;
  static constexpr int kPanelHeight = 98;
  static constexpr int kCalloutLength = 6;
  static constexpr int kCalloutWidth = 10;

  TFeskPropStateManager();
  ~TFeskPropStateManager() override;

  TPropertyValueBuidler* Builder() const { return FBuilder.get(); }
  const QString& PropertyName() const { return FPropertyName; }
  void SetPropertyName(const QString& Value) { FPropertyName = Value; }
  bool IsPopup() const { return FIsPopup; }
  TMainPanel* MainPanel() const { return FMainPanel; }
  TStateButton* SourceButton() const { return FsourceButton; }
  QLabel* TitleLabel() const { return FTitleLabel; }
  TLSSpeedButton* CloseButton() const { return FCloseButton; }
  TLSSpeedButton* HelpButton() const { return FHelpButton; }
  // The lines' check boxes in state order.
  const QList<TStateCheckBox*>& CheckBoxes() const { return FCheckBoxes; }

  // Opens the popup for the property from the state button, at APos (the
  // button's bottom-left corner in its window's coordinates); a second call
  // for the same property while open closes it.
  void Popup(const QString& APropName, TStateButton* ASourceBtn, const QPoint& APos);
  void Close();

 private:
  void Open(const QString& APropName, TStateButton* ASourceBtn, const QPoint& APos);
  void BuildPanel(QWidget* AForm, const QPoint& APos);
  void PlacePanel(QWidget* AForm, const QPoint& APos);
  void AddStateLines(QWidget* AContent, int ATop);
  void CheckBoxChanged(TStateCheckBox* ABox);
  void FormMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void Unhook();

  std::unique_ptr<TPropertyValueBuidler> FBuilder;
  QPointer<TMainPanel> FMainPanel;
  QPointer<QLabel> FTitleLabel;
  QPointer<TLSSpeedButton> FCloseButton;
  QPointer<TLSSpeedButton> FHelpButton;
  QList<TStateCheckBox*> FCheckBoxes;
  QRect FStateButtonRect;
  QPointer<TStateButton> FsourceButton;
  QPointer<QWidget> FForm;
  TFormUIManager* FHookManager = nullptr;
  QString FPropertyName;
  bool FIsPopup = false;
  bool IsNeedCheckBoxChange = true;
};

// The single state popup, made with its builder on first use.
TFeskPropStateManager& GetPropStateManager();
// test seam: a fresh manager for each test.
void FreePropStateManager();

}  // namespace tavlo
