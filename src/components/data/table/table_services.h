#pragma once

// The services between the table component with its overlay and the table
// model: properties, selection, copy and paste, and the command holder.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "components/base/table_interfaces.h"
#include "core/editor_types.h"
#include "foundation/sys_utils.h"

namespace tavlo {

class ITable;
class TBaseData;
class TCellData;
class TCellWrapper;
class TColData;
class TCommandService;
class TDataDaoFacade;
class TInteractiveEntry;
class TRange;
class TRowData;
class TSelectorService;
struct TCellLine;
class __TFeskLink;

class TBatchAdjustGridCommand;
class TAdjustBetweenColCommand;
class TAdjustByTextComamnd;
class TRecoveryAutoHeightCommand;
class TChangeTableWidthCommand;
class TChangeTableHeightCommand;
class TInsertRowCommand;
class TInsertColCommand;
class TDeleteRowCommand;
class TDeleteColCommand;
class TComboCellCommand;
class TSplitCellCommand;
class TSetTablePropCommand;
class TSetRowPropCommand;
class TSetColPropCommand;
class TSetCellPropCommand;
class TInitFromXmlCommand;
class TSaveToXmlCommand;

class TBaseService {
 public:
  explicit TBaseService(TDataDaoFacade* ADataDaoFacade) : FDataDaoFacade(ADataDaoFacade) {}
  virtual ~TBaseService() = default;
  TBaseService(const TBaseService&) = delete;
  TBaseService& operator=(const TBaseService&) = delete;
  TDataDaoFacade* DataDaoFacade() const { return FDataDaoFacade; }

 protected:
  TDataDaoFacade* FDataDaoFacade;
};

class TPropertyService : public TBaseService {
 public:
  // Creates and owns the table's data facade.
  TPropertyService();
  ~TPropertyService() override;

  void SetService(TSelectorService* ASelectorService, TCommandService* ACommandService);
  void InitTableProperty() {}
  // "TableStyle" and "Text"; other names do nothing.
  void AplayTableProperty(const QString& APropName, const QVariant& Value);
  // A cell property applied to the selection.
  void AplayVariantProperty(const QString& APropName, const QVariant& Value);
  void AplayVariantProperty(TCellWrapper* ACell, const QString& APropName, const QVariant& Value);
  QVariant CheckVariantProperty(const QList<TCellWrapper*>& ASelectedCells, const QString& APropName) const;
  void GetDiliverHoriLine(QList<TCellLine>& ALines) const;
  void GetDiliverVerTCellLine(QList<TCellLine>& ALines) const;
  QSizeF GetTableMinSize() const;
  QRectF GetRowRectByIndex(int RowIndex) const;
  const QList<TCellWrapper*>& GetAllCells();
  // A new edit index on every call, larger than every earlier one.
  qint64 TopCellEditIndex() { return FTopCellEditIndex++; }
  void ReadFromXML(pugi::xml_node XML);
  // AWithoutCells: "cells" left empty.
  void SaveToXML(pugi::xml_node XML, bool AWithoutCells = false);
  // Entry i and link i belong to row i afterwards; entries of deleted rows are freed.
  void UpdateInteractiveLinks(std::vector<std::unique_ptr<TInteractiveEntry>>& InteractiveItems,
                              std::vector<std::unique_ptr<__TFeskLink>>& LinkItems);

  TRange* DefaultThinckness() const { return FDefaultThinckness.get(); }
  TRange* DefaultCellRange() const { return FDefaultCellRange.get(); }
  const QList<TCellWrapper*>& Cells() const { return FCells; }
  // Told, after the services let go of them, of cells about to be freed.
  void SetOnCellsDropped(std::function<void(const TDroppedCells&)> AOnCellsDropped) {
    FOnCellsDropped = std::move(AOnCellsDropped);
  }

 private:
  void ForgetCells(const TDroppedCells& ACells);

  std::function<void(const TDroppedCells&)> FOnCellsDropped;
  std::unique_ptr<TDataDaoFacade> FOwnedFacade;
  QList<TCellWrapper*> FCells;
  TSelectorService* FSelectorService = nullptr;
  TCommandService* FCommandService = nullptr;
  qint64 FTopCellEditIndex = 1;
  std::unique_ptr<TRange> FDefaultThinckness;
  std::unique_ptr<TRange> FDefaultCellRange;
};

class TSelectorService : public TBaseService {
 public:
  explicit TSelectorService(TPropertyService* APropertyService);

