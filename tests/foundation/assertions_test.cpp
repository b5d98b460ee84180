/*
 * Checks the helpers that raise errors, the mapping from errno to an error type, and the order in
 * which FreeAndNilObject works. The raising tests catch the exception and read its message,
 * because that text carries the file and line of the calling code.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/assertions.h"
#include "foundation/errors.h"

using namespace tavlo;

TEST(Assertions, AssertTrueRaisesWithTextAndCallerLocation) {
  EXPECT_NO_THROW(AssertTrue(true, QStringLiteral("never")));
  try {
    AssertTrue(false);
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    // The offset must lead back to the AssertTrue call, so adding or removing a line between the
    // two breaks the test. The same holds for the offset of 4 below.
    const int line = __LINE__ - 3;
    EXPECT_EQ(e.Message(),
              QStringLiteral("Assertion failed (%1, line %2)").arg(QString::fromUtf8(__FILE__)).arg(line));
  }
  try {
    TAVLO_ASSERT_TRUE(1 + 1 == 3, QStringLiteral("name is empty"));
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("name is empty (")));
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral(", line %1)").arg(__LINE__ - 4)));
  }
}

TEST(Assertions, RaiseRoutinesRaiseTheirClasses) {
  EXPECT_THROW(RaiseOlvarError(QStringLiteral("x")), EOlvarError);
  EXPECT_THROW(RaiseIngoreInfoError(QStringLiteral("x")), EIngoreInfoError);
  try {
    RaiseUnknownError();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("UnKnown Error."));
    // A handler for EOlvarError must not catch an unknown error.
    EXPECT_EQ(dynamic_cast<const EOlvarError*>(&e), nullptr);
  }
  try {
    RaiseErrorText(QStringLiteral("plain"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("plain"));
  }
}

TEST(Assertions, LastErrorTypeMapsErrno) {
  const std::pair<int, TLastErrorType> table[] = {
      {EACCES, TLastErrorType::ertPermissionError},  {EPERM, TLastErrorType::ertPermissionError},
      {EBUSY, TLastErrorType::ertIsBeingUsed},        {ETXTBSY, TLastErrorType::ertIsBeingUsed},
      {ENOSPC, TLastErrorType::ertNotEnoughDiskSpace}, {EDQUOT, TLastErrorType::ertNotEnoughDiskSpace},
      {ENOMEM, TLastErrorType::ertOutOfMemory},       {ENOENT, TLastErrorType::ertOther},
      {0, TLastErrorType::ertOther}};
  for (const auto& [code, type] : table) EXPECT_EQ(LastErrorTypeOf(code), type) << code;

  // A real write to a full device.
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  // Cleared so that the code checked below can only come from the write.
  errno = 0;
  EXPECT_EQ(::write(fd, "x", 1), -1);
  // Has to come before the close, which could change errno.
  EXPECT_EQ(GetLastErrorType(), TLastErrorType::ertNotEnoughDiskSpace);
  ::close(fd);
}

TEST(Assertions, FreeAndNilObjectFreesBeforeClearing) {
  struct Probe {
    // Points at the caller's own pointer variable, so the destructor can see whether that variable
    // still holds the object while it is being destroyed.
    Probe** slot;
    bool* sawSelf;
    ~Probe() { *sawSelf = *slot == this; }
  };
  bool sawSelf = false;
  Probe* p = nullptr;
  p = new Probe{&p, &sawSelf};
  FreeAndNilObject(p);
  EXPECT_TRUE(sawSelf);
  EXPECT_EQ(p, nullptr);
  FreeAndNilObject(p);  // nothing held: nothing happens
}
