/*
 * Exercises the colour selector, its swatches, the new-section dialog and the frame that opens the
 * selector, using real widgets and simulated clicks and keys. Colours reach the selector from two
 * sources, the properties of a component and the process-wide favourites, and come back through
 * the ticked swatches. The tests check their order, opacity and layout, when OK becomes available,
 * and that no dialog appears unless exactly one component is selected.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "components/base/fesk_group.h"
#include "core/color_value.h"
#include "libraries/design_fixture.h"
#include "libraries/designsystem/design_dialogs.h"
#include "libraries/designsystem/frame_design.h"
#include "properties/colors_manager.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

class DesignDialogsTest : public DesignEditorTest {
 protected:
  void SetUp() override {
    DesignEditorTest::SetUp();
    // The favourites live in a process-wide manager, so they are emptied before and after each
    // test; otherwise the swatch counts would depend on what ran earlier.
    GetColorsManager().GlobalFavoriteColors.clear();
  }
  void TearDown() override {
    GetColorsManager().GlobalFavoriteColors.clear();
    DesignEditorTest::TearDown();
  }
  void AddFavourite(quint32 color) {
    auto value = std::make_unique<TColorValue>();
    value->Color = color;
    GetColorsManager().GlobalFavoriteColors.push_back(std::move(value));
  }
  // Looks at direct children alone, so controls nested deeper in the layout are not counted.
  static QList<quint32> SwatchColours(QWidget* layout) {
    QList<quint32> colours;
    for (auto* swatch : layout->findChildren<TCheckColorControl*>(Qt::FindDirectChildrenOnly)) colours << swatch->Color();
    return colours;
  }
};

TEST_F(DesignDialogsTest, TheComponentsColoursComeFirstOpaqueAndOkFollowsTheTicks) {
  TFeskComponent* button = NewCom(QStringLiteral("Button"));
  ASSERT_NE(button, nullptr);
  // Half transparent on purpose: 0x80FF0000 has to appear as 0xFFFF0000.
  button->setProperty("Color", QVariant::fromValue<quint32>(0x80FF0000));
  button->setProperty("BorderColor", QVariant::fromValue<quint32>(0xFF0000FF));
  AddFavourite(0xFF123456);
  TForm_ColorSelector dialog;
  dialog.SetSelCom(button);
  const QList<quint32> own = SwatchColours(dialog.ComColorLayout());
  // At least two, as the component may bring further colours of its own.
  ASSERT_GE(own.size(), 2);
  EXPECT_EQ(own.front(), 0xFFFF0000u) << "Color first, shown opaque";
  EXPECT_TRUE(own.contains(0xFF0000FFu));
  EXPECT_LT(own.indexOf(0xFFFF0000u), own.indexOf(0xFF0000FFu)) << "Color before BorderColor";
  EXPECT_EQ(SwatchColours(dialog.GlobalColorLayout()), QList<quint32>{0xFF123456u});
  // The component's swatches plus the single favourite, which is therefore the one back() returns
  // below.
  ASSERT_EQ(dialog.ColorControls().size(), own.size() + 1);

  QPushButton* ok = dialog.ButtonOK();
  EXPECT_FALSE(ok->isEnabled());
  TCheckColorControl* first = dialog.ColorControls().front();
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_TRUE(ok->isEnabled());
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_FALSE(ok->isEnabled()) << "unticking the only ticked swatch";
  QTest::mouseClick(first, Qt::LeftButton);
  QTest::mouseClick(dialog.ColorControls().back(), Qt::LeftButton);
  EXPECT_EQ(dialog.Colors(), (QList<quint32>{0xFFFF0000u, 0xFF123456u})) << "returned opaque, in swatch order";
}

TEST_F(DesignDialogsTest, SixSwatchesWrapAfterFourAndTheLayoutGrows) {
  for (int i = 0; i < 6; ++i) AddFavourite(0xFF000000u + i);
  TForm_ColorSelector dialog;
  dialog.SetSelCom(nullptr);
  const auto swatches = dialog.GlobalColorLayout()->findChildren<TCheckColorControl*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(swatches.size(), 6);
  // Cells are 85 apart, starting at 15, four to a row: the fifth returns to x 15 at y 15 + 85 =
  // 100. Two rows make a height of 15 + 2 * 85 = 185, and an empty area keeps the height of one
  // row, 100.
  const QPoint expected[] = {{15, 15}, {100, 15}, {185, 15}, {270, 15}, {15, 100}, {100, 100}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(swatches[i]->pos(), expected[i]) << i;
  EXPECT_EQ(dialog.GlobalColorLayout()->height(), 185);
  EXPECT_EQ(dialog.ComColorLayout()->height(), 100) << "an empty area";
}

TEST_F(DesignDialogsTest, TheCheckMarkIsDarkOnLightColoursAndWhiteOnDarkOnes) {
  struct Case {
    quint32 colour;
    QRgb mark;
  } cases[] = {{0xFFFFFF00, qRgb(0, 0, 0)}, {0xFF202020, qRgb(255, 255, 255)}};
  for (const Case& c : cases) {
    TCheckColorControl swatch(nullptr);
    swatch.SetColor(c.colour);
    const QImage plain = swatch.grab().toImage();
    swatch.SetIsChecked(true);
    const QImage ticked = swatch.grab().toImage();
    // A pixel counts if ticking changed it and it now has exactly the mark's colour. The
    // comparison with plain leaves out pixels that had that colour before.
    int markPixels = 0;
    for (int y = 0; y < ticked.height(); ++y)
      for (int x = 0; x < ticked.width(); ++x)
        if (ticked.pixel(x, y) != plain.pixel(x, y) && ticked.pixel(x, y) == c.mark) ++markPixels;
    EXPECT_GT(markPixels, 20) << std::hex << c.colour;
    EXPECT_EQ(plain.pixel(35, 35), QColor::fromRgba(c.colour).rgb());
  }
}

TEST_F(DesignDialogsTest, ASectionNeedsANameOfAtMostTwentyCharacters) {
  TForm_NewSection dialog;
  QPushButton* ok = dialog.ButtonOK();
  QLineEdit* edit = dialog.NameEdit();
  EXPECT_FALSE(ok->isEnabled());
  QTest::keyClicks(edit, QStringLiteral("   "));
  EXPECT_FALSE(ok->isEnabled()) << "blanks are no name";
  dialog.show();
  // Called directly because a disabled button cannot be clicked: the dialog itself has to refuse
  // to be accepted.
  dialog.done(QDialog::Accepted);
  EXPECT_TRUE(dialog.isVisible()) << "OK cannot close it without a name";
  edit->clear();
  // These are 25 characters. The leading blank counts towards the 20 that fit, which leaves "
  // Brand colours and m" in the field and 19 characters in the record after trimming.
  QTest::keyClicks(edit, QStringLiteral(" Brand colours and more!!"));
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(edit->text().size(), 20) << "the 21st character is cut";
  EXPECT_EQ(dialog.SectionRec().SectionName, edit->text().trimmed());
  dialog.done(QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DesignDialogsTest, AskingForColoursWithoutExactlyOneSelectedShowsNoDialog) {
  QWidget host;
  auto* frame = new TFrameDesign(&host);
  TFeskComponent* a = NewCom(QStringLiteral("Button"));
  TFeskComponent* b = NewCom(QStringLiteral("Button"), QPointF(60, 60));
  for (int selected : {0, 2}) {
    SCOPED_TRACE(selected);
    root->SelNone(false);
    if (selected == 2) {
      root->AddComToSelItems(a);
      root->AddComToSelItems(b);
    }
    bool shown = false;
    // If a modal dialog does open, this fires inside its event loop and closes it; without it an
    // unexpected dialog would block the test.
    QTimer::singleShot(0, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown = true;
        modal->close();
      }
    });
    // Starts with an entry, so that finding the list empty proves SelectColors cleared it.
    QList<quint32> colours{1u};
    frame->SelectColors(colours);
    DrainPostedEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(colours.isEmpty());
  }
}

}  // namespace
}  // namespace tavlo::test
