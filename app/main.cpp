/*
 * Installs the exit signals, then runs HeadlessRunner::Main on the standard streams.
 */
#include <iostream>

#include "app/lib/HeadlessRunner.h"
#include "platform/engine/ExitSignals.h"

int main(int argc, char** argv) {
  platform::InstallExitSignals();
  return app::HeadlessRunner::Main(argc, argv, std::cin, std::cout, std::cerr);
}
