/*
 * Runs a picture slider: a stack of scroll view panels shown one at a time, with an overlay of
 * marks and edge arrows in preview. Entering preview hooks the nearest enclosing stack panel,
 * creates the overlay and starts the play timer; leaving it takes all this down again. Timer ticks
 * and overlay presses both go through SwitchToItem, which starts an interaction, and
 * doAfterInteractionFinish then updates the overlay and restarts the timer. For editing, imported
 * and deleted pictures are recorded as commands that carry the XML text of the components.
 */
#include "components/containers/image_slider.h"

#include <QFileDialog>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "components/base/component_commands.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/scroll_view.h"
#include "core/editor_messages.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "platform/canvas.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {
const QString kSliderFireEvent = QStringLiteral("atFire");
const QString kSliderPictureAlias = QStringLiteral("backgroundImage");
const QString kSliderIndicatorColor = QStringLiteral("indicatorColor");
constexpr quint32 kSliderDefaultIndicatorColor = 0xFFFFFFFFu;
constexpr float kSliderMark = 16;
// A mark is 16 wide and the next one starts 26 further on, which leaves a gap of 10.
constexpr float kSliderMarkStep = 26;
constexpr float kSliderArrow = 48;
constexpr float kSliderIndicatorZ = 10;

// Asks for the type and the alias, so SetPicturesActive leaves an image with another alias alone.
bool IsSliderPicture(TFeskComponent* ACom) {
  return ACom != nullptr && ACom->TypeID() == QLatin1String("Image") && ACom->Alias() == kSliderPictureAlias;
}
}  // namespace

// Indicator.

TFeskImageSlider::TSliderIndicator::TSliderIndicator(TFeskImageSlider* ASlider)
    : TControl(ASlider), FSlider(ASlider) {
  // Asks Qt to report the pointer while no button is held; the edge arrows appear on such moves.
  setAcceptHoverEvents(true);
  SetBounds(ASlider->LocalRect());
  setZValue(kSliderIndicatorZ);
}

// Fills the list with empty rectangles, one per mark. They contain no point, so no press can hit a
// mark until Paint has stored the real positions.
void TFeskImageSlider::TSliderIndicator::SetCount(int Value) {
  FCount = Value;
  FIndicatorRects.clear();
  for (int i = 0; i < Value; ++i) FIndicatorRects << QRectF();
  Repaint();
}

// Not clamped: with an index outside the marks, Paint highlights none of them.
void TFeskImageSlider::TSliderIndicator::SetItemIndex(int Value) {
  FItemIndex = Value;
  Repaint();
}

void TFeskImageSlider::TSliderIndicator::SetIndicatorType(TImageSliderIndicatorType Value) {
  FIndicatorType = Value;
  Repaint();
}

void TFeskImageSlider::TSliderIndicator::SetIndicatorColor(quint32 Value) {
  FIndicatorColor = Value;
  Repaint();
}

void TFeskImageSlider::TSliderIndicator::SetIndicatorDirection(TImageSliderIndicatorDirection Value) {
  FIndicatorDirection = Value;
  Repaint();
}

