/*
 * Shows a stack of pictures one at a time and, in preview, steps through them by timer, swipe,
 * arrow or indicator mark. Each such step goes through PlayTo, which selects a picture and fires
 * the transition; doAfterInteractionFinish then tidies up and lets UpdateAutoPlay arm the
 * single-shot timer again. FCanSkip holds back pointer input during a transition, and FIsTerminate
 * holds back autoplay. An overlay above the pictures paints the marks and takes the mouse. Overlay
 * and timer serve until ReleasePreviewObjects, which acts once per carousel.
 */
#include "components/containers/image_carousel.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "components/containers/multi_image_dialog.h"
#include "core/editor_messages.h"
#include "core/image_cache.h"
#include "core/page_links.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/app_folders.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"
#include "toolkit/main_form.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {
const QString kCarouselFireEvent = QStringLiteral("atFire");
constexpr float kCarouselArrowSize = 48;
constexpr float kCarouselIndicatorZ = 10;
// A new carousel's longest play interval; a stored one reads back with 100000.
constexpr float kCarouselNewIntervalMax = 1000000;
}  // namespace

// Picture.

TFeskImageBackground::TFeskImageBackground(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                           IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  FColor = 0;
  SetEditMode(TModeGroupEditMode::emNormal);
  SetBorderVisible(false);
}

TFeskImageBackground::~TFeskImageBackground() {
  MarkDestroying();
  ReleaseBitmap();
}

// FBitmap belongs to the image cache and stands for one counted reference, so it is given back
// here and not deleted. Clearing the pointer keeps a second call from giving the same reference
// back twice.
void TFeskImageBackground::ReleaseBitmap() {
  if (FBitmap != nullptr) FeskImageCache().DecrementReference(FBitmap);
  FBitmap = nullptr;
}

// Setting the same path again does nothing, so a file that changed on disk under its old name is
// not read again.
void TFeskImageBackground::SetURL(const QString& Value) {
  if (Value == FURL) return;
  FURL = Value;
  FIsLoaded = false;
  LoadBitmap();
}

void TFeskImageBackground::LoadBitmap() {
  ReleaseBitmap();
  if (!FURL.isEmpty() && QFileInfo::exists(FURL)) FBitmap = FeskImageCache().GetBitmap(FURL);
  // Set even when the file is missing or unreadable. Bitmap() then stops trying, and painting does
  // not go back to the disk until the URL changes.
  FIsLoaded = true;
  Repaint();
}

const QImage* TFeskImageBackground::Bitmap() {
  if (FBitmap == nullptr && !FIsLoaded) LoadBitmap();
  return FBitmap;
}

void TFeskImageBackground::SetFitMode(TImageCarouselFitMode Value) {
  if (Value == FFitMode) return;
  FFitMode = Value;
  Repaint();
}

// Stores the image as a PNG under a fresh name in the temp folder and shows that file. A null
// image or a failed save leaves the former picture in place.
void TFeskImageBackground::SetImageBitmap(const QImage& ABitmap) {
  if (ABitmap.isNull()) return;
  QDir().mkpath(GetTempPath());
  const QString path = QDir(GetTempPath()).filePath(GetGUID() + QStringLiteral(".png"));
  if (!ABitmap.save(path, "PNG")) return;
  SetURL(path);
}

// Gives the part of the bitmap that is drawn into the whole component. Both sizes must be above
// zero, which DrawCom checks before it calls this.
QRectF TFeskImageBackground::SourceRect(const QSizeF& ABitmapSize) const {
  if (FFitMode == TImageCarouselFitMode::fmStretchFit) return QRectF(QPointF(0, 0), ABitmapSize);
  // Covers the component, centred and cropped.
  const double scale = std::max(Width() / ABitmapSize.width(), Height() / ABitmapSize.height());
  QRectF source(0, 0, Width() / scale, Height() / scale);
  source.translate(RoundHalfEvenInt((ABitmapSize.width() - source.width()) / 2),
                   RoundHalfEvenInt((ABitmapSize.height() - source.height()) / 2));
  return source;
}

void TFeskImageBackground::DrawCom() {
  TFeskPanelGroupBase::DrawCom();
  if (Canvas() == nullptr || Width() == 0 || Height() == 0) return;
  const QImage* bitmap = Bitmap();
  if (bitmap == nullptr || bitmap->isNull()) return;
  Canvas()->DrawBitmap(*bitmap, SourceRect(QSizeF(bitmap->size())), LocalRect(), 1);
}

void TFeskImageBackground::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("URL"), FURL);
}

void TFeskImageBackground::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::XMLToProperty(ComNode);
  SetURL(ReadXmlString(QStringLiteral("URL")));
  SetBorderVisible(false);
}

