#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/startup.h"

int main(int argc, char** argv) {
  // No exception leaves the program: what escapes start-up ends it with a failure code.
  try {
    return tavlo::app::RunApplication(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "UnKnown Error.\n");
  }
  return EXIT_FAILURE;
}
