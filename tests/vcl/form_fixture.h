// A shown form to put controls on, answered dialogs, and Qt's input simulation.
#pragma once

#include "recording_dialogs.h"
#include "rtl/variant.h"
#include "vcl/forms.h"
#include "vcl/layout.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

class FormTest : public ::testing::Test {
protected:
    FormTest() : form(std::make_unique<TForm>(nullptr))
    {
        form->SetBounds(0, 0, 400, 300);
        form->Show();
    }

    template <class T>
    T* make(std::u16string_view name, TBounds bounds, TWinControl* parent = nullptr)
    {
        return MakeControl<T>(form.get(), parent ? parent : form.get(), name, bounds);
    }

    DialogScope dialogs;
    std::unique_ptr<TForm> form;
};

// An image as the bytes of a file in `format` ("PNG", "BMP").
inline ByteBlock imageFile(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return ByteBlock(bytes.begin(), bytes.end());
}
