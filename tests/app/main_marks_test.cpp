// What the window paints of a component's own look: the opacity stored on a
// page, and the remark flag as remarks are entered and flags switched.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QAction>
#include <QFileDialog>
#include <QPainter>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <pugixml.hpp>
#include <sstream>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/repeater.h"
#include "core/range.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "main_window_project_fixture.h"
#include "file_dialog_answer.h"
#include "modal_recorder.h"
#include "support/test_environment.h"
#include "toolkit/alert_forms.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

class MainMarksTest : public test::MainWindowProjectFixture {
 protected:
  // Opens a project through the window, its first page holding the controls.
  TFeskPageWorker* OpenInWindow(const QString& controls) {
    win = &ShownWindow();
    win->activateWindow();
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("marks%1").arg(++made), TFeskPlatform::MtWeb,
                                     [&](TFeskDocument* document) { test::SetControls(document->GetFirstPage(), controls); });
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    TFeskPageWorker* worker = win->FeskPageWorker();
    EXPECT_NE(worker, nullptr);
    return worker;
  }
  QGraphicsView* View() const { return win->PageWorkContainer()->ScrollArea()->View(); }
  QPoint OnView(const QGraphicsItem* item, QPointF local) const { return View()->mapFromScene(item->mapToScene(local)); }
  TFeskComponent* Com(const char* id) const {
    return win->FeskPageWorker()->GetRootGroup()->GetComByID(QString::fromLatin1(id), true);
  }
  // What the view shows now, in viewport pixels.
  QImage Shot() const {
    QImage white(View()->viewport()->size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, View()->viewport()->grab().toImage());
    return white;
  }
  // Saves the selection as a picture through the window's action, the save
  // dialog answered with the file.
  bool SaveSelectionPicture(const QString& file) {
    QAction* save = win->Actions()->Action("Act_SaveAsComsToImage");
    if (!test::WaitUntil([&] {
          win->RequestActionsUpdate();
          return save->isEnabled() && !win->Actions()->Suspended();
        })) {
      return false;
    }
    test::FileDialogAnswer answer(file);
    save->trigger();
    return answer.Answered();
  }
  // A plain press on a point of a component, as the user selects it.
  void PressOn(TFeskComponent* com, QPointF local) {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(com, local));
  }
  bool FlagShown(TFeskComponent* com) const { return com->RemarkTextFlag() != nullptr && com->RemarkTextFlag()->Visible(); }

  TFrm_Main* win = nullptr;
};

namespace {

// The controls of a stored page file: the children of its "page" element.
QString StoredControls(const QString& fixture) {
  pugi::xml_document page;
  EXPECT_TRUE(page.load_file(test::FixturePath(fixture).toUtf8().constData()));
  std::ostringstream out;
  for (pugi::xml_node control : page.child("page").children("control")) control.print(out, "", pugi::format_raw);
  return QString::fromStdString(out.str());
}

int Channel(QRgb pixel, int which) { return which == 0 ? qRed(pixel) : which == 1 ? qGreen(pixel) : qBlue(pixel); }

}  // namespace

