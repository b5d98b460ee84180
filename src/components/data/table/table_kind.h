#pragma once

// The "Table" component: a grid of cells kept in the table model, painted
// cell by cell, edited through its overlay (ITableEditor).

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "components/base/component_markers.h"
#include "components/base/fesk_text_component.h"
#include "components/base/table_interfaces.h"
#include "core/editor_types.h"

namespace tavlo {

class TCanvas;
class TCellWrapper;
class TCommandService;
class TPropertyService;
class TRange;
class TSelectorService;
class TTableData;
class TDataDaoFacade;
class TDeleteCommand;
class TInsertCommand;
struct TTableSizes;
class TTableCellsRecord;

// Paints one distinct cell into the table's canvas. Not a scene item: cells
// take no mouse, and a merge on a large table would rebuild thousands of items.
class TCellControlBase {
 public:
  TCellControlBase(TTableData* ATableData);
  virtual ~TCellControlBase();
  TCellControlBase(const TCellControlBase&) = delete;
  TCellControlBase& operator=(const TCellControlBase&) = delete;

  // Bounds := the cell's area; text-property changes of the cell measure again.
  void SetCellData(TCellWrapper* ACell);
  TCellWrapper* CellData() const { return FCellData; }
  void UpdateRect();
  const QRectF& BoundsRect() const { return FBounds; }
  // The cell's text height := the measured text height + 12.
  void AdjustTextHeight();
  // Paints at the cell's place in the table's local coordinates.
  virtual void Paint(TCanvas& ACanvas);
  // The local rectangle inset by 5.
  virtual QRectF GetTextRect() const;

 protected:
  TCellWrapper* FCellData = nullptr;
  TTableData* FTableData;
  QRectF FBounds;
};

class TTextCell : public TCellControlBase {
 public:
  using TCellControlBase::TCellControlBase;
};

class TFeskTable : public TFeskTextComponent, public IWideSelBorderCom, public ITable {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor,CellFillColor,CellLineColor,TextColor")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(tavlo::TTextVAlignEnum* TextVAlignEnum READ GetTextVAlignEnum WRITE SetTextVAlignEnum)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(bool TextWordWrap READ TextWordwrap WRITE SetTextWordWrap)
  Q_PROPERTY(quint32 CellFillColor READ CellFillColor WRITE SetCellFillColor)
  Q_PROPERTY(bool CellLineVisible READ CellLineVisible WRITE SetCellLineVisible)
  Q_PROPERTY(quint32 CellLineColor READ CellLineColor WRITE SetCellLineColor)
  Q_PROPERTY(tavlo::TFeskStrokeDash CellLineDashMode READ CellLineDashMode WRITE SetCellLineDashMode)
  Q_PROPERTY(tavlo::TRange* CellLineWidth READ CellLineWidth WRITE SetCellLineWidth)
  Q_PROPERTY(tavlo::TRange* CellWidth READ CellWidth WRITE SetCellWidth)
  Q_PROPERTY(tavlo::TRange* CellHeight READ CellHeight WRITE SetCellHeight)
  Q_PROPERTY(tavlo::TTableStyle TableStyle READ TableStyle WRITE SetTableStyle)
  Q_PROPERTY(QString TextFontFamily READ GetTextFontFamily WRITE SetTextFontFamily)
  Q_PROPERTY(quint32 TextColor READ GetCellTextColor WRITE SetCellTextColor)
  Q_PROPERTY(int TextSize READ GetCellTextSize WRITE SetCellTextSize)
  Q_PROPERTY(tavlo::TFontStylesEnum* StylesEnum READ GetCellStylesEnum WRITE SetCellStylesEnum)
  Q_PROPERTY(QString FontWeightStyle READ GetFontWeightStyle WRITE SetFontWeightStyle)
  Q_PROPERTY(QStringList Items READ Items)

 public:
  TFeskTable(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
             int AZOrder);
  ~TFeskTable() override;

