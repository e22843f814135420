// Tests that change the process-wide settings put them back, so test order never matters.
#pragma once

#include "rtl/sysutils.h"

class FormatSettingsGuard {
public:
    FormatSettingsGuard() : saved_(FormatSettings) {}
    ~FormatSettingsGuard() { FormatSettings = saved_; }
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

private:
    TFormatSettings saved_;
};
