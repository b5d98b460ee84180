#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "components/base/fesk_component.h"
#include "components/base/lazy_range.h"
#include "components/base/text_enums.h"
#include "components/base/text_interfaces.h"
#include "core/property_editor_host.h"
#include "foundation/font_manager.h"

namespace tavlo {

class TFeskFontInfo;

// The base of every component kind that shows text: the text and the items
// split from it, font, colour, size, alignment, word wrap, line spacing and
// padding, the selected item, measuring on the canvas with automatic sizing,
// the text elements of the "control" element, and the hooks of the in-place
// text editor. Kinds override the hooks; the order of calls and the stored
// format stay here.
//
// A kind offers a public property in the property panel by publishing it
// (Q_PROPERTY with the accessors below); several behaviours ask whether the
// class publishes "LineSpacingMultiple", "IsAutoSize", "StylesEnum",
// "FontWeightStyle", "SelectedIndex" or "MultilineText".
class TFeskTextComponent : public TFeskComponent,
                           public IComTextInputer,
                           public IFontWeightStyleCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "TextColor")
  Q_PROPERTY(QStringList Items READ Items)
  Q_PROPERTY(QString TextFontFamily READ GetTextFontFamily WRITE SetTextFontFamily)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(int TextSize READ TextSize WRITE SetTextSize)
  Q_PROPERTY(tavlo::TFontStylesEnum* StylesEnum READ GetStylesEnum WRITE SetStylesEnum)
  Q_PROPERTY(QString FontWeightStyle READ GetFontWeightStyle WRITE SetFontWeightStyle)

 public:
  using TTextHAlignEnum = tavlo::TTextHAlignEnum;
  using TTextVAlignEnum = tavlo::TTextVAlignEnum;
  using TSenderEvent = TFeskComponent::TSenderEvent;

  TFeskTextComponent(TFeskGroup* AParentGroup, const QString& AComTypeID,
                     IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskTextComponent() override;

  // The text; an empty value brings the default text the first time and
  // ClearText afterwards.
  const QString& MultilineText() const { return FText; }
  void SetMultilineText(const QString& Value);
  const QStringList& Items() const { return FTextItemsList; }
  quint32 CountOfSetText() const { return FCountOfSetText; }

  TAlphaColor TextColor() const { return FTextColor; }
  void SetTextColor(TAlphaColor Value);
  int TextSize() const { return FTextSize; }
  void SetTextSize(int Value);
  bool UseDefaultTextSize() const { return FUseDefaultTextSize; }
  void SetUseDefaultTextSize(bool Value) { FUseDefaultTextSize = Value; }
  bool UseDefaultFamily() const { return FUseDefaultFamily; }
  int TextPadding() const { return FTextPadding; }
  void SetTextPadding(int Value);
  bool TextWordwrap() { return GetTextWordWrap(); }
  void SetTextWordWrap(bool Value);
  TRange* LineSpacingMultiple() const { return FLineSpacingMultiple.get(); }
  void SetLineSpacingMultiple(const TRange* Value);
  // The measured line spacing in pixels; 0 until measured.
  float LineSpacingValue() const { return FLineSpacingValue; }
  int SelectedIndex() const { return FSelectedIndex; }
  // Not above the last item (-1 without items); no lower bound.
  void SetSelectedIndex(int Value);
  TAlphaColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TAlphaColor Value);
  bool IsParseText() const { return FIsParseText; }
  void SetIsParseText(bool Value) { FIsParseText = Value; }
  QPointF TextInputPos() { return GetTextInputPos(); }
  const QRectF& InputRect() const { return FInputRect; }
  void SetInputRect(const QRectF& Value) { FInputRect = Value; }
  bool CanInputTextWhenPreview() const { return FCanInputTextWhenPreview; }
  void SetCanInputTextWhenPreview(bool Value) { FCanInputTextWhenPreview = Value; }
  bool IsInputingWhenPreview() const { return FIsInputingWhenPreview; }
  void SetIsInputingWhenPreview(bool Value) { FIsInputingWhenPreview = Value; }
  const TSenderEvent& OnStartTextInput() const { return FOnStartTextInput; }
  void SetOnStartTextInput(TSenderEvent Value) { FOnStartTextInput = std::move(Value); }

  // Alignment.
  THoriAlign TextHAlign() { return GetTextHAlign(); }
  TVertAlign TextVAlign() { return GetTextVAlign(); }
  TTextHAlignEnum* GetTextHAlignEnum();
  TTextVAlignEnum* GetTextVAlignEnum();
  void SetTextHAlignEnum(const TTextHAlignEnum* Value);
  void SetTextVAlignEnum(const TTextVAlignEnum* Value);

  // Font.
  TFeskFontInfo* FontInfo() const { return FFontInfo.get(); }
  QString GetTextFontFamily() const;
  // Raises the family change, which clears UseDefaultFamily.
  void SetTextFontFamily(const QString& Value);
  TFontStyles GetTextFontStyles() const;
  void SetTextFontStyles(const TFontStyles& Value);
  TFontStylesEnum* GetStylesEnum();
  void SetStylesEnum(TFontStylesEnum* Value);
  int GetFontWeight() const;
  QStringList GetFontWeightStyleList() const override;
  // The font ApplyCanvasFont puts on the canvas: family and weight of the font
  // info, the font styles, and the text size in pixels.
  QFont GetTextFont() const;

  // Measuring: at once on the page editor surface, otherwise at the next paint.
  void RequestMeasure(bool Flag);
  bool IsNeedMeasureSize() const { return FIsNeedMeasureSize; }
  // Measures now; false when there was nothing to measure on (drawing
  // suspended, or neither a canvas being painted on nor a scene).
  bool MeasureText();

  // Splits the text into items (mode 0 at line breaks, mode 1 at commas; other
  // modes raise "Delimite mode error."), with one page link and one
  // interaction entry per item titled by it.
  void SplitTextItems(int AMode, bool ADropSurplus);
  QString GetModelDisplayName();
  // Moves ACom by the offset that keeps its text anchored after its size went
  // from (oldWidth, oldHeight) to its current size.
  static void DoAdjustPosition(TFeskTextComponent* ACom, float oldWidth, float oldHeight);

  // IComTextInputer
  bool IsMultiLineInput() override;
  QPointF GetInputerPos() override { return GetTextInputPos(); }
  QString GetInputerText() override { return FText; }
  void SetInputerText(const QString& Value) override { SetMultilineText(Value); }
  QString GetInputPropName() override;
  bool GetInputerFlag() override { return false; }
  bool IsInputAtPoint(float X, float Y) override { return true; }

  // Virtual operations, in slot order.
  QString GetFontWeightStyle() override;
  virtual void SetFontWeightStyle(const QString& Value);
  virtual void SetTextHAlign(THoriAlign Value);
  virtual void SetTextVAlign(TVertAlign Value);
  virtual THoriAlign GetTextHAlign() { return FTextHAlign; }
  virtual TVertAlign GetTextVAlign() { return FTextVAlign; }
  virtual void doTextWordWrapChanged(bool Value) {}
  virtual bool GetTextWordWrap() { return FTextWordWrap; }
  virtual void DoAutoSizeByText() {}
  virtual void doTextChanged(const QString& Value) {}
  virtual void doTextColorChanged(TAlphaColor Value) {}
  virtual void doTextSizeChanged(int Value) {}
  virtual void doTextHAlignChanged(THoriAlign Value) {}
  virtual void doTextVAlignChanged(TVertAlign Value) {}
  virtual void doSelectedIndexChanged(int Value) {}
  virtual void InitDefaultText();
  virtual void ClearText() { InitDefaultText(); }
  virtual QPointF GetTextInputPos() { return QPointF(0, 0); }
  virtual void doLineSpacingChanged() {}
  virtual void doSelectedColorChanged(TAlphaColor Value) {}
  // Font and fill of the canvas being painted on from the text settings;
  // nothing outside painting.
  virtual void ApplyCanvasFont();

  // Overrides of the component base.
  void doDrawingResumed() override;
  void DoClickItemInPreview(int AIndex) override;
  void DoSetIsAutoSize(bool Value) override;
  void UpdateDefaultLinkArea() override;
  void LoadModelDefaults() override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  // Measures when a measure is pending.
  void doBeforePaint() override;

  // Whether the class publishes the property (any letter case).
  bool PublishesProperty(const char* APropName) const;

  QString FText;
  QStringList FTextItemsList;
  TAlphaColor FTextColor = 0;
  int FTextSize = 0;
  int FTextPadding = 0;
  THoriAlign FTextHAlign = THoriAlign::HaLeft;
  TVertAlign FTextVAlign = TVertAlign::VaTop;
  int FSelectedIndex = 0;
  TAlphaColor FSelectedColor = 0;
  bool FTextWordWrap = true;
  float FLineSpacingValue = 0;

 private:
  void FontFamilyChanged();
  void FontStyleChanged();
  void FontWeightChanged();

  bool FIsParseText = false;
  TSenderEvent FOnStartTextInput;
  std::unique_ptr<TFontStylesEnum> FTextFontStylesEnum;
  std::unique_ptr<TTextHAlignEnum> FTextHAlignEnum;
  std::unique_ptr<TTextVAlignEnum> FTextVAlignEnum;
  TLazyRange FLineSpacingMultiple{1, 1, 10, 0.1f};
  quint32 FCountOfSetText = 0;
  bool FIsNeedMeasureSize = true;
  bool FIsPropFontStylesChange = false;
  bool FUseDefaultTextSize = true;
  bool FUseDefaultFamily = true;
  std::unique_ptr<TFeskFontInfo> FFontInfo;
  bool FCanInputTextWhenPreview = false;
  bool FIsInputingWhenPreview = false;
  QRectF FInputRect;
};

}  // namespace tavlo
