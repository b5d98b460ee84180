// The property panel and the zoom box in the real main window: what a phone
// project offers, the font family box's drawn text and the zoom box's wheel.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include "app/main_actions.h"
#include "app/panels/prop_panel_container.h"
#include "editor/guide_lines.h"
#include "editor/page_rulers.h"
#include "foundation/app_option.h"
#include "app/panels/page_link_panel.h"
#include "properties/font_selector.h"
#include "properties/percent_combo_edit.h"
#include "properties/prop_icon_navigate_bar.h"
#include "properties/prop_layout.h"
#include "properties/prop_panels.h"
#include "properties/prop_panel_base.h"
#include "toolkit/small_controls.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

using test::WaitUntil;

QString ButtonAndLabel() {
  return QStringLiteral(
      R"(<control controlID="B1" controlTypeID="Button" x="10" y="10" w="100" h="30" zOrder="0"><text>Go</text></control>)"
      R"(<control controlID="L1" controlTypeID="Label" x="10" y="60" w="80" h="20" zOrder="1"><text>Hello</text>)"
      R"(<font family="DejaVu Sans"/></control>)"
      R"(<control controlID="L2" controlTypeID="Label" x="10" y="100" w="80" h="20" zOrder="2"><text>Long</text>)"
      R"(<font family="DejaVu Sans Mono"/></control>)");
}

class PropertyPanelWindowTest : public test::WindowReachFixture {
 protected:
  void TearDown() override {
    if (win != nullptr && win->ProjectManager() != nullptr) win->CloseProject(false);
    test::WindowReachFixture::TearDown();
  }
  void Open(TFeskPlatform platform) {
    ASSERT_NE(OpenInWindow(platform, [](TFeskDocument* document) {
                test::SetControls(document->GetFirstPage(), ButtonAndLabel());
              }),
              nullptr);
  }
  TFeskPropPanelContainer* Panel() const { return win->PropPanelContainer(); }
  // A click on the component in the view, and the panel loaded with it.
  void Pick(const char* id) {
    TFeskComponent* com = Com(id);
    ASSERT_NE(com, nullptr);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(com, QPointF(6, 6)));
    ASSERT_TRUE(WaitUntil([&] { return Panel()->CurrentComList() == QList<TFeskComponent*>{com}; })) << id;
  }
  // The entries the combo box's list offers once a click has opened it.
  static QStringList OfferedBy(QComboBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    EXPECT_TRUE(WaitUntil([&] { return box->view()->isVisible(); })) << "the list opens";
    QStringList offered;
    for (int row = 0; row < box->view()->model()->rowCount(); ++row) {
      offered << box->view()->model()->index(row, 0).data().toString();
    }
    box->hidePopup();
    return offered;
  }
  // Types the text over a spin box's value and confirms it.
  static void TypeInto(TLsSpinBox* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    box->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }));
    box->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  static TLsSpinBox* Spin(TFeskPropPanelBase* rows, const char* name) {
    TPropLayout* row = rows->FindRow(QString::fromLatin1(name));
    return row != nullptr ? qobject_cast<TLsSpinBox*>(row->Editor()) : nullptr;
  }
};

// The link trigger box offers the click alone on phones and pads, and all three
// triggers on the web; position and size are limited to where the editor lets
// components lie, not to the wide area of a scroll box.
TEST_F(PropertyPanelWindowTest, APhoneOffersTheClickAloneAndTheEditorsAreaLimitsPositionAndSize) {
  const struct {
    TFeskPlatform platform;
    int triggers;
  } cases[] = {{TFeskPlatform::MtMobile, 1}, {TFeskPlatform::MtPad, 1}, {TFeskPlatform::MtWeb, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    Open(c.platform);
    if (HasFatalFailure()) return;
    Pick("B1");
    if (HasFatalFailure()) return;
    QTest::mouseClick(Panel()->SwitchBar()->Rect_PageLink, Qt::LeftButton);
    TPropLayout* row = Panel()->PageLinkPanel()->LinkPropPanel()->FindRow(QStringLiteral("LinkEvent"));
    ASSERT_NE(row, nullptr);
    auto* triggers = qobject_cast<QComboBox*>(row->Editor());
    ASSERT_NE(triggers, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return triggers->isVisible(); }));
    EXPECT_EQ(OfferedBy(triggers).size(), c.triggers);

    // Back to the properties, where the user types far too large a width.
    QTest::mouseClick(Panel()->SwitchBar()->Rect_Property, Qt::LeftButton);
    TLsSpinBox* width = Spin(Panel()->SizePanel(), "Width");
    TLsSpinBox* x = Spin(Panel()->PositionPanel(), "X");
    ASSERT_NE(width, nullptr);
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return width->isVisible(); }));
    const QRectF area = win->FeskPageWorker()->GetComsAvailablePositionArea();
    ASSERT_LT(area.right(), 6000) << "the editor's area differs from a scroll box's";
    EXPECT_EQ(x->minimum(), area.left());
    EXPECT_EQ(x->maximum(), area.right());
    EXPECT_EQ(width->maximum(), area.right());
    TypeInto(width, QStringLiteral("5999"));
    if (HasFatalFailure()) return;
    EXPECT_LE(width->value(), area.right());
  }
}

