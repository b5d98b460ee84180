/*
 * Turns a tree of pages into a drawn diagram, either a mind map or an indented tree, and renders
 * it to an image. BuildFromProject makes one node for each page it admits, colours the nodes and
 * arranges them, which also sets the size of the content. Paint then draws links and nodes from
 * those stored positions without changing them, so the build has to come first. RenderDiagram
 * calls Paint once per tile and joins the tiles into one picture.
 */
#include "export/sitemap/diagram.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/page_tree.h"
#include "foundation/errors.h"
#include "foundation/rounding.h"
#include "foundation/ui_services.h"

namespace tavlo::sitemap {

namespace {

double R(double AValue) { return RoundHalfEven(AValue); }

// Counts the descendants only; the caller adds 1 for the node itself.
int CountAll(const TFeskAbstractNode* ANode) {
  int count = 0;
  for (const TFeskAbstractNode* child : ANode->GetNodeItems()) count += 1 + CountAll(child);
  return count;
}

// An empty family name stands in when the lookup throws, so that a node style can still be
// constructed.
QString DefaultFontFamily() {
  try {
    return GetSysDefaultFontFamily();
  } catch (const std::exception&) {
    return QString();
  }
}

}  // namespace

TNodeStyle::TNodeStyle() : FontName(DefaultFontFamily()) {}

void TNodeStyle::SetTheme(TWorkerTheme ATheme) {
  FTheme = ATheme;
  if (ATheme == TWorkerTheme::wtBlack) {
    Color = QColor(0xFF999999);
    Color1 = QColor(0xFF444444);
    StrokeColor = QColor(0xFF000000);
    FontColor = QColor(0xFFFFFFFF);
    return;
  }
  // Fill and text colour are written again for the other themes, because a node that was black
  // would otherwise keep its white text.
  Color = QColor(0xFFFFFFFF);
  FontColor = QColor(0xFF000000);
  switch (ATheme) {
    case TWorkerTheme::wtBlue: Color1 = QColor(0xFFB7D8FA); StrokeColor = QColor(0xFF2979D3); break;
    case TWorkerTheme::wtGreen: Color1 = QColor(0xFFBDEAA8); StrokeColor = QColor(0xFF59B52D); break;
    case TWorkerTheme::wtYellow: Color1 = QColor(0xFFFFEEAA); StrokeColor = QColor(0xFFB08D00); break;
    case TWorkerTheme::wtRed: Color1 = QColor(0xFFFED6C0); StrokeColor = QColor(0xFFE75303); break;
    default: Color1 = QColor(0xFFE4E4E4); StrokeColor = QColor(0xFF666666); break;
  }
}

TNode::TNode(TNode* AParent, const TFeskAbstractNode* APage) : FPage(APage), FParentNode(AParent) {}

QFont TNode::Font() const {
  QFont font(FStyle.FontName);
  // Qt does not accept a pixel size of zero or less, hence the lower bound of 1.
  font.setPixelSize(std::max(1, RoundHalfEvenInt(FStyle.FontSize)));
  font.setBold(false);
  font.setItalic(false);
  return font;
}

void TNode::SetTitle(const QString& ATitle) {
  FTitle = ATitle;
  // The text is centred, so the extra 20 leaves about 10 on either side: an advance of 63.4 gives
  // a width of 83. It is measured with the font of the moment, so changing the font later calls
  // for setting the title again.
  Width = R(QFontMetricsF(Font()).horizontalAdvance(ATitle)) + 20;
}

void TNode::Paint(QPainter& APainter) const {
  const double t = FStyle.StrokeThickness;
  // A pen draws half its thickness on each side of the outline; moving the outline in by that half
  // keeps the stroke inside the node's bounds.
  const QRectF shape = BoundsRect().adjusted(t / 2, t / 2, -t / 2, -t / 2);
  QPen pen(FStyle.StrokeColor, t, FStyle.StrokeDash);
  switch (FShapeKind) {
    case TNodeShapeKind::skRoundRectangle:
    case TNodeShapeKind::skRectangle: {
      // Drawn on a picture of its own placed at whole pixels, so that the
      // gradient's pixels do not depend on where a tile starts.
      const QPointF origin(std::floor(X) - 1, std::floor(Y) - 1);
      // The 3 spare pixels cover the one before the node, the fraction lost by the floor and one
      // after it. With X 30.5 and Width 50 the picture spans 29 to 82 and the node ends at 80.5.
      QImage own(int(std::ceil(Width)) + 3, int(std::ceil(Height)) + 3, QImage::Format_ARGB32_Premultiplied);
      own.fill(Qt::transparent);
      {
        QPainter painter(&own);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-origin);
        const double radius = FShapeKind == TNodeShapeKind::skRectangle ? 0 : (FLevel == 0 ? 6 : 4);
        if (FStyle.IsGradient) {
          QLinearGradient gradient(shape.topLeft(), shape.bottomLeft());
          gradient.setColorAt(0, FStyle.Color);
          gradient.setColorAt(1, FStyle.Color1);
          painter.setBrush(gradient);
        } else {
          // Without a gradient the lower gradient colour, Color1, is the plain fill.
          painter.setBrush(FStyle.Color1);
        }
        painter.setPen(FStyle.BorderVisible ? pen : QPen(Qt::NoPen));
        painter.drawRoundedRect(shape, radius, radius);
      }
      APainter.drawImage(origin, own);
      break;
    }
    case TNodeShapeKind::skBottomLine:
      APainter.setPen(pen);
      APainter.drawLine(QPointF(shape.left(), shape.bottom()), QPointF(shape.right(), shape.bottom()));
      break;
    case TNodeShapeKind::skNone: break;
  }
  // The title is drawn for each shape kind, so skNone shows text alone.
  APainter.setFont(Font());
  APainter.setPen(FStyle.FontColor);
  APainter.drawText(shape, Qt::AlignCenter | Qt::TextSingleLine, FTitle);
}

