// Program: one run of the course as the command line asks: sets up the data folder,
// log, preferences and the world, loads the start scene, runs the main loop (window or
// headless, wall clock or fixed step, scripted input), and writes the screenshot and
// state dump on exit.
#pragma once

#include "app/options.h"

namespace fp::app {

// Exit codes: 0 done, 1 the start scene or a needed service failed, 2 bad options or script.
int runProgram(const Options& options);

}  // namespace fp::app
