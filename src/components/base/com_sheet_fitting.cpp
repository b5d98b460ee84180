/*
 * Moves the top-level "control" elements of a component sheet by editing their position
 * attributes, then prints the sheet back to text. TSheetControls holds handles into a parsed
 * document plus their joint rectangle, so the document has to outlive it. Each entry point parses
 * the text and builds a TSheetControls; the two that move components stop early on an empty
 * rectangle and otherwise edit through those handles. When fitting, the editor's VerifyComPos
 * settles the final place, asked once for the whole block or once for each component.
 */
#include "components/base/com_sheet_fitting.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "core/page_worker_interfaces.h"
#include "foundation/rounding.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

// A whole-number attribute: missing is 0, unreadable is none.
std::optional<int> SheetInt(const pugi::xml_node& control, const char* name) {
  const pugi::xml_attribute attr = control.attribute(name);
  // A present but empty attribute does not take this way out: it fails the conversion below and
  // counts as unreadable.
  if (!attr) return 0;
  bool ok = false;
  const double value = QString::fromUtf8(attr.value()).trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return RoundHalfEvenInt(value);
}

// The top-level components of a sheet and their joint rectangle.
struct TSheetControls {
  std::vector<pugi::xml_node> Nodes;
  QRectF Bounds;  // empty when an element cannot be read

  explicit TSheetControls(const pugi::xml_node& root) {
    for (pugi::xml_node control : root.children("control")) Nodes.push_back(control);
    Bounds = ComputeBounds();
  }