TDiagramWorker::TDiagramWorker() = default;
TDiagramWorker::~TDiagramWorker() = default;

// The more pages, the tighter the rows: 120 pages give 8 in a mind map and 4 in a tree. The count
// includes pages that are left out of the diagram.
int TDiagramWorker::GetSiblingGap() const {
  const int n = FAllPageCount;
  const bool mind = FMode == TDiagramMode::dmMindMap;
  if (n <= 50) return mind ? 12 : 8;
  if (n <= 100) return mind ? 10 : 6;
  if (n <= 200) return mind ? 8 : 4;
  return mind ? 6 : 2;
}

void TDiagramWorker::SetTheme(TWorkerTheme ATheme) {
  // Kept even when there are no nodes yet, since BuildFromProject applies it to the nodes it
  // creates.
  FTheme = ATheme;
  if (FRootNode == nullptr) return;
  EnumItems(FRootNode, [ATheme](TNode* ANode) { ANode->Style().SetTheme(ATheme); });
}

void TDiagramWorker::EnumItems(TNode* ANode, const std::function<void(TNode*)>& AProc) const {
  if (ANode == nullptr) return;
  AProc(ANode);
  for (TNode* child : ANode->Items()) EnumItems(child, AProc);
}

void TDiagramWorker::BuildFromProject(bool AIsShowHideNode, bool AIsSelectedNode) {
  if (FEntryPage == nullptr) return;
  // FRootNode points into FNodes, so it is cleared before the nodes are destroyed.
  FRootNode = nullptr;
  FNodes.clear();
  // Has to be known before ArrangeNodes, whose sibling gap depends on it.
  FAllPageCount = 1 + CountAll(FEntryPage);
  CreateNodesFromPage(nullptr, FEntryPage, AIsShowHideNode, AIsSelectedNode);
  SetTheme(FTheme);
  ArrangeNodes();
}

void TDiagramWorker::CreateNodesFromPage(TNode* AParent, const TFeskAbstractNode* APage, bool AIsShowHideNode,
                                         bool AIsSelectedNode) {
  // Either flag admits hidden pages. A page that is left out takes its whole subtree with it, even
  // children that would be shown; if that page is the entry, no root is made.
  if (!(AIsSelectedNode || AIsShowHideNode || APage->IsShowNode())) return;
  TNode* node = CreateNode(AParent, APage);
  for (const TFeskAbstractNode* child : APage->GetNodeItems())
    CreateNodesFromPage(node, child, AIsShowHideNode, AIsSelectedNode);
}

