// Pages someone else made: loaded, painted in the editor's window and written
// back without a freeze, without exhausting memory and without a value that
// changes on save; pages past the caps are refused and stay as stored.
#include <gtest/gtest.h>

#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRegularExpression>
#include <iterator>

#include "components/basic/connector_kinds.h"
#include "components/containers/repeater.h"
#include "components/data/data_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/mobile/mobile_kinds.h"
#include "components/web/web_kinds.h"
#include "document/container_limits.h"
#include "editor/page_work_container.h"
#include "foundation/xml_utils.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

// The most memory the process has held so far, in MiB.
qint64 PeakMemoryMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QRegularExpression line(QStringLiteral("^VmHWM:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
  return match.hasMatch() ? match.captured(1).toLongLong() / 1024 : -1;
}

constexpr qint64 kMemoryBoundMiB = 500;

class CraftedPageTest : public PageEditorTest {
 protected:
  static void SetUpTestSuite() {
    PageEditorTest::SetUpTestSuite();
    RegisterDataKinds(FeskFactory());
    RegisterWebKinds(FeskFactory());
    RegisterLayoutKinds(FeskFactory());
    RegisterMobileKinds(FeskFactory());
  }
  void TearDown() override {
    ContainerLimits() = TContainerLimits();
    PageEditorTest::TearDown();
  }

  // Loads the page, paints the editor's window, saves, loads and saves again:
  // the two saves are equal. The first save is returned.
  std::string LoadPaintAndSave(TFeskPage* page) {
    EXPECT_TRUE(worker.LoadPage(page, false, false));
    worker.SetVisible(true);
    EXPECT_FALSE(harness.Container().grab().isNull());
    worker.SavePageComsData(false);
    const std::string first = StoredControls(page);
    worker.Reload();
    harness.Container().grab();
    worker.SavePageComsData(false);
    EXPECT_EQ(StoredControls(page), first);
    return first;
  }

  // The scene around a component, one pixel per unit, on white.
  QImage RenderAround(const TFeskComponent* com, QSizeF size) {
    QImage image(size.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPointF topLeft = com->sceneBoundingRect().topLeft() - QPointF(20, 20);
    com->scene()->render(&painter, QRectF(QPointF(), size), QRectF(topLeft, size));
    return image;
  }

  QStringList LogLinesWith(const QString& text) const { return log->lines.filter(text); }
};

QString Timers(int count) {
  QString xml;
  for (int i = 0; i < count; ++i) {
    xml += QStringLiteral(R"(<control controlID="t%1" controlTypeID="Timer" x="%2" y="%3" w="40" h="40" zOrder="%1"/>)")
               .arg(i)
               .arg(i % 20 * 50)
               .arg(i / 20 * 50);
  }
  return xml;
}

TEST_F(CraftedPageTest, TwoThousandTimersLoadAndWriteBackEqual) {
  TFeskPage* page = AddPage(QStringLiteral("Timers"), Timers(2000));
  const std::string saved = LoadPaintAndSave(page);
  ASSERT_EQ(Root()->Items().size(), 2000);
  EXPECT_EQ(Root()->Items().first()->ID(), "t0");
  EXPECT_EQ(Root()->Items().last()->ID(), "t1999");
  EXPECT_EQ(Root()->Items().last()->ZOrder(), 1999);
  pugi::xml_document written;
  ASSERT_TRUE(written.load_string(saved.c_str()));
  const auto controls = written.document_element().children("control");
  EXPECT_EQ(std::distance(controls.begin(), controls.end()), 2000);
}

// Kinds that stay on top end above the others in their own order, in the list,
// their z-orders and the scene's stacking alike.
TEST_F(CraftedPageTest, TimersEndOnTopInTheirOrderInTheListAndInTheScene) {
  TFeskPage* page = AddPage(QStringLiteral("Mixed"),
                            ShapeXml("s0", 0) + QString(Timers(1)).replace("\"t0\"", "\"tA\"") + ShapeXml("s1", 2) +
                                QString(Timers(1)).replace("\"t0\"", "\"tB\"") + ShapeXml("s2", 4));
  ASSERT_TRUE(worker.LoadPage(page, false, false));
  QStringList ids;
  QList<int> zOrders;
  for (const TFeskComponent* com : Root()->Items()) {
    ids << com->ID();
    zOrders << com->ZOrder();
  }
  EXPECT_EQ(ids, QStringList({"s0", "s1", "s2", "tA", "tB"}));
  EXPECT_EQ(zOrders, QList<int>({0, 1, 2, 3, 4}));
  QStringList stacked;  // childItems() comes in stacking order
  for (QGraphicsItem* item : Root()->childItems()) {
    if (auto* com = dynamic_cast<TFeskComponent*>(item); com != nullptr && Root()->Items().contains(com))
      stacked << com->ID();
  }
  EXPECT_EQ(stacked, ids);
}

// One word as long as a text may be, as text and as the name of a kind this
// build does not know.
TEST_F(CraftedPageTest, AVeryLongWordLoadsPaintsAndWritesBackWithinMemory) {
  const QString word = QStringLiteral("w").repeated(ContainerLimits().MaxCharactersPerText);
  const QString text = QStringLiteral("<text>%1</text>").arg(word);
  TFeskPage* page = AddPage(
      QStringLiteral("Long"),
      QStringLiteral(R"(<control controlID="b" controlTypeID="Button" x="10" y="10" w="120" h="40" zOrder="0">%1</control>)"
                     R"(<control controlID="a" controlTypeID="TextArea" x="10" y="60" w="200" h="120" zOrder="1">%1</control>)"
                     R"(<control controlID="u" controlTypeID="Unknown" x="10" y="200" w="120" h="40" zOrder="2">%1</control>)"
                     R"(<control controlID="n" controlTypeID="%2" x="10" y="260" w="120" h="40" zOrder="3"/>)")
          .arg(text, word));
  const std::string saved = LoadPaintAndSave(page);
  EXPECT_EQ(Root()->Items().size(), 4);
  pugi::xml_document written;
  ASSERT_TRUE(written.load_string(saved.c_str()));
  int texts = 0;
  for (const pugi::xml_node& control : written.document_element().children("control")) {
    if (control.child("text")) {
      EXPECT_EQ(XmlTextContent(control.child("text")), word) << control.attribute("controlID").value();
      ++texts;
    }
  }
  EXPECT_EQ(texts, 3);
  EXPECT_EQ(GetAttrStr(written.document_element().last_child(), QStringLiteral("controlTypeID")), word);
  EXPECT_LT(PeakMemoryMiB(), kMemoryBoundMiB);
}

QString ShadowedShape(const QString& id, int x, int h) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Shape" x="%2" y="20" w="100" h="%3" zOrder="0">)"
                        R"(<color>4294901760</color><borderVisible>False</borderVisible>)"
                        R"(<UseShadowEffect>True</UseShadowEffect><ShadowBlur>1</ShadowBlur></control>)")
      .arg(id)
      .arg(x)
      .arg(h);
}

