/*
 * Passes the arguments after the program name to the command line, with SDL windows.
 */
#include <iostream>

#include "app/cli.hpp"
#include "app/sdl_frontend.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    gatefall::cli::SdlFrontend frontend;
    return gatefall::cli::run(args, std::cout, std::cerr, &frontend);
}