// A shape stored at opacity 0.3 shows what lies under it, on the page and in
// the picture the window saves of it; its colour keeps its own alpha, and the
// value reads back and is written again as stored.
TEST_F(MainMarksTest, AStoredOpacityFadesTheShapeOnScreenAndInItsPicture) {
  TFeskPageWorker* worker = OpenInWindow(StoredControls(QStringLiteral("components/faded_shapes_page.xml")));
  ASSERT_NE(worker, nullptr);
  TFeskComponent* faded = Com("faded");
  TFeskComponent* solid = Com("solid");
  ASSERT_NE(faded, nullptr);
  ASSERT_NE(solid, nullptr);

  EXPECT_EQ(faded->Color(), 0xFFFF0000u) << "the colour keeps its own alpha";
  EXPECT_NEAR(faded->GetAlpha100()->Value, 30.0, 1e-3);
  EXPECT_EQ(QString::fromUtf8(faded->GetXmlNode().child("opacity").text().get()), QStringLiteral("0.300000011920929"));
  EXPECT_FALSE(solid->GetXmlNode().child("opacity")) << "a full opacity is the default and not written";

  // On screen, over white: the solid shape is red, the faded one 30 % red
  // over what a point of the page beside the shapes shows.
  QImage shot;
  const QPoint fadedAt = OnView(faded, QPointF(60, 40));
  const QPoint solidAt = OnView(solid, QPointF(60, 40));
  const QPoint pageAt = OnView(faded, QPointF(60, 120 + 30));
  ASSERT_TRUE(test::WaitUntil([&] {
    shot = Shot();
    return shot.rect().contains(fadedAt) && shot.rect().contains(solidAt) && shot.rect().contains(pageAt) &&
           qRed(shot.pixel(solidAt)) > 240 && qGreen(shot.pixel(solidAt)) < 15;
  })) << "the solid shape is painted red";
  const QRgb page = shot.pixel(pageAt);
  const QRgb seen = shot.pixel(fadedAt);
  const int red[] = {255, 0, 0};
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(Channel(seen, c), 0.3 * red[c] + 0.7 * Channel(page, c), 8.0)
        << "channel " << c << " of " << std::hex << seen << " over " << page;
  }

  // The picture of each shape, picked by a press and saved through the window's action.
  const struct {
    TFeskComponent* com;
    double alpha;
  } cases[] = {{faded, 0.3}, {solid, 1.0}};
  for (const auto& c : cases) {
    PressOn(c.com, QPointF(60, 40));
    ASSERT_EQ(worker->GetRootGroup()->SelItems(), TFeskComList{c.com});
    const QString file = folder + QStringLiteral("/%1.png").arg(c.com->ID());
    ASSERT_TRUE(SaveSelectionPicture(file));
    const QImage picture(file);
    ASSERT_EQ(picture.size(), QSize(120, 80)) << file.toStdString();
    const QColor middle = QColor::fromRgba(picture.pixel(60, 40));
    EXPECT_NEAR(middle.alphaF(), c.alpha, 2.0 / 255) << c.com->ID().toStdString();
    EXPECT_EQ(middle.red(), 255);
    EXPECT_EQ(middle.green(), 0);
  }
}

// A remark typed through Ctrl+M shows its flag at once; the status-bar button
// hides and shows the flags of every component through the flag's own setter.
TEST_F(MainMarksTest, AnEnteredRemarkShowsItsFlagAndTheStatusBarButtonSwitchesFlags) {
  GetAppOption().Worker().IsShowComLinkFlag = true;
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("a"), 0, 40, 40, 120, 80));
  ASSERT_NE(worker, nullptr);
  TFeskComponent* shape = Com("a");
  ASSERT_NE(shape, nullptr);
  ASSERT_FALSE(FlagShown(shape));
  PressOn(shape, QPointF(60, 40));
  ASSERT_EQ(worker->GetRootGroup()->SelItems(), TFeskComList{shape});

  // The remark dialog gets typed text and its OK button.
  bool answered = false;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrm_Input*>(QApplication::activeModalWidget());
    if (dialog == nullptr || answered) return;
    answered = true;
    QWidget* field = dialog->IsMultiLine() ? static_cast<QWidget*>(dialog->Memo()) : dialog->Edit();
    QTest::keyClicks(field, QStringLiteral("check the copy"));
    QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
  });
  answer.start();
  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win, Qt::Key_M,
                  Qt::ControlModifier);
  answer.stop();
  ASSERT_TRUE(answered) << "Ctrl+M asks for the remark";
  EXPECT_EQ(shape->RemarkText(), QStringLiteral("check the copy"));
  EXPECT_TRUE(FlagShown(shape)) << "the flag shows as soon as the remark is entered";

  // The flag is painted over the shape's top-left corner of its inner rectangle.
  const QPointF flagCentre = shape->RemarkTextFlag()->Position() + QPointF(6, 6);
  const auto flagPixel = [&] { return Shot().pixel(OnView(shape, flagCentre)); };
  const QRgb withFlag = flagPixel();

  auto* button = win->Control<TLSSpeedButton>(QStringLiteral("Btn_ShowComLinksFlag"));
  ASSERT_TRUE(button->IsChecked());
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  ASSERT_FALSE(button->IsChecked());
  EXPECT_FALSE(shape->RemarkFlagVisible());
  EXPECT_FALSE(FlagShown(shape)) << "the button hides the flag";
  EXPECT_TRUE(test::WaitUntil([&] { return flagPixel() != withFlag; })) << "the flag is gone from the screen";

  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  ASSERT_TRUE(button->IsChecked());
  EXPECT_TRUE(FlagShown(shape)) << "the button shows it again";
  EXPECT_TRUE(test::WaitUntil([&] { return flagPixel() == withFlag; }));
}

