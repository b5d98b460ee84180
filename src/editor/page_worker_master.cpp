// Making and breaking master instances.

#include "editor/page_worker.h"

namespace tavlo {

TFeskMaster* TFeskPageWorker::Master(bool, const QString&) {
  // Masters cannot be made from the editor yet.
  return nullptr;
}

void TFeskPageWorker::UnMaster(bool, bool, QList<TFeskComponent*>*) {
  // Masters cannot be broken from the editor yet.
}

}  // namespace tavlo
