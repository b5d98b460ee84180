// The image carousel, its pictures and the image slider: stored values,
// indicators, swipes and autoplay, through presses on a real view.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "components/basic/basic_kinds.h"
#include "components/containers/image_carousel.h"
#include "components/containers/image_slider.h"
#include "components/containers/scroll_view.h"
#include "core/editor_messages.h"
#include "core/image_cache.h"
#include "core/page_links.h"
#include "page_kinds_test_support.h"
#include "support/fake_interactive_manager.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Puts the root group into a scene behind a real view, so that tests can send mouse events in
// viewport coordinates and read back which behaviours started. The view stays hidden until
// ShowView; tests that set values or paint into an image do without it.
class ImageSwitchersTest : public PageKindsTest {
 protected:
  ImageSwitchersTest() {
    RegisterBasicKinds(FeskFactory());
    scene.addItem(root.get());
    view.setScene(&scene);
    view.setSceneRect(0, 0, 800, 600);
    view.resize(820, 620);
  }
  ~ImageSwitchersTest() override {
    // The fixture owns the root group, not the scene.
    scene.removeItem(root.get());
  }

  // Gives null when nothing is created or the new component is not a T. Each component lands at
  // (0, 0) of the root.
  template <typename T>
  T* New(const QString& type) {
    return qobject_cast<T*>(root->CreateNewCom(type, QPointF(0, 0), false, QString()));
  }
  // A picture file of the colour, its size w x h.
  QString Picture(const QString& name, QColor color, int w = 40, int h = 30) {
    const QString path = QDir(folder).filePath(name);
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  QStringList Pictures(int count) {
    QStringList paths;
    // A repeated call writes the same names again. The red value must stay within 255, which
    // limits count to 7, where i = 6 gives 240.
    for (int i = 0; i < count; ++i) paths << Picture(QStringLiteral("p%1.png").arg(i), QColor(i * 40, 0, 0));
    return paths;
  }
  // The node is a mere handle into doc, so the caller must keep doc alive as long as it reads the
  // node.
  static pugi::xml_node Written(TFeskComponent* com, pugi::xml_document& doc) {
    pugi::xml_node node = doc.append_child("control");
    com->ComPropertyToXML(node);
    return node;
  }
  // Copies the node under a "controls" parent, from which the reader creates components in the
  // same root. When nothing was created, value(0) gives null rather than a failed index, so
  // callers check the result.
  TFeskComponent* ReadBack(pugi::xml_node node) {
    pugi::xml_document wrap;
    wrap.append_child("controls").append_copy(node);
    TFeskComList created;
    root->CreateComItemsByXMLNode(wrap.child("controls"), &created, QPointF(0, 0),
                                  TCreateComFromXMLZOrderMode::zmAuto, false);
    return created.value(0);
  }
  // The worker's flag goes up before the component is told. Nothing here lowers it, so a test that
  // goes on after preview sets it back itself.
  void Preview(TFeskComponent* com) {
    worker.isPreview = true;
    com->SetIsPreview(true);
  }
  // A failed ASSERT leaves just this helper, not the test that called it. Mouse tests call it
  // first, since their presses need a view that is on screen.
  void ShowView() {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  QPoint At(TFeskComponent* com, QPointF local) { return view.mapFromScene(com->mapToScene(local)); }
  // Nothing here scales the view, so a distance in component units is the same number of viewport
  // pixels; the swipe limits tested below rely on that.
  void Drag(TFeskComponent* com, QPointF from, QPointF to) {
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(com, from));
    QTest::mouseMove(view.viewport(), At(com, to));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(com, to));
  }
  // An "atClick" entry on com that starts a behaviour titled "click".
  static void ListenToClicks(TFeskComponent* com) {
    com->InteractiveEntries()->Items(0)->CreateNewTarget(QStringLiteral("atClick"), com->ID(), true).Behaviour->Title =
        QStringLiteral("click");
  }

