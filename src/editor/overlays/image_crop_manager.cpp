/*
 * Runs an interactive crop or break of one image on a layer laid over the main form. Start checks
 * the image and DoStart shows the layer; callbacks from the layer and its two bars lead to DoCrop
 * or DoBreak, and DoStop ends the run. Positions arrive in layer coordinates and pass through the
 * scene to image units, then to source pixels. DoStop clears FMaster and FWorker, so work on the
 * image has to come before it. FOffset and FLayerScale tie the crop rectangle to its part of the
 * image while the page scrolls.
 */
#include "editor/overlays/image_crop_manager.h"

#include <QApplication>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>
#include <exception>
#include <vector>

#include "components/base/com_xml_helper.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/group_commands.h"
#include "components/basic/image_kind.h"
#include "document/page_tree.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "platform/application.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

constexpr int kToolbarGap = 10;

void PaintToolbarBack(QWidget* AWidget) {
  QPainter painter(AWidget);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path;
  // The half-pixel inset centres the one-pixel border on whole pixels, so it stays sharp and
  // inside the widget.
  path.addRoundedRect(QRectF(AWidget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  painter.strokePath(path, QPen(QColor::fromRgba(0xFF000000), 1));
  // Set after the border is stroked, so only the fill is translucent.
  painter.setOpacity(0.6);
  painter.fillPath(path, QColor::fromRgba(0xFFC7C7C7));
}

TLSSpeedButton* ToolbarButton(QWidget* AParent, const QString& ATag, QSize ASize) {
  auto* button = new TLSSpeedButton(AParent);
  // The object name is the part of the tag after the double underscore, so
  // "TFrmCropToolbar__Btn_Crop" gives "Btn_Crop"; the full tag stays in the TagString property.
  button->setObjectName(ATag.section(QStringLiteral("__"), 1));
  button->setProperty("TagString", ATag);
  button->setFixedSize(ASize);
  button->SetCheckedColor(0xFFE0E0E0);
  button->SetCheckedBorderVisible(true);
  button->SetHoverAlpha(0.1f);
  button->SetBorderVisible(false);
  button->SetGroupIndex(-1);
  return button;
}

TLSSpeedButton* TextButton(QWidget* AParent, const QString& ATag, TFeskMessageID AText) {
  TLSSpeedButton* button = ToolbarButton(AParent, ATag, QSize(66, 22));
  auto* label = new QLabel(MessageStrs()[AText], button);
  label->setAlignment(Qt::AlignCenter);
  // The label covers most of the button, so without this it would take the clicks meant for the
  // button below.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setGeometry(button->rect().adjusted(6, 2, -6, -2));
  return button;
}

// The break modes' 16-px pictures: a cross, a vertical and a horizontal cut.
QPixmap BreakModePicture(TBreakMode AMode) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(QColor::fromRgba(0xFF444444), 1));
  painter.drawRect(QRectF(1.5, 1.5, 13, 13));
  // BmH draws the upright line, which splits the width, and BmV the level one, which splits the
  // height. DoBreak reads the modes the same way.
  if (AMode != TBreakMode::BmV) painter.drawLine(QPointF(8, 2), QPointF(8, 14));
  if (AMode != TBreakMode::BmH) painter.drawLine(QPointF(2, 8), QPointF(14, 8));
  return picture;
}

