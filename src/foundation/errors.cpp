#include "foundation/errors.h"

#include "foundation/stack_trace.h"

namespace tavlo {

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {
  // An error report carries where the error was raised.
  RecordExceptionStack();
}

QString ExceptionMessage(const std::exception_ptr& AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("UnKnown Error.");
  }
}

}  // namespace tavlo
