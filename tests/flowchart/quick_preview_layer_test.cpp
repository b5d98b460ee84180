/*
 * Builds pages of components from XML through the preview layer, using the real component factory
 * and executor. Each test writes a page as text, starts the layer, then either runs the event loop
 * until the load-done callback has been counted, or stops or frees the layer while the pool is
 * held. The kinds registered here note in static counters what the build did, so a test can check
 * how many components were made and in what state. Those counters outlive a test and have to be
 * cleared before the next one, while the factory and the executor are set up once for the suite.
 */
#include "flowchart/quick_preview_layer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <pugixml.hpp>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_root_group.h"
#include "components/web/hot_spot_kind.h"
#include "core/image_cache.h"

namespace tavlo::test {
namespace {

// Groups that count their after-creation step.
class CountingGroup : public TFeskGroup {
 public:
  using TFeskGroup::TFeskGroup;
  static inline int afterCreated = 0;
  void doAfterNewComCreated() override {
    ++afterCreated;
    TFeskGroup::doAfterNewComCreated();
  }
};

// A component that runs a hook as it is made (main thread, inside a build).
class HookedCom : public TFeskComponent {
 public:
  using TFeskComponent::TFeskComponent;
  static inline int made = 0;
  // Counted from 1. The value -1 never matches, because made is already at least 1 when the two
  // are compared.
  static inline int interruptAt = -1;
  static inline int cachedPicturesAtFirst = -1;
  void doAfterConstruction() override {
    // Tested before the increment below, so only the first component since SetUp takes the sample.
    if (made == 0) cachedPicturesAtFirst = FeskImageCache().Count();
    // The component that interrupts is itself counted: with interruptAt at 10, made stops at 10
    // and not at 9.
    if (++made == interruptAt) TExecutor::TerminateAllTask();
  }
};

// The counter runs on through the whole process, so nested and sibling controls get different IDs.
// The inner XML is filled in last, so that a percent sign followed by a digit inside it is not
// taken for a placeholder.
QString Control(const QString& type, const QString& inner = QString()) {
  static int id = 0;
  return QStringLiteral("<control controlTypeID=\"%1\" controlID=\"c%2\" x=\"0\" y=\"0\" w=\"20\" h=\"20\">%3</control>")
      .arg(type)
      .arg(++id)
      .arg(inner);
}

std::shared_ptr<pugi::xml_document> Page(const QString& controls) {
  auto document = std::make_shared<pugi::xml_document>();
  // 4278255360 is 0xFF00FF00, the value the first test reads back from the root group.
  const QString text = QStringLiteral("<page><param><backgroundColor>4278255360</backgroundColor></param><controls>%1</controls></page>").arg(controls);
  EXPECT_TRUE(document->load_string(text.toUtf8().constData()));
  return document;
}

class QuickPreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ResetFeskFactory();
    // These names must match the type names that the tests pass to Control.
    FeskFactory().RegisterKind<CountingGroup>(QStringLiteral("__group__"));
    FeskFactory().RegisterKind<HookedCom>(QStringLiteral("Button"));
    FeskFactory().RegisterKind<TFeskHotSpot>(QStringLiteral("HotSpot"));
    TExecutor::Initialise();
  }
  static void TearDownTestSuite() {
    TExecutor::Finalise();
    ResetFeskFactory();
  }
  void SetUp() override {
    CountingGroup::afterCreated = 0;
    HookedCom::made = 0;
    HookedCom::interruptAt = -1;
    HookedCom::cachedPicturesAtFirst = -1;
    layer = std::make_unique<TFeskQuickPreviewWorkerLayer>();
    layer->SetOnLoadDoneEvent([this](TFeskQuickPreviewWorkerLayer*) { ++loadDone; });
  }
  // Holds the pool's worker until the returned promise is kept.
  static std::shared_ptr<std::promise<void>> BlockPool() {
    auto gate = std::make_shared<std::promise<void>>();
    auto entered = std::make_shared<std::promise<void>>();
    // A shared future can be copied into the task, which a plain future cannot.
    std::shared_future<void> open = gate->get_future().share();
    // The task holds entered through a shared pointer because set_value may still be finishing on
    // the worker when the wait below returns and this function ends.
    TExecutor::Post([open, entered](IWorkerTask&) { entered->set_value(); open.wait(); }, nullptr);
    // Returning only after the worker is inside the task means that a build started next has to
    // wait behind it.
    entered->get_future().wait();
    return gate;
  }

  std::unique_ptr<TFeskQuickPreviewWorkerLayer> layer;
  int loadDone = 0;
};

