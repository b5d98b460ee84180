#include "components/base/draw_routines.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "components/base/components_resources.h"
#include "platform/canvas.h"
#include "platform/resource_manager.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

constexpr TAlphaColor kInk = 0xFF0000FFu;  // pure blue: every probe reads one channel

// A white picture of w x h with what draw paints on it; saved for a person to look at.
QImage Paint(int w, int h, const QString& name, const std::function<void(TCanvas&)>& draw) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    TCanvas canvas(&image);
    EXPECT_TRUE(canvas.IsDrawing());
    draw(canvas);
  }
  image.save(test::OutputFolder() + QStringLiteral("/%1.png").arg(name));
  return image;
}

// How much of the ink colour covers a pixel on white, 0..1 (from the red channel).
double Ink(const QImage& image, int x, int y) { return 1.0 - qRed(image.pixel(x, y)) / 255.0; }

// Total ink in a region: the summed area it covers, in pixels.
double InkSum(const QImage& image, const QRect& r) {
  double sum = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) sum += Ink(image, x, y);
  }
  return sum;
}

// The columns in [from, to) that carry ink anywhere.
QPair<int, int> InkedColumns(const QImage& image, int from, int to) {
  int first = -1, last = -1;
  for (int x = from; x < to; ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (Ink(image, x, y) > 0.3) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

TEST(DrawRoutines, DisableColorKeepsTheColourAtAlpha66) {
  const struct {
    TAlphaColor in, out;
  } cases[] = {{0xFF000000u, 0x66000000u}, {0xFFFFFFFFu, 0x66FFFFFFu}, {0x1241C7DBu, 0x6641C7DBu},
               {0x00000000u, 0x66000000u}};
  for (const auto& c : cases) EXPECT_EQ(GetDisableColor(c.in), c.out) << std::hex << c.in;
}

TEST(DrawRoutines, CheckBoxStrokeIsTwoPixelsOnlyAboveTwentyWide) {
  for (int size : {20, 21}) {
    const int t = size > 20 ? 2 : 1;
    const QImage empty = Paint(size, size, QStringLiteral("check_box_%1_empty").arg(size),
                               [&](TCanvas& c) { DoDrawCheckBoxIcon(c, QRectF(0, 0, size, size), kInk, false, 1); });
    const QImage ticked = Paint(size, size, QStringLiteral("check_box_%1_ticked").arg(size),
                                [&](TCanvas& c) { DoDrawCheckBoxIcon(c, QRectF(0, 0, size, size), kInk, true, 1); });
    // The outline covers exactly t columns and rows at every edge.
    const int mid = size / 2;
    for (int i = 0; i < t; ++i) {
      EXPECT_GT(Ink(empty, i, mid), 0.95) << size << " left column " << i;
      EXPECT_GT(Ink(empty, size - 1 - i, mid), 0.95) << size << " right column " << i;
      EXPECT_GT(Ink(empty, mid, i), 0.95) << size << " top row " << i;
      EXPECT_GT(Ink(empty, mid, size - 1 - i), 0.95) << size << " bottom row " << i;
    }
    EXPECT_LT(Ink(empty, t, mid), 0.05) << size;
    EXPECT_LT(InkSum(empty, QRect(t, t, size - 2 * t, size - 2 * t)), 0.01) << size;
    // The tick's two strokes are 22.3 px long inside the box. A 2 px stroke
    // covers that length twice over; a 1 px one is drawn as a hairline, whose
    // ink is the length along its main axis (17.5 px).
    const QRect inside(t, t, size - 2 * t, size - 2 * t);
    const double tick = InkSum(ticked, inside) - InkSum(empty, inside);
    EXPECT_NEAR(tick, t == 2 ? 44.6 : 17.5, 3.0) << size;
  }
}

TEST(DrawRoutines, RadioIconHasACentredDotOfHalfItsSize) {
  const QImage on = Paint(16, 16, QStringLiteral("radio_16_checked"),
                          [](TCanvas& c) { DoDrawRadioIcon(c, QRectF(0, 0, 16, 16), kInk, true, 1); });
  const QImage off = Paint(16, 16, QStringLiteral("radio_16_unchecked"),
                           [](TCanvas& c) { DoDrawRadioIcon(c, QRectF(0, 0, 16, 16), kInk, false, 1); });
  // The dot covers (4, 4)-(12, 12): its area is pi * 4 * 4 pixels.
  EXPECT_NEAR(InkSum(on, QRect(3, 3, 10, 10)) - InkSum(off, QRect(3, 3, 10, 10)), 3.14159 * 16, 1.5);
  for (const QPoint p : {QPoint(8, 8), QPoint(4, 7), QPoint(11, 8), QPoint(7, 4), QPoint(8, 11)}) {
    EXPECT_GT(Ink(on, p.x(), p.y()), 0.6) << p.x() << "," << p.y();
  }
  for (const QPoint p : {QPoint(2, 8), QPoint(13, 8), QPoint(8, 2), QPoint(8, 13)}) {
    EXPECT_LT(Ink(on, p.x(), p.y()), 0.05) << p.x() << "," << p.y();
  }
  // The ring: a one-pixel outline at the circle's edge, white inside.
  EXPECT_GT(Ink(off, 0, 8), 0.5);
  EXPECT_GT(Ink(off, 15, 8), 0.5);
  EXPECT_LT(Ink(off, 8, 8), 0.01);
}

TEST(DrawRoutines, RadioButtonAndCheckBoxPlaceIconAndCaption) {
  // Icons without caption show where the icon lands.
  QImage radio = Paint(100, 20, QStringLiteral("radio_button_hdleft"), [](TCanvas& c) {
    DrawRadioButton(c, 1, QRectF(0, 0, 100, 20), 14, 6, TFeskComStatus::MfEnabled, kInk, QString(),
                    THoriDirection::HdLeft, THoriAlign::HaRight, kInk, true);
  });
  EXPECT_EQ(InkedColumns(radio, 0, 100), qMakePair(86, 99));
  EXPECT_GT(Ink(radio, 93, 3), 0.5);   // top of the ring at y 3
  EXPECT_LT(Ink(radio, 93, 1), 0.05);
  EXPECT_GT(Ink(radio, 93, 16), 0.5);  // bottom of the ring at y 16
  EXPECT_LT(Ink(radio, 93, 18), 0.05);

  // The caption stays in (0, 0, 80, 20): right-aligned it ends just before 80.
  radio = Paint(100, 20, QStringLiteral("radio_button_caption"), [](TCanvas& c) {
    c.Font().setPixelSize(12);
    DrawRadioButton(c, 1, QRectF(0, 0, 100, 20), 14, 6, TFeskComStatus::MfEnabled, kInk,
                    QStringLiteral("Caption"), THoriDirection::HdLeft, THoriAlign::HaRight, kInk, false);
  });
  const auto caption = InkedColumns(radio, 0, 86);
  EXPECT_GT(caption.first, 20);
  EXPECT_GE(caption.second, 74);
  EXPECT_LT(caption.second, 80);

  // HdRight: icon at the left end, caption from s + g = 20 on.
  radio = Paint(100, 20, QStringLiteral("radio_button_hdright"), [](TCanvas& c) {
    c.Font().setPixelSize(12);
    DrawRadioButton(c, 1, QRectF(0, 0, 100, 20), 14, 6, TFeskComStatus::MfEnabled, kInk,
                    QStringLiteral("Caption"), THoriDirection::HdRight, THoriAlign::HaLeft, kInk, false);
  });
  EXPECT_EQ(InkedColumns(radio, 0, 16), qMakePair(0, 13));
  const auto leftCaption = InkedColumns(radio, 14, 100);
  EXPECT_GE(leftCaption.first, 20);
  EXPECT_LT(leftCaption.first, 24);

  // A check box of H 21 and s 14 starts at 3 (3.5 truncated); a radio at 4 (3.5 to even).
  const QImage check = Paint(40, 21, QStringLiteral("check_box_h21"), [](TCanvas& c) {
    DrawCheckBox(c, 1, QRectF(0, 0, 40, 21), 14, 6, TFeskComStatus::MfEnabled, kInk, QString(),
                 THoriDirection::HdRight, THoriAlign::HaLeft, kInk, false);
  });
  EXPECT_LT(Ink(check, 7, 2), 0.05);
  EXPECT_GT(Ink(check, 7, 3), 0.95);
  EXPECT_GT(Ink(check, 7, 16), 0.95);
  EXPECT_LT(Ink(check, 7, 17), 0.05);
  const QImage radio21 = Paint(40, 21, QStringLiteral("radio_button_h21"), [](TCanvas& c) {
    DrawRadioButton(c, 1, QRectF(0, 0, 40, 21), 14, 6, TFeskComStatus::MfEnabled, kInk, QString(),
                    THoriDirection::HdRight, THoriAlign::HaLeft, kInk, false);
  });
  EXPECT_LT(Ink(radio21, 7, 3), 0.05);
  EXPECT_GT(Ink(radio21, 7, 4), 0.5);

  // A rectangle away from the origin moves both pieces with it.
  const QImage moved = Paint(120, 40, QStringLiteral("check_box_moved"), [](TCanvas& c) {
    DrawCheckBox(c, 1, QRectF(10, 10, 100, 20), 14, 6, TFeskComStatus::MfEnabled, kInk, QString(),
                 THoriDirection::HdLeft, THoriAlign::HaLeft, kInk, false);
  });
  EXPECT_EQ(InkedColumns(moved, 0, 120), qMakePair(96, 109));
}

TEST(DrawRoutines, DisabledStatesFadeIconAndCaption) {
  for (TFeskComStatus status : {TFeskComStatus::MfEnabled, TFeskComStatus::MfSelected,
                                TFeskComStatus::MfDisabled, TFeskComStatus::MfSelectedAndDisabled}) {
    const bool disabled = status == TFeskComStatus::MfDisabled || status == TFeskComStatus::MfSelectedAndDisabled;
    const QImage image = Paint(100, 20, QStringLiteral("check_box_status_%1").arg(int(status)), [&](TCanvas& c) {
      c.Font().setPixelSize(14);
      DrawCheckBox(c, 1, QRectF(0, 0, 100, 20), 14, 6, status, kInk, QStringLiteral("IIIIII"),
                   THoriDirection::HdRight, THoriAlign::HaLeft, 0xFF000000u, false);
    });
    // The outline on the left column, and the darkest caption pixel.
    EXPECT_NEAR(Ink(image, 0, 10), disabled ? 0.4 : 1.0, 0.02) << int(status);
    double darkest = 0;
    for (int x = 20; x < 100; ++x) {
      for (int y = 0; y < 20; ++y) darkest = std::max(darkest, 1.0 - qGreen(image.pixel(x, y)) / 255.0);
    }
    if (disabled) {
      EXPECT_GT(darkest, 0.3) << int(status);
      EXPECT_LT(darkest, 0.42) << int(status);
    } else {
      EXPECT_GT(darkest, 0.85) << int(status);
    }
  }
}

QImage Transposed(const QImage& image) {
  QImage out(image.height(), image.width(), image.format());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) out.setPixel(y, x, image.pixel(x, y));
  }
  return out;
}

