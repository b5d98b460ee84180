#pragma once

#include <QSize>
#include <QString>

#include "document/page_document.h"
#include "document/page_tree.h"

namespace tavlo::test {

// A page of its own, not in any project, with the stored sizes a test needs.
struct StandalonePage {
  StandalonePage(TFeskPlatform platform, QSize defaultSize, QSize pageSize = QSize(0, 0),
                 TFeskScreenOrientation orientation = TFeskScreenOrientation::MoPortrait)
      : page(nullptr, QStringLiteral("p1")) {
    page.CreateNew();
    page.SetTitle(QStringLiteral("Start"));
    TFeskPageDocument* doc = page.GetPageDocument();
    doc->SetFeskPlatform(platform);
    doc->SetDefaultPageSize(defaultSize);
    doc->SetPageSize(pageSize);
    doc->SetScreenOrientation(orientation);
    doc->SetBackgroundColor(0xFFFFFFFF);
  }
  TFeskPage page;
};

}  // namespace tavlo::test
