// gaveron_long and gaveron: the same program, built once per configuration
// (the build names which one).
#include "gaveron/run.h"

int main(int argc, char** argv) {
    return gaveron::run_gaveron_main(gaveron::GAVERON_CONFIGURATION, argc, argv);
}
