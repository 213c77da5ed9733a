#include "startup.h"

int main(int argc, char* argv[])
{
    return runKadrel(argc, argv);
}
