#pragma once

// Reading a page's stored document for a reader that goes on without it: a
// page whose entry cannot be read (cut short, not XML) is logged and named to
// the user, never raised into the error report.

#include <QList>
#include <QStringList>
#include <functional>

namespace tavlo {

class TFeskPage;
class TFeskPageDocument;

// The page's document, or nullptr when its entry cannot be read (logged).
TFeskPageDocument* TryReadPage(TFeskPage* APage);

// How the user is told which pages could not be read; the window registers a
// hint at start-up. Without one the log is all.
using TUnreadablePagesNotice = std::function<void(const QStringList& ATitles)>;
void SetUnreadablePagesNotice(TUnreadablePagesNotice ANotice);
// Nothing for an empty list.
void NameUnreadablePages(const QStringList& ATitles);

// TryReadPage, and the page named when it cannot be read.
TFeskPageDocument* ReadPageOrName(TFeskPage* APage);
// The titles of the pages of the list that cannot be read, in order.
QStringList UnreadablePageTitles(const QList<TFeskPage*>& APages);
// The pages of the list that can be read, in order.
QList<TFeskPage*> ReadablePages(const QList<TFeskPage*>& APages);

}  // namespace tavlo
