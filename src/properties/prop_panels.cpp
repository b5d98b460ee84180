/*
 * Splits the property names among the panels: a constructor hands its panel's builder either a
 * list of names to take or, for the common panel, a list of names to leave out. The common panel
 * shows what remains, so a name added to another panel's list must also join the exclude list, or
 * two panels would claim it. Initia makes the rows later, and the layout mode must be set by then.
 */
#include "properties/prop_panels.h"

#include "properties/property_value_builder.h"

namespace tavlo {

namespace {

// Nothing is trimmed, so a space after a comma would become part of the name and match no
// property.
QStringList Names(const char* AList) { return QString::fromLatin1(AList).split(QLatin1Char(',')); }

}  // namespace

TCommonPropertyPanel::TCommonPropertyPanel(QWidget* AOwner) : TFeskPropPanelBase(AOwner) {
  // Animate is shown by no panel. A master instance's link to its master page
  // is published for reading by name but has no row to edit it.
  Builder()->ExcludePropsList() = Names(
      "X,Y,Width,Height,LinkEvent,Animate,LinkAniAutoDelay,LinkAniDuration,TextFontFamily,TextSize,TextColor,"
      "StylesEnum,TextHAlignEnum,TextVAlignEnum,FontWeightStyle,MasterID,MasterName");
  SetIsUseGroup(true);
  ItemContentGap = 4;
}

void TCommonPropertyPanel::RefreshLayoutAfterLoadProperties() { ReCalcLayout(); }

TPositionPropertyPanel::TPositionPropertyPanel(QWidget* AOwner) : TFeskPropPanelBase(AOwner) {
  Builder()->IncludeOnlyPropsList() = Names("X,Y");
}

TSizePropertyPanel::TSizePropertyPanel(QWidget* AOwner) : TFeskPropPanelBase(AOwner) {
  Builder()->IncludeOnlyPropsList() = Names("Width,Height");
}

TTextPropertyPanel::TTextPropertyPanel(QWidget* AOwner) : TFeskPropPanelBase(AOwner) {
  Builder()->IncludeOnlyPropsList() = Names("TextFontFamily,TextSize,FontWeightStyle");
  SetLayoutMode(TPropLayoutMode::lmHorizontal);
}

TTextPropertyPanel2::TTextPropertyPanel2(QWidget* AOwner) : TFeskPropPanelBase(AOwner) {
  Builder()->IncludeOnlyPropsList() = Names("TextColor,StylesEnum,TextHAlignEnum,TextVAlignEnum");
  SetLayoutMode(TPropLayoutMode::lmHorizontal);
}

TLinkPropertyPanel::TLinkPropertyPanel(QWidget* AOwner) : TFeskPropPanelBase(AOwner) {
  Builder()->IncludeOnlyPropsList() = Names("LinkEvent,LinkAniAutoDelay,LinkAniDuration");
}

}  // namespace tavlo
