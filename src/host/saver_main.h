#pragma once

#include "host/command_line.h"

namespace vellumo {

// Runs what the command line asks for, other than --help and --version, and gives the exit
// code: 0 success, 1 bad usage, 2 a document or file that cannot be read (headless only).
int RunVellumo(const CommandLine& options);

}  // namespace vellumo
