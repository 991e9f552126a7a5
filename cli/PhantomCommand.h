#pragma once

#include "CliCommand.h"

// phantom DIR: writes the synthetic demo series into DIR.
class PhantomCommand : public CliCommand {
public:
    PhantomCommand();
    CommandEnd Run() override;

private:
    std::string folder_;
    int slices_ = 64;
    int size_ = 256;
};
