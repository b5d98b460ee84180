/*
 * Builds one hidden control per entry of a fixed item list, then shows those that the selected
 * component supports. Refresh takes the selection from the page worker, asks the component for its
 * action kinds, fills the matching controls and places the bar. Control changes go the other way,
 * through ExecuteAction, which writes the value to the component and then notifies
 * OnActionExecute. While controls are being filled, a dynamic property marks the refresh so that
 * the colour box does not write its value back.
 */
#include "editor/overlays/assist_toolbar.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>
#include <QScopeGuard>
#include <cmath>
#include <memory>

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "core/assist_toolbar_com.h"
#include "editor/page_worker.h"
#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "properties/combo_color_box.h"
#include "toolkit/edit_combo_box.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

constexpr int kAssistBarHeight = 22;
constexpr int kAssistItemSize = 18;
constexpr int kAssistComboWidth = 160;
constexpr int kAssistGap = 4;

// Gives null for a null object as well as for one without the interface, so callers need one test
// for both.
IAssistToolbarCom* AssistOf(QObject* ACom) { return dynamic_cast<IAssistToolbarCom*>(ACom); }

}  // namespace

TFeskComAssistItem TFeskComAssistItem::Create(TFeskComAssistActionKind AKind, TFeskAssistControlType AControlType,
                                              const QString& AIconAssets, const QString& ATooltip) {
  TFeskComAssistItem item;
  item.Kind = AKind;
  item.ControlType = AControlType;
  item.IconAssets = AIconAssets;
  item.Tooltip = ATooltip;
  return item;
}

// The list is built on the first call and kept, so the tooltips stay as the text table gave them
// then.
TFeskComAssistConfig& TFeskComAssistConfig::Instance() {
  static TFeskComAssistConfig config;
  return config;
}

TFeskComAssistConfig::TFeskComAssistConfig() {
  using K = TFeskComAssistActionKind;
  using C = TFeskAssistControlType;
  using M = TFeskMessageID;
  const auto add = [this](K kind, C control, const char* picture, const QString& tip) {
    FItems << TFeskComAssistItem::Create(kind, control, QString::fromLatin1(picture), tip);
  };
  // The combo branch of CreateItems reads neither picture nor hint, so both stay empty.
  add(K::asList, C::actComboEdit, "", QString());
  add(K::asPlay, C::actButton, "play_s", Msg(M::msgPreview));
  // Crop and slice stand before the import, so an image shows crop, slice,
  // import, rotate and the flips; no other kind offers them.
  add(K::asCrop, C::actButton, "crop", Msg(M::msgCropImage));
  add(K::asBreak, C::actButton, "break", Msg(M::msgSliceImage));
  add(K::asMultiImage, C::actButton, "image", Msg(M::msgInsertImage));
  add(K::asImg, C::actButton, "image", Msg(M::msgInsertImage));
  add(K::asAdd, C::actButton, "plus", Msg(M::msgAdd));
  add(K::asDelete, C::actButton, "delete_prop", Msg(M::msgDelete));
  add(K::asColor, C::actColorBox, "", Msg(M::msgPropTitleColor));
  add(K::asRotation, C::actButton, "rotation", Msg(M::msgRotation));
  add(K::asVFlip, C::actButton, "vflip", Msg(M::msgPropTitleFlipVertical));
  add(K::asHFlip, C::actButton, "hflip", Msg(M::msgPropTitleFlipHorizontal));
  add(K::asUp, C::actButton, "tofront", Msg(M::msgBringUp));
  add(K::asDown, C::actButton, "toback", Msg(M::msgSendBack));
}

// The bar starts without a parent because a view may not exist yet; UpdatePos attaches it later.
TAssistToolbar::TAssistToolbar(TFeskPageWorker* APageWorker) : TCustomToolBar(nullptr), FPageWorker(APageWorker) {
  CreateItems();
  hide();
}

TAssistToolbar::~TAssistToolbar() = default;

