/*
 * Drives design-system resources through the presenter and the plugin manager and checks what
 * reaches the canvas: styles and colours put on the selected component, resources dropped as new
 * components, and components packed into a zip and read back. The page root and undo stack come
 * from the base fixture, so expectations pair property values with a count of undo steps. Where a
 * call opens a modal dialog, a timer set up beforehand answers it, since the call does not return
 * until the dialog closes. The remaining tests cover line spacing, picture loading, mouse press
 * forwarding and the end of a page editor.
 */
#include <QApplication>
#include <QDirIterator>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <pugixml.hpp>

#include "components/base/component_commands.h"
#include "components/base/fesk_text_component.h"
#include "components/basic/image_kind.h"
#include "components/basic/picture_widget_kinds.h"
#include "foundation/app_folders.h"
#include "foundation/shell.h"
#include "libraries/common/lib_archive.h"
#include "libraries/design_fixture.h"
#include "libraries/designsystem/design_presenter.h"
#include "libraries/designsystem/design_resources.h"
#include "libraries/designsystem/lib_data.h"
#include "platform/message_bus.h"
#include "support/fake_design_view.h"
#include "support/gif_writer.h"
#include "support/test_environment.h"
#include "toolkit/alert_forms.h"
#include "toolkit/toolkit_types.h"

