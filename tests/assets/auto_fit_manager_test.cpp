// Auto-fit on the real page editor: filling the selection as one undo step,
// and the panel driven by mouse and keys.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "assets/auto_fit_support.h"
#include "assets/autofit/auto_fit_components.h"
#include "assets/autofit/auto_fit_panels.h"
#include "components/basic/image_kind.h"
#include "core/undo_manager.h"
#include "editor/page_load_test_support.h"
#include "foundation/app_option.h"
#include "toolkit/small_controls.h"
#include "toolkit/tab_button_bar.h"

namespace tavlo::test {
namespace {

// The chained arg calls fill the lowest marker still open, so x, y, z must be passed in marker
// order, not in the parameter order: z = 1, x = 10, y = 100 gives x="10" y="100" zOrder="1".
QString FitControl(const char* id, const char* type, int z, int x, int y) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="%2" x="%3" y="%4" w="120" h="60" zOrder="%5"/>)")
      .arg(QString::fromLatin1(id), QString::fromLatin1(type))
      .arg(x)
      .arg(y)
      .arg(z);
}

// The page holds three kinds of fit target (labels, an image, a text area) and a shape that
// neither fit type fills, so a selection can mix candidates with a non-candidate.
class AutoFitPageTest : public PageEditorTest {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    // Unpack asserts inside its own function, which ends only that function; the wrapper makes
    // SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(AutoFitFolder::Unpack());
    page = AddPage(QStringLiteral("P1"), FitControl("l1", "Label", 0, 10, 10) + FitControl("l2", "Label", 1, 10, 100) +
                                             FitControl("l3", "Label", 2, 10, 200) + FitControl("img", "Image", 3, 300, 10) +
                                             FitControl("area", "TextArea", 4, 300, 200) +
                                             FitControl("shape", "Shape", 5, 500, 10));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    // Start from an empty undo list and an unmodified page, so that Steps() and IsModified() tell
    // only what the test itself did.
    worker.GetUndoManager()->CurrentPage()->Clear();
    page->SetIsModified(false);
    TAutoFitManager::I().SetPageWorker(&worker);
    // The options belong to the application and outlive a test; without fresh ones, a tab,
    // position or length chosen in one test would reach the next.
    GetAppOption().AutoFitData() = TAutoFitData();
  }

  // The id must be one that SetUp placed on the page, because Value uses the result unchecked.
  TFeskComponent* Com(const char* id) { return Root()->GetComByID(QString::fromLatin1(id), false); }
  QString Value(const char* id, const char* name) { return Com(id)->GetComponentPropValue(QString::fromLatin1(name)).toString(); }
  // Replaces the selection instead of adding to it, so a test can call it again to narrow what is
  // selected.
  void Select(std::initializer_list<const char*> ids) {
    TFeskGroup* group = worker.GetActiveGroup();
    group->SelNone(false);
    for (const char* id : ids) group->AddComToSelItems(Com(id));
  }
  // Read as the number of steps recorded since SetUp cleared the list, where it stands at 0.
  int Steps() { return worker.GetUndoManager()->CurrentPage()->Header(); }
  // FitType stays at its default, and the tests rely on that default being the text fit; the
  // picture case has to set its own.
  static TAutoFitParams Names() {
    TAutoFitParams params;
    params.StringDataType = TAutoFitTextDataType::dtPeopleName;
    params.AdditionalInfo = 2;
    return params;
  }

  // Constructed before SetUp, so the data folder is already switched when the package is unpacked,
  // and destroyed after TearDown.
  AutoFitFolder folder;
  TFeskPage* page = nullptr;
};

TEST_F(AutoFitPageTest, ThreeLabelsGetThreeDifferentNamesAndOneUndoBringsTheTextsBack) {
  const QStringList before{Value("l1", "Text"), Value("l2", "Text"), Value("l3", "Text")};
  Select({"l1", "l2", "l3"});
  TAutoFitManager::I().AutoFitSelComs(Names());
  const QStringList after{Value("l1", "Text"), Value("l2", "Text"), Value("l3", "Text")};
  // A set drops duplicates, so a size of 3 means that no two labels got the same name.
  EXPECT_EQ(QSet<QString>(after.begin(), after.end()).size(), 3) << after.join(u'|').toStdString();
  for (int i = 0; i < 3; ++i) EXPECT_NE(after[i], before[i]);
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(page->IsModified());
  worker.GetUndoManager()->Undo();
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ((QStringList{Value("l1", "Text"), Value("l2", "Text"), Value("l3", "Text")}), before);
  worker.GetUndoManager()->Redo();
  EXPECT_EQ((QStringList{Value("l1", "Text"), Value("l2", "Text"), Value("l3", "Text")}), after);
}