// Gives the upright bounding box of the points in any order, such as the corners of a rotated
// image. The list must not be empty, since the first point seeds all four sides.
QRectF RectThrough(const std::vector<QPointF>& APoints) {
  qreal left = APoints.front().x(), right = left, top = APoints.front().y(), bottom = top;
  for (const QPointF& p : APoints) {
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The first page link and interaction entry cover the whole new picture.
void FillFirstAreas(TFeskComponent* ACom) {
  // Read from the component's present size, so callers resize it before calling this.
  const QRectF whole = ACom->LocalRect();
  if (ACom->Links()->HasLinks()) ACom->Links()->Items(0)->Area().Coords = whole;
  if (ACom->InteractiveEntries()->GetCount() > 0) ACom->InteractiveEntries()->Items(0)->Area().Coords = whole;
}

// Position, size and picture are left to the caller. The flips have to be copied because
// CutPicture stores its result for an image with the same flips.
void CopyImageProps(TFeskImage* ASource, TFeskImage* ATarget) {
  ATarget->SetFitMode(ASource->FitMode());
  ATarget->SetFlipHorizontal(ASource->FlipHorizontal());
  ATarget->SetFlipVertical(ASource->FlipVertical());
  ATarget->SetShapeTypeEnum(ASource->GetShapeTypeEnum());
  ATarget->SetRotationAngle(ASource->RotationAngle());
  ATarget->SetRadius(ASource->GetRadius());
  ATarget->SetRadiusIsPercent(ASource->GetRadiusIsPercent());
  ATarget->SetShowText(ASource->ShowText());
  ATarget->SetOpacity(ASource->Opacity());
}

// A picture cut from the shown orientation, stored in the image's own.
QImage CutPicture(const QImage& AShown, const QRect& APixels, const TFeskImage* AImage) {
  // The null image is the failure signal: DoCrop and DoBreak both throw when they get one.
  if (APixels.width() <= 0 || APixels.height() <= 0) return {};
  QImage piece(APixels.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it is cleared before drawing; parts of the cut that fall
  // outside the picture stay transparent.
  piece.fill(Qt::transparent);
  QPainter painter(&piece);
  painter.drawImage(QPoint(0, 0), AShown, APixels);
  painter.end();
  // Mirroring undoes itself, so flipping the shown piece again gives the stored orientation, which
  // the image's own flips then turn back to what the user saw.
  return FlippedAsShown(piece, AImage->FlipHorizontal(), AImage->FlipVertical());
}

}  // namespace

// Works in both directions, stored to shown and shown to stored, because applying the same flips
// twice restores the picture.
QImage FlippedAsShown(const QImage& ASource, bool AHorizontal, bool AVertical) {
  if (!AHorizontal && !AVertical) return ASource;
  return ASource.mirrored(AHorizontal, AVertical);
}

// Toolbars

TFrmCropToolbar::TFrmCropToolbar(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("TFrmCropToolbar"));
  // The width is four buttons of 66 plus two margins of 10, and the height is 22 plus two margins
  // of 5, so a new button needs a wider bar.
  setFixedSize(284, 32);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 5, 10, 5);
  layout->setSpacing(0);
  using M = TFeskMessageID;
  Btn_Crop = TextButton(this, QStringLiteral("TFrmCropToolbar__Btn_Crop"), M::msgCrop);
  Btn_Clone = TextButton(this, QStringLiteral("TFrmCropToolbar__Btn_Clone"), M::msgClone);
  Btn_Copy = TextButton(this, QStringLiteral("TFrmCropToolbar__Btn_Copy"), M::msgCopy);
  Btn_Cancel = TextButton(this, QStringLiteral("TFrmCropToolbar__Btn_Cancel"), M::msgCancel);
  const std::pair<TLSSpeedButton*, TCropMode> buttons[] = {{Btn_Crop, TCropMode::CmCrop},
                                                           {Btn_Clone, TCropMode::CmClone},
                                                           {Btn_Copy, TCropMode::CmCopy},
                                                           {Btn_Cancel, TCropMode::CmCancel}};
  for (const auto& [button, mode] : buttons) {
    layout->addWidget(button);
    // A button only reports its mode; the manager's OnChangeCropMode handler does the work and
    // ends the run.
    button->OnClick = [this, mode = mode](QObject*) {
      if (OnChangeCropMode) OnChangeCropMode(mode);
    };
  }
  hide();
}

void TFrmCropToolbar::paintEvent(QPaintEvent*) { PaintToolbarBack(this); }

TFrmBreakToolBar::TFrmBreakToolBar(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("TFrmBreakToolBar"));
  setFixedSize(175, 32);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(0);
  // The table holds addresses of the button members, so the loop can fill each member as it
  // creates the button.
  const std::pair<TLSSpeedButton**, TBreakMode> modes[] = {
      {&Btn_HV, TBreakMode::BmVH}, {&Btn_H, TBreakMode::BmH}, {&Btn_V, TBreakMode::BmV}};
  const char* tags[] = {"TFrmBreakToolBar__Btn_HV", "TFrmBreakToolBar__Btn_H", "TFrmBreakToolBar__Btn_V"};
  int index = 0;
  for (const auto& [slot, mode] : modes) {
    TLSSpeedButton* button = ToolbarButton(this, QString::fromLatin1(tags[index++]), QSize(22, 22));
    button->SetBitmap(BreakModePicture(mode));
    button->SetCanChecked(true);
    layout->addSpacing(5);
    layout->addWidget(button);
    *slot = button;
    button->OnClick = [this, mode = mode](QObject*) {
      // Checks are set before the report, so exactly the clicked mode is marked by the time the
      // handler runs.
      SetBreakMode(mode);
      if (OnChangeBreakMode) OnChangeBreakMode(mode);
    };
  }
  Btn_Cancel = TextButton(this, QStringLiteral("TFrmBreakToolBar__Btn_Cancel"), TFeskMessageID::msgCancel);
  layout->addSpacing(20);
  layout->addWidget(Btn_Cancel);
  layout->addStretch(1);
  Btn_Cancel->OnClick = [this](QObject*) {
    if (OnChangeBreakMode) OnChangeBreakMode(TBreakMode::BmCancel);
  };
  // The stored number is clamped before the cast, so 7 becomes 2 and -1 becomes 0. All three mode
  // buttons must exist by now, because SetBreakMode uses each of them.
  SetBreakMode(static_cast<TBreakMode>(std::clamp(GetAppOption().ClipImageBreakMode, 0, 2)));
  hide();
}

