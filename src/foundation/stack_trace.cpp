#include "foundation/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <QStringList>
#include <cstdlib>

namespace tavlo {

namespace {

thread_local QString t_lastStack;
// Frames of the last raise, named only when a report asks (naming is slow).
thread_local void* t_frames[64];
thread_local int t_frameCount = 0;

// "path/module(symbol+0x1f) [0x...]" -> "demangled+0x1f"; a frame without a
// visible symbol keeps the module's file name and its offset inside the module.
QString FrameText(const char* line) {
  const QByteArray text(line);
  const qsizetype open = text.indexOf('(');
  const qsizetype close = text.indexOf(')', open + 1);
  if (open < 0 || close < 0) return QStringLiteral("??");
  const QByteArray module = text.left(open);
  const QByteArray moduleName = module.mid(module.lastIndexOf('/') + 1);
  const QByteArray inner = text.mid(open + 1, close - open - 1);
  const qsizetype plus = inner.lastIndexOf('+');
  const QByteArray symbol = plus >= 0 ? inner.left(plus) : inner;
  const QByteArray offset = plus >= 0 ? inner.mid(plus) : QByteArray();
  if (symbol.isEmpty()) return QString::fromLocal8Bit(moduleName) + QString::fromLatin1(offset);
  int status = 0;
  char* demangled = abi::__cxa_demangle(symbol.constData(), nullptr, nullptr, &status);
  QString name = status == 0 && demangled != nullptr ? QString::fromUtf8(demangled)
                                                      : QString::fromLatin1(symbol);
  std::free(demangled);
  return name + QString::fromLatin1(offset);
}

}  // namespace

namespace {

QString FramesText(void* const* frames, int count, int first) {
  if (count <= first) return {};
  char** symbols = backtrace_symbols(frames, count);
  if (symbols == nullptr) return {};
  QStringList lines;
  for (int i = first; i < count; ++i) lines << FrameText(symbols[i]);
  std::free(symbols);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

void RecordExceptionStack() {
  // This function's own frame is left out.
  t_frameCount = backtrace(t_frames, 64);
  t_lastStack.clear();
}
QString LastExceptionStack() {
  if (t_lastStack.isEmpty() && t_frameCount > 1) t_lastStack = FramesText(t_frames, t_frameCount, 1);
  return t_lastStack;
}
void ClearExceptionStack() {
  t_lastStack.clear();
  t_frameCount = 0;
}

}  // namespace tavlo
