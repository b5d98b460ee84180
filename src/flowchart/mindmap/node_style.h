#pragma once

// The mind map's vocabulary: node shapes, clipboard kinds, editing actions,
// themes and the per-node style a theme fills. The site map has twins of these
// names, so they live in their own namespace.

#include <QString>

#include "foundation/named_enum.h"
#include "platform/alpha_color.h"
#include "platform/canvas.h"

namespace tavlo::mindmap {

TAVLO_ENUM(TNodeShapeKind, skNone, skBottomLine, skRoundRectangle, skRectangle)
// Nothing produces CtCopySingle; a paste treats it as CtCopyBranch.
TAVLO_ENUM(TClipboardType, CtNone, CtCopyBranch, CtCopySingle, CtCut)
TAVLO_ENUM(TMindMapAction, maNewChild, maNewSibling, maNewChildModul, maNewSiblingModul, maDelete, maCopy, maCut,
           maPasteChild, maRename)
TAVLO_ENUM(TWorkerTheme, wtBlue, wtGreen, wtYellow, wtRed, wtGrey, wtBlack)

// What the view and the presenter exchange; nothing acts on IsShowNumber.
struct TMindMapSettingParams {
  TWorkerTheme Theme = TWorkerTheme::wtBlue;
  bool IsNodeGradient = false;
  bool IsShowNumber = false;
};

// The stored form of a theme is its value's name; an empty name or one that
// names no theme reads as wtBlue.
QString WorkerThemeToName(TWorkerTheme ATheme);
TWorkerTheme WorkerThemeFromName(const QString& AName);

// The colours, font and stroke of one node. Colour fields stay 0 until SetTheme.
class TNodeStyle {
 public:
  TNodeStyle();

  TWorkerTheme Theme() const { return FTheme; }
  // Fills the colour fields from the theme table; raises "UnKnown Error." for a
  // value outside the enumeration.
  void SetTheme(TWorkerTheme ATheme);

  TAlphaColor BackgroundColor = 0;
  // Folders and the root.
  TAlphaColor ModulColor = 0;
  TAlphaColor ModulStrokeColor = 0;
  TAlphaColor ModulFontColor = 0;
  // Pages (the stroke is also the underline of deep pages).
  TAlphaColor PageColor = 0;
  TAlphaColor PageStrokeColor = 0;
  TAlphaColor PageFontColor = 0;
  // The lines from a node to its children.
  TAlphaColor LinkColor = 0;
  bool IsGradient = true;
  float FontSize = 12;
  QString FontName;
  int StrokeThickness = 1;
  TStrokeDash StrokeDash = TStrokeDash::Solid;
  bool BorderVisible = true;

 private:
  TWorkerTheme FTheme = TWorkerTheme::wtBlue;
};

}  // namespace tavlo::mindmap