  QString folder = MakeTempFolder(QStringLiteral("pictures"));
  QGraphicsScene scene;
  QGraphicsView view;
  RecordingInteractiveManager interactions;
};

TEST_F(ImageSwitchersTest, StoredValuesLeaveTheirDefaultsOut) {
  auto* carousel = New<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
  ASSERT_NE(carousel, nullptr);
  const char* seven[] = {"playInterval", "isAutoPlay", "indicatorDirection", "indicatorType",
                         "indicatorColor", "isShowIndicator", "fitMode"};
  {
    pugi::xml_document doc;
    pugi::xml_node node = Written(carousel, doc);
    for (const char* name : seven) EXPECT_FALSE(node.child(name)) << name;
  }
  struct ColorCase {
    quint32 color;
    const char* written;
  };
  // White is the default and is left out. Red is stored as an unsigned decimal number: 0xFFFF0000
  // is 4294901760.
  for (const ColorCase& c : {ColorCase{0xFFFFFFFFu, nullptr}, ColorCase{0xFFFF0000u, "4294901760"}}) {
    carousel->SetIndicatorColor(c.color);
    auto* slider = New<TFeskImageSlider>(QStringLiteral("ImageSlider"));
    slider->SetIndicatorColor(c.color);
    for (TFeskComponent* com : {static_cast<TFeskComponent*>(carousel), static_cast<TFeskComponent*>(slider)}) {
      pugi::xml_document doc;
      pugi::xml_node node = Written(com, doc);
      if (c.written == nullptr) {
        EXPECT_FALSE(node.child("indicatorColor")) << com->TypeID().toStdString();
      } else {
        EXPECT_STREQ(node.child("indicatorColor").child_value(), c.written) << com->TypeID().toStdString();
      }
      // For white the element is absent, so this shows that the reader's default equals the
      // writer's; otherwise a saved default would change on loading.
      TFeskComponent* back = ReadBack(node);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->property("IndicatorColor").toUInt(), c.color) << com->TypeID().toStdString();
    }
  }

  // Changed values and the pictures come back.
  carousel->SetImageList(Pictures(3));
  carousel->SetIsAutoPlay(false);
  carousel->SetIndicatorType(TImageSliderIndicatorType::SiNumber);
  carousel->SetIndicatorDirection(TImageSliderIndicatorDirection::sidLeft);
  carousel->SetFitMode(TImageCarouselFitMode::fmStretchFit);
  carousel->SetSelectedIndex(1);
  pugi::xml_document doc;
  auto* back = qobject_cast<TFeskImageCarousel*>(ReadBack(Written(carousel, doc)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetItemCount(), 3);
  EXPECT_EQ(back->GetSelectedIndex(), 1);
  EXPECT_FALSE(back->IsAutoPlay());
  EXPECT_EQ(back->IndicatorType(), TImageSliderIndicatorType::SiNumber);
  EXPECT_EQ(back->IndicatorDirection(), TImageSliderIndicatorDirection::sidLeft);
  EXPECT_EQ(back->FitMode(), TImageCarouselFitMode::fmStretchFit);
  EXPECT_EQ(back->ImageURLs(), carousel->ImageURLs());
  EXPECT_EQ(back->Picture(2)->FitMode(), TImageCarouselFitMode::fmStretchFit);
  ASSERT_NE(back->Picture(2)->Bitmap(), nullptr);
  EXPECT_TRUE(back->Picture(1)->IsShow());
  EXPECT_FALSE(back->Picture(0)->IsShow());
  EXPECT_EQ(back->property("Items").toStringList(), QStringList({"p0", "p1", "p2"}));

  // The slider's "animate" is read last and decides.
  auto* slider = New<TFeskImageSlider>(QStringLiteral("ImageSlider"));
  slider->SetAniType(TStackPanelAniType::spaFade);
  pugi::xml_document sliderDoc;
  pugi::xml_node node = Written(slider, sliderDoc);
  EXPECT_STREQ(node.child("animate").child_value(), "spaFade");
  // The rest of the node was written for spaFade, so spaPush can come from this element alone.
  node.child("animate").text().set("spaPush");
  auto* slider2 = qobject_cast<TFeskImageSlider*>(ReadBack(node));
  ASSERT_NE(slider2, nullptr);
  EXPECT_EQ(slider2->AniType(), TStackPanelAniType::spaPush);
}

