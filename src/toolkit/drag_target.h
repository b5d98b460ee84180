#pragma once

#include <QPointF>
#include <QVariant>

class QObject;

namespace tavlo {

enum class TDragOperation { None, Move, Copy, Link };

// What a drag hands to its targets.
struct TDragObject {
  QObject* Source = nullptr;
  // What the source says about the dragged thing, e.g. the row of a list item.
  QVariant Data;
};

// A widget that takes part in the form's own drag and drop. It learns of a drag
// through DragOver only (there is no enter); positions are in its own coordinates.
class IDragTarget {
 public:
  virtual ~IDragTarget() = default;
  // Sets operation to something other than None to accept a drop here.
  virtual void DragOver(const TDragObject& data, const QPointF& point, TDragOperation& operation) = 0;
  virtual void DragLeave() = 0;
  virtual void DragDrop(const TDragObject& data, const QPointF& point) = 0;
};

}  // namespace tavlo
