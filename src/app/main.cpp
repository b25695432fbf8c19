// Placeholder until the main window exists.
#include <cstdio>
int main()
{
    std::fprintf(stderr, "Pelorin: the main window is not built yet.\n");
    return 1;
}