  void ClearSelected();
  void SelectAll();
  bool SelectCell(TCellWrapper* ACell, THotKey HotKey);
  bool SelectCell(float X, float Y, THotKey AHotKey);
  void SelectRow(TRowData* ARow, THotKey HotKey);
  void SelectCol(TColData* ACol, THotKey HotKey);
  bool SelectRangeCellByMove(TCellWrapper* ACell, float X, float Y);
  bool SelectRangeRowByMove(TRowData* ARow, float X, float Y);
  bool SelectRangeColByMove(TColData* ACol, float X, float Y);
  bool SwitchSelect(TPosDirection Direction, bool IsAotoWrap);
  void SelectedRowIndexes(QList<int>& AIndexes) const;
  void SelectedColIndexes(QList<int>& AIndexes) const;
  void GetRowIndexesByCells(QList<int>& AIndexes) const;
  void GetColIndexesByCells(QList<int>& AIndexes) const;
  bool IsSelectedAll() const;
  bool IsCanComboCells() const;
  void SelectedMuitRects(QList<QRectF>& Rects) const;
  QRectF SelectedRangeRect() const;
  TCellWrapper* GetSelOneCell() const;
  QRectF GetExtendEditingRect(TCellWrapper* AEditingCell, float ATextHeight) const;
  void FilterInvalidCell();
  // Lets go of cells about to be freed.
  void ForgetCells(const TDroppedCells& ACells);
  void GetSelectedCells(QList<TCellWrapper*>& ACells) const;

  const QList<TCellWrapper*>& SelectedCells() const { return FSelectedCells; }
  const QList<TRowData*>& SelectedRows() const { return FSelectedRows; }
  const QList<TColData*>& SelectedCols() const { return FSelectedCols; }

  // Index of the row (column) whose far edge holds v: -1 outside; on a
  // boundary the row above (column to the left).
  static int IndexAtPosition(const QList<float>& AEdges, float v);

 private:
  void RebuildSelection();
  QRect GetCoverRange(TCellWrapper* A, TCellWrapper* B) const;
  int ColIndexAtX(float x) const;
  int RowIndexAtY(float y) const;
  void MoveRangeCellsToMulti();
  void MoveRangeRowsToMulti();
  void MoveRangeColsToMulti();
  bool IsRowFullySelected(int ARowIndex) const;
  bool IsColFullySelected(int AColIndex) const;
  bool IsCellPicked(const TCellWrapper* ACell) const;

  QList<TCellWrapper*> FSelectedCells;
  QList<TRowData*> FSelectedRows;
  QList<TColData*> FSelectedCols;
  QList<TCellWrapper*> FMultiSelectedCells;
  QList<TRowData*> FMultiSelectedRows;
  QList<TColData*> FMultiSelectedCols;
  QList<TCellWrapper*> FRangeSelectedCells;
  QList<TRowData*> FRangeSelectedRows;
  QList<TColData*> FRangeSelectedCols;
  TBaseData* FLastMouseOnItem = nullptr;
  int FLastMouseOnRowIndex = -1;
  int FLastMouseOnColIndex = -1;
};

// Copy and paste of cells; one for the process, bound to the table whose
// overlay was bound last. It reaches that table only while bound.
class TEditService {
 public:
  TEditService();
  ~TEditService();

  void Bind(TSelectorService* ASelectorService, TDataDaoFacade* ADataDaoFacade, TCommandService* ACommandService);
  // Called by a table that goes away or lets go of its overlay; unbinds only
  // when the service is bound to that table's facade.
  void Unbind(const TDataDaoFacade* ADataDaoFacade);
  bool IsBound() const { return FDataDaoFacade != nullptr; }

  bool CopySelCellsContent();
  bool PasteSelCellsContent();
  // Down and Return move down, Right, Up and Left their way, any other key
  // right; only Tab wraps to the next row.
  bool SwitchSelect(int Key);
  const QString& CopyText() const { return FCopyText; }

 private:
  void CaptureSelection();
  QString BuildCopyText() const;
  bool PasteCopiedCells(const QRect& T);
  bool PasteText(const QString& AText, const QRect& T);
  static int FitCount(int ATarget, int ASource);

