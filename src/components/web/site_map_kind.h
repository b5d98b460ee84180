#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

#include "components/base/fesk_text_component.h"
#include "core/drag_button_rules.h"

namespace tavlo {

// A site map: the lines of the text are the nodes of a tree, the depth of
// each given by its leading dashes, drawn as boxes joined by connectors.
// Every walk of the tree runs over the node list in line order (parents come
// before their children there), never on the call stack.
class TFeskSiteMap : public TFeskTextComponent,
                     public IInvalidDragButtonOverTopRule,
                     public IInvalidDragButtonOverRightRule {
  Q_OBJECT
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  class TFeskNode {
   public:
    TFeskNode(const QString& AText, int AIndex, int ALevel)
        : FLevel(ALevel), FIndex(AIndex), FText(AText) {}
    void AddChild(TFeskNode* ANode) {
      FChildItems.push_back(ANode);
      ANode->FParenNode = this;
    }
    std::vector<TFeskNode*> FChildItems;  // not owned: the site map's node list owns every node
    int FLevel = 0;
    int FIndex = 0;
    TFeskNode* FParenNode = nullptr;
    QString FText;
    QRectF FRect;      // the cell's size
    QRectF FNodeRect;  // the subtree's span and the node's top
    float FTextWidth = 0;
    float FTextHeight = 0;
  };

  TFeskSiteMap(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
               int AZOrder);
  ~TFeskSiteMap() override;

  int MaxLevel() const { return FMaxLevel; }
  const TFeskNode* Root() const { return FRoot; }
  const std::vector<std::unique_ptr<TFeskNode>>& Nodes() const { return FItems; }
  const QList<QRectF>& ItemRect() const { return FItemRect; }
  const std::vector<float>& LevelHeights() const { return FLevelHeights; }
  // Whether the last measure rejected the text and shows the error node.
  bool IsShowingError() const { return FIsShowingError; }

  bool IsInvalidDragButtonOverTop() const override { return true; }
  bool IsInvalidDragButtonOverRight() const override { return true; }

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  void DrawCom() override;

 private:
  void BuildTree();
  bool ParseItems();
  void AttachChildren();
  void ShowErrorNode();
  void FreeNodes();
  void Layout(TCanvas& ACanvas);
  // The left edge of a node's box centre line.
  static qreal CentreOf(const TFeskNode& ANode);

  int FMaxLevel = 0;
  TFeskNode* FRoot = nullptr;
  std::vector<std::unique_ptr<TFeskNode>> FItems;
  std::vector<float> FLevelHeights;
  TStrokeBrush FStrokeBrush;
  float FLineOffset = 0.5f;
  std::vector<bool> FLevels;
  QList<QRectF> FItemRect;
  bool FIsShowingError = false;
};

}  // namespace tavlo
