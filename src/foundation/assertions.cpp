/*
 * Turns failures into exceptions: the raise functions throw the program's exception types, both
 * assertion checks end in RaiseAssertionFailed so that their texts look alike, and errno values
 * are reduced to a few kinds a caller can act on.
 */
#include "foundation/assertions.h"

#include <cerrno>

#include "foundation/errors.h"

namespace tavlo {

void RaiseUnknownError() { throw Exception(QStringLiteral("UnKnown Error.")); }
void RaiseErrorText(const QString& message) { throw Exception(message); }
void RaiseOlvarError(const QString& message) { throw EOlvarError(message); }
void RaiseIngoreInfoError(const QString& message) { throw EIngoreInfoError(message); }

void AssertTrue(bool condition, const QString& message, std::source_location where) {
  if (!condition) RaiseAssertionFailed(message, where.file_name(), static_cast<int>(where.line()));
}

void AssertTrueAt(bool condition, const QString& message, const char* file, int line) {
  if (!condition) RaiseAssertionFailed(message, file, line);
}

void RaiseAssertionFailed(const QString& message, const char* file, int line) {
  const QString text = message.isEmpty() ? QStringLiteral("Assertion failed") : message;
  throw EAssertionFailed(QStringLiteral("%1 (%2, line %3)").arg(text, QString::fromUtf8(file)).arg(line));
}

TLastErrorType GetLastErrorType() { return LastErrorTypeOf(errno); }

TLastErrorType LastErrorTypeOf(int errorCode) {
  switch (errorCode) {
    case EACCES:
    case EPERM:
      return TLastErrorType::ertPermissionError;
    case EBUSY:
    // Reported when a program file that is being executed is opened for writing.
    case ETXTBSY:
      return TLastErrorType::ertIsBeingUsed;
    case ENOSPC:
    // A user's quota can run out while the disk still has room.
    case EDQUOT:
      return TLastErrorType::ertNotEnoughDiskSpace;
    case ENOMEM:
      return TLastErrorType::ertOutOfMemory;
    // Also takes 0, so a call without a preceding failure gives ertOther.
    default:
      return TLastErrorType::ertOther;
  }
}

}  // namespace tavlo