// Marks the one button that matches the mode and unmarks the others, without raising
// OnChangeBreakMode, so the manager can call it without a loop.
void TFrmBreakToolBar::SetBreakMode(TBreakMode AMode) {
  FBreakMode = AMode;
  Btn_HV->SetIsChecked(AMode == TBreakMode::BmVH);
  Btn_H->SetIsChecked(AMode == TBreakMode::BmH);
  Btn_V->SetIsChecked(AMode == TBreakMode::BmV);
}

void TFrmBreakToolBar::paintEvent(QPaintEvent*) { PaintToolbarBack(this); }

// The manager

TImageCropManager::TImageCropManager(QWidget* AMainForm) : QObject(AMainForm), FMainForm(AMainForm) {
  FCropLayer = new TCropFrame(AMainForm);
  FCropLayer->setObjectName(QStringLiteral("CropLayer"));
  // Both bars are children of the layer, so they disappear with it and are placed in its
  // coordinates.
  FCropBar = new TFrmCropToolbar(FCropLayer);
  FBreakBar = new TFrmBreakToolBar(FCropLayer);
  // A resize starts the crop rectangle afresh instead of keeping its place on the image.
  FCropLayer->OnLayerResize = [this] { LayoutCropLayer(true); };
  FCropLayer->OnLayerWheel = [this](QWheelEvent* event) { OnLayerWheel(event); };
  FCropLayer->OnLayerMouseMove = [this] {
    if (FCropLayer->isVisible() && FCropLayer->CropType() == TCropType::ctCrop && Master() != nullptr) {
      // The top-left corner is kept in image units, which scrolling does not change;
      // LayoutCropLayer(false) maps it back to the layer.
      FOffset = LayerToImage(FCropLayer->CropRect().topLeft());
    }
  };
  FCropLayer->OnLayerMouseUp = [this] {
    if (FCropLayer->CropType() != TCropType::ctCrop) return;
    const QRectF r = FCropLayer->CropRect();
    // Saved in screen pixels, not image units; the next crop starts with this size.
    GetAppOption().CropSize = QSize(static_cast<int>(std::lround(r.width())), static_cast<int>(std::lround(r.height())));
  };
  FCropLayer->OnLayerKeyDown = [this](QKeyEvent* event) { OnLayerKeyDown(event); };
  FCropLayer->OnLayerKeyUp = [this](QKeyEvent* event) { OnLayerKeyUp(event); };
  // A failed crop is only logged, and the run ends either way. On a refusal the image is selected
  // again before DoStop clears FMaster.
  FCropLayer->OnEndCrop = [this](QRectF rect, bool submit) {
    if (submit) {
      try {
        DoCrop(rect, TCropMode::CmCrop);
      } catch (const std::exception& e) {
        TLogger::GetInstance().Error(QStringLiteral("TImageCropManager.OnEndCrop error") + QString::fromUtf8(e.what()));
      }
    } else {
      SelectMasterAgain();
    }
    DoStop();
  };
  FCropLayer->OnBreak = [this](QPointF point, TBreakMode mode, bool submit) {
    // Held until DoStop has hidden the layer, so the report does not appear with the tool still
    // active.
    std::exception_ptr failure;
    if (submit) {
      try {
        DoBreak(point, mode);
      } catch (...) {
        failure = std::current_exception();
      }
    } else {
      SelectMasterAgain();
    }
    DoStop();
    // The error is the user's to see, after the run has ended.
    if (failure) platform::ReportUnhandledException(failure);
  };
  FCropBar->OnChangeCropMode = [this](TCropMode mode) {
    if (mode != TCropMode::CmCancel) {
      try {
        DoCrop(FCropLayer->CropRect(), mode);
      } catch (const std::exception& e) {
        TLogger::GetInstance().Error(QStringLiteral("TImageCropManager.OnCropModeChanged error") +
                                     QString::fromUtf8(e.what()));
      }
    }
    DoStop();
  };
  FBreakBar->OnChangeBreakMode = [this](TBreakMode mode) {
    // Cancel ends the run from the bar. Any other mode only changes what the layer shows, and the
    // cut itself waits for OnBreak.
    if (mode == TBreakMode::BmCancel) {
      DoStop();
    } else {
      FCropLayer->SetBreakMode(mode);
    }
  };
}

TImageCropManager::~TImageCropManager() = default;

// Null when nothing is being edited, so code that can run outside a run has to test the result.
TFeskImage* TImageCropManager::Master() const { return qobject_cast<TFeskImage*>(FMaster.data()); }

TFeskPageWorker* TImageCropManager::Worker() const { return FWorker.data(); }

void TImageCropManager::StartCrop(TFeskComponent* ACom) { Start(ACom, TCropType::ctCrop); }