TEST_F(ImageSwitchersTest, PicturesLoadThroughTheCacheAndCoverTheirBox) {
  auto* carousel = New<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
  // The box decides the crop. Covering takes the larger of 400 / 800 and 100 / 400, which is 0.5;
  // the 100 visible units are then 200 picture rows, starting at (400 - 200) / 2 = 100.
  carousel->SetSize(QSizeF(400, 100));
  const QString wide = Picture(QStringLiteral("wide.png"), Qt::red, 800, 400);
  carousel->SetImageList({wide, QDir(folder).filePath(QStringLiteral("missing.png"))});
  ASSERT_EQ(carousel->GetItemCount(), 2);
  TFeskImageBackground* first = carousel->Picture(0);
  // A copy of the file stands in the picture, not the file itself.
  EXPECT_NE(first->URL(), wide);
  EXPECT_TRUE(first->URL().endsWith(QStringLiteral(".png")));
  EXPECT_EQ(first->Caption(), QStringLiteral("wide"));
  ASSERT_NE(first->Bitmap(), nullptr);
  EXPECT_EQ(FeskImageCache().ReferenceCount(first->Bitmap()), 1);
  // A missing file leaves the picture without a bitmap.
  EXPECT_EQ(carousel->Picture(1)->Bitmap(), nullptr);
  // Covered, centred and cropped: 400 x 200 of the 800 x 400 picture, 100 down.
  EXPECT_EQ(first->SourceRect(QSizeF(800, 400)), QRectF(0, 100, 800, 200));
  first->SetFitMode(TImageCarouselFitMode::fmStretchFit);
  EXPECT_EQ(first->SourceRect(QSizeF(800, 400)), QRectF(0, 0, 800, 400));

  // Taken before the list is emptied, since the first picture is gone afterwards. From then on the
  // pointer serves to ask the cache for its count and must not be dereferenced.
  const QImage* bitmap = first->Bitmap();
  carousel->SetImageList({});
  EXPECT_EQ(carousel->GetItemCount(), 0);
  EXPECT_EQ(FeskImageCache().ReferenceCount(bitmap), 0);
  EXPECT_EQ(carousel->GetKinds(), TFeskComAssistActionKinds({TFeskComAssistActionKind::asMultiImage}));
}

