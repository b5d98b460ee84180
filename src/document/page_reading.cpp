/*
 * Reads page documents without letting a parse failure reach the caller: TryReadPage logs it and
 * returns nullptr, and the other functions build on that, some naming the page through one
 * registered notice.
 */
#include "document/page_reading.h"

#include <exception>

#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/errors.h"
#include "foundation/logger.h"

namespace tavlo {

namespace {

// Returns a reference, so assigning to it replaces the notice for later calls; it starts out
// empty.
TUnreadablePagesNotice& Notice() {
  static TUnreadablePagesNotice notice;
  return notice;
}

}  // namespace

TFeskPageDocument* TryReadPage(TFeskPage* APage) {
  if (APage == nullptr) return nullptr;
  try {
    // Loads the page when it is not in memory yet, so even a check for readability can bring its
    // document in.
    return APage->GetPageDocument();
  } catch (const std::exception&) {
    // The parser's account goes to the log; the user is told in plain words.
    TLogger::GetInstance().Error(QStringLiteral("Page \"%1\" (%2) cannot be read: %3")
                                     .arg(APage->Title(), APage->ID(), ExceptionMessage(std::current_exception())));
    return nullptr;
  }
}

void SetUnreadablePagesNotice(TUnreadablePagesNotice ANotice) { Notice() = std::move(ANotice); }

void NameUnreadablePages(const QStringList& ATitles) {
  if (ATitles.isEmpty()) return;
  if (Notice()) Notice()(ATitles);
}

TFeskPageDocument* ReadPageOrName(TFeskPage* APage) {
  TFeskPageDocument* document = TryReadPage(APage);
  // A null page also gives nullptr but has no title to name.
  if (document == nullptr && APage != nullptr) NameUnreadablePages({APage->Title()});
  return document;
}

QStringList UnreadablePageTitles(const QList<TFeskPage*>& APages) {
  QStringList titles;
  for (TFeskPage* page : APages) {
    if (page != nullptr && TryReadPage(page) == nullptr) titles << page->Title();
  }
  return titles;
}

QList<TFeskPage*> ReadablePages(const QList<TFeskPage*>& APages) {
  QList<TFeskPage*> pages;
  for (TFeskPage* page : APages) {
    if (TryReadPage(page) != nullptr) pages << page;
  }
  return pages;
}

}  // namespace tavlo
