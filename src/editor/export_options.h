#pragma once

#include <QMarginsF>
#include <QString>

#include "core/editor_types.h"
#include "foundation/option_types.h"

namespace tavlo {

// What a page picture is for.
enum class TFeskImageUseType { UsOther, UsHtml, UsPng, UsPreview };

// The options of one page picture. A JPG picture is never transparent.
class TExportOptions {
 public:
  TExportOptions() = default;

  TBitmapType BitmapType() const { return FBitmapType; }
  // JPG also switches transparency off.
  void SetBitmapType(TBitmapType Value) {
    FBitmapType = Value;
    if (Value == TBitmapType::BtJPG) FIsTransparentBackground = false;
  }
  bool IsTransparentBackground() const { return FBitmapType != TBitmapType::BtJPG && FIsTransparentBackground; }
  void SetIsTransparentBackground(bool Value) { FIsTransparentBackground = FBitmapType != TBitmapType::BtJPG && Value; }
  TFeskImageUseType UseType() const { return FUseType; }
  void SetUseType(TFeskImageUseType Value) { FUseType = Value; }

  float Scale = 1;
  // Requested pixel width of phone and pad pages; 0 for none.
  float Width = 0;
  bool IsIncludeDeviceShell = false;
  bool IsIncludeBorderLine = true;
  bool IsIncludeOverBoundsComs = false;
  bool IsIncludeOverBoundsCommentComs = false;
  bool IsIncludeCommentComs = true;
  QString Watermark;
  // Extra space left, top, right and bottom in page units.
  QMarginsF Margin;
  bool IsExportValidRect = true;
  TShellOS ShellOS = TShellOS::SoAndroid;
  TShellDrawMode ShellDrawMode = TShellDrawMode::SmWireframe;

 private:
  TBitmapType FBitmapType = TBitmapType::BtPNG;
  bool FIsTransparentBackground = true;
  TFeskImageUseType FUseType = TFeskImageUseType::UsOther;
};

}  // namespace tavlo
