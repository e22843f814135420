// The movement dataset of the dataset tests behind a data source, with a calculated name
// field that counts its computations, and a shown, active form for the controls.
#pragma once

#include "db/data_source.h"
#include "movement_fixture.h"
#include "recording_dialogs.h"
#include "vcl/forms.h"
#include "vcl/layout.h"

#include <QApplication>
#include <QTest>

#include <memory>

class DataControlsTest : public MovementFixture {
protected:
    DataControlsTest() : form(std::make_unique<TForm>(nullptr))
    {
        name = addCalculated(u"DtfNmbEmple", 30);
        ds->OnCalcFields = [this](TDataSet&) {
            ++computed;
            name->SetAsString(u"Empleado " + codEmpl->AsString());
        };
        source.SetDataSet(ds);
        form->SetBounds(0, 0, 800, 500);
        form->Show();
        QApplication::setActiveWindow(form->Widget());
    }
    ~DataControlsTest() override { form.reset(); }

    template <class T>
    T* make(std::u16string_view controlName, TBounds bounds)
    {
        return MakeControl<T>(form.get(), form.get(), controlName, bounds);
    }

    DialogScope dialogs;
    TDataSource source{&owner};
    TStringField* name = nullptr;
    int computed = 0;
    std::unique_ptr<TForm> form;
};