  TSelectorService* GetSelectorService() const { return FSelectorService.get(); }
  TPropertyService* GetPropertyService() const { return FPropertyService.get(); }
  TCommandService* GetCommandService() const { return FCommandService.get(); }
  TTableData* GetTableMode() const { return FTable; }
  TDataDaoFacade* Facade() const;
  bool IsLoaded() const { return FIsLoaded; }
  const std::vector<std::unique_ptr<TCellControlBase>>& CellControls() const { return FCellControls; }

  // Published properties.
  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  TFeskStrokeDash DashMode() const { return FDashMode; }
  void SetDashMode(TFeskStrokeDash Value);
  TAlphaColor CellFillColor() const;
  void SetCellFillColor(TAlphaColor Value);
  bool CellLineVisible() const;
  void SetCellLineVisible(bool Value);
  TAlphaColor CellLineColor() const;
  void SetCellLineColor(TAlphaColor Value);
  TFeskStrokeDash CellLineDashMode() const;
  void SetCellLineDashMode(TFeskStrokeDash Value);
  TRange* CellLineWidth() const;
  void SetCellLineWidth(const TRange* Value);
  TRange* CellWidth() const;
  void SetCellWidth(const TRange* Value);
  TRange* CellHeight() const;
  void SetCellHeight(const TRange* Value);
  TTableStyle TableStyle() const;
  void SetTableStyle(TTableStyle Value);
  TAlphaColor GetCellTextColor() const;
  void SetCellTextColor(TAlphaColor Value);
  int GetCellTextSize() const;
  void SetCellTextSize(int Value);
  TFontStylesEnum* GetCellStylesEnum();
  void SetCellStylesEnum(TFontStylesEnum* Value);
  QString GetTextFontFamily() const;
  void SetTextFontFamily(const QString& Value);

  void UpdateComSize();
  void SetIsSelectTable(bool Value);
  void RelaxMinSize();
  void RebuildCellControls();
  void UpdateCellControlRects();
  void UpdateRowItems();
  void UpdateRowLinkAreas();

  // Undo: the outermost Begin takes the element (the sizes alone when
  // ASizesOnly), the matching End records a step when it changed (see
  // TTableEditRecorder).
  void BeginEditRecord(bool ASizesOnly = false);
  // As BeginEditRecord, for an edit that changes only the cells on the slots
  // of AArea (column x, row y) and moves the others whole.
  void BeginCellsRecord(const QList<QRect>& AArea);
  // As BeginEditRecord, for the panel setting APropName: a property of cells
  // records the selected cells and lines alone.
  void BeginPropertyRecord(const QString& APropName);
  void EndEditRecord();
  // Reads the element back and shows the table in table mode, no cell selected.
  void RestoreSnapshot(const QString& AControlXml);
  void RestoreSnapshot(pugi::xml_node AControl);
  // The element as GetXmlNode writes it, with "cells" left empty when AWithoutCells.
  pugi::xml_node ElementNode(bool AWithoutCells);
  // Gives the rows and columns these sizes and shows the table as RestoreSnapshot does.
  void RestoreSizes(const TTableSizes& ASizes);

  // ITable
  QList<float> RowHeights() override;
  QList<float> ColumnWidths() override;
  bool InsertRow(int RowIndex, TTableInsertMode TableInsertMode, int RowCount) override;
  bool InsertCol(int ColIndex, TTableInsertMode TableInsertMode, int ColCount) override;
  bool DeleteCol(int ColIndex) override;
  bool DeleteRow(int RowIndex) override;
  void ComboCell() override;
  void SplitCell() override;
  void ChangeRowHeight(int RowIndex, float ANewHeight, THotKey AHotKey) override;
  void ChangeColWidth(int ColIndex, float ANewWidth, THotKey AHotKey) override;
  void AutoRowHeight() override;
  void AdjustRowByText(int RowIndex) override;
  void SelectAll() override;
  void SelectCell(float X, float Y, THotKey AHotKey) override;
  void SelectedRowIndexes(QList<int>& RowIndexes) override;
  void SelectedColIndexes(QList<int>& ColIndexes) override;
  void LightedRowIndexes(QList<int>& RowIndexes) override;
  void LightedColIndexes(QList<int>& ColIndexes) override;
  bool IsSelectedAll() override;
  bool IsSelectTable() override { return FIsSelectedTable; }
  void TriggerMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF AMousePos) override;
  bool IsOnOtherCom(QPointF AMousePos) override;
  void SelectedMuitRects(QList<QRectF>& Rects) override;
  QRectF SelectedRangeRect() override;
  void PropertyChanged(const QString& APropName) override;
  void SelectChanged() override;
  void TableAreaChanged() override;
  void MatrixChanged() override;
  void RefreshSelect() override;
  void SetTableEditor(ITableEditor* AEditor) override;
  ITableEditor* GetEditor() override { return FEditor; }
  // The overlay goes: forgets it without calling it back.
  void ForgetEditor(ITableEditor* AEditor);
  QString GetInputerText() override { return TFeskTextComponent::GetInputerText(); }
  void SetInputerText(const QString& AText) override { TFeskTextComponent::SetInputerText(AText); }
  void SwitchSelect(TPosDirection Direction) override;
  bool DeleteSelCellsContent() override;
  bool CopySelCellsContent() override;
  bool PasteSelCellsContent() override;
  void SwitchToCheckTable() override;
  void ClearSelect() override;

