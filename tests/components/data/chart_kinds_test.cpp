/*
 * Checks how chart text becomes values and colours, and how charts draw the result. The parser
 * functions are tested first without any component; the remaining tests create charts through the
 * factory, paint them into images and probe pixels at positions worked out by hand. Text set on a
 * component ends up in its node list, which the painting then turns into columns, bars, slices or
 * lines. The suite setup registers the data kinds and installs the message strings before the
 * first chart is created, since default texts come from those strings. The last test also sends
 * properties through XML into a second component.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "components/base/fesk_factory.h"
#include "components/base/text_routines.h"
#include "components/data/chart_kinds.h"
#include "components/data/data_kinds.h"
#include "components/factory_test_support.h"
#include "core/color_names.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

using TNode = TFeskChartBase::TNodeData;

QStringList ChartLines(const char* text) { return QString::fromUtf8(text).split(u'\n'); }

TEST(ChartParsers, ValuesColoursAndPoints) {
  const TAlphaColor red = GetDefaultColor(QStringLiteral("red"));
  const TAlphaColor orange = GetDefaultColor(QStringLiteral("orange"));
  const TAlphaColor cyan = GetDefaultColor(QStringLiteral("cyan"));
  // Colour 0 stands for "no colour given" in the tables below, so the comparisons would mean
  // nothing if the name red gave 0.
  ASSERT_NE(red, 0u);

  // Values are read with "." whatever the locale; the comma separates fields.
  const QLocale saved;
  // German uses the comma as decimal sign. The default locale is process-wide, so it is put back
  // right after the call, before the result is checked.
  QLocale::setDefault(QLocale(QLocale::German));
  const TNode decimal = TFeskChartBase::ParseNode(QStringLiteral("12.5,red"));
  QLocale::setDefault(saved);
  EXPECT_FLOAT_EQ(decimal.NodeValue, 12.5f);

  // Column values are capped at 100 and lines without a positive number give no node: of -20, 0,
  // abc and 50 just the last survives. The full-width comma separates fields as well, blanks
  // around a field are ignored, and a third field has no effect.
  struct {
    const char* text;
    QList<float> values;
    QList<TAlphaColor> colors;
  } columns[] = {
      {"150,red", {100}, {red}},
      {"-20\n0\nabc\n50", {50}, {0}},
      {"40，orange", {40}, {orange}},
      {"40,orange,ignored", {40}, {orange}},
      {" 30 ,#00FFFF", {30}, {cyan == 0xFF00FFFFu ? cyan : ParseColorByText(QStringLiteral("#00FFFF"))}},
  };
  for (const auto& c : columns) {
    const QList<TNode> nodes = ParseColumnChartNodes(ChartLines(c.text));
    // The sizes must agree before the loop, which indexes the expected lists by node position.
    ASSERT_EQ(nodes.size(), c.values.size()) << c.text;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
      EXPECT_FLOAT_EQ(nodes[i].NodeValue, c.values[i]) << c.text;
      EXPECT_EQ(nodes[i].NodeColor, c.colors[i]) << c.text;
    }
  }

  // Colourless nodes: red, orange, yellow ..., never a neighbour's colour;
  // the first node's neighbour before it is the last.
  struct {
    // Trace of the last row: the first node has orange after it and, counting round, red before
    // it, so the first free colour is yellow. In the middle row the first node skips red because
    // the node after it has it.
    const char* text;
    QList<const char*> names;
  } colours[] = {
      {"10\n20\n30", {"red", "orange", "yellow"}},
      {"10\n20,red\n30", {"orange", "red", "yellow"}},
      {"10\n20,orange\n30,red", {"yellow", "orange", "red"}},
  };
  for (const auto& c : colours) {
    QList<TNode> nodes = ParseColumnChartNodes(ChartLines(c.text));
    // Works in place on the parsed list: nodes with colour 0 get one, while colours given in the
    // text stay.
    TFeskChartBase::AssignDefaultColors(nodes);
    ASSERT_EQ(nodes.size(), c.names.size());
    for (qsizetype i = 0; i < nodes.size(); ++i)
      EXPECT_EQ(nodes[i].NodeColor, GetDefaultColor(QString::fromLatin1(c.names[i]))) << c.text << " " << i;
  }

  EXPECT_FLOAT_EQ(ComputePieGross(ChartLines("25,red\n75")), 100);
  // A pie value is capped at 10000 rather than 100, hence 10000 + 5.
  EXPECT_FLOAT_EQ(ComputePieGross(ChartLines("20000\n5")), 10005);
  EXPECT_FLOAT_EQ(ComputePieGross(ChartLines("10\n\n30")), 10);  // stops at an empty line
  EXPECT_FLOAT_EQ(ComputePieGross(ChartLines("0\nx")), 0);

  // A text line becomes a single node holding a list of points. A "-" is stored as 101, just
  // outside the 0 to 100 range that ordinary points are clamped to, and so marks a gap. The last
  // field is taken as the colour if it names one; "word" does not and turns into a point of 0.
  struct {
    const char* text;
    QList<float> points;
    TAlphaColor color;
  } lines[] = {
      {"10,-,30,cyan", {10, 101, 30}, cyan},
      {"10,20,word", {10, 20, 0}, 0},
      {"50", {50}, 0},
      {"120,-5,#FF0000", {100, 0}, ParseColorByText(QStringLiteral("#FF0000"))},
      {"1，2", {1, 2}, 0},
  };
  for (const auto& c : lines) {
    float longest = 0;
    const QList<TNode> nodes = ParseLineChartNodes(ChartLines(c.text), longest);
    ASSERT_EQ(nodes.size(), 1) << c.text;
    EXPECT_EQ(nodes[0].NodePoints, c.points) << c.text;
    EXPECT_EQ(nodes[0].NodeColor, c.color) << c.text;
    // The out parameter reports the number of points, not their values: "10,-,30,cyan" gives 3,
    // the gap counted and the colour not.
    EXPECT_FLOAT_EQ(longest, c.points.size()) << c.text;
  }
}

class ChartKinds : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    // The static method here hides the one of the base class, so the base setup has to be called
    // explicitly, and first.
    KindsTest::SetUpTestSuite();
    RegisterDataKinds(FeskFactory());
    TFeskMessageStrs strs = BuiltInTable(2);
    // The table spells line breaks as backslash sequences. They are turned into real breaks before
    // installing, so that a default text of several lines can be split into nodes.
    for (int i = 0; i < TFeskMessageStrs::Count(); ++i)
      strs[static_cast<TFeskMessageID>(i)].replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
    InstallMessageStrs(std::move(strs));
  }

  // T has to match the type ID, because a failed cast gives null and the lines after the check use
  // the pointer. A null text keeps the default text of the component, whereas an empty one would
  // be set.
  template <typename T>
  T* Make(const char* typeID, const QString& text, QSizeF size = QSizeF(100, 100)) {
    auto* com = dynamic_cast<T*>(
        FeskFactory().CreateComponent(QString::fromLatin1(typeID), root, &worker, -1));
    EXPECT_NE(com, nullptr) << typeID;
    if (!text.isNull()) com->SetMultilineText(text);
    com->SetSize(size);
    return com;
  }

  static QImage Render(TFeskComponent* com, const QString& AName) {
    QImage image(com->Size().toSize(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the white ground is what the tests take as "nothing
    // drawn".
    image.fill(Qt::white);
    {
      // The inner scope ends the painter before the image is saved and returned.
      QPainter painter(&image);
      com->paint(&painter, nullptr, nullptr);
    }
    image.save(OutputFolder() + QLatin1Char('/') + AName + QStringLiteral(".png"));
    return image;
  }

  // Pixels of the picture that are neither white nor the axis grey.
  static int Coloured(const QImage& image, QRect area) {
    int n = 0;
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb p = image.pixel(x, y);
        // Equal red, green and blue means some shade of grey, so the axis and any grey blending
        // are left out of the count.
        if (p != 0xFFFFFFFFu && !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))) ++n;
      }
    return n;
  }
};

TEST_F(ChartKinds, ColumnsBarsAndTheirEmptyCases) {
  const TAlphaColor red = GetDefaultColor(QStringLiteral("red"));
  auto* column = Make<TFeskColumnChartEx>("ColumnChartEx", QStringLiteral("150,red"));
  QImage image = Render(column, QStringLiteral("chart_column_full"));
  // One node: pitch 90, gap 22, width 68; 100 % reaches 90 of the 100 pixels.
  EXPECT_EQ(image.pixel(50, 12), red);
  EXPECT_EQ(image.pixel(50, 98), red);
  // The column top lies at about y = 100 - 90 = 10 and its left edge at about x = 22. The probes
  // at 12 and 8, and at 24 and 20, therefore stand two pixels to either side of an edge.
  EXPECT_EQ(image.pixel(50, 8), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(24, 50), red);
  EXPECT_EQ(image.pixel(20, 50), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(0, 50), 0xFF666666u);  // the axis

  // Setting the text removes empty lines and joins the rest with CR LF. Lines without a drawable
  // value stay in the text even though they give no node, so the text has three lines and the node
  // list one entry.
  column->SetMultilineText(QStringLiteral("-20\n\n0\n50,blue"));
  EXPECT_EQ(column->MultilineText(), QStringLiteral("-20\r\n0\r\n50,blue"));
  EXPECT_EQ(column->NodeList().size(), 1);

  // No drawable column, or a single-point line: the axes alone.
  column->SetMultilineText(QStringLiteral("0\nabc"));
  EXPECT_TRUE(column->NodeList().isEmpty());
  image = Render(column, QStringLiteral("chart_column_empty"));
  EXPECT_EQ(Coloured(image, image.rect()), 0);
  // The axis pixel shows that the chart did paint, so the count of zero above is not due to a
  // skipped drawing.
  EXPECT_EQ(image.pixel(0, 50), 0xFF666666u);
  EXPECT_EQ(image.pixel(50, 50), 0xFFFFFFFFu);
  auto* bars = Make<TFeskBarChartEx>("BarChartEx", QStringLiteral("0"));
  image = Render(bars, QStringLiteral("chart_bar_empty"));
  EXPECT_EQ(Coloured(image, image.rect()), 0);
  auto* single = Make<TFeskLineChartEx>("LineChartEx", QStringLiteral("50\n70,red"));
  // One point per line makes no segment, so neither line leaves a coloured pixel.
  EXPECT_FLOAT_EQ(single->MaxLineLength(), 1);
  image = Render(single, QStringLiteral("chart_line_single"));
  EXPECT_EQ(Coloured(image, image.rect()), 0);
  EXPECT_EQ(image.pixel(0, 50), 0xFF666666u);

  // The first line is the top bar.
  const TAlphaColor blue = GetDefaultColor(QStringLiteral("blue"));
  bars->SetMultilineText(QStringLiteral("50,red\n50,blue"));
  image = Render(bars, QStringLiteral("chart_bar_order"));
  int firstY = -1;
  // Looks down the column x = 10 for the first pixel of either bar. Accepting both colours lets a
  // reversed order fail at the colour check below instead of in the search.
  for (int y = 0; y < 100 && firstY < 0; ++y)
    if (image.pixel(10, y) == red || image.pixel(10, y) == blue) firstY = y;
  ASSERT_GE(firstY, 0);
  EXPECT_EQ(image.pixel(10, firstY + 3), red);
  EXPECT_EQ(image.pixel(10, 95), 0xFFFFFFFFu);  // bars rest a gap above the bottom
}

TEST_F(ChartKinds, PieSlicesAndLineSegments) {
  const TAlphaColor red = GetDefaultColor(QStringLiteral("red"));
  const TAlphaColor blue = GetDefaultColor(QStringLiteral("blue"));
  auto* pie = Make<TFeskPieChartEx>("PieChartEx", QStringLiteral("25,red\n75,blue"));
  EXPECT_FLOAT_EQ(pie->Gross(), 100);
  QImage image = Render(pie, QStringLiteral("chart_pie_quarter"));
  // 25 of 100 is a quarter turn clockwise from the top. With the centre at (50, 50) that covers
  // the upper right, and the other three probes fall into the 75 slice.
  EXPECT_EQ(image.pixel(70, 30), red);   // from twelve to three o'clock
  EXPECT_EQ(image.pixel(30, 30), blue);
  EXPECT_EQ(image.pixel(70, 70), blue);
  EXPECT_EQ(image.pixel(30, 70), blue);

  // A pie whose values add up to 0 has nothing to divide, so the default text with its four nodes
  // replaces the given one.
  pie->SetMultilineText(QStringLiteral("0\n0,red"));
  EXPECT_EQ(pie->MultilineText(), RemoveEmptyLines(Msg(TFeskMessageID::msgComDefaultTextPie)));
  EXPECT_EQ(pie->NodeList().size(), 4);
  // The ideographic space U+3000 counts as blank, so this text also gives way to the default.
  pie->SetMultilineText(QStringLiteral("\n") + QChar(0x3000));
  EXPECT_EQ(pie->NodeList().size(), 4);

  // 10, a gap, 30 in cyan: one segment from point 0 to point 2.
  auto* line = Make<TFeskLineChartEx>("LineChartEx", QStringLiteral("10,-,30,cyan"));
  image = Render(line, QStringLiteral("chart_line_gap"));
  // R = (0.5, 0.5, 99, 99): plot height 89, step 45; from (0.5, 90.6) to (90.5, 72.8).
  auto cyanAt = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
      const QRgb p = image.pixel(x, y);
      // The limits accept cyan mixed with some white. Pure white fails on red (255) and the axis
      // grey on blue (102).
      if (qRed(p) < 160 && qBlue(p) > 150 && qGreen(p) > 150) return true;
    }
    return false;
  };
  // At x = 45 the line has fallen from 90.6 by 44.5 * 17.8 / 90, about 8.8, to y = 81.8. At x = 80
  // it is near 74.9. Both lie well inside the probed spans, so the segment bridges the gap at
  // point 1.
  EXPECT_TRUE(cyanAt(45, 78, 85));
  EXPECT_TRUE(cyanAt(80, 72, 79));
  EXPECT_FALSE(cyanAt(96, 0, 98));  // nothing after the last point
}

TEST_F(ChartKinds, AllEightLoadDrawAndWriteBack) {
  for (const char* type : {"ColumnChartEx", "BarChartEx", "PieChartEx", "LineChartEx", "ColumnChart",
                           "BarChart", "PieChart", "LineChart"}) {
    // No text or size is set here, so the charts draw with their own defaults.
    TFeskComponent* com = FeskFactory().CreateComponent(QString::fromLatin1(type), root, &worker, -1);
    ASSERT_NE(com, nullptr) << type;
    const QImage image = Render(com, QStringLiteral("chart_") + QString::fromLatin1(type));
    EXPECT_FALSE(image.isNull()) << type;
    // Every sketch draws inside its box, the older pie and line from their skin pictures.
    int drawn = 0;
    // Ten pixels on each side are left out, so an axis running along the edge does not count as
    // drawing.
    for (int y = 10; y < image.height() - 10; ++y)
      for (int x = 10; x < image.width() - 10; ++x) drawn += image.pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(drawn, 100) << type;
    pugi::xml_node node = com->GetXmlNode();
    EXPECT_FALSE(node.child("axisvisible")) << type;  // the default is left out
    EXPECT_FALSE(node.child("borderStyle")) << type;
    // The cast selects the kinds built on TFeskChartBase; for any other the test ends with the
    // checks above.
    if (auto* chart = dynamic_cast<TFeskChartBase*>(com)) {
      EXPECT_FALSE(chart->NodeList().isEmpty()) << type;
      // A value other than the default is needed here, as a default would be left out and its way
      // through the XML would go untested.
      chart->SetAxisVisible(false);
      pugi::xml_document copy;
      // The copy holds the written state in a document owned by the test, independent of the node
      // that GetXmlNode returned.
      copy.append_copy(chart->GetXmlNode());
      EXPECT_STREQ(copy.first_child().child("axisvisible").text().get(), "False") << type;
      auto* back = dynamic_cast<TFeskChartBase*>(
          FeskFactory().CreateComponent(QString::fromLatin1(type), root, &worker, -1));
      back->ComXMLToProperty(copy.first_child());
      EXPECT_FALSE(back->AxisVisible()) << type;
      EXPECT_EQ(back->MultilineText(), chart->MultilineText()) << type;
      EXPECT_EQ(back->NodeList().size(), chart->NodeList().size()) << type;
    }
  }
}

}  // namespace
}  // namespace tavlo::test
