#pragma once

// The facade through which a table's model is queried, and the reusable
// commands through which it is changed.

#include <QList>
#include <QSet>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>
#include <pugixml.hpp>

#include "components/base/table_interfaces.h"
#include "core/editor_types.h"
#include "foundation/sys_utils.h"

namespace tavlo {

class ITable;
class TBaseDataEnable;
class TCellWrapper;
class TColData;
class TMatrixCellsMap;
class TRowData;
class TTableData;
class TTableGrid;

// Owns one table's grid and cell map and answers questions in slot indexes.
class TDataDaoFacade {
 public:
  TDataDaoFacade();
  ~TDataDaoFacade();
  TDataDaoFacade(const TDataDaoFacade&) = delete;
  TDataDaoFacade& operator=(const TDataDaoFacade&) = delete;

  TTableGrid* TableGrid() const { return FTableGrid.get(); }
  TMatrixCellsMap* MatrixCellsMap() const { return FMatrixCellsMap.get(); }

  TTableData* GetTableData() const;
  TRowData* GetRowData(int AIndex) const;
  TColData* GetColData(int AIndex) const;
  TCellWrapper* GetCell(int ARowIndex, int AColIndex) const;
  void GetRangeRows(int AFirstIndex, int ASecondIndex, QList<TRowData*>& ARowList) const;
  void GetRangeCols(int AFirstIndex, int ASecondIndex, QList<TColData*>& AColList) const;
  void GetRowCells(QList<TCellWrapper*>& RowCells, int RowIndex) const;
  void GetColCells(QList<TCellWrapper*>& ColCells, int ColIndex) const;
  void GetTableCells(QList<TCellWrapper*>& TableCells) const;
  void GetCellsByIndexBounds(const QRect& AIndexBounds, QList<TCellWrapper*>& ACellList) const;
  QRect GetCellsIndexBounds(const QList<TCellWrapper*>& ACells, bool IsFilled) const;
  bool IsCanCombo(const QList<TCellWrapper*>& ACells) const;
  // Raises "Undefined direction." for a direction outside the four.
  TCellWrapper* GetNeighborCellData(TCellWrapper* ACell, TPosDirection Direction, bool IsAutoWrap) const;
  QString GetTableText() const;
  qint64 GetTopEditIndex() const;

  // Reads the grid and the cells into a new grid and map and takes them only
  // when the whole read succeeds; a failing read raises and changes nothing.
  void ReadFromXML(pugi::xml_node ANode);

  // Told of the cells about to be freed, while they still live.
  using TCellsDropped = std::function<void(const TDroppedCells&)>;
  void SetOnCellsDropped(TCellsDropped AOnCellsDropped) { FOnCellsDropped = std::move(AOnCellsDropped); }
  // Frees the cells that left the table; each command that drops cells calls
  // it last, so no cell a command took outlives it and the heap stays flat.
  void ReleaseRetiredCells();

 private:
  TCellsDropped FOnCellsDropped;
  // The cells being freed; empty between commands.
  std::vector<std::unique_ptr<TCellWrapper>> FReleased;
  std::unique_ptr<TTableGrid> FTableGrid;
  std::unique_ptr<TMatrixCellsMap> FMatrixCellsMap;
};

class TBaseCommand {
 public:
  TBaseCommand(TDataDaoFacade* ADataDaoFacade, ITable* ATable);
  virtual ~TBaseCommand();
  TBaseCommand(const TBaseCommand&) = delete;
  TBaseCommand& operator=(const TBaseCommand&) = delete;

  virtual bool Execute() = 0;
  virtual void BeginTransation();
  virtual void EndTransation();
  virtual void DoNotifyChanged() {}

  bool IsChanged() const { return FIsChanged; }
  void SetIsChanged(bool Value);

 protected:
  TTableGrid* TableGrid() const;
  TMatrixCellsMap* MatrixCellsMap() const;
  // Every cell control measures its text again (after column widths change).
  void RefreshCellTextHeights();

  bool FIsChanged = false;
  ITable* FTableView;
  TDataDaoFacade* FDataDaoFacade;
  bool FIsNotifyLocked = false;
};

class TAdjustGridCommand : public TBaseCommand {
 public:
  using TBaseCommand::TBaseCommand;
};

class TBatchAdjustGridCommand : public TAdjustGridCommand {
 public:
  using TAdjustGridCommand::TAdjustGridCommand;
  bool Execute() override;

  QList<int> MultiIndexList;
  float NewValue = 0;
  bool IsAdjustRow = false;
};

class TAdjustBetweenColCommand : public TAdjustGridCommand {
 public:
  using TAdjustGridCommand::TAdjustGridCommand;
  bool Execute() override;