// The right end of the ink in a picture: the last column holding a pixel
// darker than mid-grey; -1 for none.
int InkRight(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  for (int x = image.width() - 1; x >= 0; --x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qGray(image.pixel(x, y)) < 128) return x;
    }
  }
  return -1;
}

// The family box names a family that does not fit with an ellipsis: what the
// face draws ends where the shortened name drawn in the face's own font ends,
// short of the arrow, at the window's normal size and at full HD.
TEST_F(PropertyPanelWindowTest, TheFamilyBoxEndsANameTooWideForItWithAnEllipsis) {
  Open(TFeskPlatform::MtWeb);
  if (HasFatalFailure()) return;
  for (const QSize size : {QSize(1200, 700), QSize(1920, 1080)}) {
    win->resize(size);
    for (const char* id : {"L1", "L2"}) {
      SCOPED_TRACE(std::string(id) + " at " + std::to_string(size.width()));
      Pick(id);
      if (HasFatalFailure()) return;
      const QString wantedFamily = QString::fromLatin1(std::string(id) == "L1" ? "DejaVu Sans" : "DejaVu Sans Mono");
      Com(id)->setProperty("TextFontFamily", wantedFamily);
      TFontSelector* box = Panel()->TextFontNamePanel()->findChild<TFontSelector*>();
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(WaitUntil([&] { return box->isVisible() && box->FontName() == wantedFamily; }))
          << box->FontName().toStdString() << " against " << wantedFamily.toStdString();
      auto* name = box->Face()->findChild<QLabel*>();
      ASSERT_NE(name, nullptr);
      const QRect room = name->contentsRect();
      const QFontMetrics metrics(name->font());
      const QString family = box->FontName();
      const QString expected = metrics.elidedText(family, Qt::ElideRight, room.width());
      if (metrics.horizontalAdvance(family) > room.width()) {
        EXPECT_TRUE(expected.endsWith(QChar(0x2026)));
      } else {
        EXPECT_EQ(expected, family);
      }
      // The name as the face's font draws it where the face puts it.
      QImage reference(name->size(), QImage::Format_RGB32);
      reference.fill(Qt::white);
      {
        QPainter painter(&reference);
        painter.setFont(name->font());
        painter.setPen(Qt::black);
        painter.drawText(room, static_cast<int>(name->alignment()), expected);
      }
      const int drawn = InkRight(name->grab().toImage());
      const int wanted = InkRight(reference);
      ASSERT_GE(wanted, 0) << "room " << room.width() << "x" << room.height() << " text "
                           << expected.toStdString();
      EXPECT_NEAR(drawn, wanted, 1) << "drawn " << name->text().toStdString();
      EXPECT_LE(drawn, room.right()) << "ink runs into the face's edge";
    }
  }
}

// The wheel over the zoom box steps to the list's neighbour of the zoom shown,
// also after the zoom changed by Ctrl+wheel on the page or by a typed value.
TEST_F(PropertyPanelWindowTest, AWheelNotchOverTheZoomBoxStepsFromTheZoomShown) {
  Open(TFeskPlatform::MtWeb);
  if (HasFatalFailure()) return;
  TPercentComboEdit* box = win->ZoomComboBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return box->isVisible() && box->currentText() == QLatin1String("100%"); }));
  TFeskPageWorker* worker = win->FeskPageWorker();
  // Qt passes a wheel event on from the widget under the pointer to its parents
  // only when the system sent it; a test's event goes where the wheel lands
  // after that: the zoom box, or the canvas's viewport.
  const auto notch = [](QWidget* target, QPoint at, int angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(QPointF(at), target->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  };
  const auto onBox = [&](int angle) { notch(box, box->rect().center(), angle, Qt::NoModifier); };
  const auto shows = [&](const char* text, float scale) {
    return WaitUntil(
        [&] { return box->currentText() == QLatin1String(text) && worker->GetScaleValue() == scale; }, 10000);
  };
  onBox(-120);
  ASSERT_TRUE(shows("125%", 1.25f)) << box->currentText().toStdString() << " " << worker->GetScaleValue();
  onBox(120);
  onBox(120);
  EXPECT_TRUE(shows("80%", 0.8f)) << box->currentText().toStdString();

  // Ctrl+wheel on the page zooms in twice; the box's next notch goes on from there.
  notch(Viewport(), Viewport()->rect().center(), 120, Qt::ControlModifier);
  notch(Viewport(), Viewport()->rect().center(), 120, Qt::ControlModifier);
  ASSERT_TRUE(shows("125%", 1.25f)) << box->currentText().toStdString();
  onBox(-120);
  EXPECT_TRUE(shows("150%", 1.5f)) << box->currentText().toStdString();

  // A typed zoom between two entries steps to either neighbour.
  QTest::mouseClick(box->lineEdit(), Qt::LeftButton, Qt::NoModifier, box->lineEdit()->rect().center());
  ASSERT_TRUE(WaitUntil([&] { return box->lineEdit()->hasFocus(); }));
  box->lineEdit()->selectAll();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("110"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetScaleValue() == 1.1f; })) << worker->GetScaleValue();
  onBox(120);
  EXPECT_TRUE(shows("100%", 1.0f)) << box->currentText().toStdString();
}

