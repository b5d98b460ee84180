#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace tavlo {

// Base of every exception the program raises itself; carries only a message.
class Exception : public std::exception {
 public:
  explicit Exception(QString message);
  const QString& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// The text of a caught failure: an Exception's message, another standard
// exception's text, or "UnKnown Error." for anything else.
QString ExceptionMessage(const std::exception_ptr& AError);

// A failure of the program's own logic whose text is meant for the user or the log.
class EOlvarError : public Exception {
 public:
  using Exception::Exception;
};

// Stored data that cannot be read (malformed XML, no root): the message is the
// detail for the log; the user is told the file is damaged.
class EDamagedDataError : public EOlvarError {
 public:
  using EOlvarError::EOlvarError;
};

// Shown to the user as information; no error report is sent for it.
class EIngoreInfoError : public EOlvarError {
 public:
  using EOlvarError::EOlvarError;
};

// A required file is missing; the message is the file's name.
class EFileNotFoundError : public EOlvarError {
 public:
  using EOlvarError::EOlvarError;
};

class EWorkerLoadPageException : public EOlvarError {
 public:
  using EOlvarError::EOlvarError;
};

// A service answered with an unexpected HTTP status.
class ENetworkServerError : public EOlvarError {
 public:
  using EOlvarError::EOlvarError;
};

// A data folder path cannot be used.
class EDirPathError : public Exception {
 public:
  using Exception::Exception;
};

// Text that is not a number or not in the expected form.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file-system operation failed; the message is the system's text. errorCode
// is the errno value of the failing call (0 when not known).
class EInOutError : public Exception {
 public:
  explicit EInOutError(QString message, int errorCode = 0)
      : Exception(std::move(message)), errorCode_(errorCode) {}
  int ErrorCode() const noexcept { return errorCode_; }

 private:
  int errorCode_ = 0;
};

// A failed assertion: a programming error, never a halt of the process.
class EAssertionFailed : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace tavlo