TEST_F(ImageSwitchersTest, IndicatorMarksArePlacedByTypeAndDirection) {
  struct Case {
    TImageSliderIndicatorType type;
    TImageSliderIndicatorDirection direction;
    QList<QRectF> marks;
    bool arrows;
  };
  // Five numbers of 16 with gaps of 10 take 5 * 16 + 4 * 10 = 120, so they start at (400 - 120) /
  // 2 = 140 and step by 26; their top is 100 - 10 - 16 = 74. Five circles of 10 with gaps of 10
  // take 90 of the height, so they start at (100 - 90) / 2 = 5 and step by 20.
  const Case cases[] = {
      {TImageSliderIndicatorType::SiNumber, TImageSliderIndicatorDirection::sidBottom,
       {QRectF(140, 74, 16, 16), QRectF(166, 74, 16, 16), QRectF(192, 74, 16, 16), QRectF(218, 74, 16, 16),
        QRectF(244, 74, 16, 16)},
       true},
      {TImageSliderIndicatorType::SiCircle, TImageSliderIndicatorDirection::sidLeft,
       {QRectF(10, 5, 10, 10), QRectF(10, 25, 10, 10), QRectF(10, 45, 10, 10), QRectF(10, 65, 10, 10),
        QRectF(10, 85, 10, 10)},
       false},
  };
  for (const Case& c : cases) {
    auto* carousel = New<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
    carousel->SetSize(QSizeF(400, 100));
    carousel->SetImageList(Pictures(5));
    carousel->SetIndicatorType(c.type);
    carousel->SetIndicatorDirection(c.direction);
    Preview(carousel);
    ASSERT_NE(carousel->IndicatorLayer(), nullptr);
    QImage image(400, 100, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Painting works out the mark rectangles, so it must come before they are compared.
    carousel->IndicatorLayer()->paint(&painter, nullptr, nullptr);
    painter.end();
    EXPECT_EQ(carousel->IndicatorRects(), c.marks);
    EXPECT_EQ(carousel->BackRect().isEmpty(), !c.arrows);
    if (c.arrows) {
      // The arrow is 48 square at the right edge: 400 - 48 = 352 across and (100 - 48) / 2 = 26
      // down.
      EXPECT_EQ(carousel->NextRect(), QRectF(352, 26, 48, 48));
    }
    // The white marks are painted where they are said to be.
    const QRectF first = c.marks.first();
    // Three pixels in from the corner is still inside a circle of 10, as its centre is about 2.8
    // away and its radius is 5. The image was filled black, so red above 100 must come from a
    // mark, even a translucent one.
    EXPECT_GT(qRed(image.pixel(first.topLeft().toPoint() + QPoint(3, 3))), 100);
    // Leaving preview releases the layer. The worker's flag is lowered as well, so the next case
    // creates its carousel in the edit state.
    carousel->SetIsPreview(false);
    worker.isPreview = false;
    EXPECT_EQ(carousel->IndicatorLayer(), nullptr);
  }
}

TEST_F(ImageSwitchersTest, CarouselSwipesTapsAndArrowsOnTheView) {
  ShowView();
  auto* carousel = New<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
  carousel->SetSize(QSizeF(400, 100));
  carousel->SetPosition(QPointF(50, 50));
  carousel->SetImageList(Pictures(3));
  carousel->SetSelectedIndex(0);
  for (int i = 0; i < 3; ++i) ListenToClicks(carousel->Picture(i));
  Preview(carousel);
  for (int i = 0; i < 3; ++i) carousel->Picture(i)->SetIsPreview(true);
  // Paints once so that the indicator's places are known.
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(carousel->IndicatorRects().size() == 3 && !carousel->IndicatorRects()[0].isEmpty()); }, kGenerousWaitMs));

  // A swipe of exactly 50 is a tap: the current picture gets the click.
  Drag(carousel, QPointF(300, 40), QPointF(250, 40));
  EXPECT_EQ(carousel->GetSelectedIndex(), 0);
  EXPECT_EQ(interactions.Titles(), QStringList({QStringLiteral("click")}));
  EXPECT_EQ(interactions.starts.last().Source, carousel->Picture(0));

  // The back arrow at the first picture switches nothing.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(carousel, QPointF(10, 50)));
  // This arrow does not wrap to the last picture, unlike autoplay, which goes on from 2 to 0.
  EXPECT_EQ(carousel->GetSelectedIndex(), 0);

  // 51 to the left goes to the next picture and waits for its transition.
  Drag(carousel, QPointF(300, 40), QPointF(249, 40));
  // The index moves at once, while the transition is still open; CanSkip tells the two states
  // apart.
  EXPECT_EQ(carousel->GetSelectedIndex(), 1);
  EXPECT_FALSE(carousel->CanSkip());
  // While it runs, nothing else switches.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    At(carousel, carousel->IndicatorRects()[2].center()));
  EXPECT_EQ(carousel->GetSelectedIndex(), 1);
  // Ends the transition by hand, with false for a normal end. By then the old picture is hidden
  // and switching is allowed again.
  carousel->doAfterInteractionFinish(false);
  EXPECT_TRUE(carousel->CanSkip());
  EXPECT_FALSE(carousel->Picture(0)->IsShow());
  // A press on the third mark goes there.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    At(carousel, carousel->IndicatorRects()[2].center()));
  EXPECT_EQ(carousel->GetSelectedIndex(), 2);
}

