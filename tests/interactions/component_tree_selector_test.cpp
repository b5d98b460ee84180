// The target tree and its pop-up over a real page root, chosen by
// double-clicks and a click on the self link.

#include "interactions/component_tree_selector.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include "components/base/fesk_group.h"
#include "components/base/group_kind_interfaces.h"
#include "page_root_test_support.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// A composite container: its children are its own business.
class FakeComposite : public TFeskGroup, public ICompositeComBase {
 public:
  using TFeskGroup::TFeskGroup;
};

// Builds components on a page root, reads the tree back as paths and drives it with real mouse
// events.
class ComponentTreeTest : public PageRootTest {
 protected:
  // Without a parent the component is listed at the top level of the tree.
  TFeskComponent* Com(const QString& type, const QString& caption, TFeskGroup* parent = nullptr) {
    auto* com = PutFake<TFeskComponent>(QRectF(0, 0, 50, 50), type, parent);
    com->SetCaption(caption);
    return com;
  }
  // The type parameter lets a test choose between a plain group and a composite one, whose
  // children are listed differently.
  template <typename G = TFeskGroup>
  G* Group(const QString& type, const QString& caption, TFeskGroup* parent = nullptr) {
    auto* group = PutFake<G>(QRectF(0, 0, 200, 200), type, parent);
    group->SetCaption(caption);
    return group;
  }
  // Captions in tree order, children after "/" of their parent.
  static QStringList Listed(QTreeWidget& tree) {
    QStringList rows;
    // The iterator goes depth first, a parent before its children. Climbing the parents then puts
    // their captions in front, as in "panel/panel child".
    QTreeWidgetItemIterator it(&tree);
    for (; *it != nullptr; ++it) {
      QString path = (*it)->text(0);
      for (QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) path = up->text(0) + u'/' + path;
      rows << path;
    }
    return rows;
  }
  // Returns void because ASSERT macros need it. A failed assertion leaves this helper but not the
  // calling test.
  static void DoubleClick(QTreeWidget& tree, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    // A layout still pending would leave the tree at an old size, and the item's position would be
    // computed from that.
    if (QLayout* layout = tree.window()->layout()) layout->activate();
    // An item scrolled out of sight has no usable rectangle inside the viewport, so it is brought
    // into view before its centre is taken.
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    ASSERT_TRUE(tree.viewport()->rect().contains(at)) << at.x() << "," << at.y();
    // The second press of a double click comes as its own event pair.
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
};

// Borders and top-level components that refuse to be targets are left out. Children of plain
// groups are listed, while those of composites are hidden unless the composite is a Panel.
TEST_F(ComponentTreeTest, ListingRules) {
  Com("Border", "border");
  Com("Shape", "shape");
  TFeskComponent* refusing = Com("Shape", "refusing");
  refusing->SetIsSupportSetAsTarget(false);
  auto* composite = Group<FakeComposite>("ComboBox", "composite");
  Com("Shape", "hidden child", composite);
  auto* panel = Group<FakeComposite>("Panel", "panel");
  Com("Shape", "panel child", panel);
  // Refusing to be a target does not hide a child of a Panel, unlike the refusing shape at the top
  // level.
  TFeskComponent* refusingChild = Com("Shape", "refusing panel child", panel);
  refusingChild->SetIsSupportSetAsTarget(false);
  auto* content = Group("ContentPanel", "content");
  Com("Shape", "content child", content);
  auto* master = Group("Master", "master");
  Com("Shape", "master child", master);
  // Members of a selection group are listed only while that group is the one being edited, which
  // is the single difference between the two cases below.
  auto* selection = Group("__group__", "selection");
  Com("Shape", "member", selection);
  // Listed like any other component. The refusal comes later, when it is chosen in the pop-up.
  Com("ScrollViewContentPanel", "viewport");

  struct Case {
    const char* name;
    TFeskGroup* active;
    QStringList expected;
  } cases[] = {
      {"the page edited",
       pageRoot.get(),
       {"shape", "composite", "panel", "panel/panel child", "panel/refusing panel child", "content",
        "content/content child", "master", "selection", "viewport"}},
      {"the selection group edited",
       selection,
       {"shape", "composite", "panel", "panel/panel child", "panel/refusing panel child", "content",
        "content/content child", "master", "selection", "selection/member", "viewport"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the tree gets its worker, because the rows are read right after SetPageWorker and
    // depend on the active group.
    worker.activeGroup = c.active;
    TComponentTreeView tree;
    tree.SetPageWorker(&worker);
    EXPECT_EQ(Listed(tree), c.expected);
  }
}

TEST_F(ComponentTreeTest, TheFirstSelectedComponentIsMarked) {
  TFeskComponent* a = Com("Shape", "a");
  TFeskComponent* b = Com("Shape", "b");
  // The first pass has no selection and expects no mark. The second selects b, which is not the
  // first row, so the mark must follow the selection and not the tree order.
  for (bool selected : {false, true}) {
    if (selected) pageRoot->AddComToSelItems(b);
    TComponentTreeView tree;
    tree.SetPageWorker(&worker);
    EXPECT_FALSE(TComponentTreeView::IsMarked(tree.FindItem(a)));
    EXPECT_EQ(TComponentTreeView::IsMarked(tree.FindItem(b)), selected);
  }
}

TEST_F(ComponentTreeTest, PopupChoosesByDoubleClickAndSelfLink) {
  TFeskComponent* shape = Com("Shape", "shape");
  TFeskComponent* button = Com("Button", "button");
  TFeskComponent* viewport = Com("ScrollViewContentPanel", "viewport");
  QWidget host;
  host.resize(400, 600);
  auto* addButton = new QWidget(&host);
  // Near the bottom of a 600 high host, which goes with the check that the pop-up, 400 high, opens
  // above the button.
  addButton->setGeometry(10, 550, 40, 30);
  host.show();
  SetMainForm(&host);  // where toasts show

  QList<TFeskComponent*> chosen;
  // Created without a parent, so it lives until CloseSelf schedules its deletion. The QPointer
  // turns null at that moment and lets the test see it.
  auto* selector = new TInteractiveComSelector();
  QPointer<TInteractiveComSelector> alive(selector);
  selector->OnSelected = [&](QObject* sender, TFeskComponent* com) {
    EXPECT_EQ(sender, selector);
    chosen << com;
  };
  selector->CloseSelf = [selector] { selector->deleteLater(); };

  // Nothing selected: the link has no caption and a click on it does nothing.
  selector->Popup(&host, addButton, QStringLiteral("atClick"), &worker);
  QWidget* popup = selector->PopupWindow();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
  EXPECT_EQ(popup->size(), QSize(300, 400));
  // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the edge that must
  // touch the button's top.
  EXPECT_EQ(popup->geometry().bottom() + 1, addButton->mapToGlobal(QPoint(0, 0)).y()) << "above the button";
  EXPECT_EQ(selector->SelfLink()->text(), QStringLiteral("Linked to current component"));
  QTest::mouseClick(selector->SelfLink(), Qt::LeftButton);
  EXPECT_TRUE(chosen.isEmpty());

  // The scroll view's inner panel is refused with a toast.
  DoubleClick(*selector->Tree(), selector->Tree()->FindItem(viewport));
  EXPECT_TRUE(chosen.isEmpty());
  QStringList toasts;
  // Toasts are windows of their own, so they are looked up among all widgets of the application
  // and recognised by type.
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* toast = qobject_cast<TToast*>(widget)) toasts << toast->Label()->text();
  }
  EXPECT_TRUE(toasts.contains(QStringLiteral("Cannot link to viewport"))) << toasts.join(u'|').toStdString();

  DoubleClick(*selector->Tree(), selector->Tree()->FindItem(shape));
  EXPECT_EQ(chosen, QList<TFeskComponent*>{shape});

  // Closing from code keeps the selector.
  selector->ClosePopup();
  QCoreApplication::processEvents();
  // processEvents() does not deliver deferred deletions here, so they are flushed explicitly. A
  // deletion scheduled by ClosePopup would then show in the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(alive.isNull());

  // With a selection the link names it and picks it.
  pageRoot->AddComToSelItems(button);
  // The same selector can be opened again after being closed from code, and the link's caption is
  // made anew from the current selection.
  selector->Popup(&host, addButton, QStringLiteral("atClick"), &worker);
  EXPECT_EQ(selector->SelfLink()->text(), QStringLiteral("Linked to current component (button)"));
  QTest::mouseClick(selector->SelfLink(), Qt::LeftButton);
  // The earlier choice of the shape is still in the list, so the link has added exactly one entry.
  EXPECT_EQ(chosen, (QList<TFeskComponent*>{shape, button}));

  // Closed by the user (a press outside), the selector is released.
  selector->PopupWindow()->hide();
  // CloseSelf uses deleteLater, so the object goes only when the event loop runs. The selector
  // pointer must not be used after this.
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(alive.isNull()); }, 5000));
  // The host is a local variable, so the global main form must stop pointing to it before the test
  // returns.
  SetMainForm(nullptr);
}

}  // namespace
}  // namespace tavlo::test
