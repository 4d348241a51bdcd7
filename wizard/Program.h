// The wizard program: everything but the process entry, so that test
// builds of the program can enter it too.
#pragma once

int qMain(int argc, char** argv);