// Draws the marks and arrows and stores their rectangles on the way, because the mouse handlers
// use these for their hit tests.
void TFeskImageSlider::TSliderIndicator::Paint(QPainter* painter) {
  TCanvas canvas(painter);
  // Length of the row without a gap after the last mark: three marks give 26 * 3 - 10 = 68, which
  // is 3 * 16 + 2 * 10.
  const float length = kSliderMarkStep * FCount - 10;
  const bool horizontal = FIndicatorDirection == TImageSliderIndicatorDirection::sidTop ||
                          FIndicatorDirection == TImageSliderIndicatorDirection::sidBottom;
  float x = 10;
  float y = 10;
  // Centres the row. With a width of 400 and three marks, x is (400 - 68) / 2 = 166; trunc keeps
  // the marks on whole units.
  if (horizontal) x = std::trunc((Width() - length) / 2);
  // 26 is a mark of 16 plus a margin of 10: at a width of 400 the mark runs from 374 to 390,
  // mirroring the left side, where x stays 10.
  if (FIndicatorDirection == TImageSliderIndicatorDirection::sidRight) x = std::trunc(Width() - 26);
  if (!horizontal) y = std::trunc((Height() - length) / 2);
  if (FIndicatorDirection == TImageSliderIndicatorDirection::sidBottom) y = std::trunc(Height() - 26);
  // 8 is half of a mark's 16, which rounds it to a circle; the other types get square corners.
  const float radius = FIndicatorType == TImageSliderIndicatorType::SiCircle ? 8 : 0;
  const TBrush fill(TBrushKind::Solid, FIndicatorColor);
  // Rebuilt in index order, because MouseUp takes the position in this list as the item to show.
  FIndicatorRects.clear();
  for (int i = 0; i < FCount; ++i) {
    const QRectF rect(x, y, kSliderMark, kSliderMark);
    FIndicatorRects << rect;
    const bool current = i == FItemIndex;
    // The current mark is drawn one unit larger on each side, 18 instead of 16. The stored
    // rectangle stays at 16, so the hit area is the same for all marks.
    canvas.FillRect(current ? rect.adjusted(-1, -1, 1, 1) : rect, radius, radius, AllCorners(), current ? 0.8 : 0.4,
                    fill);
    if (FIndicatorType == TImageSliderIndicatorType::SiNumber) {
      canvas.Fill() = TBrush(TBrushKind::Solid, 0xFF000000u);
      canvas.Font().setPointSize(12);
      canvas.FillText(rect, QString::number(i + 1), false, 0.8, {}, TTextAlign::Center, TTextAlign::Center);
    }
    if (horizontal) {
      x += kSliderMarkStep;
    } else {
      y += kSliderMarkStep;
    }
  }
  // Marks in a column come without arrows. Clearing both rectangles makes a press near the edge
  // count as a possible swipe or click.
  if (!horizontal) {
    FBackRect = QRectF();
    FNextRect = QRectF();
    return;
  }
  const float centreY = Height() / 2;
  TStrokeBrush stroke(TBrushKind::Solid, 0xFFFFFFFFu, 5);
  if (FIsShowLeftSkip) {
    // A box of 48 centred on the left edge: at a height of 100 it runs from y 26 to 74.
    FBackRect = QRectF(0, centreY - 24, kSliderArrow, kSliderArrow);
    // The inset leaves 16 by 38 units. In the example the path goes from (32, 31) over (16, 50) to
    // (32, 69), an arrow head that points left.
    const QRectF c = FBackRect.adjusted(16, 5, -16, -5);
    QPainterPath path(c.topRight());
    path.lineTo(c.left(), c.center().y());
    path.lineTo(c.bottomRight());
    canvas.DrawPath(path, 0.5, stroke);
  }
  if (FIsShowRightSkip) {
    // The mirror image on the right: at a width of 400 the box starts at 352 and the tip lies at
    // 384.
    FNextRect = QRectF(Width() - kSliderArrow, centreY - 24, kSliderArrow, kSliderArrow);
    const QRectF c = FNextRect.adjusted(16, 5, -16, -5);
    QPainterPath path(c.topLeft());
    path.lineTo(c.right(), c.center().y());
    path.lineTo(c.bottomLeft());
    canvas.DrawPath(path, 0.5, stroke);
  }
}

