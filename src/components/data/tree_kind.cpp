/*
 * Turns indented text into a flat list of tree nodes, lays them out as rows and draws them with
 * markers, check boxes, icons and dashed connecting lines. A text change splits the text into
 * items and BuildNodes links them by index. DrawCom then walks the list from top to bottom and
 * stores each visible node's areas in the node itself. The preview mouse handlers test points
 * against those stored areas, so hits follow the last paint. A fold or tick changes the nodes and
 * not the text, so rebuilding the list from the text drops it.
 */
#include "components/data/tree_kind.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "components/base/draw_routines.h"
#include "components/base/text_routines.h"
#include "core/published_props.h"
#include "core/range.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

namespace {

// Shared by the fold markers, the check boxes and the connecting lines; the node icons take
// FIconColor instead.
constexpr TAlphaColor kTreeGrey = 0xFF666666u;
constexpr TAlphaColor kTreeDisabled = 0xFFCCCCCCu;
// The icon size's limit until the row height first changes.
constexpr float kTreeNewIconSizeMax = 32;

// Position and size are rounded separately, so a box keeps its size wherever it lands. Ties go to
// the even number: a top of 11.5 becomes 12, and 12.5 becomes 12 too.
QRectF SnapTreeRect(const QRectF& ARect) {
  return QRectF(RoundHalfEven(ARect.left()), RoundHalfEven(ARect.top()), RoundHalfEven(ARect.width()),
                RoundHalfEven(ARect.height()));
}

// Reads a line in a fixed order: leading dots, then one fold marker, then one dash, which is
// dropped. "..[+]-Docs" gives level 2, a folded folder and the text "Docs". A line without a
// marker keeps the defaults, an unfolded node with the file icon, even if deeper lines follow it.
TFeskTreeEx::TNodeData ParseTreeLine(const QString& ALine) {
  TFeskTreeEx::TNodeData node;
  qsizetype start = 0;
  while (start < ALine.size() && ALine.at(start) == u'.') ++start;
  node.Hierarchy = static_cast<int>(start);
  QString text = ALine.mid(start);
  if (text.startsWith(QLatin1String("[-]"))) {
    node.NodeType = TFeskTreeEx::TNodeType::NtClose;
    node.NodeIcon = TFeskTreeEx::TNodeIcon::NiFolder;
    text.remove(0, 3);
  } else if (text.startsWith(QLatin1String("[+]"))) {
    node.NodeType = TFeskTreeEx::TNodeType::NtExpansion;
    node.NodeIcon = TFeskTreeEx::TNodeIcon::NiFolder;
    text.remove(0, 3);
  }
  if (text.startsWith(u'-')) text.remove(0, 1);
  node.NodeText = text;
  return node;
}

// The icon's outline scaled by one factor to fit the box, centred.
QPainterPath FittedTreePath(const QString& AData, const QRectF& ABox) {
  QPainterPath path = ParseSvgPathData(AData);
  const QRectF bounds = path.boundingRect();
  // An outline without width or height would divide by zero below, so it gives an empty path.
  if (bounds.width() <= 0 || bounds.height() <= 0) return {};
  // The smaller ratio keeps the proportions. The file outline is 900 by 1100, so in a 12 by 12 box
  // it is scaled by 12/1100 and comes out about 9.8 wide and 12 high.
  const qreal scale = std::min(ABox.width() / bounds.width(), ABox.height() / bounds.height());
  QTransform t;
  // QTransform applies the last call first: the outline's centre moves to the origin, is scaled
  // there, and then moves to the centre of the box.
  t.translate(ABox.center().x(), ABox.center().y());
  t.scale(scale, scale);
  t.translate(-bounds.center().x(), -bounds.center().y());
  return t.map(path);
}

}  // namespace

// --- the node model --------------------------------------------------------------

