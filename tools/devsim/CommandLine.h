// The devsim program's command line.
#pragma once

#include "devsim/Card.h"

#include <string>

namespace devsim {

enum class CommandLineResult { Run, Help, Error };

// Fills `options` from the arguments; `error` says what is wrong.
CommandLineResult ParseCommandLine(int argc, char** argv, Options& options, std::string& error);

std::string HelpText();

}  // namespace devsim
