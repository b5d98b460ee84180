// Pictures of the page the editor shows: the device shell and the HTML-use picture.

#include <QPainter>
#include <algorithm>
#include <exception>

#include "components/base/com_model_manager.h"
#include "components/base/fesk_root_group.h"
#include "document/page_tree.h"
#include "editor/export_bitmap_util.h"
#include "editor/export_options.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/error_report.h"
#include "foundation/rounding.h"
#include "platform/resource_manager.h"

namespace tavlo {

namespace {

QRectF ShellPictureRect(const QRectF& ARect, float AScale) {
  return QRectF(ARect.left() * AScale, ARect.top() * AScale, ARect.width() * AScale, ARect.height() * AScale);
}

}  // namespace

// Works out each rectangle in unscaled units and scales it just before drawing, since the
// painter's own transform is left alone; the radius and font size are multiplied by AScale for the
// same reason. A platform outside the four tested draws nothing.
void TFeskPageWorker::PaintShellFrame(QPainter& ACanvas, const QRectF& ARect, float AScale) {
  const TFeskPlatform platform = GetPageDocumentPlatform();
  const bool phoneOrPad = platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad;
  const bool webOrDesktop = platform == TFeskPlatform::MtWeb || platform == TFeskPlatform::MtDesktop;
  if (!phoneOrPad && !webOrDesktop) return;
  const bool drawDefault = FParams->IsShellFrameDrawDefault();
  // A fill with alpha below 10 of 255 counts as no colour and gives way to the default grey; the
  // stroke has no such limit.
  const TAlphaColor fill =
      drawDefault || qAlpha(FParams->ShellFrameFillColor()) < 10 ? 0xFF666666u : FParams->ShellFrameFillColor();
  const TAlphaColor stroke = drawDefault ? 0xFF707070u : FParams->ShellFrameStrokeColor();
  const bool portrait = GetScreenOrientation() != TFeskScreenOrientation::MoLandscape;
  // Corners stay square when the shell frame is not shown, and for a phone or pad without a page.
  double radius = 0;
  if (FIsShowShellFrame) {
    if (webOrDesktop) {
      radius = 5;
    } else if (FCurrentPage != nullptr) {
      const double frame = portrait ? FShellFramePadding.bottom() - FShellFramePadding.top()
                                    : FShellFramePadding.right() - FShellFramePadding.left();
      radius = RoundHalfEvenInt(frame / 2);
    }
  }
  ACanvas.save();
  // The outline is drawn with a pen 1 wide, centred on the edge; the half-unit inset keeps it
  // inside ARect at scale 1.
  const QRectF shell = ShellPictureRect(ARect.adjusted(0.5, 0.5, -0.5, -0.5), AScale);
  ACanvas.setPen(QPen(QColor::fromRgba(stroke), 1));
  ACanvas.setBrush(QColor::fromRgba(fill));
  ACanvas.setOpacity(1);
  ACanvas.drawRoundedRect(shell, radius * AScale, radius * AScale);
  if (FIsShowShellFrame && phoneOrPad) {
    QRectF dot;
    if (!portrait || FCurrentPage == nullptr) {
      // The 7 by 7 dot is centred in the left strip here, and in the top strip below: a top
      // padding of 27 puts it (27 - 7) / 2 = 10 down.
      dot = QRectF(ARect.left() + (FShellFramePadding.left() - 7) / 2, ARect.top() + Height() / 2 - 3.5, 7, 7);
    } else {
      dot = QRectF(ARect.left() + Width() / 2 - 3.5, ARect.top() + (FShellFramePadding.top() - 7) / 2, 7, 7);
    }
    ACanvas.setOpacity(0.3);
    ACanvas.setPen(Qt::NoPen);
    ACanvas.setBrush(Qt::white);
    ACanvas.drawEllipse(ShellPictureRect(dot, AScale));
  }
  if (FIsShowShellFrame && webOrDesktop) {
    const QPixmap close = platform::ResourceManager().GetPicRes(QStringLiteral("winClose_b"));
    // The icon ends short of the right edge by the right padding: width 800, icon 20 and padding 5
    // put its left at 775.
    const QRectF closeRect(ARect.left() + Width() - close.width() - FShellFramePadding.right(), ARect.top() + 6,
                           close.width(), close.height());
    ACanvas.setOpacity(1);
    ACanvas.drawPixmap(ShellPictureRect(closeRect, AScale), close, QRectF(close.rect()));
    if (FCurrentPage != nullptr) {
      QFont font(ComModelManager().GetFontFamily());
      // A small scale would round to 0, which QFont does not accept: 12 * 0.04 = 0.48 becomes 0,
      // then 1.
      font.setPixelSize(std::max(1, RoundHalfEvenInt(12 * AScale)));
      font.setBold(true);
      ACanvas.setFont(font);
      ACanvas.setPen(ComModelManager().ComponentSkinType() == TFeskComponentSkinType::McSketch
                         ? QColor(Qt::white)
                         : QColor::fromRgba(0xFFC4C4C4));
      const QRectF titleRect(ARect.left() + 12, ARect.top(), Width() - close.width() - 4, FShellFramePadding.top());
      ACanvas.drawText(ShellPictureRect(titleRect, AScale), Qt::AlignLeft | Qt::AlignVCenter, FCurrentPage->Title());
    }
  }
  ACanvas.restore();
}

// Clears the selection and saves the current page, then takes the picture; another page is loaded
// for it and the former one brought back afterwards. A failed load or a standard exception gives a
// null image, so callers have to test for one.
QImage TFeskPageWorker::CreateScreenShotByScale(float AScale, TFeskPage* APage, bool AOnlyContent,
                                                bool IsBgTransparent, bool IsAddBorder, bool IsIncludeOutComs,
                                                bool IsIncludeCommentComs, bool IsIncludeOutCommentComs) {
  const auto createShot = [&]() {
    TExportOptions options;
    options.Scale = AScale;
    options.SetIsTransparentBackground(IsBgTransparent);
    options.IsIncludeBorderLine = IsAddBorder;
    options.IsIncludeDeviceShell = !AOnlyContent;
    options.IsIncludeOverBoundsComs = IsIncludeOutComs;
    options.IsIncludeCommentComs = IsIncludeCommentComs;
    options.IsIncludeOverBoundsCommentComs = IsIncludeOutCommentComs;
    options.SetUseType(TFeskImageUseType::UsHtml);
    return SnapBitmapWithExport(this, options);
  };
  try {
    if (FRootGroup != nullptr) FRootGroup->SelNone(true);
    SavePageComsData(true);
    TFeskPage* previous = FCurrentPage;
    if (APage == nullptr || APage == previous) return createShot();
    // The editor returns to its page also when the picture fails.
    struct TBackToPage {
      TFeskPageWorker* Worker;
      TFeskPage* Page;
      ~TBackToPage() {
        // An exception leaving a destructor ends the program, so a failure on the way back is just
        // logged.
        try {
          if (Page != nullptr) Worker->LoadPage(Page, false, true);
          Worker->SavePageComsData(false);
        } catch (...) {
          TFeskLogger::Submit(QStringLiteral("TFeskPageWorker.CreateScreenShotByScale"));
        }
      }
    };
    // Declared before the load so that the way back is also taken after a failed load. On success
    // the image is complete before this destructor runs, so going back does not alter it.
    TBackToPage back{this, previous};
    if (!LoadPage(APage, false, true)) return {};
    return createShot();
  } catch (const std::exception&) {
    TFeskLogger::Submit(QStringLiteral("TFeskPageWorker.CreateScreenShotByScale"));
    return {};
  }
}

}  // namespace tavlo
