// Running this build's programs from the tests as a user runs them: the exit
// status and the output of a command line, and files for it to read.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace command_test {

struct Outcome {
    int status = -1;  // -1: ended by a signal
    std::string out;  // stdout, and stderr with it unless left out
};

// `command` (a shell line) run to its end.
inline Outcome run_shell(const std::string& command, bool with_stderr = true) {
    std::string cmd = command + (with_stderr ? " 2>&1" : " 2>/dev/null");
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// This build's panel-host with `args`.
inline Outcome run_panel_host(const std::string& args, bool with_stderr = true) {
    return run_shell(std::string(BIN_DIR) + "/panel-host " + args, with_stderr);
}

// `text` written to a file `name` in the tests' temporary directory; its path.
inline std::string write_temp_file(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

}  // namespace command_test
