// The program's own start-up, exactly as the real executable runs it, ended by the probe at its
// first painted frame. With --steps first it also prints "step <name> <ms>" as each start-up step
// ends, on the probe's clock.
#include "first_frame_probe.h"

#include "app/startup.h"

#include <cstdio>
#include <cstring>

namespace {
void print_step(const char *step)
{
    std::printf("step %s %.3f\n", step, probe_clock_ms());
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--steps") == 0) {
        print_step("entering main");
        argv[1] = argv[0];
        return run_application(argc - 1, argv + 1, print_step);
    }
    return run_application(argc, argv);
}
