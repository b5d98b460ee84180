/*
 * Works the parts of a colour editor as a user would, by typing and clicking: the hex, opacity and
 * angle fields, the gradient box with its two markers, and the panel with a colour square and a
 * hue track. Two tests run over tables of cases, the others are single scenarios. Results come
 * back through callback members such as OnColorChanged, which have to be set before the input they
 * are to report. Colours are written as 0xAARRGGBB.
 */
#include "properties/color_edits.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "properties/color_box.h"

namespace tavlo {
namespace {

// What one typed text does in the field that receives it.
enum class Field { Hex, Alpha, Angle };
// One row of the table. A double holds a 32-bit colour exactly, so a single number serves for
// colour, opacity and angle.
struct TypedCase {
  Field field;
  QString typed;
  QString shownAfterEnter;
  double reported;  // colour for Hex, opacity for Alpha, degrees for Angle
};

class TypedFieldTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedFieldTest, EnterNormalisesAndReports) {
  const TypedCase& c = GetParam();
  // Stays empty until a callback fires, which tells a missing report from a reported 0.
  std::optional<double> reported;
  // Holds the outer widget for the length of the test; for Alpha the field in edit is just a part
  // of it.
  std::unique_ptr<QWidget> owner;
  QLineEdit* edit = nullptr;
  switch (c.field) {
    case Field::Hex: {
      auto* e = new TColorEdit;
      // With room for six characters, ghFF0000 can end as FF0000 only if g and h are refused while
      // typing; otherwise they would take two of the places.
      e->setMaxLength(6);
      e->OnColorChanged = [&](QObject*, TAlphaColor color, float alpha, bool mouse) {
        // Hex text says nothing about opacity, which is reported as -1, while the colour itself
        // arrives with FF as its alpha.
        EXPECT_EQ(alpha, -1);
        EXPECT_FALSE(mouse);
        reported = color;
      };
      owner.reset(e);
      edit = e;
      break;
    }
    case Field::Alpha: {
      auto* w = new TAlphaWorker;
      w->OnChanged = [&](QObject*, float v) { reported = v; };
      owner.reset(w);
      edit = w->AlphaEdit();
      // Emptied so that the typed digits do not join the text the field starts with.
      edit->clear();
      break;
    }
    case Field::Angle: {
      auto* e = new TAngleEdit;
      e->OnAngleTextChanged = [&](QObject*, int v) { reported = v; };
      owner.reset(e);
      edit = e;
      edit->clear();
      break;
    }
  }
  QTest::keyClicks(edit, c.typed);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->text(), c.shownAfterEnter);
  ASSERT_TRUE(reported.has_value());
  EXPECT_DOUBLE_EQ(*reported, c.reported);
  if (c.field == Field::Alpha) {
    // 0.42f lies slightly below 0.42, so cutting off the fraction would give 41; rounding gives
    // the 42 the track has to show.
    EXPECT_EQ(static_cast<TAlphaWorker*>(owner.get())->TrackBar()->value(), std::lround(c.reported * 100));
  }
}

// Short hex text stays as typed while the reported colour is filled up: three digits are doubled
// (abc is AABBCC), four or five give red and green from the first four and 00 for blue, and two
// give black. Numbers out of range are corrected in the field too: opacity 150 becomes 100 and
// angle 4000 becomes 360.
INSTANTIATE_TEST_SUITE_P(
    EditorPieces, TypedFieldTest,
    ::testing::Values(TypedCase{Field::Hex, "abc", "abc", double(0xFFAABBCCu)},
                      TypedCase{Field::Hex, "abcd", "abcd", double(0xFFABCD00u)},
                      TypedCase{Field::Hex, "abcde", "abcde", double(0xFFABCD00u)},
                      TypedCase{Field::Hex, "12", "12", double(0xFF000000u)},
                      TypedCase{Field::Hex, "FF0000", "FF0000", double(0xFFFF0000u)},
                      TypedCase{Field::Hex, "ghFF0000", "FF0000", double(0xFFFF0000u)},
                      TypedCase{Field::Alpha, "150", "100", 1.0},
                      TypedCase{Field::Alpha, "42", "42", 0.42f},
                      TypedCase{Field::Angle, "4000", "360", 360},
                      TypedCase{Field::Angle, "90", "90", 90}));

