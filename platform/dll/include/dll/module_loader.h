// Loading a module by name and finding its exports by name or by ordinal.
#pragma once

#include "rtl/exceptions.h"

#include <cstdint>
#include <string>

namespace dll {

class EModuleError : public Exception {
public:
    using Exception::Exception;
};

class Module {
public:
    // "CVexlora" is looked for as CVexlora.so in each folder of `searchPath` (separated by
    // ':'), then next to the running program. Raises EModuleError naming the module.
    static Module Load(const std::string& name, const std::string& searchPath = {});

    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    ~Module();

    // Null when the module has no such export.
    void* ProcAddress(const char* name) const;
    void* ProcAddress(uint16_t ordinal) const;
    const std::string& Path() const { return path_; }

    template <class F>
    F Proc(const char* name) const
    {
        return reinterpret_cast<F>(ProcAddress(name));
    }

    // Unloads now instead of at destruction.
    void Unload();

private:
    Module(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_ = nullptr;
    std::string path_;
};

// Folder of the running program.
std::string ProgramDirectory();

}  // namespace dll