void TImageCropManager::StartBreak(TFeskComponent* ACom) { Start(ACom, TCropType::ctBreak); }

// A component that is not a loaded image on a TFeskPageWorker starts nothing, and any run in
// progress is stopped too.
void TImageCropManager::Start(TFeskComponent* ACom, TCropType AType) {
  auto* image = qobject_cast<TFeskImage*>(ACom);
  auto* worker = image != nullptr ? dynamic_cast<TFeskPageWorker*>(image->PageWorker()) : nullptr;
  if (image == nullptr || !image->IsLoadImage() || worker == nullptr) {
    DoStop();
    return;
  }
  // The old run is stopped before the new image is stored, because DoStop clears FMaster and
  // FWorker.
  if (FIsRuning) DoStop();
  FMaster = image;
  FWorker = worker;
  DoStart(AType);
}

void TImageCropManager::DoStart(TCropType AType) {
  TLogger::GetInstance().Info(QStringLiteral("TImageCropManager.DoStart") + EnumNames<TCropType>()[static_cast<int>(AType)]);
  try {
    FOffset = QPointF(0, 0);
    // Visibility is decided before the layout, which places only bars that are not hidden.
    FCropBar->setVisible(AType == TCropType::ctCrop);
    FBreakBar->setVisible(AType == TCropType::ctBreak);
    if (AType == TCropType::ctBreak) {
      FCropLayer->SetBreakMode(TBreakMode::BmVH);
      FBreakBar->SetBreakMode(TBreakMode::BmVH);
    }
    FCropLayer->setGeometry(FMainForm->rect());
    FCropLayer->SetCropType(AType);
    FCropLayer->show();
    FCropLayer->raise();
    FCropLayer->setFocus(Qt::OtherFocusReason);
    // Set before the steps that can throw, so the DoStop in the handler below treats this as a
    // real run, returns the focus and raises OnFinish.
    FIsRuning = true;
    // Installed on the whole application, since the Space release may go to a widget other than
    // the layer; DoStop removes it.
    qApp->installEventFilter(this);
    try {
      Master()->ParentGroup()->SelNone(true);
      Worker()->UpdateSelection(false);
    } catch (const std::exception& e) {
      // The inner handlers add the name of the failed step, and the outer one logs the message and
      // stops the run.
      throw EOlvarError(QStringLiteral("ParentGroup SelNone: ") + QString::fromUtf8(e.what()));
    }
    try {
      LayoutCropLayer(true);
    } catch (const std::exception& e) {
      throw EOlvarError(QStringLiteral("CropLayer Realign: ") + QString::fromUtf8(e.what()));
    }
    FCropLayer->SetIsSuspended(false);
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("TImageCropManager.DoStart error ") + QString::fromUtf8(e.what()));
    DoStop();
  }
}

void TImageCropManager::DoStop() {
  // Read before FWorker is cleared. It stays null when nothing was running, so a rejected Start
  // does not move the focus.
  TFeskPageWorker* worker = FIsRuning ? Worker() : nullptr;
  FCropLayer->unsetCursor();
  FCropLayer->hide();
  // The keys go back to the page, not to whatever follows the layer.
  if (worker != nullptr) worker->FocusSelectFrame();
  FMaster = nullptr;
  FWorker = nullptr;
  qApp->removeEventFilter(this);
  // The flag is cleared before OnFinish is raised, so a handler that calls DoStop again gets no
  // second notice, and one that starts a new run is not undone afterwards.
  const bool wasRunning = std::exchange(FIsRuning, false);
  FCropLayer->SetIsSuspended(false);
  // A run can end in the middle of a Space drag, and the layer would otherwise ignore the mouse in
  // the next run.
  FCropLayer->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  if (wasRunning && OnFinish) OnFinish();
}

// Applies the view's scroll and zoom, then adds the viewport's corner in layer coordinates. With a
// zoom of 2, no scroll and a corner at (60, 40), scene point (100, 50) becomes (260, 140). Needs a
// worker.
QPointF TImageCropManager::SceneToLayer(QPointF APoint) const {
  QGraphicsView* view = Worker()->ScrollArea()->View();
  const QPointF origin = FCropLayer->mapFrom(FMainForm, view->viewport()->mapTo(FMainForm, QPoint(0, 0)));
  return view->viewportTransform().map(APoint) + origin;
}

QPointF TImageCropManager::LayerToScene(QPointF APoint) const {
  QGraphicsView* view = Worker()->ScrollArea()->View();
  const QPointF origin = FCropLayer->mapFrom(FMainForm, view->viewport()->mapTo(FMainForm, QPoint(0, 0)));
  // The steps of SceneToLayer in reverse: the corner has to be subtracted before the inverse
  // transform, or it would be scaled too.
  return view->viewportTransform().inverted().map(APoint - origin);
}

