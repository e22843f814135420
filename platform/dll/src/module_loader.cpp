/*
 * Finds shared objects in a list of folders, opens them with dlopen and looks up their exports.
 * Load gives the handle to a Module, its sole owner: a move leaves the source null, and Unload,
 * which the destructor and move assignment also go through, closes it once. A lookup by ordinal
 * turns the number into a name through the module's own table, then takes the path by name.
 */
#include "dll/module_loader.h"

#include "dll/export_table.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dll {
namespace {

std::vector<std::string> candidateFolders(const std::string& searchPath)
{
    std::vector<std::string> folders;
    std::stringstream in(searchPath);
    std::string folder;
    // Empty pieces are dropped: "/a::/b" yields /a, /b and then the program's folder.
    while (std::getline(in, folder, ':'))
        if (!folder.empty()) folders.push_back(folder);
    folders.push_back(ProgramDirectory());
    return folders;
}

}  // namespace

std::string ProgramDirectory()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

Module Module::Load(const std::string& name, const std::string& searchPath)
{
    if (name.empty() || name.find('/') != std::string::npos)
        throw EModuleError(u"Nombre de módulo no válido: " + Utf8ToUnicode(name));
    std::string lastError = "no encontrado";
    for (const auto& folder : candidateFolders(searchPath)) {
        auto path = (std::filesystem::path(folder) / (name + ".so")).string();
        if (!std::filesystem::exists(path)) continue;
        // RTLD_NOW makes an unresolved symbol fail here, not at a later call. A file that fails to
        // open does not end the search; its error is reported only if no later folder succeeds.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return Module(handle, path);
        lastError = dlerror();
    }
    throw EModuleError(u"No se pudo cargar el módulo " + Utf8ToUnicode(name) + u": " +
                       Utf8ToUnicode(lastError));
}

Module::Module(Module&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_))
{}

Module& Module::operator=(Module&& other) noexcept
{
    if (this != &other) {
        // Closes the module held so far, whose handle would otherwise be overwritten and stay
        // open.
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

Module::~Module()
{
    Unload();
}

void Module::Unload()
{
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* Module::ProcAddress(const char* name) const
{
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_, name);
}

void* Module::ProcAddress(uint16_t ordinal) const
{
    auto* table = static_cast<const TExportTable*>(ProcAddress(kOrdinalTableSymbol));
    if (!table) return nullptr;
    for (uint32_t i = 0; i < table->Count; ++i)
        if (table->Entries[i].Ordinal == ordinal) return ProcAddress(table->Entries[i].Name);
    return nullptr;
}

}  // namespace dll