// Probes of a horizontal bar 200 x 14 drawn at (x0, 0); vertical bars are
// checked through their transposed picture.
void ExpectHorizontalBar(const QImage& image, int x0, int progress, const QString& what) {
  const auto grey = [&](int x, int y) { return image.pixel(x0 + x, y) & 0xFFFFFF; };
  const int thumbLeft = 14 + std::vector<int>{0, 52, 103}[progress / 50];
  SCOPED_TRACE(what.toStdString());
  EXPECT_EQ(grey(3, 3), 0xDDDDDDu);                                  // first button face
  EXPECT_EQ(grey(196, 3), 0xDDDDDDu);                                // second button face
  EXPECT_EQ(grey(13, 7), 0x666666u);                                 // its separating line
  EXPECT_EQ(grey(186, 7), 0x666666u);                                // second separator, flush right
  EXPECT_EQ(grey(8, 7), 0x666666u);                                  // left arrow
  EXPECT_EQ(grey(191, 7), 0x666666u);                                // right arrow
  EXPECT_EQ(grey(100, 0), 0x666666u);                                // outline
  EXPECT_EQ(grey(100, 13), 0x666666u);
  EXPECT_EQ(grey(thumbLeft - 1, 7) == 0x666666u, thumbLeft == 14);   // only the button line is left of it
  EXPECT_EQ(grey(thumbLeft, 2), 0x666666u);                          // thumb: 69 x 10 from inner top 2
  EXPECT_EQ(grey(thumbLeft + 68, 11), 0x666666u);
  EXPECT_EQ(grey(thumbLeft, 1), 0xFFFFFFu);
  EXPECT_EQ(grey(thumbLeft, 12), 0xFFFFFFu);
  if (thumbLeft + 69 < 186) {
    EXPECT_EQ(grey(thumbLeft + 69, 7), 0xFFFFFFu);
  }
}