  int AdjustIndex = 0;
  float NewValue = 0;
};

class TAdjustByTextComamnd : public TBatchAdjustGridCommand {
 public:
  TAdjustByTextComamnd(TDataDaoFacade* ADataDaoFacade, ITable* ATable);
  bool Execute() override;

 protected:
  float GetRowTextHeight(int AIndex) const;
};

class TRecoveryAutoHeightCommand : public TAdjustByTextComamnd {
 public:
  using TAdjustByTextComamnd::TAdjustByTextComamnd;
  bool Execute() override;
};

// NewValue is the new table width; the index list and flag are not used.
class TChangeTableWidthCommand : public TBatchAdjustGridCommand {
 public:
  using TBatchAdjustGridCommand::TBatchAdjustGridCommand;
  bool Execute() override;
};

class TChangeTableHeightCommand : public TBaseCommand {
 public:
  using TBaseCommand::TBaseCommand;
  bool Execute() override;

  float NewValue = 0;
};

class TInsertCommand : public TBaseCommand {
 public:
  using TBaseCommand::TBaseCommand;
  // Raises "UnKnown Error." for an insert mode outside the two.
  bool Execute() override;
  virtual bool InsertAt(int AIndex) = 0;
  virtual bool IsRows() const = 0;

  QList<int> MultiIndexList;
  TTableInsertMode InsertMode = TTableInsertMode::timPrepend;
  int InsertNum = 1;
};

class TInsertRowCommand : public TInsertCommand {
 public:
  using TInsertCommand::TInsertCommand;
  bool InsertAt(int AIndex) override;
  bool IsRows() const override { return true; }
};

class TInsertColCommand : public TInsertCommand {
 public:
  using TInsertCommand::TInsertCommand;
  bool InsertAt(int AIndex) override;
  bool IsRows() const override { return false; }
};

class TDeleteCommand : public TBaseCommand {
 public:
  using TBaseCommand::TBaseCommand;
  bool Execute() override;
  virtual bool DeleteAt(int AIndex) = 0;
  virtual bool IsRows() const = 0;

  QList<int> MultiIndexList;
};

class TDeleteRowCommand : public TDeleteCommand {
 public:
  using TDeleteCommand::TDeleteCommand;
  bool DeleteAt(int AIndex) override;
  bool IsRows() const override { return true; }
};

class TDeleteColCommand : public TDeleteCommand {
 public:
  using TDeleteCommand::TDeleteCommand;
  bool DeleteAt(int AIndex) override;
  bool IsRows() const override { return false; }
};

class TComboCellCommand : public TBaseCommand {
 public:
  using TBaseCommand::TBaseCommand;
  bool Execute() override;
  void DoNotifyChanged() override;

  QList<TCellWrapper*> MultiCellList;
  bool IsComboText = true;
};

class TSplitCellCommand : public TComboCellCommand {
 public:
  using TComboCellCommand::TComboCellCommand;
  bool Execute() override;
  void DoNotifyChanged() override;
};

class TBaseSetCommonPropCommand : public TBaseCommand {
 public:
  using TBaseCommand::TBaseCommand;
  bool Execute() override;
  virtual bool DoExecute() = 0;

  QString PropName;
  QVariant PropValue;
  qint64 TopIndex = 0;
};

class TSetTablePropCommand : public TBaseSetCommonPropCommand {
 public:
  using TBaseSetCommonPropCommand::TBaseSetCommonPropCommand;
  bool DoExecute() override;

  TBaseDataEnable* TableData = nullptr;
};

class TSetRowPropCommand : public TBaseSetCommonPropCommand {
 public:
  using TBaseSetCommonPropCommand::TBaseSetCommonPropCommand;
  bool DoExecute() override;

  QList<int> MultiIndexList;
};

// Reads MultiIndexList as column indexes.
class TSetColPropCommand : public TSetRowPropCommand {
 public:
  using TSetRowPropCommand::TSetRowPropCommand;
  bool DoExecute() override;
};

class TSetCellPropCommand : public TBaseSetCommonPropCommand {
 public:
  using TBaseSetCommonPropCommand::TBaseSetCommonPropCommand;
  bool DoExecute() override;

  QList<TCellWrapper*> MultiCellList;
};

class TInitFromXmlCommand : public TBaseCommand {
 public:
  using TBaseCommand::TBaseCommand;
  bool Execute() override;

  pugi::xml_node XML;
};

class TSaveToXmlCommand : public TInitFromXmlCommand {
 public:
  using TInitFromXmlCommand::TInitFromXmlCommand;
  bool Execute() override;
  // Writes "cells" empty (for an undo step that keeps the cells apart).
  bool WithoutCells = false;
};

// Appends ACell to a "cells" element as standing on the slots ABounds.
void WriteTableCell(pugi::xml_node ACells, TCellWrapper* ACell, const QRect& ABounds);

}  // namespace tavlo
