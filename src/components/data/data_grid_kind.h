/*
 * Declares the grid component, its properties for Qt's meta-object system, and the state that
 * measuring leaves for painting. The base class's virtual methods are the way in: doTextChanged
 * takes new text, DoAutoSizeByText measures it, doBeforePaint and DrawCom paint, and the XML pair
 * saves and loads. The private lists all describe the same text, so a change to the text makes
 * them out of date together.
 */
#pragma once

// The "DataGrid" component: a read-only grid drawn from its text, one row per
// line, cells separated by commas, an optional configuration line last.

#include <QList>
#include <QRectF>
#include <QStringList>
#include <memory>

#include "components/base/fesk_multilinks_text_component.h"
#include "components/data/data_grid_markup.h"

namespace tavlo {

class TRange;

// Index j means the same column in FCellWidth, FColumnScale, FCellAlignCfg and FColumnRadio, and
// index r the same row in FCellItems, FRowHeight and FRowRatio. Of the row lists, FCellItems alone
// may have one more entry, the configuration line.
class TFeskDataGrid : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties",
              "Color,SelectedColor,BorderColor,InterlaceColor,SeparatorColor,HeaderColor,"
              "HeaderTextColor,SelectedTextColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(quint32 InterlaceColor READ InterlaceColor WRITE SetInterlaceColor)
  Q_PROPERTY(bool IsInterlace READ IsInterlace WRITE SetIsInterlace)
  Q_PROPERTY(tavlo::TRange* ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(bool ShowVLine READ ShowVLine WRITE SetShowVLine)
  Q_PROPERTY(bool ShowHLine READ ShowHLine WRITE SetShowHLine)
  Q_PROPERTY(bool IsShowHead READ IsShowHead WRITE SetIsShowHead)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 SeparatorColor READ SeparatorColor WRITE SetSeparatorColor)
  Q_PROPERTY(tavlo::TRange* DataGridHeaderHeight READ DataGridHeaderHeight WRITE SetDataGridHeaderHeight)
  Q_PROPERTY(quint32 HeaderColor READ HeaderColor WRITE SetHeaderColor)
  Q_PROPERTY(quint32 HeaderTextColor READ HeaderTextColor WRITE SetHeaderTextColor)
  Q_PROPERTY(quint32 SelectedTextColor READ SelectedTextColor WRITE SetSelectedTextColor)

 public:
  TFeskDataGrid(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);
  ~TFeskDataGrid() override;

  TAlphaColor InterlaceColor() const { return FInterlaceColor; }
  void SetInterlaceColor(TAlphaColor Value);
  bool IsInterlace() const { return FIsInterLace; }
  void SetIsInterlace(bool Value);
  // The grid keeps ownership of the range; the pointer is good only as long as the grid lives.
  TRange* ItemHeight() const { return FItemHeight.get(); }
  void SetItemHeight(const TRange* Value);
  bool ShowVLine() const { return FShowVline; }
  void SetShowVLine(bool Value);
  bool ShowHLine() const { return FShowHLine; }
  void SetShowHLine(bool Value);
  bool IsShowHead() const { return FShowHeader; }
  void SetIsShowHead(bool Value);
  TAlphaColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TAlphaColor Value);
  TRange* DataGridHeaderHeight() const { return FDataGridHeaderHeight.get(); }
  void SetDataGridHeaderHeight(const TRange* Value);
  TAlphaColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TAlphaColor Value);
  TAlphaColor HeaderTextColor() const { return FHeaderTextColor; }
  void SetHeaderTextColor(TAlphaColor Value);
  TAlphaColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TAlphaColor Value);

  const QList<QStringList>& CellItems() const { return FCellItems; }
  int RowCount() const { return FRowCount; }
  int ColumnCount() const { return FColumnCount; }
  const QList<int>& CellWidth() const { return FCellWidth; }
  const QList<int>& RowHeight() const { return FRowHeight; }
  const QList<double>& ColumnScale() const { return FColumnScale; }
  const QList<double>& ColumnRadio() const { return FColumnRadio; }
  const QList<QRectF>& RowRatio() const { return FRowRatio; }
  int LockCellWidth() const { return FLockCellWidth; }
  bool LastIsConfig() const { return FLstIsCfg; }
  // The column's alignment: the configuration's letter, else the text's own.
  THoriAlign GetColumnAlign(int AColumn);
  // Width of a column at the current width; truncated for the first row.
  float ColumnWidth(int AColumn, bool ATruncate) const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  void DrawCom() override;

 private:
  int Padding() const;
  float HeaderRowHeight() const;
  float BodyRowHeight(int ARow) const;
  // AHeader is the height of the header row, or 0 while the header is hidden.
  void DrawInterlaceRows(TCanvas& ACanvas, float AHeader);
  void DrawHorizontalLines(TCanvas& ACanvas, float AHeader);
  void DrawVerticalLines(TCanvas& ACanvas);
  // There is no y here, as the first row starts at the grid's top edge.
  void DrawHeaderCell(TCanvas& ACanvas, const QString& AText, int AColumn, float AX, float AHeader);
  // AX and AY are the top left corner of the cell in grid coordinates.
  void DrawBodyCell(TCanvas& ACanvas, const QString& AText, int AColumn, float AX, int ARow,
                    float AHeight, float AY);
  void DrawCellIcon(TCanvas& ACanvas, TGridCellToken AToken, const QRectF& ARect);
  float IconSize() const;

  // Alpha is in the top byte; LoadModelDefaults replaces this value when there is a model.
  TAlphaColor FInterlaceColor = 0xFFEEEEEEu;
  bool FIsInterLace = true;
  // Lowest height of a body row; taller text makes its row higher.
  std::unique_ptr<TRange> FItemHeight;
  bool FShowVline = true;
  bool FShowHLine = false;
  bool FShowHeader = true;
  // Widest measured text of each column plus padding on both sides, before shares apply.
  QList<int> FCellWidth;
  // Measured text height of each row, at least 22, before the item or header height is taken into
  // account.
  QList<int> FRowHeight;
  // Rows may differ in length, so check the column index before reading a cell.
  QList<QStringList> FCellItems;
  int FRowCount = 0;
  // Cells in the longest line, with the configuration line counted as well.
  int FColumnCount = 0;
  // Sum of the measured column widths, or the grid's rounded width when there are no columns.
  int FTextMeasureWidth = 0;
  // Decided on the trimmed last line during measuring.
  bool FLstIsCfg = false;
  QList<double> FColumnScale;
  // Drawn widths in percent of the full grid width; zeros between measuring and the next drawing.
  QList<double> FColumnRadio;
  // Comes from the last drawing or from loaded XML; a row without a link has an empty rectangle
  // after drawing.
  QList<QRectF> FRowRatio;
  // ColumnWidth subtracts this before it applies a share.
  int FLockCellWidth = 0;
  QStringList FCellAlignCfg;
  TAlphaColor FSeparatorColor = 0xFF666666u;
  // True once the grid has been measured for painting; set back to false to force another pass.
  bool FIsAllow = false;
  // Lowest height of the first row while the header is shown.
  std::unique_ptr<TRange> FDataGridHeaderHeight;
  TAlphaColor FHeaderTextColor = 0xFF000000u;
  TAlphaColor FHeaderColor = 0xFF999999u;
  TAlphaColor FSelectedTextColor = 0xFF000000u;
};

}  // namespace tavlo
