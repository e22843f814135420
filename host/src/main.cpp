// pruvia-host: the suite's host. Takes the sign-in values from its options, the password from
// PRUVIA_PASSWORD (then removed from its environment) or a sign-in dialog (never from the
// command line), loads the module and shows its window in its frame.
#include "host/host_frame.h"
#include "host/secret_variable.h"
#include "vcl/application.h"
#include "vcl/desktop.h"
#include "vcl/program_launcher.h"
#include "vcl/qt_text.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// The initial values here and in TSignIn give way to the parser's own defaults, except TaskHandle,
// which has no option and stays 1.
struct Options {
    std::string Module = "CVexlora";
    std::string ModulePath;
    QString Title;
    QString Snapshot;
    UnicodeString ProgramsFolder;
    TSignIn SignIn;
};

// Has a side effect: a non-empty --fingerprint overwrites PRUVIA_SERVER_FINGERPRINT, and an empty
// one leaves it untouched. This must happen before the module is loaded.
Options parseOptions(const QApplication& app)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Anfitrión de los módulos de Pruvia"));
    p.addHelpOption();
    // Registers an option that takes a value and returns it, to serve later as the key for
    // p.value.
    auto opt = [&p](const char* name, const char* help, const char* def) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(help),
                             QStringLiteral("valor"), QString::fromUtf8(def));
        p.addOption(o);
        return o;
    };
    auto module = opt("module", "Módulo a cargar", "CVexlora");
    auto modulePath = opt("module-path", "Carpetas donde buscar el módulo (separadas por ':')", "");
    auto server = opt("server", "Servidor de aplicaciones (HOST:PUERTO o unix:RUTA)", "127.0.0.1:7400");
    auto protocol = opt("protocol", "Protocolo", "tcp");
    auto alias = opt("alias", "Alias de la conexión", "DBPruvia");
    auto user = opt("user", "Usuario", "");
    auto company = opt("company", "Empresa", "1");
    auto params = opt("params", "Cadena de parámetros", "");
    auto version = opt("client-version", "Versión y fecha del cliente (versión;fecha)",
                       "26.0;2026-01-01");
    auto title = opt("title", "Título de los mensajes", "Pruvia");
    auto snapshot = opt("snapshot", "Archivo PNG donde guardar la imagen de la ventana al mostrarse",
                        "");
    auto fingerprint = opt("fingerprint",
                           "Huella del certificado del servidor (obligatoria fuera del loopback)", "");
    auto programs = opt("programs",
                        "Carpeta de los programas relacionados (por omisión, la del anfitrión)", "");
    // Ends the process itself on --help or on an unknown option.
    p.process(app);

    Options o;
    o.Module = p.value(module).toStdString();
    o.ModulePath = p.value(modulePath).toStdString();
    o.Title = p.value(title);
    o.Snapshot = p.value(snapshot);
    o.SignIn.Server = fromQString(p.value(server));
    o.SignIn.Protocol = fromQString(p.value(protocol));
    o.SignIn.Alias = fromQString(p.value(alias));
    o.SignIn.User = fromQString(p.value(user));
    o.SignIn.Company = fromQString(p.value(company));
    o.SignIn.Parameters = fromQString(p.value(params));
    o.SignIn.ClientVersionAndDate = fromQString(p.value(version));
    o.ProgramsFolder = fromQString(p.value(programs));
    // The module's connection reads it beside the server address.
    if (!p.value(fingerprint).isEmpty())
        setenv("PRUVIA_SERVER_FINGERPRINT", p.value(fingerprint).toUtf8().constData(), 1);
    // The option wins over PRUVIA_MODULE_PATH, which is read only when --module-path is absent or
    // empty.
    if (o.ModulePath.empty()) {
        if (const char* env = std::getenv("PRUVIA_MODULE_PATH")) o.ModulePath = env;
    }
    return o;
}

// The environment comes first: a variable that is set but empty still counts as a password and
// skips the dialog. False means that the dialog gave none, and main then ends with 2.
bool obtainPassword(TSignIn& signIn)
{
    if (auto password = TakeSecretVariable("PRUVIA_PASSWORD")) {
        signIn.Password = std::move(*password);
        return true;
    }
    return Application->Dialogs().InputQuery(u"Pruvia", u"Contraseña de " + signIn.User + u":",
                                             signIn.Password, true);
}

}  // namespace

// Exit codes: 2 without a password, 1 when the load or the final unload fails, otherwise the event
// loop's status. The locals are destroyed in reverse order, so the frame goes before the
// application objects it relies on.
int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    ApplicationScope scope;
    Options options = parseOptions(qtApp);
    vcl::UseUserFormats();
    Application->SetTitle(fromQString(options.Title));
    if (!obtainPassword(options.SignIn)) return 2;
    Application->SetPrograms(std::make_unique<TQtProgramLauncher>(options.ProgramsFolder));

    // Declared outside the try, so the library is still loaded while the handler reads an
    // exception that the module raised.
    THostFrame frame;
    try {
        frame.LoadModule(options.Module, options.ModulePath, options.SignIn);
    } catch (const std::exception& e) {
        Application->HandleException(e);
        return 1;
    }
    // Nothing in the host reads the password after LoadModule.
    WipeText(options.SignIn.Password);
    frame.show();
    // The zero timer fires once the event loop runs, after show. Capturing options by reference
    // works because main outlives the loop. A failed save is only printed and does not change the
    // exit code.
    if (!options.Snapshot.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, &options] {
            if (!frame.grab().save(options.Snapshot))
                std::cerr << "No se pudo guardar " << options.Snapshot.toStdString() << '\n';
        });
    int status = qtApp.exec();
    try {
        // Does nothing when closing the frame has already unloaded the module; it matters when the
        // loop ended another way. A failure during the close was reported by closeEvent and leaves
        // the status as it is.
        frame.UnloadModule();
    } catch (const std::exception& e) {
        Application->HandleException(e);
        return 1;
    }
    return status;
}