TEST(ColorEditTest, WritingAColourShowsSixUpperCaseDigitsAndOtherKeysOnlyPreview) {
  TColorEdit edit;
  edit.SetColor(0x803366CCu);
  // The alpha of 0x80 does not appear in the text.
  EXPECT_EQ(edit.text(), "3366CC");
  int committed = 0;
  std::optional<TAlphaColor> preview;
  edit.OnColorChanged = [&](QObject*, TAlphaColor, float, bool) { ++committed; };
  edit.OnTestColorChanged = [&](QObject*, TAlphaColor c, float, bool) { preview = c; };
  edit.clear();
  // Without Return the text reaches OnTestColorChanged alone; 0f0 is doubled to 00FF00 and given
  // full alpha.
  QTest::keyClicks(&edit, "0f0");
  EXPECT_EQ(committed, 0);
  EXPECT_EQ(preview, 0xFF00FF00u);
}

TEST(AlphaEditTest, AnEmptiedFieldShowsZeroAtOnce) {
  TAlphaWorker worker;
  TAlphaEdit* edit = worker.AlphaEdit();
  edit->setFocus();
  // Backspace deletes to the left, so the cursor goes behind the last digit. Two presses leave 1;
  // the third would empty the field, which turns to 0 without waiting for Return.
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "1");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "0");
}

TEST(AlphaWorkerTest, ValueMovesFieldAndTrackAndTheTrackReportsProgrammaticChanges) {
  TAlphaWorker worker;
  std::vector<float> changed;
  worker.OnChanged = [&](QObject*, float v) { changed.push_back(v); };
  worker.SetValue(0.5f);
  EXPECT_EQ(worker.AlphaEdit()->text(), "50");
  EXPECT_EQ(worker.TrackBar()->value(), 50);
  // Field and track both move, yet the change is reported once.
  EXPECT_EQ(changed, std::vector<float>{0.5f});
}

// Paints a red-to-blue gradient at angle and says which colour is nearer at a
// point given in fractions of the box.
class GradientAngleTest : public ::testing::TestWithParam<std::tuple<int, QPointF, QPointF>> {};

TEST_P(GradientAngleTest, StartPointIsRedAndStopPointBlue) {
  const auto& [angle, redAt, blueAt] = GetParam();
  TLsColorBox box;
  // With 101 pixels the coordinates 0..100 match the fractions 0..1, so 0.5 falls on pixel 50, the
  // exact middle.
  box.resize(101, 101);
  box.SetGradient(TFillGradient{0xFFFF0000u, 0xFF0000FFu, 0, 1, angle});
  QImage image(box.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    box.PaintBox(painter);
  }
  auto pixel = [&](QPointF f) {
    // Keeps samples two pixels off the border: fraction 0 reads pixel 2 and fraction 1 reads pixel
    // 98.
    const int x = std::clamp(int(f.x() * 100), 2, 98), y = std::clamp(int(f.y() * 100), 2, 98);
    return image.pixelColor(x, y);
  };
  // Two pixels into the gradient about 2 percent of the other colour is mixed in, some 5 of 255,
  // well within the limits of 200 and 55.
  EXPECT_GT(pixel(redAt).red(), 200) << angle;
  EXPECT_LT(pixel(redAt).blue(), 55) << angle;
  EXPECT_GT(pixel(blueAt).blue(), 200) << angle;
  EXPECT_LT(pixel(blueAt).red(), 55) << angle;
}

// Up to 180 the angle turns clockwise on screen: 0 runs left to right, 90 top to bottom and 180
// right to left.
INSTANTIATE_TEST_SUITE_P(
    EditorPieces, GradientAngleTest,
    ::testing::Values(std::make_tuple(0, QPointF(0, 0.5), QPointF(1, 0.5)),
                      std::make_tuple(45, QPointF(0, 0), QPointF(1, 1)),
                      std::make_tuple(90, QPointF(0.5, 0), QPointF(0.5, 1)),
                      std::make_tuple(135, QPointF(1, 0), QPointF(0, 1)),
                      std::make_tuple(180, QPointF(1, 0.5), QPointF(0, 0.5)),
                      // Above 180 the colours swap: bottom to top.
                      std::make_tuple(270, QPointF(0.5, 1), QPointF(0.5, 0))));

