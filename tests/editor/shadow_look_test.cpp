// Drop shadows of components on a page in the editor: they look like Qt's own
// at every size, and follow their component when it changes, also when an
// identical component shares the same blurred shadow.
#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "page_load_test_support.h"

namespace tavlo::test {
namespace shadow_look {

// A red Shape without a border (or a hollow one: its border alone), with the
// shadow on (or off) at full strength.
QString RedShape(const QString& id, QRect bounds, bool shadowed, bool hollow = false) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Shape" x="%2" y="%3" w="%4" h="%5" zOrder="0">)"
                        R"(%6%7</control>)")
      .arg(id)
      .arg(bounds.x())
      .arg(bounds.y())
      .arg(bounds.width())
      .arg(bounds.height())
      .arg(hollow ? QStringLiteral("<color>0</color><borderVisible>True</borderVisible>")
                  : QStringLiteral("<color>4294901760</color><borderVisible>False</borderVisible>"))
      .arg(shadowed ? QStringLiteral("<UseShadowEffect>True</UseShadowEffect><ShadowBlur>1</ShadowBlur>")
                    : QString());
}

class ShadowLookTest : public PageEditorTest {
 protected:
  // Loads the page with the editor's window as large as it (the editor paints
  // only what its window shows).
  void Load(const QString& controls, QSize pageSize) {
    harness.Container().resize(pageSize + QSize(200, 200));
    ASSERT_TRUE(worker.LoadPage(AddPage(QStringLiteral("Shadows"), controls, pageSize), false, false));
    worker.SetVisible(true);
  }

  TFeskComponent* Com(const QString& id) {
    for (TFeskComponent* com : Root()->Items())
      if (com->ID() == id) return com;
    ADD_FAILURE() << "no " << id.toStdString();
    return nullptr;
  }

  // The scene over the rectangle of scene units, one pixel per unit, on white.
  QImage Render(QRectF area) {
    QImage image(area.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Root()->scene()->render(&painter, QRectF(QPointF(), area.size()), area);
    return image;
  }

  // The corner of a component with its shadow, the lower right 60 units of it
  // and 40 beyond.
  QImage Corner(const TFeskComponent* com) {
    const QRectF bounds = com->sceneBoundingRect();
    return Render(QRectF(bounds.bottomRight() - QPointF(60, 60), QSizeF(100, 100)));
  }

  // Whether the pixel beside a component's right edge, halfway down, is shaded.
  bool ShadedBeside(const TFeskComponent* com) {
    const QRectF bounds = com->sceneBoundingRect();
    const QImage pixel = Render(QRectF(bounds.right() + 1, bounds.center().y(), 1, 1));
    return pixel.pixel(0, 0) != 0xFFFFFFFFu;
  }
};

int MaxDifference(const QImage& a, const QImage& b, double* mean) {
  int most = 0;
  qint64 sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      most = std::max(most, d);
      sum += d;
    }
  *mean = double(sum) / (a.width() * a.height());
  return most;
}

// Each size next to the same shape under a plain Qt drop shadow of the same
// offset, colour and blur: up to about a million pixels the two are alike;
// past that (blurred at a smaller scale and stretched) the shadow's soft edge
// is a pixel wider, a few pixels of it lighter or darker. A hollow shape casts
// the shadow of its border alone.
TEST_F(ShadowLookTest, AShadowLooksLikeQtsOwnAtEverySize) {
  const struct {
    QSize size;
    bool hollow;
    int most;     // the largest difference allowed, in levels of a channel
    double mean;  // the mean difference over the corner
  } rows[] = {{QSize(120, 60), false, 2, 0.1},   {QSize(500, 500), false, 2, 0.1},
              {QSize(1000, 800), false, 2, 0.1}, {QSize(2000, 1500), false, 64, 2.0},
              {QSize(500, 500), true, 2, 0.1},   {QSize(2000, 1500), true, 64, 2.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.size.width() << (row.hollow ? " hollow" : ""));
    const QRect ours(QPoint(40, 40), row.size), plain(QPoint(row.size.width() + 200, 40), row.size);
    Load(RedShape(QStringLiteral("ours"), ours, true, row.hollow) +
             RedShape(QStringLiteral("plain"), plain, false, row.hollow),
         QSize(2 * row.size.width() + 400, row.size.height() + 200));
    TFeskComponent* shadowed = Com(QStringLiteral("ours"));
    TFeskComponent* reference = Com(QStringLiteral("plain"));
    ASSERT_TRUE(shadowed != nullptr && reference != nullptr && shadowed->ShadowEffect() != nullptr);
    auto* qts = new QGraphicsDropShadowEffect();
    qts->setOffset(shadowed->ShadowEffect()->offset());
    qts->setColor(shadowed->ShadowEffect()->color());
    qts->setBlurRadius(shadowed->ShadowEffect()->blurRadius());
    reference->setGraphicsEffect(qts);

    const QImage mine = Corner(shadowed), theirs = Corner(reference);
    EXPECT_EQ(theirs.pixel(60 + 1, 30), theirs.pixel(60 + 1, 20));  // a shadow along the edge
    EXPECT_NE(theirs.pixel(60 + 1, 30), 0xFFFFFFFFu);
    double mean = 0;
    EXPECT_LE(MaxDifference(mine, theirs, &mean), row.most);
    EXPECT_LT(mean, row.mean);
    worker.Clear(false, false);
  }
}

// Two identical shapes share one blurred shadow; when one of them changes
// through the properties, its own shadow follows and the other keeps its own.
TEST_F(ShadowLookTest, AShadowFollowsItsComponentsChanges) {
  for (const QSize size : {QSize(120, 60), QSize(1000, 800)}) {
    SCOPED_TRACE(size.width());
    Load(RedShape(QStringLiteral("a"), QRect(QPoint(40, 40), size), true) +
             RedShape(QStringLiteral("b"), QRect(QPoint(40, size.height() + 100), size), true),
         QSize(size.width() + 400, 2 * size.height() + 200));
    TFeskComponent* a = Com(QStringLiteral("a"));
    TFeskComponent* b = Com(QStringLiteral("b"));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    const QImage bBefore = Corner(b);
    EXPECT_TRUE(ShadedBeside(a));

    // A fill made transparent leaves nothing to cast a shadow.
    worker.AssignComPropValue({a}, QStringLiteral("Color"), true, nullptr, nullptr, QVariant::fromValue<quint32>(0));
    EXPECT_FALSE(ShadedBeside(a));
    EXPECT_EQ(Corner(b), bBefore);

    // Filled again and wider: the shadow lies along the new edge, and the
    // old edge is inside the shape.
    worker.AssignComPropValue({a}, QStringLiteral("Color"), true, nullptr, nullptr,
                              QVariant::fromValue<quint32>(0xFFFF0000u));
    const qreal oldRight = a->sceneBoundingRect().right();
    worker.AssignComPropValue({a}, QStringLiteral("Width"), true, nullptr, nullptr, size.width() + 100.0);
    ASSERT_GT(a->sceneBoundingRect().right(), oldRight + 50);
    EXPECT_TRUE(ShadedBeside(a));
    EXPECT_EQ(Render(QRectF(oldRight + 1, 40 + size.height() / 2.0, 1, 1)).pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Corner(b), bBefore);
    worker.Clear(false, false);
  }
}

}  // namespace shadow_look
}  // namespace tavlo::test
