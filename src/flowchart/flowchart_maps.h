#pragma once

#include <QPoint>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "flowchart/flow_rect.h"
#include "flowchart/link_line_cache.h"

namespace tavlo {

class TLinkLinePath;

enum class TMoveDirection { mdLeft, mdUp, mdRight, mdDown };

// The routing raster over the chart content, cell values 0 free, 1 wall,
// 2 trunk. Kept as what was drawn into it (box outlines, trunk rows, trunk
// column runs) rather than a byte per pixel; every cell answers as if painted.
class TMapArray {
 public:
  static bool IsRouteWay(std::int8_t AValue) { return AValue == 0; }
  static bool IsWallWay(std::int8_t AValue) { return AValue == 1; }
  static bool IsTrunkWay(std::int8_t AValue) { return AValue == 2; }

  // All cells free.
  void SetSize(int AWidth, int AHeight);
  void Clear() { SetSize(0, 0); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  std::int8_t Items(int AX, int AY) const;

  // The outline of the box becomes wall, both ends of every edge included.
  void SetWallOutline(const TFlowRect& ABox);
  // Trunk paints over wall.
  void SetTrunkRow(int AY);
  void SetTrunkColumn(int AX, int AFromY, int AToY);
  // No wall in the cells (AX, AFromY .. AToY).
  bool IsWallFree(int AX, int AFromY, int AToY) const;
  // The first trunk cell from APoint on in the direction, APoint itself first.
  QPoint FindTrunk(QPoint APoint, TMoveDirection ADirection) const;

 private:
  void CheckCell(int AX, int AY) const;
  bool IsTrunkCell(int AX, int AY) const;
  bool IsTrunkRow(int AY) const;
  // The end of the trunk run at AX holding AY, or -1.
  int TrunkRunEnd(int AX, int AY) const;

  int FWidth = 0;
  int FHeight = 0;
  // Calls AVisit with every box whose outline spans column AX, until it returns true.
  template <class F>
  bool AnyWallAt(int AX, F AVisit) const;

  std::vector<TFlowRect> FWalls;  // sorted by Left
  int FMaxWallWidth = 0;
  std::vector<int> FTrunkRows;  // sorted
  // Per X, closed runs of trunk sorted by start, never overlapping.
  std::map<int, std::vector<std::pair<int, int>>> FTrunkColumns;
};

struct TCoordItem {
  TFlowRect BoundRect;    // the whole page box starting in this cell; empty when none
  TFlowRect DefaultRect;  // the cell's nominal rectangle
  TFlowRect ActualRect;   // the page picture inside the box
};

class TPageCoordinateArray {
 public:
  void SetSize(int ARow, int AColumn);
  TCoordItem& GetItem2(int ARow, int AColumn);
  const TCoordItem& GetItem2(int ARow, int AColumn) const;
  void Clear() { SetSize(0, 0); }
  int Row() const { return FRow; }
  int Column() const { return FColumn; }

 private:
  int FColumn = 0;
  int FRow = 0;
  std::vector<TCoordItem> FDataArray;
};

struct TTrunkItem {
  QPoint Point;
};

class TTrunkPointArray {
 public:
  void SetSize(int AWidth, int AHeight);
  TTrunkItem& GetItem(int AX, int AY);
  const TTrunkItem& GetItem(int AX, int AY) const;
  void Clear() { SetSize(0, 0); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<TTrunkItem> FDataArray;
};

// Routes the chart's link lines as orthogonal polylines along the corridors
// between the page boxes, moving segments aside that would cover earlier lines.
class TFlowChartMaps {
 public:
  TFlowChartMaps();
  ~TFlowChartMaps();

  // The trunk points and the raster; not the grid, not the segment cache.
  void Clear();
  // Rebuilds the raster and the trunk from the grid; empties the segment cache.
  void RefreshMapData();
  // A new path the caller owns, adjusted and already in the segment cache.
  std::unique_ptr<TLinkLinePath> GetLinkLinePath(const TFlowRect& AStartRect, int AStartRow, int AStartColumn,
                                                 int AEndRow, int AEndColumn);

  bool IsVerticalAvalibleWay(QPoint AFrom, QPoint ATo) const;
  QPoint FindTrunkPoint(QPoint APoint, TMoveDirection ADirection) const;

  int HorizontalInterval() const { return FHorizontalInterval; }
  void SetHorizontalInterval(int AValue) { FHorizontalInterval = AValue; }
  int VerticalInterval() const { return FVerticalInterval; }
  void SetVerticalInterval(int AValue) { FVerticalInterval = AValue; }
  int Width() const { return FWidth; }
  void SetWidth(int AValue) { FWidth = AValue; }
  int Height() const { return FHeight; }
  void SetHeight(int AValue) { FHeight = AValue; }
  TPageCoordinateArray& Coords() { return FCoordsArray; }
  const TTrunkPointArray& TrunkArray() const { return FTrunkArray; }
  const TMapArray& MapData() const { return FMapData; }
  TLinkLineCaches& LinkLineCaches() { return FLinkLineCaches; }

 private:
  void SetBoundRect();
  void BuildTrunkPoints();
  void CheckMapCorners() const;
  bool IsTrunkGridAligned() const;
  void BuildTrunkLines();

  void GetSelfLinkPath(TLinkLinePath& APath, QPoint AC, const TFlowRect& AS, bool AIsLeft) const;
  void GetSameColumnPath(TLinkLinePath& APath, QPoint AC, const TFlowRect& AS, const TFlowRect& AE, int AStartRow,
                         int AEndRow, bool AIsLeft) const;
  void GetSameRowPath(TLinkLinePath& APath, QPoint AC, const TFlowRect& AS, const TFlowRect& AE, int ARow,
                      int AStartColumn, int AEndColumn) const;
  void GetCrossPath(TLinkLinePath& APath, QPoint AC, const TFlowRect& AE, bool ABelow, bool AIsLeft) const;
  bool IsBetweenColumnsFree(int ARow, int AStartColumn, int AEndColumn) const;

  void AdjustLinePath(TLinkLinePath& APath) const;
  void ShiftVerticalSegment(QPoint AReference, QPoint& AStart, QPoint& AEnd) const;
  void ShiftHorizontalSegment(QPoint AReference, QPoint& AStart, QPoint& AEnd) const;
  void ShiftSegment(int& (QPoint::*AAcross)(), QPoint AReference, QPoint& AStart, QPoint& AEnd, int ARoom) const;
  int GetAllowSideLineSize(bool AVertical) const;

  TMapArray FMapData;
  TPageCoordinateArray FCoordsArray;
  TLinkLineCaches FLinkLineCaches;
  TTrunkPointArray FTrunkArray;
  int FVerticalInterval = 0;
  int FHorizontalInterval = 0;
  int FWidth = 0;
  int FHeight = 0;
};

}  // namespace tavlo
