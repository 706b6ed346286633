// Runs plovent on the virtual PC with a given picture file and arguments
// and writes every screen it presented to a file: for each, 64,000 bytes of
// video memory and the 768 bytes of the DAC (6-bit red, green, blue). The
// DOSBox checks compare PLOVENT.COM's screen with these.
//   dos_virtual_pc_screens PICTURE OUTPUT TICK ARGUMENT...
// Escape is pressed once the run has gone on for TICK ticks; the argument
// PICTURE stands for the picture file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "harness.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PICTURE OUTPUT TICK ARGUMENT...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    plovent_test::run_options options;
    options.picture = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    options.keys.push_back(plovent_test::key(27, std::atoll(argv[3])));
    for (int i = 4; i < argc; ++i)
        options.args.push_back(std::string(argv[i]) == "PICTURE" ? plovent_test::picture_arg : argv[i]);

    plovent_test::run_result result = plovent_test::run_plovent(options);
    if (result.exit_status < 0) {
        std::fprintf(stderr, "the run did not end: %s\n", result.summary().c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    for (const plovent_test::screen_shot& s : result.screens) {
        out.write(reinterpret_cast<const char*>(s.video.data()), (std::streamsize)s.video.size());
        out.write(reinterpret_cast<const char*>(s.dac.data()), (std::streamsize)s.dac.size());
    }
    return out ? 0 : 1;
}