TEST(DrawRoutines, ScrollBarsPlaceButtonsTrackAndThumb) {
  for (int progress : {0, 50, 100}) {
    const QImage h = Paint(200, 14, QStringLiteral("scroll_h_%1").arg(progress),
                           [&](TCanvas& c) { DrawHorizontalScrollBar(c, QRectF(0, 0, 200, 14), progress, 1); });
    ExpectHorizontalBar(h, 0, progress, QStringLiteral("horizontal %1").arg(progress));
    const QImage v = Paint(14, 200, QStringLiteral("scroll_v_%1").arg(progress),
                           [&](TCanvas& c) { DrawVerticalScrollBar(c, QRectF(0, 0, 14, 200), progress, 1); });
    ExpectHorizontalBar(Transposed(v), 0, progress,
                        QStringLiteral("vertical %1").arg(progress));
  }
  // A bar inside a one-pixel border keeps its second button at its own right end.
  const QImage inset = Paint(202, 14, QStringLiteral("scroll_h_inset"),
                             [](TCanvas& c) { DrawHorizontalScrollBar(c, QRectF(1, 0, 200, 14), 100, 1); });
  ExpectHorizontalBar(inset, 1, 100, QStringLiteral("inset"));
  EXPECT_EQ(inset.pixel(200, 7) & 0xFFFFFF, 0x666666u);  // its right outline
  EXPECT_EQ(inset.pixel(201, 7) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(DrawRoutines, PasswordDotsStandEveryHalfFontSizeInsideTheRectangle) {
  const struct {
    QString text;
    TTextAlign align;
    QVector<int> dotLefts;
  } cases[] = {
      {QStringLiteral("abc"), TTextAlign::Leading, {10, 17, 24}},
      {QStringLiteral("abc"), TTextAlign::Trailing, {49, 56, 63}},           // 70 - 21
      {QStringLiteral("abc"), TTextAlign::Center, {30, 37, 44}},             // 10 + (60 - 21) / 2 = 29.5 -> 30
      {QStringLiteral("abcdefghijkl"), TTextAlign::Leading, {10, 17, 24, 31, 38, 45, 52, 59}},
      // Starts at 10 + (60 - 84) / 2 = -2: dots left of the rectangle are skipped.
      {QStringLiteral("abcdefghijkl"), TTextAlign::Center, {12, 19, 26, 33, 40, 47, 54, 61}},
      {QString(), TTextAlign::Leading, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QImage image = Paint(80, 20, QStringLiteral("password_%1").arg(n++), [&](TCanvas& canvas) {
      canvas.Font().setPixelSize(14);
      canvas.Fill() = TBrush(TBrushKind::Solid, kAlphaColorBlack);
      PaintPasswordChart(canvas, QRectF(10, 0, 60, 20), c.text, c.align, 1);
    });
    // Runs of ink along the middle row: one per dot, 6 px wide.
    QVector<int> lefts;
    for (int x = 0; x < 80; ++x) {
      if (Ink(image, x, 9) > 0.5 && (x == 0 || Ink(image, x - 1, 9) <= 0.5)) lefts.append(x);
    }
    SCOPED_TRACE(c.text.toStdString() + " align " + std::to_string(int(c.align)));
    EXPECT_EQ(lefts, c.dotLefts);
    for (int left : lefts) {
      EXPECT_GT(Ink(image, left + 5, 9), 0.5);
      EXPECT_LT(Ink(image, left + 6, 9), 0.05);
      EXPECT_GT(Ink(image, left + 3, 6), 0.3);  // top 6.5 rounds to 6: rows 6 to 11
      EXPECT_LT(Ink(image, left + 3, 5), 0.05);
      EXPECT_LT(Ink(image, left + 3, 12), 0.05);
    }
    if (c.text.isEmpty()) {
      EXPECT_EQ(InkSum(image, image.rect()), 0);
    }
  }
}

TEST(DrawRoutines, EditorMarksLoadByName) {
  InitComponentResources();
  // The flags keep their screen size at every zoom, so their pixel size is part of the layout.
  for (const char* name : {"linkFlag", "linkedSource", "entryFlag", "remarkFlag"}) {
    const QImage image = platform::ResourceManager().GetPicRes(QString::fromLatin1(name)).toImage();
    EXPECT_EQ(image.size(), QSize(16, 16)) << name;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
    }
    EXPECT_GT(opaque, 30) << name;
  }
}

}  // namespace
}  // namespace tavlo
