/*
 * Keeps one replaceable procedure for the whole process and runs it on request, if one is set.
 */
#include "core/color_dropdown_close.h"

namespace tavlo {

namespace {
// Created on first use, so it can be set even during static initialisation.
std::function<void()>& CloseProc() {
  static std::function<void()> proc;
  return proc;
}
}  // namespace

void SetCloseColorDropDownProc(std::function<void()> proc) { CloseProc() = std::move(proc); }

void CloseColorDropDown() {
  if (CloseProc()) CloseProc()();
}

}  // namespace tavlo