namespace tavlo::test {
namespace {

// Supplies one text style whose fields all differ from one another, and PNG files on disk. Tests
// compare against these literals, so changing a value here means changing the expectations that
// repeat it.
class DesignResourcesTest : public DesignEditorTest {
 protected:
  TFontStyleResData Style(const QString& family = QStringLiteral("DejaVu Sans")) {
    TFontStyleResData style;
    style.FResID = QStringLiteral("f1");
    style.FFontFamily = family;
    style.FFontSize = 20;
    style.FFontStyles = fsBold | fsUnderline;
    style.FLineHeight = 6;
    style.FTextColor = 0xFF102030;
    style.FBackgroundColor = 0xFFF0E0D0;
    style.FTextAlign = TDesignTextAlign::Trailing;
    style.FText = QStringLiteral("Sample words");
    // Asked of the running system rather than fixed, so a style made with an invented family
    // carries false here and leads the presenter to its missing-font toast.
    style.FIsExistFont = IsFontInstalled(family);
    // Becomes the height of the text component made from this style, which the drop test reads
    // back as 31.
    style.FMeasureHeight = 31;
    return style;
  }
  QString Png(const QString& name, QSize size, QColor color = Qt::red) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = MakeTempFolder() + u'/' + name;
    // EXPECT rather than ASSERT, because an ASSERT can only return from a void function and this
    // one returns the path.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }
};

TEST(DesignLineSpacing, AddsTheLineHeightToTheMeasuredLine) {
  struct Case {
    double measured, lineHeight;
    // The measured height is rounded up before the line height is added: 16.2 becomes 17, and (17
    // + 6) / 17 gives 23/17. A measured height of zero or below has no multiple, which also keeps
    // it out of the divisor.
    std::optional<float> multiple;
  } cases[] = {{16.2, 6, 23.0f / 17.0f}, {17, 0, 1.0f}, {0, 6, std::nullopt}, {-3, 6, std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<float> m = LineSpacingMultipleFor(c.measured, c.lineHeight);
    ASSERT_EQ(m.has_value(), c.multiple.has_value()) << c.measured;
    if (m) {
      EXPECT_FLOAT_EQ(*m, *c.multiple) << c.measured;
    }
  }
}

TEST_F(DesignResourcesTest, TextStyleIsOneUndoStepAndKeepsTheText) {
  auto* area = qobject_cast<TFeskTextComponent*>(NewCom(QStringLiteral("TextArea")));
  ASSERT_NE(area, nullptr);
  area->SetMultilineText(QStringLiteral("Mine"));
  root->SelOneItem(area);
  // The properties a text style may touch. Their values are read before applying and compared
  // again after the undo, so a property newly written by the presenter belongs in this list too.
  const QStringList names = {QStringLiteral("Color"), QStringLiteral("TextColor"), QStringLiteral("TextSize"),
                             QStringLiteral("TextFontFamily"), QStringLiteral("StylesEnum"),
                             QStringLiteral("LineSpacingMultiple"), QStringLiteral("TextHAlignEnum")};
  QVariantList before;
  for (const QString& n : names) before << area->GetComponentPropValue(n);

  FakeDesignView view;
  TDesignPersenter presenter(&view);
  // The family is not installed, yet the other parts of the style must still be applied and the
  // user told about the font.
  const TFontStyleResData style = Style(QStringLiteral("No Such Family"));
  presenter.ApplyResToComponent(style, QString());
  ASSERT_EQ(Steps(), 1);
  auto* cmd = dynamic_cast<TPropertyCmd*>(undo.CurrentPage()->Command(0));
  ASSERT_NE(cmd, nullptr);
  // One command carries all the changes. Seven is the number of names listed above; the lower
  // bound is loose, so the test does not depend on which values already matched.
  EXPECT_GE(cmd->GetContentCount(), 1);
  EXPECT_LE(cmd->GetContentCount(), 7);
  EXPECT_EQ(area->TextColor(), 0xFF102030u);
  EXPECT_EQ(area->TextSize(), 20);
  EXPECT_EQ(area->GetTextHAlign(), THoriAlign::HaRight);
  EXPECT_TRUE(area->GetTextFontStyles().Contains(TFontStyle::fsBold));
  EXPECT_EQ(area->MultilineText(), QStringLiteral("Mine"));
  // Repeats the presenter's arithmetic with the font really measured here, since the height
  // differs between machines. With h = 24, for example, the multiple would be 30 / 24 = 1.25.
  const float h = std::ceil(MeasureLineHeight(style.FFontFamily, 20));
  EXPECT_NEAR(area->GetComponentPropValue(QStringLiteral("LineSpacingMultiple")).toDouble(), (h + 6) / h, 0.01);
  EXPECT_EQ(view.toasts, QStringList{QStringLiteral("The font of the selected resource does not exist.")});

  undo.Undo();
  for (int i = 0; i < names.size(); ++i) {
    // An empty family reads back as the default family's name.
    if (names[i] == QLatin1String("TextFontFamily") && before[i].toString().isEmpty()) {
      EXPECT_NE(area->GetTextFontFamily(), style.FFontFamily);
      continue;
    }
    EXPECT_EQ(area->GetComponentPropValue(names[i]), before[i]) << names[i].toStdString();
  }
  EXPECT_EQ(area->MultilineText(), QStringLiteral("Mine"));
}

TEST_F(DesignResourcesTest, ColourGoesToTheNamedPropertyOrColor) {
  TFeskComponent* button = NewCom(QStringLiteral("Button"));
  root->SelOneItem(button);
  FakeDesignView view;
  TDesignPersenter presenter(&view);
  TColorResData colour;
  colour.FColor = 0xFF0A141E;
  // An empty property name falls back to Color, while a given name is used as it stands. Each
  // application makes its own undo step, hence two after the loop.
  struct Case {
    const char* prop;
    const char* changed;
  } cases[] = {{"", "Color"}, {"BorderColor", "BorderColor"}};
  for (const Case& c : cases) {
    presenter.ApplyResToComponent(colour, QString::fromLatin1(c.prop));
    EXPECT_EQ(button->GetComponentPropValue(QString::fromLatin1(c.changed)).toUInt(), 0xFF0A141Eu) << c.changed;
  }
  EXPECT_EQ(Steps(), 2);
  TColorResData unused;
  presenter.ApplyResToComponent(unused, QStringLiteral("NoSuchProperty"));
  EXPECT_EQ(Steps(), 2);  // nothing recorded: the command had no entries
}

TEST_F(DesignResourcesTest, DroppedResourcesMakeComponentsWithOneUndoStep) {
  TDesignSystemPluginManager& manager = TDesignSystemPluginManager::I();
  TFontStyleResData style = Style();
  // Unlike applying a style to an existing component, a drop also takes the resource's sample text
  // and its measured height.
  manager.CreateComByRes(style, QPointF(40, 60));
  ASSERT_EQ(root->Items().size(), 1);
  auto* area = qobject_cast<TFeskTextComponent*>(root->Items().first());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->TypeID(), QStringLiteral("TextArea"));
  EXPECT_EQ(area->MultilineText(), QStringLiteral("Sample words"));
  EXPECT_EQ(area->TextVAlign(), TVertAlign::VaMiddle);
  EXPECT_FLOAT_EQ(area->Height(), 31);
  // The new component replaces whatever was selected and becomes the sole selection.
  EXPECT_EQ(root->SelItems(), QList<TFeskComponent*>{area});
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(dynamic_cast<TAddCmd*>(undo.CurrentPage()->Command(0)));

  TBitmapResData picture;
  picture.FFileName = Png(QStringLiteral("p.png"), QSize(30, 20));
  manager.CreateComByRes(picture, QPointF(5, 5));
  ASSERT_EQ(root->Items().size(), 2);
  EXPECT_EQ(root->Items().last()->TypeID(), QStringLiteral("Image"));
  EXPECT_EQ(root->Items().last()->Size(), QSizeF(30, 20));
  EXPECT_EQ(Steps(), 2);

  TColorResData colour;
  // A colour has nothing to show by itself, so dropping one adds neither a component nor an undo
  // step.
  manager.CreateComByRes(colour, QPointF(5, 5));
  EXPECT_EQ(root->Items().size(), 2);
  EXPECT_EQ(Steps(), 2);

  // A GIF larger than the GIF component takes: its alert, and nothing made.
  TGIFResData gif;
  gif.FFileName = MakeTempFolder() + QStringLiteral("/big.gif");
  // One more than the limit constant, the smallest excess that has to be refused.
  ASSERT_TRUE(WriteGif(gif.FFileName, {{40, 30}, 3, {}, kGifMaxFileSize + 1}));
  QStringList alert;
  QTimer closer;
  // CreateComByRes stays inside the alert's own event loop, where this timer keeps firing. It must
  // be started before the call, or nothing would close the alert. A tick without a modal window
  // does nothing.
  closer.setInterval(1);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    for (QLabel* label : modal->findChildren<QLabel*>()) alert << label->text();
    modal->close();
  });
  closer.start();
  manager.CreateComByRes(gif, QPointF(5, 5));
  closer.stop();
  EXPECT_TRUE(alert.contains(Msg(TFeskMessageID::msgGifMaxFileSizeHint))) << alert.join(u'|').toStdString();
  EXPECT_EQ(root->Items().size(), 2);
  EXPECT_EQ(Steps(), 2);