TEST_F(AutoFitPageTest, OnlyCandidatesOfTheFitTypeAreFilledAndTheLastOnesPropertyIsReported) {
  QStringList reported;
  worker.OnComPropChange = [&](QObject*, const QStringList& names) { reported += names; };
  const QString image = Value("img", "URL");
  Select({"img", "l1", "area", "shape"});
  TAutoFitManager::I().AutoFitSelComs(Names());
  EXPECT_EQ(Value("img", "URL"), image);
  EXPECT_NE(Value("l1", "Text"), Value("area", "MultilineText"));
  // The label's "Text" changed too but is not reported; the text area is the last candidate, and
  // the shape selected after it does not count.
  EXPECT_EQ(reported, QStringList{QStringLiteral("MultilineText")});
  EXPECT_EQ(Steps(), 1);

  // Pictures from the shipped category; a missing picture leaves the image as it was.
  TAutoFitParams pictures;
  pictures.FitType = TAutoFitType::ftImage;
  pictures.ImageCategory = QStringLiteral("avatar");
  TAutoFitManager::I().AutoFitSelComs(pictures);
  auto* img = static_cast<TFeskImage*>(Com("img"));
  EXPECT_TRUE(QFileInfo(img->URL()).isFile());
  EXPECT_EQ(img->FitMode(), TImageFitMode::fmFill);
  EXPECT_EQ(Steps(), 2);
  const QString shown = img->URL();
  // Two ways of having no picture: a category that does not exist, asked for through the manager,
  // and a missing file given to the image directly. The count staying at 2 shows that no empty
  // step is recorded.
  pictures.ImageCategory = QStringLiteral("no-such-category");
  TAutoFitManager::I().AutoFitSelComs(pictures);
  img->SetFitValue(AutoFitFolder::Target() + QStringLiteral("/image/avatar/missing.png"));
  EXPECT_EQ(img->URL(), shown);
  EXPECT_EQ(Steps(), 2);
}

TEST_F(AutoFitPageTest, NoCandidateLeavesThePageUnmodifiedAndRecordsNothing) {
  // One selection without a candidate and one that is empty. Select takes an initializer_list,
  // which a vector cannot supply, so its steps are repeated here. The second round counts on the
  // first having changed nothing.
  for (const auto& ids : {std::vector<const char*>{"shape"}, std::vector<const char*>{}}) {
    TFeskGroup* group = worker.GetActiveGroup();
    group->SelNone(false);
    for (const char* id : ids) group->AddComToSelItems(Com(id));
    TAutoFitManager::I().AutoFitSelComs(Names());
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(Steps(), 0);
  }
}

// ---- the panel in a window, under a button ----

class AutoFitPanelTest : public AutoFitPageTest {
 protected:
  void SetUp() override {
    AutoFitPageTest::SetUp();
    form.resize(1000, 700);
    button = new QPushButton(QStringLiteral("Data fill"), &form);
    // The placement test derives the panel's expected position from these numbers.
    button->setGeometry(400, 40, 60, 30);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  // Drops the manager while the form and the button still exist, since the fixture's members are
  // destroyed only after TearDown.
  void TearDown() override {
    TAutoFitManager::Reset();
    AutoFitPageTest::TearDown();
  }
  // Call it again after a Reset; a panel pointer obtained earlier belongs to the manager that was
  // dropped.
  TFrame_AutoFitSetting* ShowPanel() {
    TAutoFitManager::I().Show(button);
    return TAutoFitManager::I().Panel();
  }
  // Searches by object name and type, and gives null when no child matches both.
  template <typename W>
  W* Part(TFrame_AutoFitSetting* panel, const char* name) {
    return panel->findChild<W*>(QString::fromLatin1(name));
  }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  QWidget form;
  QPushButton* button = nullptr;
};

TEST_F(AutoFitPanelTest, TheFirstShowingPlacesThePanelUnderTheButtonAndEnablesTheViewsOfTheSelection) {
  Select({"l1", "img"});
  TFrame_AutoFitSetting* panel = ShowPanel();
  ASSERT_NE(panel, nullptr);
  // Left edges align and the panel starts 6 pixels below the button: 40 + 30 + 6 = 76.
  EXPECT_EQ(panel->pos(), QPoint(400, 40 + 30 + 6));
  EXPECT_TRUE(panel->TextFrame()->isEnabled());
  EXPECT_TRUE(panel->ImageFrame()->isEnabled());
  EXPECT_EQ(Part<QLabel>(panel, "Lab_Title")->text(), QStringLiteral("Data fill"));
  Select({"l1"});
  // The selection was changed directly on the group, so the panel is asked to look at it again.
  TAutoFitManager::I().RefreshUIState();
  EXPECT_TRUE(panel->TextFrame()->isEnabled());
  EXPECT_FALSE(panel->ImageFrame()->isEnabled());
  // A click on the title without moving keeps the panel where the button put it.
  QWidget* title = panel->TitleBar();
  QTest::mousePress(title, Qt::LeftButton, {}, QPoint(60, 10));
  QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(60, 10));
  EXPECT_FALSE(GetAppOption().AutoFitData().IsCustomPositon);
  Click(panel->CloseButton());
  EXPECT_FALSE(TAutoFitManager::I().GetVisible());
}

