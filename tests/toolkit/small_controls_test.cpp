/*
 * Checks the small toolkit controls by setting their state directly and reading back texts,
 * widths, colours and line ends. The progress bar tests cover the percent text, clamping and a
 * maximum of zero. The label test sends enter and leave events to the widget, since hover decides
 * its underline and colour. The last tests cover the line's end points by type, the spin box's
 * list and a combo box that leaves wheel events alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWheelEvent>

#include "support/test_environment.h"
#include "toolkit/progress_bar.h"
#include "toolkit/small_controls.h"

using namespace tavlo;

TEST(ProgressBar, PercentTextForms) {
  const struct {
    double percent;
    const char* text;
  } cases[] = {{0, "0%"}, {7.5, "7.5%"}, {50, "50%"}, {100, "100%"}, {33.333, "33.33%"},
               {0.001, "0%"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressPercentText(c.percent), QString::fromLatin1(c.text)) << c.percent;
  }
  // The locale object stays alive to the end of the test, so the next check shows that the point
  // in 7.5% does not depend on the locale.
  test::CommaDecimalLocale comma;
  EXPECT_EQ(ProgressPercentText(7.5), QStringLiteral("7.5%"));
}

TEST(ProgressBar, ClampsAndMeasuresTheBarFromZero) {
  TLsProgressBar bar;
  bar.resize(102, 20);
  int changes = 0;
  bar.OnChange = [&](QObject*) { ++changes; };
  bar.SetValue(50);
  // A width of 102 leaves 100 pixels for the bar, so one percent is one pixel here.
  EXPECT_EQ(bar.BarWidth(), 50);
  EXPECT_EQ(bar.Text(), QStringLiteral("50%"));
  bar.SetValue(150);
  EXPECT_EQ(bar.Value(), 100);
  EXPECT_EQ(bar.BarWidth(), 100);
  bar.SetMinValue(20);
  bar.SetValue(10);
  EXPECT_EQ(bar.Value(), 20);
  // The minimum is 20 as well, yet the bar is not empty: its width is 20 / 100 of 100 pixels,
  // counted from zero and not from the minimum.
  EXPECT_EQ(bar.BarWidth(), 20);
  EXPECT_EQ(changes, 4);  // every set reports, changed or not
}

TEST(ProgressBar, ZeroMaximumDrawsAnEmptyBar) {
  TLsProgressBar bar;
  bar.resize(102, 20);
  bar.SetMaxValue(0);
  EXPECT_EQ(bar.BarWidth(), 0);
  EXPECT_EQ(bar.Text(), QStringLiteral("0%"));
  QImage image(bar.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  bar.render(&image);  // paints without dividing by zero
  bar.SetProgressColor(0xFF41C7D6);
  bar.SetMaxValue(100);
  bar.SetValue(75);
  bar.render(&image);
  image.save(test::OutputFolder() + QStringLiteral("/progress_bar.png"));
}

TEST(LinkLabel, UnderlineAndColourFollowHoverOnlyForLinks) {
  TLslabel label;
  label.SetFontNormalColor(0xFF000000);
  label.SetIsLink(true);
  EXPECT_FALSE(label.font().underline());
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&label, &enter);
  EXPECT_TRUE(label.font().underline());
  EXPECT_EQ(label.FontColor(), 0xFFEB6840u);
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&label, &leave);
  EXPECT_FALSE(label.font().underline());
  EXPECT_EQ(label.FontColor(), 0xFF000000u);

  label.SetIsShowLinkColor(false);
  QApplication::sendEvent(&label, &enter);
  EXPECT_EQ(label.FontColor(), 0xFF000000u);

  TLslabel plain;
  plain.SetFontNormalColor(0xFF000000);
  QApplication::sendEvent(&plain, &enter);
  EXPECT_FALSE(plain.font().underline());
  EXPECT_EQ(plain.FontColor(), 0xFF000000u);
  EXPECT_EQ(plain.cursor().shape(), Qt::ArrowCursor);
}

TEST(Line, DrawsAlongTopLeftOrDiagonal) {
  TLsLine line;
  line.resize(100, 1);
  line.Stroke().Thickness = 1;
  line.SetLineType(TLineType::Top);
  // Half the thickness of 1 is kept free at each end, so a width of 100 gives 0.5 to 99.5.
  EXPECT_EQ(line.LinePoints(), QLineF(0.5, 0.5, 99.5, 0.5));
  line.resize(1, 80);
  line.SetLineType(TLineType::Left);
  EXPECT_EQ(line.LinePoints(), QLineF(0.5, 0.5, 0.5, 79.5));
  line.SetLineType(TLineType::Right);
  EXPECT_EQ(line.LinePoints(), QLineF(0.5, 0.5, 0.5, 79.5));  // the diagonal of a 1-wide box
}

TEST(SpinAndCombo, SpinBoxHandsItsValueToPrevListAndComboIgnoresTheWheel) {
  TLsSpinBox spin;
  spin.PrevList() = {1, 2, 3};
  spin.SetValue(8);
  EXPECT_EQ(spin.PreValue(), 8);
  EXPECT_EQ(spin.PrevList(), (QList<float>{8, 8, 8}));

  TLsComboBox combo;
  combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  combo.setCurrentIndex(1);
  // A delta of -120 is one wheel notch, which would move a plain QComboBox from index 1 to 2. When
  // the event is left unaccepted, Qt offers it to the parent, so a surrounding scroll area can
  // still scroll.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&combo, &wheel);
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_FALSE(wheel.isAccepted());
}
