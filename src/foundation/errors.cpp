#include "foundation/errors.h"

namespace tavlo {

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

}  // namespace tavlo
