#pragma once

#include <map>
#include <string>

// Siemens' ASCII protocol: the part of MrPhoenixProtocol (CSA Series Header Info) between
// "### ASCCONV BEGIN" and "### ASCCONV END ###", one "name = value" a line. Values keep their
// text (quotes and all); a "#" outside quotes starts a comment, and a line that is no
// assignment is skipped. A later line of the same name replaces an earlier one. Empty
// without that part.
std::map<std::string, std::string> ReadAsciiProtocol(const std::string& protocol);