TNode* TDiagramWorker::CreateNode(TNode* AParent, const TFeskAbstractNode* APage) {
  std::unique_ptr<TNode> made =
      AParent == nullptr ? std::make_unique<TRootNode>(nullptr, APage) : std::make_unique<TNode>(AParent, APage);
  TNode* node = made.get();
  // FNodes owns the nodes, while FItems and FRootNode hold plain pointers to them. Parents are
  // added before their children, so ApplyLevel can read the parent's level.
  FNodes.push_back(std::move(made));
  if (AParent == nullptr) FRootNode = static_cast<TRootNode*>(node);
  else AParent->FItems.append(node);
  ApplyLevel(node);
  node->SetTitle(APage->GetTitleWithIndex());
  node->Style().SetTheme(TWorkerTheme::wtBlue);
  return node;
}

void TDiagramWorker::ApplyLevel(TNode* ANode) const {
  ANode->FLevel = ANode->FParentNode != nullptr ? ANode->FParentNode->FLevel + 1 : 0;
  const int level = ANode->FLevel;
  if (FMode == TDiagramMode::dmMindMap) {
    ANode->Height = level == 0 ? 40 : level == 1 ? 28 : level == 2 ? 20 : 16;
    if (level < 3) {
      ANode->FShapeKind = TNodeShapeKind::skRoundRectangle;
      ANode->Style().IsGradient = true;
    } else {
      ANode->FShapeKind = TNodeShapeKind::skBottomLine;
    }
  } else {
    ANode->Height = level == 0 ? 30 : 18;
    ANode->FShapeKind = FNodeShapeKind;
  }
}

// Height of the band a subtree needs: the heights of its leaves with one gap between neighbours,
// but at least the node's own height. Three leaves of 20 with a gap of 12 give 20 + 32 + 32 = 84.
// The first leaf met is always reached through first children, so it alone adds no gap.
double TDiagramWorker::CalcScope(TNode* ANode) const {
  const double gap = GetSiblingGap();
  double acc = 0;
  bool first = true;
  std::function<void(TNode*)> step = [&](TNode* M) {
    for (int i = 0; i < M->Items().size(); ++i) {
      TNode* C = M->Items()[i];
      if (!C->Items().isEmpty()) {
        step(C);
        continue;
      }
      acc += C->Height;
      if (i == 0 && first) first = false;
      else acc += gap;
    }
  };
  step(ANode);
  ANode->Scope = std::max(ANode->Height, acc);
  return ANode->Scope;
}

// Gives each child a band as high as its scope, stacked from ATop downwards, and lets the child's
// own children start at the top of that same band.
void TDiagramWorker::DoArrangeMindMap(TNode* ANode, double& ATop, double& AMaxRight, double& AMaxBottom) {
  double top = ATop;
  for (TNode* C : ANode->Items()) {
    const double gap = ANode->Level() < 3 ? 2 * FNodeJointGap : FNodeJointGap;
    C->X = ANode->X + ANode->Width + gap;
    const double S = CalcScope(C);
    // An only child is lined up with the point where the parent's link starts, so the link runs
    // straight. A parent at Y 100 with height 40 has its anchor at 120, which puts a child of
    // height 28 at 106.
    if (ANode->Items().size() == 1) {
      const double anchor = ANode->ShapeKind() == TNodeShapeKind::skBottomLine ? ANode->Y + ANode->Height
                                                                                : ANode->Y + ANode->Height / 2;
      C->Y = C->ShapeKind() == TNodeShapeKind::skBottomLine ? R(anchor - C->Height) : R(anchor - C->Height / 2);
    } else {
      // Centred in its band: scope 84, height 28 and top 20 give 28 + 20 = 48.
      C->Y = R((S - C->Height) / 2) + top;
    }
    AMaxRight = std::max(AMaxRight, C->X + C->Width);
    AMaxBottom = std::max(AMaxBottom, C->Y + C->Height);
    double childTop = top;
    DoArrangeMindMap(C, childTop, AMaxRight, AMaxBottom);
    top += S + GetSiblingGap();
  }
}

