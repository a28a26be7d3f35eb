/*
 * Passes the arguments unchanged to RunApplication, whose result becomes the exit code.
 */
#include "app/Startup.h"

int main(int argc, char *argv[]) { return RunApplication(argc, argv); }