TEST_F(ImageSwitchersTest, AutoplayReArmsAfterEachTransitionAndStopsForGood) {
  auto* carousel = New<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
  carousel->SetImageList(Pictures(3));
  carousel->SetSelectedIndex(0);
  const TRange interval(1500, 1000, 100000, 500);
  carousel->SetPlayInterval(&interval);
  // The designer's own click entry on the carousel.
  ListenToClicks(carousel);
  Preview(carousel);
  QTimer* timer = carousel->AutoPlayTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 1500);
  QList<int> played{carousel->GetSelectedIndex()};
  for (int i = 0; i < 3; ++i) {
    // A new spy each round waits for the next tick. The wait returns as soon as the tick comes, so
    // the generous limit costs no time when all goes well.
    QSignalSpy ticks(timer, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(kGenerousWaitMs));
    played << carousel->GetSelectedIndex();
    // Each transition is the generated "atFire" entry; the timer waits for its end.
    EXPECT_FALSE(timer->isActive());
    // Without this call there would be no further tick, as the timer rests during a transition.
    // Passing false starts it again; passing true, as below, ends playing for good.
    carousel->doAfterInteractionFinish(false);
    EXPECT_TRUE(timer->isActive());
  }
  EXPECT_EQ(played, QList<int>({0, 1, 2, 0}));
  EXPECT_NE(carousel->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atClick")), nullptr);

  // A terminated transition releases the timer and the indicator once.
  carousel->doAfterInteractionFinish(true);
  // The local timer pointer must not be used from here on, as the carousel has let go of the
  // object.
  EXPECT_EQ(carousel->AutoPlayTimer(), nullptr);
  EXPECT_EQ(carousel->IndicatorLayer(), nullptr);
  carousel->SetIsPreview(false);
  worker.isPreview = false;
  // Leaving preview removes the generated entry and must keep the designer's own one on the same
  // item.
  EXPECT_EQ(carousel->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atFire")), nullptr);
  EXPECT_NE(carousel->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atClick")), nullptr);

  // Clearing the page editor stops another carousel's timer.
  auto* other = New<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
  other->SetImageList(Pictures(2));
  Preview(other);
  ASSERT_NE(other->AutoPlayTimer(), nullptr);
  // The bus has to deliver within Publish, since the next line already expects the timer to be
  // gone.
  platform::MessageBus::Default().Publish(TClearPageWorkerMessage(nullptr));
  EXPECT_EQ(other->AutoPlayTimer(), nullptr);
  // One picture never plays.
  auto* single = New<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
  single->SetImageList(Pictures(1));
  Preview(single);
  // The timer exists but is not started, since there is no other picture to go to.
  EXPECT_FALSE(single->AutoPlayTimer()->isActive());
}

TEST_F(ImageSwitchersTest, EmptyCarouselDrawsItsHintInTheEditor) {
  auto* carousel = New<TFeskImageCarousel>(QStringLiteral("ImageCarousel"));
  carousel->SetSize(QSizeF(400, 100));
  QImage image(400, 100, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Painted without Preview, so this is the edit state, where the hint is shown.
  carousel->paint(&painter, nullptr, nullptr);
  painter.end();
  int dark = 0;
  for (int y = 20; y < 80; ++y) {
    for (int x = 20; x < 380; ++x) dark += qRed(image.pixel(x, y)) < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 30);  // "Double click to add image"
  image.save(OutputFolder() + QStringLiteral("/empty_carousel.png"));
}

TEST_F(ImageSwitchersTest, SliderAppendsPicturesAsOneUndoStep) {
  auto* slider = New<TFeskImageSlider>(QStringLiteral("ImageSlider"));
  ASSERT_NE(slider, nullptr);
  // The slider starts with one panel. Three files then make three panels, not four, so the first
  // picture goes into the existing one.
  ASSERT_EQ(slider->Items().size(), 1);
  QStringList files = Pictures(3);
  slider->AppendImage(files);
  // AppendImage takes the names out of the caller's list, so a caller that still needs them must
  // keep a copy.
  EXPECT_TRUE(files.isEmpty());
  ASSERT_EQ(slider->Items().size(), 3);
  for (TFeskComponent* panel : slider->Items()) {
    auto* view = qobject_cast<TFeskScrollView*>(panel);
    ASSERT_EQ(view->ContentPanelCom()->Items().size(), 1);
    TFeskComponent* picture = view->ContentPanelCom()->Items().first();
    EXPECT_EQ(picture->Alias(), QStringLiteral("backgroundImage"));
    EXPECT_EQ(picture->Size(), slider->Size());
  }
}

TEST_F(ImageSwitchersTest, SliderPlaysOnlyWhileItsOuterPanelIsShownAndSwipesOver20) {
  ShowView();
  auto* outer = New<TFeskStackPanel>(QStringLiteral("StackPanel"));
  outer->SetSize(QSizeF(500, 300));
  outer->AppendItem();  // panel 2 is current
  auto* first = qobject_cast<TFeskScrollView*>(outer->GetItem(0));
  auto* slider = qobject_cast<TFeskImageSlider*>(
      first->CreateNewContextCom(QStringLiteral("ImageSlider"), QPointF(10, 10), QString(), false));
  ASSERT_NE(slider, nullptr);
  slider->SetSize(QSizeF(400, 100));
  slider->SetItemCount(3);
  Preview(outer);
  Preview(slider);
  EXPECT_FALSE(slider->IsCanStart());
  EXPECT_TRUE(slider->PlayTimer() == nullptr || !slider->PlayTimer()->isActive());
  outer->SetItemIndex(0);
  ASSERT_NE(slider->PlayTimer(), nullptr);
  EXPECT_TRUE(slider->PlayTimer()->isActive());
  outer->SetItemIndex(1);
  // Hiding the panel stops the timer but keeps the object, so it is still there to be asked.
  EXPECT_FALSE(slider->PlayTimer()->isActive());
  outer->SetItemIndex(0);

  // Swipes on the indicator over the view: 20 is none, 21 goes on.
  TFeskImageSlider::TSliderIndicator* indicator = slider->SliderIndicator();
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator->Count(), 3);
  const QPointF base = indicator->mapToScene(QPointF(0, 0));
  const auto drag = [&](float dx) {
    // The offset is added after mapping, in whole viewport pixels, so rounding cannot turn 20 into
    // 21.
    const QPoint from = view.mapFromScene(base + QPointF(200, 40));
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view.viewport(), from + QPoint(static_cast<int>(dx), 0));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(static_cast<int>(dx), 0));
  };
  const int before = static_cast<int>(interactions.starts.size());
  drag(-20);
  EXPECT_EQ(interactions.starts.size(), before);
  drag(-21);
  EXPECT_GT(interactions.starts.size(), before);
  EXPECT_EQ(slider->GetItemIndex(), 1);

  Preview(outer);
  slider->SetIsPreview(false);
  outer->SetIsPreview(false);
  worker.isPreview = false;
  // Leaving preview takes back what it set up: timer and indicator are released, and the slider
  // returns to its first panel although a swipe had moved it to 1.
  EXPECT_EQ(slider->PlayTimer(), nullptr);
  EXPECT_EQ(slider->SliderIndicator(), nullptr);
  EXPECT_EQ(slider->GetItemIndex(), 0);
  // A callback left behind would still run when the outer panel changes its item later, with the
  // slider no longer in preview.
  EXPECT_FALSE(static_cast<bool>(outer->OnItemIndexChange));
}

}  // namespace
}  // namespace tavlo::test
