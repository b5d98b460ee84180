/*
 * Wraps the cursor, font, window and screenshot services of Qt for the rest of the program. What a
 * function does without a suitable application object differs: some raise, others return a default
 * or null.
 */
#include "foundation/ui_services.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include "foundation/errors.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

// Also false before any application object exists, since qobject_cast of null gives null.
bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void UpdateCursor(Qt::CursorShape Cursor) {
  if (!HasGui()) throw Exception(QStringLiteral("Can not support the CursorService."));
  // Qt stacks override cursors. Later shapes replace the top entry instead of adding one, and the
  // arrow empties the whole stack, including entries pushed elsewhere.
  if (Cursor == Qt::ArrowCursor) {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  } else if (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::changeOverrideCursor(QCursor(Cursor));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(Cursor));
  }
}

double GetSysDefaultFontSize() {
  if (!HasGui()) return 12;
  const double size = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
  // Qt reports -1 for a font sized in pixels, so that case also gives 12.
  return size > 0 ? size : 12;
}

QString GetSysDefaultFontFamily() {
  if (!HasGui()) throw Exception(QStringLiteral("Can not support the SystemFontService."));
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QWidget* GetCurrentModalForm() {
  // Widgets need a QApplication; a plain QGuiApplication is not enough.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  QWidget* active = QApplication::activeModalWidget();
  if (active != nullptr) return active;
  active = QApplication::activeWindow();
  if (active == nullptr) return nullptr;
  if (active->isModal()) return active;
  // Without a QMainWindow among the top-level widgets, the active window is returned.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w) != nullptr) return w;
  }
  return active;
}

QWidget* FindControlParentForm(QWidget* Control) { return Control == nullptr ? nullptr : Control->window(); }

QSize GetDesktopNormalPromptDlgSize() { return QSize(500, 200); }

std::unique_ptr<QImage> MakeScreenFormShot(QWidget* Form) {
  if (Form == nullptr) throw EAssertionFailed(QStringLiteral("Assertion failure"));
  QScreen* screen = Form->screen();
  const double scale = screen != nullptr ? screen->devicePixelRatio() : 1.0;
  const QSize client = Form->contentsRect().size();
  // The size is in device pixels: a 400 x 300 area at scale 1.5 needs 600 x 450.
  auto image = std::make_unique<QImage>(RoundHalfEvenInt(client.width() * scale),
                                        RoundHalfEvenInt(client.height() * scale),
                                        QImage::Format_ARGB32_Premultiplied);
  // Must precede render(), so that painting in logical units fills the larger image.
  image->setDevicePixelRatio(scale);
  // A new QImage holds uninitialised pixels.
  image->fill(Qt::transparent);
  Form->render(image.get(), QPoint(), QRegion(Form->contentsRect()));
  return image;
}

}  // namespace tavlo