// The shadow of a component a million units high would need gigabytes: the
// component is drawn without it, while a small one keeps its shadow.
TEST_F(CraftedPageTest, AHugeShadowedShapeIsDrawnWithoutItsShadowWithinMemory) {
  const struct {
    int height;
    bool shadowed;
  } rows[] = {{100, true}, {1000000, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.height);
    TFeskPage* page = AddPage(QStringLiteral("Shadow"), ShadowedShape("s", 20, row.height));
    const std::string saved = LoadPaintAndSave(page);
    EXPECT_NE(saved.find(QStringLiteral(R"(h="%1")").arg(row.height).toStdString()), std::string::npos) << saved;
    const TFeskComponent* shape = Root()->Items().first();
    const QImage image = RenderAround(shape, QSizeF(200, 200));
    EXPECT_EQ(image.pixel(60, 60), 0xFFFF0000u);  // the shape itself
    const QRgb beside = image.pixel(20 + 100 + 2, 60);
    EXPECT_EQ(beside != 0xFFFFFFFFu, row.shadowed) << std::hex << beside;
    EXPECT_LT(PeakMemoryMiB(), kMemoryBoundMiB);
  }
}

// Twenty shapes of nearly a 4K screen each, every one shadowed: a shadow that
// large is blurred at a smaller scale, so that the page costs about a copy of
// its pixels, and it still shows beside its shape.
TEST_F(CraftedPageTest, LargeShadowedShapesKeepTheirShadowsWithinMemory) {
  QString shapes;
  for (int i = 0; i < 20; ++i)
    shapes += QString(ShadowedShape(QStringLiteral("s%1").arg(i), 20 + i * 10, 2100)).replace(R"(w="100")", R"(w="3800")");
  TFeskPage* page = AddPage(QStringLiteral("Shadows"), shapes, QSize(4000, 3000));
  // The editor paints only what its window shows: a window as large as the page.
  harness.Container().resize(4200, 3200);
  const std::string saved = LoadPaintAndSave(page);
  EXPECT_NE(saved.find(R"(w="3800" h="2100")"), std::string::npos) << saved.substr(0, 400);
  const TFeskComponent* last = Root()->Items().last();
  const QImage image = RenderAround(last, last->Size() + QSizeF(40, 40));
  EXPECT_EQ(image.pixel(1900, 1000), 0xFFFF0000u);
  const QRgb beside = image.pixel(20 + 3800 + 1, 1000);
  EXPECT_NE(beside, 0xFFFFFFFFu);
  EXPECT_EQ(qRed(beside), qGreen(beside)) << std::hex << beside << " is the shadow's grey";
  EXPECT_EQ(image.pixel(20 + 3800 + 18, 1000), 0xFFFFFFFFu);
  EXPECT_LT(PeakMemoryMiB(), kMemoryBoundMiB);
}