  // Two undos are enough to empty the page: one for the picture and one for the text. The colour
  // and the refused GIF left no steps between them.
  undo.Undo();
  undo.Undo();
  EXPECT_TRUE(root->Items().isEmpty());
}

TEST_F(DesignResourcesTest, PackageOfTwoPicturesReadsBack) {
  const QString red = Png(QStringLiteral("red.png"), QSize(8, 8), Qt::red);
  const QString blue = Png(QStringLiteral("blue.png"), QSize(9, 9), Qt::blue);
  auto* a = qobject_cast<TFeskImage*>(NewCom(QStringLiteral("Image")));
  auto* b = qobject_cast<TFeskImage*>(NewCom(QStringLiteral("Image"), QPointF(40, 40)));
  ASSERT_TRUE(a && b);
  a->SetURL(red);
  b->SetURL(blue);
  root->SelAll();
  // Only a is passed, but both images are selected and both pictures are expected in the package:
  // two image entries and index.xml, three names in all.
  const QString package = DoCreateComponentZIPFile(a);
  ASSERT_FALSE(package.isEmpty());
  const TLibArchive archive = TLibArchive::OpenFile(package);
  const QStringList names = archive.Names();
  ASSERT_EQ(names.size(), 3) << names.join(u' ').toStdString();
  EXPECT_EQ(names.filter(QString::fromLatin1(kDesignPackageImageFolder)).size(), 2);
  EXPECT_TRUE(names.contains(QStringLiteral("index.xml")));

  const QString sheet = DoGetComponentXMLStr(package);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(sheet.toStdString().c_str()));
  QList<QByteArray> pictures;
  // The sheet that comes back names unpacked files under the temporary folder, not the original
  // paths. The pictures are therefore matched by their bytes, and in either order.
  for (const pugi::xpath_node& url : doc.select_nodes("//URL")) {
    const QString path = QString::fromUtf8(url.node().text().get());
    EXPECT_TRUE(path.startsWith(GetTempPath())) << path.toStdString();
    pictures << ReadFileBytes(path);
  }
  ASSERT_EQ(pictures.size(), 2);
  EXPECT_TRUE(pictures.contains(ReadFileBytes(red)));
  EXPECT_TRUE(pictures.contains(ReadFileBytes(blue)));
  EXPECT_TRUE(DoGetComponentXMLStr(package + QStringLiteral(".missing")).isEmpty());
}

