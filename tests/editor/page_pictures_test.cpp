// Page and component pictures painted from a real page editor.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "components/base/fesk_panel_group_base.h"
#include "components/web/web_kinds.h"
#include "editor/export_bitmap_util.h"
#include "editor/export_options.h"
#include "editor/page_worker_content.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

using P = TFeskPlatform;

// Replaces the page's stored controls. The wrapping element gives the text a single root, so
// several controls can stand side by side. The nodes are copied because the parsed document ends
// with this function. If parsing fails, the assertion leaves just this function, with the stored
// controls untouched, and the caller goes on.
void StoreControls(TFeskPage* page, const QString& controls) {
  pugi::xml_document parsed;
  const QByteArray bytes = (QStringLiteral("<controls>") + controls + QStringLiteral("</controls>")).toUtf8();
  ASSERT_TRUE(parsed.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  pugi::xml_node stored = page->GetPageDocument()->GetControlsData();
  while (stored.first_child()) stored.remove_child(stored.first_child());
  for (const pugi::xml_node& child : parsed.document_element().children()) stored.append_copy(child);
}

// A project of the platform with one page holding the controls, loaded into
// an editor of the same platform.
class PictureEditor {
 public:
  // The page gets its platform, sizes, background and controls before LoadPage, since the editor
  // builds from what is stored at that moment. The checks are EXPECT because the ASSERT macros
  // return from the function and cannot be used in a constructor.
  PictureEditor(P platform, QSize pageSize, const QString& controls = QString())
      : harness(ProjectParamsFor(platform, QSizeF(pageSize))) {
    manager.SetDialogs(&dialogs);
    manager.Events()->RegisterEvents(&events);
    EXPECT_TRUE(manager.CreateNew(nullptr, nullptr, ProjectParamsFor(platform, QSizeF(pageSize))));
    TFeskDocument* document = manager.GetDocument();
    page = document->AddPage(document->GetMainModule(), QStringLiteral("Pictured"));
    TFeskPageDocument* doc = page->GetPageDocument();
    doc->SetFeskPlatform(platform);
    doc->SetDefaultPageSize(pageSize);
    doc->SetPageSize(pageSize);
    doc->SetBackgroundColor(0xFFFFFFFF);
    StoreControls(page, controls);
    EXPECT_TRUE(worker().LoadPage(page, false, false));
  }
  // Ends the worker while the project still exists, because the loaded page belongs to the
  // project's document.
  ~PictureEditor() { harness.ResetWorker(); }
  TFeskPageWorker& worker() { return harness.Worker(); }
  // Searches the top level only; a component inside a group is not found and gives null.
  TFeskComponent* Com(const QString& id) {
    for (TFeskComponent* com : worker().GetRootGroup()->Items())
      if (com->ID() == id) return com;
    return nullptr;
  }

  // The order matters: members are destroyed from last to first, so the harness goes before the
  // manager, and the manager before the dialogs and events it was given.
  RecordingProjectFactory factory;
  FakeProjectManagerDialogs dialogs;
  FakeProjectEvents events;
  TProjectManager manager;
  PageWorkerHarness harness;
  TFeskPage* page = nullptr;
};

// Gives the tests a factory with the web kinds added to the base, container and basic ones. It
// holds no editor, since tests here create a PictureEditor with their own platform and page size.
// The factory is shared by the program, so it is reset before and after the suite.
class PagePicturesTest : public ComponentTest {
 protected:
  static void SetUpTestSuite() {
    ComponentTest::SetUpTestSuite();
    ResetFeskFactory();
    RegisterBaseKinds(FeskFactory());
    RegisterContainerKinds(FeskFactory());
    RegisterBasicKinds(FeskFactory());
    RegisterWebKinds(FeskFactory());
  }
  static void TearDownTestSuite() {
    ResetFeskFactory();
    ComponentTest::TearDownTestSuite();
  }
};

using PageEditorPicturesTest = PageEditorTest;

// Counts the fully opaque pixels of row y wherever they lie; a gap does not end the count, and an
// alpha of 254 is not counted.
int OpaqueRun(const QImage& image, int y) {
  int count = 0;
  for (int x = 0; x < image.width(); ++x)
    if (qAlpha(image.pixel(x, y)) == 255) ++count;
  return count;
}

TEST_F(PagePicturesTest, JpgIsNeverTransparent) {
  TExportOptions options;
  // Both orders of the two setters are tried, here the type first and below the transparency
  // first, as neither may leave a JPG transparent.
  options.SetBitmapType(TBitmapType::BtJPG);
  options.SetIsTransparentBackground(true);
  EXPECT_FALSE(options.IsTransparentBackground());
  TExportOptions png;
  png.SetIsTransparentBackground(true);
  png.SetBitmapType(TBitmapType::BtJPG);
  EXPECT_FALSE(png.IsTransparentBackground());

  // A comment component left of a phone page widens the picture beyond the
  // page's background: white for JPG, transparent for a transparent PNG.
  PictureEditor e(P::MtMobile, QSize(375, 667), ShapeXml("s1", 1, 20, 20) + ShapeXml("c1", 2, -50, 20));
  e.Com("c1")->SetIsCommentCom(true);
  options.IsIncludeBorderLine = false;
  options.IsIncludeDeviceShell = false;
  const QImage jpg = TExportBitmapUtil::SnapBitmapWithImg(&e.worker(), options);
  // The comment component starts at x = -50, so the picture is 50 + 375 = 425 wide. Its columns 0
  // to 49 lie outside the page, and the pixel at (10, 300) is there, below the component itself.
  ASSERT_EQ(jpg.size(), QSize(425, 667));
  EXPECT_EQ(jpg.pixel(10, 300), 0xFFFFFFFFu);
  EXPECT_EQ(OpaqueRun(jpg, 300), 425);

  png.SetBitmapType(TBitmapType::BtPNG);
  // Set again after the change of type, so the check does not depend on whether the JPG type
  // dropped the earlier setting.
  png.SetIsTransparentBackground(true);
  png.IsIncludeBorderLine = false;
  png.IsIncludeDeviceShell = false;
  const QImage clear = TExportBitmapUtil::SnapBitmapWithImg(&e.worker(), png);
  ASSERT_EQ(clear.size(), QSize(425, 667));
  EXPECT_EQ(qAlpha(clear.pixel(10, 300)), 0);
}

TEST_F(PagePicturesTest, PictureSizesFollowScaleWidthAndLimits) {
  {
    PictureEditor e(P::MtCustom, QSize(8000, 2000), ShapeXml("s1", 1));
    TExportOptions options;
    float used = 0;
    const QImage big = TExportBitmapUtil::SnapBitmapWithImg(&e.worker(), options, used);
    // The width is limited to 6000: 6000 / 8000 = 0.75, and the height follows with 2000 * 0.75 =
    // 1500.
    EXPECT_EQ(big.size(), QSize(6000, 1500));
    EXPECT_FLOAT_EQ(used, 0.75f);
    EXPECT_EQ(big.devicePixelRatio(), 1.0);
    EXPECT_EQ(big.format(), QImage::Format_ARGB32_Premultiplied);
  }
  {
    PictureEditor e(P::MtMobile, QSize(375, 667), ShapeXml("s1", 1));
    for (bool shell : {false, true}) {
      TExportOptions options;
      options.Width = 750;
      options.IsIncludeDeviceShell = shell;
      float used = 0;
      const QImage phone = TExportBitmapUtil::SnapBitmapWithImg(&e.worker(), options, used);
      EXPECT_EQ(phone.width(), 750) << shell;
      if (!shell) {
        // 750 / 375 = 2. With the device shell just the total width is checked, not the zoom.
        EXPECT_FLOAT_EQ(used, 2.0f);
      }
    }
  }
  {
    // An empty web page: the editor's width times the scale by Ceil(scale);
    // the used zoom is not reported.
    PictureEditor e(P::MtWeb, QSize(1100, 3000));
    TExportOptions options;
    options.Scale = 1.5;
    // A value no zoom can have, so that an untouched output parameter can be recognised.
    float used = -1;
    const QImage web = TExportBitmapUtil::SnapBitmapWithImg(&e.worker(), options, used);
    // The small subtraction keeps a product that lies a rounding error above a whole number from
    // being raised to the next pixel.
    EXPECT_EQ(web.size(), QSize(static_cast<int>(std::ceil(e.worker().Width() * 1.5 - 1e-9)), 2));
    EXPECT_EQ(used, -1);
  }
  {
    PictureEditor e(P::MtBlank, QSize(800, 600));
    TExportOptions options;
    options.Scale = 2;
    // An empty blank page gives 100 by 100 even at scale 2, not 1600 by 1200.
    EXPECT_EQ(TExportBitmapUtil::SnapBitmapWithImg(&e.worker(), options).size(), QSize(100, 100));
  }
}

TEST_F(PagePicturesTest, BorderLineIsRoundedScaleWideAtLeastOnePixel) {
  PictureEditor e(P::MtCustom, QSize(200, 100), ShapeXml("s1", 1, 50, 20));
  struct Case {
    float scale;
    QSize size;
    int line;
  };
  // 0.4 rounds to 0 and is raised to one pixel; 2.6 rounds to 3. The sizes are 200 by 100 times
  // the scale.
  for (const Case& c : {Case{0.4f, {80, 40}, 1}, Case{2.6f, {520, 260}, 3}}) {
    TExportOptions options;
    options.Scale = c.scale;
    options.SetIsTransparentBackground(true);
    const QImage picture = TExportBitmapUtil::SnapBitmapWithImg(&e.worker(), options);
    ASSERT_EQ(picture.size(), c.size) << c.scale;
    const int y = c.size.height() / 2;
    for (int x = 0; x < c.line; ++x) EXPECT_EQ(picture.pixel(x, y), 0xFF303030u) << c.scale << " x " << x;
    // The first pixel after the line is still left of the shape, which starts at 50 times the
    // scale (20 or 130), so the transparent background must show.
    EXPECT_EQ(qAlpha(picture.pixel(c.line, y)), 0) << c.scale;
    EXPECT_EQ(picture.pixel(c.size.width() - 1, y), 0xFF303030u) << c.scale;
    EXPECT_EQ(picture.pixel(c.size.width() / 2 + 10, 0), 0xFF303030u) << c.scale;
  }
}

TEST_F(PagePicturesTest, EveryPictureLeavesTheEditorAsItWas) {
  // The settings differ from the components' own flags, which must come back.
  TWorkerData& settings = GetAppOption().Worker();
  const bool linkFlag = settings.IsShowComLinkFlag;
  const bool targetFlag = settings.IsShowComInteractiveTargetFlag;
  // Puts the program-wide settings back in its destructor, so that they are restored even when an
  // ASSERT leaves the test early.
  struct TSettingsBack {
    TWorkerData& Settings;
    bool Link, Target;
    ~TSettingsBack() {
      Settings.IsShowComLinkFlag = Link;
      Settings.IsShowComInteractiveTargetFlag = Target;
    }
  } settingsBack{settings, linkFlag, targetFlag};
  // Both settings are off while the matching component flags are switched on below. Code that
  // restored the flags from the settings instead of from the components would fail the checks.
  settings.IsShowComLinkFlag = false;
  settings.IsShowComInteractiveTargetFlag = false;
  PictureEditor e(P::MtWeb, QSize(600, 400),
                  ShapeXml("a", 1, 10, 10) + ShapeXml("b", 2, 200, 10) + ShapeXml("c", 3, 1000, 10) +
                      R"(<control controlID="panel" controlTypeID="Panel" x="10" y="200" w="200" h="100" zOrder="4"/>)"
                      R"(<control controlID="hot" controlTypeID="HotSpot" x="300" y="200" w="50" h="50" zOrder="5"/>)");
  TFeskPageWorker& w = e.worker();
  TFeskComponent* a = e.Com("a");
  TFeskComponent* b = e.Com("b");
  TFeskComponent* c = e.Com("c");
  auto* panel = qobject_cast<TFeskPanelGroupBase*>(e.Com("panel"));
  TFeskComponent* hot = e.Com("hot");
  ASSERT_TRUE(a && b && c && panel && hot);
  c->SetIsCommentCom(true);
  // Three different opacities, so that putting one common value back, or mixing up the components,
  // is noticed.
  a->SetOpacity(0.7f);
  b->SetOpacity(1.0f);
  c->SetOpacity(0.4f);
  a->SetRemarkFlagVisible(true);
  a->SetLinkFlagVisible(true);
  b->SetInteractiveFlagVisible(true);
  a->SetIsSelected(true);
  b->SetIsSelected(false);
  panel->SetVirtualBorderVisible(true);
  hot->SetVisible(true);
  w.Params()->SetIsShowGrid(true);

  // Called after each picture; the text names the picture in a failure message. Flags are checked
  // both set and unset, so switching everything on afterwards would fail too.
  const auto expectAsBefore = [&](const char* what) {
    EXPECT_TRUE(w.Params()->IsShowGrid()) << what;
    EXPECT_FLOAT_EQ(a->Opacity(), 0.7f) << what;
    EXPECT_FLOAT_EQ(b->Opacity(), 1.0f) << what;
    EXPECT_FLOAT_EQ(c->Opacity(), 0.4f) << what;
    EXPECT_TRUE(a->RemarkFlagVisible() && a->LinkFlagVisible() && !a->InteractiveFlagVisible()) << what;
    EXPECT_TRUE(!b->RemarkFlagVisible() && !b->LinkFlagVisible() && b->InteractiveFlagVisible()) << what;
    EXPECT_TRUE(panel->VirtualBorderVisible()) << what;
    // Visibility is asked relative to the parent, which leaves out whether the editor itself is
    // shown.
    EXPECT_TRUE(hot->isVisibleTo(hot->parentItem())) << what;
    EXPECT_TRUE(c->isVisibleTo(c->parentItem())) << what;
    EXPECT_FALSE(w.GetIsPreview()) << what;
    // If this flag stayed set, children reaching outside the content's shape would be cut off in
    // the editor.
    EXPECT_FALSE(w.Content()->flags() & QGraphicsItem::ItemClipsChildrenToShape) << what;
  };

  // The selection snapshot keeps each component's own flags and selection.
  EXPECT_FALSE(TExportBitmapUtil::SnapBitmap(QList<TFeskComponent*>{a, b}, true, 1).isNull());
  expectAsBefore("selection");
  // a was selected and b was not, so neither selecting nor deselecting both would pass.
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());

  TExportOptions options;
  options.IsIncludeDeviceShell = true;
  EXPECT_FALSE(TExportBitmapUtil::SnapBitmapWithImg(&w, options).isNull());
  expectAsBefore("page picture");

  // The HTML-use picture with comment components beyond the page paints
  // everything opaque and gives each component its own opacity back.
  TExportOptions html;
  html.SetUseType(TFeskImageUseType::UsHtml);
  html.IsIncludeOverBoundsCommentComs = true;
  html.SetIsTransparentBackground(false);
  QPointF offset;
  EXPECT_FALSE(SnapBitmapWithExport(&w, html, offset).isNull());
  expectAsBefore("HTML picture");

  EXPECT_FALSE(w.CreatePageThumb().isNull());
  expectAsBefore("thumbnail");

  EXPECT_FALSE(w.CreateScreenShotByScale(1, nullptr, true, false, true, false, true, false).isNull());
  expectAsBefore("screenshot");
}

