// What the desktop start-up gives every window: the faces, Qt's Spanish texts and the message
// boxes' title. The clerk's formats are read back through the fields in tests/db.
#include "rtl/sysutils.h"
#include "vcl/application.h"
#include "vcl/desktop.h"
#include "vcl/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

TEST(Desktop, EachLayoutFaceIsDrawnWithItsFreeFace)
{
    const std::pair<const char*, const char*> faces[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", "Liberation Sans"},
    };
    for (const auto& [face, family] : faces) {
        // QFont keeps the name it was asked for; QFontInfo tells which family was really matched.
        // The check therefore needs the Liberation families to be available to Qt, not just a
        // substitution entry.
        QFont font(QString::fromLatin1(face));
        font.setPixelSize(11);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), family) << face;
    }
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), "Liberation Sans")
        << "controls without a face of their own take the layouts' default";
    EXPECT_EQ(QApplication::font().pixelSize(), 11);
}

TEST(Desktop, AConfirmationSpeaksSpanishUnderTheApplicationsTitle)
{
    auto box = vcl::MakeMessageBox(u"¿Borrar el registro?", TMsgDlgType::mtConfirmation,
                                   mbYes | mbNo | mbCancel);
    EXPECT_EQ(box->windowTitle(), "Pruvia");
    // Qt may mark a shortcut letter with an ampersand inside the button's text, so it is taken out
    // before comparing: "&No" is read as "No".
    EXPECT_EQ(box->button(QMessageBox::Yes)->text().remove('&'), "Sí");
    EXPECT_EQ(box->button(QMessageBox::No)->text().remove('&'), "No");
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text().remove('&'), "Cancelar");

    Application->SetTitle(u"Nómina");
    EXPECT_EQ(vcl::MakeMessageBox(u"x", TMsgDlgType::mtError, mbOK)->windowTitle(), "Nómina");
    // Application outlives this test, so the title is put back for whatever runs later in the same
    // process. A box made while the title was changed must carry the new one.
    Application->SetTitle(u"Pruvia");
    EXPECT_EQ(QLocale().language(), QLocale::Spanish) << "calendars and pickers";
}

}  // namespace
