/*
 * Declares a push button, a radio button and a group of radio items, all built on the shared text
 * component classes, which supply the caption, font and alignment. Their adjustable numbers are
 * range objects owned by the component; getters hand out plain pointers, while setters take a
 * range to copy from and then bring the size or the picture up to date. The group adds a grid: a
 * layout step measures the items and sets the height, and painting produces the rectangle of each
 * item. Changing a range through its getter's pointer skips that update.
 */
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

#include "components/base/fesk_multilinks_text_component.h"
#include "components/base/fesk_text_component.h"
#include "components/base/grid_data.h"
#include "components/basic/kind_support.h"
#include "core/drag_button_rules.h"
#include "core/editor_types.h"
#include "core/range.h"

namespace tavlo {

// A push button with a status, rounded corners, a border of chosen thickness
// and an optional automatic text colour.
class TFeskButton : public TFeskTextComponent, public IAutoResetPositionCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TButtonStatus ButtonStatus READ ButtonStatus WRITE SetButtonStatus)
  Q_PROPERTY(tavlo::TRange* Radius READ GetRadius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ GetRadiusIsPercent WRITE SetRadiusIsPercent)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(bool IsAutoTextColor READ IsAutoTextColor WRITE SetIsAutoTextColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TTextVAlignEnum* TextVAlignEnum READ GetTextVAlignEnum WRITE SetTextVAlignEnum)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskButton(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
              int AZOrder);

  TButtonStatus ButtonStatus() const { return FButtonStatus; }
  void SetButtonStatus(TButtonStatus Value);
  // The range stays owned by the radius object, so callers must not delete it or keep it longer
  // than the button.
  TRange* GetRadius() const { return FRadiusObject->Radius(); }
  bool GetRadiusIsPercent() const { return FRadiusObject->IsPercent(); }
  void SetRadius(const TRange* Value);
  void SetRadiusIsPercent(bool Value);
  TRadiusObject* RadiusObject() const { return FRadiusObject.get(); }
  TRange* Thickness() const { return FThickness.get(); }
  // Copies from Value and does not take ownership of it; an auto-sized button is measured again.
  void SetThickness(const TRange* Value);
  bool IsAutoTextColor() const { return FIsAutoTextColor; }
  void SetIsAutoTextColor(bool Value);
  // The colour the text is drawn in.
  TAlphaColor ShownTextColor();
  // Where the text goes: inside the border while it shows.
  QRectF TextRect() const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  // Leaves the text truly empty, unlike InitDefaultText(), which puts the default caption in.
  void ClearText() override { FText.clear(); }
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;
  void UpdatePropsEnabled() override;
  void doTextWordWrapChanged(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void Resize() override;

 private:
  // Must stay declared before FRadiusObject, which receives its address in the constructor.
  // Members are built in this order and destroyed in reverse, so the owner outlives the object
  // that points to it.
  TComRadiusOwner FRadiusOwner{this};
  TButtonStatus FButtonStatus = TButtonStatus::BsNormal;
  std::unique_ptr<TRadiusObject> FRadiusObject;
  std::unique_ptr<TRange> FThickness;
  // While true, the text is drawn black on a light fill and white on a dark one.
  bool FIsAutoTextColor = false;
};

// One radio circle with a caption.
class TFeskRadioButton : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor")
  Q_PROPERTY(tavlo::TFeskComStatus CheckBoxStatus READ CheckBoxStatus WRITE SetCheckBoxStatus)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TFeskTextDirection TextDirection READ TextDirection WRITE SetTextDirection)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TRange* Size READ IconSize WRITE SetIconSize)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskRadioButton(TFeskGroup* AParentGroup, const QString& AComTypeID,
                   IPageWorkerLayer* APageLayer, int AZOrder);

  // For this class the check box status is the state of the radio circle.
  TFeskComStatus CheckBoxStatus() const { return FStatus; }
  void SetCheckBoxStatus(TFeskComStatus Value);
  TFeskTextDirection TextDirection() const { return FTextDirection; }
  void SetTextDirection(TFeskTextDirection Value);
  TRange* IconSize() const { return FIconSize.get(); }
  // Copies the range and grows the component if the new circle no longer fits; a smaller circle
  // leaves the size as it is.
  void SetIconSize(const TRange* Value);
  // Grows the component to hold circle and caption; never shrinks it.
  void EnsureContentSize();

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void DoToggleCheckInPreview() override;
  // Limits the base's rectangle to a width of 80 and keeps it at the circle's side.
  void GetCoreRect(QRectF& ARect) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // The constructor sets this to 15 on mobile platforms and 13 elsewhere, and FIconSize starts
  // from it.
  float FDefaultSize = 13;
  TFeskComStatus FStatus = TFeskComStatus::MfSelected;
  TFeskTextDirection FTextDirection = TFeskTextDirection::tdRight;
  std::unique_ptr<TRange> FIconSize;
  // Space between circle and caption, counted in the measured width and used again for drawing, so
  // both must take it from here.
  float FTextIconGap = 5;
  // False only while XML is being loaded; EnsureContentSize then leaves the stored size alone.
  bool FIsCanUpdateLayout = true;
};