// Finds the component that should get a press the overlay has received. The result is null when
// the visible item is no scroll view, has no content panel, or holds neither a hit nor a picture.
TFeskComponent* TFeskImageSlider::TSliderIndicator::ComUnder(QPointF ALocal) const {
  auto* panel = qobject_cast<TFeskScrollView*>(FSlider->VisibleItem());
  if (panel == nullptr || panel->ContentPanelCom() == nullptr) return nullptr;
  // The overlay and the children have different local coordinates, so the point goes to the scene
  // once and from there into each child.
  const QPointF absolute = mapToScene(ALocal);
  const QList<TFeskComponent*> items = panel->ContentPanelCom()->Items();
  // The topmost shown component under the point, else the panel's picture.
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    TFeskComponent* child = *it;
    if (child->IsShow() && child->LocalRect().contains(child->mapFromScene(absolute))) return child;
  }
  for (TFeskComponent* child : items) {
    if (child->Alias() == kSliderPictureAlias) return child;
  }
  return nullptr;
}

// Sorts the press: on a mark or arrow it waits for MouseUp, elsewhere it may become a swipe or a
// click on the component below. FCanGest carries this decision to MouseUp.
void TFeskImageSlider::TSliderIndicator::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  if (button != Qt::LeftButton) return;
  FCanGest = !FBackRect.contains(point) && !FNextRect.contains(point);
  for (const QRectF& mark : FIndicatorRects) {
    if (mark.contains(point)) FCanGest = false;
  }
  if (!FCanGest) return;
  // Passed on at once, because a swipe can be told from a click only on release.
  if (TFeskComponent* com = ComUnder(point)) com->PassMouseDown(button, shift, com->mapFromScene(mapToScene(point)));
  FDownPosition = point;
}

// An arrow shows while the pointer is within 48 units of its edge: at a width of 400, below 48 or
// above 352. The left side wins where the zones overlap, which happens when the overlay is
// narrower than 96.
void TFeskImageSlider::TSliderIndicator::MouseMove(Qt::KeyboardModifiers, QPointF point) {
  FIsShowLeftSkip = point.x() < kSliderArrow;
  FIsShowRightSkip = !FIsShowLeftSkip && point.x() > Width() - kSliderArrow;
  Repaint();
}

// Leaving also drops a swipe in progress, so a later release is not measured from the old start
// point.
void TFeskImageSlider::TSliderIndicator::DoMouseLeave() {
  FIsShowLeftSkip = false;
  FIsShowRightSkip = false;
  FCanGest = false;
  Repaint();
}

void TFeskImageSlider::TSliderIndicator::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  if (button != Qt::LeftButton) return;
  // -1 stands for no change of item; the release then goes to the component below.
  int index = -1;
  if (FCanGest) {
    FCanGest = false;
    const double dx = point.x() - FDownPosition.x();
    // Dragging right goes back and dragging left goes forward. The index is clamped and does not
    // wrap: a right swipe on item 0 gives 0 again. A distance of exactly kSwipeDistance still
    // counts as a click.
    if (dx > kSwipeDistance) index = std::max(FItemIndex - 1, 0);
    if (dx < -kSwipeDistance) index = std::min(FItemIndex + 1, FCount - 1);
  } else if (FBackRect.contains(point)) {
    index = std::max(FItemIndex - 1, 0);
  } else if (FNextRect.contains(point)) {
    index = std::min(FItemIndex + 1, FCount - 1);
  } else {
    for (int i = 0; i < FIndicatorRects.size(); ++i) {
      if (FIndicatorRects[i].contains(point)) index = i;
    }
  }
  // An index equal to the current one also lands here, so a swipe at either end is not taken for a
  // click; OnIndicatorIndexChange then ignores it.
  if (index != -1) {
    if (OnIndexChange) OnIndexChange(index);
  } else if (TFeskComponent* com = ComUnder(point)) {
    com->PassMouseUp(button, shift, com->mapFromScene(mapToScene(point)));
  }
  setZValue(kSliderIndicatorZ);
}

// Slider.

