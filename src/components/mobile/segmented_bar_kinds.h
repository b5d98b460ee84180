/*
 * Declares three bars for mobile pages that show one text as a row of items, together with the
 * plain structures that hold their layouts. Each bar takes its items, selection and links from the
 * shared multi-link base class and overrides the steps for defaults, text changes and drawing. The
 * layout methods are public and separate from drawing: they return rectangles by value, and the
 * drawing step paints from them. Nothing keeps a layout between calls, so a change of text, size
 * or selection shows in the next one. The pop-over alone needs a measured character count before
 * its layout has items.
 */
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

#include "components/base/fesk_multilinks_text_component.h"
#include "components/basic/kind_support.h"
#include "components/mobile/mobile_frame.h"
#include "core/radius_object.h"
#include "core/range.h"
#include "platform/canvas.h"

namespace tavlo {

// Where the tab bar draws one tab.
struct TTabsItemLayout {
  // The tab without the strip on its right that is left for the divider.
  QRectF Tab;
  // Only for the selected tab.
  QRectF Indicator;
  // The divider after the tab, when drawn: its x and its ends.
  bool DividerShown = false;
  // Vertical line from DividerTop to DividerBottom; the values mean something only while
  // DividerShown is true.
  qreal DividerX = 0, DividerTop = 0, DividerBottom = 0;
  // As wide as Tab but shorter by the border thickness, so that centred text stays clear of the
  // bottom line.
  QRectF Text;
};

// The Android tab bar: an indicator under the selected tab, dividers between tabs.
class TFeskAndroidTabs : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,SelectedColor,BorderColor,DividerColor,SelectedTextColor")
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(int TextSize READ TextSize WRITE SetTextSize)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TRange* IndicatorPercentWidth READ IndicatorPercentWidth WRITE SetIndicatorPercentWidth)
  Q_PROPERTY(tavlo::TRange* IndicatorHeight READ IndicatorHeight WRITE SetIndicatorHeight)
  Q_PROPERTY(tavlo::TRange* DividerPercentHeight READ DividerPercentHeight WRITE SetDividerPercentHeight)
  Q_PROPERTY(quint32 DividerColor READ DividerColor WRITE SetDividerColor)
  Q_PROPERTY(quint32 SelectedTextColor READ SelectedTextColor WRITE SetSelectedTextColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskAndroidTabs(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder);

  // The range stays owned by the component. Writing to it through this pointer bypasses
  // SetThickness and the repaint there; the setter copies from its argument and does not keep the
  // pointer. The other ranges of the bar work the same way.
  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  TRange* IndicatorPercentWidth() const { return FIndicatorPercentWidth.get(); }
  void SetIndicatorPercentWidth(const TRange* Value);
  TRange* IndicatorHeight() const { return FIndicatorHeight.get(); }
  void SetIndicatorHeight(const TRange* Value);
  TRange* DividerPercentHeight() const { return FDividerPercentHeight.get(); }
  void SetDividerPercentHeight(const TRange* Value);
  TAlphaColor DividerColor() const { return FDividerColor; }
  void SetDividerColor(TAlphaColor Value);
  TAlphaColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TAlphaColor Value);
  // The lower limit for auto size; zero by zero until LoadModelDefaults has run.
  QSizeF DefaultSize() const { return QSizeF(FDefaultWidth, FDefaultHeight); }

  // One entry per item, in text order, or an empty list without items.
  QList<TTabsItemLayout> ItemLayout();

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
  float FDefaultWidth = 0;
  float FDefaultHeight = 0;
  // Used both as the gap after each tab and as the stroke width of the divider, so the line fills
  // the gap exactly.
  float FDividerWidth = 1;
  TAlphaColor FDividerColor = 0xFF666666u;
  std::unique_ptr<TRange> FIndicatorHeight;
  std::unique_ptr<TRange> FDividerPercentHeight;
  std::unique_ptr<TRange> FThickness;
  std::unique_ptr<TRange> FIndicatorPercentWidth;
  TAlphaColor FSelectedTextColor = 0xFF000000u;
};

