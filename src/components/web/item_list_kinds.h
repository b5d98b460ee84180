/*
 * Declares five page widgets that take their content from text: a list box, a link bar, a
 * breadcrumb trail, a button bar and a menu bar. Four build on the multi-link text component; the
 * breadcrumbs build on the plain text component and publish no selected index. Settings are Qt
 * properties, so they can be read and written by name through the meta-object. A new text arrives
 * in doTextChanged, and DrawCom does the painting. Ranges such as gaps and row heights are objects
 * owned by the widget and handed out as raw pointers.
 */
#pragma once

#include <QRectF>
#include <functional>
#include <memory>

#include "components/base/fesk_multilinks_text_component.h"
#include "core/range.h"

namespace tavlo {

// A list box: one row per line of the text, alternate row colours,
// separators and a selected row. Also the drop-down of the composite combo
// box and the item list of the pop-up menu, which drive it through the
// setters below and its one-listener OnChange.
class TFeskList : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,SelectedColor,BorderColor,InterlaceColor,SeparatorColor,SelectedTextColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(quint32 InterlaceColor READ InterlaceColor WRITE SetInterlaceColor)
  Q_PROPERTY(bool IsInterlace READ IsInterlace WRITE SetIsInterlace)
  Q_PROPERTY(tavlo::TRange* ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
  Q_PROPERTY(int TextPadding READ TextPadding WRITE SetTextPadding)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 SeparatorColor READ SeparatorColor WRITE SetSeparatorColor)
  Q_PROPERTY(quint32 SelectedTextColor READ SelectedTextColor WRITE SetSelectedTextColor)

 public:
  // The colour properties are declared as quint32 while the accessors use TAlphaColor, so the two
  // types must stay convertible both ways. The names in the ColorProperties string are plain text:
  // a renamed colour property has to be renamed there by hand, since the compiler does not compare
  // them.
  TFeskList(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
            int AZOrder);

  TAlphaColor InterlaceColor() const { return FInterlaceColor; }
  void SetInterlaceColor(TAlphaColor Value);
  bool IsInterlace() const { return FIsInterLace; }
  void SetIsInterlace(bool Value);
  // The list keeps ownership: the pointer comes from FItemHeight and must not be deleted or kept
  // longer than the list.
  TRange* ItemHeight() const { return FItemHeight.get(); }
  void SetItemHeight(const TRange* Value);
  bool ShowSeparator() const { return FShowSeparator; }
  void SetShowSeparator(bool Value);
  TAlphaColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TAlphaColor Value);
  TAlphaColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TAlphaColor Value);
  // This flag and IsChangePropInspector have no Q_PROPERTY, so they can be set from C++ code but
  // not by property name.
  bool IsInComboBoxChild() const { return FIsInComboBoxChild; }
  void SetIsInComboBoxChild(bool Value);
  bool IsChangePropInspector() const { return FIsChangePropInspector; }
  void SetIsChangePropInspector(bool Value);
  void AdjustComboBoxProps();
  // One listener at most: a new one replaces the old.
  void SetOnChange(TSenderEvent Value) { FOnChange = std::move(Value); }

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void doSelectedIndexChanged(int Value) override;
  void UpdatePropsEnabled() override;
  void DoSetBorderVisible(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  // Being virtual, this override is not reached from a base-class constructor, so the call has to
  // come once the object is built.
  void DoConstruct() override;
  void DrawCom() override;
  // Of the five widgets only the list overrides this; the other four keep the inherited mouse
  // handling.
  void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) override;

 private:
  // Private, so code outside the list can listen through SetOnChange but cannot raise the event
  // itself.
  void FireChange();

  // The top byte is alpha, so 0xFFEEEEEE is an opaque light grey.
  TAlphaColor FInterlaceColor = 0xFFEEEEEEu;
  // Starts out null, as it has no initialiser here; it must be created before ItemHeight() hands
  // out a pointer that callers can use.
  std::unique_ptr<TRange> FItemHeight;
  // Spelled with a capital L, unlike the IsInterlace property it backs; a name search has to cover
  // both.
  bool FIsInterLace = false;
  bool FIsShowHead = false;
  bool FShowSeparator = false;
  TSenderEvent FOnChange;
  bool FIsInComboBoxChild = false;
  TAlphaColor FSeparatorColor = 0xFF666666u;
  bool FIsChangePropInspector = false;
  TAlphaColor FSelectedTextColor = 0xFF000000u;
};

// A row of text links with separators; Color is both the separator colour
// and the colour of the selected link.
class TFeskLinkBar : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(tavlo::TRange* GAP READ Gap WRITE SetGAP)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  // Meta-object lookups use the property names GAP and Text, not the C++ names Gap() and
  // MultilineText(), so renaming a property changes what such lookups find.
  TFeskLinkBar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
               int AZOrder);

  // Owned by the bar through FGap. The property type is written tavlo::TRange* in full because moc
  // records it as text, which has to match the qualified type name.
  TRange* Gap() const { return FGap.get(); }
  void SetGAP(const TRange* Value);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  std::unique_ptr<TRange> FGap;
};

// A breadcrumb trail: underlined links with the skin's separator picture
// between them, the last item in black.
class TFeskBreadCrumbs : public TFeskTextComponent {
  Q_OBJECT
  Q_PROPERTY(tavlo::TRange* GAP READ Gap WRITE SetGAP)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskBreadCrumbs(TFeskGroup* AParentGroup, const QString& AComTypeID,
                   IPageWorkerLayer* APageLayer, int AZOrder);

  TRange* Gap() const { return FGap.get(); }
  void SetGAP(const TRange* Value);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  // Sizing by text is overridden in the link bar, the breadcrumbs and the menu bar; the list and
  // the button bar keep the inherited version.
  void DoAutoSizeByText() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  std::unique_ptr<TRange> FGap;
};

// A row of equal buttons.
class TFeskButtonBar : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,SelectedColor,BorderColor,SelectedTextColor")
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(quint32 SelectedTextColor READ SelectedTextColor WRITE SetSelectedTextColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskButtonBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                 IPageWorkerLayer* APageLayer, int AZOrder);

  // Same ownership as the other ranges: the bar holds the object and callers only borrow it.
  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  TAlphaColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TAlphaColor Value);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // Both start at 0 and have no property, so they cannot be set by name from outside.
  float FDefaultW = 0;
  float FDefaultH = 0;
  std::unique_ptr<TRange> FThickness;
  TAlphaColor FSelectedTextColor = 0xFF000000u;
};

// A horizontal menu bar; items that do not fit are left out.
class TFeskMenuBar : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "SelectedColor,Color,BorderColor")
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)

 public:
  // Unlike the other four widgets, this one does not override PropertyToXML or XMLToProperty, so
  // saving and loading are left to the base class. A new field with its own stored value would
  // need both overrides, using the same key.
  TFeskMenuBar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
               int AZOrder);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  float FDefaultHeight = 0;
};

}  // namespace tavlo
