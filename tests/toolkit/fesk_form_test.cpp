/*
 * Exercises drag and drop inside a form, the system font helper and the shortcuts of actions. For
 * the drag cases DragFixture builds a form with two targets that write their calls into a shared
 * log. Begin starts the drag at the cursor, Move and Release send mouse events to the widget under
 * the point, and the log then shows which target got an over, a leave or a drop, and in what
 * order. The operation a target answers to an over decides whether the release becomes a drop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "platform/canvas.h"
#include "toolkit/across_action.h"
#include "toolkit/fesk_form.h"
#include "toolkit/sys_font.h"
#include "foundation/ui_services.h"

using namespace tavlo;

namespace {

class Target : public QWidget, public IDragTarget {
 public:
  Target(QWidget* parent, QString name, QStringList* log) : QWidget(parent), name_(std::move(name)), log_(log) {}
  TDragOperation answer = TDragOperation::None;
  bool throwOnOver = false;
  // The call is logged before the answer is given or the exception thrown, so a failing call still
  // shows in the log.
  void DragOver(const TDragObject& data, const QPointF& p, TDragOperation& op) override {
    *log_ << QStringLiteral("%1 over %2,%3 %4").arg(name_).arg(p.x()).arg(p.y()).arg(data.Source ? data.Source->objectName() : "-");
    op = answer;
    if (throwOnOver) throw std::runtime_error("target failed");
  }
  void DragLeave() override { *log_ << name_ + QStringLiteral(" leave"); }
  void DragDrop(const TDragObject&, const QPointF& p) override {
    *log_ << QStringLiteral("%1 drop %2,%3").arg(name_).arg(p.x()).arg(p.y());
  }

 private:
  QString name_;
  QStringList* log_;
};

struct DragFixture {
  // Declared before form and so destroyed after it; the targets, owned by form, hold a pointer to
  // this list.
  QStringList log;
  TFeskForm form;
  Target* a;
  Target* b;
  QWidget* inner;
  QObject source;
  QPixmap thumb{40, 20};

  DragFixture() {
    form.resize(400, 300);
    a = new Target(&form, "a", &log);
    a->setGeometry(10, 10, 100, 100);
    b = new Target(&form, "b", &log);
    b->setGeometry(200, 10, 100, 100);
    inner = new QWidget(b);  // a plain child counts as part of its target
    inner->setGeometry(10, 10, 30, 30);
    source.setObjectName("src");
    thumb.fill(Qt::blue);
    form.show();
  }
  void Begin() {
    // FMBeginDragDrop gets no position, so the cursor is placed first: 5 + 5 and 250 + 5 put the
    // thumbnail at (10, 255). Later moves go by the event's own position.
    QCursor::setPos(form.mapToGlobal(QPoint(5, 250)));
    form.SetDragThumbOffset(QPointF(5, 5));
    form.FMBeginDragDrop(&source, thumb, 2.0f);
  }
  void Send(QEvent::Type type, QPoint at) {
    // childAt gives the innermost child, so over inner the plain child receives the event and the
    // form has to find target b from it. Over an empty area it gives null, and the form itself
    // receives the event.
    QWidget* receiver = form.childAt(at) ? form.childAt(at) : &form;
    const QPointF global = form.mapToGlobal(QPointF(at));
    // As Qt reports them, a move has no changed button but the left one held; a release is the
    // reverse.
    QMouseEvent e(type, receiver->mapFromGlobal(global), global,
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton, {});
    QApplication::sendEvent(receiver, &e);
  }
  void Move(QPoint at) { Send(QEvent::MouseMove, at); }
  void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at); }
};

}  // namespace

TEST(FeskFormDrag, DeliversOverLeaveAndDropToTargets) {
  DragFixture f;
  f.form.setCursor(Qt::PointingHandCursor);
  f.Begin();
  EXPECT_TRUE(f.form.IsDragDrop());
  EXPECT_EQ(f.form.DragThumbImage()->size(), QSize(40, 20));  // whatever the scale
  EXPECT_EQ(f.form.DragThumbImage()->pos(), QPoint(10, 255));
  EXPECT_TRUE(f.form.DragThumbImage()->isVisible());

  f.Move(QPoint(150, 200));  // empty form area
  EXPECT_EQ(f.form.DragThumbImage()->pos(), QPoint(155, 205));
  EXPECT_TRUE(f.log.isEmpty());

  f.Move(QPoint(20, 30));
  f.Move(QPoint(25, 30));
  f.b->answer = TDragOperation::Copy;
  // Targets get points in their own coordinates: 215 - 200 = 15 and 25 - 10 = 15. Measured in
  // inner it would be (5, 5).
  f.Move(QPoint(215, 25));  // over the plain child of b
  EXPECT_EQ(f.log, (QStringList{"a over 10,20 src", "a over 15,20 src", "a leave", "b over 15,15 src"}));
  EXPECT_EQ(f.form.DragOperation(), TDragOperation::Copy);

  f.log.clear();
  // The release asks the target once more, at the new point, before it drops.
  f.Release(QPoint(220, 30));
  EXPECT_EQ(f.log, (QStringList{"b over 20,20 src", "b drop 20,20"}));
  EXPECT_FALSE(f.form.IsDragDrop());
  EXPECT_FALSE(f.form.DragThumbImage()->isVisible());
  EXPECT_EQ(f.form.cursor().shape(), Qt::PointingHandCursor);
}

TEST(FeskFormDrag, NoOperationMeansLeaveWithoutDrop) {
  DragFixture f;
  f.Begin();
  f.a->throwOnOver = true;  // a failing target does not end the drag
  f.Move(QPoint(20, 30));
  f.a->throwOnOver = false;
  f.Move(QPoint(21, 30));
  // The target still answers None, so the release sends it a leave in place of a drop.
  f.Release(QPoint(21, 30));
  EXPECT_EQ(f.log, (QStringList{"a over 10,20 src", "a over 11,20 src", "a leave"}));
  EXPECT_FALSE(f.form.DragThumbImage()->isVisible());

  // A drop claimed by a widget other than the one that answered gives no drop.
  f.log.clear();
  f.a->answer = TDragOperation::Move;
  f.b->answer = TDragOperation::Move;
  f.Begin();
  f.Move(QPoint(20, 30));
  f.b->answer = TDragOperation::None;
  f.Release(QPoint(250, 30));
  EXPECT_FALSE(f.log.filter("drop").size());
  EXPECT_TRUE(f.log.contains("a leave"));
}

TEST(FeskFormDrag, StopDropClearsAtTheNextMoveAndDestroyedTargetsAreForgotten) {
  DragFixture f;
  f.form.setCursor(Qt::PointingHandCursor);
  f.Begin();
  f.Move(QPoint(20, 30));
  f.form.FMStopDrop();
  EXPECT_TRUE(f.form.DragThumbImage()->isVisible());
  // The move that ends the stopped drag reaches no target, not even as a leave, and sets the arrow
  // cursor rather than the hand that a normal release brings back.
  f.Move(QPoint(21, 30));
  EXPECT_FALSE(f.form.DragThumbImage()->isVisible());
  EXPECT_EQ(f.form.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(f.log, (QStringList{"a over 10,20 src"}));

  f.log.clear();
  f.Begin();
  f.Move(QPoint(20, 30));
  // Deleting the widget also takes it out of the form's children. The form must forget its drag
  // target too, or the next move would send a leave to a destroyed object.
  delete f.a;
  EXPECT_EQ(f.form.DragControl(), nullptr);
  f.Move(QPoint(220, 30));
  EXPECT_EQ(f.log, (QStringList{"a over 10,20 src", "b over 20,20 src"}));
}

TEST(SysFont, UsesTheSystemFamilyAndDefaultSizeForZeroOrLess) {
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  TCanvas canvas(&image);
  struct Case {
    float size;
    int expected;
  };
  const int fallback = static_cast<int>(std::nearbyint(GetSysDefaultFontSize()));
  for (const Case& c : {Case{12, 12}, Case{10, 10}, Case{0, fallback}, Case{-3, fallback}}) {
    // Bold is set first to show that the given styles replace the old ones: with italic alone,
    // bold must go.
    canvas.Font().setBold(true);
    ApplySysFont(canvas, 0xFF112233, {TFontStyle::fsItalic}, c.size);
    EXPECT_EQ(canvas.Font().pixelSize(), c.expected) << c.size;
    EXPECT_TRUE(canvas.Font().italic());
    EXPECT_FALSE(canvas.Font().bold());
    EXPECT_EQ(canvas.Fill().Color, 0xFF112233u);
  }
  ApplySysFont(canvas, 0xFF000000, {TFontStyle::fsBold}, 12);
  EXPECT_TRUE(canvas.Font().bold());
}

TEST(AcrossAction, ShortcutSwitchUsesOnlyTheWindowsShortcut) {
  TAcrossAction action;
  EXPECT_TRUE(action.IsUseShortCut());
  action.SetWinShortCut(shortcut::Ctrl | 0xBD);
  // The Mac shortcut is set last, yet the Windows one stays in force.
  action.SetMacShortCut(shortcut::Command | 0xBD);
  EXPECT_EQ(action.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
  EXPECT_EQ(action.ShortCutText(), QKeySequence(Qt::CTRL | Qt::Key_Minus).toString(QKeySequence::NativeText));
  // Out of use the key still shows (in menus) but works only where the action sits.
  action.SetIsUseShortCut(false);
  EXPECT_EQ(action.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
  EXPECT_EQ(action.shortcutContext(), Qt::WidgetShortcut);
  action.SetIsUseShortCut(true);
  EXPECT_EQ(action.ShortCut(), shortcut::Ctrl | 0xBD);

  EXPECT_EQ(ShortcutToKeySequence(shortcut::Shift | shortcut::Alt | 'S'), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_S));
  EXPECT_EQ(ShortcutToKeySequence(0x70), QKeySequence(Qt::Key_F1));
  EXPECT_TRUE(ShortcutToText(0).isEmpty());
}
