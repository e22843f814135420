// The seam through which the application opens the suite's related programs. The host
// starts each as a process of its own; tests install a launcher that records or waits.
#pragma once

#include <vector>

#include "rtl/ustring.h"

class TProgramLauncher {
public:
    virtual ~TProgramLauncher() = default;
    // path: the program's file; args: its arguments, each handed over as one argument.
    virtual void Open(const UnicodeString& path, const std::vector<UnicodeString>& args) = 0;
};

// Starts the program detached, never through a shell, so no argument is ever read as a
// command. A missing or non-executable program is reported through the dialog seam.
class TQtProgramLauncher : public TProgramLauncher {
public:
    void Open(const UnicodeString& path, const std::vector<UnicodeString>& args) override;
};

namespace vcl {
// The Spanish message for a program that cannot be started, empty when it can.
UnicodeString ProgramProblem(const UnicodeString& path);
}  // namespace vcl