// The selection picked by a press on the page and saved as a picture through
// the window's action: a file that cannot be written is said so and nothing
// is left; a good one holds the whole picture.
TEST_F(MainMarksTest, TheSelectionSavedAsAPictureIsWrittenWholeOrTheFailureShown) {
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("s"), 0, 40, 40, 100, 60));
  ASSERT_NE(worker, nullptr);
  PressOn(Com("s"), QPointF(50, 30));
  ASSERT_EQ(worker->GetRootGroup()->SelItems(), TFeskComList{Com("s")});

  QFile blocker(folder + QStringLiteral("/not_a_folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const struct {
    QString path;
    bool written;
  } cases[] = {{blocker.fileName() + QStringLiteral("/picture.png"), false},
               {folder + QStringLiteral("/picture.png"), true}};
  for (const auto& c : cases) {
    test::ModalRecorder alerts;
    ASSERT_TRUE(SaveSelectionPicture(c.path)) << c.path.toStdString();
    const bool failureShown = alerts.shown.filter(QStringLiteral("Failed to export images")).size() == 1;
    EXPECT_EQ(failureShown, !c.written) << alerts.shown.join(u'\n').toStdString();
    EXPECT_EQ(QFile::exists(c.path), c.written) << c.path.toStdString();
  }
  const QImage saved(folder + QStringLiteral("/picture.png"));
  EXPECT_EQ(saved.size(), QSize(100, 60));
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("picture.png.")).isEmpty())
      << "no temporary file is left";
}

// The marks of a selected repeater lie over its items' content: the triangle
// of a detached item shows although the item's shape covers that corner.
TEST_F(MainMarksTest, ADetachedItemsMarkShowsOverTheShapeCoveringItsCorner) {
  const auto item = [](const char* id, int col, bool detached) {
    return QStringLiteral(R"(<control controlID="%1" controlTypeID="RepeaterItem" x="%4" y="0" w="100" h="40" zOrder="0">)"
                          R"(<row>0</row><col>%2</col>%3<groupChildrenDescriptors>)"
                          R"(<control controlID="%1s" controlTypeID="Shape" x="0" y="0" w="100" h="40" zOrder="0">)"
                          R"(<color>4294901760</color><borderVisible>False</borderVisible></control>)"
                          R"(</groupChildrenDescriptors></control>)")
        .arg(QString::fromLatin1(id))
        .arg(col)
        .arg(detached ? QStringLiteral("<isDetched>True</isDetched>") : QString())
        .arg(col * 120);
  };
  TFeskPageWorker* worker = OpenInWindow(
      QStringLiteral(R"(<control controlID="rep" controlTypeID="Repeater" x="40" y="40" w="220" h="40" zOrder="0">)"
                     R"(<itemWidth>100</itemWidth><itemHeight>40</itemHeight><groupChildrenDescriptors>%1%2)"
                     R"(</groupChildrenDescriptors></control>)")
          .arg(item("a", 0, false), item("b", 1, true)));
  ASSERT_NE(worker, nullptr);
  auto* rep = qobject_cast<TFeskRepeater*>(Com("rep"));
  ASSERT_NE(rep, nullptr);
  const QList<TFeskRepeaterItem*> items = rep->RepeaterItems();
  ASSERT_EQ(items.size(), 2);
  ASSERT_FALSE(items[0]->GetIsDetached());
  ASSERT_TRUE(items[1]->GetIsDetached());
  ASSERT_EQ(items[1]->Position(), QPointF(120, 0));

  // A press in the gap between the items selects the repeater.
  PressOn(rep, QPointF(110, 20));
  ASSERT_EQ(worker->GetRootGroup()->SelItems(), TFeskComList{rep});
  const QPoint attachedCorner = OnView(items[0], QPointF(3, 3));
  const QPoint detachedCorner = OnView(items[1], QPointF(3, 3));
  const QPoint detachedMiddle = OnView(items[1], QPointF(50, 20));
  const auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
  const auto markBlue = [](QRgb c) { return qRed(c) < 60 && qAbs(qGreen(c) - 0x7F) < 40 && qBlue(c) > 200; };
  QImage shot;
  EXPECT_TRUE(test::WaitUntil([&] {
    shot = Shot();
    return shot.rect().contains(detachedCorner) && red(shot.pixel(detachedMiddle)) &&
           markBlue(shot.pixel(detachedCorner));
  })) << "the detached item's corner shows the mark: " << std::hex << shot.pixel(detachedCorner);
  EXPECT_TRUE(red(shot.pixel(attachedCorner))) << "an attached item has no mark over its shape";
}