QList<TFeskTreeEx::TNodeData> TFeskTreeEx::BuildNodes(const QStringList& AItems) {
  QList<TNodeData> nodes;
  // Starting at -1 holds the first line to level 0, whatever dots it has.
  int previous = -1;
  for (const QString& item : AItems) {
    TNodeData node = ParseTreeLine(item);
    // A line may go at most one level deeper than the line before it, as already corrected. Levels
    // 0, 3, 3 become 0, 1, 2, so no node lacks a parent on the level above.
    node.Hierarchy = std::min(node.Hierarchy, previous + 1);
    previous = node.Hierarchy;
    nodes.append(node);
  }
  // After the levels are held, a deeper next line is exactly one deeper, so comparing neighbours
  // is enough to find the nodes with children.
  for (qsizetype i = 1; i < nodes.size(); ++i)
    if (nodes[i].Hierarchy == nodes[i - 1].Hierarchy + 1) nodes[i - 1].IsLeaf = false;
  for (qsizetype a = 0; a < nodes.size(); ++a) {
    // The inner loop ends at the first line that is not deeper than node a, which bounds its
    // subtree. Just the direct children are recorded, in ascending order of index. For levels 0,
    // 1, 2, 1, node 0 gets children 1 and 3, and node 1 gets child 2.
    for (qsizetype j = a + 1; j < nodes.size() && nodes[j].Hierarchy > nodes[a].Hierarchy; ++j) {
      if (nodes[j].Hierarchy != nodes[a].Hierarchy + 1) continue;
      nodes[a].AddChildNodeIndex(static_cast<int>(j));
      nodes[j].ParentIndex = static_cast<int>(a);
    }
  }
  return nodes;
}

// The node's own visibility is an input and stays as it is; its whole subtree is recomputed from
// it. A folded node inside keeps its NodeType, so when an outer folder is unfolded again the inner
// one reappears still folded.
void TFeskTreeEx::UpdateChildVisibility(QList<TNodeData>& ANodes, int AIndex) {
  const TNodeData& node = ANodes.at(AIndex);
  const bool shown = node.NodeVisiblestate && node.NodeType == TNodeType::NtClose;
  for (int child : node.FChildIndexs) {
    ANodes[child].NodeVisiblestate = shown;
    UpdateChildVisibility(ANodes, child);
  }
}

// Starting from the top level reaches the whole list, as every deeper node hangs below a top-level
// one. The visibility of the top-level nodes themselves is left unchanged.
void TFeskTreeEx::ApplyExpandStates(QList<TNodeData>& ANodes) {
  for (int i = 0; i < ANodes.size(); ++i)
    if (ANodes.at(i).Hierarchy == 0) UpdateChildVisibility(ANodes, i);
}

void TFeskTreeEx::PropagateCheckDown(QList<TNodeData>& ANodes, int AIndex) {
  const TCheckBoxCheckeState state = ANodes.at(AIndex).CheckBoxCheckeState;
  // A half-checked state is a summary of mixed children, so there is no single value to pass down.
  if (state == TCheckBoxCheckeState::HalfCheacked) return;
  for (int child : ANodes.at(AIndex).FChildIndexs) {
    ANodes[child].CheckBoxCheckeState = state;
    PropagateCheckDown(ANodes, child);
  }
}

void TFeskTreeEx::PropagateCheckUp(QList<TNodeData>& ANodes, int AIndex) {
  // Climbs to the root, recomputing each ancestor from its direct children. The order matters: a
  // parent must have its new state before its own parent reads it.
  for (int parent = ANodes.at(AIndex).ParentIndex; parent >= 0; parent = ANodes.at(parent).ParentIndex) {
    // Both flags cannot stay true, since a parent reached here has at least the child climbed
    // from. A half-checked child clears both, so half-checked carries on up to the root.
    bool all = true;
    bool none = true;
    for (int child : ANodes.at(parent).FChildIndexs) {
      all = all && ANodes.at(child).CheckBoxCheckeState == TCheckBoxCheckeState::Checked;
      none = none && ANodes.at(child).CheckBoxCheckeState == TCheckBoxCheckeState::NoChecked;
    }
    ANodes[parent].CheckBoxCheckeState = all    ? TCheckBoxCheckeState::Checked
                                         : none ? TCheckBoxCheckeState::NoChecked
                                                : TCheckBoxCheckeState::HalfCheacked;
  }
}

const QString& TFeskTreeEx::FilePathData() {
  static const QString data = QStringLiteral(
      "M100,0 L700,0 L1000,300 L1000,1100 L100,1100 L100,0 M680,20 L680,320 L980,320");
  return data;
}

