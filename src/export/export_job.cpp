/*
 * Carries a job's progress to the main thread through the event queue, and holds the one pool of
 * three threads that the exports share.
 */
#include "export/export_job.h"

#include <openssl/crypto.h>

namespace tavlo {

void TExportJobProgress::Report(int ACurrent, int ATotal) {
  if (!FOnProgress) return;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [context = FContext, proc = FOnProgress, ACurrent, ATotal] {
        if (!context.isNull()) proc(ACurrent, ATotal);
      },
      Qt::QueuedConnection);
}

void ReleaseThreadCryptoState() { OPENSSL_thread_stop(); }

QThreadPool& ExportThreadPool() {
  static QThreadPool pool;
  // A static initialiser sets the limit once, even when several threads arrive together.
  static const bool configured = [] {
    pool.setMaxThreadCount(3);
    return true;
  }();
  (void)configured;
  return pool;
}

}  // namespace tavlo
