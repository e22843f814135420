// Loads and unloads the module through its exports, as the host does, while recording the
// objects created and freed and the dialogs shown.
#pragma once

#include "cvexlora_exports.h"
#include "module_load.h"
#include "recording_dialogs.h"
#include "rtl/exceptions.h"
#include "separar_parametros.h"
#include "vcl/application.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <typeinfo>
#include <vector>

// Lists both kinds of event in call order, but with different names: created holds type_info names
// in the compiler's spelling, freed holds component names in UTF-8.
class Recorder : public TApplication::Observer {
public:
    void beforeConstruction(const std::type_info& type) override
    {
        created.push_back(type.name());
        // Runs after the type is listed, so a hook that throws still leaves it in created.
        if (onConstruct) onConstruct(type);
    }
    void ownedComponentFreed(const UnicodeString& name) override
    {
        freed.push_back(UnicodeToUtf8(name));
    }
    std::vector<std::string> created;
    std::vector<std::string> freed;
    std::function<void(const std::type_info&)> onConstruct;
};

class ModuleLoadTest : public ::testing::Test {
protected:
    void SetUp() override { Application->SetObserver(&recorder); }
    // Unloads while the recorder still listens, then detaches it, because Application would
    // otherwise keep a pointer to a destroyed member. A test may already have unloaded; the second
    // unload then frees nothing.
    void TearDown() override
    {
        ZOpUnLoadDll();
        Application->SetObserver(nullptr);
    }

    // Passes the export's result on unchecked.
    uint32_t loadW(const char16_t* company = u"1", const char16_t* params = u"",
                   const char16_t* version = u"26.0;2026-12-26")
    {
        return ZOpLoadDllW(77, u"tcp", u"DBPruvia", u"127.0.0.1:1", u"demo", u"secreto", company,
                           params, version);
    }

    DialogScope dialogs;
    Recorder recorder;
};
