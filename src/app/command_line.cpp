// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include "app/app_delegate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifndef GM_VERSION
#define GM_VERSION ""
#endif

namespace gm::app {
namespace {

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// Why a path cannot be opened, or nothing when it can be read.
std::string problemWith(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || ::access(path.c_str(), R_OK) != 0) {
        return std::strerror(errno);
    }
    return {};
}

// Why an argument names nothing that can be opened, or nothing when it does.
std::string problemWithArgument(const std::string& argument) {
    const auto paths = AppDelegate::pathsFromArguments({argument});
    if (paths.empty()) return "not a file on this machine";
    return problemWith(paths.front());
}

}  // namespace

CommandLine CommandLine::read(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if (options && argument.size() > 1 && argument.front() == '-') {
            if (argument == "--help" || argument == "-h") return {Action::help, {}, {}};
            if (argument == "--version") return {Action::version, {}, {}};
            // A file whose name starts with a dash is still opened without "--".
            struct stat status {};
            if (::stat(argument.c_str(), &status) != 0) {
                return {Action::misuse,
                        {},
                        {"glintmosaic: unknown option " + quoted(argument) +
                         " (see glintmosaic --help)"}};
            }
        }
        if (argument.empty()) continue;
        // A path that cannot be opened is left out before the paths are counted: beside one
        // picture it would otherwise make a grid of two.
        if (const std::string problem = problemWithArgument(argument); !problem.empty()) {
            line.messages.push_back("glintmosaic: cannot read " + quoted(argument) + ": " +
                                    problem);
            continue;
        }
        line.arguments.push_back(argument);
    }
    return line;
}

std::vector<std::string> readablePaths(const std::vector<std::string>& paths) {
    std::vector<std::string> readable;
    for (const std::string& path : paths) {
        if (problemWith(path).empty()) readable.push_back(path);
    }
    return readable;
}

std::string CommandLine::usage() {
    return "Usage: glintmosaic [OPTION]... [--] [PATH]...\n"
           "Shows the pictures of each PATH: a picture, a folder or a zip archive (a file://\n"
           "URI is read as its path). With no PATH, an empty window opens.\n"
           "\n"
           "  -h, --help   print this help and exit\n"
           "  --version    print the version and exit\n"
           "  --           end the options: every later argument is a path\n";
}

std::string CommandLine::version() {
    return std::string("glintmosaic ") + GM_VERSION + "\n";
}

}  // namespace gm::app