// Indicator layer.

TCarouselIndicatorLayer::TCarouselIndicatorLayer(TFeskImageCarousel* ACarousel)
    : TControl(ACarousel), FCarousel(ACarousel) {
  // Moves must arrive with no button held too, since the arrows appear while the pointer merely
  // passes over them.
  setAcceptHoverEvents(true);
}

// The layer holds no state of its own beyond the carousel it serves; painting and left-button
// input are handed on, which is why it must not outlive the carousel.
void TCarouselIndicatorLayer::Paint(QPainter* painter) { FCarousel->PaintIndicator(painter); }

void TCarouselIndicatorLayer::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  if (button == Qt::LeftButton) FCarousel->IndicatorMouseDown(point);
}

void TCarouselIndicatorLayer::MouseMove(Qt::KeyboardModifiers, QPointF point) { FCarousel->IndicatorMouseMove(point); }

void TCarouselIndicatorLayer::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  if (button == Qt::LeftButton) FCarousel->IndicatorMouseUp(point);
}

// Carousel.

TFeskImageCarousel::TFeskImageCarousel(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskContentPanelBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FAutoPlayTimer(std::make_unique<QTimer>()) {
  RegisterPublishedEnums<TImageSliderIndicatorType, TImageSliderIndicatorDirection, TImageCarouselFitMode>();
  FColor = 0x00FFFFFFu;
  SetBackgroundVisible(true);
  SetEditMode(TModeGroupEditMode::emReadonly);
  SetIsSupportSetAsTarget(true);
  SetIsSupportSetAsSource(false);
  TControl::SetSize(QSizeF(400, 100));
  // Each timeout plays one step only. The next one is armed by UpdateAutoPlay after the transition
  // has finished, so a long transition cannot overlap with the following step.
  FAutoPlayTimer->setSingleShot(true);
  QObject::connect(FAutoPlayTimer.get(), &QTimer::timeout, this, [this] {
    if (FAutoPlayTimer != nullptr) FAutoPlayTimer->stop();
    // Wraps at the end: with three pictures, index 2 is followed by 0.
    if (InPreview() && GetItemCount() > 0) PlayTo(FSelectedIndex + 1 >= GetItemCount() ? 0 : FSelectedIndex + 1);
  });
  // The subscription gets a guarded pointer, so a message that comes after the carousel is gone
  // finds null and does nothing.
  QPointer<TFeskImageCarousel> self(this);
  FSubscribeMessageID = platform::Subscription(
      platform::MessageBus::Default().Subscribe<TClearPageWorkerMessage>([self](const TClearPageWorkerMessage&) {
        if (self != nullptr) self->ReleasePreviewObjects();
      }));
}

TFeskImageCarousel::~TFeskImageCarousel() {
  MarkDestroying();
  FSubscribeMessageID.Reset();
  ReleasePreviewObjects();
}

bool TFeskImageCarousel::InPreview() const { return PageLayer() != nullptr && PageLayer()->GetIsPreview(); }

// Null for an index out of range and also for an item that is not a picture, so callers test the
// result.
TFeskImageBackground* TFeskImageCarousel::Picture(int AIndex) const {
  if (AIndex < 0 || AIndex >= Items().size()) return nullptr;
  return qobject_cast<TFeskImageBackground*>(Items()[AIndex]);
}

QStringList TFeskImageCarousel::ImageURLs() const {
  QStringList urls;
  for (int i = 0; i < Items().size(); ++i) {
    if (TFeskImageBackground* picture = Picture(i)) urls << picture->URL();
  }
  return urls;
}

// Only stores the choice and updates the property panel; the timer is started by UpdateAutoPlay
// when preview begins, the carousel is shown or a transition ends.
void TFeskImageCarousel::SetIsAutoPlay(bool Value) {
  FIsAutoPlay = Value;
  UpdatePropsEnabled();
}

void TFeskImageCarousel::SetIsShowIndicator(bool Value) {
  FIsShowIndicator = Value;
  UpdatePropsEnabled();
  if (FIndicatorLayer != nullptr) FIndicatorLayer->Repaint();
}

void TFeskImageCarousel::SetIndicatorType(TImageSliderIndicatorType Value) {
  FIndicatorType = Value;
  if (FIndicatorLayer != nullptr) FIndicatorLayer->Repaint();
}

void TFeskImageCarousel::SetIndicatorDirection(TImageSliderIndicatorDirection Value) {
  FIndicatorDirection = Value;
  if (FIndicatorLayer != nullptr) FIndicatorLayer->Repaint();
}

void TFeskImageCarousel::SetIndicatorColor(quint32 Value) {
  FIndicatorColor = Value;
  if (FIndicatorLayer != nullptr) FIndicatorLayer->Repaint();
}

void TFeskImageCarousel::SetFitMode(TImageCarouselFitMode Value) {
  FFitMode = Value;
  for (int i = 0; i < Items().size(); ++i) {
    if (TFeskImageBackground* picture = Picture(i)) picture->SetFitMode(Value);
  }
}

void TFeskImageCarousel::SetColor(TAlphaColor Value) { TFeskContentPanelBase::SetColor(Value); }

void TFeskImageCarousel::SetBorderColor(TAlphaColor Value) {
  TFeskContentPanelBase::SetBorderColor(Value);
  for (TFeskComponent* picture : Items()) picture->SetBorderColor(Value);
}

void TFeskImageCarousel::DoSetBorderVisible(bool Value) {
  TFeskContentPanelBase::DoSetBorderVisible(Value);
  for (TFeskComponent* picture : Items()) picture->SetBorderVisible(Value);
}

// Brings a picture in line with the carousel's fit, border and size. Accepts null, so the result
// of a failed cast can be passed straight in.
void TFeskImageCarousel::SetupPicture(TFeskImageBackground* APicture) {
  if (APicture == nullptr) return;
  APicture->SetFitMode(FFitMode);
  APicture->SetIsIgnoreParentGroupEdit(true);
  APicture->SetBorderVisible(BorderVisible());
  APicture->SetBorderColor(BorderColor());
  APicture->SetBounds(LocalRect());
}

void TFeskImageCarousel::Resize() {
  TFeskContentPanelBase::Resize();
  for (TFeskComponent* picture : Items()) picture->SetBounds(LocalRect());
  if (FIndicatorLayer != nullptr) FIndicatorLayer->SetBounds(LocalRect());
}

// Makes the pictures match the list by position: surplus ones are deleted from the end, missing
// ones appended, and the rest reloaded only where the path differs. Appending selects the new
// picture, so a caller that wants another one must select it afterwards.
void TFeskImageCarousel::SetImageList(const QStringList& APaths) {
  while (Items().size() > APaths.size()) {
    TFeskComponent* last = Items().last();
    // Dropped before the deletion so that the selection can be filled again from the index below.
    if (last == FSelectedItem) FSelectedItem = nullptr;
    DeleteCom2(last, false, false, false);
  }
  const QSize editorSize = PageLayer() != nullptr ? PageLayer()->GetLayerSize() : QSize();
  for (int i = 0; i < APaths.size(); ++i) {
    const QString& path = APaths[i];
    if (i >= Items().size()) {
      AppendPanel();
      if (i < Items().size()) Items()[i]->SetCaption(QFileInfo(path).completeBaseName());
    }
    TFeskImageBackground* picture = Picture(i);
    if (picture == nullptr) continue;
    picture->SetHitTest(false);
    picture->SetCanMove(false);
    picture->SetFitMode(FFitMode);
    // A loaded picture points to its PNG in the temp folder, not to the chosen file. ImageURLs
    // hands out those same paths, so pictures left alone in the dialog compare equal here and are
    // not converted again.
    if (picture->URL() != path) {
      QImage bitmap(path);
      if (!bitmap.isNull()) {
        // Larger pictures are reduced to fit the page layer with their proportions kept: 2000 x
        // 1000 on a 1000 x 800 layer becomes 1000 x 500. Smaller ones are not enlarged.
        if (editorSize.isValid() && !editorSize.isEmpty() &&
            (bitmap.width() > editorSize.width() || bitmap.height() > editorSize.height())) {
          bitmap = bitmap.scaled(editorSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        picture->SetImageBitmap(bitmap);
        picture->SetCaption(QFileInfo(path).completeBaseName());
      }
    }
    picture->SetBounds(LocalRect());
  }
  // Cutting five pictures to two with index 4 selected gives index 1; an empty list gives -1.
  if (FSelectedIndex >= GetItemCount()) FSelectedIndex = GetItemCount() - 1;
  if (FSelectedItem == nullptr && FSelectedIndex >= 0) FSelectedItem = Items()[FSelectedIndex];
  SetIsSupportSetAsSource(GetItemCount() > 0);
  ShowOnlyCurrent();
  Repaint();
}

void TFeskImageCarousel::EditImages() {
  TForm_MultiImgSelected dialog(MainForm());
  dialog.SetCount(GetItemCount());
  dialog.SetImgList(ImageURLs());
  dialog.SetItemIndex(FSelectedIndex);
  // Leaving the dialog any other way changes neither the pictures nor the modified state.
  if (dialog.ShowModal() != modal::mrOk) return;
  SetImageList(dialog.ImgList());
  // Runs after SetImageList, because the index counts within the new list.
  if (dialog.ItemIndex() != -1) SetSelectedIndex(dialog.ItemIndex());
  if (ParentGroup() != nullptr) ParentGroup()->SelOneItem(this);
  if (IFeskPageWorker* worker = PageWorker()) {
    worker->SetCurrentPageIsModified(true);
    worker->updateAssistToolbar();
  }
}

// Finds the current picture again by index if the pointer was cleared, then hides all others. With
// no current picture it returns early and leaves visibility as it was.
void TFeskImageCarousel::ShowOnlyCurrent() {
  if (FSelectedItem == nullptr && FSelectedIndex >= 0 && FSelectedIndex < GetItemCount()) {
    FSelectedItem = Items()[FSelectedIndex];
  }
  if (FSelectedItem == nullptr) return;
  for (TFeskComponent* picture : Items()) picture->SetIsShow(picture == FSelectedItem);
}

// Arms the timer for one step when the carousel is in preview, set to autoplay and shown in its
// parent; otherwise stops it. Fewer than two pictures or a set FIsTerminate leave the timer
// unarmed.
void TFeskImageCarousel::UpdateAutoPlay() {
  if (InPreview() && FIsAutoPlay && IsShowInParent()) {
    if (!FIsTerminate && GetItemCount() >= 2 && FAutoPlayTimer != nullptr) {
      FAutoPlayTimer->setInterval(static_cast<int>(std::trunc(FPlayInterval->Value)));
      FAutoPlayTimer->start();
    }
    return;
  }
  Stop();
}

// FIsTerminate stays set after this, so autoplay resumes only once doSetIsPreview or
// DoSetIsShowInParent has cleared it.
void TFeskImageCarousel::Stop() {
  FIsTerminate = true;
  if (FAutoPlayTimer != nullptr) FAutoPlayTimer->stop();
}

// Selects first and fires afterwards, since the transition has to run towards the picture that is
// now current. A single picture has nowhere to go, so nothing happens.
void TFeskImageCarousel::PlayTo(int AIndex) {
  if (GetItemCount() < 2) return;
  SetSelectedIndex(AIndex);
  StartInteraction(kCarouselFireEvent, InteractiveEntries()->Items(0), nullptr);
}

// Takes down the overlay and the timer. FIsStoped lets the work run only once, whether the call
// comes from the end of preview, a terminated interaction, the clear message or the destructor.
void TFeskImageCarousel::ReleasePreviewObjects() {
  if (FIsStoped) return;
  FIsStoped = true;
  if (FIndicatorLayer != nullptr) {
    // Deleted at once, so nothing paints or takes presses for a gone carousel.
    delete FIndicatorLayer;
    FIndicatorLayer = nullptr;
  }
  if (FAutoPlayTimer != nullptr) {
    FAutoPlayTimer->stop();
    // The pointer is null from here on, which is why the other methods test the timer before using
    // it.
    FAutoPlayTimer.reset();
  }
  FIndicatorRects.clear();
}

void TFeskImageCarousel::Refresh() {
  TFeskContentPanelBase::Refresh();
  SetSelectedIndex(GetItemCount() - 1);
}

// Copies target, event and animation into the first link of the current picture, adding that link
// if there is none. The other pictures keep their own.
void TFeskImageCarousel::SetLinktoChildren(__TFeskLink* ALink) {
  if (ALink == nullptr || FSelectedItem == nullptr) return;
  __TFeskLink* own = FSelectedItem->Links()->Count() > 0 ? FSelectedItem->Links()->Items(0)
                                                          : FSelectedItem->AddLink(QString(), nullptr);
  if (own == nullptr) return;
  own->SetTargetPageID(ALink->TargetPageID());
  own->EventType = ALink->EventType;
  own->Animate = ALink->Animate;
  own->AnimateDuration = ALink->AnimateDuration;
  own->AnimateAutoDelay = ALink->AnimateAutoDelay;
}

void TFeskImageCarousel::AppendPanel() {
  TFeskComponent* picture = CreatePanel(QStringLiteral("ImageBackground"));
  if (picture == nullptr) return;
  SetupPicture(qobject_cast<TFeskImageBackground*>(picture));
  SetSelectedItem(picture);
  ShowOnTop(picture);
  // Kept in step with whether the carousel holds pictures; DeleteSelectedPanel and SetImageList
  // turn it off again when the last one goes.
  SetIsSupportSetAsSource(true);
}

void TFeskImageCarousel::DeleteSelectedPanel() {
  if (FSelectedItem == nullptr) return;
  RemovePanel(FSelectedItem, true);
  if (GetItemCount() == 0) SetIsSupportSetAsSource(false);
  ShowOnlyCurrent();
}

// In the editor the switch is immediate. In preview the new picture is shown beside the old one,
// and the old one is hidden when the interaction finishes.
void TFeskImageCarousel::doSelectedIndexChanged(int) {
  if (InPreview()) {
    // The outgoing picture stays for the transition; the rest follow the current one.
    for (TFeskComponent* picture : Items()) {
      if (picture == FSelectedItem) picture->SetIsShow(true);
    }
    // Pointer steps are refused from here until doAfterInteractionFinish sets the flag again.
    FCanSkip = false;
    if (FIndicatorLayer != nullptr) FIndicatorLayer->setZValue(kCarouselIndicatorZ);
  } else {
    ShowOnlyCurrent();
  }
  if (FSelectedItem == nullptr) return;
  const QString target =
      FSelectedItem->Links()->Count() > 0 ? FSelectedItem->Links()->Items(0)->TargetPageID() : QString();
  // The carousel's first link follows the current picture. A picture without a target clears an
  // existing link's target, but no link is added just to hold an empty one.
  if (Links()->Count() > 0) {
    Links()->Items(0)->SetTargetPageID(target);
  } else if (!target.isEmpty()) {
    AddLink(target, nullptr);
  }
}

TFeskComAssistActionKinds TFeskImageCarousel::GetKinds() {
  using K = TFeskComAssistActionKind;
  if (GetItemCount() > 0) return {K::asList, K::asMultiImage, K::asDelete};
  return {K::asMultiImage};
}

// Answers only for the list; for other kinds Value is left untouched.
void TFeskImageCarousel::GetValue(TFeskComAssistActionKind Kind, QVariant& Value) {
  if (Kind == TFeskComAssistActionKind::asList) Value = FSelectedIndex;
}

void TFeskImageCarousel::SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) {
  using K = TFeskComAssistActionKind;
  switch (Kind) {
    case K::asMultiImage:
      EditImages();
      break;
    case K::asList:
      SetSelectedIndex(Value.toInt());
      break;
    case K::asDelete:
      DeleteSelectedPanel();
      break;
    default:
      return;
  }
  if (IFeskPageWorker* worker = PageWorker()) worker->updateAssistToolbar();
}

void TFeskImageCarousel::DoDoubleClickAfterSelected(float, float) {
  if (!IsPreview()) EditImages();
}

void TFeskImageCarousel::doAfterNewComCreated() {
  TFeskContentPanelBase::doAfterNewComCreated();
  // A picture turns its border off when it is read, so the carousel's own border, fit and size are
  // applied to each one here.
  for (int i = 0; i < Items().size(); ++i) SetupPicture(Picture(i));
  ShowOnlyCurrent();
  SetIsSupportSetAsSource(GetItemCount() > 0);
}

// Ends the step begun by PlayTo: input is allowed again, the outgoing picture is hidden, and
// autoplay goes on unless the interaction was terminated.
void TFeskImageCarousel::doAfterInteractionFinish(bool ByTerminate) {
  TFeskContentPanelBase::doAfterInteractionFinish(ByTerminate);
  FCanSkip = true;
  ShowOnlyCurrent();
  if (ByTerminate) {
    ReleasePreviewObjects();
  } else {
    UpdateAutoPlay();
  }
}

void TFeskImageCarousel::DoSetIsShowInParent(bool Value) {
  TFeskContentPanelBase::DoSetIsShowInParent(Value);
  // Hiding the carousel goes through Stop, which sets this flag; unless it is cleared before
  // UpdateAutoPlay, showing the carousel again would not restart the timer.
  if (InPreview()) FIsTerminate = false;
  UpdateAutoPlay();
  if (FIndicatorLayer != nullptr) FIndicatorLayer->SetVisible(IsShowInParent() && IsShow());
}

// Entering preview resets the flags, adds the overlay and arms autoplay, in that order. Leaving it
// removes the preview objects and undoes what transitions did to the pictures.
void TFeskImageCarousel::doSetIsPreview(bool Value) {
  TFeskContentPanelBase::doSetIsPreview(Value);
  if (Value) {
    ShowOnlyCurrent();
    FIsTerminate = false;
    FCanSkip = true;
    FIndicatorRects.clear();
    // One empty rectangle for each picture stands in until the first paint; an empty rectangle
    // contains no point, so early presses hit no mark.
    for (int i = 0; i < GetItemCount(); ++i) FIndicatorRects << QRectF();
    if (FIndicatorLayer == nullptr && !FIsStoped) {
      FIndicatorLayer = new TCarouselIndicatorLayer(this);
      FIndicatorLayer->SetBounds(LocalRect());
      FIndicatorLayer->setZValue(kCarouselIndicatorZ);
      FIndicatorLayer->SetVisible(IsShow());
    }
    UpdateAutoPlay();
    return;
  }
  FCanSkip = false;
  ReleasePreviewObjects();
  // Back in the editor every picture stands in place, opaque, the current one shown.
  for (TFeskComponent* picture : Items()) {
    picture->SetBounds(LocalRect());
    picture->SetOpacity(1);
  }
  ShowOnlyCurrent();
}

void TFeskImageCarousel::UpdatePropsEnabled() {
  TFeskContentPanelBase::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("Alpha100"), false);
  SetPropEnabled(QStringLiteral("IndicatorColor"), FIsShowIndicator);
  SetPropEnabled(QStringLiteral("IndicatorType"), FIsShowIndicator);
  SetPropEnabled(QStringLiteral("IndicatorDirection"), FIsShowIndicator);
  SetPropEnabled(QStringLiteral("PlayInterval"), FIsAutoPlay);
}

// Draws the marks and arrows and also records their rectangles, so hit testing matches what was
// last painted.
void TFeskImageCarousel::PaintIndicator(QPainter* APainter) {
  const int count = GetItemCount();
  if (!FIsShowIndicator || Width() * Height() == 0 || count == 0) return;
  TCanvas canvas(APainter);
  const bool isNumber = FIndicatorType == TImageSliderIndicatorType::SiNumber;
  const float s = isNumber ? 16 : 10;
  // Marks are 10 wide, or 16 with numbers, with gaps of 10 between them. Five plain marks take 50
  // + 40 = 90, so in a width of 400 they start at x = 155.
  float length = count * s;
  if (length > 10) length += (count - 1) * 10;
  const bool horizontal = FIndicatorDirection == TImageSliderIndicatorDirection::sidTop ||
                          FIndicatorDirection == TImageSliderIndicatorDirection::sidBottom;
  float x = 0;
  float y = 0;
  switch (FIndicatorDirection) {
    case TImageSliderIndicatorDirection::sidTop:
      x = (Width() - length) / 2;
      y = 10;
      break;
    case TImageSliderIndicatorDirection::sidBottom:
      x = (Width() - length) / 2;
      y = Height() - 10 - s;
      break;
    case TImageSliderIndicatorDirection::sidLeft:
      x = 10;
      y = (Height() - length) / 2;
      break;
    case TImageSliderIndicatorDirection::sidRight:
      x = Width() - 10 - s;
      y = (Height() - length) / 2;
      break;
  }
  // The current mark is grown by 1 on each side to 12 x 12, and a radius of 10 / 2 + 1 = 6 makes
  // it a full circle.
  const float radius = FIndicatorType == TImageSliderIndicatorType::SiCircle ? s / 2 + 1 : 0;
  const TBrush fill(TBrushKind::Solid, FIndicatorColor);
  FIndicatorRects.clear();
  for (int i = 0; i < count; ++i) {
    const QRectF rect(x, y, s, s);
    const bool current = i == FSelectedIndex;
    canvas.FillRect(current ? rect.adjusted(-1, -1, 1, 1) : rect, radius, radius, AllCorners(), current ? 0.8 : 0.5,
                    fill);
    if (isNumber) {
      canvas.Fill() = TBrush(TBrushKind::Solid, 0xFF000000u);
      canvas.Font().setPixelSize(10);
      canvas.FillText(rect, QString::number(i + 1), false, 1, {}, TTextAlign::Center, TTextAlign::Center);
    }
    // The position in this list is the picture's index, so one rectangle is added for each
    // picture, in order and without the enlargement.
    FIndicatorRects << rect;
    if (horizontal) {
      x += s + 10;
    } else {
      y += s + 10;
    }
  }
  // Marks along the left or right side come without arrows; empty rectangles keep the old arrow
  // areas from taking presses.
  if (!horizontal) {
    FBackRect = QRectF();
    FNextRect = QRectF();
    return;
  }
  const float arrowY = (Height() - kCarouselArrowSize) / 2;
  FBackRect = QRectF(0, arrowY, kCarouselArrowSize, kCarouselArrowSize);
  FNextRect = QRectF(Width() - kCarouselArrowSize, arrowY, kCarouselArrowSize, kCarouselArrowSize);
  TStrokeBrush stroke(TBrushKind::Solid, FIndicatorColor, 5);
  // Each arrow is an open angle in the middle third of its square: in 48 x 48 it spans x 16 to 32
  // and y 5 to 43.
  const auto chevron = [](const QRectF& r, bool back) {
    const QRectF c = r.adjusted(r.width() / 3, 5, -r.width() / 3, -5);
    QPainterPath path;
    if (back) {
      path.moveTo(c.topRight());
      path.lineTo(c.left(), c.center().y());
      path.lineTo(c.bottomRight());
    } else {
      path.moveTo(c.topLeft());
      path.lineTo(c.right(), c.center().y());
      path.lineTo(c.bottomLeft());
    }
    return path;
  };
  // The arrow areas are set whether or not the arrows are drawn, so a press at the edge works
  // without hovering first.
  if (FShowBack) canvas.DrawPath(chevron(FBackRect, true), 0.5, stroke);
  if (FShowNext) canvas.DrawPath(chevron(FNextRect, false), 0.5, stroke);
}

void TFeskImageCarousel::GoToPicture(int AIndex) {
  if (AIndex == FSelectedIndex || !FCanSkip) return;
  // The timer is stopped directly and not through Stop, which would set FIsTerminate and keep
  // autoplay from resuming after this step.
  if (FAutoPlayTimer != nullptr) FAutoPlayTimer->stop();
  PlayTo(AIndex);
}

// Marks and arrows act on the press itself and return before FPress is set, so their release does
// nothing more. Any other press may become a swipe or a tap.
void TFeskImageCarousel::IndicatorMouseDown(QPointF APoint) {
  FDownPos = APoint;
  const int count = GetItemCount();
  if (count == 0) return;
  if (FIsShowIndicator) {
    for (int i = 0; i < FIndicatorRects.size(); ++i) {
      if (FIndicatorRects[i].contains(APoint)) {
        GoToPicture(i);
        return;
      }
    }
    if (FBackRect.contains(APoint)) {
      // At either end the press is swallowed without a step; unlike autoplay, the arrows do not
      // wrap round.
      if (FSelectedIndex > 0) GoToPicture(FSelectedIndex - 1);
      return;
    }
    if (FNextRect.contains(APoint)) {
      if (FSelectedIndex + 1 < count) GoToPicture(FSelectedIndex + 1);
      return;
    }
  }
  // A press made during a transition is not remembered, so its release is ignored.
  FPress = FCanSkip;
}

void TFeskImageCarousel::IndicatorMouseMove(QPointF APoint) {
  // The arrows keep their state while a press is held, so they do not flicker during a swipe.
  if (!FPress && FIsShowIndicator) {
    FShowBack = FBackRect.contains(APoint);
    FShowNext = FNextRect.contains(APoint);
    if (FIndicatorLayer != nullptr) FIndicatorLayer->Repaint();
  }
}

// Compares the release with the press position: moving left by more than kSwipeDistance goes to
// the next picture, moving right to the one before. Everything else counts as a tap, including a
// swipe past the first or last picture.
void TFeskImageCarousel::IndicatorMouseUp(QPointF APoint) {
  if (!FPress) return;
  FPress = false;
  const int count = GetItemCount();
  if (count == 0 || !InPreview()) return;
  int target = -1;
  const float dx = static_cast<float>(APoint.x() - FDownPos.x());
  if (dx < -kSwipeDistance && FSelectedIndex + 1 < count) target = FSelectedIndex + 1;
  if (dx > kSwipeDistance && FSelectedIndex > 0) target = FSelectedIndex - 1;
  if (target < 0 || count < 2 || target == FSelectedIndex) {
    // A tap goes to the current picture, which fires its own click.
    int index = FSelectedIndex;
    if (index >= count) index = FSelectedItem != nullptr ? static_cast<int>(Items().indexOf(FSelectedItem)) : 0;
    // An index of -1 is raised to 0, so the tap goes to the first picture.
    TFeskComponent* picture = Items().value(std::max(index, 0));
    if (picture == nullptr) return;
    if (IsMobilePlatform()) picture->SetIsIgnoreLongPress(true);
    // The overlay lies above the pictures and takes the mouse, so the release has to be handed
    // down for the picture's own click to fire.
    picture->PassMouseUp(Qt::LeftButton, {}, APoint);
    return;
  }
  if (FCanSkip) {
    if (FAutoPlayTimer != nullptr) FAutoPlayTimer->stop();
    PlayTo(target);
  }
}

// Draws a placeholder only while there are no pictures: a crossed box with three dots in preview,
// a hint to add images in the editor.
void TFeskImageCarousel::DrawCom() {
  TFeskContentPanelBase::DrawCom();
  if (Canvas() == nullptr || GetItemCount() > 0) return;
  const QRectF r = LocalRect();
  if (IsPreview()) {
    const QRectF frame = r.adjusted(0.5, 0.5, -0.5, -0.5);
    Canvas()->DrawRect(frame, 0, 0, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, 0xFF444444u, 1));
    const QRectF inner = frame.adjusted(5, 5, -5, -5);
    const TStrokeBrush line(TBrushKind::Solid, 0xFF444444u, 1);
    Canvas()->DrawLine(inner.topLeft(), inner.bottomRight(), 1, line);
    Canvas()->DrawLine(inner.topRight(), inner.bottomLeft(), 1, line);
    const float cx = static_cast<float>(r.center().x());
    const float top = static_cast<float>(r.bottom()) - 20;
    Canvas()->FillEllipse(QRectF(cx, top, 15, 15), 1, TBrush(TBrushKind::Solid, 0xFFC7C7C7u));
    Canvas()->FillEllipse(QRectF(cx - 25, top, 15, 15), 1, TBrush(TBrushKind::Solid, 0xFFF0F0F0u));
    Canvas()->FillEllipse(QRectF(cx + 25, top, 15, 15), 1, TBrush(TBrushKind::Solid, 0xFFF0F0F0u));
  } else {
    Canvas()->Fill() = TBrush(TBrushKind::Solid, 0xFF000000u);
    Canvas()->FillText(r.adjusted(10, 10, -10, -10), Msg(TFeskMessageID::msgComImageSliderDbClickAddImages), true,
                       1, {}, TTextAlign::Center, TTextAlign::Center);
  }
  // Moved in by half a pixel so that the 1-wide line falls on whole pixels inside the component's
  // edge.
  const QRectF edge = r.adjusted(0.5, 0.5, -0.5, -0.5);
  if (BorderVisible()) {
    Canvas()->DrawRect(edge, 0, 0, AllCorners(), 1, TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  } else if (!IsPreview()) {
    TStrokeBrush dashed(TBrushKind::Solid, 0xFFB9B9B9u, 1);
    dashed.Dash = TStrokeDash::Dash;
    Canvas()->DrawRect(edge, 0, 0, AllCorners(), 1, dashed);
  }
}

void TFeskImageCarousel::PropertyToXML(pugi::xml_node ComNode) {
  TFeskContentPanelBase::PropertyToXML(ComNode);
  // The fraction of the interval is dropped on saving: 2500.7 is stored as 2500.
  WriteXmlInteger(QStringLiteral("playInterval"), static_cast<qint64>(FPlayInterval->Value));
  WriteXmlBoolean(QStringLiteral("isAutoPlay"), FIsAutoPlay);
  WriteXmlString(QStringLiteral("indicatorDirection"), EnumToStored(FIndicatorDirection));
  WriteXmlString(QStringLiteral("indicatorType"), EnumToStored(FIndicatorType));
  WriteXmlInteger(QStringLiteral("indicatorColor"), static_cast<qint64>(FIndicatorColor));
  WriteXmlBoolean(QStringLiteral("isShowIndicator"), FIsShowIndicator);
  WriteXmlString(QStringLiteral("fitMode"), EnumToStored(FFitMode));
}

void TFeskImageCarousel::XMLToProperty(pugi::xml_node ComNode) {
  TFeskContentPanelBase::XMLToProperty(ComNode);
  // Read back with a maximum of 100000, yet held to a new carousel's 1000000:
  // what was set there is saved.
  const float stored = ReadXmlRangeInteger(QStringLiteral("playInterval"));
  // The clamp raises a stored 200 to 1000 and lets 250000 pass.
  const TRange interval(std::clamp(stored, 1000.0f, kCarouselNewIntervalMax), 1000, 100000, 500);
  FPlayInterval->CopyFrom(&interval);
  // Assigned directly, but before SetIsShowIndicator, whose UpdatePropsEnabled call uses this
  // value to enable PlayInterval.
  FIsAutoPlay = ReadXmlBoolean(QStringLiteral("isAutoPlay"));
  FIndicatorDirection = StoredToEnum<TImageSliderIndicatorDirection>(ReadXmlString(QStringLiteral("indicatorDirection")));
  FIndicatorType = StoredToEnum<TImageSliderIndicatorType>(ReadXmlString(QStringLiteral("indicatorType")));
  FIndicatorColor = static_cast<quint32>(ReadXmlInteger(QStringLiteral("indicatorColor")));
  SetIsShowIndicator(ReadXmlBoolean(QStringLiteral("isShowIndicator")));
  // Goes through the setter so that pictures already present take over the fit as well.
  SetFitMode(StoredToEnum<TImageCarouselFitMode>(ReadXmlString(QStringLiteral("fitMode"))));
}

}  // namespace tavlo