TEST_F(DesignResourcesTest, PackageNamesCannotLeaveTheTemporaryFolder) {
  const QString zip = MakeTempFolder() + QStringLiteral("/evil.zip");
  // The URL climbs three folders up and matches no entry of the package, whose one picture is
  // x.png. Reading must still return a sheet.
  const QByteArray sheet = "<ComponentLib><control><URL>../../../outside.png</URL></control></ComponentLib>";
  ASSERT_TRUE(WriteLibArchive(zip, {{QStringLiteral("index.xml"), QString(), sheet},
                                    {QString::fromLatin1(kDesignPackageImageFolder) + QStringLiteral("x.png"), QString(), "png"}}));
  // Every file of the run outside the temporary folder, before and after.
  auto outside = [] {
    QStringList files;
    QDirIterator it(RunFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      // The added slash makes the test one of folder, not of prefix: with a temporary folder
      // /run/tmp, a file in /run/tmp2 still counts as outside.
      if (!path.startsWith(GetTempPath() + u'/')) files << path;
    }
    files.sort();
    return files;
  };
  // Taken after the zip is written, so the package itself cannot show up as a difference between
  // the two listings.
  const QStringList before = outside();
  const QString result = DoGetComponentXMLStr(zip);
  EXPECT_FALSE(result.isEmpty());
  EXPECT_EQ(outside(), before);
}

TEST_F(DesignResourcesTest, LargePicturesLoadWithinTheCanvasLimit) {
  // The longer side is brought down to 7992 and the other follows: 7992 / 9000 = 0.888, and 3000 *
  // 0.888 = 2664. A width of exactly 7992 is within the limit and stays, as does a small picture.
  struct Case {
    QSize size;
    QSize loaded;
  } cases[] = {{QSize(9000, 3000), QSize(7992, 2664)}, {QSize(7992, 100), QSize(7992, 100)}, {QSize(50, 40), QSize(50, 40)}};
  for (const Case& c : cases) {
    // One byte per pixel keeps the 9000 x 3000 source at 27 MB instead of the 108 MB of a 32-bit
    // image.
    QImage image(c.size, QImage::Format_Indexed8);
    image.setColorCount(1);
    image.setColor(0, qRgb(1, 2, 3));
    image.fill(0);
    const QString path = MakeTempFolder() + QStringLiteral("/big.png");
    ASSERT_TRUE(image.save(path, "PNG"));
    QImage bitmap;
    ASSERT_TRUE(DoLoadBitmap(path, bitmap));
    EXPECT_EQ(bitmap.size(), c.loaded);
  }
  // A failed load returns false and must leave the caller's image alone, so a picture of a
  // recognisable size is passed in.
  QImage kept(3, 3, QImage::Format_RGB32);
  EXPECT_FALSE(DoLoadBitmap(QStringLiteral("/no/such.png"), kept));
  EXPECT_EQ(kept.size(), QSize(3, 3));
}

// A page editor that ends like the real one: as a QObject.
class EndingWorker : public QObject, public FakeGroupPageWorker {};