// A stored value is held to the range its property declares, the same on
// every later save; where a saved file may hold more than the range a stored
// component reads back with, the value stays as the program wrote it. A
// default is not written.
TEST_F(CraftedPageTest, RangeValuesAreHeldToTheirRanges) {
  const struct {
    const char* kind;
    const char* element;
    const char* stored;
    const char* written;
    const char* beside = "";  // other elements of the component
  } rows[] = {
      {"Triangle", "thickness", "1e30", "16"},
      {"Shape", "ShadowOffset", "1000000", "10"},
      {"Shape", "ShadowAngle", "-90", "0"},
      {"Shape", "ShadowBlur", "5", "1"},
      {"Button", "lineSpacingMultiple", "1000000", "10"},
      {"Line", "thickness", "-1e30", ""},
      {"Line", "thickness", "4", "4"},
      {"LinkBar", "gap", "1e39", "40"},
      {"LinkBar", "gap", "NAN", "10"},
      {"LinkBar", "gap", "10", "10"},  // a new bar's gap, saved
      {"BreadCrumbs", "gap", "3", ""},
      {"ButtonBar", "thickness", "1000000", "16"},
      {"CircleProgressBar", "value", "1000000", "100"},
      {"CircleProgressBar", "thickness", "-3", "1"},
      {"ProgressBar", "progress", "-50", "0"},
      {"Menu", "itemHeight", "1000000", "100"},
      {"Tab", "tabWidth", "1e9", "10000"},
      {"Tab", "tabEdge", "5000", "1000"},
      {"VerticalTabBar", "tabWidth", "5000", "1000"},
      {"VerticalTabBar", "tabEdge", "-8", ""},
      {"HorizontalScrollBar", "progress", "1000000", "100"},
      {"TitleWindow", "topHeight", "1000000", "60"},
      {"TitleWindow", "bottomHeight", "-5", "0"},
      {"Tree", "iconSize", "99999999999", "32"},
      {"Tree", "itemHeight", "1000000", "180"},
      {"Tree", "iconSize", "150", "100", "<itemHeight>102</itemHeight>"},  // up to the row height - 2
      {"DataGrid", "itemHeight", "10", "16"},
      {"DataGrid", "headerHeight", "5000", "1000"},
      {"DataGrid", "itemHeight", "-9223372036854775808", "16"},
      {"Slider", "progress", "1000000", "100"},
      {"TableView", "itemHeight", "1000000", "180"},
      {"TableView", "iconSize", "5000", "1000"},
      {"Tabs", "thickness", "1000000", "16"},
      {"Tabs", "indicatorPercentWidth", "-5", "0"},
      {"Tabs", "indicatorHeight", "1e9", "10000"},
      {"Tabs", "dividerPercentHeight", "1000000", "100"},
      {"ScopeBar", "thickness", "1000000", "16"},
      {"HSlider", "progress", "-1000000", "0"},
      {"Form", "gap", "1000000", "40"},
      {"AvatarEx2", "thickness", "1000000", "16"},
      {"Graffiti", "strokeThickness", "1000000", "20"},
      {"IconButtonCommon", "iconSize", "1000000", "1000"},
      {"Panel", "thinkness", "1000000", "16"},
      {"Panel", "thinkness", "12", "12"},  // set in a new panel's range, saved
      {"ContentPanel", "playInterval", "0", "1000"},
      {"ImageSlider", "playInterval", "-7", "1000"},
      {"ImageCarousel", "playInterval", "-1", "1000"},
      {"ImageCarousel", "playInterval", "500000", "500000"},  // set in a new carousel's range, saved
      {"Label", "textSize", "1000000", "300"},
      {"Button", "textSize", "-40", "1"},
      {"Label", "textSize", "6", "6"},  // below the size box's list, kept
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " " + row.element + " " + row.stored);
    TFeskPage* page = AddPage(
        QStringLiteral("Ranges"),
        QStringLiteral(R"(<control controlID="c" controlTypeID="%1" x="10" y="10" w="200" h="120" zOrder="0">)"
                       R"(<text>%4</text>%5<%2>%3</%2></control>)")
            .arg(QLatin1String(row.kind), QLatin1String(row.element), QLatin1String(row.stored),
                 QLatin1String("a%2Cb%0Ac%2Cd"), QLatin1String(row.beside)));
    LoadPaintAndSave(page);
    EXPECT_STREQ(Controls(page).child("control").child_value(row.element), row.written);
    EXPECT_LT(PeakMemoryMiB(), kMemoryBoundMiB);
  }
}

