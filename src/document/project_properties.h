#pragma once

// Applies the page settings (size, background colour, font size and family) to
// the open page or to every page of the project. The project manager owns one.

#include "core/editor_records.h"
#include "core/editor_types.h"

namespace tavlo {

class TFeskPage;
class TProjectManager;

class TProjectPropertities {
 public:
  explicit TProjectPropertities(TProjectManager* Manager) : FManager(Manager) {}

  // True when properties were applied. Nothing is applied when every target
  // page and (for all pages) the project's defaults already hold the values.
  bool SetPagePropertites(const TPageProperties& PagePropertites, bool IsApplyAllPages, TPageProps ApplyProps);

 private:
  QList<TFeskPage*> TargetPages(bool IsApplyAllPages) const;
  TProjectManager* FManager;
};

}  // namespace tavlo