// -- rulers and guide lines ------------------------------------------------

class RulerWindowTest : public PropertyPanelWindowTest {
 protected:
  TFeskPageWorkContainer* Container() const { return win->PageWorkContainer(); }
  void ShowRulers() {
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return Container()->RulerManager()->HoriRuler()->isVisible(); }));
  }
  static QMenu* OpenedMenu() {
    QMenu* menu = nullptr;
    WaitUntil([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr && menu->isVisible();
    });
    return menu;
  }
};

// A right click anywhere along a ruler, its far ends beside the scroll bars
// included, opens the rulers' menu, whose choice switches the unit.
TEST_F(RulerWindowTest, ARightClickAlongEitherRulerOpensTheUnitMenu) {
  Open(TFeskPlatform::MtWeb);
  if (HasFatalFailure()) return;
  ShowRulers();
  if (HasFatalFailure()) return;
  TFeskRulerManager* rulers = Container()->RulerManager();
  const struct {
    TRuler* ruler;
    QPoint at;
    const char* choice;
    TFeskRulerMode mode;
  } cases[] = {
      {rulers->HoriRuler(), QPoint(rulers->HoriRuler()->width() - 3, 10), "Act_RulerModePercent", TFeskRulerMode::rmPercent},
      {rulers->VertRuler(), QPoint(10, rulers->VertRuler()->height() - 3), "Act_RulerModePixel", TFeskRulerMode::rmPixel},
      {rulers->HoriRuler(), QPoint(60, 10), "Act_RulerModePercent", TFeskRulerMode::rmPercent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    QWidget* under = c.ruler->childAt(c.at) != nullptr ? c.ruler->childAt(c.at) : c.ruler;
    QTest::mouseClick(under, Qt::RightButton, Qt::NoModifier, under->mapFrom(c.ruler, c.at));
    QMenu* menu = OpenedMenu();
    ASSERT_NE(menu, nullptr) << "no menu over " << under->objectName().toStdString();
    EXPECT_EQ(menu, win->RulerPopup());
    ASSERT_TRUE(ClickMenuItem(menu, c.choice));
    EXPECT_EQ(rulers->RulerMode(), c.mode);
    EXPECT_EQ(GetAppOption().Worker().RulerMode, c.mode);
  }
}

// A guide line lying over a sizing grip of the selection leaves the grip to the
// selection: a drag started there sizes the component and leaves the guide.
TEST_F(RulerWindowTest, ADragOnAGripUnderAGuideSizesTheComponent) {
  Open(TFeskPlatform::MtWeb);
  if (HasFatalFailure()) return;
  ShowRulers();
  if (HasFatalFailure()) return;
  Pick("B1");
  if (HasFatalFailure()) return;
  TFeskComponent* button = Com("B1");
  const float width = button->Width();
  // The right grip, in the middle of the button's right edge.
  const QPoint grip = OnView(button, QPointF(button->Width(), button->Height() / 2));
  const QPoint global = Viewport()->mapToGlobal(grip);
  // A vertical guide through it, its handle in the top ruler.
  TRuler* top = Container()->RulerManager()->HoriRuler();
  TGuideLineValue value;
  value.IsHori = true;
  value.IsLocked = false;
  value.Value = static_cast<float>(top->Content()->mapFromGlobal(QPointF(global)).x());
  TGuideLineButton* guide = Container()->AddGuideLine(value);
  ASSERT_NE(guide, nullptr);
  Container()->SetIsShowGuideLines(true);
  QWidget* line = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    line = win->childAt(win->mapFromGlobal(global));
    return qobject_cast<TGuideLine*>(line) != nullptr;
  })) << "the guide covers the grip";
  const float guideAt = guide->Center();

  const QPoint at = line->mapFromGlobal(global);
  QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, at);
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(line, at + QPoint(10 * step, 0));
  QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, at + QPoint(40, 0));
  EXPECT_TRUE(WaitUntil([&] { return button->Width() > width + 20; })) << button->Width();
  EXPECT_EQ(guide->Center(), guideAt) << "the guide stays";
}

}  // namespace
}  // namespace tavlo::app