// Going through the item's own mapping takes the image's position and any item transform into
// account. Both Master and Worker must be present.
QPointF TImageCropManager::LayerToImage(QPointF APoint) const { return Master()->mapFromScene(LayerToScene(APoint)); }

QPointF TImageCropManager::ImageToLayer(QPointF APoint) const { return SceneToLayer(Master()->mapToScene(APoint)); }

QRectF TImageCropManager::ImageRectOnLayer() const {
  const QRectF local = Master()->LocalRect();
  // All four corners are mapped because two opposite ones would not bound a rotated image.
  return RectThrough({ImageToLayer(local.topLeft()), ImageToLayer(local.topRight()), ImageToLayer(local.bottomLeft()),
                      ImageToLayer(local.bottomRight())});
}

// With AReset, the layer gets the picture again and a new starting rectangle; without it, the
// rectangle is put back over the same image point at the current scroll and zoom.
void TImageCropManager::LayoutCropLayer(bool AReset) {
  TFeskPageWorker* worker = Worker();
  if (worker == nullptr || Master() == nullptr) return;
  const float z = worker->GetScaleValue();
  const QRectF sceneArea = worker->ScrollAreaAbsoluteClientRect();
  const QRectF activity = RectThrough({SceneToLayer(sceneArea.topLeft()), SceneToLayer(sceneArea.bottomRight())});
  FCropLayer->SetBitmapRect(ImageRectOnLayer().adjusted(1, 1, -1, -1));
  FCropLayer->SetActivityRect(activity);
  FCropLayer->SetScaleValue(z);
  for (QWidget* bar : {static_cast<QWidget*>(FCropBar), static_cast<QWidget*>(FBreakBar)}) {
    // isHidden asks for the bar's own flag, so the bar chosen by DoStart is placed even while the
    // layer itself is not yet visible.
    if (!bar->isHidden()) {
      // Places the bar at the top right of the work area: with a right side of 1200, the 284-wide
      // crop bar goes to x = 906.
      bar->move(static_cast<int>(activity.right() - bar->width() - kToolbarGap),
                static_cast<int>(activity.top() + kToolbarGap));
    }
  }
  if (FCropLayer->CropType() == TCropType::ctCrop) {
    const QRectF picture = FCropLayer->BitmapRect();
    QRectF r;
    if (AReset) {
      FCropLayer->SetBitmap(*Master()->SourceBmp());
      // The last rectangle's screen size, limited to the picture, at its top-left.
      const QSize last = GetAppOption().CropSize;
      // A side with no stored size starts at 100. A stored 300 by 200 on a picture 180 by 400
      // gives 180 by 200.
      r = QRectF(picture.topLeft(), QSizeF(std::min<qreal>(last.width() > 0 ? last.width() : 100, picture.width()),
                                           std::min<qreal>(last.height() > 0 ? last.height() : 100, picture.height())));
    } else {
      // The rectangle's size is in screen pixels, so it grows with the zoom: from 1 to 1.5, a
      // width of 200 becomes 300. With no earlier scale the size is kept.
      const qreal ratio = FLayerScale > 0 ? z / FLayerScale : 1;
      r = QRectF(ImageToLayer(FOffset), FCropLayer->CropRect().size() * ratio);
    }
    FCropLayer->SetCropRect(r);
  }
  // Stored last, because the ratio above needs the scale of the previous layout.
  FLayerScale = z;
}

// Has to run before DoStop, which clears the image and worker used here.
void TImageCropManager::SelectMasterAgain() {
  TFeskImage* image = Master();
  if (image == nullptr || image->ParentGroup() == nullptr) return;
  image->ParentGroup()->SelOneItem(image);
  if (TFeskPageWorker* worker = Worker()) worker->UpdateSelection(true);
}

void TImageCropManager::OnLayerWheel(QWheelEvent* AEvent) {
  // No zooming while a tool runs: the rectangle follows only scrolling.
  if (AEvent->modifiers().testFlag(Qt::ControlModifier)) return;
  TFeskPageWorker* worker = Worker();
  if (worker == nullptr) return;
  TFeskPageWorkScrollArea* area = worker->ScrollArea();
  // The position is re-expressed in the scroll area's coordinates, since the event was delivered
  // to the layer.
  QWheelEvent copy(area->mapFromGlobal(AEvent->globalPosition()), AEvent->globalPosition(), AEvent->pixelDelta(),
                   AEvent->angleDelta(), AEvent->buttons(), AEvent->modifiers(), AEvent->phase(), AEvent->inverted());
  // sendEvent returns after the event has been handled, so the layout that follows sees the new
  // scroll position.
  QCoreApplication::sendEvent(area, &copy);
  LayoutCropLayer(false);
}