TEST_F(AutoFitPanelTest, DraggedFarOutTheCloseButtonStaysReachableAndTheTopWithinTheForm) {
  TFrame_AutoFitSetting* panel = ShowPanel();
  QWidget* title = panel->TitleBar();
  QTest::mousePress(title, Qt::LeftButton, {}, QPoint(60, 10));
  // The pointer moves by -3000 and -2000 from the pressed point, which would take the whole panel
  // out past the form's left and top edges.
  QTest::mouseMove(title, QPoint(60 - 3000, 10 - 2000));
  QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(60 - 3000, 10 - 2000));
  // The right edge stops at the close button's width plus 20, leaving that strip of the panel
  // inside the form.
  EXPECT_EQ(panel->x() + panel->width(), panel->CloseButton()->width() + 20);
  EXPECT_EQ(panel->y(), 0);
  const TAutoFitData& options = GetAppOption().AutoFitData();
  EXPECT_TRUE(options.IsCustomPositon);
  // What is stored is the limited position, not the one the pointer asked for. The options are
  // held by reference and do not belong to the manager, so they can still be read after the Reset
  // below.
  EXPECT_EQ(options.LastPosition, QPointF(panel->pos()));
  // The stored place is taken by the next panel's first showing.
  TAutoFitManager::Reset();
  TAutoFitManager::I().SetPageWorker(&worker);
  EXPECT_EQ(ShowPanel()->pos(), options.LastPosition.toPoint());
}

TEST_F(AutoFitPanelTest, NamesChosenInThePopOutFillTheSelectionAndTheChosenTabComesBack) {
  Select({"l1", "l2", "l3"});
  TFrame_AutoFitSetting* panel = ShowPanel();
  TFrame_AutoFitText* text = panel->TextFrame();
  Click(text->Row(0));
  ASSERT_TRUE(text->CalloutPeople()->isVisible());
  // A choice in the pop-out does two things at once: it closes the pop-out and fills the three
  // labels as one step.
  Click(Part<QPushButton>(panel, "Btn_Both"));
  EXPECT_FALSE(text->CalloutPeople()->isVisible());
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ((QSet<QString>{Value("l1", "Text"), Value("l2", "Text"), Value("l3", "Text")}).size(), 3);
  // The picture tab, chosen by a click, is the one a new panel opens on.
  TLsTabButtonBar* tabs = panel->TabBar();
  ASSERT_EQ(tabs->Items().size(), 2);
  Click(tabs->Items()[1]);
  EXPECT_EQ(GetAppOption().AutoFitData().FitType, TAutoFitType::ftImage);
  EXPECT_TRUE(panel->ImageFrame()->isVisible());
  EXPECT_FALSE(text->isVisible());
  // Only the application options carry the chosen tab over to the new manager and its panel.
  TAutoFitManager::Reset();
  TAutoFitManager::I().SetPageWorker(&worker);
  TFrame_AutoFitSetting* again = ShowPanel();
  EXPECT_EQ(again->TabBar()->SelectedIndex(), 1);
  EXPECT_TRUE(again->ImageFrame()->isVisible());
  EXPECT_EQ(again->ImageFrame()->CategoryItems().size(), 4u);
}

