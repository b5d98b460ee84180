/*
 * Paints live components and whole pages into images. A page picture first measures the used area,
 * derives from it the picture's box and the place of the content inside, and then paints with
 * rectangles multiplied by the scale. Since the editor's own components are painted and not
 * copies, flags, grid, visibility and the like are switched for the painting and put back by guard
 * objects or TPictureSwitches. SnapBitmapWithImg paints the top-level components one by one, while
 * SnapBitmapWithExport paints the content or the whole page worker in one go.
 */
#include "editor/export_bitmap_util.h"

#include <QPainter>
#include <algorithm>
#include <exception>
#include <functional>

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPointer>
#include <cmath>

#include "components/base/fesk_component.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/fesk_root_group.h"
#include "components/web/hot_spot_kind.h"
#include "document/page_document.h"
#include "editor/export_options.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/picture_switches.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/error_report.h"
#include "foundation/rounding.h"
#include "platform/control_bitmap.h"

namespace tavlo {

namespace {

QRectF ScaleRect(const QRectF& ARect, float AScale) {
  return QRectF(ARect.left() * AScale, ARect.top() * AScale, ARect.width() * AScale,
                ARect.height() * AScale);
}

// ASize is unscaled; the result is in whole pixels, so 10.4 at scale 2 gives 21. A side that
// rounds to zero gives a null image, which callers take as nothing to draw. The pixel ratio of 1
// keeps painter units equal to pixels.
QImage NewBitmap(const QSizeF& ASize, float AScale) {
  const int w = RoundHalfEvenInt(ASize.width() * AScale);
  const int h = RoundHalfEvenInt(ASize.height() * AScale);
  if (w <= 0 || h <= 0) return {};
  QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
  bitmap.setDevicePixelRatio(1.0);
  bitmap.fill(Qt::transparent);
  return bitmap;
}

// The painter works on the caller's image, so it has to end before that image is handed out or
// destroyed.
void BeginScene(QPainter& APainter, QImage& ABitmap) {
  APainter.begin(&ABitmap);
  APainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                          QPainter::SmoothPixmapTransform);
}

void SetFlagsVisible(TFeskComponent* ACom, bool AVisible) {
  ACom->SetRemarkFlagVisible(AVisible);
  ACom->SetLinkFlagVisible(AVisible);
  ACom->SetInteractiveFlagVisible(AVisible);
}

// The flags and selection of a component as they were before a picture.
struct TComMarks {
  // A plain pointer: code that keeps marks for longer must guard the component separately, as
  // PicFlagsOff does.
  TFeskComponent* Com;
  bool Remark;
  bool Link;
  bool Interactive;
  bool Selected;
};

// Records the component itself and then everything below it, since the children's flags would show
// in the picture too.
void CollectMarks(TFeskComponent* ACom, QList<TComMarks>& AMarks) {
  AMarks.append({ACom, ACom->RemarkFlagVisible(), ACom->LinkFlagVisible(),
                 ACom->InteractiveFlagVisible(), ACom->IsSelected()});
  if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    for (TFeskComponent* child : group->Items()) CollectMarks(child, AMarks);
  }
}

// The component's own visibility, whether or not the editor itself is shown.
bool ExplicitlyVisible(TFeskComponent* ACom) {
  // isVisible() is also false when an ancestor is hidden. Restoring that value would hide a
  // component that was itself switched on.
  QGraphicsItem* parent = ACom->parentItem();
  return parent != nullptr ? ACom->isVisibleTo(parent) : ACom->isVisible();
}

// Null entries never take part. Without the filter even hidden components do, and the list
// overload shows them while it paints.
bool TakesPart(TFeskComponent* ACom, bool AIgnoreInVisibleComs) {
  if (ACom == nullptr) return false;
  if (!AIgnoreInVisibleComs) return true;
  return ACom->IsShow() && ExplicitlyVisible(ACom) &&
         !TFeskFactory::IsInvisualInteractiveCom(ACom->TypeID());
}

}  // namespace

// Gives a null image for a null component, for one without area and after a std::exception. Only
// the component's own flags are switched here, not those of its children.
QImage TExportBitmapUtil::SnapBitmap(TFeskComponent* AControl, float AScale) {
  if (AControl == nullptr) return {};
  // The flags come back as the setting has them, also after an error.
  struct TFlagsBack {
    TFeskComponent* Com;
    ~TFlagsBack() { SetFlagsVisible(Com, GetAppOption().Worker().IsShowComLinkFlag); }
  };
  try {
    QRectF valid = AControl->GetValidBound();
    // The valid bound is in the parent's coordinates; mapping its corner makes it local, like
    // LocalRect. If that corner is (-5, -5) and the local rectangle is (0, 0, 100, 50), the target
    // at scale 2 is (10, 10, 200, 100).
    valid.moveTopLeft(AControl->mapFromParent(valid.topLeft()));
    QImage bitmap = NewBitmap(valid.size(), AScale);
    if (bitmap.isNull()) return {};
    // Made before the flags change, so every way out from here on restores them.
    TFlagsBack back{AControl};
    SetFlagsVisible(AControl, false);
    const QRectF target =
        ScaleRect(AControl->LocalRect().translated(-valid.left(), -valid.top()), AScale);
    QPainter painter;
    BeginScene(painter, bitmap);
    PaintControlTo(AControl, painter, target);
    painter.end();
    return bitmap;
  } catch (const std::exception&) {
    return {};
  }
}

