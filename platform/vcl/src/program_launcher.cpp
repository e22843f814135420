/*
 * Starts another program after checking that its resolved path is an executable regular file
 * inside a given folder, by default the folder of the running program. Open checks the path first,
 * then builds the arguments and a filtered environment, and starts the resolved path detached, so
 * the child can outlive this program. A refused path or a failed start is shown in a message box.
 */
#include "vcl/program_launcher.h"

#include "vcl/dialogs.h"
#include "vcl/qt_text.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {
namespace {

// The real path of an existing file or folder; empty when there is none.
std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The trailing slash keeps siblings out: with folder /opt/app the prefix is /opt/app/, which
// /opt/application/x does not match. The folder itself does not count as under it.
bool under(const std::string& file, const std::string& folder)
{
    if (folder.empty()) return false;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// On Linux /proc/self/exe links to the running binary; the result is empty if that link cannot be
// resolved.
UnicodeString OwnFolder()
{
    const std::string self = realPath("/proc/self/exe");
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? UnicodeString() : Utf8ToUnicode(self.substr(0, slash));
}

// A bare name would be looked up in PATH, a relative one in whatever the working folder is:
// neither is the file that was checked.
ProgramCheck CheckProgram(const UnicodeString& path, const UnicodeString& programsFolder)
{
    const UnicodeString missing = u"No se encontró el programa relacionado: " + path;
    const std::string given = UnicodeToUtf8(path);
    if (given.empty() || given[0] != '/') return {{}, missing};
    // Links and .. are resolved on both sides before the comparison, so a link inside the folder
    // that leads out of it is refused.
    const std::string file = realPath(given);
    const std::string folder = realPath(
        UnicodeToUtf8(programsFolder.empty() ? OwnFolder() : programsFolder));
    if (file.empty() || !under(file, folder)) return {{}, missing};
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(file.c_str(), X_OK) != 0)
        return {{}, u"El programa relacionado no es ejecutable: " + path};
    return {Utf8ToUnicode(file), {}};
}

std::vector<UnicodeString> ChildEnvironment()
{
    std::vector<UnicodeString> out;
    // Variables with this prefix are not handed to the child.
    for (const QString& line : QProcessEnvironment::systemEnvironment().toStringList())
        if (!line.startsWith(QStringLiteral("PRUVIA_"))) out.push_back(fromQString(line));
    return out;
}

}  // namespace vcl

TQtProgramLauncher::TQtProgramLauncher(UnicodeString programsFolder)
    : folder_(std::move(programsFolder))
{}

void TQtProgramLauncher::Open(const UnicodeString& path, const std::vector<UnicodeString>& args)
{
    const vcl::ProgramCheck check = vcl::CheckProgram(path, folder_);
    if (!check.Problem.empty()) {
        MessageDlg(check.Problem, TMsgDlgType::mtError, mbOK, 0);
        return;
    }
    QStringList arguments;
    for (const auto& a : args) arguments << toQString(a);
    QProcessEnvironment environment;
    for (const UnicodeString& line : vcl::ChildEnvironment()) {
        const QString text = toQString(line);
        const auto equals = text.indexOf(u'=');
        // Splits at the first equals sign, so A=b=c gives A the value b=c; a line without a name
        // is skipped.
        if (equals > 0) environment.insert(text.left(equals), text.mid(equals + 1));
    }
    QProcess process;
    process.setProgram(toQString(check.Program));
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    if (!process.startDetached())
        MessageDlg(u"No se pudo iniciar el programa relacionado: " + path, TMsgDlgType::mtError, mbOK,
                   0);
}
