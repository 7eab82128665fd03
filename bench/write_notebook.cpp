// Writes the generated notebook of the library's benchmarks (10,000 notes) into each
// folder given, for the window scripts: `bench_write_notebook FOLDER...`.

#include "generated_notebook.hpp"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: bench_write_notebook FOLDER...\n", stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        bench::GeneratedNotebook const written { argv[i] };
    return 0;
}