// A connector's points stay where they are on the page through every save:
// turned, or stored far from its box, or both.
TEST_F(CraftedPageTest, ConnectorPointsStayPutOnThePageThroughSaves) {
  const struct {
    const char* kind;
    const char* rotation;
    const char* start;
    const char* end;
  } rows[] = {
      {"Line", "1", "(1,1)", "(121,121)"},         {"Arrow", "37", "(5,-3)", "(90,140)"},
      {"Line", "180", "(0,0)", "(120,0)"},         {"Arrow", "0", "(-21474836489,9)", "(129,129)"},
      {"Line", "0", "(-900000,0)", "(900000,40)"}, {"Arrow", "90", "(9,9)", "(129,1221474836479)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " " + row.rotation + " " + row.start + " " + row.end);
    TFeskPage* page = AddPage(
        QStringLiteral("Connectors"),
        QStringLiteral(R"(<control controlID="c" controlTypeID="%1" x="10" y="10" w="121" h="121" zOrder="0">)"
                       R"(<rotation>%2</rotation><startPoint>%3</startPoint><endPoint>%4</endPoint>)"
                       R"(<controlPoint>(60,60)</controlPoint><isCurved>False</isCurved></control>)")
            .arg(QLatin1String(row.kind), QLatin1String(row.rotation), QLatin1String(row.start),
                 QLatin1String(row.end)));
    ASSERT_TRUE(worker.LoadPage(page, false, false));
    const auto ends = [this] {
      const auto* arrow = qobject_cast<const TFeskArrowBase*>(Root()->Items().first());
      return arrow != nullptr ? std::pair(arrow->mapToScene(arrow->StartPoint()),
                                          arrow->mapToScene(arrow->EndPoint()))
                              : std::pair(QPointF(-1, -1), QPointF(-1, -1));
    };
    const auto loaded = ends();
    LoadPaintAndSave(page);
    const auto reloaded = ends();
    EXPECT_LE(QLineF(loaded.first, reloaded.first).length(), 1.0);
    EXPECT_LE(QLineF(loaded.second, reloaded.second).length(), 1.0);
  }
}

// A repeater item claiming the last row and column there is loads into the
// first free cell.
TEST_F(CraftedPageTest, ARepeaterItemAtTheLastRowLoadsIntoItsCell) {
  const QString item = QStringLiteral(
      R"(<control controlID="i%1" controlTypeID="RepeaterItem" x="0" y="0" w="100" h="40" zOrder="%1">)"
      R"(<row>%2</row><col>%2</col><groupChildrenDescriptors/></control>)");
  TFeskPage* page = AddPage(
      QStringLiteral("Rep"),
      QStringLiteral(R"(<control controlID="rep" controlTypeID="Repeater" x="10" y="10" w="220" h="100" zOrder="0">)"
                     R"(<itemWidth>100</itemWidth><itemHeight>40</itemHeight><groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
          .arg(item.arg(0).arg(0) + item.arg(1).arg(2147483647)));
  LoadPaintAndSave(page);
  const auto* repeater = qobject_cast<const TFeskRepeater*>(Root()->Items().first());
  ASSERT_NE(repeater, nullptr);
  ASSERT_EQ(repeater->RepeaterItems().size(), 2);
  EXPECT_EQ(repeater->RepeaterItems()[1]->Row(), 0);
  EXPECT_EQ(repeater->RepeaterItems()[1]->Col(), 1);
}

// Numbers past what the page holds come back clamped to the page's limit, and
// the scroll positions to their range, the same on every later save.
TEST_F(CraftedPageTest, ExtremeNumbersAreReadIntoTheirRangesAndWrittenBackSo) {
  const QString attrs = QStringLiteral(R"(x="2147483647" y="-2147483648" w="2147483647" h="99999999999")");
  const QString progress = QStringLiteral(
      "<verticalScrollbarProgress>9223372036854775807</verticalScrollbarProgress>"
      "<horizontalScrollbarProgress>-9223372036854775808</horizontalScrollbarProgress>");
  TFeskPage* page = AddPage(
      QStringLiteral("Extreme"),
      QStringLiteral(R"(<control controlID="s" controlTypeID="Shape" %1 zOrder="0">%2</control>)"
                     R"(<control controlID="u" controlTypeID="Unknown" %1 zOrder="1">%2</control>)")
          .arg(attrs, progress));
  LoadPaintAndSave(page);
  const pugi::xml_node shape = Controls(page).child("control");
  const pugi::xml_node unknown = shape.next_sibling("control");
  for (const pugi::xml_node& control : {shape, unknown}) {
    SCOPED_TRACE(control.attribute("controlID").value());
    EXPECT_STREQ(control.attribute("x").value(), "1000000");
    EXPECT_STREQ(control.attribute("y").value(), "-1000000");
    EXPECT_STREQ(control.attribute("w").value(), "1000000");
    EXPECT_STREQ(control.attribute("h").value(), "1000000");
  }
  EXPECT_STREQ(shape.child_value("verticalScrollbarProgress"), "100");
  // Its range starts at the default, which is not written.
  EXPECT_FALSE(shape.child("horizontalScrollbarProgress"));
  // A kind this build cannot read keeps its elements as they were.
  EXPECT_STREQ(unknown.child_value("verticalScrollbarProgress"), "9223372036854775807");
  EXPECT_LT(PeakMemoryMiB(), kMemoryBoundMiB);
}

// A Timer's interval past its range is read into it and written back so.
TEST_F(CraftedPageTest, ATimerIntervalPastItsRangeIsReadIntoIt) {
  TFeskPage* page = AddPage(
      QStringLiteral("Intervals"),
      QStringLiteral(R"(<control controlID="big" controlTypeID="Timer" x="0" y="0" w="40" h="40" zOrder="0">)"
                     R"(<interval>25042949672950</interval></control>)"
                     R"(<control controlID="negative" controlTypeID="Timer" x="0" y="0" w="40" h="40" zOrder="1">)"
                     R"(<interval>-5</interval></control>)"));
  LoadPaintAndSave(page);
  const pugi::xml_node controls = Controls(page);
  EXPECT_STREQ(controls.find_child_by_attribute("control", "controlID", "big").child_value("interval"), "100000");
  EXPECT_STREQ(controls.find_child_by_attribute("control", "controlID", "negative").child_value("interval"), "0");
}

// An opacity past 0..1 is read into it, and text that is no number as 0: the first
// save already reads back as written.
TEST_F(CraftedPageTest, AnOpacityPastItsRangeIsReadIntoIt) {
  struct Case {
    const char* stored;
    double expected;
  };
  for (const Case& c : {Case{"INF", 0}, Case{"-INF", 0}, Case{"NAN", 0}, Case{"7", 1}, Case{"-2", 0}}) {
    SCOPED_TRACE(c.stored);
    TFeskPage* page = AddPage(
        QStringLiteral("Opacity %1").arg(QLatin1String(c.stored)),
        QStringLiteral(R"(<control controlID="s" controlTypeID="Shape" x="0" y="0" w="40" h="40" zOrder="0">)"
                       R"(<opacity>%1</opacity></control>)")
            .arg(QLatin1String(c.stored)));
    LoadPaintAndSave(page);
    const pugi::xml_node shape = Controls(page).child("control");
    EXPECT_DOUBLE_EQ(shape.child("opacity").text().as_double(1), c.expected);
  }
}

// Past a cap the page is refused with a message naming it, the editor shows
// no page and the stored page stays as it was through the next save.
TEST_F(CraftedPageTest, APagePastACapIsRefusedWithItsMessageAndStaysAsStored) {
  TContainerLimits& limits = ContainerLimits();
  limits.MaxComponentsPerPage = 4;
  limits.MaxLinksPerComponent = 2;
  limits.MaxLinesPerText = 5;
  limits.MaxItemsPerList = 3;
  limits.MaxCharactersPerText = 9;
  limits.MaxCellsPerGrid = 4;
  const QString threeLinks = QStringLiteral("<link/>").repeated(3);
  const QString threeEntries = QStringLiteral("<entry/>").repeated(3);
  const struct {
    const char* name;
    QString controls;
    QString message;
  } rows[] = {
      {"components", GroupXml("g", 0, ShapeXml("a", 0) + ShapeXml("b", 1) + ShapeXml("c", 2)) + ShapeXml("d", 1),
       QStringLiteral("Page \"%1\" cannot be loaded: it holds more than 4 components")},
      {"links",
       QStringLiteral(R"(<control controlID="k" controlTypeID="Shape" x="0" y="0" w="9" h="9"><links>%1</links></control>)")
           .arg(threeLinks),
       QStringLiteral("Page \"%1\" cannot be loaded: control k has more than 2 links")},
      {"entries",
       QStringLiteral(R"(<control controlID="k" controlTypeID="Shape" x="0" y="0" w="9" h="9"><interactiveData>%1</interactiveData></control>)")
           .arg(threeEntries),
       QStringLiteral("Page \"%1\" cannot be loaded: control k has more than 2 links")},
      {"lines",
       QStringLiteral(R"(<control controlID="t" controlTypeID="Label" x="0" y="0" w="9" h="9"><text>a%0Ab%0Ac%0Ad%0Ae%0af</text></control>)"),
       QStringLiteral("Page \"%1\" cannot be loaded: the text of control t has more than 5 lines")},
      {"items",
       QStringLiteral(R"(<control controlID="r" controlTypeID="RadioButtonGroup" x="0" y="0" w="90" h="90"><text>a%0Ab%0Ac%0Ad</text></control>)"),
       QStringLiteral("A list may hold at most 3 items, not 4")},
      // Encoded characters count once, whatever their bytes.
      {"characters",
       QStringLiteral(R"(<control controlID="t" controlTypeID="Label" x="0" y="0" w="9" h="9"><text>ab%E2%82%ACcde%C3%A9xyz</text></control>)"),
       QStringLiteral("Page \"%1\" cannot be loaded: the text of control t has more than 9 characters")},
      {"cells",
       QStringLiteral(R"(<control controlID="g" controlTypeID="DataGrid" x="0" y="0" w="90" h="90"><text>a%2Cb,c%0Ad%EF%BC%8Ce</text></control>)"),
       QStringLiteral("Page \"%1\" cannot be loaded: the data grid g has more than 4 cells")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TFeskPage* shown = AddPage(QStringLiteral("Shown"), ShapeXml("s1", 0));
    TFeskPage* crafted = AddPage(QStringLiteral("Crafted"), row.controls);
    const std::string stored = StoredControls(crafted);
    ASSERT_TRUE(worker.LoadPage(shown, false, false));
    QStringList errors;
    worker.OnError = [&](QObject*, const QString& message) { errors << message; };
    log->lines.clear();

    EXPECT_FALSE(worker.LoadPage(crafted, false, true));

    EXPECT_EQ(errors, QStringList{"ErrLoadPage"});
    EXPECT_EQ(worker.GetCurrentPage(), nullptr);
    EXPECT_TRUE(Root()->Items().isEmpty());
    const QStringList failed = LogLinesWith(QStringLiteral("Loading page %1 failed").arg(crafted->ID()));
    EXPECT_EQ(failed.size(), 1) << log->lines.join('\n').toStdString();
    // The project keeps page titles apart by a number.
    const QString message = row.message.contains(QLatin1String("%1")) ? row.message.arg(crafted->Title()) : row.message;
    EXPECT_EQ(LogLinesWith(message).size(), 1) << log->lines.join('\n').toStdString();
    EXPECT_EQ(StoredControls(crafted), stored);
    // Another page shown and saved leaves it as it is.
    ASSERT_TRUE(worker.LoadPage(shown, false, false));
    worker.SavePageComsData(false);
    EXPECT_EQ(StoredControls(crafted), stored);
    worker.OnError = nullptr;
  }
}

TEST_F(CraftedPageTest, APageAtEveryCapLoads) {
  TContainerLimits& limits = ContainerLimits();
  limits.MaxComponentsPerPage = 4;
  limits.MaxLinksPerComponent = 2;
  limits.MaxLinesPerText = 5;
  limits.MaxItemsPerList = 3;
  limits.MaxCharactersPerText = 9;
  limits.MaxCellsPerGrid = 4;
  TFeskPage* page = AddPage(
      QStringLiteral("Full"),
      QStringLiteral(R"(<control controlID="g" controlTypeID="DataGrid" x="0" y="0" w="90" h="90"><text>a%2Cb%0Ac%EF%BC%8Cd</text></control>)"
                     R"(<control controlID="t" controlTypeID="Label" x="0" y="0" w="9" h="9"><text>a%0Ab%0Ac%0Ad%0A%E2%82%AC</text></control>)"
                     R"(<control controlID="r" controlTypeID="RadioButtonGroup" x="0" y="0" w="90" h="90"><text>a%0Ab%0Ac</text></control>)"
                     R"(<control controlID="k" controlTypeID="Shape" x="0" y="0" w="9" h="9"><links><link/><link/></links></control>)"));
  ASSERT_TRUE(worker.LoadPage(page, false, false));
  EXPECT_EQ(Root()->Items().size(), 4);
}

}  // namespace
}  // namespace tavlo::test
