#pragma once

#include <QList>
#include <QPoint>
#include <cstdint>

#include "flowchart/flow_rect.h"

namespace tavlo {

enum class TLinkPathPointKind : std::uint8_t { MoveTo, LineTo };

struct TLinkPathPoint {
  TLinkPathPointKind Kind = TLinkPathPointKind::MoveTo;
  QPoint Point;
  bool operator==(const TLinkPathPoint&) const = default;
};

// One routed link line: its points and the rectangles that answer clicks on it.
class TLinkLinePath {
 public:
  // Empties the points and the start rectangle; the hit areas stay.
  void Clear();
  void MoveTo(QPoint APoint) { FPathList.append({TLinkPathPointKind::MoveTo, APoint}); }
  void LineTo(QPoint APoint) { FPathList.append({TLinkPathPointKind::LineTo, APoint}); }
  QPoint FirstPoint() const { return FPathList.isEmpty() ? QPoint() : FPathList.first().Point; }
  QPoint LastPoint() const { return FPathList.isEmpty() ? QPoint() : FPathList.last().Point; }
  int Count() const { return int(FPathList.size()); }
  const TLinkPathPoint& Items(int AIndex) const { return FPathList.at(AIndex); }
  void SetItem(int AIndex, const TLinkPathPoint& AValue) { FPathList[AIndex] = AValue; }
  void RemoveItem(int AIndex) { FPathList.removeAt(AIndex); }
  const QList<TLinkPathPoint>& Points() const { return FPathList; }

  // The start rectangle widened by 1, then every segment widened across itself
  // by 2 (by 1 along it).
  void BuildLinkArea();
  const QList<TFlowRect>& LinkArea() const { return FLinkArea; }
  bool ContainPoint(QPoint APoint) const;

  const TFlowRect& StartRect() const { return FStartRect; }
  void SetStartRect(const TFlowRect& AValue) { FStartRect = AValue; }
  bool IsAdjustLine() const { return FIsAdjustLine; }
  void SetIsAdjustLine(bool AValue) { FIsAdjustLine = AValue; }

 private:
  QList<TLinkPathPoint> FPathList;
  QList<TFlowRect> FLinkArea;
  TFlowRect FStartRect;
  bool FIsAdjustLine = false;
};

}  // namespace tavlo
