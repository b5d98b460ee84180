/*
 * Declares a text component that keeps its tree as a flat list, with parents and children linked
 * by list index. The static functions build that list and change its folds and ticks without
 * needing a component. The instance methods rebuild the list from the text, fill in the node areas
 * while drawing and look up mouse points in them. Drawing therefore has to come before a hit test
 * can succeed.
 */
#pragma once

// The "Tree" component: a tree view drawn from its text, dots giving the
// level and "[+]" / "[-]" marking folded and unfolded folders; in preview
// folders fold and check boxes tick.

#include <QList>
#include <QRectF>
#include <memory>

#include "components/base/fesk_multilinks_text_component.h"
#include "core/editor_types.h"

namespace tavlo {

// Declared but not defined here, which is enough for the pointers and unique_ptr members below.
class TRange;

class TFeskTreeEx : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,SelectedColor,BorderColor,IconColor")
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 SelectedColor READ SelectedColor WRITE SetSelectedColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(tavlo::TRange* IconSize READ IconSize WRITE SetIconSize)
  Q_PROPERTY(tavlo::TTreeIconStyle NodeIconStyle READ NodeIconStyle WRITE SetNodeIconStyle)
  Q_PROPERTY(quint32 IconColor READ IconColor WRITE SetIconColor)
  Q_PROPERTY(tavlo::TRange* ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(bool IconVisible READ IconVisible WRITE SetIconVisible)
  Q_PROPERTY(bool CheckBoxVisible READ CheckBoxVisible WRITE SetCheckBoxVisible)
  Q_PROPERTY(bool TreeLineVisible READ TreeLineVisible WRITE SetTreeLineVisible)

 public:
  // NtClose is the unfolded state, written "[-]", and NtExpansion the folded one, written "[+]".
  // Children show under NtClose.
  enum class TNodeType { NtExpansion, NtClose };
  // Set from the fold marker in the text, not from whether the node has children.
  enum class TNodeIcon { NiFile, NiFolder };
  // HalfCheacked is worked out for a parent with mixed children; a click sets one of the other
  // two.
  enum class TCheckBoxCheckeState { Checked, NoChecked, HalfCheacked };

  // The indexes refer to positions in the list that holds the node. Adding, removing or reordering
  // nodes would break them, so the list is rebuilt instead.
  struct TNodeData {
    // Direct children only, in ascending order.
    QList<int> FChildIndexs;
    TNodeType NodeType = TNodeType::NtClose;
    int Hierarchy = 0;
    TNodeIcon NodeIcon = TNodeIcon::NiFile;
    QString NodeText;
    // The fold marker's box; empty for leaves and hidden nodes.
    QRectF NodeArea;
    // Set for a visible node even when icons are hidden.
    QRectF IconArea;
    // The full width of the row, in the component's coordinates.
    QRectF ItemArea;
    QRectF CheckBoxArea;
    TCheckBoxCheckeState CheckBoxCheckeState = TCheckBoxCheckeState::NoChecked;
    // Cleared when the next line is one level deeper.
    bool IsLeaf = true;
    bool NodeVisiblestate = true;
    // -1 for a top-level node; otherwise it is smaller than the node's own index.
    int ParentIndex = -1;
    int ChildCount() const { return static_cast<int>(FChildIndexs.size()); }
    void AddChildNodeIndex(int AIndex) { FChildIndexs.append(AIndex); }
  };

  // The nodes of the tree's lines, levels held to one below the line before.
  static QList<TNodeData> BuildNodes(const QStringList& AItems);
  // Every node below a top-level one shown while all its folders are unfolded.
  static void ApplyExpandStates(QList<TNodeData>& ANodes);
  // Recomputes the subtree below AIndex, which must be a valid index; the node itself is not
  // changed.
  static void UpdateChildVisibility(QList<TNodeData>& ANodes, int AIndex);
  // Copies the node's state to its whole subtree, unless it is half-checked.
  static void PropagateCheckDown(QList<TNodeData>& ANodes, int AIndex);
  // Recomputes the ancestors from their children, nearest first.
  static void PropagateCheckUp(QList<TNodeData>& ANodes, int AIndex);
  // The icons' outlines.
  static const QString& FilePathData();
  static const QString& FolderPathData();

  TFeskTreeEx(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
              int AZOrder);
  // Defined in the source file, where TRange is complete, as the unique_ptr members need for
  // deletion.
  ~TFeskTreeEx() override;

  // The component keeps ownership of the returned range.
  TRange* IconSize() const { return FSize.get(); }
  void SetIconSize(const TRange* Value);
  TTreeIconStyle NodeIconStyle() const { return FIconStyle; }
  void SetNodeIconStyle(TTreeIconStyle Value);
  TAlphaColor IconColor() const { return FIconColor; }
  void SetIconColor(TAlphaColor Value);
  TRange* ItemHeight() const { return FItemHeight.get(); }
  void SetItemHeight(const TRange* Value);
  bool IconVisible() const { return FIconVisible; }
  void SetIconVisible(bool Value);
  bool CheckBoxVisible() const { return FCheckBoxVisible; }
  void SetCheckBoxVisible(bool Value);
  bool TreeLineVisible() const { return FTreeLineVisible; }
  void SetTreeLineVisible(bool Value);
  const QList<TNodeData>& NodeList() const { return FNodeList; }

  // Preview hits; a fold toggle repaints, a tick does not.
  bool ToggleNodeAt(QPointF APoint, bool AOnRows);
  // Returns whether a box was hit. The caller repaints.
  bool ToggleCheckBoxAt(QPointF APoint);

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void GetCoreRect(QRectF& ARect) override;
  void DoSetBorderVisible(bool Value) override;
  void doSetIsPreview(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) override;
  void DblClick() override;

 private:
  void DrawNodeMarker(TCanvas& ACanvas, const TNodeData& ANode);
  void DrawNodeCheckBox(TCanvas& ACanvas, const TNodeData& ANode);
  void DrawNodeIcon(TCanvas& ACanvas, const TNodeData& ANode);
  void DrawTreeLines(TCanvas& ACanvas);

  // Drawing matches nodes to links by index, so the order has to stay that of the text items.
  QList<TNodeData> FNodeList;
  std::unique_ptr<TRange> FItemHeight;
  // Its maximum starts at a fixed limit and becomes the row height less 2 once SetItemHeight is
  // called.
  std::unique_ptr<TRange> FSize;
  TTreeIconStyle FIconStyle = TTreeIconStyle::isSquare;
  TAlphaColor FIconColor = 0xFF666666u;
  bool FIconVisible = true;
  bool FCheckBoxVisible = false;
  bool FTreeLineVisible = false;
  // The last press, kept for DblClick.
  QPointF FDownPoint;
};

}  // namespace tavlo