void TImageCropManager::OnLayerKeyDown(QKeyEvent* AEvent) {
  if (AEvent->key() == Qt::Key_Escape) {
    SelectMasterAgain();
    DoStop();
    return;
  }
  TFeskPageWorker* worker = Worker();
  if (AEvent->text() == QStringLiteral(" ")) {
    if (worker != nullptr) worker->SetIsDragging(true);
    // The suspended state also arms eventFilter, which watches for the Space release on other
    // objects.
    FCropLayer->SetIsSuspended(true);
    // The page under the layer takes the hand drag.
    FCropLayer->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return;
  }
  // Any other key ends the suspended state and gives the mouse back to the layer.
  FCropLayer->SetIsSuspended(false);
  FCropLayer->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  if (FCropLayer->CropType() == TCropType::ctCrop && Master() != nullptr) {
    // Taken again from the rectangle as it stands after the key, so the next scroll does not put
    // it back at an older place.
    FOffset = LayerToImage(FCropLayer->CropRect().topLeft());
  }
}

void TImageCropManager::OnLayerKeyUp(QKeyEvent* AEvent) {
  // A held key sends repeated releases; acting on those would end the hand drag while Space is
  // still down.
  if (AEvent->isAutoRepeat() || AEvent->key() != Qt::Key_Space) return;
  if (TFeskPageWorker* worker = Worker()) worker->SetIsDragging(false);
  FCropLayer->SetIsSuspended(false);
  FCropLayer->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  // The page may have moved under the hand; the rectangle stays on its part of the image.
  LayoutCropLayer(false);
  FCropLayer->setFocus(Qt::OtherFocusReason);
}

// The layer is excluded because its own key-up callback handles the release. OnLayerKeyUp clears
// the suspended state, so the same release is not acted on a second time.
bool TImageCropManager::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // A press on the page during the hand drag may take the focus from the
  // layer: the Space release still ends the drag.
  if (FIsRuning && AEvent->type() == QEvent::KeyRelease && AWatched != FCropLayer && FCropLayer->IsSuspended()) {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
      OnLayerKeyUp(key);
      return true;
    }
  }
  return QObject::eventFilter(AWatched, AEvent);
}