TEST_F(PagePicturesTest, ThumbnailKeepsTheAspectCentred) {
  PictureEditor e(P::MtMobile, QSize(320, 640), ShapeXml("s1", 1));
  e.page->GetPageDocument()->SetBackgroundColor(0xFF2040A0);
  const QImage thumb = e.worker().CreatePageThumb();
  // 320 by 640 fits into the 160 square at a quarter of its size, as 80 by 160. The 80 columns
  // left over are split evenly, so the page covers columns 40 to 119 and the rest stays
  // transparent.
  ASSERT_EQ(thumb.size(), QSize(160, 160));
  EXPECT_EQ(qAlpha(thumb.pixel(39, 80)), 0);
  EXPECT_EQ(qAlpha(thumb.pixel(40, 80)), 255);
  EXPECT_EQ(qAlpha(thumb.pixel(119, 80)), 255);
  EXPECT_EQ(qAlpha(thumb.pixel(120, 80)), 0);
  EXPECT_EQ(OpaqueRun(thumb, 150), 80);
}

TEST_F(PagePicturesTest, OnlyCommentComponentsGiveSnapshotData) {
  PictureEditor e(P::MtWeb, QSize(600, 400),
                  R"(<control controlID="btn" controlTypeID="Button" x="10" y="10" w="100" h="40" zOrder="1"/>)" +
                      ShapeXml("note", 2, 150, 30));
  // The button is not a comment component, so there is no data for it; the shape gets data once it
  // is marked as one.
  EXPECT_EQ(TExportBitmapUtil::SnapComBmpData(e.Com("btn"), 1), nullptr);
  e.Com("note")->SetIsCommentCom(true);
  const auto data = TExportBitmapUtil::SnapComBmpData(e.Com("note"), 2);
  ASSERT_NE(data, nullptr);
  // The point stays in unscaled page coordinates, while the bitmap is enlarged by the scale: 100
  // by 60 becomes 200 by 120.
  EXPECT_EQ(data->Point, QPointF(150, 30));
  EXPECT_EQ(data->Bitmap.size(), QSize(200, 120));
}

// The HTML-use picture of another page loads it and comes back to the shown page.
TEST_F(PageEditorPicturesTest, ScreenShotOfAnotherPageReturnsToTheShownPage) {
  TFeskPage* first = AddPage("First", ShapeXml("s1", 1), QSize(400, 300));
  TFeskPage* second = AddPage("Second", ShapeXml("s2", 1, 20, 400), QSize(500, 700));
  ASSERT_TRUE(worker.LoadPage(first, false, false));
  const QImage shot = worker.CreateScreenShotByScale(2, second, true, true, false, false, true, false);
  EXPECT_GE(shot.width(), 2 * 500);
  // The height follows the content rather than the page's 700: the shape ends at 400 + 60 = 460,
  // times the scale of 2.
  EXPECT_EQ(shot.height(), 2 * 460);
  EXPECT_EQ(worker.GetCurrentPage(), first);
  // Checks the components as well as the page pointer, since the other page's shape had been
  // loaded in between.
  ASSERT_EQ(Root()->Items().size(), 1);
  EXPECT_EQ(Root()->Items().first()->ID(), "s1");
}

}  // namespace
}  // namespace tavlo::test