const QString& TFeskTreeEx::FolderPathData() {
  static const QString data = QStringLiteral(
      "M0,208 C0,208,0,117,125,117 H350 C350,117,437,117,437,208 V276 H890 "
      "C890,276,1024,276,1024,365 V826 C1024,826,1024,890,890,890 H125 C125,890,0,890,0,826 V208");
  return data;
}

// --- the component --------------------------------------------------------------

TFeskTreeEx::TFeskTreeEx(TFeskGroup* AParentGroup, const QString& AComTypeID,
                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskMultiLinksTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FItemHeight(std::make_unique<TRange>(32, 16, 180, 1)),
      FSize(std::make_unique<TRange>(13, 5, kTreeNewIconSizeMax, 1)) {
  RegisterPublishedEnum<TTreeIconStyle>();
}

TFeskTreeEx::~TFeskTreeEx() = default;

// The construction defaults come first: a placed tree's model defaults
// (the catalogue's measured size among them) override them.
void TFeskTreeEx::DoConstruct() {
  // These go in before the base call, so whatever the base loads while constructing has the last
  // word.
  FIconStyle = TTreeIconStyle::isSquare;
  FBorderColor = 0xFF666666u;
  FIconColor = FBorderColor;
  FIsAutoDrawlSkin = false;
  SetSize(QSizeF(300, 392));
  TFeskMultiLinksTextComponent::DoConstruct();
  SetTextSize(GetDefaultTextSize());
}

void TFeskTreeEx::LoadModelDefaults() {
  TFeskMultiLinksTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskTreeEx::InitDefaultText() { FText = Msg(TFeskMessageID::msgComDefaultTextTree); }

void TFeskTreeEx::doTextChanged(const QString& Value) {
  TFeskMultiLinksTextComponent::doTextChanged(Value);
  // Text that is not blank may still split into no items. The first pass then clears it, and the
  // second finds it blank and puts in the default text.
  for (int pass = 0; pass < 2; ++pass) {
    FNodeList.clear();
    if (IsBlankText(FText)) InitDefaultText();
    FText = RemoveEmptyLines(FText);
    SplitTextItems(0, true);
    if (!Items().isEmpty()) break;
    FText.clear();
  }
  // The new nodes start visible and unticked. Outside preview they stay visible, so the fold marks
  // are applied just in preview.
  FNodeList = BuildNodes(Items());
  if (IsPreview()) ApplyExpandStates(FNodeList);
  Repaint();
}

void TFeskTreeEx::GetCoreRect(QRectF& ARect) {
  // Three rows make the side, up to 200: a row height of 32 gives 96, and one of 70 gives 200
  // instead of 210.
  const qreal side = std::min<qreal>(3 * FItemHeight->Value, 200);
  ARect = QRectF(0, 0, side, side);
}

void TFeskTreeEx::DoSetBorderVisible(bool Value) {
  TFeskMultiLinksTextComponent::DoSetBorderVisible(Value);
  // This flag follows the border's visibility and is the value stored as "borderStyle".
  FIsAutoDrawlSkin = Value;
  Repaint();
}

void TFeskTreeEx::doSetIsPreview(bool Value) {
  TFeskMultiLinksTextComponent::doSetIsPreview(Value);
  if (Value) {
    // NodeType survives leaving preview, so folds toggled earlier apply again on return, as long
    // as the text has not been rebuilt in between.
    ApplyExpandStates(FNodeList);
  } else {
    // Outside preview every row shows, whatever the folder marks.
    for (TNodeData& node : FNodeList) node.NodeVisiblestate = true;
  }
  Repaint();
}

// --- setters ------------------------------------------------------------------

void TFeskTreeEx::SetIconSize(const TRange* Value) {
  // Null and an unchanged size are ignored. A larger size is cut to the current maximum, which
  // SetItemHeight moves.
  if (Value == nullptr || Value->Value == FSize->Value) return;
  FSize->Value = std::min(Value->Value, FSize->Max);
  Repaint();
}

void TFeskTreeEx::SetNodeIconStyle(TTreeIconStyle Value) {
  FIconStyle = Value;
  Repaint();
}

void TFeskTreeEx::SetIconColor(TAlphaColor Value) {
  FIconColor = Value;
  Repaint();
}

void TFeskTreeEx::SetItemHeight(const TRange* Value) {
  // A null range leaves the row height alone, but the icon limit below is still brought up to
  // date.
  if (Value != nullptr) FItemHeight->Value = Value->Value;
  // The icon stays 2 below the row height. Going to a row height of 20 sets the limit to 18, and
  // an icon of 24 shrinks to 18. The panel is told because the limit, and perhaps the size, of
  // another property has changed.
  FSize->Max = FItemHeight->Value - 2;
  FSize->Value = std::min(FSize->Value, FSize->Max);
  NotifyPanelOfPublishedProperty("IconSize");
  Repaint();
}

void TFeskTreeEx::SetIconVisible(bool Value) {
  FIconVisible = Value;
  Repaint();
}

void TFeskTreeEx::SetCheckBoxVisible(bool Value) {
  FCheckBoxVisible = Value;
  Repaint();
}

void TFeskTreeEx::SetTreeLineVisible(bool Value) {
  FTreeLineVisible = Value;
  Repaint();
}

// --- drawing ------------------------------------------------------------------

void TFeskTreeEx::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  QRectF R = LocalRect();
  canvas->FillRect(R, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (BorderVisible()) {
    canvas->DrawRect(R.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
    R.adjust(1, 1, -1, -1);
  }
  // The layout runs from left to right, with gaps of 6 between marker, check box, icon and text.
  // With R.left() at 0, a level 2 node has its square marker from x 50 to 59 and its check box
  // from 65 to 77.
  const float rowHeight = FItemHeight->Value;
  const float icon = FSize->Value;
  const float m = FIconStyle == TTreeIconStyle::isSquare ? 9 : 13;
  const bool disabled = Status() == TFeskComStatus2::MsDisabled;
  const qreal x0 = R.left() + 4;
  qreal y = R.top();
  for (int i = 0; i < FNodeList.size(); ++i) {
    TNodeData& node = FNodeList[i];
    node.ItemArea = QRectF(R.left(), y, R.width(), rowHeight);
    node.NodeArea = QRectF();
    // A hidden node takes no height, because y is not advanced. Its link area is emptied so that
    // it has no leftover area from an earlier paint.
    if (!node.NodeVisiblestate) {
      if (i < Links()->Count()) Links()->Items(i)->Area().Coords = QRectF();
      SyncEntryAreaWithLink(i);
      if (i < Links()->Count()) DrawLinkFlag(i);
      continue;
    }
    const QRectF marker = SnapTreeRect(QRectF(x0 + 6 + 20 * node.Hierarchy, y + (rowHeight - m) / 2, m, m));
    // A leaf leaves the marker's space free, so its text lines up with that of folders on the same
    // level, but its NodeArea stays empty and cannot be hit.
    if (!node.IsLeaf) node.NodeArea = marker;
    qreal right = marker.right();
    if (FCheckBoxVisible) {
      node.CheckBoxArea = SnapTreeRect(QRectF(right + 6, y + (rowHeight - 12) / 2, 12, 12));
      right = node.CheckBoxArea.right();
    } else {
      node.CheckBoxArea = QRectF();
    }
    // The icon's area is worked out even when icons are hidden, since DrawTreeLines may start a
    // leaf's line from it. A hidden icon just does not push the text to the right.
    node.IconArea = SnapTreeRect(QRectF(right + 6, y + (rowHeight - icon) / 2, icon, icon));
    if (FIconVisible) right = node.IconArea.right();
    const QRectF textBox = SnapTreeRect(QRectF(QPointF(right + 6, y), QPointF(R.right(), y + rowHeight)));
    QRectF area;
    // A row that would cross the bottom edge is not drawn and gets an empty link area, though its
    // node areas are kept for the connecting lines.
    if (!(node.ItemArea.bottom() > R.bottom())) {
      if (i == SelectedIndex())
        canvas->FillRect(node.ItemArea, 0, 0, AllCorners(), 1,
                         TBrush(TBrushKind::Solid, disabled ? kTreeDisabled : SelectedColor()));
      const auto inside = [&](const QRectF& box) { return box.right() < Width() && box.bottom() < Height(); };
      if (inside(marker)) DrawNodeMarker(*canvas, node);
      if (FCheckBoxVisible && inside(node.CheckBoxArea)) DrawNodeCheckBox(*canvas, node);
      if (FIconVisible && inside(node.IconArea)) DrawNodeIcon(*canvas, node);
      ApplyCanvasFont();
      // This has to come after ApplyCanvasFont, so that the grey replaces whatever fill colour is
      // set there.
      if (disabled) canvas->Fill().Color = kTreeDisabled;
      canvas->FillText(textBox, node.NodeText, false, 1, TFillTextFlags(), TTextAlign::Leading,
                       TTextAlign::Center);
      area = node.ItemArea;
    }
    // The link's area is set before the entry is synchronised with it and the flag is drawn. The
    // index check covers a list with fewer links than nodes.
    if (i < Links()->Count()) Links()->Items(i)->Area().Coords = area;
    SyncEntryAreaWithLink(i);
    if (i < Links()->Count()) DrawLinkFlag(i);
    y += rowHeight;
  }
  // The lines come last because a folder's line runs down to the row of its last child, which is
  // laid out later in the loop than the folder itself.
  if (FTreeLineVisible) DrawTreeLines(*canvas);
}

void TFeskTreeEx::DrawNodeMarker(TCanvas& ACanvas, const TNodeData& ANode) {
  if (ANode.IsLeaf || ANode.NodeArea.isEmpty()) return;
  const bool arrow = FIconStyle == TTreeIconStyle::isArrow;
  QRectF B = ANode.NodeArea;
  if (arrow) B.adjust(2, 2, -2, -2);
  // The half-pixel inset centres the 1 wide stroke on pixels, so its edges stay sharp and within
  // the marker.
  B = SnapTreeRect(B).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool folded = ANode.NodeType == TNodeType::NtExpansion;
  QPainterPath path;
  // The square holds a minus, and a folded node adds the upright stroke that makes it a plus. For
  // a 9 wide box starting at 0 both strokes run through 4, the middle pixel's line.
  if (!arrow) {
    path.addRect(B);
    path.moveTo(B.left() + 2, B.center().y() - 0.5);
    path.lineTo(B.right() - 2.5, B.center().y() - 0.5);
    if (folded) {
      path.moveTo(B.center().x() - 0.5, B.top() + 2);
      path.lineTo(B.center().x() - 0.5, B.bottom() - 2.5);
    }
  } else if (folded) {
    // A folded arrow is a triangle pointing right; the unfolded one below is a right-angled
    // triangle with its square corner at the bottom right.
    const qreal x = B.left() + B.width() / 4 - 0.5;
    path.moveTo(x, B.top());
    path.lineTo(x, B.bottom());
    path.lineTo(x + B.width() / 2, B.top() + B.height() / 2);
    path.closeSubpath();
  } else {
    path.moveTo(B.right() - 0.5, B.top());
    path.lineTo(B.right() - 0.5, B.bottom() - 2);
    path.lineTo(B.left() + 2, B.bottom() - 2);
    path.closeSubpath();
  }
  TStrokeBrush stroke(TBrushKind::Solid, kTreeGrey, 1);
  stroke.Join = TStrokeJoin::Round;
  if (arrow) ACanvas.FillPath(path, 1, TBrush(TBrushKind::Solid, kTreeGrey));
  ACanvas.DrawPath(path, 1, stroke);
}

void TFeskTreeEx::DrawNodeCheckBox(TCanvas& ACanvas, const TNodeData& ANode) {
  const QRectF& box = ANode.CheckBoxArea;
  // The half state is drawn as an unticked box with a filled square on top. In a 12 by 12 box the
  // inset is 3, which leaves a 6 by 6 square.
  DoDrawCheckBoxIcon(ACanvas, box, kTreeGrey, ANode.CheckBoxCheckeState == TCheckBoxCheckeState::Checked, 1);
  if (ANode.CheckBoxCheckeState == TCheckBoxCheckeState::HalfCheacked) {
    const qreal dx = RoundHalfEven(box.width() / 4);
    const qreal dy = RoundHalfEven(box.height() / 4);
    ACanvas.FillRect(box.adjusted(dx, dy, -dx, -dy), 0, 0, AllCorners(), 1,
                     TBrush(TBrushKind::Solid, kTreeGrey));
  }
}

void TFeskTreeEx::DrawNodeIcon(TCanvas& ACanvas, const TNodeData& ANode) {
  // The inset leaves room for half of the 1 wide stroke on each side, so an icon size of 13 fits
  // the outline into 12 by 12.
  const QRectF box = ANode.IconArea.adjusted(0.5, 0.5, -0.5, -0.5);
  const QString& data = ANode.NodeIcon == TNodeIcon::NiFolder ? FolderPathData() : FilePathData();
  TStrokeBrush stroke(TBrushKind::Solid, FIconColor, 1);
  stroke.Join = TStrokeJoin::Round;
  ACanvas.DrawPath(FittedTreePath(data, box), 1, stroke);
}

void TFeskTreeEx::DrawTreeLines(TCanvas& ACanvas) {
  TStrokeBrush stroke(TBrushKind::Solid, kTreeGrey, 1);
  stroke.Dash = TStrokeDash::Dash;
  const qreal W = Width();
  const qreal H = Height();
  for (int i = 0; i < FNodeList.size(); ++i) {
    const TNodeData& node = FNodeList.at(i);
    if (!node.NodeVisiblestate) continue;
    if (!node.IsLeaf && node.NodeArea.left() > 0) {
      int last = -1;
      // Searches backwards for the last child that is shown, where the upright line ends. A folded
      // node has none and gets no upright line.
      for (qsizetype k = node.FChildIndexs.size() - 1; k >= 0 && last < 0; --k)
        if (FNodeList.at(node.FChildIndexs.at(k)).NodeVisiblestate) last = node.FChildIndexs.at(k);
      if (last >= 0 && node.NodeArea.right() < W) {
        const QRectF& row = FNodeList.at(last).ItemArea;
        const qreal cx = node.NodeArea.center().x();
        // If the last child's row passes the bottom edge, the line runs to the edge. A marker that
        // itself lies past the bottom has its start pulled back inside too.
        const qreal endY = row.bottom() > H ? H : row.center().y() + 0.5;
        const qreal startY = node.NodeArea.bottom() > H ? std::floor(H - 1) + 0.5 : node.NodeArea.bottom() + 0.5;
        ACanvas.DrawLine(QPointF(cx, startY), QPointF(cx, endY), 1, stroke);
      }
    }
    if (node.ParentIndex >= 0) {
      // The line starts at the leftmost thing the row shows: the marker, or for a leaf the check
      // box, or else the icon's place.
      const QRectF& start = !node.NodeArea.isEmpty() ? node.NodeArea
                            : FCheckBoxVisible       ? node.CheckBoxArea
                                                     : node.IconArea;
      if (!(start.right() < W && node.ItemArea.bottom() < H)) continue;
      const qreal cy = RoundHalfEven(node.ItemArea.center().y()) + 0.5;
      qreal sx = RoundHalfEven(start.left()) + 0.5;
      // A leaf's line reaches 5 further left, which leaves a gap before its box; a folder's line
      // meets its marker.
      if (node.ChildCount() == 0) sx -= 5;
      // A visible node's parent is visible too and comes earlier in the list, so its marker area
      // is already set by this paint.
      const QRectF& parentMarker = FNodeList.at(node.ParentIndex).NodeArea;
      const qreal ex = RoundHalfEven(parentMarker.center().x());
      ACanvas.DrawLine(QPointF(sx, cy), QPointF(ex, cy), 1, stroke);
    }
  }
}

// --- preview ------------------------------------------------------------------

bool TFeskTreeEx::ToggleNodeAt(QPointF APoint, bool AOnRows) {
  // The first visible node hit decides. QRectF::contains counts the edges, so a point on the
  // border between two rows belongs to the upper one. With AOnRows the marker and check box are
  // left out, since MouseDown has already handled them.
  for (int i = 0; i < FNodeList.size(); ++i) {
    TNodeData& node = FNodeList[i];
    if (!node.NodeVisiblestate) continue;
    const bool hit = AOnRows ? node.ItemArea.contains(APoint) && !node.CheckBoxArea.contains(APoint) &&
                                   !node.NodeArea.contains(APoint)
                             : node.NodeArea.contains(APoint);
    if (!hit) continue;
    if (node.IsLeaf) return false;
    node.NodeType = node.NodeType == TNodeType::NtClose ? TNodeType::NtExpansion : TNodeType::NtClose;
    UpdateChildVisibility(FNodeList, i);
    Repaint();
    return true;
  }
  return false;
}

bool TFeskTreeEx::ToggleCheckBoxAt(QPointF APoint) {
  for (int i = 0; i < FNodeList.size(); ++i) {
    TNodeData& node = FNodeList[i];
    if (!node.NodeVisiblestate || !node.CheckBoxArea.contains(APoint)) continue;
    // A half-checked box is cleared, not ticked. The new state then goes to the whole subtree, and
    // the ancestors are recomputed from it.
    node.CheckBoxCheckeState = node.CheckBoxCheckeState == TCheckBoxCheckeState::NoChecked
                                   ? TCheckBoxCheckeState::Checked
                                   : TCheckBoxCheckeState::NoChecked;
    PropagateCheckDown(FNodeList, i);
    PropagateCheckUp(FNodeList, i);
    return true;
  }
  return false;
}

void TFeskTreeEx::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {
  // DblClick receives no position, so it uses the point of the last press.
  FDownPoint = point;
  if (IsPreview()) {
    ToggleNodeAt(point, false);
    if (FCheckBoxVisible && ToggleCheckBoxAt(point)) Repaint();
  }
  TFeskMultiLinksTextComponent::MouseDown(Button, Shift, point);
}

void TFeskTreeEx::DblClick() {
  if (IsPreview()) ToggleNodeAt(FDownPoint, true);
  TFeskMultiLinksTextComponent::DblClick();
}

// --- page XML -----------------------------------------------------------------

void TFeskTreeEx::PropertyToXML(pugi::xml_node ComNode) {
  // Folds and ticks made in preview are not among the values written here. The two sizes are
  // stored as whole numbers.
  TFeskMultiLinksTextComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("borderStyle"), FIsAutoDrawlSkin);
  WriteXmlInteger(QStringLiteral("iconSize"), RoundHalfEvenInt(FSize->Value));
  WriteXmlString(QStringLiteral("iconColor"), ColorToStored(FIconColor));
  WriteXmlString(QStringLiteral("iconStyle"), EnumToStored(FIconStyle));
  WriteXmlBoolean(QStringLiteral("iconVisible"), FIconVisible);
  WriteXmlInteger(QStringLiteral("itemHeight"), RoundHalfEvenInt(FItemHeight->Value));
  WriteXmlBoolean(QStringLiteral("checkboxvisible"), FCheckBoxVisible);
  WriteXmlBoolean(QStringLiteral("treelinevisible"), FTreeLineVisible);
}

void TFeskTreeEx::XMLToProperty(pugi::xml_node ComNode) {
  // The fields are set directly, not through the setters, so that one repaint at the end covers
  // the whole load.
  TFeskMultiLinksTextComponent::XMLToProperty(ComNode);
  FIsAutoDrawlSkin = ReadXmlBoolean(QStringLiteral("borderStyle"));
  // The colour comes as a decimal number or, from the defaults, as "0x" text.
  const QString color = ReadXmlString(QStringLiteral("iconColor")).trimmed();
  if (color.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    bool ok = false;
    // Text that is not valid hexadecimal, or too large for 32 bits, leaves the icon colour as it
    // was.
    const uint value = color.mid(2).toUInt(&ok, 16);
    if (ok) FIconColor = value;
  } else {
    FIconColor = StoredToColor(color, FIconColor);
  }
  FIconStyle = StoredToEnum<TTreeIconStyle>(ReadXmlString(QStringLiteral("iconStyle")));
  FIconVisible = ReadXmlBoolean(QStringLiteral("iconVisible"));
  // The row height must be read before the icon size, whose limit depends on it. With rows of 60
  // the icon may be up to 58; with rows of 20 it may still be up to 32.
  FItemHeight->Value = FItemHeight->Clamped(ReadXmlRangeInteger(QStringLiteral("itemHeight")));
  // A saved icon may be as large as either limit the icon size has had.
  FSize->Value = std::clamp(ReadXmlRangeInteger(QStringLiteral("iconSize")), FSize->Min,
                            std::max(kTreeNewIconSizeMax, FItemHeight->Value - 2));
  FCheckBoxVisible = ReadXmlBoolean(QStringLiteral("checkboxvisible"));
  FTreeLineVisible = ReadXmlBoolean(QStringLiteral("treelinevisible"));
  Repaint();
}

}  // namespace tavlo