// Cuts the chosen part and then follows the mode: CmCrop changes the image itself, CmClone adds a
// new image, and the remaining mode makes a temporary one for the clipboard. ARect is in layer
// coordinates.
void TImageCropManager::DoCrop(const QRectF& ARect, TCropMode AMode) {
  TFeskImage* image = Master();
  TFeskPageWorker* worker = Worker();
  if (image == nullptr || worker == nullptr || image->SourceBmp() == nullptr) return;
  const qreal W = image->Width(), H = image->Height();
  const qreal z = worker->GetScaleValue() > 0 ? worker->GetScaleValue() : 1;
  // Old values are read before any change, since the undo command below is built after the image
  // has been altered.
  const QString oldURL = image->URL();
  const float oldX = image->GetX(), oldY = image->GetY(), oldW = image->Width(), oldH = image->Height();
  // The corner is mapped to image units and the size divided by the zoom, so 100 by 60 on screen
  // at zoom 2 is 50 by 30 on the image.
  QRectF r(LayerToImage(ARect.topLeft()), ARect.size() / z);
  const QRectF whole(0, 0, W, H);
  // A rectangle wholly off the image does nothing and raises no error; one partly off is trimmed
  // to the image.
  if (!r.intersects(whole)) return;
  r = r.intersected(whole);
  const QImage& source = *image->SourceBmp();
  // Source pixels per image unit: a 400 by 200 picture shown at 200 by 100 gives 2 and 2, so the
  // area (150, 20, 50, 30) becomes pixels (300, 40, 100, 60).
  const qreal sx = source.width() / W, sy = source.height() / H;
  const QRectF scaled(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
  // The corner is rounded but the size is cut down, so 33.6 pixels become 33. A side under one
  // pixel becomes 0, and the crop then fails with the error below.
  const QRect pixels(static_cast<int>(std::lround(scaled.left())), static_cast<int>(std::lround(scaled.top())),
                     static_cast<int>(scaled.width()), static_cast<int>(scaled.height()));
  // The user chose the area on the flipped view, so the cut is made there. It has to be done
  // before SetNewBitmap replaces the picture that source refers to.
  const QImage piece =
      CutPicture(FlippedAsShown(source, image->FlipHorizontal(), image->FlipVertical()), pixels, image);
  if (piece.isNull()) throw EOlvarError(QStringLiteral("TImageCropManager.DoCrop~~~CropBitmap Fail."));
  TFeskGroup* group = worker->GetActiveGroup();
  if (AMode == TCropMode::CmCrop) {
    image->SetNewBitmap(piece, QStringLiteral(".png"));
    // Moving by the cut's offset keeps the remaining part where it was on the page: an image at 50
    // cropped from 150 goes to 200.
    image->SetX(static_cast<float>(oldX + r.left()));
    image->SetY(static_cast<float>(oldY + r.top()));
    image->SetSize(r.size());
    image->Repaint();
    FillFirstAreas(image);
    if (image->ParentGroup() != nullptr) image->ParentGroup()->SelOneItem(image);
    // The five changes form one command, so a single undo brings back the picture, the place and
    // the size together.
    auto cmd = std::make_unique<TPropertyCmd>();
    cmd->AddPropValue(image, QStringLiteral("URL"), oldURL, image->URL(), false, true);
    cmd->AddPropValue(image, QStringLiteral("X"), oldX, image->GetX(), false, true);
    cmd->AddPropValue(image, QStringLiteral("Y"), oldY, image->GetY(), false, true);
    cmd->AddPropValue(image, QStringLiteral("Width"), oldW, image->Width(), false, true);
    cmd->AddPropValue(image, QStringLiteral("Height"), oldH, image->Height(), false, true);
    RecordComCommand(image, std::move(cmd));
    worker->UpdateSelection(true);
    return;
  }
  TFeskPage* page = worker->GetCurrentPage();
  // Read before the temporary copy is created, so that the clipboard mode can put the flag back.
  const bool wasModified = page != nullptr && page->IsModified();
  auto* copy = qobject_cast<TFeskImage*>(group->CreateNewCom(image->TypeID(), QPointF(0, 0), false, QString()));
  if (copy == nullptr) throw EOlvarError(QStringLiteral("TImageCropManager.DoCrop~~~CropBitmap Fail."));
  CopyImageProps(image, copy);
  copy->SetPoisition(static_cast<float>(oldX + r.left()), static_cast<float>(oldY + r.top()));
  copy->SetNewBitmap(piece, QStringLiteral(".png"));
  // After the picture: an auto-sized image takes the picture's size from it.
  copy->SetSize(r.size());
  copy->Repaint();
  FillFirstAreas(copy);
  group->SelOneItem(copy);
  if (AMode == TCropMode::CmClone) {
    AddComponentToAddCmd(copy);
    worker->UpdateSelection(true);
    return;
  }
  // The temporary image is needed only until it is on the clipboard. It is deleted without
  // recording a command, and the page's modified flag returns to its earlier value.
  worker->CopyComToClipboard();
  group->DeleteCom2(copy, false, false, true);
  group->SelNone(true);
  if (page != nullptr) page->SetIsModified(wasModified);
  worker->UpdateSelection(true);
}

// Replaces the image with two or four images that together cover the same area, recorded as one
// undo step. The pieces are made first and the image is deleted only after all of them have
// succeeded.
void TImageCropManager::DoBreak(QPointF APoint, TBreakMode AMode) {
  TFeskImage* image = Master();
  TFeskPageWorker* worker = Worker();
  if (image == nullptr || worker == nullptr) return;
  TFeskGroup* group = image->ParentGroup();
  const QImage shown = image->SourceBmp() != nullptr
                           ? FlippedAsShown(*image->SourceBmp(), image->FlipHorizontal(), image->FlipVertical())
                           : QImage();
  if (shown.isNull()) throw EOlvarError(QStringLiteral("TImageCropManager.DoBreak~~~DoCloneSourceBitmap fail."));
  // Selected only long enough to take its XML sheet, from which each piece is built with the
  // image's own properties.
  group->SelOneItem(image);
  const QString sheet = group->GetSelComXmlDataSheets();
  group->SelNone(false);

  const QPointF at = LayerToImage(APoint);
  // The cut is moved to a whole image unit, so the frames on both sides share a whole-number
  // offset.
  const qreal px = std::round(at.x()), py = std::round(at.y());
  const qreal W = image->Width(), H = image->Height();
  const bool inside = px >= 1 && px < W - 1 && py >= 1 && py < H - 1;
  const bool cutsX = px > 0 && px < W, cutsY = py > 0 && py < H;
  TBreakMode mode = AMode;
  if (!inside) {
    // A double cut at the border falls back to the one direction that still divides the image: on
    // 200 by 100, (80, 0) becomes BmH, (0, 40) becomes BmV, and a corner cancels.
    if (mode == TBreakMode::BmVH) mode = cutsX ? TBreakMode::BmH : (cutsY ? TBreakMode::BmV : TBreakMode::BmCancel);
    if ((mode == TBreakMode::BmH && !cutsX) || (mode == TBreakMode::BmV && !cutsY)) mode = TBreakMode::BmCancel;
  }
  if (mode == TBreakMode::BmCancel) {
    SelectMasterAgain();
    return;
  }
  const int pw = shown.width(), ph = shown.height();
  // The cut in source pixels: at 80 on an image 200 wide with 400 pixels, bx is 160. On a coarse
  // picture it can round to 0, which leaves an empty piece and fails the break.
  const int bx = static_cast<int>(std::lround(px * pw / W)), by = static_cast<int>(std::lround(py * ph / H));
  const qreal X0 = image->GetX(), Y0 = image->GetY();
  // Frame is where the piece goes, in the same coordinates as the image's X and Y; Pixels is its
  // part of the shown picture.
  struct TPiece {
    QRectF Frame;
    QRect Pixels;
  };
  std::vector<TPiece> plan;
  const auto add = [&plan](qreal x, qreal y, qreal w, qreal h, int l, int t, int r, int b) {
    // QRect's second corner is inclusive, hence the -1. Spans 0 to 160 and 160 to 400 become
    // pixels 0 to 159 and 160 to 399, with none shared or lost.
    plan.push_back({QRectF(x, y, w, h), QRect(QPoint(l, t), QPoint(r - 1, b - 1))});
  };
  if (mode == TBreakMode::BmVH) {
    add(X0, Y0, px, py, 0, 0, bx, by);
    add(X0 + px, Y0, W - px, py, bx, 0, pw, by);
    add(X0, Y0 + py, px, H - py, 0, by, bx, ph);
    add(X0 + px, Y0 + py, W - px, H - py, bx, by, pw, ph);
  } else if (mode == TBreakMode::BmH) {
    add(X0, Y0, px, H, 0, 0, bx, ph);
    add(X0 + px, Y0, W - px, H, bx, 0, pw, ph);
  } else {
    add(X0, Y0, W, py, 0, 0, pw, by);
    add(X0, Y0 + py, W, H - py, 0, by, pw, ph);
  }

  static const char* const kOrdinals[] = {"first", "second", "third", "fourth"};
  auto composite = std::make_unique<TCmdArray>();
  TFeskComList pieces;
  // Held back while the pieces are created; both the failure path and the normal path turn it on
  // again.
  group->SetIsStopZOrdeChangedNotify(true);
  try {
    for (size_t i = 0; i < plan.size(); ++i) {
      const QString failure =
          QStringLiteral("TImageCropManager.DoBreak~~~DoBreak %1 fail.").arg(QString::fromLatin1(kOrdinals[i]));
      // A fresh copy for each piece, because RenewComIDsInXml changes the text it is given.
      QString pieceSheet = sheet;
      TComXmlHelper::RenewComIDsInXml(pieceSheet, -1);
      TFeskComList made;
      try {
        group->CreateComItemsByXMLStr(pieceSheet, &made, QPointF(0, 0), TCreateComFromXMLZOrderMode::zmReference, false);
      } catch (const std::exception&) {
        // Components made before the failure are kept in the list, so the handler below can delete
        // them as well.
        pieces.append(made);
        throw EOlvarError(failure);
      }
      pieces.append(made);
      auto* piece = made.size() == 1 ? qobject_cast<TFeskImage*>(made.front()) : nullptr;
      const QImage picture = piece != nullptr ? CutPicture(shown, plan[i].Pixels, image) : QImage();
      if (picture.isNull()) throw EOlvarError(failure);
      piece->SetFitMode(image->FitMode());
      piece->SetPoisition(static_cast<float>(plan[i].Frame.left()), static_cast<float>(plan[i].Frame.top()));
      piece->SetNewBitmap(picture, QStringLiteral(".png"));
      piece->SetSize(plan[i].Frame.size());
      FillFirstAreas(piece);
      auto addCmd = std::make_unique<TAddCmd>();
      // The XML is taken once the piece has its final place, picture and size, so redoing the
      // command restores it complete.
      addCmd->AddComponent(piece, ComXmlText(piece));
      composite->AddCommand(std::move(addCmd));
    }
  } catch (...) {
    // Nothing of a failed break stays: the pieces go, the image stays, no step is recorded.
    for (TFeskComponent* piece : pieces) group->DeleteCom2(piece, false, false, true);
    group->SetIsStopZOrdeChangedNotify(false);
    group->SelOneItem(image);
    worker->UpdateSelection(true);
    throw;
  }
  group->SetIsStopZOrdeChangedNotify(false);
  group->NotificationComsAdd(pieces);
  auto deleteCmd = std::make_unique<TDeleteCmd>();
  // The image's XML has to be taken before DeleteCom2 below, as undo rebuilds the image from it.
  deleteCmd->AddComponent(image, ComXmlText(image));
  composite->AddCommand(std::move(deleteCmd));
  group->SelOneItem(image);
  group->DeleteCom2(image, false, false, true);
  // Recorded through the first piece because the image is already deleted; the plan has at least
  // two entries, so the list is not empty here.
  RecordComCommand(pieces.front(), std::move(composite));
  group->SelNone(false);
  // The pieces are added to the selection one by one and announced once, so listeners see the
  // whole set instead of each partial state.
  for (TFeskComponent* piece : pieces) group->AddComToSelItems(piece);
  group->NotificationComsSelecteChanged();
  worker->UpdateSelection(true);
}

}  // namespace tavlo
