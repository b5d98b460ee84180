#include "core/function_modules.h"

namespace tavlo {

namespace {

IFunctionModules*& RegisteredFunctionModules() {
  static IFunctionModules* modules = nullptr;
  return modules;
}

}  // namespace

IFunctionModules& GetFunctionModules() {
  static IFunctionModules none;
  IFunctionModules* modules = RegisteredFunctionModules();
  return modules != nullptr ? *modules : none;
}

void SetFunctionModules(IFunctionModules* AModules) { RegisteredFunctionModules() = AModules; }

}  // namespace tavlo
