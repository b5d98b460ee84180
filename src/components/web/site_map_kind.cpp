/*
 * Turns lines of text into a tree of boxes joined by lines, where the number of leading dashes
 * gives a line's level. A text change frees the nodes, and the next paint finds no root and asks
 * for a measure. Measuring parses the lines, links children to parents, lays the tree out and sets
 * the component's size. Drawing then relies on the node rectangles and level heights left by that
 * pass. Text that doesn't form a single tree is replaced by one node with an error message.
 */
#include "components/web/site_map_kind.h"

#include <algorithm>
#include <cmath>

#include "components/base/text_routines.h"
#include "components/basic/kind_support.h"
#include "components/web/web_kind_support.h"
#include "foundation/conversions.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

constexpr qreal kSiteMapLevelGap = 50;
constexpr TAlphaColor kSiteMapStroke = 0xFF666666u;

// Only dashes at the very start count, so "--a-b" has level 2 and a space before a dash ends the
// count.
int SiteMapLeadingDashes(const QString& line) {
  int n = 0;
  while (n < line.size() && line.at(n) == u'-') ++n;
  return n;
}

}  // namespace

TFeskSiteMap::TFeskSiteMap(TFeskGroup* AParentGroup, const QString& AComTypeID,
                           IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FStrokeBrush(TBrushKind::Solid, kSiteMapStroke, 1) {}

TFeskSiteMap::~TFeskSiteMap() = default;

void TFeskSiteMap::DoConstruct() {
  TFeskTextComponent::DoConstruct();
  SetSizeModes(TComSizeModes{});
  // Half the width of the one pixel stroke; DrawCom moves each box in by this much so that the
  // outline stays inside its area.
  FLineOffset = 0.5f;
}

void TFeskSiteMap::LoadModelDefaults() {
  TFeskTextComponent::LoadModelDefaults();
  InitDefaultText();
}

void TFeskSiteMap::InitDefaultText() { FText = MessageStrs()[TFeskMessageID::msgComDefaultTextSiteMap]; }

void TFeskSiteMap::doTextChanged(const QString& Value) {
  TFeskTextComponent::doTextChanged(Value);
  // A blank text would leave nothing to draw, so it falls back to the default map.
  if (IsBlankText(FText)) InitDefaultText();
  // The tree is built again at the next measure.
  FreeNodes();
}

void TFeskSiteMap::FreeNodes() {
  // FRoot points into FItems without owning anything, so it has to be cleared along with them or
  // it would dangle. A null root is also what makes doBeforePaint measure again.
  FRoot = nullptr;
  FItems.clear();
}

// Reads each line's level and makes one node per line. It returns true only for exactly one line
// without dashes and no skipped level: levels 0, 1, 2 pass, while 0, 2 fail because level 1 is
// absent. The order of the lines is not checked here but in BuildTree.
bool TFeskSiteMap::ParseItems() {
  FItems.clear();
  FLevels.clear();
  FMaxLevel = 0;
  int roots = 0;
  for (int i = 0; i < FTextItemsList.size(); ++i) {
    const QString& line = FTextItemsList.at(i);
    const int level = SiteMapLeadingDashes(line);
    // Grows the flags with false, so a level that no line uses stays marked as absent.
    if (static_cast<int>(FLevels.size()) <= level) FLevels.resize(level + 1, false);
    FLevels[level] = true;
    if (level == 0) ++roots;
    FMaxLevel = std::max(FMaxLevel, level);
    QString text = line.mid(level);
    // A typed backslash followed by r stands for a line break inside one box, as a real line break
    // would start a new item.
    text.replace(QLatin1String("\\r"), QLatin1String("\n"));
    if (text.isEmpty()) text = QStringLiteral(" ");
    // Writes the text back without its dashes, so the entry can't be parsed for its level a second
    // time; BuildTree splits the text before each parse.
    FTextItemsList[i] = text;
    FItems.push_back(std::make_unique<TFeskNode>(text, i, level));
  }
  const bool contiguous = std::all_of(FLevels.begin(), FLevels.end(), [](bool present) { return present; });
  return roots == 1 && contiguous;
}

void TFeskSiteMap::AttachChildren() {
  // A stack of the latest node per level makes this one pass: a node's parent
  // is the latest node one level up, unless a line of the parent's level or
  // less came between (then the stack was cut back).
  std::vector<TFeskNode*> open;
  for (const auto& node : FItems) {
    const int level = node->FLevel;
    // Cuts off nodes at this level or deeper, since they can't be parents of later lines. For
    // levels 0, 1, 2, 1 the last line cuts the stack back to the root and becomes its second
    // child.
    if (static_cast<int>(open.size()) > level) open.resize(level);
    if (level > 0 && static_cast<int>(open.size()) == level && open[level - 1] != nullptr) {
      open[level - 1]->AddChild(node.get());
    }
    // Fills skipped levels with null, so the node lands at the index of its level and a missing
    // parent is noticed and not replaced by a higher one.
    open.resize(level, nullptr);
    open.push_back(node.get());
  }
}

void TFeskSiteMap::ShowErrorNode() {
  FreeNodes();
  // The items, links and entries stay: only the drawing shows the error.
  FItems.push_back(std::make_unique<TFeskNode>(
      MessageStrs()[TFeskMessageID::msgComDefaultTextSiteMapErrorPrompt], 0, 0));
  FRoot = FItems.front().get();
  // Layout sizes the level heights from FMaxLevel, so it must match the single node at level 0.
  FMaxLevel = 0;
  FIsShowingError = true;
}

void TFeskSiteMap::BuildTree() {
  FreeNodes();
  FIsShowingError = false;
  SplitTextItems(0, true);
  if (!ParseItems()) {
    ShowErrorNode();
    return;
  }
  AttachChildren();
  // Catches orders that ParseItems lets through. Levels 0, 2, 1 have no gap overall, but the
  // second line has no parent yet. Starting at 1 also rejects a root that isn't the first line, as
  // the root itself has no parent.
  for (size_t i = 1; i < FItems.size(); ++i) {
    if (FItems[i]->FParenNode == nullptr) {
      ShowErrorNode();
      return;
    }
  }
  FRoot = FItems.empty() ? nullptr : FItems.front().get();
}

void TFeskSiteMap::Layout(TCanvas& ACanvas) {
  const float lineHeight = static_cast<float>(std::ceil(ACanvas.TextHeight(QStringLiteral("^p"))));
  // Sizes, children before parents: they follow their parents in line order.
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    TFeskNode& node = **it;
    const QStringList lines = node.FText.split(u'\n');
    float widest = 0;
    for (const QString& line : lines) {
      widest = std::max(widest, static_cast<float>(std::ceil(ACanvas.TextWidth(line))));
    }
    node.FTextWidth = widest;
    node.FTextHeight = lines.size() * lineHeight;
    // The cell is 20 wider than the box that DrawCom paints, which keeps neighbours apart. A text
    // 30 wide gives a cell of max(70, 80) = 80 and a box of 60.
    const float w = std::max(widest + 40, 80.0f);
    node.FRect = QRectF(0, 0, w, RoundHalfEven(std::max(node.FTextHeight + 20, 50.0f)));
    float children = 0;
    for (const TFeskNode* child : node.FChildItems) children += static_cast<float>(child->FNodeRect.width());
    // A subtree is as wide as its own cell or all its children together, whichever is more: three
    // children of 80 give 240.
    node.FNodeRect = QRectF(0, 0, std::max(w, children), 0);
  }
  // Places, parents before children.
  for (const auto& node : FItems) {
    qreal x = node->FNodeRect.left();
    for (TFeskNode* child : node->FChildItems) {
      child->FNodeRect.moveLeft(x);
      x += child->FNodeRect.width();
    }
  }
  // Centring: a node's move carries its whole subtree, handed down as a
  // pending shift.
  std::vector<qreal> shift(FItems.size(), 0);
  for (size_t i = 0; i < FItems.size(); ++i) {
    TFeskNode& node = *FItems[i];
    node.FNodeRect.moveLeft(node.FNodeRect.left() + shift[i]);
    qreal own = shift[i];
    if (!node.FChildItems.empty()) {
      const qreal spread = node.FChildItems.back()->FNodeRect.right() - node.FChildItems.front()->FNodeRect.left();
      // Centres children narrower than their parent's cell: one child of 80 under a cell of 200
      // moves by 60. The parent's own shift is included, so it reaches every descendant.
      if (node.FNodeRect.width() > spread) own += (node.FNodeRect.width() - spread) / 2;
    }
    // In a tree the node list holds each node at its line index.
    for (const TFeskNode* child : node.FChildItems) {
      const auto childAt = static_cast<size_t>(child->FIndex);
      if (childAt < shift.size()) shift[childAt] = own;
    }
  }
  // A level is as high as its tallest box, which keeps all boxes of the next level on one line.
  FLevelHeights.assign(FMaxLevel + 1, 0);
  for (const auto& node : FItems) {
    float& height = FLevelHeights[node->FLevel];
    height = std::max(height, static_cast<float>(node->FRect.height()));
  }
}

