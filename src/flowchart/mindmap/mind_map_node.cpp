/*
 * Draws a node, passes its mouse, key and menu input on to the worker, and runs the title editor
 * placed over it. Opening the editor puts a line edit in the worker's viewport; the event filter
 * then turns Enter, Escape and loss of focus into a commit or a cancel, and an accepted title is
 * stored and measured again. The tree operations recurse through Items or climb ParentNode, so
 * both links must agree. The width depends on the level as well as the title, so the level has to
 * be set before measuring.
 */
#include "flowchart/mindmap/mind_map_node.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGraphicsSceneContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "flowchart/mindmap/diagram_worker.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "toolkit/graphics_utils.h"

namespace tavlo::mindmap {

namespace {

int WidthExtra(int ALevel) {
  switch (ALevel) {
    case 0: return 50;
    case 1: return 40;
    case 2: return 30;
    default: return 20;
  }
}

bool IsEnterKey(int AKey) { return AKey == Qt::Key_Return || AKey == Qt::Key_Enter; }

}  // namespace

TNode::TNode(TDiagramWorker* AWorker, QGraphicsItem* ACanvas)
    : TControl(ACanvas), FWorker(AWorker), FStyle(std::make_unique<TNodeStyle>()) {
  // A graphics item takes keyboard focus only with this flag; without it no key would reach the
  // node.
  setFlag(QGraphicsItem::ItemIsFocusable);
}

TNode::~TNode() {
  MarkDestroying();
  // The editor is a child of the worker's viewport, not of the node, so it would outlive the node.
  // If the viewport went first, the guarded pointer is null and this does nothing.
  delete FEdit.data();
}

QLineEdit* TNode::Edit() const { return FEdit.data(); }

// Takes the text as it is and does not call OnRename; the blank and name checks are made in
// CommitTitle before it gets here.
void TNode::SetTitle(const QString& Value) {
  FTitle = Value;
  UpdateWidth();
  update();
}

void TNode::SetShapeKind(TNodeShapeKind Value) {
  if (FShapeKind == Value) return;
  FShapeKind = Value;
  update();
}

// Only repaints: the width stays as measured with the earlier font until UpdateWidth or SetTitle
// runs.
void TNode::SetStyle(const TNodeStyle& AStyle) {
  FStyle->IsGradient = AStyle.IsGradient;
  FStyle->ModulColor = AStyle.ModulColor;
  FStyle->ModulStrokeColor = AStyle.ModulStrokeColor;
  FStyle->ModulFontColor = AStyle.ModulFontColor;
  FStyle->PageColor = AStyle.PageColor;
  FStyle->PageStrokeColor = AStyle.PageStrokeColor;
  FStyle->PageFontColor = AStyle.PageFontColor;
  FStyle->LinkColor = AStyle.LinkColor;
  FStyle->StrokeThickness = AStyle.StrokeThickness;
  FStyle->BorderVisible = AStyle.BorderVisible;
  FStyle->FontName = AStyle.FontName;
  FStyle->FontSize = AStyle.FontSize;
  update();
}

void TNode::SetSelected(bool Value) {
  if (FSelected == Value) return;
  FSelected = Value;
  update();
}

void TNode::SetIsTarget(bool Value) {
  if (FIsTarget == Value) return;
  FIsTarget = Value;
  update();
}

// Depth first, stopping at the first hit. The node's own flag is not looked at, and a leaf answers
// false.
bool TNode::ChildIsSourceNode() const {
  for (const TNode* child : FItems)
    if (child->IsSourceNode() || child->ChildIsSourceNode()) return true;
  return false;
}

void TNode::SetIsEditTitle(bool Value) {
  if (Value && !FEdit) {
    // Made on first use: a large map would otherwise carry a hidden editor per node.
    auto* edit = new QLineEdit(FWorker->viewport());
    edit->setMaxLength(60);
    edit->setFrame(false);
    edit->hide();
    // Lets the node see the editor's keys and its loss of focus in eventFilter.
    edit->installEventFilter(this);
    FEdit = edit;
  }
  // Closing a node whose editor was never opened ends here.
  if (!FEdit) return;
  if (Value) {
    FIsEditTitle = true;
    FEdit->setText(FTitle);
    FEdit->selectAll();
    PlaceEditor();
    FEdit->show();
    FEdit->raise();
    FEdit->setFocus(Qt::OtherFocusReason);
  } else {
    // Cleared first: hiding the editor takes its focus, which would commit again.
    FIsEditTitle = false;
    FEdit->hide();
  }
  update();
}

// The flag is set on this node alone; its descendants get only the opacity. The walk is needed
// because the nodes are siblings on the canvas, so opacity does not pass down the tree by itself.
void TNode::SetIsCutStatus(bool Value) {
  FIsCutStatus = Value;
  const qreal opacity = Value ? 0.5 : 1.0;
  std::function<void(TNode*)> walk = [&](TNode* node) {
    node->setOpacity(opacity);
    for (TNode* child : node->Items()) walk(child);
  };
  walk(this);
}

// The title goes from the map to the project, never back. Null just clears the binding.
void TNode::SetPage(TFeskAbstractNode* APage) {
  FPage = APage;
  if (APage != nullptr && APage->Title() != FTitle) APage->SetTitle(FTitle);
}

// Keeps the height. Measures with the same font Paint uses, so the two must stay in step or titles
// would be clipped; an open editor follows the new size.
void TNode::UpdateWidth() {
  const double textWidth = QFontMetricsF(TitleFont()).horizontalAdvance(FTitle);
  SetSize(QSizeF(RoundHalfEven(textWidth) + WidthExtra(FLevel), Height()));
  if (FIsEditTitle) PlaceEditor();
}

QFont TNode::TitleFont() const {
  QFont font(FStyle->FontName);
  // Qt rejects a pixel size of zero or less, hence the floor of 1.
  font.setPixelSize(std::max(1, RoundHalfEvenInt(FStyle->FontSize)));
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

// There are three outcomes: an unchanged or blank text silently keeps the old title, an accepted
// one is stored and reported through OnRename, and a rejected one keeps the old title and calls
// the failure handler.
void TNode::CommitTitle() {
  const QString text = FEdit ? FEdit->text() : FTitle;
  SetIsEditTitle(false);
  if (text != FTitle && !text.trimmed().isEmpty()) {
    if (CheckFileName(text, true)) {
      SetTitle(text);
      if (FOnRename) FOnRename(this);
    } else if (FOnNodeRenameCheckFailed) {
      FOnNodeRenameCheckFailed(this);
    }
  }
  // The view needs the widget focus before the item's focus can bring it any keys.
  FWorker->setFocus(Qt::OtherFocusReason);
  setFocus(Qt::OtherFocusReason);
}

void TNode::CancelEdit() {
  SetIsEditTitle(false);
  FWorker->setFocus(Qt::OtherFocusReason);
  setFocus(Qt::OtherFocusReason);
}

// Climbs from ANode towards the root, so the cost is the depth and not the size of the subtree.
// Null gives false.
bool TNode::IsChild(const TNode* ANode) const {
  for (const TNode* node = ANode; node != nullptr; node = node->ParentNode())
    if (node == this) return true;
  return false;
}

TNode* TNode::Clone() const {
  auto* copy = new TNode(FWorker, parentItem());
  copy->AssignFrom(*this);
  // One-sided: the parent's Items does not list the copy until the caller puts it there.
  copy->SetParentNode(FParentNode);
  // Each child's clone first points at the original parent; AppendChild then redirects it to the
  // copy.
  for (const TNode* child : FItems) copy->AppendChild(child->Clone());
  return copy;
}

// Level, shape, cut status, modified flag and bound project node are not carried over. The title
// bypasses SetTitle, so no width is measured here.
void TNode::AssignFrom(const TNode& ASource) {
  FTitle = ASource.FTitle;
  FNodeDataType = ASource.FNodeDataType;
  FPageID = ASource.FPageID;
  FStyle->SetTheme(ASource.FStyle->Theme());
  FStyle->IsGradient = ASource.FStyle->IsGradient;
  FOnRename = ASource.FOnRename;
  FOnNodeRenameCheckFailed = ASource.FOnNodeRenameCheckFailed;
  FOnTrashNodeDrag = ASource.FOnTrashNodeDrag;
  FIsSourceNode = false;
}

void TNode::AppendChild(TNode* ANode) {
  FItems.append(ANode);
  ANode->SetParentNode(this);
}

QImage TNode::Snapshot() const {
  // Rounded up so that a fraction of a pixel is not cut off, and at least 1 because an empty image
  // cannot be painted on. A node of 120.5 by 30 gives 121 by 30, whatever the zoom.
  QImage image(std::max(1, static_cast<int>(std::ceil(Width()))), std::max(1, static_cast<int>(std::ceil(Height()))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  if (painter.isActive()) {
    painter.setRenderHint(QPainter::Antialiasing);
    const_cast<TNode*>(this)->Paint(&painter);
  }
  return image;
}

void TNode::PlaceEditor() {
  // Without a view there is no mapping from the scene to the viewport.
  if (!FEdit || scene() == nullptr || scene()->views().isEmpty()) return;
  const QRectF sceneRect = mapRectToScene(EditRect());
  FEdit->setGeometry(FWorker->mapFromScene(sceneRect).boundingRect());
  // The editor is a widget over the zoomed canvas: its text takes the zoom itself.
  QFont font = TitleFont();
  // A font size of 14 at scale 1.5 gives 21 pixels.
  font.setPixelSize(std::max(1, RoundHalfEvenInt(FStyle->FontSize * FWorker->ContentScale())));
  FEdit->setFont(font);
}

void TNode::Paint(QPainter* painter) {
  const TNodeStyle& style = *FStyle;
  const TAlphaColor fillColor = IsPage() ? style.PageColor : style.ModulColor;
  const TAlphaColor strokeColor = IsPage() ? style.PageStrokeColor : style.ModulStrokeColor;
  const qreal thickness = style.StrokeThickness;
  // A pen is centred on its path, so the shape is drawn in by half the stroke to keep the border
  // inside the node. With thickness 2, a 100 by 40 node gets a 98 by 38 shape starting at (1, 1).
  const QRectF shape = LocalRect().adjusted(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2);
  qreal radius = 0;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor::fromRgba(strokeColor), thickness);
  pen.setCapStyle(Qt::FlatCap);
  switch (FShapeKind) {
    case TNodeShapeKind::skRoundRectangle:
    case TNodeShapeKind::skRectangle: {
      radius = FShapeKind == TNodeShapeKind::skRoundRectangle ? (FLevel == 0 ? 6 : 4) : 0;
      QBrush brush(QColor::fromRgba(fillColor));
      if (style.IsGradient) {
        // The theme gives no stops: a lighter top fading into the fill colour.
        QLinearGradient gradient(shape.topLeft(), shape.bottomLeft());
        gradient.setColorAt(0, QColor::fromRgba(GetGradientColor(fillColor, true, 0.3f)));
        gradient.setColorAt(1, QColor::fromRgba(fillColor));
        brush = QBrush(gradient);
      }
      painter->setPen(style.BorderVisible ? pen : QPen(Qt::NoPen));
      painter->setBrush(brush);
      painter->drawRoundedRect(shape, radius, radius);
      break;
    }
    // The line is the whole shape here, so it is drawn whatever BorderVisible says, and nothing is
    // filled.
    case TNodeShapeKind::skBottomLine:
      painter->setPen(pen);
      painter->drawLine(QPointF(shape.left(), shape.bottom()), QPointF(shape.right(), shape.bottom()));
      break;
    case TNodeShapeKind::skNone: break;
  }
  // Left out while editing, as the editor shows the text over the same place.
  if (!FIsEditTitle) {
    painter->setFont(TitleFont());
    painter->setPen(QColor::fromRgba(IsPage() ? style.PageFontColor : style.ModulFontColor));
    painter->drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, FTitle);
  }
  const QRectF outline = LocalRect().adjusted(1, 1, -1, -1);
  // Zero stands for no outline. Selection wins over target, and a selected node without focus
  // turns grey. The corners reuse the radius above, so shapes without a rounded body get a square
  // outline.
  TAlphaColor outlineColor = 0;
  if (FSelected)
    outlineColor = hasFocus() || FIsEditTitle ? GetGradientColor(style.PageStrokeColor, false, 0.3f) : 0xFFA0A0A0;
  else if (FIsTarget)
    outlineColor = 0xFF41C7D6;
  if (outlineColor != 0) {
    painter->setPen(QPen(QColor::fromRgba(outlineColor), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(outline, radius, radius);
  }
  painter->restore();
}

void TNode::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  FWorker->NodeMouseDown(this, button, shift, point);
}

void TNode::MouseMove(Qt::KeyboardModifiers shift, QPointF point) { FWorker->NodeMouseMove(this, shift, point); }

void TNode::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  FWorker->NodeMouseUp(this, button, shift, point);
}

void TNode::DblClick() {
  // A node without a parent, the root, ignores double clicks.
  if (FParentNode != nullptr) FWorker->NodeDblClick(this);
}

void TNode::keyPressEvent(QKeyEvent* event) {
  event->accept();
  FWorker->NodeKeyDown(this, event->key(), event->modifiers());
}

void TNode::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  // A held key sends a release with each repeat; only the real one goes to the worker.
  if (event->isAutoRepeat()) return;
  FWorker->NodeKeyUp(this, event->key(), event->modifiers());
}

bool TNode::sceneEvent(QEvent* event) {
  // Tab is the new-child key here; the item's own handling would move the focus on.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      if (event->type() == QEvent::KeyPress) {
        keyPressEvent(key);
      } else {
        keyReleaseEvent(key);
      }
      return true;
    }
  }
  return TControl::sceneEvent(event);
}

void TNode::focusInEvent(QFocusEvent* event) {
  TControl::focusInEvent(event);
  // The colour of the selection outline depends on the focus, so gaining or losing it needs a
  // repaint.
  update();
}

void TNode::focusOutEvent(QFocusEvent* event) {
  TControl::focusOutEvent(event);
  update();
}

void TNode::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  event->accept();
  FWorker->NodeContextMenu(this, event->screenPos());
}

// Returning true keeps an event from the editor, false lets it through. The flag test also drops
// the focus loss caused by hiding the editor after a commit or cancel.
bool TNode::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FEdit.data() || !FIsEditTitle) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!IsEnterKey(key->key()) && key->key() != Qt::Key_Escape) return false;
      // Enter and Escape act on release; their presses stay here too.
      if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
        // An empty text counts as a cancel. One of spaces only goes to CommitTitle, which keeps
        // the old title.
        if (key->key() == Qt::Key_Escape || FEdit->text().isEmpty()) CancelEdit();
        else CommitTitle();
      }
      return true;
    }
    // False, so the line edit still does its own focus handling.
    case QEvent::FocusOut: CommitTitle(); return false;
    default: return false;
  }
}

}  // namespace tavlo::mindmap