TEST(GradientWorkerTest, AfterSelectingTheStopMarkerATypedColourChangesOnlyTheEndColour) {
  TGradientWorker worker;
  worker.resize(262, 36);
  worker.show();
  worker.SetGradient(TFillGradient{0xFFFF0000u, 0xFF0000FFu, 0, 1, 0});
  TControlPoint* start = worker.Tracker()->StartPoint();
  TControlPoint* stop = worker.Tracker()->StopPoint();
  EXPECT_TRUE(worker.IsStartPointSelected());
  // GradientColor speaks for the selected marker, at first the start one, hence red.
  EXPECT_EQ(worker.GradientColor(), 0xFFFF0000u);

  int selects = 0;
  worker.OnSelectChanged = [&](QObject*) { ++selects; };
  QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_EQ(selects, 1);
  EXPECT_TRUE(worker.IsStopPointSelected());
  EXPECT_FALSE(start->Selected());
  EXPECT_EQ(start->FillColor(), TControlPoint::FNormalColor);
  EXPECT_EQ(stop->FillColor(), TControlPoint::FSelColor);
  QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(5, 8));
  // Clicking the marker that is already selected raises no second notification.
  EXPECT_EQ(selects, 1);

  // Goes to the selected end alone: the start stays red, the stop turns green, and the bar's own
  // gradient follows.
  worker.SetGradientColor(0xFF00FF00u);
  EXPECT_EQ(worker.Gradient(), (TFillGradient{0xFFFF0000u, 0xFF00FF00u, 0, 1, 0}));
  EXPECT_EQ(worker.Tracker()->ColorBox()->Gradient().Color1, 0xFF00FF00u);
  EXPECT_EQ(worker.GradientColor(), 0xFF00FF00u);

  // Markers centre on the bar's two ends, right under it.
  const QWidget* bar = worker.Tracker()->ColorBox();
  EXPECT_EQ(start->x() + start->width() / 2, bar->x());
  EXPECT_EQ(stop->x() + stop->width() / 2, bar->x() + bar->width());
  EXPECT_EQ(stop->y(), bar->height());

  std::optional<int> angle;
  // The callback passes no angle, so it is read from the worker, whose gradient has to hold the
  // new value by then.
  worker.OnAngleChanged = [&](QObject*) { angle = worker.Gradient().Angle; };
  worker.AngleEdit()->setText("45");
  QTest::keyClick(worker.AngleEdit(), Qt::Key_Return);
  EXPECT_EQ(angle, 45);
}

TEST(AdvColorPanelTest, SettingItsOwnColourRaisesNothingAndANewOneRaisesChanging) {
  TAdvColorPanel panel;
  int changing = 0;
  panel.OnChanging = [&](QObject*) { ++changing; };
  // Greys and white have no hue and the last colour is fully transparent, yet these too have to
  // come back bit for bit.
  for (TAlphaColor c : {0xFF3366CCu, 0x80FF0000u, 0xFF808080u, 0xFFFFFFFFu, 0x00123456u}) {
    panel.SetColor(c);
    EXPECT_EQ(panel.Color(), c);
    // The counter is set to 0 after each round, so this is what the first SetColor of the colour
    // raised; the second may add nothing.
    const int before = changing;
    EXPECT_GT(before, 0);
    panel.SetColor(c);
    EXPECT_EQ(changing, before) << std::hex << c;
    changing = 0;
  }
  EXPECT_NEAR(panel.HueTrack()->Value(), panel.Hsla().H, 1e-9);
}

TEST(AdvColorPanelTest, ReleasingTheMouseOnTheSquareCommitsItsColour) {
  TAdvColorPanel panel;
  panel.show();
  std::optional<bool> byMouse;
  panel.OnChanged = [&](QObject*, bool mouse) { byMouse = mouse; };
  panel.SetColor(0xFFFF0000u);
  // Forgets whatever SetColor reported, so a value seen below comes from the mouse.
  byMouse.reset();
  QTest::mousePress(panel.Quad(), Qt::LeftButton, {}, QPoint(0, 63));
  // Pressing may move the colour but does not commit it; the release does.
  EXPECT_FALSE(byMouse.has_value());
  QTest::mouseRelease(panel.Quad(), Qt::LeftButton, {}, QPoint(0, 63));
  ASSERT_EQ(byMouse, true);
  // The left edge has no saturation: a grey.
  const TAlphaColor c = panel.Color();
  EXPECT_EQ(RedOf(c), GreenOf(c));
  EXPECT_EQ(GreenOf(c), BlueOf(c));
}

}  // namespace
}  // namespace tavlo