TEST_F(DesignResourcesTest, PageEditorEndHidesThePanel) {
  TDesignSystemPluginManager& manager = TDesignSystemPluginManager::I();
  QList<bool> visibility;
  // Set before the worker is, so the single false expected at the end also shows that
  // SetPageWorker reports no visibility change.
  manager.OnVisibleChanged = [&](bool v) { visibility << v; };
  auto ending = std::make_unique<EndingWorker>();
  manager.SetPageWorker(ending.get());
  EXPECT_EQ(manager.PageWorker(), ending.get());
  // Destroying the object is the only signal given. The manager has to forget its pointer by
  // itself, or PageWorker() would return a dead one.
  ending.reset();
  EXPECT_EQ(manager.PageWorker(), nullptr);
  EXPECT_EQ(visibility, QList<bool>{false});
}

// Records presses in its own coordinates.
class PressTarget : public QWidget {
 public:
  using QWidget::QWidget;
  QList<QPointF> presses;
  QList<Qt::KeyboardModifiers> shifts;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // position() is relative to the widget receiving the event, so it shows whether the sender
    // translated the point on its way up.
    presses << e->position();
    shifts << e->modifiers();
  }
};

TEST(DesignBubbleMouseDown, PressReachesTheNextContainerThatTakesHits) {
  PressTarget top;
  auto* outer = new QWidget(&top);
  auto* inner = new QWidget(outer);
  auto* item = new QWidget(inner);
  outer->move(100, 50);
  inner->move(10, 20);
  item->move(3, 4);
  outer->setAttribute(Qt::WA_TransparentForMouseEvents);
  inner->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The search starts at the parent, so item gets no press itself. Inner and outer let the mouse
  // through and are passed over, but their offsets still count: x is 1 + 3 + 10 + 100 = 114 and y
  // is 2 + 4 + 20 + 50 = 76.
  BubbleMouseDown(item, Qt::LeftButton, Qt::ShiftModifier, 1, 2);
  ASSERT_EQ(top.presses.size(), 1);
  EXPECT_EQ(top.presses.first(), QPointF(1 + 3 + 10 + 100, 2 + 4 + 20 + 50));
  EXPECT_EQ(top.shifts.first(), Qt::ShiftModifier);

  // At the top with nothing taking hits, nothing happens.
  QWidget lone;
  auto* child = new QWidget(&lone);
  lone.setAttribute(Qt::WA_TransparentForMouseEvents);
  BubbleMouseDown(child, Qt::LeftButton, Qt::NoModifier, 1, 1);
  BubbleMouseDown(&lone, Qt::LeftButton, Qt::NoModifier, 1, 1);
}

TEST_F(DesignResourcesTest, GoHomePromptsOnceThenOpensTheConfiguredSite) {
  QList<QUrl> opened;
  // The opener is replaced for the whole process and the lambda refers to a local list, so the
  // previous one has to be put back before the test returns.
  const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  GetServiceSettings().DesignWebURL = QStringLiteral("https://design.example.test/?hmsr=tavloapp");
  int prompts = 0;
  auto answer = [&] {
    // Queued before GoHome is called and run by the prompt's own event loop. If no prompt is open
    // the answer does nothing and the count stays as it was.
    QTimer::singleShot(0, qApp, [&] {
      auto* prompt = qobject_cast<TFrm_PromptAgain*>(QApplication::activeModalWidget());
      if (prompt == nullptr) return;
      ++prompts;
      // Turns off further prompting; the expectation on the Design option below shows that the
      // choice is stored. The form is allowed to close before done() is called.
      prompt->IsPromptAgain = false;
      prompt->SetFormCanClose(true);
      prompt->done(modal::mrOk);
    });
  };
  answer();
  TDesignSystemPluginManager::I().GoHome(true);
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(GetAppOption().Design().IsPromptDesignSystemGoHome);
  TDesignSystemPluginManager::I().GoHome(true);  // no second prompt: no dialog to answer
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://design.example.test/?hmsr=tavloapp")),
                                 QUrl(QStringLiteral("https://design.example.test/?hmsr=tavloapp"))}));
  // With no address configured nothing is opened, so the count stays at the two earlier visits.
  GetServiceSettings().DesignWebURL.clear();
  TDesignSystemPluginManager::I().GoHome(false);
  EXPECT_EQ(opened.size(), 2);
  SetDesktopOpener(previous);
}

}  // namespace
}  // namespace tavlo::test
