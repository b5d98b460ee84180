/*
 * Declares the single check box, the check box group and the function that registers both with the
 * factory. Each class owns its adjustable numbers as TRange objects and publishes them as raw
 * pointers, so readers see the live ranges while the setters copy into them. The single box keeps
 * its state in one status, whereas the group keeps a tick for each text line and rebuilds its grid
 * through RequestLayout.
 */
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

#include "components/base/component_markers.h"
#include "components/base/fesk_multilinks_text_component.h"
#include "components/base/fesk_text_component.h"
#include "components/base/grid_data.h"
#include "components/basic/item_grid.h"
#include "core/drag_button_rules.h"
#include "core/editor_types.h"
#include "core/range.h"

namespace tavlo {

class TFeskFactory;

// One check box with a caption, toggled by a press in preview.
class TFeskCheckBox : public TFeskTextComponent, public IInnerInteractiveCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor")
  Q_PROPERTY(tavlo::TFeskComStatus CheckBoxStatus READ CheckBoxStatus WRITE SetCheckBoxStatus)
  Q_PROPERTY(tavlo::TFeskTextDirection TextDirection READ TextDirection WRITE SetTextDirection)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TRange* Size READ BoxSize WRITE SetBoxSize)
  Q_PROPERTY(tavlo::TRange* GAP READ GAP WRITE SetGAP)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  TFeskCheckBox(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);

  TFeskComStatus CheckBoxStatus() const { return FStatus; }
  void SetCheckBoxStatus(TFeskComStatus Value);
  TFeskTextDirection TextDirection() const { return FTextDirection; }
  void SetTextDirection(TFeskTextDirection Value);
  // The component keeps ownership; the pointer is good only as long as the component lives.
  TRange* BoxSize() const { return FSize.get(); }
  void SetBoxSize(const TRange* Value);
  TRange* GAP() const { return FGap.get(); }
  void SetGAP(const TRange* Value);
  // Caption width, rounded up, from the last EnsureContentSize that had a canvas; 0 before that.
  float TextWidth() const { return FTextWidth; }
  // Shrinks to the box without a caption; with one it only grows to hold it.
  void EnsureContentSize();

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void DoToggleCheckInPreview() override;
  void GetCoreRect(QRectF& ARect) override;
  void GetSourceEvents(TEventRecoList& AList) override;
  void GetTargetEvents(TEventRecoList& AList) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  float FTextWidth = 0;
  TFeskComStatus FStatus = TFeskComStatus::MfSelected;
  TFeskTextDirection FTextDirection = TFeskTextDirection::tdRight;
  // Built in the constructor and from then on only copied into, never replaced.
  std::unique_ptr<TRange> FSize;
  std::unique_ptr<TRange> FGap;
  // Becomes 15 on mobile platforms, before FSize is built from it.
  float FDefaultSize = 13;
  float FDefaultGap = 5;
};

// Check boxes from the lines of the text in a grid of columns; each line
// carries its own ticked and disabled marks.
class TFeskCheckBoxGroup : public TFeskMultiLinksTextComponent,
                           public IInvalidDragButtonOverTopRule,
                           public IInvalidDragButtonOverRightRule {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor")
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(tavlo::TRange* RowGap READ RowGap WRITE SetRowGap)
  Q_PROPERTY(tavlo::TRange* ColumnGap READ ColumnGap WRITE SetColumnGap)
  Q_PROPERTY(tavlo::TRange* ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TRange* Size READ IconSize WRITE SetIconSize)
  Q_PROPERTY(tavlo::TFeskTextDirection TextDirection READ TextDirection WRITE SetTextDirection)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TRange* ColumnCount READ ColumnCount WRITE SetColumnCount)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  TFeskCheckBoxGroup(TFeskGroup* AParentGroup, const QString& AComTypeID,
                     IPageWorkerLayer* APageLayer, int AZOrder);

  // Static, as it needs only the line; measuring, drawing and selecting all read a line through
  // it.
  static TItemMarkup ParseItemMarkup(const QString& ALine);

  TFeskTextDirection TextDirection() const { return FTextDirection; }
  void SetTextDirection(TFeskTextDirection Value);
  TRange* IconSize() const { return FIconSize.get(); }
  TRange* ColumnCount() const { return FColumnCount.get(); }
  TRange* ColumnGap() const { return FColumnGap.get(); }
  TRange* RowGap() const { return FRowGap.get(); }
  TRange* ItemHeight() const { return FItemHeight.get(); }
  void SetIconSize(const TRange* Value);
  void SetColumnCount(const TRange* Value);
  void SetColumnGap(const TRange* Value);
  void SetRowGap(const TRange* Value);
  void SetItemHeight(const TRange* Value);
  // One tick per item, taken from the marks in the text and then flipped by presses, which do not
  // change the text.
  const QList<bool>& SelectedList() const { return FSelectedList; }
  // From the last draw, or from the page until the first draw after a load.
  const QList<QRectF>& ItemRects() const { return FItemRects; }
  const TGridData& GridData() const { return FGridData; }
  const TGridData& GridBounds() const { return FGridBounds; }

  // With AFlag true, lays out now if a canvas can measure, else at the next paint.
  void RequestLayout(bool AFlag);
  void ResetLayout();
  void ResetSelectedList();

  bool IsInvalidDragButtonOverRight() const override;
  bool IsInvalidDragButtonOverTop() const override;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void doBeforePaint() override;
  void doSelectedIndexChanged(int Value) override;
  void GetCoreRect(QRectF& ARect) override;
  void GetSourceEvents(TEventRecoList& AList) override;
  void GetTargetEvents(TEventRecoList& AList) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  // Expects the component's font to be applied already, as DoResetLayout does.
  float MeasureItemWidth(const TCanvas& ACanvas, const QString& AItem) const;
  // Works out both grids and the component's height, and may raise FItemHeight to fit the icon and
  // text.
  void DoResetLayout(TCanvas& ACanvas);
  void SetRangeAndLayout(TRange& ARange, const TRange* Value);

  // True until the first paint preparation is over; meanwhile a raised item height is not reported
  // to the panel.
  bool FIsFirstDisplay = true;
  // A layout is owed, and doBeforePaint will run it.
  bool FIsResetLayout = true;
  // False only while XMLToProperty reads its values; layouts asked for then do nothing.
  bool FIsCanUpdateLayout = true;
  std::unique_ptr<TRange> FItemHeight;
  std::unique_ptr<TRange> FRowGap;
  std::unique_ptr<TRange> FIconSize;
  float FDefaultSize = 13;
  float FDefaultGap = 10;
  // Used both in an item's measured width and in its drawing, which have to agree.
  float FTextIconGap = 5;
  TFeskTextDirection FTextDirection = TFeskTextDirection::tdRight;
  QList<bool> FSelectedList;
  // Its Max follows the number of text lines, see doTextChanged.
  std::unique_ptr<TRange> FColumnCount;
  TGridData FGridData;
  TGridData FGridBounds;
  std::unique_ptr<TRange> FColumnGap;
  // Written by DrawCom and stored with the page as itemRect.
  QList<QRectF> FItemRects;
};

void RegisterCheckBoxKinds(TFeskFactory& AFactory);

}  // namespace tavlo