TFeskImageSlider::TFeskImageSlider(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                                   int AZOrder)
    : TFeskStackPanel(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FPlayInterval(std::make_unique<TRange>(3000, 1000, 1000000, 500)) {
  RegisterPublishedEnums<TImageSliderIndicatorType, TImageSliderIndicatorDirection>();
  // The guarded pointer turns null when the slider is destroyed, so a message that arrives later
  // finds nothing to call.
  QPointer<TFeskImageSlider> self(this);
  FMessageID = platform::Subscription(
      platform::MessageBus::Default().Subscribe<TClearPageWorkerMessage>([self](const TClearPageWorkerMessage&) {
        if (self != nullptr) self->Stop();
      }));
  // The qualified name calls this version directly, past any override further down.
  TControl::SetSize(QSizeF(400, 100));
  // These are the kinds SetValue acts on; a kind added here needs a case there.
  FAssistActionKinds = {TFeskComAssistActionKind::asList, TFeskComAssistActionKind::asMultiImage,
                        TFeskComAssistActionKind::asDelete};
  SetIsSupportSetAsTarget(false);
}

TFeskImageSlider::~TFeskImageSlider() {
  MarkDestroying();
  FMessageID.Reset();
  Stop();
  // Gives back the callback slot of the outer stack that doSetIsPreview took.
  if (FOuterStack != nullptr) FOuterStack->OnItemIndexChange = nullptr;
}

// Copies into the range owned here. A timer that already exists keeps its old interval, since
// Start reads the value only when it creates one; after Stop, the next Start picks up the change.
void TFeskImageSlider::SetPlayInterval(const TRange* Value) { FPlayInterval->CopyFrom(Value); }

// Passes the value on to an existing overlay. Without one, storing it is enough, because
// doSetIsPreview hands it over on entering preview; colour and direction work the same way.
void TFeskImageSlider::SetIndicatorType(TImageSliderIndicatorType Value) {
  FIndicatorType = Value;
  if (FSliderIndicator != nullptr) FSliderIndicator->SetIndicatorType(Value);
}

void TFeskImageSlider::SetIndicatorColor(quint32 Value) {
  FIndicatorColor = Value;
  if (FSliderIndicator != nullptr) FSliderIndicator->SetIndicatorColor(Value);
}

// Leaves the timer alone. The flag is read when preview starts, when the outer stack switches and
// when an interaction ends.
void TFeskImageSlider::SetIsAutoPlay(bool Value) {
  FIsAutoPlay = Value;
  UpdatePropsEnabled();
}

void TFeskImageSlider::SetIndicatorDirection(TImageSliderIndicatorDirection Value) {
  FIndicatorDirection = Value;
  if (FSliderIndicator != nullptr) FSliderIndicator->SetIndicatorDirection(Value);
}

// Makes a scroll view behave as a fixed slide and ignores other components. It can run several
// times on one panel, from AppendItem and again from doAfterNewComCreated, and sets the same
// values each time.
void TFeskImageSlider::SetupPanel(TFeskComponent* APanel) {
  auto* view = qobject_cast<TFeskScrollView*>(APanel);
  if (view == nullptr) return;
  view->SetCanHoriScroll(false);
  view->SetShowScrollBarInEditing(false);
  if (view->ContentPanelCom() != nullptr) view->ContentPanelCom()->SetIsSupportUsesScrollWhenEdit(false);
  QPointer<TFeskImageSlider> self(this);
  QPointer<TFeskScrollView> panel(view);
  // The argument of the callback is not used; the last item of the content panel is taken as the
  // one just added. Both guards matter, since the panel or the slider may be gone by then.
  view->SetOnComAdded([self, panel](QObject*) {
    if (self == nullptr || panel == nullptr || panel->ContentPanelCom() == nullptr) return;
    const QList<TFeskComponent*> items = panel->ContentPanelCom()->Items();
    if (!items.isEmpty()) self->OnComAddedToPanel(panel, items.last());
  });
}

// An image is stretched over the whole panel. Any other component keeps its bounds and, while
// editing, becomes the selected one.
void TFeskImageSlider::OnComAddedToPanel(TFeskComponent* APanel, TFeskComponent* ACom) {
  auto* view = qobject_cast<TFeskScrollView*>(APanel);
  if (view == nullptr || ACom == nullptr) return;
  if (ACom->TypeID() == QLatin1String("Image")) {
    ACom->SetBounds(QRectF(0, 0, APanel->Width(), APanel->Height()));
    return;
  }
  if (IsPreview() || PageWorker() == nullptr) return;
  view->ContentPanelCom()->SelOneItem(ACom);
  if (IFeskSelectFrame* frame = PageWorker()->GetSelFrame()) frame->Refresh();
}

// Sets up each new panel before it is filled, which AppendImage relies on.
TFeskComponent* TFeskImageSlider::AppendItem() {
  TFeskComponent* panel = TFeskStackPanel::AppendItem();
  SetupPanel(panel);
  return panel;
}

// Puts each file into a panel of its own and records the whole batch as one command. The list
// belongs to the caller and comes back empty.
void TFeskImageSlider::AppendImage(QStringList& AFiles) {
  auto cmd = std::make_unique<TMultiPanelAddCmd>(ID());
  for (int i = 0; i < AFiles.size(); ++i) {
    TFeskScrollView* panel = nullptr;
    bool intoFirst = false;
    // A single empty panel takes the first file instead of staying blank in front: three files
    // then end up in three panels, not four.
    if (i == 0 && Items().size() == 1) {
      auto* only = qobject_cast<TFeskScrollView*>(Items().first());
      if (only != nullptr && only->ContentPanelCom() != nullptr && only->ContentPanelCom()->Items().isEmpty()) {
        panel = only;
        intoFirst = true;
      }
    }
    if (panel == nullptr) panel = qobject_cast<TFeskScrollView*>(AppendItem());
    if (panel == nullptr) continue;
    TFeskComponent* picture = panel->CreateNewContextCom(QStringLiteral("Image"), QPointF(0, 0), kSliderPictureAlias, false);
    if (picture == nullptr) continue;
    picture->SetAlias(kSliderPictureAlias);
    picture->setProperty("URL", AFiles[i]);
    picture->setProperty("IsAutoSize", false);
    picture->SetBounds(QRectF(0, 0, panel->Width(), panel->Height()));
    // Pictures take no hits while editing; SetPicturesActive turns them on for preview.
    picture->SetHitTest(false);
    picture->SetIsSupportSetAsTarget(false);
    // Records just what is new: the picture alone if its panel was there before, else the panel as
    // a whole. The XML text is taken at this point, so the properties must be set above.
    TFeskComponent* recorded = intoFirst ? picture : static_cast<TFeskComponent*>(panel);
    cmd->AddComponent(recorded, ComXmlText(recorded));
  }
  RecordComCommand(this, std::move(cmd));
  AFiles.clear();
}

void TFeskImageSlider::ImportImages() {
  const QPointer<TFeskImageSlider> self(this);
  QFileDialog dialog(MainForm(), Msg(TFeskMessageID::msgImportImage), QString(),
                     QStringLiteral("Image (*.png *.jpg *.jpeg)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // exec() runs its own event loop, in which the slider can be destroyed; the guard is checked
  // before the object is used again.
  if (dialog.exec() != QDialog::Accepted || self == nullptr) return;
  QStringList files = dialog.selectedFiles();
  if (!files.isEmpty()) AppendImage(files);
}

void TFeskImageSlider::DeleteCurrentImage() {
  auto cmd = std::make_unique<TMultiPanelDelCmd>(ID());
  if (Items().size() > 1) {
    TFeskComponent* panel = GetItem(FItemIndex);
    if (panel == nullptr) return;
    // The text has to be taken before the removal, while the panel is still there to be written.
    cmd->AddComponent(panel, ComXmlText(panel));
    RemoveCurrentItem();
  } else {
    // Removing the only panel would bring a new empty one that undo could
    // not tell from it: its pictures go instead.
    auto* view = qobject_cast<TFeskScrollView*>(GetItem(0));
    if (view == nullptr || view->ContentPanelCom() == nullptr) return;
    const QList<TFeskComponent*> pictures = view->ContentPanelCom()->Items();
    for (TFeskComponent* com : pictures) cmd->AddComponent(com, ComXmlText(com));
    // Runs over a copy of the list, since deleting changes the one in the content panel. The loop
    // before it has already saved every text.
    for (TFeskComponent* com : pictures) view->ContentPanelCom()->DeleteCom2(com, false, false, false);
  }
  RecordComCommand(this, std::move(cmd));
}

// Importing and deleting fall through to the toolbar update at the end, while asList is left to
// the base class and skips it.
void TFeskImageSlider::SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) {
  using K = TFeskComAssistActionKind;
  switch (Kind) {
    case K::asMultiImage:
      ImportImages();
      break;
    case K::asDelete:
      DeleteCurrentImage();
      break;
    case K::asList:
      TFeskStackPanel::SetValue(Kind, Value);
      return;
    default:
      return;
  }
  if (IFeskPageWorker* worker = PageWorker()) worker->updateAssistToolbar();
}

void TFeskImageSlider::Refresh() {
  // The creation hook doubles as a refresh, as it can be run again on panels that are already set
  // up.
  doAfterNewComCreated();
  Repaint();
}

// Does nothing with fewer than two items. The timer is created on first use and reused after
// Pause, whereas Stop discards it.
void TFeskImageSlider::Start() {
  if (Items().size() <= 1) return;
  if (FPlayTimer == nullptr) {
    FPlayTimer = std::make_unique<QTimer>();
    // QTimer counts in milliseconds, so the initial 3000 shows a picture for three seconds.
    FPlayTimer->setInterval(static_cast<int>(std::lround(FPlayInterval->Value)));
    QObject::connect(FPlayTimer.get(), &QTimer::timeout, this, [this] {
      if (FPlayTimer == nullptr || !FPlayTimer->isActive()) return;
      // Stopped on each tick, so no second tick comes while the interaction runs;
      // doAfterInteractionFinish starts the next countdown.
      FPlayTimer->stop();
      // Wraps round at the end: three items play as 0, 1, 2, 0. Swipes and arrows stop at the ends
      // instead.
      SwitchToItem(FItemIndex + 1 >= static_cast<int>(Items().size()) ? 0 : FItemIndex + 1);
    });
  }
  FPlayTimer->start();
}

void TFeskImageSlider::Pause() {
  if (FPlayTimer != nullptr) FPlayTimer->stop();
}

void TFeskImageSlider::Stop() {
  Pause();
  FPlayTimer.reset();
}

// Does not set the index itself: the target is stored as the command parameter and the interaction
// is started. The overlay follows in doAfterInteractionFinish.
void TFeskImageSlider::SwitchToItem(int AIndex) {
  if (Items().size() < 2) return;
  SetCurrentCmdParamValue(AIndex);
  StartInteraction(kSliderFireEvent, InteractiveEntries()->Items(0), nullptr);
  if (FSliderIndicator != nullptr) FSliderIndicator->setZValue(kSliderIndicatorZ);
}

void TFeskImageSlider::OnIndicatorIndexChange(int AIndex) {
  if (AIndex == -1 || AIndex == FItemIndex) return;
  // Keeps an automatic tick from coming in during the switch by hand; the end of the interaction
  // starts the timer again.
  Pause();
  SwitchToItem(AIndex);
}

// Walks up the parents and returns the nearest stack panel, or null once the root group is
// reached.
TFeskStackPanel* TFeskImageSlider::EnclosingStackPanel() const {
  for (TFeskGroup* group = ParentGroup(); group != nullptr; group = group->ParentGroup()) {
    if (qobject_cast<TFeskRootGroup*>(group) != nullptr) return nullptr;
    if (auto* stack = qobject_cast<TFeskStackPanel*>(group)) return stack;
  }
  return nullptr;
}

// isAncestorOf looks through all levels, so the slider may sit deep inside the visible panel.
// Without an outer stack the answer is false.
bool TFeskImageSlider::OuterShowsSelf(TFeskStackPanel* AOuter) const {
  TFeskGroup* current = AOuter != nullptr ? AOuter->VisibleItem() : nullptr;
  return current != nullptr && current->isAncestorOf(this);
}

// Reacts when the enclosing stack changes its item: a slider that is now hidden goes back to its
// first picture and waits, and one that has come into view starts to play.
void TFeskImageSlider::OnOuterItemIndexChange(TFeskStackPanel* AOuter) {
  if (!IsPreview()) return;
  // Cleared before anything else, so an interaction that ends while the slider is hidden does not
  // restart the timer.
  FIsCanStart = false;
  if (!OuterShowsSelf(AOuter) || Items().size() < 2) {
    Pause();
    SetItemIndex(0);
    if (FSliderIndicator != nullptr) FSliderIndicator->SetItemIndex(0);
    return;
  }
  FIsCanStart = true;
  if (FIsAutoPlay) Start();
}

void TFeskImageSlider::SetPicturesActive(bool Value) {
  for (TFeskComponent* panel : Items()) {
    auto* view = qobject_cast<TFeskScrollView*>(panel);
    if (view == nullptr || view->ContentPanelCom() == nullptr) continue;
    for (TFeskComponent* com : view->ContentPanelCom()->Items()) {
      if (IsSliderPicture(com)) com->SetHitTest(Value);
    }
  }
}

// Entering can happen twice in a row: the old hook is released first and an existing overlay is
// reused. On leaving, the timer stops before the overlay goes.
void TFeskImageSlider::doSetIsPreview(bool Value) {
  TFeskStackPanel::doSetIsPreview(Value);
  if (Value) {
    TFeskStackPanel* outer = EnclosingStackPanel();
    if (FOuterStack != nullptr) FOuterStack->OnItemIndexChange = nullptr;
    FOuterStack = outer;
    if (outer != nullptr) {
      outer->OnItemIndexChange = nullptr;
      QPointer<TFeskImageSlider> self(this);
      outer->OnItemIndexChange = [self](TFeskStackPanel* AOuter) {
        if (self != nullptr) self->OnOuterItemIndexChange(AOuter);
      };
      // Read from the present state, because the callback only reports later changes.
      FIsCanStart = OuterShowsSelf(outer);
    } else {
      FIsCanStart = true;
    }
    SetItemIndex(0);
    if (FSliderIndicator == nullptr) {
      FSliderIndicator = new TSliderIndicator(this);
      FSliderIndicator->OnIndexChange = [this](int AIndex) { OnIndicatorIndexChange(AIndex); };
    }
    // Count, index and looks are handed over on each entry, as the setters skip an overlay that
    // does not exist yet.
    FSliderIndicator->SetCount(static_cast<int>(Items().size()));
    FSliderIndicator->SetItemIndex(FItemIndex);
    FSliderIndicator->SetIndicatorType(FIndicatorType);
    FSliderIndicator->SetIndicatorColor(FIndicatorColor);
    FSliderIndicator->SetIndicatorDirection(FIndicatorDirection);
    if (FIsAutoPlay && FIsCanStart) Start();
    SetPicturesActive(true);
    return;
  }
  Stop();
  FIsCanStart = false;
  if (FOuterStack != nullptr) FOuterStack->OnItemIndexChange = nullptr;
  FOuterStack = nullptr;
  SetItemIndex(0);
  // Puts the first panel back at the origin, wherever preview left it.
  if (TFeskComponent* first = GetItem(0)) first->SetPosition(QPointF(0, 0));
  delete FSliderIndicator;
  // The setters and SwitchToItem test this pointer, so it must not keep the deleted address.
  FSliderIndicator = nullptr;
  SetPicturesActive(false);
}

// Closes the play loop: a normal end starts the next countdown if playing is allowed, while a
// terminated interaction discards the timer.
void TFeskImageSlider::doAfterInteractionFinish(bool ByTerminate) {
  TFeskStackPanel::doAfterInteractionFinish(ByTerminate);
  FCurrentCmdParamValue = FItemIndex;
  if (FSliderIndicator != nullptr) FSliderIndicator->SetItemIndex(FItemIndex);
  if (ByTerminate) {
    Stop();
  } else if (FIsAutoPlay && FIsCanStart) {
    Start();
  }
}

void TFeskImageSlider::doAfterNewComCreated() {
  TFeskStackPanel::doAfterNewComCreated();
  for (TFeskComponent* panel : Items()) {
    SetupPanel(panel);
    auto* view = qobject_cast<TFeskScrollView*>(panel);
    if (view == nullptr || view->ContentPanelCom() == nullptr) continue;
    for (TFeskComponent* com : view->ContentPanelCom()->Items()) {
      // Tests the type alone, so images with another alias are locked and made deaf to hits too.
      if (com->TypeID() != QLatin1String("Image")) continue;
      com->setProperty("IsAutoSize", false);
      com->SetHitTest(false);
      com->SetIsLocked(true, false);
    }
  }
}

// The interval can be edited only while auto play is on; SetIsAutoPlay calls this to keep the two
// in step.
void TFeskImageSlider::UpdatePropsEnabled() {
  TFeskStackPanel::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("PlayInterval"), FIsAutoPlay);
}

void TFeskImageSlider::PropertyToXML(pugi::xml_node ComNode) {
  TFeskStackPanel::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("playInterval"), static_cast<qint64>(FPlayInterval->Value));
  WriteXmlString(QStringLiteral("indicatorType"), EnumToStored(FIndicatorType));
  WriteXmlString(QStringLiteral("indicatorDirection"), EnumToStored(FIndicatorDirection));
  WriteXmlString(QStringLiteral("animate"), EnumToStored(FAniType));
  WriteXmlBoolean(QStringLiteral("isAutoPlay"), FIsAutoPlay);
  // The chosen colour is kept; white, the default, is left out.
  if (FIndicatorColor != kSliderDefaultIndicatorColor) {
    // Widened to 64 bits so the number stays positive: 0xFF000000 is written as 4278190080.
    WriteXmlInteger(kSliderIndicatorColor, static_cast<qint64>(FIndicatorColor));
  }
}

