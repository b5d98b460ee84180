#include "editor/export_bitmap_util.h"

#include <QPainter>
#include <algorithm>
#include <exception>

#include "components/base/fesk_component.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "foundation/app_option.h"
#include "foundation/rounding.h"
#include "platform/control_bitmap.h"

namespace tavlo {

namespace {

QRectF ScaleRect(const QRectF& ARect, float AScale) {
  return QRectF(ARect.left() * AScale, ARect.top() * AScale, ARect.width() * AScale,
                ARect.height() * AScale);
}

QImage NewBitmap(const QSizeF& ASize, float AScale) {
  const int w = RoundHalfEvenInt(ASize.width() * AScale);
  const int h = RoundHalfEvenInt(ASize.height() * AScale);
  if (w <= 0 || h <= 0) return {};
  QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
  bitmap.setDevicePixelRatio(1.0);
  bitmap.fill(Qt::transparent);
  return bitmap;
}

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
  TFeskComponent* Com;
  bool Remark;
  bool Link;
  bool Interactive;
  bool Selected;
};

void CollectMarks(TFeskComponent* ACom, QList<TComMarks>& AMarks) {
  AMarks.append({ACom, ACom->RemarkFlagVisible(), ACom->LinkFlagVisible(),
                 ACom->InteractiveFlagVisible(), ACom->IsSelected()});
  if (auto* group = qobject_cast<TFeskGroup*>(ACom)) {
    for (TFeskComponent* child : group->Items()) CollectMarks(child, AMarks);
  }
}

// The component's own visibility, whether or not the editor itself is shown.
bool ExplicitlyVisible(TFeskComponent* ACom) {
  QGraphicsItem* parent = ACom->parentItem();
  return parent != nullptr ? ACom->isVisibleTo(parent) : ACom->isVisible();
}

bool TakesPart(TFeskComponent* ACom, bool AIgnoreInVisibleComs) {
  if (ACom == nullptr) return false;
  if (!AIgnoreInVisibleComs) return true;
  return ACom->IsShow() && ExplicitlyVisible(ACom) &&
         !TFeskFactory::IsInvisualInteractiveCom(ACom->TypeID());
}

}  // namespace

QImage TExportBitmapUtil::SnapBitmap(TFeskComponent* AControl, float AScale) {
  if (AControl == nullptr) return {};
  // The flags come back as the setting has them, also after an error.
  struct TFlagsBack {
    TFeskComponent* Com;
    ~TFlagsBack() { SetFlagsVisible(Com, GetAppOption().Worker().IsShowComLinkFlag); }
  };
  try {
    QRectF valid = AControl->GetValidBound();
    valid.moveTopLeft(AControl->mapFromParent(valid.topLeft()));
    QImage bitmap = NewBitmap(valid.size(), AScale);
    if (bitmap.isNull()) return {};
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

QImage TExportBitmapUtil::SnapBitmap(const QList<TFeskComponent*>& AControls,
                                     bool AIgnoreInVisibleComs, float AScale) {
  QList<TFeskComponent*> taking;
  QRectF common;
  for (TFeskComponent* com : AControls) {
    if (!TakesPart(com, AIgnoreInVisibleComs)) continue;
    const QRectF valid = com->GetValidBound();
    if (taking.isEmpty()) {
      common = valid;
    } else {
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
    const bool wasVisible = ExplicitlyVisible(com);
    const bool wasShown = com->IsShow();
    QList<TComMarks> marks;
    CollectMarks(com, marks);
    // Each component gets back its own flags and selection, whatever happens.
    struct TRestore {
      TFeskComponent* Com;
      bool Visible;
      bool Shown;
      const QList<TComMarks>& Marks;
      ~TRestore() {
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
    const QRectF bounds(com->Position(), com->Size());
    PaintControlTo(com, painter, ScaleRect(bounds.translated(-common.topLeft()), AScale));
  }
  painter.end();
  return bitmap;
}

}  // namespace tavlo
