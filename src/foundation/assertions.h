#pragma once

#include <QString>
#include <source_location>

namespace tavlo {

// The raise routines: the program's uniform way to fail. None returns.
[[noreturn]] void RaiseUnknownError();  // Exception "UnKnown Error."
[[noreturn]] void RaiseErrorText(const QString& message);  // Exception
[[noreturn]] void RaiseOlvarError(const QString& message);  // EOlvarError
[[noreturn]] void RaiseIngoreInfoError(const QString& message);  // EIngoreInfoError

// Raises EAssertionFailed when condition is false, with the text
// "<message> (<file>, line <n>)"; an empty message reads "Assertion failed".
// The caller's location is taken automatically.
void AssertTrue(bool condition, const QString& message = QString(),
                std::source_location where = std::source_location::current());
void AssertTrueAt(bool condition, const QString& message, const char* file, int line);
// The failure itself, for callers that tested the condition already.
[[noreturn]] void RaiseAssertionFailed(const QString& message, const char* file, int line);

// Assertion for places that pass their own __FILE__/__LINE__ (macros, generated code).
#define TAVLO_ASSERT_TRUE(condition, message) \
  ::tavlo::AssertTrueAt(static_cast<bool>(condition), (message), __FILE__, __LINE__)
#define TAVLO_ASSERTION_FAILED(message) ::tavlo::RaiseAssertionFailed((message), __FILE__, __LINE__)

// The kind of a failed file operation, chosen from errno of the failing call.
enum class TLastErrorType { ertPermissionError, ertIsBeingUsed, ertNotEnoughDiskSpace, ertOutOfMemory, ertOther };

// Reads the calling thread's errno; call it right after the failing call.
TLastErrorType GetLastErrorType();
TLastErrorType LastErrorTypeOf(int errorCode);

// Deletes the object, then clears the pointer: a destructor that looks at the
// variable still sees the object.
template <typename T>
void FreeAndNilObject(T*& object) {
  delete object;
  object = nullptr;
}

}  // namespace tavlo
