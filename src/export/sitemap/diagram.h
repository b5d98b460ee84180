#pragma once

// The site map: a subtree of the page tree laid out as an indented tree or a
// horizontal mind map, measured and painted without widgets. Read-only.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace tavlo {

class TFeskAbstractNode;

namespace sitemap {

enum class TDiagramMode { dmTreeView, dmMindMap };
enum class TNodeShapeKind { skNone, skBottomLine, skRoundRectangle, skRectangle };
enum class TWorkerTheme { wtBlue, wtGreen, wtYellow, wtRed, wtGrey, wtBlack };

class TNodeStyle {
 public:
  TNodeStyle();
  TWorkerTheme Theme() const { return FTheme; }
  // Sets the colours of the theme; Color1 alone is the flat fill.
  void SetTheme(TWorkerTheme ATheme);

  bool IsGradient = true;
  QColor Color;
  QColor Color1;
  QColor StrokeColor;  // outline, underline and the links to the children
  int StrokeThickness = 1;
  Qt::PenStyle StrokeDash = Qt::SolidLine;
  bool BorderVisible = true;
  QColor FontColor;
  float FontSize = 12;
  QString FontName;

 private:
  TWorkerTheme FTheme = TWorkerTheme::wtBlue;
};

class TNode {
 public:
  TNode(TNode* AParent, const TFeskAbstractNode* APage);
  virtual ~TNode() = default;

  const QString& Title() const { return FTitle; }
  // Also measures the width: the title's advance, halves to even, plus 20.
  void SetTitle(const QString& ATitle);
  int Level() const { return FLevel; }
  bool IsMainLevel() const { return FLevel < 3; }
  TNode* ParentNode() const { return FParentNode; }
  const TFeskAbstractNode* Page() const { return FPage; }
  const QList<TNode*>& Items() const { return FItems; }
  TNodeStyle& Style() { return FStyle; }
  const TNodeStyle& Style() const { return FStyle; }
  TNodeShapeKind ShapeKind() const { return FShapeKind; }
  QFont Font() const;
  QRectF BoundsRect() const { return QRectF(X, Y, Width, Height); }
  void Paint(QPainter& APainter) const;

  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
  double Scope = 0;

 private:
  friend class TDiagramWorker;
  QString FTitle;
  const TFeskAbstractNode* FPage;
  QList<TNode*> FItems;  // owned by the worker
  TNodeShapeKind FShapeKind = TNodeShapeKind::skRoundRectangle;
  int FLevel = 0;
  TNode* FParentNode;
  TNodeStyle FStyle;
};

class TRootNode : public TNode {
 public:
  using TNode::TNode;
};

// The canvas: its size is the picture's, its fill the background.
class TDiagramWorkerContent {
 public:
  double Width = 0;
  double Height = 0;
  QColor Fill = QColor(0xFFFFFFFF);
  QColor LinkCirclePointFill = QColor(0xFFFFFFFF);
  int LinkThickness = 1;
};

class TDiagramWorker {
 public:
  TDiagramWorker();
  ~TDiagramWorker();

  TDiagramMode Mode() const { return FMode; }
  // Takes effect at the next build.
  void SetMode(TDiagramMode AMode) { FMode = AMode; }
  const TFeskAbstractNode* EntryPage() const { return FEntryPage; }
  void SetEntryPage(const TFeskAbstractNode* ANode) { FEntryPage = ANode; }
  double InnerPadding() const { return FInnerPadding; }
  void SetInnerPadding(double AValue) { FInnerPadding = AValue; }
  TNodeShapeKind NodeShapeKind() const { return FNodeShapeKind; }
  double NodeHoriGap() const { return FNodeJointGap; }
  bool Readonly() const { return FReadonly; }
  void SetReadonly(bool AValue) { FReadonly = AValue; }
  TWorkerTheme Theme() const { return FTheme; }
  // Applies the theme to every node's style, even when it is unchanged.
  void SetTheme(TWorkerTheme ATheme);
  TRootNode* RootNode() const { return FRootNode; }
  int AllPageCount() const { return FAllPageCount; }
  TDiagramWorkerContent& DiagramContent() { return FContent; }
  const TDiagramWorkerContent& DiagramContent() const { return FContent; }

  // Nothing without an entry page (the diagram built before stays). A hidden
  // node takes its subtree with it unless either flag is set.
  void BuildFromProject(bool AIsShowHideNode, bool AIsSelectedNode);
  // AProc for ANode and every node below it, depth first.
  void EnumItems(TNode* ANode, const std::function<void(TNode*)>& AProc) const;
  // The gap between siblings for the diagram's page count.
  int GetSiblingGap() const;

  // The canvas's fill, the links, then the nodes, in canvas coordinates; only
  // what meets AVisible (canvas coordinates) when it is given.
  void Paint(QPainter& APainter, const QRectF& AVisible = QRectF()) const;

 private:
  TNode* CreateNode(TNode* AParent, const TFeskAbstractNode* APage);
  void CreateNodesFromPage(TNode* AParent, const TFeskAbstractNode* APage, bool AIsShowHideNode, bool AIsSelectedNode);
  void ApplyLevel(TNode* ANode) const;
  void ArrangeNodes();
  double CalcScope(TNode* ANode) const;
  void DoArrangeMindMap(TNode* ANode, double& ATop, double& AMaxRight, double& AMaxBottom);
  void DoArrangeTreeView(TNode* ANode, double& AY, double& AMaxRight, double& AMaxBottom);
  void DrawLinks(QPainter& APainter, const TNode* ANode, const QRectF& AVisible) const;

  TDiagramMode FMode = TDiagramMode::dmMindMap;
  TDiagramWorkerContent FContent;
  double FInnerPadding = 2000;
  TNodeShapeKind FNodeShapeKind = TNodeShapeKind::skRoundRectangle;
  double FNodeJointGap = 52;
  std::vector<std::unique_ptr<TNode>> FNodes;
  TRootNode* FRootNode = nullptr;
  const TFeskAbstractNode* FEntryPage = nullptr;
  int FAllPageCount = 0;
  TWorkerTheme FTheme = TWorkerTheme::wtBlue;
  bool FReadonly = false;
};

// The canvas as a PNG picture, drawn in tiles of ATile pixels a side. Raises
// EOlvarError, with the size, for a picture above 16384 pixels a side or
// 256 megapixels.
QImage RenderDiagram(const TDiagramWorker& AWorker, int ATile = 4000);
constexpr int kMaxDiagramSide = 16384;
constexpr qint64 kMaxDiagramPixels = qint64(256) * 1024 * 1024;

}  // namespace sitemap
}  // namespace tavlo