  TSelectorService* FSelectorService = nullptr;
  TDataDaoFacade* FDataDaoFacade = nullptr;
  TCommandService* FCommandService = nullptr;
  QString FCopyText;
  QList<QList<TCellData*>> FCopyStructure;
  QList<QRect> FComboRanges;
  std::vector<std::unique_ptr<TCellData>> FCellDatas;
};

TEditService& GetEditService();
// test seam: drops the process-wide service between tests.
void ResetEditService();

class TCommandService : public TBaseService {
 public:
  TCommandService(TPropertyService* APropertyService, ITable* ATable);
  ~TCommandService() override;

  TBatchAdjustGridCommand* ChangeRowHeightCommand() const { return FChangeRowHeightCommand.get(); }
  TBatchAdjustGridCommand* ChangeColWidthCommand() const { return FChangeColWidthCommand.get(); }
  TAdjustBetweenColCommand* AdjustColWidthCommand() const { return FAdjustColWidthCommand.get(); }
  TAdjustByTextComamnd* AdjustRowHeightCommand() const { return FAdjustRowHeightCommand.get(); }
  TRecoveryAutoHeightCommand* RecoveryAutoHeightCommand() const { return FRecoveryAutoHeightCommand.get(); }
  TChangeTableWidthCommand* ChangeTableWidthCommand() const { return FChangeTableWidthCommand.get(); }
  TChangeTableHeightCommand* ChangeTableHeightCommand() const { return FChangeTableHeightCommand.get(); }
  TInsertRowCommand* InsertRowCommand() const { return FInsertRowCommand.get(); }
  TInsertColCommand* InsertColCommand() const { return FInsertColCommand.get(); }
  TDeleteRowCommand* DeleteRowCommand() const { return FDeleteRowCommand.get(); }
  TDeleteColCommand* DeleteColCommand() const { return FDeleteColCommand.get(); }
  TComboCellCommand* ComboCellCommand() const { return FComboCellCommand.get(); }
  TSplitCellCommand* SplitCellCommand() const { return FSplitCellCommand.get(); }
  TSetTablePropCommand* SetTableCommonPropCommand() const { return FSetTableCommonPropCommand.get(); }
  TSetRowPropCommand* SetRowCommonPropCommand() const { return FSetRowCommonPropCommand.get(); }
  TSetColPropCommand* SetColCommonPropCommand() const { return FSetColCommonPropCommand.get(); }
  TSetCellPropCommand* SetCellCommonPropCommand() const { return FSetCellCommonPropCommand.get(); }
  TInitFromXmlCommand* InitFromXmlCommand() const { return FInitFromXmlCommand.get(); }
  TSaveToXmlCommand* SaveToXmlCommand() const { return FSaveToXmlCommand.get(); }

 private:
  ITable* FTable;
  std::unique_ptr<TBatchAdjustGridCommand> FChangeRowHeightCommand;
  std::unique_ptr<TBatchAdjustGridCommand> FChangeColWidthCommand;
  std::unique_ptr<TAdjustBetweenColCommand> FAdjustColWidthCommand;
  std::unique_ptr<TAdjustByTextComamnd> FAdjustRowHeightCommand;
  std::unique_ptr<TRecoveryAutoHeightCommand> FRecoveryAutoHeightCommand;
  std::unique_ptr<TChangeTableWidthCommand> FChangeTableWidthCommand;
  std::unique_ptr<TChangeTableHeightCommand> FChangeTableHeightCommand;
  std::unique_ptr<TInsertRowCommand> FInsertRowCommand;
  std::unique_ptr<TInsertColCommand> FInsertColCommand;
  std::unique_ptr<TDeleteRowCommand> FDeleteRowCommand;
  std::unique_ptr<TDeleteColCommand> FDeleteColCommand;
  std::unique_ptr<TComboCellCommand> FComboCellCommand;
  std::unique_ptr<TSplitCellCommand> FSplitCellCommand;
  std::unique_ptr<TSetTablePropCommand> FSetTableCommonPropCommand;
  std::unique_ptr<TSetRowPropCommand> FSetRowCommonPropCommand;
  std::unique_ptr<TSetColPropCommand> FSetColCommonPropCommand;
  std::unique_ptr<TSetCellPropCommand> FSetCellCommonPropCommand;
  std::unique_ptr<TInitFromXmlCommand> FInitFromXmlCommand;
  std::unique_ptr<TSaveToXmlCommand> FSaveToXmlCommand;
};

}  // namespace tavlo
