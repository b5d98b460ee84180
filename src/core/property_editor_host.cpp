/*
 * Keeps one host pointer and one alert caption callback in function-local statics, which
 * registration replaces and the look-ups read.
 */
#include "core/property_editor_host.h"

namespace tavlo {

namespace {

IPropertyEditorHost*& Host() {
  static IPropertyEditorHost* host = nullptr;
  return host;
}

TAlertButtonSelectionTextProc& AlertProc() {
  static TAlertButtonSelectionTextProc proc;
  return proc;
}

}  // namespace

void RegisterPropertyEditorHost(IPropertyEditorHost* AHost) { Host() = AHost; }

IPropertyEditorHost* PropertyEditorHost() { return Host(); }

void RegisterAlertButtonSelectionText(TAlertButtonSelectionTextProc AProc) {
  AlertProc() = std::move(AProc);
}

std::optional<QString> AlertButtonSelectionText(const QObject& ACom, int AOrdinal) {
  // Calling an empty std::function throws std::bad_function_call, so an unset callback is answered
  // here.
  if (!AlertProc()) return std::nullopt;
  return AlertProc()(ACom, AOrdinal);
}

}  // namespace tavlo