  // Controls at (10, 20) sized 30 by 40 and at (50, 0) sized 20 by 10 give left 10, top 0, right
  // 70 and bottom 60. The first control seeds the edges, so the origin is not drawn into the
  // rectangle.
  QRectF ComputeBounds() const {
    if (Nodes.empty()) return QRectF();
    int left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (const pugi::xml_node& node : Nodes) {
      const auto x = SheetInt(node, "x"), y = SheetInt(node, "y");
      const auto w = SheetInt(node, "w"), h = SheetInt(node, "h");
      if (!x || !y || !w || !h) return QRectF();
      left = first ? *x : std::min(left, *x);
      top = first ? *y : std::min(top, *y);
      right = first ? *x + *w : std::max(right, *x + *w);
      bottom = first ? *y + *h : std::max(bottom, *y + *h);
      first = false;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
  }

  // Moves every top-level element, and the rectangle along.
  void Shift(QPointF delta) {
    // The delta is rounded once and applied to all components alike, so their distances from each
    // other stay the same and Bounds keeps whole coordinates.
    const int dx = RoundHalfEvenInt(delta.x());
    const int dy = RoundHalfEvenInt(delta.y());
    if (dx == 0 && dy == 0) return;
    for (pugi::xml_node& node : Nodes) {
      SetAttrInt(node, QStringLiteral("x"), SheetInt(node, "x").value_or(0) + dx);
      SetAttrInt(node, QStringLiteral("y"), SheetInt(node, "y").value_or(0) + dy);
    }
    Bounds.translate(dx, dy);
  }
  void MoveTo(QPointF topLeft) { Shift(topLeft - Bounds.topLeft()); }

  // The whole rectangle where the editor's position check puts it.
  void BlockFit(IFeskPageWorker* worker) {
    // The editor sees the joint rectangle as if it were one component, and its answer moves the
    // block as a whole.
    const QPointF pos = worker->VerifyComPos(static_cast<float>(Bounds.left()), static_cast<float>(Bounds.top()),
                                             static_cast<float>(Bounds.width()), static_cast<float>(Bounds.height()));
    MoveTo(pos);
  }

  // Each component on its own inside the available area, starting from the
  // view's corner when the whole page is in view.
  void SingleFit(IFeskPageWorker* worker, const QRectF& page, const QRectF& view) {
    const bool pageInView = view.contains(page.topLeft()) && view.contains(page.bottomRight());
    MoveTo(pageInView ? view.topLeft() : QPointF(0, 0));
    for (pugi::xml_node& node : Nodes) {
      // The size is capped for the check alone: a component 500 wide on a page 375 wide is checked
      // as 375 and keeps its "w" of 500. Bounds does not follow these single moves, so it must not
      // be relied on afterwards.
      const float w = static_cast<float>(RoundHalfEvenInt(std::min<double>(SheetInt(node, "w").value_or(0), page.width())));
      const float h = static_cast<float>(RoundHalfEvenInt(std::min<double>(SheetInt(node, "h").value_or(0), page.height())));
      const QPointF pos = worker->VerifyComPos(static_cast<float>(SheetInt(node, "x").value_or(0)),
                                               static_cast<float>(SheetInt(node, "y").value_or(0)), w, h);
      SetAttrInt(node, QStringLiteral("x"), RoundHalfEvenInt(pos.x()));
      SetAttrInt(node, QStringLiteral("y"), RoundHalfEvenInt(pos.y()));
    }
  }
};

bool Outgrows(const QRectF& r, const QRectF& area) { return r.width() > area.width() || r.height() > area.height(); }

// Inside or on the edge; an empty rectangle holds nothing.
bool LiesInside(const QRectF& inner, const QRectF& outer) {
  return !outer.isEmpty() && inner.left() >= outer.left() && inner.top() >= outer.top() &&
         inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

QString DocumentText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.print(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

}  // namespace

QRectF ComsSheetBounds(const QString& ASheet) {
  pugi::xml_document doc;
  if (!LoadXmlText(doc, ASheet)) return QRectF();
  return TSheetControls(doc.document_element()).Bounds;
}

QString MoveComsSheetTo(const QString& ASheet, QPointF ATopLeft) {
  pugi::xml_document doc;
  if (!LoadXmlText(doc, ASheet)) return ASheet;
  TSheetControls sheet(doc.document_element());
  if (sheet.Nodes.empty() || sheet.Bounds.isEmpty()) return ASheet;
  sheet.MoveTo(ATopLeft);
  return DocumentText(doc);
}

QString AdjustComsSheetToWorkSpace(const QString& Data, IFeskPageWorker* PageWorker, bool IgnorePoistionInXML,
                                   QPoint OffsetPos) {
  // The cast of a null editor is null too, so this one test covers both cases.
  auto* layer = dynamic_cast<IPageWorkerLayer*>(PageWorker);
  if (Data.isEmpty() || layer == nullptr) return QString();
  try {
    pugi::xml_document doc;
    if (!LoadXmlText(doc, Data)) return QString();
    TSheetControls sheet(doc.document_element());
    if (sheet.Nodes.empty() || sheet.Bounds.isEmpty()) return QString();
    const QRectF page(QPointF(0, 0), QSizeF(layer->GetLayerContentSize()));
    const QRectF available = PageWorker->GetComsAvailablePositionArea();
    const QRectF view = layer->GetActualVisualWorkContentRect();
    const QRectF visiblePage = view.intersected(page);
    // When the view shows no part of the page, the page's own corner serves as the starting point.
    const QPointF visibleCorner = visiblePage.isEmpty() ? QPointF(0, 0) : visiblePage.topLeft();

    if (IgnorePoistionInXML) {
      sheet.MoveTo(OffsetPos);
      // Both must be outgrown: a sheet 500 by 300 on a page 375 by 667 still moves as a block if
      // the view is 1000 by 800.
      if (Outgrows(sheet.Bounds, page) && Outgrows(sheet.Bounds, view)) {
        sheet.SingleFit(PageWorker, page, view);
      } else {
        sheet.BlockFit(PageWorker);
      }
    } else if (Outgrows(sheet.Bounds, available)) {
      sheet.SingleFit(PageWorker, page, view);
    } else if (!OffsetPos.isNull()) {
      // The corner is set before the offset is added, so with a corner of (0, 100) and an offset
      // of (20, 20) an outlying sheet goes to the check at (20, 120).
      if (!LiesInside(sheet.Bounds, available)) sheet.MoveTo(visibleCorner);
      sheet.Shift(OffsetPos);
      sheet.BlockFit(PageWorker);
    } else {
      // A sheet that starts left of the page skips the move to the corner and goes to the position
      // check from where it is.
      if (sheet.Bounds.left() >= 0 && !LiesInside(sheet.Bounds, visiblePage)) sheet.MoveTo(visibleCorner);
      sheet.BlockFit(PageWorker);
    }
    return DocumentText(doc);
  } catch (const std::exception&) {
    return QString();
  }
}

}  // namespace tavlo
