/*
 * Tests the life cycle of presenters and their views: delayed freeing through the purgatory,
 * creation and wiring of views, the registry that pairs presenters with view classes, and the
 * presenter that has a single view. Release() only queues a presenter; a timer tick frees it
 * later, so tests wait on a QPointer to see it go. The purgatory and the view registry are shared
 * between tests, so each test has to leave them as it found them. Because classes with Q_OBJECT
 * are declared here, the generated moc code is included at the end.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "foundation/errors.h"
#include "mvp_test_types.h"
#include "support/test_environment.h"
#include "toolkit/mvp_presenter.h"
#include "toolkit/mvp_purgatory.h"
#include "toolkit/mvp_single_view.h"

using namespace tavlo;
using namespace tavlo::mvp;

namespace {

class CountingView : public TFrameView {
  Q_OBJECT
 public:
  // The presenter receives only the class's meta-object, and Qt can construct an object from that
  // only through an invokable constructor. The Save button sits one level down, inside a row, so
  // that wiring actions has to search nested children too.
  Q_INVOKABLE explicit CountingView(QWidget* parent = nullptr) : TFrameView(parent) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("row"));
    auto* button = new ActionButton(row);
    button->setObjectName(QStringLiteral("Save"));
    auto* plain = new QPushButton(this);
    plain->setObjectName(QStringLiteral("Open"));  // no action property: left alone
  }
  void SetPresenter(TMvpPresenter* p) override { presenter = p; }
  void BeforeShowView() override { ++shows; }
  TMvpPresenter* presenter = nullptr;
  int shows = 0;
};

class PlainPresenter : public TMvpPresenter {
  Q_OBJECT
 public:
  using TMvpPresenter::TMvpPresenter;
};

// Has a meta-object of its own, so registering it leaves PlainPresenter without an entry, which
// another test relies on.
class RegisteredPresenter : public TMvpPresenter {
  Q_OBJECT
 public:
  using TMvpPresenter::TMvpPresenter;
};

}  // namespace

TEST(Purgatory, ReleaseTwiceFreesOnceOnTheNextTick) {
  QObject owner;
  QPointer<PlainPresenter> presenter = new PlainPresenter(&owner);
  presenter->Release();
  presenter->Release();
  EXPECT_TRUE(presenter->Released());
  // The second Release() must not queue the presenter again, or it would be freed twice. The exact
  // count also needs the shared purgatory to be empty when the test starts.
  EXPECT_EQ(ComponentPurgatory()->Count(), 1);
  EXPECT_FALSE(presenter.isNull());  // alive until the timer ticks
  ASSERT_TRUE(test::WaitUntil([&] { return presenter.isNull(); }));
  EXPECT_EQ(ComponentPurgatory()->Count(), 0);
  EXPECT_FALSE(ComponentPurgatory()->TimerActive());
}

TEST(Purgatory, PresenterFreedByItsOwnerFirstIsForgotten) {
  auto owner = std::make_unique<QObject>();
  auto* presenter = new PlainPresenter(owner.get());
  presenter->Release();
  // Deleting the owner deletes its child while it is still queued. The entry has to vanish with
  // it, otherwise the next tick would use a freed object.
  owner.reset();
  EXPECT_EQ(ComponentPurgatory()->Count(), 0);
  EXPECT_FALSE(ComponentPurgatory()->TimerActive());
}

TEST(Purgatory, ItemThatIsNotReadyWaitsForALaterTick) {
  struct Reluctant : QObject, IPurgatoryItem {
    bool IsReadyToFree() const override { return ready; }
    bool ready = false;
  };
  TPurgatory purgatory;
  QPointer<Reluctant> item = new Reluctant;
  purgatory.Add(item);
  // Called directly in place of a timer tick. The item says it is not ready, so it stays queued
  // and the timer keeps running for another try.
  purgatory.Clear();
  EXPECT_FALSE(item.isNull());
  EXPECT_TRUE(purgatory.TimerActive());
  item->ready = true;
  purgatory.Clear();
  EXPECT_TRUE(item.isNull());
  EXPECT_FALSE(purgatory.TimerActive());
}

TEST(ComponentPresenter, BindsViewsHiddenParentedFilledAndWiredToPrefixedActions) {
  QWidget window;
  QObject actions;
  auto* save = new QAction(&actions);
  // The name is the prefix "act" followed by the button's name "Save", which is how the two are
  // matched.
  save->setObjectName(QStringLiteral("actSave"));
  auto* presenter = new PlainPresenter(&window);
  // The actions are handed over before the view is made, because the buttons are wired while the
  // view is being bound.
  presenter->BindingAction(&actions, QStringLiteral("act"));
  auto* view = dynamic_cast<CountingView*>(
      presenter->BindingView(&CountingView::staticMetaObject, &window));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), &window);
  EXPECT_TRUE(view->isHidden());
  EXPECT_EQ(view->presenter, presenter);
  // The window started without a layout; binding the view supplied one and put the view in it, so
  // that it fills its parent.
  ASSERT_NE(window.layout(), nullptr);
  EXPECT_GE(window.layout()->indexOf(view), 0);
  auto* button = view->findChild<ActionButton*>(QStringLiteral("Save"));
  EXPECT_EQ(button->action(), save);  // reached through the nested row
}

TEST(ComponentPresenter, ViewListFollowsRebindingAndDestroyedViews) {
  QWidget window;
  auto* presenter = new PlainPresenter(&window);
  auto* first = dynamic_cast<CountingView*>(
      presenter->BindingView(&CountingView::staticMetaObject, &window));
  auto* second = dynamic_cast<CountingView*>(
      presenter->BindingView(&CountingView::staticMetaObject, &window));
  presenter->Show();
  EXPECT_EQ(first->shows, 1);
  EXPECT_EQ(second->shows, 1);
  EXPECT_FALSE(second->isHidden());

  QWidget other;
  presenter->BindingView(&CountingView::staticMetaObject, &other);  // a third one
  presenter->CreateBinding(&window);  // no registry entry: nothing
  // The three explicit bindings are all that count: CreateBinding added none, as this presenter
  // class is not registered.
  EXPECT_EQ(presenter->Views().size(), 3u);
  // Deleted behind the presenter's back, the view must drop out of the list, or the next Show()
  // would call into a dead object.
  delete first;
  EXPECT_EQ(presenter->Views().size(), 2u);
  presenter->Show();
  EXPECT_EQ(second->shows, 2);
  // The views are gone from the window as soon as GoBack() returns, without waiting for a tick.
  presenter->GoBack();
  EXPECT_EQ(window.findChildren<CountingView*>().size(), 0);
}

TEST(ComponentPresenter, RegistryChoosesTheViewAndRefusesASecondEntry) {
  TViewBindingManager& registry = ViewBindingManager();
  registry.Add(&CountingView::staticMetaObject, &RegisteredPresenter::staticMetaObject);
  try {
    registry.Add(&CountingView::staticMetaObject, &RegisteredPresenter::staticMetaObject);
    ADD_FAILURE() << "second registration accepted";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("已注册对[")));
  }
  QWidget window;
  // Although the window is its parent, the presenter may live on the stack: declared later, it is
  // destroyed first and detaches itself, so the window does not delete it again.
  RegisteredPresenter presenter(&window);
  presenter.CreateBinding(&window);
  EXPECT_EQ(presenter.Views().size(), 1u);
  // Removes the entry from the shared registry, so that a repeated run can register the class
  // again.
  registry.Remove(&RegisteredPresenter::staticMetaObject);
  EXPECT_FALSE(registry.Contain(&RegisteredPresenter::staticMetaObject));
  // A class that is not a view is refused with an assertion.
  EXPECT_THROW(presenter.BindingView(&QObject::staticMetaObject, &window), EAssertionFailed);
}

namespace {

// Being a QDialog, this view is run as a form: Show() blocks until it closes. PanelView, a plain
// widget, is only shown and hidden.
class FormView : public QDialog, public mvp_single::IMVPView {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  void SetPresenter(mvp_single::IMVPPresenter* p) override { presenter = p; }
  mvp_single::IMVPPresenter* presenter = nullptr;
};

class PanelView : public QWidget, public mvp_single::IMVPView {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  void SetPresenter(mvp_single::IMVPPresenter*) override {}
};

class SinglePresenter : public mvp_single::TMVPPresenter {
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)
 public:
  SinglePresenter(QObject* owner, bool form) : TMVPPresenter(owner), form_(form) {}
  QString title() const { return title_; }
  // Announcing the name after storing the value lets bound controls read the new title.
  void setTitle(const QString& t) {
    title_ = t;
    PropertyChanged(QStringLiteral("title"));
  }
  // Announces any name without changing a value, for testing unbound and empty names.
  void Announce(const QString& name) { PropertyChanged(name); }

 protected:
  mvp_single::IMVPView* DoCreateView(QWidget* parent) override {
    if (form_) return new FormView(parent);
    return new PanelView(parent);
  }

 private:
  bool form_;
  QString title_;
};

}  // namespace

TEST(SingleViewPresenter, FormViewShowsModallyAndOnlyCloseViewClosesIt) {
  QWidget window;
  auto* presenter = new SinglePresenter(&window, true);
  presenter->CreateView(&window);
  auto* form = dynamic_cast<FormView*>(presenter->View());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->presenter, presenter);
  bool closedByTimer = false;
  // Scheduled before Show(), because Show() blocks in the dialog's event loop and only a timer can
  // act while it runs. With the form as context, the closure is dropped if the form dies first.
  QTimer::singleShot(50, form, [&] {
    presenter->Hide();  // does nothing to a form
    EXPECT_TRUE(form->isVisible());
    presenter->CloseView();
    closedByTimer = true;
  });
  presenter->Show();  // returns once the form closed
  EXPECT_TRUE(closedByTimer);
  EXPECT_FALSE(form->isVisible());
  QPointer<SinglePresenter> guard(presenter);
  presenter->Release();
  EXPECT_TRUE(presenter->Released());
  ASSERT_TRUE(test::WaitUntil([&] { return guard.isNull(); }));
}

TEST(SingleViewPresenter, ControlViewBindingsAndAViewDestroyedElsewhere) {
  QWidget window;
  SinglePresenter presenter(&window, false);
  presenter.CreateView(&window);
  auto* panel = dynamic_cast<PanelView*>(presenter.View());
  presenter.Show();
  // The window itself is never shown, so isVisible() would be false either way; isVisibleTo() asks
  // whether the panel would appear along with its window.
  EXPECT_TRUE(panel->isVisibleTo(&window));
  presenter.Hide();
  EXPECT_FALSE(panel->isVisibleTo(&window));

  ProbeControl a, b;
  auto dropped = std::make_unique<ProbeControl>();
  presenter.Binding(&a, QStringLiteral("value"), QStringLiteral("title"));
  presenter.Binding(&b, QStringLiteral("value"), QStringLiteral("title"));
  presenter.Binding(dropped.get(), QStringLiteral("value"), QStringLiteral("title"));
  // One of three controls bound to the same property dies; the change below must still reach the
  // other two.
  dropped.reset();
  presenter.setTitle(QStringLiteral("Hello"));
  EXPECT_EQ(a.value(), QStringLiteral("Hello"));
  EXPECT_EQ(b.value(), QStringLiteral("Hello"));
  // Here a name without bindings is ignored, whereas the binding list throws for one. Only an
  // empty name is an error.
  EXPECT_NO_THROW(presenter.Announce(QStringLiteral("unbound")));
  EXPECT_THROW(presenter.Announce(QString()), EAssertionFailed);

  // The presenter must notice the deletion: View() becomes null, and showing or closing afterwards
  // does nothing.
  delete panel;
  EXPECT_EQ(presenter.View(), nullptr);
  EXPECT_NO_THROW(presenter.Show());
  EXPECT_NO_THROW(presenter.CloseView());
}

TEST(SingleViewPresenter, ClickBindingCallsMethodThenClosureWithItsParameter) {
  QPushButton button;
  QStringList calls;
  QObject* seenByMethod = nullptr;
  QObject* seenByClosure = nullptr;
  mvp_single::TBindingEvent event(
      [&](QObject* p) {
        calls << QStringLiteral("method");
        seenByMethod = p;
      },
      [&](QObject* p) {
        calls << QStringLiteral("closure");
        seenByClosure = p;
      });
  auto parameter = std::make_unique<QObject>();
  // The event takes ownership of the parameter in the next call, so the plain pointer is kept for
  // comparing with what the callbacks receive.
  QObject* raw = parameter.get();
  event.Binding(&button, std::move(parameter));
  // click() runs the connected handlers before it returns, so the order of calls can be checked at
  // once.
  button.click();
  EXPECT_EQ(calls, (QStringList{QStringLiteral("method"), QStringLiteral("closure")}));
  EXPECT_EQ(seenByMethod, raw);
  EXPECT_EQ(seenByClosure, raw);
  EXPECT_THROW(event.Binding(nullptr), EAssertionFailed);
}

#include "mvp_presenter_test.moc"
