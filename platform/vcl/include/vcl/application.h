// TApplication: owner of every form and data module, keeper of the current company in Tag,
// the application-level exception handler and the dialog seam.
#pragma once

#include "rtl/component.h"
#include "rtl/ustring.h"
#include "vcl/dialogs.h"
#include "vcl/program_launcher.h"

#include <exception>
#include <memory>
#include <new>
#include <typeinfo>

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Creates an instance owned by the application. The variable refers to the object from
    // the moment its construction begins, so code running during construction finds it; if
    // construction fails the variable is left empty and the failure propagates.
    template <class T>
    void CreateForm(T*& variable);

    // Shows what escaped an event: silent for EAbort, a message box for everything else.
    void HandleException(const std::exception& error);
    void HandleCurrentException();

    // The title of the application's message boxes.
    const UnicodeString& Title() const { return title_; }
    void SetTitle(UnicodeString title) { title_ = std::move(title); }

    TDialogService& Dialogs();
    // Returns the service that was installed before.
    std::unique_ptr<TDialogService> SetDialogs(std::unique_ptr<TDialogService> service);

    // Opens the suite's related programs. A null service puts back the Qt one.
    TProgramLauncher& Programs();
    std::unique_ptr<TProgramLauncher> SetPrograms(std::unique_ptr<TProgramLauncher> launcher);

    // Observes creation by CreateForm and freeing of the components the application owns.
    // Tests record orders with it and may make a construction fail.
    struct Observer {
        virtual ~Observer() = default;
        virtual void beforeConstruction(const std::type_info&) {}
        virtual void ownedComponentFreed(const UnicodeString& /*name*/) {}
    };
    void SetObserver(Observer* observer) { observer_ = observer; }
    Observer* observer() const { return observer_; }

protected:
    void ChildFreed(TComponent* child) override;

private:
    UnicodeString title_ = u"Pruvia";
    std::unique_ptr<TDialogService> dialogs_;
    std::unique_ptr<TProgramLauncher> programs_;
    Observer* observer_ = nullptr;
};

// The process's application object; set while an ApplicationScope lives.
extern TApplication* Application;

// Owns the process's application object (and the Qt application when there is none yet), and
// starts the desktop's faces, translations and locale (vcl/desktop.h).
class ApplicationScope {
public:
    ApplicationScope();
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

private:
    struct QtApp;
    std::unique_ptr<QtApp> qt_;
    std::unique_ptr<TApplication> app_;
};

template <class T>
void TApplication::CreateForm(T*& variable)
{
    void* memory = ::operator new(sizeof(T));
    variable = static_cast<T*>(memory);
    try {
        if (observer_) observer_->beforeConstruction(typeid(T));
        new (memory) T(this);
    } catch (...) {
        ::operator delete(memory);
        variable = nullptr;
        throw;
    }
    variable->AfterConstruction();
}