// The first loop unites the valid bounds of those taking part, the second paints them in list
// order, so later entries lie on top.
QImage TExportBitmapUtil::SnapBitmap(const QList<TFeskComponent*>& AControls,
                                     bool AIgnoreInVisibleComs, float AScale) {
  QList<TFeskComponent*> taking;
  QRectF common;
  for (TFeskComponent* com : AControls) {
    if (!TakesPart(com, AIgnoreInVisibleComs)) continue;
    const QRectF valid = com->GetValidBound();
    // The first bound seeds the union. Starting from the default rectangle would always pull in
    // the origin.
    if (taking.isEmpty()) {
      common = valid;
    } else {
      // Side by side, so even a bound of zero width and height widens the union; QRectF::united
      // would skip it.
      common.setLeft(std::min(common.left(), valid.left()));
      common.setTop(std::min(common.top(), valid.top()));
      common.setRight(std::max(common.right(), valid.right()));
      common.setBottom(std::max(common.bottom(), valid.bottom()));
    }
    taking.append(com);
  }
  if (taking.isEmpty() || common.width() <= 0 || common.height() <= 0) return {};
  QImage bitmap = NewBitmap(common.size(), AScale);
  if (bitmap.isNull()) return {};

  QPainter painter;
  BeginScene(painter, bitmap);
  for (TFeskComponent* com : taking) {
    // Visibility, shown state and marks are all read before the first change, or the guard would
    // restore the picture's state.
    const bool wasVisible = ExplicitlyVisible(com);
    const bool wasShown = com->IsShow();
    QList<TComMarks> marks;
    CollectMarks(com, marks);
    // Each component gets back its own flags and selection, whatever happens.
    struct TRestore {
      TFeskComponent* Com;
      bool Visible;
      bool Shown;
      // Refers to the list declared just before the guard, which therefore outlives it.
      const QList<TComMarks>& Marks;
      ~TRestore() {
        // Runs at the end of each loop turn, so a component is back in its own state before the
        // next one is painted.
        for (const TComMarks& m : Marks) {
          m.Com->SetRemarkFlagVisible(m.Remark);
          m.Com->SetLinkFlagVisible(m.Link);
          m.Com->SetInteractiveFlagVisible(m.Interactive);
          m.Com->SetIsSelected(m.Selected);
        }
        if (Com->IsShow() != Shown) Com->SetIsShow(Shown);
        Com->SetVisible(Visible);
      }
    } restore{com, wasVisible, wasShown, marks};
    com->SetVisible(true);
    if (!wasShown) com->SetIsShow(true);
    for (const TComMarks& m : marks) {
      SetFlagsVisible(m.Com, false);
      m.Com->SetIsSelected(false);
    }
    // With the union's corner at (20, 10), a component at (50, 30) sized 100 by 40 is painted at
    // scale 2 into (60, 40, 200, 80).
    const QRectF bounds(com->Position(), com->Size());
    PaintControlTo(com, painter, ScaleRect(bounds.translated(-common.topLeft()), AScale));
  }
  painter.end();
  return bitmap;
}



// ---------------------------------------------------------------------------
// Page pictures.

