// Tessaro Lite: bar areas and bar schedules for reinforced-concrete design.
#include "app/startup.h"

int main(int argc, char* argv[]) {
  return app::RunProgram(argc, argv);
}
