/*
 * Reads and writes plain text on the system clipboard, letting a process without a GUI application
 * behave as if its clipboard were empty.
 */
#include "foundation/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tavlo {

namespace {

QClipboard* SystemClipboard() {
  // QGuiApplication::clipboard() needs a live GUI application; the cast gives null both for no
  // instance and for a console QCoreApplication.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QGuiApplication::clipboard();
}

}  // namespace

QString GetClipboardText() {
  try {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr) return QString();
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasText()) return QString();
    return data->text();
  } catch (...) {
    return QString();
  }
}

bool SetClipboardText(const QString& Text) {
  try {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr) return true;
    clipboard->clear();
    clipboard->setText(Text);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace tavlo
