#pragma once

#include <QMarginsF>
#include <QString>

#include "foundation/option_types.h"

namespace tavlo {

// What the image dialog hands the page-image exporter.
struct TExportPictureSetting {
  TProjectTreeScope Scope = TProjectTreeScope::esSelNodes;
  QString FilePath;
  float Scale = 1;
  int CustomWidth = 0;
  bool Transprant = false;
  bool CompleteOpenFolder = false;
  bool ShowFacade = false;
  bool AutoAddSerialNumber = false;
  // The serial number is the tree's index title rather than a running number.
  bool AutoSortPage = false;
  bool AddBorder = false;
  bool IncludOutComs = false;
  bool IncludeCommentComs = false;
  bool IncludeOutCommentComs = false;
  int TotalPages = 0;
  QString FileExtension = QStringLiteral(".png");
  // -1 for PNG.
  int Quality = -1;
  bool IncludeChildPage = false;
  bool OverrideSave = false;
  bool IsEffectiveArea = false;
  QMarginsF Margin;
  TShellOS ShellOS = TShellOS::SoIOS;
  TShellDrawMode ShellDrawMode = TShellDrawMode::SmNormal;
  bool IShowHidePage = false;
  bool IsShowPageParentHidden = false;
};

}  // namespace tavlo
