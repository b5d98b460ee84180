/*
 * Tests the binding list that keeps control properties and presenter properties in step.
 * AddBinding copies the presenter's value to the control straight away; later changes travel from
 * presenter to control, and in two-way mode user edits travel back through the binding's observer.
 * Call counters on the presenter and the control show that a value does not echo back to where it
 * came from.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/errors.h"
#include "mvp_test_types.h"
#include "toolkit/mvp_binding_list.h"

using namespace tavlo;
using namespace tavlo::mvp;

namespace {
// Convert is applied on the way to the control, as the expected "ADA" shows; ConvertBack is for
// the opposite direction, which a one-way binding does not use.
class UpperConverter : public TConverterValue {
 public:
  QVariant Convert(const QVariant& v) override { return v.toString().toUpper(); }
  QVariant ConvertBack(const QVariant& v) override { return v.toString().toLower(); }
};
}  // namespace

TEST(PropertyBindings, NewBindingShowsThePresenterValueAtOnceInBothModes) {
  NamePresenter presenter;
  // The field is written directly and before any binding exists, so the value can reach the
  // controls only through AddBinding, and the setter count stays at zero.
  presenter.name_ = QStringLiteral("ada");
  ProbeControl oneWay, twoWay, converted;
  presenter.bindings.AddBinding(&oneWay, QStringLiteral("value"), QStringLiteral("name"),
                                TBindingMode::bmOneWay);
  presenter.bindings.AddBinding(&twoWay, QStringLiteral("value"), QStringLiteral("name"),
                                TBindingMode::bmTwoWay);
  presenter.bindings.AddBinding(&converted, QStringLiteral("value"), QStringLiteral("name"),
                                TBindingMode::bmOneWay, std::make_unique<UpperConverter>());
  EXPECT_EQ(oneWay.value(), QStringLiteral("ada"));
  EXPECT_EQ(twoWay.value(), QStringLiteral("ada"));
  EXPECT_EQ(converted.value(), QStringLiteral("ADA"));
  // The program's own copy into a two-way control is not taken for a user edit.
  EXPECT_EQ(presenter.setterCalls, 0);
}

TEST(PropertyBindings, UserEditReachesPresenterAndOnlyTheOtherBindingsFollow) {
  NamePresenter presenter;
  ProbeControl edited, other;
  presenter.bindings.AddBinding(&edited, QStringLiteral("value"), QStringLiteral("name"),
                                TBindingMode::bmTwoWay);
  presenter.bindings.AddBinding(&other, QStringLiteral("value"), QStringLiteral("name"),
                                TBindingMode::bmOneWay);
  // Taken after binding, because AddBinding has already written the first value and that write
  // must not be counted.
  const int editedWrites = edited.writes;
  edited.UserEdit(QStringLiteral("grace"));
  EXPECT_EQ(presenter.name(), QStringLiteral("grace"));
  EXPECT_EQ(other.value(), QStringLiteral("grace"));
  EXPECT_EQ(edited.writes, editedWrites);  // not written back

  presenter.setName(QStringLiteral("linus"));  // a later presenter change reaches both
  EXPECT_EQ(edited.value(), QStringLiteral("linus"));
  EXPECT_EQ(other.value(), QStringLiteral("linus"));
}

TEST(PropertyBindings, DisabledListStopsOnlyPresenterToControlCopies) {
  NamePresenter presenter;
  ProbeControl control;
  presenter.bindings.AddBinding(&control, QStringLiteral("value"), QStringLiteral("name"),
                                TBindingMode::bmTwoWay);
  // The switch works in one direction only: the presenter's new name is held back from the
  // control, while a user edit still arrives at the presenter.
  presenter.bindings.Enable = false;
  presenter.setName(QStringLiteral("hidden"));
  EXPECT_EQ(control.value(), QString());
  control.UserEdit(QStringLiteral("typed"));
  EXPECT_EQ(presenter.name(), QStringLiteral("typed"));
}

TEST(PropertyBindings, ObserverDeliversOneChangePerModification) {
  NamePresenter presenter;
  presenter.announce = false;
  ProbeControl control;
  TPropertyBinding* binding = presenter.bindings.AddBinding(
      &control, QStringLiteral("value"), QStringLiteral("name"), TBindingMode::bmTwoWay);
  ASSERT_NE(binding->ValueLinkObserver(), nullptr);
  control.setProperty("value", QStringLiteral("x"));
  // Cleared here so that the counts below come only from the observer calls that follow.
  presenter.setterCalls = 0;
  // An update with no modification announced beforehand delivers nothing.
  binding->ValueLinkObserver()->ValueUpdate();
  EXPECT_EQ(presenter.setterCalls, 0);
  // One modification pays for one delivery: the first update calls the setter, the second finds
  // nothing pending, and the count stays at 1.
  binding->ValueLinkObserver()->ValueModified();
  binding->ValueLinkObserver()->ValueUpdate();
  binding->ValueLinkObserver()->ValueUpdate();
  EXPECT_EQ(presenter.setterCalls, 1);
  EXPECT_TRUE(binding->ValueLinkObserver()->GetTrack());
}

TEST(PropertyBindings, DestroyedControlStaysCountedButIsNoLongerWritten) {
  NamePresenter presenter;
  auto control = std::make_unique<ProbeControl>();
  presenter.bindings.AddBinding(control.get(), QStringLiteral("value"), QStringLiteral("name"),
                                TBindingMode::bmTwoWay);
  // The control dies while its binding is still listed. A later presenter change must pass over it
  // instead of writing through a dangling pointer, and since the entry remains, Count() does not
  // tell how many controls are alive.
  control.reset();
  EXPECT_NO_THROW(presenter.setName(QStringLiteral("after")));
  EXPECT_EQ(presenter.bindings.Count(), 1);
}

TEST(PropertyBindings, ThreeSegmentPathWritesTheLastObject) {
  NamePresenter presenter;
  presenter.name_ = QStringLiteral("deep");
  PathNode root, middle, leaf;
  // The path walks root, middle, leaf: each "child" segment moves one object on, and the last
  // segment names the property to write. The empty text in middle proves the walk does not stop
  // one step early.
  root.child_ = &middle;
  middle.child_ = &leaf;
  presenter.bindings.AddBinding(&root, QStringLiteral("child.child.text"), QStringLiteral("name"),
                                TBindingMode::bmOneWay);
  EXPECT_EQ(leaf.text(), QStringLiteral("deep"));
  EXPECT_EQ(middle.text(), QString());
}

TEST(PropertyBindings, ErrorsAreRaisedForBadArgumentsNamesAndValues) {
  NamePresenter presenter;
  ProbeControl control;
  EXPECT_THROW(presenter.bindings.AddBinding(nullptr, QStringLiteral("value"),
                                             QStringLiteral("name"), TBindingMode::bmOneWay),
               EAssertionFailed);
  EXPECT_THROW(presenter.bindings.AddBinding(&control, QString(), QStringLiteral("name"),
                                             TBindingMode::bmOneWay),
               EAssertionFailed);
  EXPECT_THROW(presenter.bindings.AddBinding(&control, QStringLiteral("value"), QString(),
                                             TBindingMode::bmOneWay),
               EAssertionFailed);
  // Each refused call threw before anything was added, so no half-made binding is left in the
  // list.
  EXPECT_EQ(presenter.bindings.Count(), 0);
  try {
    // Announcing a property that has no binding is an error in this list, and the message begins
    // with the property's name.
    presenter.bindings.PresenterPropertyChanged(QStringLiteral("age"));
    ADD_FAILURE() << "no error for an unbound property";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("age property not found. (")))
        << e.Message().toStdString();
  }
  // The first copy is made inside AddBinding, so text that cannot be turned into the number
  // property's type makes AddBinding itself throw.
  presenter.name_ = QStringLiteral("not a number");
  EXPECT_THROW(presenter.bindings.AddBinding(&control, QStringLiteral("number"),
                                             QStringLiteral("name"), TBindingMode::bmOneWay),
               EConvertError);
}