void TAssistToolbar::CreateItems() {
  for (const TFeskComAssistItem& item : TFeskComAssistConfig::Instance().Items()) {
    // Copied so that the handlers below can capture it by value; they outlive this loop.
    const TFeskComAssistActionKind kind = item.Kind;
    QWidget* control = nullptr;
    switch (item.ControlType) {
      case TFeskAssistControlType::actButton: {
        auto* button = new TLSSpeedButton(this);
        // Without a picture the button stays blank but still works.
        if (std::unique_ptr<QImage> picture = LoadBitmapFromResourceKey(item.IconAssets))
          button->SetBitmap(QPixmap::fromImage(*picture));
        button->SetHoverAlpha(0.1f);
        button->setToolTip(item.Tooltip);
        button->resize(kAssistItemSize, kAssistItemSize);
        button->OnClick = [this, button, kind](QObject*) {
          // The button is off while its action runs, and usable again after a failure.
          button->setEnabled(false);
          const auto enableAgain = qScopeGuard([button] { button->setEnabled(true); });
          ExecuteAction(kind, QVariant());
        };
        control = button;
        break;
      }
      case TFeskAssistControlType::actComboEdit: {
        auto* combo = new TCustomEditComboBox(this);
        combo->resize(kAssistComboWidth, kAssistItemSize);
        combo->SetItemHeight(24);
        combo->OnChange = [this, combo, kind](QObject*) { ExecuteAction(kind, combo->ItemIndex()); };
        control = combo;
        break;
      }
      case TFeskAssistControlType::actColorBox: {
        auto* box = new TLsComboColorBox(this);
        box->SetIsUseAlpha(false);
        box->SetIsUseGradient(false);
        box->SetShowRecentColors(false);
        box->SetShowFavoriteolors(false);
        box->SetShowArrow(false);
        box->setToolTip(item.Tooltip);
        box->resize(kAssistItemSize, kAssistItemSize);
        box->OnChanged = [this, box, kind](QObject*) {
          // A change reported while UpdateItems fills the box is not the user's choice and must
          // not reach the component.
          if (property("tavloRefreshing").toBool()) return;
          // An opaque colour such as 0xFF000000 exceeds a signed 32-bit integer, so it travels as
          // 64 bits; UpdateItems reads it back the same way.
          ExecuteAction(kind, static_cast<qlonglong>(box->Color()));
        };
        control = box;
        break;
      }
    }
    // The kind is stored on the widget itself, which lets ItemControl and UpdateItems match
    // controls without a second list.
    control->setProperty("tavloAssistKind", static_cast<int>(kind));
    control->hide();
    FItemControls << control;
  }
}

QWidget* TAssistToolbar::ItemControl(TFeskComAssistActionKind AKind) const {
  for (QWidget* control : FItemControls) {
    if (control->property("tavloAssistKind").toInt() == static_cast<int>(AKind)) return control;
  }
  return nullptr;
}

// The stored pointer turns null when the component is destroyed, and so does this result.
TFeskComponent* TAssistToolbar::CurrentSelCom() const { return qobject_cast<TFeskComponent*>(FCurrentSelCom.data()); }

void TAssistToolbar::SetCurrentSelCom(TFeskComponent* Value) { FCurrentSelCom = Value; }

void TAssistToolbar::ShowSelf() { show(); }

void TAssistToolbar::HideSelf() { hide(); }

// The viewport is chosen so that the bar's position uses the same coordinates that mapFromScene
// returns. Null until the page has a scene with a view.
QWidget* TAssistToolbar::PlacementParent() const {
  if (FPageWorker == nullptr || FPageWorker->scene() == nullptr) return nullptr;
  const QList<QGraphicsView*> views = FPageWorker->scene()->views();
  return views.isEmpty() ? nullptr : views.first()->viewport();
}

void TAssistToolbar::Refresh() {
  raise();
  TFeskGroup* group = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  TFeskComponent* com = group != nullptr ? group->GetSelOneItem() : nullptr;
  SetCurrentSelCom(com);
  IAssistToolbarCom* assist = AssistOf(com);
  FActionKinds = assist != nullptr ? assist->GetKinds() : TFeskComAssistActionKinds();
  // Also reached when no component is selected or it lacks the interface, since the kinds are then
  // empty.
  if (FActionKinds.Empty()) {
    FCanShow = false;
    HideSelf();
    return;
  }
  // The order matters: UpdateItems measures the bar, and UpdatePos needs that size and reads
  // FCanShow to decide on visibility.
  UpdateItems();
  FCanShow = true;
  UpdatePos();
}