// One segment of the scope bar with its rounded corners.
struct TScopeSegment {
  QRectF Rect;
  // Empty for the inner segments; the corners named here are the ones rounded when the segment is
  // filled.
  TCorners Corners;
};

// The iOS scope bar: rounded segmented buttons.
class TFeskScopeBar : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,SelectedColor,BorderColor,SelectedTextColor")
  Q_PROPERTY(float X READ GetX WRITE SetX)
  Q_PROPERTY(float Y READ GetY WRITE SetY)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TRange* Radius READ GetRadius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ GetRadiusIsPercent WRITE SetRadiusIsPercent)
  Q_PROPERTY(quint32 SelectedTextColor READ SelectedTextColor WRITE SetSelectedTextColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskScopeBar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);

  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  // Belongs to the radius object, which lives as long as the bar. The number is a percentage or an
  // absolute radius, depending on GetRadiusIsPercent.
  TRange* GetRadius() const { return FRadiusObject->Radius(); }
  void SetRadius(const TRange* Value);
  bool GetRadiusIsPercent() const { return FRadiusObject->IsPercent(); }
  void SetRadiusIsPercent(bool Value);
  TRadiusObject* RadiusObject() const { return FRadiusObject.get(); }
  TAlphaColor HoveredColor() const { return FHoveredColor; }
  void SetHoveredColor(TAlphaColor Value);
  bool ShowHover() const { return FShowHover; }
  void SetShowHover(bool Value);
  TAlphaColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TAlphaColor Value);
  // The segment under the pointer's last move over the bar; -1 for none.
  int HoveredSegment();

  // Equal segments of whole-unit width from the left edge, over the full height; empty without
  // items.
  QList<TScopeSegment> Segments();

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void Resize() override;
  void MouseMove(Qt::KeyboardModifiers Shift, QPointF point) override;
  void DoMouseLeave() override;

 private:
  std::unique_ptr<TRange> FThickness;
  // Declared before FRadiusObject, which is built with its address. Members are destroyed in
  // reverse order, so the owner also outlives the object that points to it; keep this order.
  TComRadiusOwner FRadiusOwner{this};
  std::unique_ptr<TRadiusObject> FRadiusObject;
  // The hover colour and flag are stored in the XML but are not declared as Qt properties of the
  // bar.
  TAlphaColor FHoveredColor = 0x4041C7D6u;
  bool FShowHover = false;
  TAlphaColor FSelectedTextColor = 0xFF000000u;
  // In the bar's own coordinates, as Segments uses them; empty once the pointer has left.
  std::optional<QPointF> FHoverPoint;
};

// Where the pop-over draws one item.
struct TPopOverItemLayout {
  // The painted body of the item. It ends above the pointer's room and runs slightly past its
  // separator, under the start of the next item.
  QRectF Item;
  // Item reduced by 10 on the left and right and by 6 at the top and bottom.
  QRectF Text;
  QRectF Separator;
  // Only for the selected item.
  QRectF Pointer;
};

struct TPopOverLayout {
  // The width given to one character, the same for all items; it stays 0 while nothing is
  // measured.
  qreal CharWidth = 0;
  QList<TPopOverItemLayout> Items;
  // The closing piece after the last separator, up to the bar's right edge.
  QRectF RightEnd;
};

// The iOS edit pop-over: a dark bubble of commands with a pointer under the selected one.
class TFeskControlPopOver : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  using TFeskMultiLinksTextComponent::TFeskMultiLinksTextComponent;

  // Zero while the current text is not measured. An empty item counts as one.
  int CharacterCount() const { return FCharacterCount; }
  // The width of everything but the characters for AItems items.
  float GetFixedItemsWidth(int AItems) const;
  // The layout for the measured characters; no items while none are measured.
  TPopOverLayout Layout();

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  void DrawCom() override;

 private:
  // Part of the fixed width and of the step from item to item, so both must read it from here.
  float FSepatorWidth = 1;
  // Made anew before each paint from the model's separator picture.
  TRecolouredPicture FSepartorBmp;
  // Reset by a text change and filled again by DoAutoSizeByText; it divides the free width in
  // Layout, which therefore returns early at zero.
  int FCharacterCount = 0;
};

}  // namespace tavlo
