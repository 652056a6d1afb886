/*
 * Hands the command line and the standard streams to HeadlessRunner::Main, whose result becomes
 * the exit status.
 */
#include <iostream>

#include "app/lib/HeadlessRunner.h"

int main(int argc, char** argv) {
  return app::HeadlessRunner::Main(argc, argv, std::cin, std::cout, std::cerr);
}