void TAssistToolbar::UpdateItems() {
  IAssistToolbarCom* assist = AssistOf(FCurrentSelCom);
  setProperty("tavloRefreshing", true);
  // The guard clears the mark even if filling a control throws.
  const auto done = qScopeGuard([this] { setProperty("tavloRefreshing", false); });
  for (QWidget* control : FItemControls) {
    const auto kind = static_cast<TFeskComAssistActionKind>(control->property("tavloAssistKind").toInt());
    const bool shown = FActionKinds.Contains(kind);
    control->setVisible(shown);
    if (!shown || assist == nullptr) continue;
    if (auto* combo = qobject_cast<TCustomEditComboBox*>(control)) {
      combo->SetTargetCom(FCurrentSelCom);
      QStringList names;
      if (auto* group = qobject_cast<TFeskGroup*>(FCurrentSelCom.data())) {
        // Children are listed in the group's order, by alias or, without one, by caption. For a
        // component that is not a group the list stays empty.
        for (TFeskComponent* child : group->Items())
          names << (child->Alias().isEmpty() ? child->Caption() : child->Alias());
      }
      combo->SetItems(names);
      QVariant index;
      assist->GetValue(kind, index);
      // A component that supplies no index leaves the variant invalid, which becomes -1.
      combo->SetItemIndex(index.isValid() ? index.toInt() : -1);
    } else if (auto* box = qobject_cast<TLsComboColorBox*>(control)) {
      QVariant color;
      assist->GetValue(kind, color);
      box->SetColor(static_cast<TAlphaColor>(color.toLongLong()));
    }
  }
  MeasureSize();
}

void TAssistToolbar::UpdatePos() {
  if (parentWidget() == nullptr) {
    QWidget* target = PlacementParent();
    if (target == nullptr) return;
    // Qt hides a widget when its parent changes; setVisible further down shows it again.
    setParent(target);
  }
  TFeskComponent* com = CurrentSelCom();
  if (com == nullptr || FPageWorker == nullptr || FPageWorker->scene() == nullptr) return;
  const QRectF exact = com->mapRectToScene(com->LocalRect());
  const QRect R(QPoint(static_cast<int>(std::round(exact.left())), static_cast<int>(std::round(exact.top()))),
                QSize(static_cast<int>(std::round(exact.width())), static_cast<int>(std::round(exact.height()))));
  const QList<QGraphicsView*> views = FPageWorker->scene()->views();
  // P is the corner in view coordinates and serves as the base of the final position, while the
  // comparisons with V use the scene rectangle.
  const QPoint P = views.isEmpty() ? R.topLeft() : views.first()->mapFromScene(QPointF(R.topLeft()));
  const QRectF V = FPageWorker->ScrollAreaAbsoluteRect();
  const QRectF grown = V.adjusted(-2, -2, 2, 2);
  const QRectF r(R);
  // The bar stays only while at least one corner of the component lies in the scroll area, grown
  // by 2 on each side.
  if (!grown.contains(r.topLeft()) && !grown.contains(r.topRight()) && !grown.contains(r.bottomLeft()) &&
      !grown.contains(r.bottomRight())) {
    HideSelf();
    return;
  }
  setVisible(FCanShow);
  if (!FCanShow) return;
  const double H = height();
  double offset;
  // Three places are tried: above the component, below it if it is lower than two bar heights,
  // else inside its top edge. With H 22 and V.top 0, a top of 100 gives offset -26. A top of 10
  // gives 34 for a height of 30, and 4 for a height of 200.
  if (r.top() - (H + kAssistGap) >= V.top()) {
    offset = -kAssistGap - H;
  } else if (r.height() < 2 * H) {
    offset = r.height() + kAssistGap;
  } else {
    offset = kAssistGap;
  }
  double y = P.y() + offset;
  // Above the view's top edge, the bar moves below the component, or to 0 if it would not fit
  // there. With H 22 and V from 0 to 600, a component bottom of 100 gives y 104, but 590 gives 0.
  if (y < 0) y = H + r.bottom() + kAssistGap >= V.bottom() ? 0 : r.bottom() + kAssistGap - V.top();
  double x = P.x();
  // When the component's left edge is cut off, the right edges are aligned instead: with P.x -50,
  // component width 300 and bar width 100, x becomes 150.
  if (V.left() > r.left()) x += r.width() - width();
  move(static_cast<int>(std::round(x)), static_cast<int>(std::round(y)));
  raise();
}

void TAssistToolbar::ExecuteAction(TFeskComAssistActionKind AKind, const QVariant& AValue) {
  // The selection is looked up afresh, as it may have changed since the last Refresh.
  TFeskGroup* group = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  TFeskComponent* com = group != nullptr ? group->GetSelOneItem() : nullptr;
  IAssistToolbarCom* assist = AssistOf(com);
  if (assist == nullptr) return;
  // The action may destroy the component; the guard then hands null to OnActionExecute, so its
  // handlers must expect that.
  QPointer<TFeskComponent> guard(com);
  assist->SetValue(AKind, AValue);
  if (OnActionExecute) OnActionExecute(this, guard.data(), AKind);
}

}  // namespace tavlo
