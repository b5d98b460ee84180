/*
 * Keeps the registered display creators and import procedure in two process-wide slots;
 * registering again replaces the earlier value.
 */
#include "document/project_displays.h"

namespace tavlo {

namespace {
// Built on first call, so registering during another file's static initialisation also works.
TProjectDisplayFactory& Factory() {
  static TProjectDisplayFactory factory;
  return factory;
}

TFragmentImportProc& FragmentImport() {
  static TFragmentImportProc proc;
  return proc;
}
}  // namespace

void RegisterFragmentImport(TFragmentImportProc AProc) { FragmentImport() = std::move(AProc); }

const TFragmentImportProc& GetFragmentImport() { return FragmentImport(); }

void RegisterProjectDisplayFactory(TProjectDisplayFactory AFactory) { Factory() = std::move(AFactory); }

const TProjectDisplayFactory& GetProjectDisplayFactory() { return Factory(); }

}  // namespace tavlo
