/*
 * Writes chosen page settings into the open page or into all pages, and in the second case also
 * into the project's defaults. SetPagePropertites first collects the target pages and compares
 * them with the wanted values, and leaves before any event, backup or modified mark when nothing
 * differs. Otherwise the writing is enclosed by two page change events for the open page,
 * PmOnlySave before and PmReload after. The document, the display and the backup manager are
 * fetched from the project manager on each call, so nothing is kept between calls.
 */
#include "document/project_properties.h"

#include <algorithm>

#include "document/backup_manager.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_displays.h"
#include "document/project_events.h"
#include "document/project_manager.h"

namespace tavlo {

namespace {

// Whether the page lacks one of the chosen values. An empty font family asks for no family.
bool PageDiffers(TFeskPageDocument* APage, const TPageProperties& AProps, TPageProps AApply) {
  return (AApply.Contains(TPageProp::PageSize) && APage->GetPageSize() != AProps.PageSize) ||
         (AApply.Contains(TPageProp::PageColor) && APage->GetBackgroundColor() != AProps.BackgroundColor) ||
         (AApply.Contains(TPageProp::FontSize) && APage->GetFontSize() != AProps.FontSize) ||
         (AApply.Contains(TPageProp::FontFamily) && !AProps.FontFamily.isEmpty() &&
          APage->GetFontFamily() != AProps.FontFamily);
}

// The same test against the project's defaults. Only chosen values count: with just PageSize
// chosen, a different colour is no difference.
bool DefaultsDiffer(const TFeskProjectParams& AParams, const TPageProperties& AProps, TPageProps AApply) {
  return (AApply.Contains(TPageProp::PageSize) && AParams.FDefaultPageSize != AProps.PageSize) ||
         (AApply.Contains(TPageProp::PageColor) && AParams.FBackgroundColor != AProps.BackgroundColor) ||
         (AApply.Contains(TPageProp::FontSize) && AParams.FDefaultFontSize != AProps.FontSize) ||
         (AApply.Contains(TPageProp::FontFamily) && !AProps.FontFamily.isEmpty() &&
          AParams.FDefaultFontFamily != AProps.FontFamily);
}

void ApplyToPage(TFeskPage* APage, const TPageProperties& AProps, TPageProps AApply, bool AAllPages) {
  TFeskPageDocument* data = APage->GetPageDocument();
  if (AApply.Contains(TPageProp::PageSize)) {
    data->SetPageSize(AProps.PageSize);
    // The page's own default size follows only when all pages change, in step with the project's
    // default; a change to one page leaves it alone.
    if (AAllPages) data->SetDefaultPageSize(AProps.PageSize);
  }
  if (AApply.Contains(TPageProp::PageColor)) data->SetBackgroundColor(AProps.BackgroundColor);
  if (AApply.Contains(TPageProp::FontSize)) data->SetFontSize(AProps.FontSize);
  if (AApply.Contains(TPageProp::FontFamily)) data->SetFontFamily(AProps.FontFamily);
  // Once one target differs, every target is written, so a page that already held the values is
  // marked modified too.
  APage->SetIsModified(true);
  APage->SetIsSpecialModified(true);
}

}  // namespace

// With no page open, the single page case gives an empty list, and SetPagePropertites then returns
// false.
QList<TFeskPage*> TProjectPropertities::TargetPages(bool IsApplyAllPages) const {
  TFeskDocument* document = FManager->GetDocument();
  QList<TFeskPage*> pages;
  if (!IsApplyAllPages) {
    if (FManager->Display() != nullptr && FManager->Display()->GetCurrentOpenPage() != nullptr)
      pages.append(FManager->Display()->GetCurrentOpenPage());
    return pages;
  }
  const bool team = document->IsTeamProject();
  for (TFeskPage* page : document->GetAllPages()) {
    // A team member changes only the pages locked to them.
    if (team && (page->IsDeleted() || page->IsParentDeleted() || !page->IsLockedEditor())) continue;
    pages.append(page);
  }
  return pages;
}

bool TProjectPropertities::SetPagePropertites(const TPageProperties& PagePropertites, bool IsApplyAllPages,
                                              TPageProps ApplyProps) {
  TFeskDocument* document = FManager->GetDocument();
  // The null test must stay ahead of TargetPages, which uses the document unchecked when all pages
  // are asked for.
  if (ApplyProps.Empty() || document == nullptr) return false;
  const QList<TFeskPage*> pages = TargetPages(IsApplyAllPages);
  // A reference into the document, so the assignments below change the project's defaults
  // directly.
  TFeskProjectParams& defaults = document->ProjectParam().Params;
  // Compared with the pages themselves: a page may differ from defaults that already hold the values.
  const bool needed =
      std::any_of(pages.begin(), pages.end(),
                  [&](TFeskPage* page) { return PageDiffers(page->GetPageDocument(), PagePropertites, ApplyProps); }) ||
      (IsApplyAllPages && DefaultsDiffer(defaults, PagePropertites, ApplyProps));
  if (!needed) return false;

  TFeskPage* openPage = FManager->Display() != nullptr ? FManager->Display()->GetCurrentOpenPage() : nullptr;
  FManager->Events()->DoProjectPageChangeEvent(openPage, TPageChangeMode::PmOnlySave);
  try {
    // Taken before the first page is written, so the backup holds none of the new values.
    if (IsApplyAllPages && FManager->BackupManager() != nullptr)
      FManager->BackupManager()->ForceBackup(TBackupMode::bmAdjustment);
    for (TFeskPage* page : pages) ApplyToPage(page, PagePropertites, ApplyProps, IsApplyAllPages);
    if (IsApplyAllPages) {
      if (ApplyProps.Contains(TPageProp::PageColor)) defaults.FBackgroundColor = PagePropertites.BackgroundColor;
      if (ApplyProps.Contains(TPageProp::FontSize)) defaults.FDefaultFontSize = PagePropertites.FontSize;
      if (ApplyProps.Contains(TPageProp::PageSize)) defaults.FDefaultPageSize = PagePropertites.PageSize;
      if (ApplyProps.Contains(TPageProp::FontFamily)) defaults.FDefaultFontFamily = PagePropertites.FontFamily;
      // The defaults belong to no page. In a team project with no page locked to the user, this is
      // the only mark that the project has changed.
      document->GetMainModule()->SetIsModified(true);
    }
  } catch (...) {
    // The second event must follow the first on the error path too. Pages written before the error
    // keep their new values.
    FManager->Events()->DoProjectPageChangeEvent(openPage, TPageChangeMode::PmReload);
    throw;
  }
  FManager->Events()->DoProjectPageChangeEvent(openPage, TPageChangeMode::PmReload);
  return true;
}

}  // namespace tavlo
