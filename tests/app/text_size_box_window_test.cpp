// The property panel's text-size box of the real window, typed into as a
// keyboard does: sizes the list lacks are applied, clamped, letters refused,
// and the label is drawn at the new size.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/panels/prop_panel_container.h"
#include "properties/prop_layout.h"
#include "properties/prop_panel_base.h"
#include "support/drawn_text.h"
#include "toolkit/number_edits.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

class TextSizeBoxWindowTest : public WindowReachFixture {
 protected:
  void TearDown() override {
    if (win != nullptr && win->ProjectManager() != nullptr) win->CloseProject(false);
    WindowReachFixture::TearDown();
  }
  TNumberComboEdit* SizeBox() const {
    TNumberComboEdit* box = nullptr;
    WaitUntil([&] {
      for (TFeskPropPanelBase* panel : win->PropPanelContainer()->findChildren<TFeskPropPanelBase*>()) {
        TPropLayout* row = panel->FindRow(QStringLiteral("TextSize"));
        if (row != nullptr && row->isVisible()) box = qobject_cast<TNumberComboEdit*>(row->Editor());
      }
      return box != nullptr;
    });
    return box;
  }
  int TextSize() const { return Com("t")->GetComponentPropValue(QStringLiteral("TextSize")).toInt(); }
  // The height of the ink the label puts on the view.
  int InkHeight() const {
    TFeskComponent* label = Com("t");
    const QRect area(OnView(label, QPointF(0, 0)), OnView(label, label->boundingRect().bottomRight()));
    return InkBox(Viewport()->grab(area).toImage()).height();
  }
};

TEST_F(TextSizeBoxWindowTest, ATypedSizeIsAppliedAndDrawnClampedAndWithoutLetters) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                         [](TFeskDocument* document) {
                           SetControls(document->GetFirstPage(),
                                       QStringLiteral(R"(<control controlID="t" controlTypeID="Label" x="20" y="20" )"
                                                      R"(w="500" h="360" zOrder="0"><text>HgH</text></control>)"));
                         }),
            nullptr);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("t"), QPointF(8, 8)));
  TNumberComboEdit* box = SizeBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return box->currentText() == QString::number(TextSize()); }));
  const int sizeBefore = TextSize();
  const int inkBefore = InkHeight();
  ASSERT_GT(inkBefore, 0) << "the label draws its text";

  const struct {
    const char* typed;
    Qt::Key end;
    int size;
  } cases[] = {
      {"37", Qt::Key_Return, 37},    // not in the box's list
      {"9a9", Qt::Key_Return, 99},   // the letter is refused
      {"500", Qt::Key_Return, 300},  // clamped to the largest size
      {"45", Qt::Key_Tab, 45},       // leaving the box applies it too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(4, box->lineEdit()->height() / 2));
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == box; }));
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, QString::fromLatin1(c.typed));
    QTest::keyClick(focused, c.end);
    EXPECT_TRUE(WaitUntil([&] { return TextSize() == c.size; })) << "size stays " << TextSize();
    EXPECT_EQ(box->currentText(), QString::number(c.size));
  }
  // Drawn at 45 the text stands far taller than at the size it had.
  EXPECT_TRUE(WaitUntil([&] { return InkHeight() * sizeBefore > inkBefore * 45 * 8 / 10; }))
      << "ink " << inkBefore << " at " << sizeBefore << ", " << InkHeight() << " at 45";
}

}  // namespace
}  // namespace tavlo::test
