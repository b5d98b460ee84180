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

namespace tavlo {

class TBaseShape;
class TFontStylesEnum;
class TRange;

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

  void SetColor(TAlphaColor Value) override;
  void SetBorderColor(TAlphaColor Value) override;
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
  void DoComponentRemovedUINotification() override {}

 protected:
  void DoSetBorderVisible(bool Value) override;
  void Resize() override;

 private:
  void SetupChildren();
  void ApplyFontToChildren();

  QPointer<TFeskTextInput> FInput;
  QPointer<TFeskButton> FBtn;
  QPointer<TFeskComponent> FDropDown;
  TBaseShape* FArrow = nullptr;
  float FBaseHeight = 24;
  bool FCanCreate = true;
  bool FCanInput = false;
  std::unique_ptr<TRange> FRowCount;
  bool FIsOpen = false;
  TAlphaColor FTextColor = 0xFF000000u;
  int FTextSize = 12;
  QString FTextFontFamily;
  TFontStyles FFontStyles;
  std::unique_ptr<TFontStylesEnum> FFontStylesEnum;
  QString FText;
};

}  // namespace tavlo
