// The seam through which the application opens the suite's related programs. The host
// starts each as a process of its own; tests install a launcher that records or waits.
#pragma once

#include "rtl/ustring.h"

#include <vector>

class TProgramLauncher {
public:
    virtual ~TProgramLauncher() = default;
    // path: the program's file; args: its arguments, each handed over as one argument.
    virtual void Open(const UnicodeString& path, const std::vector<UnicodeString>& args) = 0;
};

// Starts the program detached, never through a shell, so no argument is ever read as a
// command. Only an absolute path whose real file lies under the programs folder runs, and
// the file run is that real one, so a link or a later rename cannot swap it; the child gets
// the environment without the suite's own variables (PRUVIA_*). Anything else is reported
// through the dialog seam.
class TQtProgramLauncher : public TProgramLauncher {
public:
    // programsFolder empty: the folder of the running program.
    explicit TQtProgramLauncher(UnicodeString programsFolder = {});
    void Open(const UnicodeString& path, const std::vector<UnicodeString>& args) override;

private:
    UnicodeString folder_;
};

namespace vcl {
// What the launcher runs for a path: the real file, or the Spanish message that stops it.
struct ProgramCheck {
    UnicodeString Program;  // the resolved file, empty when refused
    UnicodeString Problem;
};
ProgramCheck CheckProgram(const UnicodeString& path, const UnicodeString& programsFolder);
// This process's environment as "NAME=value" lines, without the suite's own variables.
std::vector<UnicodeString> ChildEnvironment();
// The folder of the running program.
UnicodeString OwnFolder();
}  // namespace vcl
