#include "vcl/program_launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "vcl/dialogs.h"
#include "vcl/qt_text.h"

namespace vcl {

UnicodeString ProgramProblem(const UnicodeString& path)
{
    const QFileInfo file(toQString(path));
    if (path.empty() || !file.exists()) return u"No se encontró el programa relacionado: " + path;
    if (!file.isFile() || !file.isExecutable())
        return u"El programa relacionado no es ejecutable: " + path;
    return {};
}

}  // namespace vcl

void TQtProgramLauncher::Open(const UnicodeString& path, const std::vector<UnicodeString>& args)
{
    if (UnicodeString problem = vcl::ProgramProblem(path); !problem.empty()) {
        MessageDlg(problem, TMsgDlgType::mtError, mbOK, 0);
        return;
    }
    QStringList arguments;
    for (const auto& a : args) arguments << toQString(a);
    if (!QProcess::startDetached(toQString(path), arguments))
        MessageDlg(u"No se pudo iniciar el programa relacionado: " + path, TMsgDlgType::mtError,
                   mbOK, 0);
}
