#include "app/startup.h"

int main(int argc, char** argv) { return tavlo::app::RunApplication(argc, argv); }
