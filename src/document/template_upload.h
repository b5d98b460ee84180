#pragma once

// What the template upload needs from layers above the project: the page
// thumbnails, which the page image cache makes.

#include <QByteArray>
#include <QImage>
#include <functional>

namespace tavlo {

class TFeskAbstractNode;
class TFeskPage;

// The snapshot of a page as the upload shows it: not transparent, the content
// only, scale 1, no border, comments or parts beyond the page. The page image
// cache registers it; an empty function removes it. Without one the archive
// carries no thumbnails.
using TPageThumbnailProc = std::function<QImage(TFeskPage*)>;
void SetPageThumbnailProc(TPageThumbnailProc AProc);

// "pages/pages.xml": one "pageitem" per page below ARoot, children before their parent.
QByteArray BuildTemplatePageIndex(const TFeskAbstractNode* ARoot);

}  // namespace tavlo