void TFeskSiteMap::DoAutoSizeByText() {
  const TMeasureCanvas measure(*this);
  TCanvas* canvas = measure.Get();
  if (canvas == nullptr) return;
  ApplyCanvasFont();
  BuildTree();
  if (FRoot == nullptr) return;
  Layout(*canvas);
  float height = 0;
  for (float h : FLevelHeights) height += h;
  if (FMaxLevel > 0) height += static_cast<float>(kSiteMapLevelGap) * FMaxLevel;
  // The last cell's 20 pixels of spacing are taken off the width. Three levels of 50 give a height
  // of 150 + 2 * 50 = 250, matching the tops that DrawCom works out.
  SetSize(QSizeF(FRoot->FNodeRect.width() - 20, height));
}

void TFeskSiteMap::doBeforePaint() {
  TFeskTextComponent::doBeforePaint();
  if (FRoot == nullptr) MeasureText();
}

// Takes off 10 because the box fills only the left part of its cell, 20 short of the full width.
// The added half puts a one pixel line squarely on a pixel column.
qreal TFeskSiteMap::CentreOf(const TFeskNode& ANode) {
  return std::trunc(ANode.FNodeRect.left() + ANode.FNodeRect.width() / 2 - 10) + 0.5;
}

void TFeskSiteMap::DrawCom() {
  TCanvas* canvas = Canvas();
  // Without a root there are no level heights or node rectangles to draw from.
  if (canvas == nullptr || FRoot == nullptr) return;
  ApplyCanvasFont();
  std::vector<qreal> levelTop(FLevelHeights.size(), 0);
  for (size_t l = 1; l < levelTop.size(); ++l) {
    levelTop[l] = levelTop[l - 1] + FLevelHeights[l - 1] + kSiteMapLevelGap;
  }
  FItemRect.clear();
  for (size_t i = 0; i < FItems.size(); ++i) FItemRect.append(QRectF());
  // Lines without a drawn node have no hot area.
  for (int i = 0; i < Links()->Count(); ++i) SetItemArea(*this, i, QRectF());
  for (size_t i = 0; i < FItems.size(); ++i) {
    TFeskNode& node = *FItems[i];
    const qreal x = RoundHalfEven((node.FNodeRect.width() - node.FRect.width()) / 2 + node.FNodeRect.left());
    const qreal y = RoundHalfEven(levelTop[node.FLevel]);
    const qreal w = RoundHalfEven(node.FRect.width() - 20);
    const qreal h = RoundHalfEven(node.FRect.height());
    const QRectF box(x, y, w, h);
    FItemRect[static_cast<qsizetype>(i)] = box;
    SetItemArea(*this, node.FIndex, box);
    // Layout leaves the vertical position at 0; the final one is known only here, once the level
    // tops are summed.
    node.FNodeRect.moveTop(y);
    const QRectF stroked = box.adjusted(FLineOffset, FLineOffset, -FLineOffset, -FLineOffset);
    canvas->FillRect(stroked, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, 0xFFFFFFFFu));
    canvas->DrawRect(stroked, 0, 0, AllCorners(), 1, FStrokeBrush);
    ApplyCanvasFont();
    const qreal dx = (stroked.width() - node.FTextWidth) / 2;
    const qreal dy = (stroked.height() - node.FTextHeight) / 2;
    canvas->FillText(stroked.adjusted(dx, dy, -dx, -dy), node.FText, false, 1, TFillTextFlags(),
                     TTextAlign::Center, TTextAlign::Center);
    const qreal c = CentreOf(node);
    if (!node.FChildItems.empty()) {
      // The horizontal connector runs midway through the 50 pixel gap. With y = 0 and a level
      // height of 50 it lies at 100 - 0.5 - 25 = 74.5, and each child's own line covers the lower
      // 25 pixels.
      const qreal b = RoundHalfEven(y + FLevelHeights[node.FLevel] + kSiteMapLevelGap) - 0.5 - 25;
      // Starts at the bottom of this box, not of the level, so a box lower than its neighbours
      // still reaches the connector.
      canvas->DrawLine(QPointF(c, y + node.FRect.height()), QPointF(c, b), 1, FStrokeBrush);
      canvas->DrawLine(QPointF(CentreOf(*node.FChildItems.front()), b),
                       QPointF(CentreOf(*node.FChildItems.back()), b), 1, FStrokeBrush);
    }
    if (node.FParenNode != nullptr) canvas->DrawLine(QPointF(c, y - 25), QPointF(c, y), 1, FStrokeBrush);
    DrawLinkFlag(node.FIndex);
  }
}

void TFeskSiteMap::PropertyToXML(pugi::xml_node ComNode) {
  TFeskTextComponent::PropertyToXML(ComNode);
  // The rectangles are filled while drawing, so a map that has neither been drawn nor loaded with
  // any writes no entry.
  if (!FItemRect.isEmpty()) WriteXmlString(QStringLiteral("itemRect"), RectFArrayToJSON(FItemRect));
}

void TFeskSiteMap::XMLToProperty(pugi::xml_node ComNode) {
  TFeskTextComponent::XMLToProperty(ComNode);
  // Cleared first so that rectangles from an earlier state cannot mix with the loaded ones; the
  // next drawing replaces them anyway.
  FItemRect.clear();
  JSONToRectFArray(ReadXmlString(QStringLiteral("itemRect")), FItemRect);
}

}  // namespace tavlo