// AY is shared by the whole recursion: each node takes the next row and moves it on, so rows
// follow the order parent, its subtree, next sibling. A child is indented by 58 under levels 0 to
// 2 and by 38 below that.
void TDiagramWorker::DoArrangeTreeView(TNode* ANode, double& AY, double& AMaxRight, double& AMaxBottom) {
  const double gap = GetSiblingGap();
  for (TNode* C : ANode->Items()) {
    C->X = ANode->X + 18 + (ANode->Level() < 3 ? 40 : 20);
    C->Y = AY;
    AY += C->Height + gap;
    AMaxRight = std::max(AMaxRight, C->X + C->Width);
    AMaxBottom = std::max(AMaxBottom, C->Y + C->Height);
    DoArrangeTreeView(C, AY, AMaxRight, AMaxBottom);
  }
}

void TDiagramWorker::ArrangeNodes() {
  if (FRootNode == nullptr) return;
  TNode* root = FRootNode;
  double maxRight = 0;
  double maxBottom = 0;
  if (FMode == TDiagramMode::dmMindMap) {
    root->X = FInnerPadding;
    const double S = CalcScope(root);
    // The root is centred on the height of all its leaves, while its children start at the inner
    // padding.
    root->Y = (S - root->Height) / 2 + FInnerPadding;
    double top = FInnerPadding;
    DoArrangeMindMap(root, top, maxRight, maxBottom);
  } else {
    root->X = FInnerPadding;
    root->Y = FInnerPadding;
    double y = FInnerPadding + root->Height + GetSiblingGap();
    DoArrangeTreeView(root, y, maxRight, maxBottom);
  }
  // A diagram of the entry alone still holds it.
  if (root->Items().isEmpty()) {
    maxRight = root->X + root->Width;
    maxBottom = root->Y + root->Height;
  }
  FContent.Width = 2 * FInnerPadding + maxRight;
  FContent.Height = 2 * FInnerPadding + maxBottom;
}

void TDiagramWorker::DrawLinks(QPainter& APainter, const TNode* P, const QRectF& AVisible) const {
  const double t = FContent.LinkThickness;
  for (const TNode* C : P->Items()) {
    // A link stays within its two nodes' rectangles, grown by the stub and the circle.
    const QRectF reach = P->BoundsRect().united(C->BoundsRect()).adjusted(-4, -4, 24, 10);
    if (!AVisible.isNull() && !reach.intersects(AVisible)) {
      // A link outside the visible part is skipped, but the links further down the branch may
      // still reach into it.
      DrawLinks(APainter, C, AVisible);
      continue;
    }
    QPen pen(P->Style().StrokeColor, t);
    APainter.setPen(pen);
    // drawPath would fill the curve with the current brush, and the circle of the previous child
    // has left one set.
    APainter.setBrush(Qt::NoBrush);
    QPointF start;
    QPointF end;
    QPainterPath path;
    if (FMode == TDiagramMode::dmMindMap) {
      start = QPointF(P->X + P->Width, P->Y + (P->ShapeKind() == TNodeShapeKind::skBottomLine ? R(P->Height)
                                                                                               : R(P->Height / 2)));
      end = QPointF(C->X, C->Y + (C->ShapeKind() == TNodeShapeKind::skBottomLine ? R(C->Height) : R(C->Height / 2)));
      // Half the thickness off a whole coordinate puts the stroke on whole pixels: with thickness
      // 1, a line at 60 moves to 59.5 and covers the single row from 59 to 60.
      start = QPointF(R(start.x()), R(start.y())) - QPointF(t / 2, t / 2);
      end = QPointF(R(end.x()), R(end.y())) - QPointF(t / 2, t / 2);
      path.moveTo(start);
      // A straight stub of 20, a curve that ends 6 before the child, then a straight end. The
      // circle is drawn afterwards so that it covers the line at the stub's end.
      path.lineTo(start.x() + 20, start.y());
      path.quadTo(QPointF(start.x() + 20, end.y()), QPointF(end.x() - 6, end.y()));
      path.lineTo(end);
      APainter.drawPath(path);
      APainter.setBrush(FContent.LinkCirclePointFill);
      APainter.drawEllipse(QPointF(start.x() + 20, start.y()), 3, 3);
    } else {
      // The stem leaves the parent's lower edge 18 from its left side, goes down to the middle of
      // the child's row and then right to the child.
      start = QPointF(P->X + 18, P->Y + R(P->Height)) - QPointF(t / 2, t / 2);
      end = QPointF(C->X, C->Y + R(C->Height / 2)) - QPointF(t / 2, t / 2);
      path.moveTo(start);
      path.lineTo(start.x(), end.y());
      path.lineTo(end);
      APainter.drawPath(path);
      APainter.setBrush(FContent.LinkCirclePointFill);
      APainter.drawEllipse(QRectF(start.x() - 3, start.y(), 6, 6));
    }
    DrawLinks(APainter, C, AVisible);
  }
}

