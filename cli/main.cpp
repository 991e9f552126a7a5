#include "Commands.h"
#include "loading/RegisterDecoders.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    RegisterDecoders();
    return RunQuarnelCli(std::vector<std::string>(argv + 1, argv + argc));
}
