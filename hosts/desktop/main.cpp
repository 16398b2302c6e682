// Desktop entry point. The window, the frame loop and the host come with the engine's director.
#include <cstdio>

int main() {
    std::fprintf(stderr, "kyrcard: the desktop host is not built yet\n");
    return 1;
}