TEST_F(AutoFitPanelTest, RaisingTheMaximumLengthFillsShorterTextAndReopeningFillsNothing) {
  Select({"area"});
  TFrame_AutoFitSetting* panel = ShowPanel();
  TFrame_AutoFitText* text = panel->TextFrame();
  Click(text->Row(2));
  ASSERT_TRUE(text->CallOutText()->isVisible());
  // Opening the pop-out must not fill anything by itself.
  EXPECT_EQ(Steps(), 0);
  auto* max = Part<TLsSpinBox>(panel, "Sb_Max");
  ASSERT_EQ(max->value(), 30);
  // Each key press raises the value by one, so ten take it from 30 to 40.
  for (int i = 0; i < 10; ++i) QTest::keyClick(max, Qt::Key_Up);
  EXPECT_EQ(max->value(), 40);
  EXPECT_EQ(GetAppOption().AutoFitData().MaxTextLength, 40);
  // How many steps ten quick changes make is left open; the exact count is taken afterwards to
  // show that reopening adds none.
  EXPECT_GE(Steps(), 1);
  EXPECT_LE(Value("area", "MultilineText").size(), 40);
  const int steps = Steps();
  // The pop-out is open here, so the pair of clicks is meant to close it and open it again.
  Click(text->Row(2));
  Click(text->Row(2));
  EXPECT_TRUE(text->CallOutText()->isVisible());
  EXPECT_EQ(Steps(), steps);
}

TEST_F(AutoFitPanelTest, EnterInTheDateListFillsTheSelectedFormatOrOnlyCloses) {
  Select({"l1"});
  TFrame_AutoFitSetting* panel = ShowPanel();
  TFrame_AutoFitText* text = panel->TextFrame();
  auto* list = Part<QListWidget>(panel, "Lst_DatesFormat");
  ASSERT_GT(list->count(), 3);
  Click(text->Row(3));
  ASSERT_TRUE(text->CallOutDates()->isVisible());
  // With no format selected, Return has nothing to fill with and only closes the list.
  list->clearSelection();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(text->CallOutDates()->isVisible());
  EXPECT_EQ(Steps(), 0);
  Click(text->Row(3));
  ASSERT_TRUE(text->CallOutDates()->isVisible());
  // Reopening has to restore a selection, or the second Return would again only close.
  ASSERT_EQ(list->selectedItems().size(), 1);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Steps(), 1);
  // The date varies, so the text is parsed instead of compared, using the format stored in the
  // first row; this also requires the restored selection to be that row.
  EXPECT_TRUE(QDate::fromString(Value("l1", "Text"), list->item(0)->data(Qt::UserRole).toString()).isValid())
      << Value("l1", "Text").toStdString();
}

TEST_F(AutoFitPanelTest, APressedRowFadesDarkerAndItsReleaseFadesItBack) {
  Select({"l1"});
  TFrame_AutoFitSetting* panel = ShowPanel();
  TAutoFitCategoryItem* row = panel->TextFrame()->Row(0);
  // Reads a pixel of the row as drawn, so the tests see the painting and not just the value
  // FillColor returns.
  const auto shown = [row] { return row->grab().toImage().pixelColor(4, 4); };
  const QColor normal = QColor::fromRgba(0xFFFAFAFA);
  // Each channel drops from 0xFA (250) to 0xF3 (243), hence darker.
  const QColor pressed = QColor::fromRgba(0xFFF3F3F3);
  ASSERT_EQ(shown(), normal);
  // Released on the row it is a click that opens the names pop-out; released
  // beside it, no click.
  for (const bool onRow : {false, true}) {
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(4, 4));
    // The fade takes time, so the colour is polled until both the property and the drawn pixel
    // arrive.
    EXPECT_TRUE(WaitUntil([&] { return row->FillColor() == pressed && shown() == pressed; })) << onRow;
    QTest::mouseRelease(row, Qt::LeftButton, {}, onRow ? QPoint(4, 4) : QPoint(4, -20));
    EXPECT_TRUE(WaitUntil([&] { return row->FillColor() == normal && shown() == normal; })) << onRow;
    EXPECT_EQ(panel->TextFrame()->CalloutPeople()->isVisible(), onRow);
  }
  EXPECT_EQ(Steps(), 0);
}

}  // namespace
}  // namespace tavlo::test
