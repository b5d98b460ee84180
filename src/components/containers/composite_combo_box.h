#pragma once

#include <QPointer>
#include <memory>

#include "components/base/component_markers.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/group_kind_interfaces.h"
#include "components/base/text_interfaces.h"
#include "components/basic/button_kinds.h"
#include "components/basic/text_kinds.h"
#include "foundation/font_manager.h"

class QLineEdit;
class QGraphicsView;

namespace tavlo {

class TBaseShape;
class TFeskList;
class TFontStylesEnum;
class TRange;

// Where the list shows while the combo box is edited.
enum class TPopupDirection { pdDown, pdUp };

// "CompositeComboBox": an input with a button whose list of choices drops
// down. Without a "List" kind it keeps its input and button and never opens.
class TCompositeComboBox : public TFeskPanelGroupBase,
                           public ICompositeCom,
                           public ICompositeComboBox,
                           public IComTextInputer,
                           public IComponentDelayReleaseNotify {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor,TextColor")
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool CanInput READ CanInput WRITE SetCanInput)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(int TextSize READ TextSize WRITE SetTextSize)
  Q_PROPERTY(tavlo::TFontStylesEnum* StylesEnum READ GetStylesEnum WRITE SetStylesEnum)
  Q_PROPERTY(QString TextFontFamily READ TextFontFamily WRITE SetTextFontFamily)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(QString Text READ GetText WRITE SetText)

 public:
  TCompositeComboBox(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                     int AZOrder);
  ~TCompositeComboBox() override;

  TFeskTextInput* Input() const { return FInput; }
  TFeskButton* Button() const { return FBtn; }
  TFeskComponent* DropDown() const { return FDropDown; }
  TBaseShape* Arrow() const { return FArrow; }
  float BaseHeight() const { return FBaseHeight; }
  bool CanInput() const { return FCanInput; }
  void SetCanInput(bool Value) { FCanInput = Value; }
  TAlphaColor TextColor() const { return FTextColor; }
  void SetTextColor(TAlphaColor Value);
  int TextSize() const { return FTextSize; }
  void SetTextSize(int Value);
  QString TextFontFamily() const { return FTextFontFamily; }
  void SetTextFontFamily(const QString& Value);
  TFontStyles FontStyles() const { return FFontStyles; }
  TFontStylesEnum* GetStylesEnum();
  void SetStylesEnum(TFontStylesEnum* Value);
  QString GetText() const;
  void SetText(const QString& Value) { FText = Value; }
  TRange* RowCount() const { return FRowCount.get(); }
  void SetRowCount(const TRange* Value);
  // The list is dropped down; never without a list.
  bool IsOpen() const { return FIsOpen; }
  // The edit box is shown over the input in preview.
  bool IsInput() const { return FIsInput; }
  // A widget of the page's view while it is shown, so the window's focus and
  // key rules treat it as any text editor of the page.
  QLineEdit* Edit() const;
  TPopupDirection PopupDirection() const { return FPopupDirection; }
  // The main window's mouse-down handler was added again after opening.
  bool IsHooked() const { return FIsHooked; }

  void SetColor(TAlphaColor Value) override;
  void SetBorderColor(TAlphaColor Value) override;
  void DoSetIsShowInParent(bool Value) override;
  void doSetIsEditing(bool Value) override;
  void doSetIsPreview(bool Value) override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doCreateNewComChildren() override;
  void doAfterNewComCreated() override;
  TFeskComponent* CreateNewCom(const QString& TypeID, QPointF Pos, bool IsAddUndo, const QString& AAlias) override;

  // ICompositeCom
  bool IsCanTransToPopup() override { return true; }
  bool IsCanTransToMaster() override { return true; }
  // IComTextInputer
  bool IsMultiLineInput() override { return true; }
  QPointF GetInputerPos() override { return QPointF(0, 0); }
  QString GetInputerText() override { return GetText(); }
  void SetInputerText(const QString&) override {}
  QString GetInputPropName() override { return QStringLiteral("Text"); }
  bool GetInputerFlag() override { return true; }
  bool IsInputAtPoint(float, float) override { return true; }
  // IComponentDelayReleaseNotify
  void DoComponentRemovedUINotification() override;

  // The main window's pointer, in its own coordinates.
  void OnRootMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void OnRootMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
  void OnRootMouseWheel(QObject* Sender, Qt::KeyboardModifiers Shift, int WheelDelta, bool& Handled);

 protected:
  void DoSetBorderVisible(bool Value) override;
  void DoSetIsShow(bool Value) override;
  void Resize() override;
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) override;
  void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) override;
  bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TFeskList* List() const;
  void SetupChildren();
  void ApplyFontToChildren();
  void OnDropDownChange();
  void SetDropDownOpen(bool Value);
  void Open();
  void Close();
  void UpdatePopupDirection();
  void HookRootMouse();
  void UnhookRootMouse();
  void UnhookRootMouseWheel();
  void BeginTextInput();
  void EndTextInput();
  QGraphicsView* PageView() const;
  // The edit box over the input's client area, as the view shows it now.
  void PlaceEdit();
  void SelectItemAt(float Y);
  float CalculateDropDownHeight() const;
  void UpdateDropDownHeight();
  void UpdateItemHeight();
  void ExpandToDropDown();
  void CollapseToBase();
  void UpdateHeight();
  // The selected row's text, empty when none.
  QString SelectedRowText() const;
  void ShowInInput(const QString& AText);

  QPointer<TFeskTextInput> FInput;
  QPointer<TFeskButton> FBtn;
  QPointer<TFeskComponent> FDropDown;
  TBaseShape* FArrow = nullptr;
  float FBaseHeight = 24;
  bool FCanCreate = true;
  bool FCanInput = false;
  QString FOriginalText;
  int FOriginalSelIndex = -1;
  std::unique_ptr<TRange> FRowCount;
  QPointer<QLineEdit> FEdit;
  bool FIsOpen = false;
  bool FIsInput = false;
  bool FIsHooked = false;
  bool FMouseHooked = false;
  bool FWheelHooked = false;
  // The list takes the editor's presses for row selection.
  bool FDropDownMouseDown = true;
  qreal FDropDownZ = 0;
  TPopupDirection FPopupDirection = TPopupDirection::pdDown;
  TAlphaColor FTextColor = 0xFF000000u;
  int FTextSize = 12;
  QString FTextFontFamily;
  TFontStyles FFontStyles;
  std::unique_ptr<TFontStylesEnum> FFontStylesEnum;
  QString FText;
};

}  // namespace tavlo