  // Overrides of the text component.
  QString GetFontWeightStyle() override;
  void SetFontWeightStyle(const QString& Value) override;
  void SetTextHAlign(THoriAlign Value) override;
  void SetTextVAlign(TVertAlign Value) override;
  THoriAlign GetTextHAlign() override;
  TVertAlign GetTextVAlign() override;
  void doTextWordWrapChanged(bool Value) override;
  bool GetTextWordWrap() override;
  void doTextChanged(const QString& Value) override;
  void InitDefaultText() override;
  void UpdateDefaultLinkArea() override {}
  void LoadModelDefaults() override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void DoSetIsShowInParent(bool Value) override;
  void DoSetIsShow(bool Value) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void AfterPaint() override;
  void Resize() override;

 private:
  // The cell whose values the panel shows: the last selected one, or none.
  TCellWrapper* FocusCell() const;
  QVariant FocusValue(const QString& APropName) const;
  void ApplyToSelection(const QString& APropName, const QVariant& Value);
  void UpdateCellPropsEnabled();
  void DrawCellLines();
  void DrawOuterBorder();
  void NotifyEditor(const QStringList& APropNames);
  void MarkPageModified();
  // The common size of Count rows or columns starting at APosition, kept
  // within 6000 units of the page origin.
  static float LimitSize(float ASize, int ACount, float APosition);
  void SetCellSpan(const TRange* Value, bool AIsRow);
  // The selected rows (or columns) when they hold AIndex, else AIndex alone.
  QList<int> TargetLines(bool ARows, int AIndex) const;
  bool RunInsert(TInsertCommand* ACmd, bool ARows, int AIndex, TTableInsertMode AMode, int ACount);
  bool RunDelete(TDeleteCommand* ACmd, bool ARows, int AIndex);
  // Counts a Begin; whether it is the outermost one and undo records.
  bool StartRecord();
  // The slots of lines AFirst..ALast (rows when ARows), across the table.
  QRect LineSlots(bool ARows, int AFirst, int ALast) const;
  // Drops the painters of cells about to be freed and tells the overlay.
  void CellsDropped(const TDroppedCells& ACells);

  std::unique_ptr<TPropertyService> FPropertyService;
  std::unique_ptr<TSelectorService> FSelectorService;
  std::unique_ptr<TCommandService> FCommandService;
  ITableEditor* FEditor = nullptr;
  std::vector<std::unique_ptr<TCellControlBase>> FCellControls;
  TTableData* FTable = nullptr;
  bool FIsSelectedTable = false;
  bool FIsLoaded = false;
  std::unique_ptr<TRange> FThickness;
  TFeskStrokeDash FDashMode = TFeskStrokeDash::SdSolid;
  int FRecordDepth = 0;
  bool FRecording = false;
  bool FRecordSizesOnly = false;
  std::string FRecordBefore;
  std::unique_ptr<TTableSizes> FRecordSizes;
  std::unique_ptr<TTableCellsRecord> FRecordCells;
  bool FXmlWithoutCells = false;
};

}  // namespace tavlo
