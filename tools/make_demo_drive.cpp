/*
 * Runs the demo drive command with the arguments after the program name and the current time.
 */
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "demo_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return torumek::demo::runDemoDriveCommand(args, std::time(nullptr), std::cout, std::cerr);
}
