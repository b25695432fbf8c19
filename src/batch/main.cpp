// Placeholder until the batch runner exists.
#include <cstdio>
int main()
{
    std::fprintf(stderr, "pelorin-batch: not built yet.\n");
    return 2;
}