// Radio items from the lines of the text, in a grid of columns; the item at
// SelectedIndex is checked.
class TFeskRadioButtonGroup : public TFeskMultiLinksTextComponent,
                              public IInvalidDragButtonOverTopRule,
                              public IInvalidDragButtonOverRightRule {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TFeskTextDirection TextDirection READ TextDirection WRITE SetTextDirection)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TRange* Size READ IconSize WRITE SetIconSize)
  Q_PROPERTY(tavlo::TRange* ColumnCount READ ColumnCount WRITE SetColumnCount)
  Q_PROPERTY(tavlo::TRange* ColumnGap READ ColumnGap WRITE SetColumnGap)
  Q_PROPERTY(tavlo::TRange* RowGap READ RowGap WRITE SetRowGap)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(tavlo::TRange* ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskRadioButtonGroup(TFeskGroup* AParentGroup, const QString& AComTypeID,
                        IPageWorkerLayer* APageLayer, int AZOrder);

  // The shown text of an item line: the check markup at its start (and the
  // closing "-" of the dashed forms) goes.
  static QString StripItemMarkup(const QString& ALine);

  TFeskTextDirection TextDirection() const { return FTextDirection; }
  void SetTextDirection(TFeskTextDirection Value);
  TRange* IconSize() const { return FIconSize.get(); }
  TRange* ColumnCount() const { return FColumnCount.get(); }
  TRange* ColumnGap() const { return FColumnGap.get(); }
  TRange* RowGap() const { return FRowGap.get(); }
  // The layout may raise this value by itself when the circle or a line of text needs more height
  // than was set.
  TRange* ItemHeight() const { return FItemHeight.get(); }
  void SetIconSize(const TRange* Value);
  void SetColumnCount(const TRange* Value);
  void SetColumnGap(const TRange* Value);
  void SetRowGap(const TRange* Value);
  void SetItemHeight(const TRange* Value);
  // Filled by painting or loading, so after a change it keeps the former rectangles until the next
  // paint.
  const QList<QRectF>& ItemRect() const { return FItemRect; }
  const TGridData& GridData() const { return FGridData; }
  const TGridData& GridBounds() const { return FGridBounds; }

  // Lays out at once with a canvas at hand, else at the next paint.
  void RequestLayout(bool AFlag);
  // Lays out at once if a canvas can be had and otherwise does nothing; unlike RequestLayout it
  // neither sets nor clears the pending flag.
  void ResetLayout();

  // True forbids the drag button on that side. The answer depends on the column count: the right
  // side needs exactly one column, the top needs as many columns as items.
  bool IsInvalidDragButtonOverRight() const override;
  bool IsInvalidDragButtonOverTop() const override;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  // An empty text is replaced by the default one, so the group does not end up blank.
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  // The last chance for a delayed layout before the items are drawn.
  void doBeforePaint() override;
  void GetCoreRect(QRectF& ARect) override;
  void GetSourceEvents(TEventRecoList& AList) override;
  void GetTargetEvents(TEventRecoList& AList) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  float MeasureItemWidth(const TCanvas& ACanvas, const QString& AItem) const;
  void DoResetLayout(TCanvas& ACanvas);
  void SetRangeAndLayout(TRange& ARange, const TRange* Value);

  float FDefaultSize = 13;
  // True while a layout is still owed. It starts true, so the first paint lays the items out even
  // if no canvas was there before.
  bool FIsResetLayout = true;
  TFeskTextDirection FTextDirection = TFeskTextDirection::tdRight;
  std::unique_ptr<TRange> FIconSize;
  // A lock, where FIsResetLayout is a reminder: while false, DoResetLayout returns without
  // touching heights or grid data.
  bool FIsCanUpdateLayout = true;
  float FTextIconGap = 5;
  // A minimum wish as well as a setting: DoResetLayout writes a larger value into it when the
  // content needs one.
  std::unique_ptr<TRange> FItemHeight;
  std::unique_ptr<TRange> FColumnCount;
  std::unique_ptr<TRange> FRowGap;
  std::unique_ptr<TRange> FColumnGap;
  TGridData FGridData;
  // Written by the layout and read by DrawCom to place the columns, so a layout has to come before
  // the first drawing.
  TGridData FGridBounds;
  // One rectangle for each item in the order of Items(), so the index also finds the item's link.
  QList<QRectF> FItemRect;
};

}  // namespace tavlo
