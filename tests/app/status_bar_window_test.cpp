// The status bar of the real main window: what its work status label draws.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <optional>

#include "app/main_form.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "main_window_project_fixture.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

bool IsInk(QRgb APixel, QRgb AGround) { return std::abs(qGray(APixel) - qGray(AGround)) > 60; }

// The columns of AShot holding ink, first and last; nullopt without any.
std::optional<std::pair<int, int>> InkColumns(const QImage& AShot, QRgb AGround) {
  int first = -1, last = -1;
  for (int x = 0; x < AShot.width(); ++x) {
    for (int y = 0; y < AShot.height(); ++y) {
      if (!IsInk(AShot.pixel(x, y), AGround)) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  }
  if (first < 0) return std::nullopt;
  return std::pair{first, last};
}

class StatusBarWindowTest : public MainWindowProjectFixture {};

// However long the project's name, the label stays inside its room, the names
// shortened, and the page size after them is drawn whole at its end.
TEST_F(StatusBarWindowTest, ALongProjectNameIsShortenedAndThePageSizeStaysWhole) {
  const QString longName = QStringLiteral("Quarterly planning prototype for the regional sales team ") +
                           QString(40, QLatin1Char('w')) + QStringLiteral(" final");
  const QString path = MakeProject(longName, TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
    document->GetMainModule()->SetTitle(longName);
    document->ProjectParam().Title = longName;
  });
  TFrm_Main& win = ShownWindow();
  RegisterProjectTreeDisplay();
  win.OpenProjectFromFile(path, true);
  auto* label = win.Control<QLabel>(QStringLiteral("Lab_PageWokeStatus"));
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return label->text().contains(longName) && label->isVisible(); }))
      << label->text().toStdString();
  const QString text = label->text();
  const qsizetype open = text.lastIndexOf(QStringLiteral(" ["));
  ASSERT_GT(open, 0);
  const QString tail = text.mid(open);
  ASSERT_TRUE(tail.endsWith(QLatin1Char(']'))) << text.toStdString();
  ASSERT_GT(QFontMetrics(label->font()).horizontalAdvance(text), label->contentsRect().width())
      << "the name is not long enough to need shortening";

  // The label lies left of every button of the status bar.
  QWidget* bar = label->parentWidget();
  for (QWidget* button : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (button == label || !button->isVisible() || button->x() < label->x()) continue;
    EXPECT_LE(label->geometry().right(), button->x() - 1) << button->objectName().toStdString();
  }

  // What the status bar shows where the label is.
  const QImage shot = bar->grab(label->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb ground = shot.pixel(shot.width() - 1, shot.height() - 1);
  const auto columns = InkColumns(shot, ground);
  ASSERT_TRUE(columns.has_value()) << "the label draws nothing";
  EXPECT_LT(columns->second, shot.width() - 2) << "the text runs to the label's edge, cut";

  // The page size drawn alone with the label's font and vertical placement.
  QImage alone(shot.size(), QImage::Format_RGB32);
  alone.fill(ground);
  {
    QPainter painter(&alone);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(label->foregroundRole()));
    painter.drawText(QRect(QPoint(0, 0), label->contentsRect().size()),
                     int(label->alignment()) | Qt::TextSingleLine, tail);
  }
  const auto tailColumns = InkColumns(alone, ground);
  ASSERT_TRUE(tailColumns.has_value());
  const QImage glyphs = alone.copy(tailColumns->first, 0, tailColumns->second - tailColumns->first + 1, alone.height());
  // It must be the last thing drawn, ending where the label's ink ends.
  const int from = columns->second - glyphs.width() + 1;
  ASSERT_GE(from, 0);
  int differing = 0;
  for (int y = 0; y < glyphs.height(); ++y) {
    for (int x = 0; x < glyphs.width(); ++x) {
      if (std::abs(qGray(glyphs.pixel(x, y)) - qGray(shot.pixel(from + x, y))) > 24) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "the end of the label does not show the page size" << tail.toStdString();
}

}  // namespace
}  // namespace tavlo::test
