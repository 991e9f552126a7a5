#pragma once

#include <string>

// The bash completion of quarnel-cli, made from the commands' declarations: after the program's
// name its commands; after a command its options (an option may be given again, so all are
// offered); after an option that lists its values (CommandLine::Choices) those values, also
// as "--option=value"; after an option that takes a value of the user's own nothing;
// elsewhere, and after "--", file and folder names.
// It uses bash's builtins only (compgen, compopt), so it works without the bash-completion
// package's helpers. The function is _quarnel_cli, bound by "complete -F".
std::string BashCompletion();