TEST_F(QuickPreviewTest, BuildsGroupsWithTheirMembersAndHidesHotSpots) {
  const auto page = Page(Control(QStringLiteral("__group__"),
                                 QStringLiteral("<groupChildrenDescriptors>%1%2%3</groupChildrenDescriptors>")
                                     .arg(Control(QStringLiteral("Button")), Control(QStringLiteral("Button")),
                                          Control(QStringLiteral("Button")))) +
                         Control(QStringLiteral("HotSpot")));
  layer->StartCreateComponent(page);
  // qWaitFor keeps processing events while it waits; a plain blocking wait would hold up the main
  // thread, where the components are made.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (loadDone) == (1); }, 60000));
  TFeskRootGroup* root = layer->GetContentGroup();
  EXPECT_EQ(root->Color(), 0xFF00FF00u);
  ASSERT_EQ(root->Items().size(), 2);
  auto* group = qobject_cast<TFeskGroup*>(root->Items()[0]);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Items().size(), 3);
  EXPECT_EQ(HookedCom::made, 3);
  EXPECT_EQ(CountingGroup::afterCreated, 1);
  EXPECT_FALSE(root->Items()[1]->isVisible());
  EXPECT_FALSE(group->Items()[0]->HitTest());
  EXPECT_FALSE(layer->IsCreating());
  // One more turn of the event loop would deliver a second report if one were queued.
  QCoreApplication::processEvents();
  EXPECT_EQ(loadDone, 1);
}

TEST_F(QuickPreviewTest, InterruptingThePoolStopsBeforeTheNextComponentAndStillReports) {
  QString controls;
  // Far more buttons than the ten that may be made, so a build that ran on would show clearly in
  // the counts.
  for (int i = 0; i < 2000; ++i) controls += Control(QStringLiteral("Button"));
  const auto page = Page(controls);
  HookedCom::interruptAt = 10;
  layer->StartCreateComponent(page);
  EXPECT_TRUE(QTest::qWaitFor([&] { return (loadDone) == (1); }, 60000));
  EXPECT_EQ(HookedCom::made, 10);
  // The tenth button is interrupted during its own construction and still ends up in the root
  // group.
  EXPECT_EQ(layer->GetContentGroup()->Items().size(), 10);
}

TEST_F(QuickPreviewTest, StoppingAWaitingBuildRemovesItAndReportsOnce) {
  const auto gate = BlockPool();
  const auto page = Page(Control(QStringLiteral("Button")));
  layer->StartCreateComponent(page);
  ASSERT_TRUE(layer->IsCreating());
  layer->StopCreateComponent();
  EXPECT_EQ(loadDone, 1);  // on the stopping thread, at once
  // From here the worker is free again, so a build that had not been removed would now run and
  // raise both counts.
  gate->set_value();
  QCoreApplication::processEvents();
  EXPECT_EQ(loadDone, 1);
  EXPECT_EQ(HookedCom::made, 0);
  EXPECT_TRUE(layer->GetContentGroup()->Items().isEmpty());
}

TEST_F(QuickPreviewTest, ALayerFreedWhileItsBuildWaitsReportsNothing) {
  const auto gate = BlockPool();
  const auto page = Page(Control(QStringLiteral("Button")));
  layer->StartCreateComponent(page);
  layer.reset();
  gate->set_value();
  // A later build on a fresh layer passes through the same pool.
  layer = std::make_unique<TFeskQuickPreviewWorkerLayer>();
  layer->SetOnLoadDoneEvent([this](TFeskQuickPreviewWorkerLayer*) { ++loadDone; });
  layer->StartCreateComponent(page);
  EXPECT_TRUE(QTest::qWaitFor([&] { return (loadDone) == (1); }, 60000));
  // Both builds use the same one-button page, so a build left over from the freed layer would have
  // made this 2.
  EXPECT_EQ(HookedCom::made, 1);
}

TEST_F(QuickPreviewTest, PicturesAreDecodedBeforeTheComponentsAndReleasedAfter) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("p.png"));
  QImage picture(8, 8, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(file));
  // The cache is shared with other tests, so the counts are compared with this starting value and
  // not with zero.
  const int before = FeskImageCache().Count();
  const auto page = Page(Control(QStringLiteral("Button"), QStringLiteral("<URL>%1</URL>").arg(file)));
  layer->StartCreateComponent(page);
  EXPECT_TRUE(QTest::qWaitFor([&] { return (loadDone) == (1); }, 60000));
  EXPECT_EQ(HookedCom::cachedPicturesAtFirst, before + 1);
  // The release need not have happened when load-done is reported, so it is waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (FeskImageCache().Count()) == (before); }, 60000));
}

}  // namespace
}  // namespace tavlo::test
