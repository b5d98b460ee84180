// The page pictures of the HTML package, drawn by the page editor itself so
// that every kind looks as in the editor's preview.

#include <QGraphicsItem>
#include <algorithm>
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/base/fesk_root_group.h"
#include "core/page_links.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/export_bitmap_util.h"
#include "editor/export_options.h"
#include "editor/page_worker.h"
#include "export/export_html.h"

namespace tavlo {

namespace {

// The target of a component's first click link to a page (or back).
QString ClickTarget(const TFeskComponent* ACom) {
  const TFeskLinks* links = ACom->Links();
  if (links == nullptr || !links->HasLinks()) return QString();
  for (int i = 0; i < links->Count(); ++i) {
    const __TFeskLink* link = links->Items(i);
    // Only the first link that is both a page link and fired by a click counts. One without a
    // target is passed over, so a later link can still supply it.
    if (link->LinkType != TFeskLinkType::ltPageLink || link->EventType != TPageLinkEventType::AtClick) continue;
    if (link->TargetPageID().isEmpty()) continue;
    return link->TargetPageID();
  }
  return QString();
}

// Draws whatever page the worker has open, so the caller must load the right one first; AID is
// only recorded as the picture's page ID. The page is drawn at scale 1 and again at scale 2, but
// Size and Origin come from the scale 1 drawing alone.
THtmlPagePicture DrawOpenPage(TFeskPageWorker* AWorker, const QString& AID) {
  THtmlPagePicture picture;
  picture.PageID = AID;
  const bool web = AWorker->GetPageDocumentPlatform() == TFeskPlatform::MtWeb;
  // Only web pages bring their own height into BoxHeight. A web page 799.6 high with a picture 300
  // high gets a box of 800; on other platforms the 0 lets the picture's height decide.
  const double pageHeight = web ? AWorker->Height() : 0;
  TFeskPageDocument* pageDoc = AWorker->GetPageDocument();
  const QRgb background = pageDoc != nullptr ? pageDoc->GetBackgroundColor() : 0xFFFFFFFF;
  TExportOptions options;
  options.SetIsTransparentBackground(false);
  options.IsIncludeDeviceShell = false;
  options.IsIncludeOverBoundsComs = false;
  options.IsIncludeCommentComs = false;
  options.IsIncludeBorderLine = false;
  options.Scale = 1;
  picture.Image1x = SnapBitmapWithExport(AWorker, options, picture.Origin);
  picture.Size = picture.Image1x.size();
  // The empty rest of a short web page is not drawn: the viewer sizes the
  // page's box to the page and fills it with the background.
  picture.BoxHeight = std::max(picture.Size.height(), static_cast<int>(std::lround(pageHeight)));
  picture.Background = background;
  options.Scale = 2;
  picture.Image2x = SnapBitmapWithExport(AWorker, options);
  TFeskRootGroup* root = AWorker->GetRootGroup();
  if (root == nullptr) return picture;
  TFeskComList coms;
  root->GetAllChildComs(coms);
  for (TFeskComponent* com : coms) {
    if (com == nullptr || !com->isVisibleTo(root)) continue;
    const QString target = ClickTarget(com);
    if (target.isEmpty()) continue;
    // The component's own box is mapped into the root group, so a nested component is placed by
    // its position on the page and not within its parent.
    const QRectF rect = com->mapRectToItem(root, QRectF(0, 0, com->Width(), com->Height()));
    picture.Links.append({rect, target});
  }
  return picture;
}

}  // namespace

// The images are dropped once encoded, so a list of finished pictures holds only PNG bytes. A null
// image leaves its PNG field as it was.
void EncodeHtmlPagePicture(THtmlPagePicture& APicture) {
  if (!APicture.Image1x.isNull()) APicture.Png1x = HtmlPicturePng(APicture.Image1x);
  if (!APicture.Image2x.isNull()) APicture.Png2x = HtmlPicturePng(APicture.Image2x);
  APicture.Image1x = QImage();
  APicture.Image2x = QImage();
}

// Finds the page by LiveID but labels the picture with PackageID. APicture is assigned only after
// the drawing has succeeded, so a false result leaves it unchanged. The worker stays on the drawn
// page; a caller that needs the former page must load it again, as DrawHtmlPagePictures does.
bool DrawHtmlPagePicture(TFeskPageWorker* AWorker, TProjectManager* AManager, const THtmlPageRef& APage,
                         THtmlPagePicture& APicture) {
  if (AWorker == nullptr || AManager == nullptr || AManager->GetDocument() == nullptr) return false;
  auto* page = dynamic_cast<TFeskPage*>(AManager->GetDocument()->GetMainModule()->FindNodeByID(APage.LiveID));
  if (page == nullptr) return false;
  try {
    if (AWorker->GetCurrentPage() != page && !AWorker->LoadPage(page, false, true)) return false;
    // DrawOpenPage draws the open page, so without this second check another page's picture could
    // be filed under this page's ID.
    if (AWorker->GetCurrentPage() != page) return false;
    APicture = DrawOpenPage(AWorker, APage.PackageID);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A page that cannot be drawn is left out, so the result may be shorter than APages and has to be
// matched by PageID, not by position.
QList<THtmlPagePicture> DrawHtmlPagePictures(TFeskPageWorker* AWorker, TProjectManager* AManager,
                                             const QList<THtmlPageRef>& APages) {
  QList<THtmlPagePicture> pictures;
  if (AWorker == nullptr) return pictures;
  TFeskPage* original = AWorker->GetCurrentPage();
  for (const THtmlPageRef& ref : APages) {
    THtmlPagePicture picture;
    if (DrawHtmlPagePicture(AWorker, AManager, ref, picture)) {
      EncodeHtmlPagePicture(picture);
      pictures.append(std::move(picture));
    }
  }
  if (original != nullptr && AWorker->GetCurrentPage() != original) AWorker->LoadPage(original, false, true);
  return pictures;
}

}  // namespace tavlo