namespace {

// A rectangle by its four sides; unlike QRectF it may be inverted.
struct TPicBox {
  double l = 0, t = 0, r = 0, b = 0;
  double Width() const { return r - l; }
  double Height() const { return b - t; }
  // Each side moves on its own, so a box may start inverted and take its first real sides from the
  // first rectangle.
  void Widen(const QRectF& ARect) {
    l = std::min(l, ARect.left());
    t = std::min(t, ARect.top());
    r = std::max(r, ARect.right());
    b = std::max(b, ARect.bottom());
  }
};

bool PicIsDevicePlatform(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile || APlatform == TFeskPlatform::MtPad ||
         APlatform == TFeskPlatform::MtDesktop;
}

bool PicIsInvisual(TFeskComponent* ACom) { return TFeskFactory::IsInvisualInteractiveCom(ACom->TypeID()); }

int PicTrunc(double AValue) { return static_cast<int>(std::trunc(AValue)); }
// The small allowance keeps floating-point noise from adding a pixel: 100.0000000001 gives 100,
// 100.2 gives 101.
int PicCeil(double AValue) { return static_cast<int>(std::ceil(AValue - 1e-9)); }

// Visits a group before its children, at every depth; ARoot itself is not visited by the callers'
// procedures, only what lies below it.
void PicForEachCom(TFeskGroup* AGroup, const std::function<void(TFeskComponent*)>& AProc) {
  if (AGroup == nullptr) return;
  for (TFeskComponent* com : AGroup->Items()) {
    AProc(com);
    if (auto* group = qobject_cast<TFeskGroup*>(com)) PicForEachCom(group, AProc);
  }
}

QImage PicNewBitmap(int AWidth, int AHeight) {
  if (AWidth <= 0 || AHeight <= 0) return {};
  QImage bitmap(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
  bitmap.setDevicePixelRatio(1.0);
  bitmap.fill(Qt::transparent);
  return bitmap;
}

// fromRgba keeps the alpha byte. The QColor constructor taking a QRgb would make every colour
// opaque.
QColor PicColor(quint32 AColor) { return QColor::fromRgba(AColor); }

TAlphaColor PicPageBackground(TFeskPageWorker* W) {
  if (TFeskPageDocument* doc = W->GetPageDocument()) return doc->GetBackgroundColor();
  return W->Params()->BackgroundColor();
}

// The content's clipping of its children as a switch.
void PicSetContentClip(TFeskPageWorkerContent* AContent, bool AClip) {
  AContent->setFlag(QGraphicsItem::ItemClipsChildrenToShape, AClip);
}

// Switches the grid off until the switches are undone.
void PicGridOff(TPictureSwitches& ASwitches, TFeskPageWorker* W) {
  TFeskWorkerParams* params = W->Params();
  const bool grid = params->IsShowGrid();
  params->SetIsShowGrid(false);
  // Holds the parameters by plain pointer, so the switches must be undone while the worker's
  // parameters still exist.
  ASwitches.Add([params, grid] { params->SetIsShowGrid(grid); });
}

void PicContentClip(TPictureSwitches& ASwitches, TFeskPageWorkerContent* AContent, bool AClip) {
  const bool was = AContent->flags() & QGraphicsItem::ItemClipsChildrenToShape;
  PicSetContentClip(AContent, AClip);
  // The undo may run later than the content lives, so it checks a guarded pointer.
  QPointer<TFeskPageWorkerContent> content(AContent);
  ASwitches.Add([content, was] {
    if (content != nullptr) PicSetContentClip(content, was);
  });
}

// Every component's own flags come back, whatever the setting says.
void PicFlagsOff(TPictureSwitches& ASwitches, TFeskGroup* ARoot) {
  // The selection is recorded with the marks, but the undo below puts back only the three flags.
  QList<TComMarks> marks;
  PicForEachCom(ARoot, [&marks](TFeskComponent* com) {
    marks.append({com, com->RemarkFlagVisible(), com->LinkFlagVisible(), com->InteractiveFlagVisible(),
                  com->IsSelected()});
    SetFlagsVisible(com, false);
  });
  // One guard per mark at the same index. The undo skips a component destroyed meanwhile instead
  // of following its plain pointer.
  QList<QPointer<TFeskComponent>> guards;
  for (const TComMarks& m : marks) guards.append(m.Com);
  ASwitches.Add([marks, guards] {
    for (qsizetype i = 0; i < marks.size(); ++i) {
      if (guards[i] == nullptr) continue;
      marks[i].Com->SetRemarkFlagVisible(marks[i].Remark);
      marks[i].Com->SetLinkFlagVisible(marks[i].Link);
      marks[i].Com->SetInteractiveFlagVisible(marks[i].Interactive);
    }
  });
}

void PicBordersAndHotSpotsOff(TPictureSwitches& ASwitches, TFeskGroup* ARoot) {
  PicForEachCom(ARoot, [&ASwitches](TFeskComponent* com) {
    // The undo tests this guard before it uses the plain panel pointer, which would dangle once
    // the panel is destroyed.
    QPointer<TFeskComponent> guard(com);
    if (auto* panel = qobject_cast<TFeskPanelGroupBase*>(com)) {
      const bool was = panel->VirtualBorderVisible();
      panel->SetVirtualBorderVisible(false);
      ASwitches.Add([guard, panel, was] {
        if (guard != nullptr) panel->SetVirtualBorderVisible(was);
      });
    } else if (qobject_cast<TFeskHotSpot*>(com) != nullptr) {
      const bool was = ExplicitlyVisible(com);
      com->SetVisible(false);
      ASwitches.Add([guard, was] {
        if (guard != nullptr) guard->SetVisible(was);
      });
    }
  });
}

void PicRotateButtonOff(TPictureSwitches& ASwitches, TFeskPageWorker* W) {
  TControl* button = W->RotateButton();
  if (button == nullptr) return;
  const bool was = button->isVisibleTo(button->parentItem());
  button->SetVisible(false);
  QPointer<TControl> guard(button);
  ASwitches.Add([guard, was] {
    if (guard != nullptr) guard->SetVisible(was);
  });
}

// The used area of the page (algorithm of the page picture's first step).
TPicBox PicValidRect(TFeskPageWorker* W, const TExportOptions& O) {
  // Left and top start high so that the first bound lowers them; right and bottom start at 0 and
  // never go below it. If nothing counts, the box stays inverted and becomes all zeros at the end.
  TPicBox v{10000, 10000, 0, 0};
  const TFeskPlatform p = W->GetPageDocumentPlatform();
  // One unit of tolerance on each side. On content from 0 to 375, a bound ending at 376 still
  // counts, while one ending at 377 is left out on device pages.
  const QRectF inside = W->Content()->LocalRect().adjusted(-1, -1, 1, 1);
  for (TFeskComponent* com : W->GetRootGroup()->Items()) {
    if (PicIsInvisual(com)) continue;
    const QRectF bound = com->GetValidBound();
    // Included comment components skip the inside test, so they can widen the picture past the
    // page.
    if (com->IsCommentCom()) {
      if (!O.IsIncludeCommentComs) continue;
    } else if (PicIsDevicePlatform(p) && !inside.contains(bound)) {
      continue;
    }
    v.Widen(bound);
  }
  if (v.Width() <= 0 || v.Height() <= 0) v = TPicBox{};
  return v;
}

}  // namespace

// Returns nullptr for anything but a comment component. The image inside the result may still be
// null when the component has no area.
std::unique_ptr<TFeskComSnapBmpData> TExportBitmapUtil::SnapComBmpData(TFeskComponent* ACom, float AScale) {
  if (ACom == nullptr || !ACom->IsCommentCom()) return nullptr;
  return std::make_unique<TFeskComSnapBmpData>(SnapBitmap(ACom, AScale), ACom->Position());
}

QImage TExportBitmapUtil::SnapBitmapWithImg(TFeskPageWorker* APageWorker, const TExportOptions& AOptions) {
  float scale = 0;
  return SnapBitmapWithImg(APageWorker, AOptions, scale);
}

// V is the used area and U the picture's box, both unscaled. C is where the content lies in the
// picture, S where the shell lies, and q the shift for components painted singly. OImgScale is
// written once the scale is settled, so the returns before that leave the caller's value alone.
QImage TExportBitmapUtil::SnapBitmapWithImg(TFeskPageWorker* W, const TExportOptions& O, float& OImgScale) {
  if (W == nullptr || W->Content() == nullptr || W->GetRootGroup() == nullptr) return {};
  TFeskPageWorkerContent* content = W->Content();
  TFeskRootGroup* root = W->GetRootGroup();
  const TFeskPlatform p = W->GetPageDocumentPlatform();
  const bool device = PicIsDevicePlatform(p);
  const bool phoneOrPad = p == TFeskPlatform::MtMobile || p == TFeskPlatform::MtPad;
  const QRectF P = W->ShellFramePadding();
  const bool jpg = O.BitmapType() == TBitmapType::BtJPG;
  const bool transparent = O.IsTransparentBackground();
  const bool withShell = O.IsIncludeDeviceShell && device;

  const TPicBox V = PicValidRect(W, O);
  QRectF C = content->LocalRect();
  QPointF q(0, 0);
  const QMarginsF& M = O.Margin;
  TPicBox U;
  QRectF S;
  switch (p) {
    case TFeskPlatform::MtCustom:
      // U reads C before C moves. With margins of 10 and a page of 300 by 200, the picture
      // measures 320 by 220 and the content starts at (10, 10).
      U = {-M.left(), -M.top(), C.right() + M.right(), C.bottom() + M.bottom()};
      C.translate(M.left(), M.top());
      q = C.topLeft();
      break;
    case TFeskPlatform::MtBlank:
      if (O.IsExportValidRect) {
        // Crops to the used area: with V from 40 to 140 and margins of 5, U spans 35 to 145 and
        // everything moves by -35, so a component at 40 lands at 5.
        C.translate(-V.l + M.left(), -V.t + M.top());
        U = {V.l - M.left(), V.t - M.top(), V.r + M.right(), V.b + M.bottom()};
        q = C.topLeft();
      } else {
        U = {C.left(), C.top(), C.right(), C.bottom()};
      }
      break;
    case TFeskPlatform::MtWeb:
      if (O.IsExportValidRect) {
        // Overhang on the left moves the content right and widens the box by the same amount: V.l
        // = -30 shifts by 30 and adds 30 to the width.
        if (V.l < 0) {
          C.translate(std::abs(V.l), 0);
          q.setX(C.left());
        }
        // The picture starts at the page top; only the top and bottom margins apply.
        U = {0, 0, std::max<double>(V.r, W->Width()) - std::min(V.l, 0.0), V.b + M.top() + M.bottom()};
        C.translate(0, M.top());
        q.setY(M.top());
      } else {
        U = {C.left(), C.top(), C.right(), C.bottom()};
      }
      break;
    default: {
      if (withShell) {
        S = W->LocalRect();
        C.translate(PicTrunc(P.left()), PicTrunc(P.top()));
        // Overhang that stays within the shell's padding adds no width. With a padding of 20, V.l
        // = -10 leaves x0 at 0, while V.l = -30 gives x0 = -30 and a box wider by 30.
        const double x0 = V.l + P.left() <= 0 ? V.l : 0;
        const double y0 = V.t + P.top() <= 0 ? V.t : 0;
        const double r = std::max(PicTrunc(P.left()) + V.r, S.right());
        const double b = std::max(PicTrunc(P.top()) + V.b, S.bottom());
        U = {0, 0, r - x0, b - y0};
      } else {
        U = {0, 0, std::max(C.right(), V.r) - std::min(V.l, 0.0), std::max(C.bottom(), V.b) - std::min(V.t, 0.0)};
      }
      if (V.l < 0) C.translate(std::abs(V.l), 0);
      if (p == TFeskPlatform::MtDesktop && V.t < 0) C.translate(0, std::abs(V.t));
      if (withShell) {
        const double top = p == TFeskPlatform::MtDesktop ? PicTrunc(C.top() - P.top()) : S.top();
        // The shell follows the content to the right, keeping the padding between them: with a
        // padding of 20 and V.l = -30, C starts at 50 and S at 30.
        S.moveTopLeft(QPointF(PicTrunc(C.left() - P.left()), top));
      }
      q = C.topLeft();
      break;
    }
  }

  float s = O.Scale;
  // With IsExportValidRect and no margins, a page without a used area ends here. Nothing has been
  // switched yet, so there is nothing to undo.
  if ((U.Width() == 0 || U.Height() == 0) && (p == TFeskPlatform::MtWeb || p == TFeskPlatform::MtBlank)) {
    U = {0, 0, 100, 100};
    if (p == TFeskPlatform::MtWeb) U = {0, 0, W->Width() * s, s};
    // U already counts pixels in this branch, so no scale is applied to it again.
    QImage empty = PicNewBitmap(PicCeil(U.Width()), PicCeil(U.Height()));
    if (empty.isNull()) return {};
    if (jpg) {
      empty.fill(QColor(0xFF, 0xFF, 0xFF));
    } else if (!transparent) {
      empty.fill(PicColor(PicPageBackground(W)));
    }
    return empty;
  }
  // A given width replaces the scale on phones and pads: 750 for a box 375 wide gives 2. If the
  // box is 4000 high, that would make 8000 pixels, so the scale drops to 1.5.
  if (O.Width != 0 && phoneOrPad && U.Width() > 0) {
    s = O.Width / static_cast<float>(U.Width());
    if (RoundHalfEvenInt(U.Height() * s) > 6000) s = static_cast<float>(6000 / U.Height());
  }
  // Keeps both sides within 6000 pixels and the proportions intact: 8000 by 3000 at scale 1
  // becomes 6000 by 2250 at 0.75.
  if (U.Width() * s > 6000 || U.Height() * s > 6000) {
    s = static_cast<float>(std::min(6000 / U.Width(), 6000 / U.Height()));
  }
  OImgScale = s;
  int w = RoundHalfEvenInt(U.Width() * s);
  if (w > 6000) {
    w = PicTrunc(U.Width() * s);
  } else if (O.Width != 0 && phoneOrPad && w != static_cast<int>(O.Width) && O.Width < 6000 &&
             U.Height() * s != 6000) {
    w = static_cast<int>(O.Width);
  }
  int h = RoundHalfEvenInt(U.Height() * s);
  if (h > 6000) h = PicTrunc(U.Height() * s);
  QImage bitmap = PicNewBitmap(w, h);
  if (bitmap.isNull()) return {};

  TPictureSwitches switches;
  PicGridOff(switches, W);
  root->SelNone(true);
  // JPG stores no transparency, so areas nobody paints need a colour of their own.
  if (jpg) bitmap.fill(QColor(0xFF, 0xFF, 0xFF));
  QPainter painter;
  BeginScene(painter, bitmap);
  // Declared after the image and the switches, so when an exception passes through, painting ends
  // first, while the image still exists.
  struct TPainterEnd {
    QPainter& Painter;
    ~TPainterEnd() {
      if (Painter.isActive()) Painter.end();
    }
  } painterEnd{painter};
  if (withShell) {
    // A separate set of switches for this block: the button needs hiding only while the shell is
    // painted.
    TPictureSwitches button;
    PicRotateButtonOff(button, W);
    W->PaintShellFrame(painter, S, s);
  }
  if (!transparent) {
    // On device pages only the content gets the page colour, leaving the shell and any overhang
    // around it alone. Other pages are filled up to the margins.
    const QRectF area = device ? C : QRectF(0, 0, U.Width(), U.Height());
    painter.fillRect(ScaleRect(area, s), PicColor(PicPageBackground(W)));
  }

  PicBordersAndHotSpotsOff(switches, root);
  PicFlagsOff(switches, root);
  root->SetIsDrawNoShowState(false);
  QPointer<TFeskRootGroup> rootGuard(root);
  switches.Add([rootGuard] {
    if (rootGuard != nullptr) rootGuard->SetIsDrawNoShowState(true);
  });
  PicContentClip(switches, content, true);

  // A list of its own, so the loops keep their items and order even if the root's list changes.
  const QList<TFeskComponent*> items = root->Items();
  if (withShell) {
    // Each component through the page's clipping; comment components may reach outside.
    // Each top-level component gets its own visibility back afterwards.
    struct TVisibleBack {
      QList<QPair<QPointer<TFeskComponent>, bool>> Items;
      ~TVisibleBack() {
        for (const auto& [com, visible] : Items)
          if (com != nullptr) com->SetVisible(visible);
      }
    } visibleBack;
    // Every visibility is recorded before the first component is hidden.
    for (TFeskComponent* com : items) visibleBack.Items.append({com, ExplicitlyVisible(com)});
    for (TFeskComponent* com : items) com->SetVisible(false);
    // The content is painted once per component with only that one visible. This lets the clipping
    // differ: it is on for ordinary components and off for comment components, which may reach
    // past the page.
    for (TFeskComponent* com : items) {
      if (PicIsInvisual(com) || qobject_cast<TFeskHotSpot*>(com) != nullptr) continue;
      if (com->IsCommentCom() && !O.IsIncludeCommentComs) continue;
      com->SetVisible(true);
      PicSetContentClip(content, !com->IsCommentCom());
      PaintControlTo(content, painter, ScaleRect(C, s));
      com->SetVisible(false);
    }
  } else {
    for (TFeskComponent* com : items) {
      if (PicIsInvisual(com) || qobject_cast<TFeskHotSpot*>(com) != nullptr) continue;
      com->SetIsSelected(false);
      com->SetIsHovered(false);
      if (com->IsCommentCom() && !O.IsIncludeCommentComs) continue;
      // Positions are relative to the content, so q adds the content's shift: with margins of 10,
      // a component at (5, 5) is painted at (15, 15) times the scale.
      const QRectF bounds(com->Position(), com->Size());
      PaintControlTo(com, painter, ScaleRect(bounds.translated(q), s));
    }
  }
  // The border needs only the painter, so the page goes back to its editing state first.
  switches.Restore();

  if (O.IsIncludeBorderLine) {
    // The line grows with the scale but never drops below one pixel.
    const int lineWidth = std::max(1, RoundHalfEvenInt(s));
    QPen pen(PicColor(0xFF303030), lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = lineWidth / 2.0;
    // Set in by half the pen so the full line stays inside: with w = 100 and a line of 2, the
    // rectangle runs from 1 to 99 and the stroke covers 0 to 100.
    painter.drawRect(QRectF(half, half, w - lineWidth, h - lineWidth));
  }
  painter.end();
  OImgScale = s;
  return bitmap;
}

namespace {

// The union of every component's valid bounds, children placed by their
// group's valid top-left; (0, 0, 0, 0) for an empty root.
void PicExportUnion(TFeskGroup* AGroup, const QPointF& AOffset, TPicBox& AUnion) {
  // Nothing is filtered, so hidden and comment components count too. A child bound at (10, 5) in a
  // group whose valid corner is (50, 20) counts as (60, 25).
  for (TFeskComponent* com : AGroup->Items()) {
    const QRectF bound = com->GetValidBound().translated(AOffset);
    AUnion.Widen(bound);
    if (auto* group = qobject_cast<TFeskGroup*>(com)) PicExportUnion(group, bound.topLeft(), AUnion);
  }
}

// Hides what belongs to editing for the HTML-use picture. Each component's
// own flags, visibility and opacity come back with the switches.
void PicExportSwitchOff(TPictureSwitches& ASwitches, TFeskPageWorker* W, const TExportOptions& O) {
  PicRotateButtonOff(ASwitches, W);
  TFeskRootGroup* root = W->GetRootGroup();
  PicFlagsOff(ASwitches, root);
  // Allows one unit of overhang on the right and bottom only; a bound that begins left of or above
  // 0 is outside.
  const QRectF inside(0, 0, W->Content()->Width() + 1, W->Content()->Height() + 1);
  struct TComLook {
    QPointer<TFeskComponent> Com;
    bool Visible;
    float Opacity;
  };
  QList<TComLook> looks;
  // Taken for the whole tree before any visibility or opacity changes below.
  PicForEachCom(root, [&looks](TFeskComponent* com) {
    looks.append({com, ExplicitlyVisible(com), com->Opacity()});
  });
  ASwitches.Add([looks] {
    for (const TComLook& look : looks) {
      if (look.Com == nullptr) continue;
      look.Com->SetVisible(look.Visible);
      look.Com->SetOpacity(look.Opacity);
    }
  });
  // First everything becomes visible, even components that were hidden; the comment rules that
  // follow then hide some again.
  PicForEachCom(root, [&](TFeskComponent* com) {
    com->SetVisible(true);
    if (O.IsIncludeOverBoundsCommentComs) com->SetOpacity(1);
  });
  if (!O.IsIncludeCommentComs) {
    PicForEachCom(root, [](TFeskComponent* com) {
      if (com->IsCommentCom()) com->SetVisible(false);
    });
  } else if (!O.IsIncludeOverBoundsCommentComs) {
    // Only top-level components are tested, because their bounds are in the same coordinates as
    // the content's rectangle.
    for (TFeskComponent* com : root->Items()) {
      if (com->IsCommentCom() && !inside.contains(com->GetValidBound())) com->SetVisible(false);
    }
  }
  root->SelNone(true);
  PicGridOff(ASwitches, W);
  if (!W->GetIsPreview()) {
    // Leaving the preview shows comment components; the picture keeps the user's choice.
    TFeskWorkerParams* params = W->Params();
    const bool comments = params->IsDisplayCommentComs();
    QPointer<TFeskPageWorker> worker(W);
    // Must be undone after the preview has been left, since leaving it would overwrite the choice.
    // Keep it ahead of the preview switch.
    ASwitches.Add([worker, comments] {
      if (worker != nullptr) worker->Params()->SetIsDisplayCommentComs(comments);
    });
    W->SetIsPreview(true);
    ASwitches.Add([worker] {
      if (worker != nullptr) worker->SetIsPreview(false);
    });
  }
}

}  // namespace

QImage SnapBitmapWithExport(TFeskPageWorker* APageWorker, const TExportOptions& AOptions) {
  QPointF offset;
  return SnapBitmapWithExport(APageWorker, AOptions, offset);
}

// AOffset relates the picture to content coordinates. It starts as the corner of the components'
// union, and most branches replace it. A missing worker, content or root gives a null image and
// leaves AOffset untouched.
QImage SnapBitmapWithExport(TFeskPageWorker* W, const TExportOptions& O, QPointF& AOffset) {
  if (W == nullptr || W->Content() == nullptr || W->GetRootGroup() == nullptr) return {};
  try {
    TFeskPageWorkerContent* content = W->Content();
    const TFeskPlatform p = W->GetPageDocumentPlatform();
    const QRectF P = W->ShellFramePadding();
    const bool jpg = O.BitmapType() == TBitmapType::BtJPG;
    const bool transparent = O.IsTransparentBackground();
    // The page editor's scene has no scale of its own: z is the asked zoom.
    const double z = O.Scale;

    TPicBox V{6000, 6000, -1, -1};
    PicExportUnion(W->GetRootGroup(), QPointF(), V);
    const bool emptyRoot = W->GetRootGroup()->Items().isEmpty();
    // Without components the start values would remain as an inverted box, so zeros take their
    // place.
    if (emptyRoot) V = TPicBox{};
    AOffset = QPointF(V.l, V.t);

    // The item painted in the end: the content alone, or the whole worker when the shell or the
    // worker's own background belongs in the picture. T is that item's unscaled place in the
    // picture.
    QGraphicsItem* control = content;
    double width = 0;
    double height = 0;
    QRectF T;
    const double cw = content->Width();
    const double ch = content->Height();
    if (PicIsDevicePlatform(p) && O.IsIncludeOverBoundsComs) {
      if (O.IsIncludeDeviceShell) {
        control = W;
        // With a padding of 20, a worker 400 wide and V.l = -30, the width is 380 + 30 = 410 and T
        // starts at 10, provided V.r is at most 380. Overhang within the padding leaves the width
        // at 400 and T at 0.
        width = std::max<double>(W->Width() - P.left(), V.r) + (V.l < -P.left() ? std::abs(V.l) : P.left());
        height = std::max<double>(W->Height() - P.top(), V.b) + (V.t < -P.top() ? std::abs(V.t) : P.top());
        T = QRectF(V.l + P.left() < 0 ? std::abs(V.l) - P.left() : 0, V.t + P.top() < 0 ? std::abs(V.t) - P.top() : 0,
                   W->Width(), W->Height());
        AOffset = QPointF(-P.left(), -P.top());
      } else {
        // Content 375 wide with components from -25 to 390 gives a width of 415, and the content
        // starts at 25.
        width = std::max(cw, V.r) - std::min(V.l, 0.0);
        height = std::max(ch, V.b);
        T = QRectF(V.l < 0 ? std::abs(V.l) : 0, V.t < 0 ? std::abs(V.t) : 0, cw, ch);
        AOffset = QPointF(std::min(V.l, 0.0), std::min(V.t, 0.0));
      }
    } else if (PicIsDevicePlatform(p)) {
      if (O.IsIncludeDeviceShell) {
        control = W;
        width = W->Width();
        height = W->Height();
        AOffset = QPointF(-P.left(), -P.top());
      } else {
        width = cw;
        height = ch;
        AOffset = QPointF();
      }
      T = QRectF(0, 0, width, height);
    } else {
      if (!transparent) control = W;
      if (p == TFeskPlatform::MtWeb) {
        width = W->Width();
        // The height follows the lowest component, not the worker. T keeps the worker's full
        // height, and the image cuts off the rest.
        height = emptyRoot ? 100 : std::max(V.b, 1.0);
        T = QRectF(0, 0, W->Width(), W->Height());
        AOffset = QPointF();
        if (O.IsIncludeCommentComs || O.IsIncludeOverBoundsComs) {
          width = std::max<double>(W->Width(), V.r) - std::min(V.l, 0.0);
          T.moveLeft(std::abs(std::min(V.l, 0.0)));
          AOffset.setX(std::min(V.l, 0.0));
        }
      } else if (p == TFeskPlatform::MtBlank) {
        if (emptyRoot) {
          width = 100;
          height = 100;
          T = QRectF(0, 0, W->Width(), W->Height());
        } else {
          width = std::max(V.Width(), 1.0);
          height = std::max(V.Height(), 1.0);
          // Moves the union's corner to the picture's corner: a union from (40, 30) to (240, 130)
          // gives 200 by 100 and places the worker or content at (-40, -30).
          T = QRectF(-V.l, -V.t, W->Width(), W->Height());
        }
      } else {
        width = cw;
        height = ch;
        T = QRectF(0, 0, width, height);
      }
    }

    QImage bitmap = PicNewBitmap(RoundHalfEvenInt(width * O.Scale), RoundHalfEvenInt(height * O.Scale));
    if (bitmap.isNull()) return {};
    const QRectF target = ScaleRect(T, O.Scale);

    TPictureSwitches switches;
    if (transparent) {
      TFeskWorkerParams* params = W->Params();
      // Read before the colour is replaced. The page fill further down runs only without
      // transparency, so it does not pick up the temporary colour.
      const TAlphaColor background = params->BackgroundColor();
      params->SetBackgroundColor(0x00FFFFFF);
      switches.Add([params, background] { params->SetBackgroundColor(background); });
    }
    PicExportSwitchOff(switches, W, O);

    if (jpg) bitmap.fill(QColor(0xFF, 0xFF, 0xFF));
    QPainter painter;
    BeginScene(painter, bitmap);
    // Needed only when the content is painted alone; the worker brings its own background.
    if (control != W && !transparent) painter.fillRect(target, PicColor(PicPageBackground(W)));
    PaintControlTo(control, painter, target);

    // From here on the painter counts in page units, so values in pixels are divided by z. A zoom
    // of 0 has already left with the null image.
    painter.scale(z, z);
    if (O.IsIncludeBorderLine) {
      // A zoom below one half gives 0, which Qt draws as a line one pixel wide.
      const int t = RoundHalfEvenInt(z);
      double left = target.left() / z;
      double top = target.top() / z;
      if (V.l < 0) left = V.l;
      if (V.t < 0) top = V.t;
      QRectF border(left + t / 2.0, top + t / 2.0, RoundHalfEvenInt(width) - t / 2.0,
                    RoundHalfEvenInt(height) - t / 2.0);
      if (p == TFeskPlatform::MtBlank && !emptyRoot) border = QRectF(V.l, V.t, V.Width(), V.Height());
      painter.setPen(QPen(PicColor(0xFF303030), t, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(border);
    }
    const QString watermark = O.Watermark.trimmed();
    if (!watermark.isEmpty()) {
      QFont font = painter.font();
      // In page units, so the text grows with the zoom: 72 pixels at zoom 2.
      font.setPixelSize(36);
      painter.setFont(font);
      const double textHeight = QFontMetricsF(font).height();
      // Thirty units above the lower edge: an image 1600 pixels high at zoom 2 gives 800 - 30 =
      // 770.
      const double bottom = bitmap.height() / z - 30;
      painter.setPen(PicColor(0x88FFFFFF));
      painter.drawText(QRectF(30, bottom - textHeight, bitmap.width() / z - 60, textHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, watermark);
    }
    painter.end();
    return bitmap;
  } catch (const std::exception& error) {
    // The error is logged and then passed on unchanged, so the caller still has to handle it.
    // AOffset may already have been changed by then.
    TFeskLogger::Submit(QStringLiteral("UFeskPageworkerExportBitmapUtil.SnapBitmapWithExport"),
                        QString::fromUtf8(error.what()));
    throw;
  }
}

}  // namespace tavlo