// A press in the one-unit band just past a component's right or bottom edge
// reaches the component, whose own selection test takes its edge; a press on
// the band's outer side or beyond it selects nothing. The press holds the
// mouse to its release only.
TEST_F(MainMarksTest, APressInTheBandAroundAComponentReachesIt) {
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("s"), 0, 40, 40, 100, 60));
  ASSERT_NE(worker, nullptr);
  TFeskComponent* shape = Com("s");
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(View()->mapToScene(QPoint(1, 0)) - View()->mapToScene(QPoint(0, 0)), QPointF(1, 0)) << "unzoomed view";
  ASSERT_EQ(shape->mapToScene(QPointF(1, 0)) - shape->mapToScene(QPointF(0, 0)), QPointF(1, 0)) << "unzoomed page";
  struct Case {
    QPointF local;
    bool selects;
  };
  const Case cases[] = {
      {{100, 30}, true},   // the pixel right of the last column
      {{50, 60}, true},    // the pixel below the last row
      {{-1, 30}, false},   // the band's pixel left of the first column
      {{102, 30}, false},  // beyond the band
  };
  for (const Case& c : cases) {
    PressOn(shape, QPointF(-30, -30));
    ASSERT_TRUE(worker->GetRootGroup()->SelItems().isEmpty());
    const QPoint at = OnView(shape, c.local);
    ASSERT_EQ(shape->mapFromScene(View()->mapToScene(at)), c.local) << "the press lands on the point itself";
    PressOn(shape, c.local);
    EXPECT_EQ(worker->GetRootGroup()->SelItems() == TFeskComList{shape}, c.selects) << c.local.x() << "," << c.local.y();
    EXPECT_EQ(View()->scene()->mouseGrabberItem(), nullptr) << "the release lets the mouse go";
  }
}

// The band keeps the stacking order: a component's band takes a press on the
// component below it, but not on the one above it.
TEST_F(MainMarksTest, APressInTheBandGoesToTheTopmostComponentThere) {
  // "low" and "high" lie just right of "mid", below and above it.
  TFeskPageWorker* worker = OpenInWindow(test::ShapeControl(QStringLiteral("low"), 0, 140, 40, 100, 60) +
                                         test::ShapeControl(QStringLiteral("mid"), 1, 40, 40, 100, 160) +
                                         test::ShapeControl(QStringLiteral("high"), 2, 140, 140, 100, 60));
  ASSERT_NE(worker, nullptr);
  TFeskComponent* mid = Com("mid");
  ASSERT_NE(mid, nullptr);
  struct Case {
    QPointF local;  // in "mid", on its right band
    const char* selected;
  };
  const Case cases[] = {
      {{100, 30}, "mid"},    // over "low"
      {{100, 130}, "high"},  // under "high"
  };
  for (const Case& c : cases) {
    PressOn(mid, QPointF(-30, -30));
    ASSERT_TRUE(worker->GetRootGroup()->SelItems().isEmpty());
    PressOn(mid, c.local);
    EXPECT_EQ(worker->GetRootGroup()->SelItems(), TFeskComList{Com(c.selected)}) << c.selected;
  }
}

}  // namespace tavlo::app