void TDiagramWorker::Paint(QPainter& APainter, const QRectF& AVisible) const {
  APainter.save();
  // Whole pixels: the picture is the canvas cut to them, and tiles must meet.
  APainter.setCompositionMode(QPainter::CompositionMode_Source);
  // Source mode replaces what is there, so a translucent fill is not blended with the pixels
  // underneath.
  APainter.fillRect(QRect(0, 0, int(std::ceil(FContent.Width)), int(std::ceil(FContent.Height))), FContent.Fill);
  APainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  APainter.setRenderHint(QPainter::Antialiasing);
  APainter.setRenderHint(QPainter::TextAntialiasing);
  if (FRootNode != nullptr) {
    // Links go first so that the nodes cover their ends. A null AVisible draws everything.
    DrawLinks(APainter, FRootNode, AVisible);
    for (const auto& node : FNodes) {
      if (AVisible.isNull() || node->BoundsRect().adjusted(-2, -2, 2, 2).intersects(AVisible)) node->Paint(APainter);
    }
  }
  APainter.restore();
}

QImage RenderDiagram(const TDiagramWorker& AWorker, int ATile) {
  const int w = int(AWorker.DiagramContent().Width);
  const int h = int(AWorker.DiagramContent().Height);
  // The product is taken in 64 bits because two int sides can exceed the int range: 60000 x 60000
  // is 3,600,000,000. The test comes before any memory is asked for.
  if (w > kMaxDiagramSide || h > kMaxDiagramSide || qint64(w) * h > kMaxDiagramPixels) {
    throw EOlvarError(QStringLiteral("The picture of %1 x %2 pixels is too large to save (at most %3 pixels a side).")
                          .arg(w)
                          .arg(h)
                          .arg(kMaxDiagramSide));
  }
  if (w <= 0 || h <= 0) throw EOlvarError(QStringLiteral("The picture has no pixels."));
  QImage image(w, h, QImage::Format_ARGB32);
  if (image.isNull()) throw EOlvarError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.").arg(w).arg(h));
  // A tile of zero or less would keep the loops from advancing.
  const int tile = std::max(1, ATile);
  for (int ty = 0; ty < h; ty += tile) {
    for (int tx = 0; tx < w; tx += tile) {
      // Tiles at the right and bottom edges are cut to what is left: a width of 2500 with tiles of
      // 1024 gives 1024, 1024 and 452.
      QImage part(std::min(tile, w - tx), std::min(tile, h - ty), QImage::Format_ARGB32_Premultiplied);
      part.fill(Qt::transparent);
      {
        QPainter painter(&part);
        // Shifts the diagram so that its point (tx, ty) falls on the tile's first pixel; the block
        // ends the painter before the tile is read.
        painter.translate(-tx, -ty);
        AWorker.Paint(painter, QRectF(tx, ty, part.width(), part.height()));
      }
      // The tile is painted premultiplied but the result is not, so it is converted first; the
      // rows can then be copied as they are, 4 bytes a pixel.
      const QImage plain = part.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < plain.height(); ++y) {
        memcpy(image.scanLine(ty + y) + size_t(tx) * 4, plain.constScanLine(y), size_t(plain.width()) * 4);
      }
    }
  }
  return image;
}

}  // namespace tavlo::sitemap