void TFeskImageSlider::XMLToProperty(pugi::xml_node ComNode) {
  TFeskStackPanel::XMLToProperty(ComNode);
  TRange interval(0, 1000, 1000000, 500);
  // Limits the stored number to the range before it is copied: 200 becomes 1000.
  interval.Value = interval.Clamped(ReadXmlRangeInteger(QStringLiteral("playInterval")));
  FPlayInterval->CopyFrom(&interval);
  // Set directly and not through the setters, so an overlay gets these values on the next entry
  // into preview.
  FIndicatorType = StoredToEnum<TImageSliderIndicatorType>(ReadXmlString(QStringLiteral("indicatorType")));
  FIndicatorDirection = StoredToEnum<TImageSliderIndicatorDirection>(ReadXmlString(QStringLiteral("indicatorDirection")));
  FAniType = StoredToEnum<TStackPanelAniType>(ReadXmlString(QStringLiteral("animate")));
  // Goes through the setter, which also updates whether PlayInterval is enabled.
  SetIsAutoPlay(ReadXmlBoolean(QStringLiteral("isAutoPlay")));
  bool ok = false;
  const qint64 color = ReadXmlString(kSliderIndicatorColor).toLongLong(&ok);
  // Text that is not a number, as when the colour was left out on writing, gives the default
  // white.
  FIndicatorColor = ok ? static_cast<quint32>(color) : kSliderDefaultIndicatorColor;
}

}  // namespace tavlo
